/*
 * Hands the light on its own object to the application controller on creation and takes it back on
 * destruction.
 */
#include "ar/ar_light_controller.hpp"

#include "engine/camera.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"

namespace com::kelvane::ar {

void ARLightController::Awake() {
  if (auto* app = utils::ApplicationController::Instance())
    app->SetLightMain(gameObject().GetComponent<engine::Light>());
}

void ARLightController::OnDestroy() {
  // Cleared only while this light is still the registered one, so a light registered later stays.
  if (auto* app = engine::World::FindFirst<utils::ApplicationController>(true))
    if (app->lightMain() == gameObject().GetComponent<engine::Light>()) app->SetLightMain(nullptr);
}

}  // namespace com::kelvane::ar
