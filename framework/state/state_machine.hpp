#pragma once
// The one application state. Requested changes are applied at the end of the frame, in request order,
// each announced through OnStateChange. Components subscribe for themselves (Connect(Life(), ...)), so a
// handler removed during an announcement still hears it while one whose component is destroyed does not.
#include <initializer_list>
#include <span>

#include "engine/event.hpp"
#include "framework/kit/singleton.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::utils {

using State = com::kelvane::glowtide::ApplicationStates::State;

class StateMachine : public KelvaneKit::Singleton<StateMachine> {
 public:
  using StateChange = engine::Event<State>;
  static StateChange OnStateChange;
  // The machine in the loaded scenes, if there is one, never creating one (AR parts also run in scenes
  // without the app). Asked every frame: the one found is remembered until it is destroyed.
  static StateMachine* Loaded();

  State currentState() const { return currentState_; }
  State previousState() const { return previousState_; }

  void ChangeState(State newState);
  // A change asked for and not yet applied: the screen on show goes at the end of this frame, or of the next
  // when it was asked for between frames (the tracking's resume, say).
  bool ChangePending() const;
  void ChangeToPreviousState();
  bool IsCurrentState(State state) const { return state == currentState_; }
  bool IsPreviousState(State state) const { return state == previousState_; }
  // Where the machine is headed: the state last requested while a change waits for the end of the frame,
  // else the current one. For late results (a download, a photo's frame) that must not follow the user
  // into a screen a message of this frame has already sent them to.
  State HeadedTo() const { return ChangePending() ? requested_ : currentState_; }
  // Where the app's machine is headed (Init without one), and whether that is one of `states`.
  static State Headed();
  static bool HeadedForAnyOf(std::span<const State> states);
  static bool HeadedForAnyOf(std::initializer_list<State> states) {
    return HeadedForAnyOf(std::span(states.begin(), states.size()));
  }
  void DispatchOnStateChange();

 private:
  engine::Routine ChangeStateDelayed(State newState);
  State currentState_ = State::Init;
  State previousState_ = State::Init;
  // Requests not yet applied; none once the last one's routine has ended or was stopped.
  int pending_ = 0;
  engine::RoutineHandle lastRequest_;
  State requested_ = State::Init;  // the last request, where the machine is headed while one is pending
};

}  // namespace com::kelvane::utils
