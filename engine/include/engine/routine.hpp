#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//   Routine Blink() { co_await WaitForSeconds(0.5); ... co_await Other(); }
// Starting one runs it at once up to its first wait; destroying or deactivating
// the owner ends it.
//
// g++ 12 destroys twice a temporary lambda whose captures own resources when it is
// built inside a co_await expression. Name such awaiters first:
//   engine::WaitUntil done([request] { return request->IsDone(); });
//   co_await done;
// Lambdas capturing by reference or `this` are safe as temporaries.
#include <coroutine>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Component;

// Polled by WaitForAsync and by scene loads.
struct AsyncOperation {
  bool isDone = false;
  bool failed = false;
  float progress = 0.0f;
};

namespace detail {
enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealtimeSeconds, Predicate, Async };
struct RoutineTask;
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    detail::RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it as a nested step of the caller.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() { auto h = handle_; handle_ = {}; return h; }

 private:
  Handle handle_{};
};

namespace detail {
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
  void Park(Routine::Handle h, WaitKind kind) const;
  static RoutineTask* TaskOf(Routine::Handle h);
};
}  // namespace detail

struct NextFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { Park(h, detail::WaitKind::NextFrame); }
};
// After the frame has been rendered; a wait begun during the end-of-frame phase waits for the next one.
struct EndOfFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const { Park(h, detail::WaitKind::EndOfFrame); }
};
// Scaled game time: stands still while the time scale is 0.
struct WaitForSeconds : detail::WaitBase {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const;
};
struct WaitForSecondsRealtime : detail::WaitBase {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const;
};
// Resumes on the first frame on which the predicate holds (checked once per frame).
struct WaitUntil : detail::WaitBase {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const;
};
struct WaitForAsync : detail::WaitBase {
  std::shared_ptr<AsyncOperation> op;
  explicit WaitForAsync(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
  bool await_ready() const { return !op || op->isDone; }
  void await_suspend(Routine::Handle h) const;
};

// Identifies a started routine; reads as stopped once it has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> t) : task_(std::move(t)) {}
  bool Running() const;
  const std::weak_ptr<detail::RoutineTask>& task() const { return task_; }

 private:
  std::weak_ptr<detail::RoutineTask> task_;
};

}  // namespace engine
