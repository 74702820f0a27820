#pragma once
// The frame loop. One call of Step() runs one frame, in this order:
//   1. main-thread dispatcher drained        2. network polling, then begin-frame hooks
//   3. input, then UI pointer events           4. pending first-frame hooks (Start), then the first-frame
//                                                 notice of the scenes the last frame loaded
//   4b. physics: the fixed steps due (1/60 s of scaled game time each), each followed by its contact
//       notifications
//   5. per-frame updates                       6. routines waiting on next frame, time, predicate, async
//   7. tweens and timed calls                  8. late updates
//   9. render and post-render hooks           10. end-of-frame routines (a wait begun here waits a frame)
//  11. deferred destroys                      12. scene-load completion
#include <cstdint>
#include <functional>

namespace engine {

enum class Phase { BeginFrame, Input, Physics, Tweens, Render, EndFrame };

class Runtime {
 public:
  static void Step();
  static void Steps(int frames);
  // Runs frames until `seconds` of unscaled game time have passed.
  static void RunSeconds(double seconds);

  // Hooks of engine subsystems; they survive Reset.
  static std::uint64_t AddHook(Phase phase, std::function<void()> fn);
  static void RemoveHook(std::uint64_t id);
  // Called by Reset, after every object has been destroyed.
  static void AddResetHandler(std::function<void()> fn);

  // Destroys every object (with their destruction hooks), every routine and timed call, the clocks
  // and runs the reset handlers: a fresh process for tests.
  static void Reset();

  static void DeliverFocus(bool focus);
  static void DeliverPause(bool paused);
  // Tells every active component that the program is quitting.
  static void DeliverQuit();
  static bool InEndOfFramePhase();
};

// Untied timed calls (not ended by any object's destruction).
std::uint64_t Invoke(double delay_seconds, std::function<void()> fn, bool unscaled = false);
void CancelInvoke(std::uint64_t id);

// Thread-safe: posts work to run on the main thread at the start of the next frame.
class MainThread {
 public:
  static void Post(std::function<void()> fn);
  static bool IsMainThread();
};

}  // namespace engine
