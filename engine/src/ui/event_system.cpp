/*
 * Turns the touches of each input phase into press, drag, release and click events on UI objects.
 * A hook on that phase runs the event system enabled last, which keeps one record per finger,
 * raycasts at the finger's position and passes the record to Press, Drag or Release. What Press
 * stores in the record decides what Drag and Release may send later, so the three depend on that
 * order. PressAndRelease feeds a simulated finger into the same input, and PressableButtons lists
 * the objects such a finger would reach.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

namespace {
// Two presses on one object within this many seconds count as a multi-click.
constexpr double kMultiClickSeconds = 0.3;
// Finger ids for device presses, far from the ids of simulated hands.
constexpr int kFirstDeviceFinger = 1000;

// Kept in the order of enabling, so the last entry is the current one. The entries are weak: a
// destroyed system leaves an empty entry, which current() drops before it reads the back.
std::vector<Weak<EventSystem>>& Enabled() {
  static std::vector<Weak<EventSystem>> list;
  return list;
}
}  // namespace

struct EventSystemDriver {
  static void Install() {
    // The static initialiser runs once, so enabling several systems, or one repeatedly, adds a
    // single hook. A reset empties the list but leaves the hook in place.
    static const bool installed = [] {
      Runtime::AddHook(Phase::Input, [] {
        if (EventSystem* es = EventSystem::current()) es->Process();
      });
      Runtime::AddResetHandler([] { Enabled().clear(); });
      return true;
    }();
    (void)installed;
  }
};

EventSystem* EventSystem::current() {
  auto& list = Enabled();
  list.erase(std::remove_if(list.begin(), list.end(), [](const Weak<EventSystem>& w) { return !w; }), list.end());
  return list.empty() ? nullptr : list.back().get();
}

void EventSystem::OnEnable() {
  EventSystemDriver::Install();
  Enabled().push_back(Weak<EventSystem>(this));
}

void EventSystem::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Weak<EventSystem>& w) { return !w || w.get() == this; }),
             list.end());
  // Forgets the fingers still held. If one goes on after re-enabling, it gets a fresh record with
  // nothing pressed, so lifting it clicks nothing.
  pointers_.clear();
}

bool EventSystem::IsPointerOverGameObject() const {
  for (auto& [id, data] : pointers_)
    if (data.pointerCurrentRaycast.isValid()) return true;
  return false;
}

void EventSystem::Process() {
  const std::vector<input::Touch> touches = input::Touches();
  for (const input::Touch& touch : touches) {
    // A handler of an earlier touch may have disabled this system; the remaining touches are then
    // left alone.
    if (!IsActiveAndEnabled()) return;
    auto found = pointers_.find(touch.fingerId);
    const bool began = touch.phase == input::TouchPhase::Began;
    // Began replaces even an existing record, so a reused finger id inherits nothing. A finger
    // first seen in mid-touch gets a record too, but no Press.
    if (began || found == pointers_.end()) {
      PointerEventData fresh;
      fresh.pointerId = touch.fingerId;
      fresh.position = touch.position;
      found = pointers_.insert_or_assign(touch.fingerId, fresh).first;
    }
    PointerEventData& data = found->second;
    // Must be computed before the position is overwritten: going from (100, 200) to (104, 197)
    // gives (4, -3).
    data.delta = began ? Vec2(0.0f) : touch.position - data.position;
    data.position = touch.position;
    auto hits = ui::RaycastAll(data.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();

    if (touch.phase == input::TouchPhase::Ended || touch.phase == input::TouchPhase::Canceled) {
      // Released before the erase, because data refers into the map entry that goes away.
      Release(data);
      pointers_.erase(touch.fingerId);
      continue;
    }
    if (began) Press(data);
    Drag(data);
  }
}

// Picks the objects that this finger's later events go to, and sends Down at once.
void EventSystem::Press(PointerEventData& data) {
  data.eligibleForClick = true;
  data.delta = Vec2(0.0f);
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pressScreenSize = Vec2(static_cast<float>(screen::Width()), static_cast<float>(screen::Height()));
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  GameObject* hit = data.pointerCurrentRaycast.gameObject.get();

  GameObject* pressed = ExecuteEvents::ExecuteHierarchy(hit, data, PointerEvent::Down);
  // An object that handles only clicks still becomes the pressed one, so that Release can click
  // it.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler(hit, PointerEvent::Click);
  const double now = time::UnscaledTime();
  if (pressed && last_press_.get() == pressed && now - last_press_time_ < kMultiClickSeconds)
    ++data.clickCount;
  else
    data.clickCount = 1;
  last_press_ = Weak<GameObject>(pressed);
  last_press_time_ = now;
  data.clickTime = now;
  data.pointerPress = Weak<GameObject>(pressed);
  data.rawPointerPress = Weak<GameObject>(hit);

  // Sought separately from the pressed object: a button inside a scroll rect takes the press while
  // the scroll rect above it takes the drag.
  GameObject* drag = ExecuteEvents::GetEventHandler(hit, PointerEvent::Drag);
  data.pointerDrag = Weak<GameObject>(drag);
  // Sent before any movement, so the handler can stop a running motion, as ScrollRect does, or
  // clear useDragThreshold.
  if (drag) ExecuteEvents::Execute(drag, data, PointerEvent::InitializePotentialDrag);
}

void EventSystem::Drag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  if (!data.dragging) {
    const Vec2 d = data.position - data.pressPosition;
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Measured from the press position, so slow movement adds up. Squares are compared: with a
    // threshold of 10, a move of (6, 8) gives 100 >= 100 and starts the drag.
    if (!data.useDragThreshold || glm::dot(d, d) >= threshold * threshold) {
      ExecuteEvents::Execute(data.pointerDrag.get(), data, PointerEvent::BeginDrag);
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // Dragging away from the pressed object releases it without a click.
  if (data.pointerPress && data.pointerPress.get() != data.pointerDrag.get()) {
    ExecuteEvents::Execute(data.pointerPress.get(), data, PointerEvent::Up);
    data.eligibleForClick = false;
    // Cleared so that neither the next move nor Release sends Up again.
    data.pointerPress.reset();
    data.rawPointerPress.reset();
  }
  ExecuteEvents::Execute(data.pointerDrag.get(), data, PointerEvent::Drag);
}

// Sends Up, then a click if it is due, then EndDrag, and clears the record's targets only after
// that, so the handlers still see them.
void EventSystem::Release(PointerEventData& data) {
  GameObject* pressed = data.pointerPress.get();
  ExecuteEvents::Execute(pressed, data, PointerEvent::Up);
  // Compares click handlers rather than raw hits, so a finger may slide between the children of
  // one button and still click it.
  GameObject* under = ExecuteEvents::GetEventHandler(data.pointerCurrentRaycast.gameObject.get(), PointerEvent::Click);
  // A tap the screen turned under is a tap on what it pressed: the layout moved that from under the finger,
  // the finger did not leave it. A drag is judged where it ends, as ever.
  const Vec2 screenSize(static_cast<float>(screen::Width()), static_cast<float>(screen::Height()));
  const bool turnedUnder = !data.dragging && data.pressScreenSize != screenSize;
  if (pressed && (pressed == under || turnedUnder) && data.eligibleForClick)
    ExecuteEvents::Execute(pressed, data, PointerEvent::Click);
  // EndDrag goes out only if BeginDrag did; a press that stayed under the threshold ends without
  // it.
  if (data.pointerDrag && data.dragging) ExecuteEvents::Execute(data.pointerDrag.get(), data, PointerEvent::EndDrag);
  data.eligibleForClick = false;
  data.dragging = false;
  data.pointerPress.reset();
  data.rawPointerPress.reset();
  data.pointerDrag.reset();
}

// True means only that the touch was handed to the input, not that a handler took it: something
// else may cover the rectangle's centre.
bool EventSystem::PressAndRelease(std::string_view name) {
  GameObject* go = World::Find(name);
  RectTransform* rt = go ? RectTransform::Of(*go) : nullptr;
  if (!rt) {
    log::Error("No active UI object named '" + std::string(name) + "' to press");
    return false;
  }
  // A new id for each call keeps simulated presses from sharing a record.
  static int next_finger = kFirstDeviceFinger;
  const int finger = next_finger++;
  input::FingerDown(finger, rt->ScreenRect().center());
  input::FingerUp(finger);
  return true;
}

namespace {
// Objects that take a press or a click of their own, in hierarchy order: buttons, and the other
// pressable things (a logo with press feedback, a tooltip that a tap puts away).
void CollectPressable(GameObject& go, std::vector<GameObject*>& out) {
  if (!go.activeInHierarchy()) return;
  bool takes = false, refuses = false;
  for (const auto& c : go.components()) {
    if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
    // One refusing component rules the object out, even if another takes presses. A component that
    // handles both Down and Click is judged by TakesPresses alone.
    if (const auto* down = As<PointerDownHandler>(c.get())) (down->TakesPresses() ? takes : refuses) = true;
    else if (As<PointerClickHandler>(c.get()) != nullptr) takes = true;
  }
  if (takes && !refuses) out.push_back(&go);
  for (Transform* child : go.transform().children()) CollectPressable(child->gameObject(), out);
}
}  // namespace

std::vector<std::string> EventSystem::PressableButtons() {
  std::vector<GameObject*> pressable;
  for (GameObject* go : World::Objects())
    if (!go->IsDestroyed() && !go->transform().parent()) CollectPressable(*go, pressable);
  std::vector<std::string> names;
  for (GameObject* go : pressable) {
    const RectTransform* rect = RectTransform::Of(*go);
    if (rect == nullptr) continue;
    // A finger lands only on the screen: a button slid out of it (a hidden panel's) cannot be pressed.
    const Vec2 centre = rect->ScreenRect().center();
    // The far edges are exclusive: at a width of 1080, a centre at x = 1079.5 counts and one at
    // 1080 does not.
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x >= static_cast<float>(screen::Width()) ||
        centre.y >= static_cast<float>(screen::Height()))
      continue;
    auto hits = ui::RaycastAll(centre);
    if (hits.empty()) continue;
    // What the finger's press reaches: the first object up from the topmost target that takes a press or a click.
    for (Transform* t = &hits.front().gameObject->transform(); t; t = t->parent()) {
      GameObject* up = &t->gameObject();
      if (!ExecuteEvents::CanHandle(up, PointerEvent::Down) && !ExecuteEvents::CanHandle(up, PointerEvent::Click))
        continue;
      // The climb ends at the first handler either way, so a button covered by another pressable
      // object is left out.
      if (up == go) names.push_back(go->name);
      break;
    }
  }
  return names;
}

}  // namespace engine::ui
