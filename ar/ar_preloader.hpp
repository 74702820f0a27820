#pragma once
// The loading indicator at the anchor, shown while a sticker, game or pack loads from its bundle.
#include "ar/ar_object.hpp"
#include "framework/ui/animator_base.hpp"

namespace com::kelvane::glowtide {

class ARPreloader : public com::kelvane::ar::ARObject {
 public:
  engine::Weak<com::kelvane::animation::AnimatorBase> preloader;

  void Show();
  void Hide();
  void OnAssetLoadStarted(const BundleMetaRef& meta);
  void OnAnchorChanged(engine::GameObject* anchor) override;

 protected:
  void Awake() override;
  void Start() override { Hide(); }
  void OnDestroy() override;

 private:
  engine::Connection startedConnection_;
  engine::Connection finishedConnection_;
  engine::Connection cancelledConnection_;
};

}  // namespace com::kelvane::glowtide
