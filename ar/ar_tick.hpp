#pragma once
// The confirmation tick and target ring shown after an interactive placement; the anchor counts as
// changed only once the tick has been shown and hidden.
#include "ar/ar_object.hpp"
#include "engine/ar/tracking.hpp"
#include "framework/ui/animator_base.hpp"

namespace com::kelvane::glowtide {

class ARTick : public com::kelvane::ar::ARObject {
 public:
  using AnchorTickComplete = engine::Event<engine::GameObject*>;

  engine::Weak<com::kelvane::animation::AnimatorBase> tick;
  engine::Weak<engine::GameObject> target;
  float speedHide = 0.1f;
  float delayHide = 0.4f;
  engine::Weak<engine::ar::PlaneFinder> planeFinder;
  static AnchorTickComplete OnAnchorTickComplete;
  engine::Weak<engine::GameObject> anchor;

  void OnAnchorSet(engine::GameObject* anchor);
  void Show();
  void Hide();
  void ShowTarget();
  void HideTarget();
  void ReseTarget();
  void OnShowtick();
  void OnHideTick();
  void UpdateTargetScale(engine::Vec3 scale);
  void DispatchOnAnchorTickComplete();
  void OnStateChange(State state) override;

 protected:
  // Replaces the base's subscriptions: a tick does not follow the anchor changes.
  void Awake() override;
  void OnDestroy() override;
  void Start() override { Hide(); }
  void Update() override { FaceCamera(); }

 private:
  engine::Connection anchorSetConnection_;
};

}  // namespace com::kelvane::glowtide
