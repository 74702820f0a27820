#pragma once
// Scales the placed object by a two-finger pinch anywhere on the screen, within the record's limits; its
// collider (the object's touch target) is on only in the sticker states.
#include "ar/collider_pointer.hpp"
#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/physics/physics.hpp"

namespace com::kelvane::ar {

class ARObjectPinchScaler : public engine::Component {
 public:
  using ARObjectScaled = engine::Event<engine::Vec3>;

  engine::Weak<engine::physics::Collider> colider;
  com::kelvane::glowtide::BundleMetaRef meta;
  float scaleSensitivity = 0.0f;
  float scalePinchSensitivityCorrection = 0.02f;
  float scaleIncrementRate = 0.1f;
  float scaleMin = 0.0f;
  float scaleMax = 0.0f;
  bool isScaling = false;
  static ARObjectScaled OnARObjectScaled;

  void Init();
  void InitWithBundleMeta(const com::kelvane::glowtide::BundleMetaRef& data);
  void DispatchOnARObjectScaled(engine::Vec3 scale);

 protected:
  void Awake() override;
  void Start() override { Init(); }
  // The physics step's work: the engine steps physics once per frame.
  void Update() override;

 private:
  engine::Routine ApplyScale(engine::Vec3 scale);
};

// The sticker states in which placed objects take touches.
bool TakesTouches();

}  // namespace com::kelvane::ar
