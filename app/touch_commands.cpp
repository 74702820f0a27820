// Touches on the screen and presses of named UI objects: @tap, @hold, @down, @up, @drag, @press, @buttons,
// @reach.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "app/device.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/time.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide::app {

namespace {
using Args = std::vector<std::string>;

// Ids of their own, apart from the fingers of @touches and of the event system's presses.
int NextFinger() {
  static int next = 300;
  return next++;
}

// The fingers @down put on the screen that no @up has lifted yet, in the order they went down.
std::vector<int>& HeldFingers() {
  static std::vector<int> held;
  return held;
}

// Screen pixels, origin bottom-left; like a duration, a coordinate is a finite number of at least 0.
std::optional<engine::Vec2> ParsePoint(const std::string& x, const std::string& y) {
  const auto px = ParseSeconds(x);
  const auto py = ParseSeconds(y);
  if (!px || !py) return std::nullopt;
  return engine::Vec2(static_cast<float>(*px), static_cast<float>(*py));
}

// One frame reports the lift, the next no longer has the touch.
void Lift(Device& device, int finger) {
  engine::input::FingerUp(finger);
  device.RunFrames(2);
}

// After the frame that reports the fingers put down, `place` puts them where they are at each share of the
// way, once per frame, over `seconds` of unscaled time.
void MoveOverSeconds(Device& device, double seconds, const std::function<void(float)>& place) {
  device.RunFrames(1);
  const double start = engine::time::UnscaledTime();
  double share = 0.0;
  while (share < 1.0) {
    const double next = engine::time::UnscaledTime() - start + engine::time::FixedStep();
    share = seconds > 0.0 ? std::min(1.0, next / seconds) : 1.0;
    place(static_cast<float>(share));
    device.RunFrames(1);
  }
}

// What a finger put down at `at` now reaches, by the paths a real touch takes: the UI object the event
// system would hand the press to (the first one from the topmost raycast target up its parents that takes
// a press or a click, else that target itself), else the collider the main camera's ray through the point
// hits first. Empty when it reaches nothing; a world hit starts with "world ".
std::string Reach(engine::Vec2 at) {
  using engine::ui::ExecuteEvents;
  using engine::ui::PointerEvent;
  if (engine::ui::EventSystem::current() != nullptr) {
    const auto hits = engine::ui::RaycastAll(at);
    if (!hits.empty() && hits.front().gameObject) {
      engine::GameObject* hit = hits.front().gameObject.get();
      // Stopped by a leaving screen's drawn part, which presses nothing.
      if (!engine::ui::CanvasGroup::DeliversEventsAt(*hit)) return {};
      engine::GameObject* taker = ExecuteEvents::GetEventHandler(hit, PointerEvent::Down);
      if (taker == nullptr) taker = ExecuteEvents::GetEventHandler(hit, PointerEvent::Click);
      return (taker != nullptr ? taker : hit)->name;
    }
  }
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return {};
  engine::physics::Physics::SyncTransforms();
  engine::physics::RaycastHit hit;
  if (!engine::physics::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0.0f}), &hit) ||
      hit.collider == nullptr)
    return {};
  return "world " + hit.collider->gameObject().name;
}
}  // namespace

void RegisterTouchCommands(CommandRegistry& registry) {
  // Down and up before the next frame: the press and the release arrive over the next two frames.
  registry.Add("tap", "@tap X Y", [](Device&, const Args& args) {
    const auto at = args.size() == 2 ? ParsePoint(args[0], args[1]) : std::nullopt;
    if (!at) return false;
    const int finger = NextFinger();
    engine::input::FingerDown(finger, *at);
    engine::input::FingerUp(finger);
    return true;
  });

  registry.Add("hold", "@hold X Y S", [](Device& device, const Args& args) {
    const auto at = args.size() == 3 ? ParsePoint(args[0], args[1]) : std::nullopt;
    const auto seconds = args.size() == 3 ? ParseSeconds(args[2]) : std::nullopt;
    if (!at || !seconds) return false;
    const int finger = NextFinger();
    engine::input::FingerDown(finger, *at);
    device.RunFrames(1);
    const bool held = device.RunGameSeconds(*seconds);
    Lift(device, finger);
    if (!held) device.Answer("@error @hold: game time stands still");
    return true;
  });

  // A finger put down at X Y, or on the centre of the active UI object NAME, that stays down while the
  // session goes on (host messages, pauses, other commands) until @up lifts it.
  registry.Add("down", "@down X Y | @down NAME", [](Device& device, const Args& args) {
    std::optional<engine::Vec2> at;
    if (args.size() == 2) {
      at = ParsePoint(args[0], args[1]);
    } else if (args.size() == 1) {
      engine::GameObject* go = engine::World::Find(args[0]);
      const engine::ui::RectTransform* rect = go != nullptr ? engine::ui::RectTransform::Of(*go) : nullptr;
      if (rect == nullptr) {
        device.Answer("@error @down: no active UI object named " + args[0]);
        return true;
      }
      at = rect->ScreenRect().center();
    }
    if (!at) return false;
    const int finger = NextFinger();
    engine::input::FingerDown(finger, *at);
    HeldFingers().push_back(finger);
    device.RunFrames(1);  // the frame that reports the finger
    return true;
  });

  // Lifts every finger @down put down; while the app is paused it hears of the lift once it resumes.
  registry.Add("up", "@up", [](Device& device, const Args& args) {
    if (!args.empty()) return false;
    std::vector<int> held;
    held.swap(HeldFingers());
    if (held.empty()) {
      device.Answer("@error @up: no finger is down");
      return true;
    }
    for (const int finger : held) engine::input::FingerUp(finger);
    device.RunFrames(2);  // one frame reports the lift, the next no longer has the touch
    return true;
  });

  // The finger moves in a straight line, once per frame, over S seconds of unscaled time.
  registry.Add("drag", "@drag X1 Y1 X2 Y2 S", [](Device& device, const Args& args) {
    if (args.size() != 5) return false;
    const auto from = ParsePoint(args[0], args[1]);
    const auto to = ParsePoint(args[2], args[3]);
    const auto parsed = ParseSeconds(args[4]);
    if (!from || !to || !parsed) return false;
    const int finger = NextFinger();
    engine::input::FingerDown(finger, *from);
    MoveOverSeconds(device, *parsed,
                    [&](float share) { engine::input::FingerMove(finger, *from + (*to - *from) * share); });
    Lift(device, finger);
    return true;
  });

  // Two fingers side by side about X Y, FROM pixels apart, drawn to TO pixels apart like a drag.
  registry.Add("pinch", "@pinch X Y FROM TO S", [](Device& device, const Args& args) {
    if (args.size() != 5) return false;
    const auto at = ParsePoint(args[0], args[1]);
    // Distances, like coordinates, are finite numbers of at least 0.
    const auto from = ParseSeconds(args[2]);
    const auto to = ParseSeconds(args[3]);
    const auto parsed = ParseSeconds(args[4]);
    if (!at || !from || !to || !parsed) return false;
    const float start = static_cast<float>(*from), end = static_cast<float>(*to);
    const int left = NextFinger(), right = NextFinger();
    const auto place = [&](float distance, void (*put)(int, engine::Vec2)) {
      put(left, *at - engine::Vec2(distance * 0.5f, 0.0f));
      put(right, *at + engine::Vec2(distance * 0.5f, 0.0f));
    };
    place(start, &engine::input::FingerDown);
    MoveOverSeconds(device, *parsed,
                    [&](float share) { place(start + (end - start) * share, &engine::input::FingerMove); });
    engine::input::FingerUp(left);
    Lift(device, right);
    return true;
  });

  // Without S a tap; with S the finger stays on the control for S seconds of game time, then lifts.
  registry.Add("press", "@press NAME [S]", [](Device& device, const Args& args) {
    if (args.empty() || args.size() > 2) return false;
    if (args.size() == 1) {
      if (!engine::ui::EventSystem::PressAndRelease(args[0]))
        device.Answer("@error @press: no active UI object named " + args[0]);
      return true;
    }
    const auto seconds = ParseSeconds(args[1]);
    if (!seconds) return false;
    engine::GameObject* go = engine::World::Find(args[0]);
    const engine::ui::RectTransform* rect = go != nullptr ? engine::ui::RectTransform::Of(*go) : nullptr;
    if (rect == nullptr) {
      device.Answer("@error @press: no active UI object named " + args[0]);
      return true;
    }
    const int finger = NextFinger();
    engine::input::FingerDown(finger, rect->ScreenRect().center());
    device.RunFrames(1);
    const bool held = device.RunGameSeconds(*seconds);
    Lift(device, finger);
    if (!held) device.Answer("@error @press: game time stands still");
    return true;
  });

  registry.Add("buttons", "@buttons", [](Device& device, const Args& args) {
    if (!args.empty()) return false;
    for (const std::string& name : engine::ui::EventSystem::PressableButtons()) device.Answer("@button " + name);
    return true;
  });

  registry.Add("reach", "@reach X Y", [](Device& device, const Args& args) {
    const auto at = args.size() == 2 ? ParsePoint(args[0], args[1]) : std::nullopt;
    if (!at) return false;
    const std::string reached = Reach(*at);
    device.Answer("@reach " + args[0] + " " + args[1] + " " + (reached.empty() ? "none" : reached));
    return true;
  });
}

}  // namespace com::kelvane::glowtide::app
