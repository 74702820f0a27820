#pragma once
// Process-wide engine state shared by the engine's own sources.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/runtime.hpp"

namespace engine {

namespace detail {
// Shared so that a wait can queue its own task without searching for it.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
  Component* owner = nullptr;
  std::weak_ptr<char> owner_life;
  Routine::Handle root{};
  std::coroutine_handle<> leaf{};
  WaitKind kind = WaitKind::None;
  double until = 0;
  long queued_frame = 0;
  std::function<bool()> predicate;
  std::shared_ptr<AsyncOperation> op;
  std::string name;
  bool done = false;
  bool cancelled = false;
  bool running = false;
  bool Alive() const { return !done && !cancelled; }
};
}  // namespace detail

struct Timer {
  std::uint64_t id;
  double due;
  bool unscaled;
  std::function<void()> fn;
};

struct EngineState {
  // Objects in creation order; destroyed ones move to the graveyard until the sweep.
  std::vector<GameObject*> objects;
  std::vector<std::unique_ptr<GameObject>> owned;
  std::vector<std::unique_ptr<GameObject>> graveyard_objects;
  std::vector<std::unique_ptr<Component>> graveyard_components;
  std::vector<Component*> behaviours;
  std::vector<Component*> pending_start;
  // Ticks whenever a component may have started, been enabled or disabled, been activated or deactivated
  // with its object, been added or destroyed, or the list of behaviours changed: while it stands still, a
  // frame's passes reuse what they found before instead of asking every component again.
  std::uint64_t liveness = 1;
  // `liveness` when every pending start was last found still waiting.
  std::uint64_t starts_waiting_at = 0;
  // For each per-frame pass (update, late update, post-render): indices into `behaviours` of the started,
  // active and enabled ones whose type does something in it, as they were at `live_at`.
  std::vector<std::uint32_t> live[3];
  std::uint64_t live_at = 0;
  // Weak: a deferred target may be destroyed and freed before its turn.
  std::vector<Weak<GameObject>> deferred_objects;
  std::vector<Weak<Component>> deferred_components;

  std::vector<std::shared_ptr<detail::RoutineTask>> tasks;
  std::vector<std::shared_ptr<detail::RoutineTask>> end_of_frame;

  std::vector<Timer> timers;
  std::uint64_t next_timer = 1;

  // time
  double time = 0, delta = 0, unscaled = 0, unscaled_delta = 0;
  float time_scale = 1.0f;
  long frame = 0;
  double fixed_step = 1.0 / 60.0;
  bool in_end_of_frame = false;

  // scenes
  int active_scene = 1;
  int next_scene = 2;
  std::string active_path;
  int load_count = 0;
  struct PendingLoad {
    std::string path;
    std::shared_ptr<AsyncOperation> op;
    long requested_frame;
  };
  std::vector<PendingLoad> pending_loads;
  // Scenes built since the last pass of first-frame hooks, for Scenes::OnFirstFrame.
  std::vector<std::string> built_scenes;
  bool sweep_needed = false;
  // Bumped whenever an object's parent changes, so what is derived from the hierarchy (a collider's rigid
  // body) can be kept until it does.
  std::uint64_t structure_version = 0;
  // Bumped whenever an object's layer changes, so that what is derived from layers (physics' pair filters)
  // can be kept until it does.
  std::uint64_t layer_version = 0;
  // Bumped when a change may move a UI rectangle other than one being built: a parent change of an object
  // that has components or children, a rectangle added to an object with children, a canvas or scaler
  // coming, going or switched, an object destroyed. Remembered rectangles are kept until it does.
  std::uint64_t layout_shape = 0;
};

EngineState& State();

constexpr int kKeptSceneId = 0;

struct WorldAccess {
  static GameObject* NewObject(std::string name);
  static void DestroyObjectNow(GameObject* go);
  static void DestroyComponentNow(Component* c);
  static void Sweep();
  static void SetActiveInHierarchy(GameObject* go, bool value);
  static void CallEnable(Component* c);
  static void CallDisable(Component* c);
  static void CallStart(Component* c) {
    c->started_ = true;
    ++State().liveness;
    c->Start();
  }
  static bool Started(const Component* c) { return c->started_; }
  // The pass `pass` (0 update, 1 late update, 2 post-render) is known to do nothing for `c`.
  static bool Idle(const Component* c, int pass) { return (c->idle_ & (1u << pass)) != 0; }
  static void CallUpdate(Component* c) { c->Update(); }
  static void CallLateUpdate(Component* c) { c->LateUpdate(); }
  static void CallPostRender(Component* c) { c->OnPostRender(); }
  static void CallFocus(Component* c, bool f) { c->OnApplicationFocus(f); }
  static void CallPause(Component* c, bool p) { c->OnApplicationPause(p); }
  static void CallQuit(Component* c) { c->OnApplicationQuit(); }
  static void CallDestroyHooks(Component* c) { c->OnBeforeDestroy(); c->OnDestroy(); }
  static void SetScene(GameObject* go, int id) { go->scene_id_ = id; }
  // Routines started by the component and not yet swept (0 means none to stop).
  static std::uint32_t& RoutineCount(Component* c) { return c->routines_; }
  static int Scene(const GameObject* go) { return go->scene_id_; }
  static int& MovedSlot(Transform& t) { return t.moved_slot_; }
};

// The transforms whose local pose or parent changed since the marks were last cleared, each once, in the
// order they were marked. A transform leaves the list when it is destroyed.
const std::vector<Transform*>& MovedTransforms();
void ClearMovedTransforms();
// Takes one transform's mark, for the one who moved it and knows nobody needs to hear of it.
void UnmarkMoved(Transform& t);

void StopRoutinesOf(Component* owner);
void RunRoutinePhase();
void RunEndOfFramePhase();
void ClearRoutines();
void ResumeTask(const std::shared_ptr<detail::RoutineTask>& task);
void CompactTasks();

}  // namespace engine
