/*
 * Compares the screen size with the last one seen on each update, and looks up the camera or light
 * only while its stored reference is empty.
 */
#include "framework/boot/application_controller.hpp"

#include "engine/screen.hpp"

namespace com::kelvane::utils {

// Takes the starting size as the baseline, so the first update does not report a change from 0 by
// 0.
void ApplicationController::Awake() {
  lastWidth = engine::screen::Width();
  lastHeight = engine::screen::Height();
}

void ApplicationController::Update() {
  const int width = engine::screen::Width();
  const int height = engine::screen::Height();
  if (width == lastWidth && height == lastHeight) return;
  // Raised before the stored size is replaced: when 1080 by 1920 turns to 1920 by 1080, a listener
  // still reads lastWidth as 1080.
  if (EventOrientationChanged.HasListeners()) EventOrientationChanged.Raise();
  lastWidth = width;
  lastHeight = height;
}

engine::Camera* ApplicationController::cameraMain() {
  if (!_cameraMain) _cameraMain = engine::Camera::main();
  return _cameraMain.get();
}

engine::Light* ApplicationController::lightMain() {
  if (!_lightMain) _lightMain = engine::World::FindFirst<engine::Light>();
  return _lightMain.get();
}

}  // namespace com::kelvane::utils
