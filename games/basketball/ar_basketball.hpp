#pragma once
// A basketball: held in front of the camera, launched as a free rigid body, it scores by entering the hoop's
// second scoring volume while inside the first and reports rim and floor contacts with its own speed.
#include "effects/simple_board_fx.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/physics/physics.hpp"

namespace com::kelvane::glowtide {
class ARBasketball;
}

namespace com::kelvane::OrvexEvents {
class ARBasketballEvent : public engine::Event<com::kelvane::glowtide::ARBasketball*> {};
}  // namespace com::kelvane::OrvexEvents

namespace com::kelvane::glowtide {

class ARBasketball : public engine::Component, public engine::physics::ContactReceiver {
 public:
  // The ball and its speed at the contact.
  class BasketballCollisionEvent : public engine::Event<ARBasketball*, float> {};

  bool isPointCollider1Triggered = false;
  bool isPointCollider2Triggered = false;
  engine::Weak<engine::physics::Rigidbody> rb_projectile;
  engine::Weak<engine::GameObject> shadowPlane;
  bool holdingObject = true;
  bool didScore = false;
  bool didFireEvent = false;
  OrvexEvents::ARBasketballEvent OnScoreUpdate;
  BasketballCollisionEvent OnRimCollide;
  BasketballCollisionEvent OnFloorCollide;
  engine::Weak<fx::SimpleBoardFX> boardFx;
  engine::Weak<fx::SimpleBoardFX> basketFx;
  engine::Weak<fx::SimpleBoardFX> extraLifeFx;
  engine::Weak<fx::SimpleBoardFX> puffFx;
  bool _inHoldingState = false;
  bool _inTutorialMode = false;
  float _tutorialModeYOffset = -0.3f;
  float _currentYOffset = 0.0f;
  float _cameraDistance = 0.0f;
  inline static bool InTutorialMode = false;
  bool _lockToCamera = false;
  engine::Vec3 _targetPosition{0.0f};
  bool positionHasBeenSet = false;

  void SetToHoldingState(float cameraDistance, float yOffset, bool useViewportPositioning);
  // Afterwards: scale 0.5, not held, no tweens on it, non-kinematic with exactly `launchVelocity`, no parent.
  void Launch(engine::Vec3 launchVelocity);
  void ScoreUpdate();
  void ShowBoardFX();
  void ShowBasketFX();
  void ShowPuffFX();
  void ShowExtraLifeFX();
  float Speed();

  void OnCollisionEnter(const engine::physics::Collision& collision) override;
  void OnTriggerEnter(engine::physics::Collider& other) override;
  void OnTriggerExit(engine::physics::Collider& other) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::physics::Rigidbody* Body();
};

}  // namespace com::kelvane::glowtide
