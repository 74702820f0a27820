#pragma once
// Shot inputs the basketball template may carry but the game does not read: a hold-to-charge button whose
// fill pulses while held, a catapult gesture's required force and a one-step trajectory integrator.
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"

class BasketballGame;

// Press anywhere: the button jumps under the pointer and its fill pulses between 0 and 1 until the release,
// whose force is the fill times `maxPower`.
class TouchHoldInput : public engine::Component {
 public:
  engine::Weak<engine::ui::Button> buttonRoot;
  engine::Weak<engine::ui::Image> buttonFill;
  float growSpeed = 0.01f;
  float growDirection = 1.0f;
  float minScale = 0.6f;
  float maxScale = 0.72f;
  bool userIsHolding = false;
  float force = 0.0f;
  engine::Weak<BasketballGame> bBallGame;
  float curScale = 0.0f;
  float maxPower = 8.5f;

  // The force a release would give now.
  float CalculateForce() const { return curScale * maxPower; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void SetFill(float scale);
};

class CatapultGesture : public engine::Component {
 public:
  float YaxisForce = 0.0f;
  engine::Vec3 RequireForce{0.0f};

  // (camera up + camera forward) × sliderValue / 100.
  void Movement(float sliderValue);
};

namespace com::kelvane::glowtide {

class AutoAim : public engine::Component {
 public:
  engine::Weak<engine::GameObject> hoopTarget;
  engine::Weak<engine::GameObject> cameraPosition;
  // The physics time step, taken at start.
  float h = 0.0f;

  // One step of Heun's method under the physics gravity.
  static void HeunsIntegration(float h, engine::Vec3 currentPosition, engine::Vec3 currentVelocity,
                               engine::Vec3& newPosition, engine::Vec3& newVelocity);
  void CalculateTrajectory() {}

 protected:
  void Start() override;
};

}  // namespace com::kelvane::glowtide
