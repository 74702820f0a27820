#pragma once
// The catching game's own small state machine: states and transitions whose work is split into calls made
// at fixed points of a change and into step sequences that the routine runner advances. It never touches
// the application's state.
#include <memory>
#include <typeindex>

#include "engine/event.hpp"
#include "engine/step_sequence.hpp"

namespace BaseballGame::StateMachine::Interface {

class IState;
class IStateTransition;

// What a state hands the machine when it asks to leave: where to go, and through which transition.
class StateBeginExitEventArgs {
 public:
  StateBeginExitEventArgs(std::shared_ptr<IState> nextState, std::shared_ptr<IStateTransition> transition)
      : NextState(std::move(nextState)), Transition(std::move(transition)) {}
  std::shared_ptr<IState> NextState;
  std::shared_ptr<IStateTransition> Transition;
};

// Typed access to the game's shared records.
class IGetDependency {
 public:
  virtual ~IGetDependency() = default;
  template <typename T>
  T* GetGameDependency() {
    return static_cast<T*>(Lookup(std::type_index(typeid(T))));
  }

 protected:
  // The object registered for the type; a type never registered is a lookup error (thrown).
  virtual void* Lookup(std::type_index type) = 0;
};

class IState {
 public:
  using BeginExit = engine::Event<IState*, const StateBeginExitEventArgs&>;
  virtual ~IState() = default;
  virtual IGetDependency* GetDependency() const = 0;
  virtual void BeginEnter() = 0;
  virtual void EndEnter() = 0;
  virtual engine::StepSequence Execute() = 0;
  // The exit event: subscribe through it, unsubscribe by dropping the connection.
  virtual BeginExit& OnBeginExit() = 0;
  virtual void EndExit() = 0;
};

class IStateTransition {
 public:
  virtual ~IStateTransition() = default;
  virtual engine::StepSequence Exit() = 0;
  virtual engine::StepSequence Enter() = 0;
};

class IStateMachine {
 public:
  virtual ~IStateMachine() = default;
  virtual engine::StepSequence Execute() = 0;
};

}  // namespace BaseballGame::StateMachine::Interface

namespace BaseballGame::StateMachine {

class StateMachine : public Interface::IStateMachine {
 public:
  using IState = Interface::IState;
  using IStateTransition = Interface::IStateTransition;

  // The first state is entered here: BeginEnter, then EndEnter, with no transition and no frame between.
  explicit StateMachine(std::shared_ptr<IState> initialState);

  const std::shared_ptr<IState>& State() const { return state; }
  // Subscribes to the new state's exit event, then enters it.
  void SetState(std::shared_ptr<IState> newState);
  void HandleStateBeginExit(IState* sender, const Interface::StateBeginExitEventArgs& e);

  // Runs for as long as the machine runs; nothing else drives the states.
  engine::StepSequence Execute() override;

 private:
  std::shared_ptr<IState> state;
  std::shared_ptr<IState> nextState;
  std::shared_ptr<IStateTransition> transition;
  engine::Connection exitConnection_;
};

}  // namespace BaseballGame::StateMachine
