#pragma once
// Base of everything placed at the AR anchor: follows the anchor events and the application state, and
// gives the content loader one set of operations to place, turn, reveal and remove any content.
#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::ar {

class ARObject : public engine::Component {
 public:
  using State = com::kelvane::glowtide::ApplicationStates::State;

  virtual void OnAnchorChanged(engine::GameObject* anchor);
  virtual void OnStateChange(State state);
  virtual void PositionAtAnchor() {}
  // Turns about the vertical axis only, forward towards the main camera.
  virtual void FaceCamera();
  virtual void PlayIntro() {}
  virtual void PlayOutro() {}
  virtual engine::Vec3 GetVerticalMiddlePoint() { return engine::Vec3(0.0f); }
  virtual void ResetAnimation(const com::kelvane::glowtide::BundleMetaRef& m) { (void)m; }

 protected:
  // Creation hook: the anchor and state subscriptions.
  void Awake() override;
  // Destruction hook: both undone.
  void OnDestroy() override;

  engine::Connection anchorConnection_;
  engine::Connection stateConnection_;
};

// Turns `t` about world up so that its forward axis points at `target` taken at its own height; nothing
// when the target stands straight above or below it.
void FaceHorizontally(engine::Transform& t, const engine::Vec3& target);

}  // namespace com::kelvane::ar
