#pragma once
// Canvas scaling and the drag threshold picked once by screen density.
#include "engine/object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"

namespace com::kelvane::ui {

class CanvasAutoSizer : public engine::Component {
 public:
  engine::Weak<engine::ui::CanvasScaler> canvasScaler;
  // Above 401 dpi the scaler matches width and height half and half, else the height.
  void UpdateCanvasScaler();

 protected:
  void Awake() override;
};

}  // namespace com::kelvane::ui

namespace com::kelvane::utils {

class DragManager : public engine::Component {
 public:
  engine::Weak<engine::ui::EventSystem> eventSystem;
  // Above 401 dpi a drag starts after 20 pixels, else after 10.
  void UpdateDragThreshold();

 protected:
  void Awake() override;
};

}  // namespace com::kelvane::utils
