/*
 * Answers questions about the pointer and the screen from the engine's state at the moment of the
 * call. Only ScreenSizeSeen keeps anything between calls.
 */
#include "framework/utils/screen_utils.hpp"

#include "ar/ar_object.hpp"
#include "engine/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/screen.hpp"
#include "engine/ui/event_system.hpp"
#include "framework/boot/application_controller.hpp"

namespace com::kelvane::utils {

bool ScreenUtils::IsPointerOverUIObject() {
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (events == nullptr) return false;
  return !events->RaycastAll(engine::input::MousePosition()).empty();
}

bool ScreenUtils::IsPointerOverARObject() {
  ApplicationController* app = ApplicationController::Instance();
  // Without a controller or a main camera there is no ray to cast, and the answer is false.
  engine::Camera* camera = app != nullptr ? app->cameraMain() : nullptr;
  if (camera == nullptr) return false;
  const engine::Vec2 pointer = engine::input::MousePosition();
  engine::physics::RaycastHit hit;
  if (!engine::physics::Physics::Raycast(camera->ScreenPointToRay({pointer.x, pointer.y, 0.0f}), &hit))
    return false;
  return hit.collider != nullptr && hit.collider->gameObject().GetComponent<ar::ARObject>() != nullptr;
}

bool ScreenUtils::IsLandscape() { return engine::screen::Width() > engine::screen::Height(); }

// Asking uses the change up: after a turn from 720x1280 to 1280x720 the first call answers true
// and the next false. Users sharing one instance would therefore miss changes.
bool ScreenSizeSeen::Changed() {
  const int width = engine::screen::Width(), height = engine::screen::Height();
  if (width == width_ && height == height_) return false;
  width_ = width;
  height_ = height;
  return true;
}

}  // namespace com::kelvane::utils
