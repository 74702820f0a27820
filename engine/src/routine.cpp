/*
 * Runs coroutines on behalf of components, one task per started routine, all on the shared engine
 * state. Awaiting a wait parks the task: it records the innermost suspended coroutine and the
 * condition to resume on. RunRoutinePhase polls those conditions once a frame, RunEndOfFramePhase
 * serves the end-of-frame waits, and both resume through ResumeTask. Stopping or finishing a
 * routine just sets a flag; CompactTasks later destroys the coroutine frames.
 */
#include "engine/routine.hpp"

#include <algorithm>
#include <exception>

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "state.hpp"

namespace engine {

using detail::RoutineTask;
using detail::WaitKind;

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // A nested routine passes control straight back to its awaiting caller, so the task is marked
  // done just when the outermost one ends.
  if (p.continuation) return p.continuation;
  if (p.task) p.task->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("Routine failed: ") + e.what());
  } catch (...) {
    log::Error("Routine failed");
  }
  // The whole routine ends, nested callers included.
  if (task) task->cancelled = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  // The nested routine shares its caller's task, so a wait at any depth parks the whole chain.
  handle_.promise().task = parent.promise().task;
  handle_.promise().continuation = parent;
  return handle_;
}

RoutineTask* detail::WaitBase::TaskOf(Routine::Handle h) { return h.promise().task; }

void detail::WaitBase::Park(Routine::Handle h, WaitKind kind) const {
  RoutineTask* t = h.promise().task;
  if (!t) return;
  auto& s = State();
  t->leaf = h;
  t->kind = kind;
  // Timed and next-frame waits compare this with the current frame: one parked in frame 10 resumes
  // in frame 11 at the earliest, even for zero seconds.
  t->queued_frame = s.frame;
  if (kind == WaitKind::EndOfFrame)
    if (auto self = t->weak_from_this().lock()) s.end_of_frame.push_back(std::move(self));
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  Park(h, WaitKind::Seconds);
  if (auto* t = TaskOf(h)) t->until = State().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  Park(h, WaitKind::RealtimeSeconds);
  if (auto* t = TaskOf(h)) t->until = State().unscaled + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  Park(h, WaitKind::Predicate);
  if (auto* t = TaskOf(h)) t->predicate = predicate;
}

void WaitForAsync::await_suspend(Routine::Handle h) const {
  Park(h, WaitKind::Async);
  if (auto* t = TaskOf(h)) t->op = op;
}

bool RoutineHandle::Running() const {
  auto t = task_.lock();
  return t && t->Alive();
}

void ResumeTask(const std::shared_ptr<RoutineTask>& task) {
  if (!task->Alive() || task->running || !task->leaf) return;
  // The old wait is cleared before resuming because the coroutine may park again inside resume(),
  // and clearing afterwards would wipe the new wait.
  task->kind = WaitKind::None;
  task->predicate = nullptr;
  task->op.reset();
  task->running = true;
  auto leaf = task->leaf;
  task->leaf = {};
  leaf.resume();
  task->running = false;
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy()) {
    log::Warning("Routine '" + name + "' couldn't be started because the object '" +
                 (owner_ ? owner_->name : std::string()) + "' is inactive");
    return {};
  }
  // From here the task owns the coroutine frame, and CompactTasks destroys it.
  auto h = routine.Release();
  if (!h) return {};
  auto task = std::make_shared<RoutineTask>();
  task->owner = this;
  task->owner_life = life_;
  task->root = h;
  task->leaf = h;
  task->name = std::move(name);
  h.promise().task = task.get();
  ++WorldAccess::RoutineCount(this);
  State().tasks.push_back(task);
  // The routine runs up to its first wait before the caller gets the handle, so it may already
  // have finished.
  ResumeTask(task);
  return RoutineHandle(task);
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (auto t = handle.task().lock())
    if (t->owner == this) t->cancelled = true;
}

void Component::StopAllRoutines() { StopRoutinesOf(this); }

void StopRoutinesOf(Component* owner) {
  // Most components never start a routine: theirs is no walk over every task.
  if (WorldAccess::RoutineCount(owner) == 0) return;
  for (auto& t : State().tasks)
    if (t->owner == owner) t->cancelled = true;
}

void CompactTasks() {
  auto& s = State();
  std::vector<std::shared_ptr<RoutineTask>> dead;
  auto it = std::stable_partition(s.tasks.begin(), s.tasks.end(),
                                  [](const std::shared_ptr<RoutineTask>& t) { return t->Alive() || t->running; });
  // Dead tasks leave the list before their frames are destroyed, since destructors of a routine's
  // locals may run code that uses the list.
  dead.assign(std::make_move_iterator(it), std::make_move_iterator(s.tasks.end()));
  s.tasks.erase(it, s.tasks.end());
  for (auto& t : dead) {
    // Once the owner's life has expired, its pointer must not be followed.
    if (!t->owner_life.expired()) --WorldAccess::RoutineCount(t->owner);
    if (t->root) t->root.destroy();
    t->root = {};
    t->leaf = {};
  }
}

void RunRoutinePhase() {
  auto& s = State();
  // Tasks started during this pass land past n and are first polled next frame.
  const std::size_t n = s.tasks.size();
  for (std::size_t i = 0; i < n && i < s.tasks.size(); ++i) {
    // A copy, as a resumed routine may start another and reallocate the list.
    auto task = s.tasks[i];
    if (!task->Alive() || task->running) continue;
    bool go = false;
    switch (task->kind) {
      case WaitKind::NextFrame:
        go = task->queued_frame < s.frame;
        break;
      case WaitKind::Seconds:
        // The tolerance absorbs rounding in summed frame steps: a wait until 2.5 ends at
        // 2.49999999.
        go = task->queued_frame < s.frame && s.time >= task->until - 1e-7;
        break;
      case WaitKind::RealtimeSeconds:
        go = task->queued_frame < s.frame && s.unscaled >= task->until - 1e-7;
        break;
      case WaitKind::Predicate:
        go = task->predicate && task->predicate();
        break;
      case WaitKind::Async:
        go = !task->op || task->op->isDone;
        break;
      default:
        break;
    }
    if (go) ResumeTask(task);
  }
  CompactTasks();
}

void RunEndOfFramePhase() {
  auto& s = State();
  s.in_end_of_frame = true;
  // Taking the queue first means a routine that waits for end of frame again resumes next frame,
  // not in this loop.
  auto batch = std::move(s.end_of_frame);
  s.end_of_frame.clear();
  for (auto& task : batch)
    if (task->kind == WaitKind::EndOfFrame) ResumeTask(task);
  s.in_end_of_frame = false;
  CompactTasks();
}

void ClearRoutines() {
  auto& s = State();
  for (auto& t : s.tasks) t->cancelled = true;
  s.end_of_frame.clear();
  // CompactTasks keeps tasks marked running, so the mark is dropped to clear them all.
  for (auto& t : s.tasks) t->running = false;
  CompactTasks();
}

}  // namespace engine
