#include "framework/wickerfield/fsm.hpp"

#include <utility>

#include "engine/time.hpp"

namespace Wickerfield {

void FSM::GotoState(std::shared_ptr<FSM_IState> state) {
  stateQueue.clear();
  if (state) stateQueue.push_back(std::move(state));
  GotoNextState();
}

bool FSM::QueueState(std::shared_ptr<FSM_IState> state) {
  stateQueue.push_back(std::move(state));
  return true;
}

void FSM::GotoNextState() {
  if (_currState) update = FSM_StateLoop::Exit;
}

void FSM::ClearStateQueue() { stateQueue.clear(); }

void FSM::FixedUpdate() {
  if (fixedUpdating) Step();
}

void FSM::Update() {
  if (!fixedUpdating) {
    Step();
    return;
  }
  const double step = engine::time::FixedStep();
  physicsTime_ += engine::time::DeltaTime();
  // A hair of slack so sums of equal frame steps do not lose a step to rounding.
  while (physicsTime_ >= step - 1e-9) {
    physicsTime_ -= step;
    FixedUpdate();
  }
}

void FSM::Step() {
  for (;;) {
    if (!stateQueue.empty() && update == FSM_StateLoop::None) {
      _currState = std::move(stateQueue.front());
      stateQueue.pop_front();
      // A none entry only costs this step; the phase stays None so the queue keeps moving.
      if (!_currState) return;
      update = FSM_StateLoop::Enter;
    }
    if (!_currState) return;

    // Hold the state: its own phase may replace it through GotoState.
    const std::shared_ptr<FSM_IState> state = _currState;
    const FSM_StateLoop running = update;
    bool finished = false;
    switch (running) {
      case FSM_StateLoop::Enter: finished = state->Enter(); break;
      case FSM_StateLoop::Update: finished = state->Update(); break;
      case FSM_StateLoop::Exit: finished = state->Exit(); break;
      case FSM_StateLoop::None: return;
    }
    if (!finished) return;

    switch (running) {
      case FSM_StateLoop::Enter: update = FSM_StateLoop::Update; return;
      case FSM_StateLoop::Update: update = FSM_StateLoop::Exit; return;
      default:
        update = FSM_StateLoop::None;
        _currState.reset();
        break;
    }
  }
}

}  // namespace Wickerfield
