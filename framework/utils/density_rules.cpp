/*
 * Sets a canvas scaler's match value and an event system's drag threshold from one shared density
 * test. Each component looks up its target in Awake and applies the rule there; without the target
 * the update does nothing.
 */
#include "framework/utils/density_rules.hpp"

#include "engine/screen.hpp"

namespace {
constexpr float kHighDensityDpi = 401.0f;
// Strictly greater, so a screen of exactly 401 dpi gets the low-density values.
bool HighDensity() { return engine::screen::Dpi() > kHighDensityDpi; }
}  // namespace

namespace com::kelvane::ui {

void CanvasAutoSizer::Awake() {
  canvasScaler = gameObject().GetComponent<engine::ui::CanvasScaler>();
  UpdateCanvasScaler();
}

void CanvasAutoSizer::UpdateCanvasScaler() {
  if (canvasScaler) canvasScaler->matchWidthOrHeight = HighDensity() ? 0.5f : 1.0f;
}

}  // namespace com::kelvane::ui

namespace com::kelvane::utils {

void DragManager::Awake() {
  eventSystem = gameObject().GetComponent<engine::ui::EventSystem>();
  UpdateDragThreshold();
}

void DragManager::UpdateDragThreshold() {
  if (eventSystem) eventSystem->pixelDragThreshold = HighDensity() ? 20 : 10;
}

}  // namespace com::kelvane::utils
