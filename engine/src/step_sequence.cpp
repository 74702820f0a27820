/*
 * Runs a step sequence as a routine: a plain step waits one frame, a nested sequence runs to its
 * end first.
 */
#include "engine/step_sequence.hpp"

namespace engine {

Routine RunSteps(StepSequence steps) {
  while (steps.MoveNext()) {
    if (steps.HasNested())
      co_await RunSteps(steps.TakeNested());
    else
      co_await NextFrame{};
  }
}

}  // namespace engine
