/*
 * Three components that share no state: one polls the pointer each frame and stores a force on
 * release, one derives a force from the main camera when called, and one integrates a single step
 * of free fall.
 */
#include "games/basketball/spare_inputs.hpp"

#include <string>

#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "framework/boot/application_controller.hpp"

void TouchHoldInput::Start() { SetFill(0.0f); }

void TouchHoldInput::SetFill(float scale) {
  if (buttonFill) buttonFill->transform().localScale = engine::Vec3(scale);
}

void TouchHoldInput::Update() {
  if (engine::input::GetMouseButtonDown(0)) {
    const engine::Vec2 at = engine::input::mousePosition();
    if (buttonRoot) buttonRoot->transform().localPosition = engine::Vec3(at.x, at.y, 0.0f);
    userIsHolding = true;
  }
  if (userIsHolding && engine::input::GetMouseButtonUp(0)) {
    userIsHolding = false;
    // The force is read before the fill is cleared; a fill of 0.5 with maxPower 8.5 gives 4.25.
    force = CalculateForce();
    curScale = 0.0f;
    growDirection = 1.0f;
    SetFill(0.0f);
    return;
  }
  if (!userIsHolding) return;
  // The step is per frame, not per second: at 0.01 the fill takes about 100 frames from 0 to 1.
  curScale += growSpeed * growDirection;
  if (curScale >= 1.0f || curScale <= 0.0f) {
    curScale = curScale >= 1.0f ? 1.0f : 0.0f;
    growDirection = -growDirection;
  }
  SetFill(curScale);
  engine::log::Info("curScale = " + std::to_string(curScale));
}

void CatapultGesture::Movement(float sliderValue) {
  auto* app = com::kelvane::utils::ApplicationController::Instance();
  engine::Camera* camera = app != nullptr ? app->cameraMain() : nullptr;
  // Without a controller or camera, RequireForce keeps its previous value.
  if (camera == nullptr) return;
  const engine::Transform& view = camera->transform();
  RequireForce = (view.up() + view.forward()) * sliderValue / 100.0f;
}

namespace com::kelvane::glowtide {

void AutoAim::Start() { h = static_cast<float>(engine::physics::Physics::kFixedDeltaTime); }

void AutoAim::HeunsIntegration(float h, engine::Vec3 currentPosition, engine::Vec3 currentVelocity,
                               engine::Vec3& newPosition, engine::Vec3& newVelocity) {
  const engine::Vec3 g = engine::physics::Physics::gravity();
  // Since gravity is constant, this reduces to x + h·v + h²·g/2, and the velocity below to v +
  // h·g.
  newPosition = currentPosition + h / 2.0f * (currentVelocity + (currentVelocity + h * g));
  newVelocity = currentVelocity + h / 2.0f * (g + g);
}

}  // namespace com::kelvane::glowtide
