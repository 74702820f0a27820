#pragma once
// Step sequences: coroutines that hand out one item per step, either the empty item (`co_yield nullptr`:
// wait for the next frame) or a nested sequence (`co_yield Other()`: run it to its end first).
//   StepSequence Blink() { Show(); co_yield nullptr; Hide(); co_yield Fade(); }
// The routine runner runs one through RunSteps; an owner may also advance it itself, one step at a
// time with MoveNext, and drop it midway: dropping destroys its frame (and a nested item not taken),
// so no further step runs. A failure inside a step comes out of MoveNext.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

#include "engine/routine.hpp"

namespace engine {

class StepSequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    Handle nested{};  // the item of the last step: a nested sequence, or none for the empty item
    std::exception_ptr failure;
    StepSequence get_return_object() { return StepSequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(std::nullptr_t) noexcept { return {}; }
    std::suspend_always yield_value(StepSequence&& sequence) noexcept {
      nested = sequence.Release();
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }
    ~promise_type() {
      if (nested) nested.destroy();
    }
  };

  StepSequence() = default;
  explicit StepSequence(Handle h) : handle_(h) {}
  StepSequence(StepSequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  StepSequence& operator=(StepSequence&& o) noexcept {
    if (this != &o) {
      Drop();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  StepSequence(const StepSequence&) = delete;
  StepSequence& operator=(const StepSequence&) = delete;
  ~StepSequence() { Drop(); }

  // Runs the next step, up to its item; false once the sequence has ended (the step that ends it
  // produces no item). The previous item, when not taken, is dropped first.
  bool MoveNext() {
    if (!handle_ || handle_.done()) return false;
    auto& p = handle_.promise();
    if (p.nested) std::exchange(p.nested, {}).destroy();
    handle_.resume();
    if (p.failure) std::rethrow_exception(std::exchange(p.failure, nullptr));
    return !handle_.done();
  }
  // The last step's item is a nested sequence.
  bool HasNested() const { return handle_ && handle_.promise().nested; }
  // Takes that nested sequence (none when the item is the empty one).
  StepSequence TakeNested() {
    if (!handle_) return {};
    return StepSequence(std::exchange(handle_.promise().nested, {}));
  }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Drop() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }
  Handle handle_{};
};

// The routine runner's way: the empty item waits for the next frame, a nested sequence runs to its end
// before the next step.
Routine RunSteps(StepSequence steps);

}  // namespace engine
