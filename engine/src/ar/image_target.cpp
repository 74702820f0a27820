/*
 * Carries reports about image targets from the device side to the handlers in the scene. A report
 * only changes the entry stored under the target's name; Frame, hooked into the input phase, later
 * moves the handlers with that name and tells them when found has changed. Being told switches the
 * renderers, colliders and canvases of the handler's object on or off.
 */
#include "engine/ar/image_target.hpp"

#include <map>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/ui/canvas.hpp"

namespace engine::ar {

namespace {

struct Target {
  bool found = false;
  std::optional<Vec3> position;  // to move the targets to at the next frame
};

struct Targets {
  std::map<std::string, Target, std::less<>> byName;
  std::vector<Weak<DefaultTrackableEventHandler>> handlers;  // in creation order
};

void Frame();

Targets& T() {
  static Targets targets;
  static const bool hooked = [] {
    Runtime::AddHook(Phase::Input, Frame);
    Runtime::AddResetHandler([] { targets = Targets{}; });
    return true;
  }();
  (void)hooked;
  return targets;
}

template <typename C>
void EnableAll(GameObject& go, bool enabled) {
  for (C* c : go.GetComponentsInChildren<C>(true)) c->SetEnabled(enabled);
}

}  // namespace

struct TargetAccess {
  static bool Tracked(const DefaultTrackableEventHandler& h) { return h.tracked_; }
  static void Tell(DefaultTrackableEventHandler& h, bool found) {
    h.tracked_ = found;
    if (found)
      h.OnTrackingFound();
    else
      h.OnTrackingLost();
  }
};

namespace {

void Frame() {
  Targets& targets = T();
  std::erase_if(targets.handlers, [](const Weak<DefaultTrackableEventHandler>& h) { return !h; });
  // Walking a copy keeps the loop valid if a handler awakes while another is being told; one
  // destroyed meanwhile reads as empty.
  const auto snapshot = targets.handlers;
  for (const auto& weak : snapshot) {
    DefaultTrackableEventHandler* h = weak.get();
    if (!h) continue;
    const auto it = targets.byName.find(h->targetName);
    if (it == targets.byName.end()) continue;
    const Target& target = it->second;
    if (target.found && target.position) h->transform().SetPosition(*target.position);
    // Only a change is told, so a target found and lost again between two frames goes unnoticed.
    if (TargetAccess::Tracked(*h) != target.found) TargetAccess::Tell(*h, target.found);
  }
  // A position is applied once; until another is reported, the handlers are free to be moved by
  // other code.
  for (auto& [name, target] : targets.byName) target.position.reset();
}

}  // namespace

void DefaultTrackableEventHandler::Awake() { T().handlers.push_back(this); }

void DefaultTrackableEventHandler::OnTrackingFound() {
  GameObject& go = gameObject();
  EnableAll<render::Renderer>(go, true);
  EnableAll<physics::Collider>(go, true);
  EnableAll<ui::Canvas>(go, true);
}

void DefaultTrackableEventHandler::OnTrackingLost() {
  GameObject& go = gameObject();
  EnableAll<render::Renderer>(go, false);
  EnableAll<physics::Collider>(go, false);
  EnableAll<ui::Canvas>(go, false);
}

namespace device {

void ReportTargetFound(const std::string& name, std::optional<Vec3> position) {
  Target& target = T().byName[name];
  target.found = true;
  // A report without a position keeps one that is still waiting for the next frame.
  if (position) target.position = position;
}

void ReportTargetLost(const std::string& name) {
  Target& target = T().byName[name];
  target.found = false;
  target.position.reset();
}

}  // namespace device

}  // namespace engine::ar
