#include "framework/state/state_machine.hpp"

#include <algorithm>

#include "engine/world.hpp"

namespace com::kelvane::utils {

// The listeners of a change are those subscribed when its announcement begins: one removed meanwhile still
// hears it, unless its component has been destroyed.
StateMachine::StateChange StateMachine::OnStateChange{engine::RemovedDuringRaise::StillCalled};

StateMachine* StateMachine::Loaded() {
  static engine::Weak<StateMachine> found;
  if (!found) found = engine::World::FindFirst<StateMachine>(true);
  return found.get();
}

State StateMachine::Headed() {
  const StateMachine* machine = Instance();
  return machine != nullptr ? machine->HeadedTo() : State::Init;
}

bool StateMachine::HeadedForAnyOf(std::span<const State> states) {
  return std::find(states.begin(), states.end(), Headed()) != states.end();
}

bool StateMachine::ChangePending() const { return pending_ > 0 && lastRequest_.Running(); }

void StateMachine::ChangeState(State newState) {
  if (!lastRequest_.Running()) pending_ = 0;
  ++pending_;
  requested_ = newState;
  lastRequest_ = StartRoutine(ChangeStateDelayed(newState), "ChangeStateDelayed");
}

void StateMachine::ChangeToPreviousState() {
  if (previousState_ == State::Init) return;
  ChangeState(previousState_);
}

engine::Routine StateMachine::ChangeStateDelayed(State newState) {
  co_await engine::EndOfFrame{};
  if (pending_ > 0) --pending_;
  previousState_ = currentState_;
  currentState_ = newState;
  DispatchOnStateChange();
}

void StateMachine::DispatchOnStateChange() {
  if (!OnStateChange.HasListeners()) return;
  // The change stands whatever a listener does; the event logs a failing listener.
  OnStateChange.Raise(currentState_);
}

}  // namespace com::kelvane::utils
