#include "games/baseball/state_machine.hpp"

namespace BaseballGame::StateMachine {

StateMachine::StateMachine(std::shared_ptr<IState> initialState) {
  SetState(std::move(initialState));
  state->EndEnter();
}

void StateMachine::SetState(std::shared_ptr<IState> newState) {
  state = std::move(newState);
  exitConnection_ = state->OnBeginExit().Connect(
      [this](IState* sender, const Interface::StateBeginExitEventArgs& e) { HandleStateBeginExit(sender, e); });
  state->BeginEnter();
}

void StateMachine::HandleStateBeginExit(IState* /*sender*/, const Interface::StateBeginExitEventArgs& e) {
  nextState = e.NextState;
  transition = e.Transition;
}

engine::StepSequence StateMachine::Execute() {
  for (;;) {
    {
      engine::StepSequence steps = state->Execute();
      // The request is looked at before every step, so one made while a step waited ends the sequence
      // without advancing it again; the sequence is dropped either way.
      while (!transition && steps.MoveNext()) {
        if (steps.HasNested()) {
          co_yield steps.TakeNested();
        } else {
          co_yield nullptr;
        }
      }
    }
    while (!transition) co_yield nullptr;
    exitConnection_.Reset();
    if (!nextState) co_return;
    // A nested item runs to its end within the frames it needs and hands back in the frame it ends.
    const std::shared_ptr<IStateTransition> leaving = transition;
    co_yield leaving->Exit();
    state->EndExit();
    SetState(std::exchange(nextState, nullptr));
    const std::shared_ptr<IStateTransition> entering = transition;
    co_yield entering->Enter();
    transition.reset();
    state->EndEnter();
  }
}

}  // namespace BaseballGame::StateMachine
