#pragma once
// Pointer events: the data a press carries, the handler interfaces components implement, explicit
// execution of an event on an object, and UI raycasts.
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine::ui {

class Graphic;

struct RaycastResult {
  Weak<GameObject> gameObject;
  Weak<Graphic> graphic;
  Vec2 screenPosition{};
  int depth = 0;  // larger draws on top within its canvas
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
 public:
  int pointerId = 0;
  Vec2 position{};
  Vec2 delta{};
  Vec2 pressPosition{};
  // The screen's size in pixels when the press began: a turn of the screen under a still finger moves what
  // it pressed away from under it.
  Vec2 pressScreenSize{};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // The object that took the press, the object hit by it, the one being dragged.
  Weak<GameObject> pointerPress;
  Weak<GameObject> rawPointerPress;
  Weak<GameObject> pointerDrag;
  bool eligibleForClick = false;
  bool dragging = false;
  // Cleared by a handler of the potential-drag event to start dragging at the first movement.
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;  // unscaled
  bool used = false;

  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
  // False while it ignores presses (a switched-off control): the device then lists it as nothing to press.
  virtual bool TakesPresses() const { return true; }
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class InitializePotentialDragHandler {
 public:
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

enum class PointerEvent { Down, Up, Click, InitializePotentialDrag, BeginDrag, Drag, EndDrag };

// Delivery to the active, enabled components of an object that implement the event's handler.
struct ExecuteEvents {
  // Every handler on `target`; true when there was one. A failing handler is logged.
  static bool Execute(GameObject* target, PointerEventData& data, PointerEvent event);
  // The first object from `root` up its parents that handles the event, after running it there.
  static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data, PointerEvent event);
  // The first object from `root` up its parents that would handle the event.
  static GameObject* GetEventHandler(GameObject* root, PointerEvent event);
  static bool CanHandle(const GameObject* go, PointerEvent event);
};

// Every UI graphic under the screen point that takes raycasts, topmost first: higher sorting
// canvases (overlay above camera), then later in hierarchy order. Inactive or disabled graphics,
// ones that are not raycast targets, of zero size, or under a canvas group that does not block
// raycasts are passed through.
std::vector<RaycastResult> RaycastAll(Vec2 screen_point);

}  // namespace engine::ui
