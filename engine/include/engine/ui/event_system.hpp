#pragma once
// The event system: turns the device's touches into pointer events on UI objects, once per frame in
// the input phase. Each touch is its own pointer:
//   press:   pointer-down up the hierarchy from the hit (the click handler when none takes it), then the
//            potential-drag event on the drag handler;
//   move:    begin-drag once the finger is `pixelDragThreshold` pixels from the press (at once when a
//            handler cleared useDragThreshold), then drag; a drag that leaves the pressed object
//            sends it pointer-up and makes the press ineligible for a click;
//   release: pointer-up, click when the object under the finger still leads to the pressed one, end-drag.
// Only the current event system (the one enabled last and still enabled) processes input.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"

namespace engine::ui {

class EventSystem : public Component {
 public:
  int pixelDragThreshold = 10;

  static EventSystem* current();
  std::vector<RaycastResult> RaycastAll(Vec2 screen_point) const { return ui::RaycastAll(screen_point); }
  // True while any of this event system's pointers is over a UI graphic.
  bool IsPointerOverGameObject() const;

  // Device helpers. Press and release a finger at the centre of the active UI object with that name
  // (takes effect over the next two frames, through the normal touch path); false when not found.
  static bool PressAndRelease(std::string_view name);
  // Names of the active objects that take a press or a click of their own (interactable buttons, and
  // other handlers that take presses now) which a press at their centre would reach, in hierarchy order.
  static std::vector<std::string> PressableButtons();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct EventSystemDriver;
  void Process();
  void Press(PointerEventData& data);
  void Release(PointerEventData& data);
  void Drag(PointerEventData& data);

  std::map<int, PointerEventData> pointers_;
  Weak<GameObject> last_press_;
  double last_press_time_ = -1.0;
};

}  // namespace engine::ui
