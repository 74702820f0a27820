#include "engine/runtime.hpp"

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/posted_work.hpp"
#include "engine/world.hpp"
#include "state.hpp"

namespace engine {

namespace detail {
// True when it built a scene.
bool CompleteSceneLoads();
void RaiseSceneFirstFrames();
void ApplyInput();
void ResetInput();
void ResetScreen();
void ResetClocks();
}  // namespace detail

namespace {
struct Hook {
  std::uint64_t id;
  Phase phase;
  // Shared, so that a hook running keeps itself while the list changes under it.
  std::shared_ptr<std::function<void()>> fn;
};
std::vector<Hook>& Hooks() {
  static std::vector<Hook> hooks;
  return hooks;
}
std::vector<std::function<void()>>& ResetHandlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}
std::uint64_t g_next_hook = 1;

PostedWork g_posted;
const std::thread::id g_main_thread = std::this_thread::get_id();

// A phase's hooks being run. A pass runs the hooks there were when it began: it walks the list itself until a
// hook adds or removes one, and then takes the rest of the phase's hooks as they were just before that
// change (see DetachPasses). Nearly every pass changes nothing and copies nothing.
struct HookPass {
  Phase phase;
  std::size_t next = 0;                                     // in Hooks(), while attached
  bool detached = false;
  std::vector<std::shared_ptr<std::function<void()>>> rest;  // once detached
  HookPass* outer = nullptr;                                // a pass a hook of which runs this one
};
HookPass* g_hook_pass = nullptr;

void DetachPasses() {
  for (HookPass* pass = g_hook_pass; pass != nullptr; pass = pass->outer) {
    if (pass->detached) continue;
    const auto& hooks = Hooks();
    for (std::size_t i = pass->next; i < hooks.size(); ++i)
      if (hooks[i].phase == pass->phase) pass->rest.push_back(hooks[i].fn);
    pass->detached = true;
  }
}

void RunHooks(Phase phase) {
  HookPass pass{phase};
  pass.outer = std::exchange(g_hook_pass, &pass);
  struct Leave {
    HookPass& pass;
    ~Leave() { g_hook_pass = pass.outer; }
  } leave{pass};
  const auto& hooks = Hooks();
  while (!pass.detached && pass.next < hooks.size()) {
    const Hook& h = hooks[pass.next++];
    if (h.phase != phase) continue;
    const std::shared_ptr<std::function<void()>> fn = h.fn;
    (*fn)();
  }
  for (std::size_t i = 0; i < pass.rest.size(); ++i) (*pass.rest[i])();
}

void DrainDispatcher() { g_posted.RunAll(); }

void RunStarts() {
  auto& s = State();
  // Nothing became active, enabled or new since every waiting one was found waiting: none can start.
  if (s.pending_start.empty() || s.starts_waiting_at == s.liveness) return;
  const std::uint64_t before = s.liveness;
  // Starts may add components; theirs run in this pass too. The waiting ones close up in place.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < s.pending_start.size(); ++i) {
    Component* c = s.pending_start[i];
    if (c->IsDestroyed() || WorldAccess::Started(c)) continue;
    if (c->IsActiveAndEnabled())
      WorldAccess::CallStart(c);
    else
      s.pending_start[kept++] = c;
  }
  s.pending_start.resize(kept);
  // A start that changed anything may have readied one passed over earlier: look again next frame.
  s.starts_waiting_at = s.liveness == before ? before : 0;
}

bool Live(const Component* c) { return WorldAccess::Started(c) && c->IsActiveAndEnabled(); }

// Calls `f` on each started, active and enabled behaviour there was when the pass began, as it comes, but for
// those whose type leaves this pass's call as it is (their call does nothing). Most frames change nothing of
// that: the pass then visits the ones found live before, and from the first change on it asks every later one
// again, as a visit of all would.
template <int Pass, typename F>
void ForEachBehaviour(F&& f) {
  auto& s = State();
  const std::size_t n = s.behaviours.size();
  const auto wanted = [](const Component* c) { return Live(c) && !WorldAccess::Idle(c, Pass); };
  // The three passes' lists are made in one look at each behaviour.
  if (s.live_at != s.liveness) {
    for (auto& list : s.live) list.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const Component* c = s.behaviours[i];
      if (!Live(c)) continue;
      for (int pass = 0; pass < 3; ++pass)
        if (!WorldAccess::Idle(c, pass)) s.live[pass].push_back(static_cast<std::uint32_t>(i));
    }
    s.live_at = s.liveness;
  }
  const auto& live = s.live[Pass];
  const std::uint64_t at = s.liveness;
  for (std::size_t k = 0; k < live.size(); ++k) {
    const std::size_t i = live[k];
    // Nothing changed since the list was made: this one is still live.
    f(s.behaviours[i]);
    if (s.liveness != at) {
      for (std::size_t j = i + 1; j < n; ++j)
        if (wanted(s.behaviours[j])) f(s.behaviours[j]);
      return;
    }
  }
}

void RunTimers() {
  auto& s = State();
  if (s.timers.empty()) return;
  // Due timers run in due order; ones added meanwhile wait for the next frame.
  // One pass takes the due ones out and closes the gaps, however many are due.
  std::vector<Timer> due;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < s.timers.size(); ++i) {
    Timer& t = s.timers[i];
    const double now = t.unscaled ? s.unscaled : s.time;
    if (now >= t.due - 1e-7) {
      due.push_back(std::move(t));
    } else {
      if (kept != i) s.timers[kept] = std::move(t);
      ++kept;
    }
  }
  s.timers.erase(s.timers.begin() + static_cast<std::ptrdiff_t>(kept), s.timers.end());
  std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
  for (auto& t : due) t.fn();
}

void RunDeferredDestroys() {
  auto& s = State();
  auto comps = std::move(s.deferred_components);
  s.deferred_components.clear();
  for (const Weak<Component>& c : comps)
    if (Component* live = c.get(); live && !live->IsDestroyed()) WorldAccess::DestroyComponentNow(live);
  auto objs = std::move(s.deferred_objects);
  s.deferred_objects.clear();
  // One destroyed earlier (with its parent, say) reads as gone.
  for (const Weak<GameObject>& go : objs)
    if (GameObject* live = go.get(); live && !live->IsDestroyed()) WorldAccess::DestroyObjectNow(live);
}
}  // namespace

void Runtime::Step() {
  auto& s = State();
  ++s.frame;
  s.unscaled_delta = s.fixed_step;
  s.delta = s.fixed_step * s.time_scale;
  s.unscaled += s.unscaled_delta;
  s.time += s.delta;

  DrainDispatcher();
  // Network work may hold the frame for up to one step of wall time, never longer.
  http::Poll(http::InFlightCount() > 0 ? s.fixed_step : 0.0);
  RunHooks(Phase::BeginFrame);
  detail::ApplyInput();
  RunHooks(Phase::Input);
  RunStarts();
  detail::RaiseSceneFirstFrames();
  RunHooks(Phase::Physics);
  ForEachBehaviour<0>([](Component* c) { WorldAccess::CallUpdate(c); });
  RunRoutinePhase();
  RunHooks(Phase::Tweens);
  RunTimers();
  ForEachBehaviour<1>([](Component* c) { WorldAccess::CallLateUpdate(c); });
  RunHooks(Phase::Render);
  ForEachBehaviour<2>([](Component* c) { WorldAccess::CallPostRender(c); });
  RunEndOfFramePhase();
  RunHooks(Phase::EndFrame);
  RunDeferredDestroys();
  WorldAccess::Sweep();
  const bool built = detail::CompleteSceneLoads();
  WorldAccess::Sweep();
  // A scene built just now is set up (its starts, its first-frame event, which hides the screens that are
  // not for the current state) before anything can show it or a touch of the next frame can reach it.
  if (built) {
    RunStarts();
    detail::RaiseSceneFirstFrames();
  }
}

void Runtime::Steps(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void Runtime::RunSeconds(double seconds) {
  auto& s = State();
  const double end = s.unscaled + seconds - 1e-9;
  while (s.unscaled < end) Step();
}

std::uint64_t Runtime::AddHook(Phase phase, std::function<void()> fn) {
  DetachPasses();
  Hooks().push_back({g_next_hook, phase, std::make_shared<std::function<void()>>(std::move(fn))});
  return g_next_hook++;
}

void Runtime::RemoveHook(std::uint64_t id) {
  DetachPasses();
  auto& h = Hooks();
  h.erase(std::remove_if(h.begin(), h.end(), [id](const Hook& x) { return x.id == id; }), h.end());
}

void Runtime::AddResetHandler(std::function<void()> fn) { ResetHandlers().push_back(std::move(fn)); }

void Runtime::Reset() {
  auto& s = State();
  ClearRoutines();
  std::vector<GameObject*> roots;
  for (GameObject* go : s.objects)
    if (!go->IsDestroyed() && !go->transform().parent()) roots.push_back(go);
  for (GameObject* go : roots) World::DestroyImmediate(go);
  s.sweep_needed = true;
  WorldAccess::Sweep();
  ClearRoutines();
  s.behaviours.clear();
  s.pending_start.clear();
  ++s.liveness;
  s.deferred_objects.clear();
  s.deferred_components.clear();
  s.timers.clear();
  s.pending_loads.clear();
  s.built_scenes.clear();
  s.active_scene = 1;
  s.next_scene = 2;
  s.active_path.clear();
  s.load_count = 0;
  http::Shutdown();
  detail::ResetClocks();
  detail::ResetInput();
  detail::ResetScreen();
  g_posted.Clear();
  for (auto& h : ResetHandlers()) h();
}

namespace {
// Calls `call` on each component active now, skipping any that an earlier call destroyed.
template <class Call>
void CallActiveComponents(Call call) {
  std::vector<Component*> comps;
  for (Component* c : State().behaviours)
    if (c->IsActiveAndEnabled()) comps.push_back(c);
  for (Component* c : comps)
    if (!c->IsDestroyed()) call(c);
}
}  // namespace

void Runtime::DeliverFocus(bool focus) {
  CallActiveComponents([focus](Component* c) { WorldAccess::CallFocus(c, focus); });
}

void Runtime::DeliverPause(bool paused) {
  CallActiveComponents([paused](Component* c) { WorldAccess::CallPause(c, paused); });
}

void Runtime::DeliverQuit() {
  CallActiveComponents([](Component* c) { WorldAccess::CallQuit(c); });
}

bool Runtime::InEndOfFramePhase() { return State().in_end_of_frame; }

std::uint64_t Invoke(double delay_seconds, std::function<void()> fn, bool unscaled) {
  auto& s = State();
  double now = unscaled ? s.unscaled : s.time;
  s.timers.push_back({s.next_timer, now + delay_seconds, unscaled, std::move(fn)});
  return s.next_timer++;
}

void CancelInvoke(std::uint64_t id) {
  auto& t = State().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [id](const Timer& x) { return x.id == id; }), t.end());
}

void MainThread::Post(std::function<void()> fn) { g_posted.Post(std::move(fn)); }

bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_main_thread; }

}  // namespace engine
