/*
 * Declares how shared data and scene components reach the states of a game and the screen changes
 * between them. StatesDataBootstrapper owns both records and answers typed lookups for them, which
 * StateBase turns into Data() and References() for its subclasses. Each state builds its successor
 * with the same dependency pointer and gives the transition the scene components it needs. The
 * data sits behind shared pointers that must be set, while scene components are held weakly and
 * may vanish, so their users test for null.
 */
#pragma once
// The catching game's flow on its own state machine: the bootstrapper that builds and starts it, the two
// records the states reach through it, and the five states and five transitions of a game.
#include <map>
#include <memory>
#include <typeindex>

#include "engine/object.hpp"
#include "games/baseball/audio_player.hpp"
#include "games/baseball/balls.hpp"
#include "games/baseball/game_events.hpp"
#include "games/baseball/game_parameters.hpp"
#include "games/baseball/mitt.hpp"
#include "games/baseball/scene_objects.hpp"
#include "games/baseball/screens_ui.hpp"
#include "games/baseball/state_machine.hpp"

namespace BaseballGame::StateMachine::MainStateMachine {

// The game's data assets; not the content record of the same name on the template's root.
class GameData {
 public:
  // Shared pointers allow a component such as MittTrigger to hold the same score and lives
  // objects, so that the states see its changes at their next read.
  std::shared_ptr<GameParameters::ScoreHolder> scoreHolder;
  std::shared_ptr<GameParameters::LifesHolder> lifesHolder;
  std::shared_ptr<GameParameters::InningsData> inningsData;
  std::shared_ptr<GameParameters::GameTimings> gameTimings;
  std::shared_ptr<GameEvents::GameEventsForAnalytics> gameEventsForAnalytics;
  // These accessors dereference without a check, so the pointers have to be set before the
  // bootstrapper starts. Each accessor has its type's name and hides the type inside the class,
  // hence the qualified return types.
  GameParameters::ScoreHolder& ScoreHolder() const { return *scoreHolder; }
  GameParameters::LifesHolder& LifesHolder() const { return *lifesHolder; }
  GameParameters::InningsData& InningsData() const { return *inningsData; }
  GameParameters::GameTimings& GameTimings() const { return *gameTimings; }
  GameEvents::GameEventsForAnalytics& GameEventsForAnalytics() const { return *gameEventsForAnalytics; }
};

// The game's scene components.
class GameReferences {
 public:
  // Held weakly, so this record does not keep scene objects alive.
  engine::Weak<BallsGenerator::BallThrower> ballLauncher;
  engine::Weak<MittLogic::MittController> mittController;
  engine::Weak<UI::ScreensTransitionsUI> screensTransitions;
  engine::Weak<Audio::AudioPlayer> audioPlayer;
  engine::Weak<SceneObjects::SceneObjectsAppearencing> sceneObjectsAppearencing;
  // Null when the component was not set or is gone. The raw pointer is for immediate use; code
  // that waits between steps should hold a Weak, as the transitions do.
  BallsGenerator::BallThrower* BallThrower() const { return ballLauncher.get(); }
  MittLogic::MittController* MittController() const { return mittController.get(); }
  UI::ScreensTransitionsUI* ScreensTransitionsUI() const { return screensTransitions.get(); }
  Audio::AudioPlayer* AudioPlayer() const { return audioPlayer.get(); }
  SceneObjects::SceneObjectsAppearencing* SceneObjectsAppearencing() const { return sceneObjectsAppearencing.get(); }
};

// The states keep a plain pointer to this component, so it has to outlive them. It owns the
// machine, and as that member is declared last it is destroyed first, while the records and the
// map still exist.
class StatesDataBootstrapper : public engine::Component, public Interface::IGetDependency {
 public:
  // The map holds the addresses of these two records, not copies, so later changes to them are
  // seen by the states.
  GameData gameData;
  GameReferences gameReferences;

  // Null until Start has run.
  const StateMachine* Machine() const { return stateMachine.get(); }

 protected:
  void Start() override;
  void* Lookup(std::type_index type) override;

 private:
  std::map<std::type_index, void*> ingameData;
  std::unique_ptr<StateMachine> stateMachine;
};

}  // namespace BaseballGame::StateMachine::MainStateMachine

namespace BaseballGame::StateMachine::MainStateMachine::States {

// What every state shares: its dependency lookup and its exit event.
class StateBase : public Interface::IState {
 public:
  // The pointer is neither owned nor tested, so it has to be valid before the first Data() or
  // References().
  explicit StateBase(Interface::IGetDependency* getStateData) : getDependency_(getStateData) {}
  Interface::IGetDependency* GetDependency() const override { return getDependency_; }
  // Affects lookups from then on; a reference that a running Execute has already taken still
  // points into the old source.
  void SetGetDependency(Interface::IGetDependency* d) { getDependency_ = d; }
  BeginExit& OnBeginExit() override { return onBeginExit_; }

 protected:
  // Looks the record up on each call and gives a reference to the original, so Execute can keep it
  // across yields and still read current values.
  GameData& Data() const { return *getDependency_->GetGameDependency<GameData>(); }
  GameReferences& References() const { return *getDependency_->GetGameDependency<GameReferences>(); }
  // Read when a transition is built, so a changed setting applies from the next screen change and
  // not to one already running.
  float TransitionTime() const { return Data().GameTimings().ScreensTransitionTime(); }
  void StartNewState(std::shared_ptr<IState> newState, std::shared_ptr<Interface::IStateTransition> transition);

 private:
  Interface::IGetDependency* getDependency_;
  // Belongs to one state object, so a listener has to subscribe again for each new state.
  BeginExit onBeginExit_;
};

// Both the entry point of the machine and the target of Play Again. It leaves on a timer and needs
// no button.
class InitState : public StateBase {
 public:
  using StateBase::StateBase;
  void BeginEnter() override;
  void EndEnter() override;
  engine::StepSequence Execute() override;
  void EndExit() override;
};

class StartGameState : public StateBase {
 public:
  using StateBase::StateBase;
  void BeginEnter() override;
  void EndEnter() override;
  engine::StepSequence Execute() override;
  void EndExit() override;

 private:
  // Set by the button handler and read by Execute. Nothing clears it, which works because each
  // game gets a new StartGameState.
  bool playGameFlag = false;
};

// Does not count anything itself: it watches the lives, shots and innings that others change.
class GameplayState : public StateBase {
 public:
  using StateBase::StateBase;
  void BeginEnter() override;
  void EndEnter() override;
  engine::StepSequence Execute() override;
  void EndExit() override;
  void PlayInningCountDownIntro();

 private:
  // Needed from BeginEnter to EndEnter; stays 0 when there was no UI to subscribe to.
  std::uint64_t countDownToken_ = 0;
};

// The state that moves the inning number on; InitState sets it back to the start.
class EndInningState : public StateBase {
 public:
  using StateBase::StateBase;
  void BeginEnter() override;
  void EndEnter() override;
  engine::StepSequence Execute() override;
  void EndExit() override;
};

// Stays until Play Again is pressed; there is no timeout.
class FinalState : public StateBase {
 public:
  using StateBase::StateBase;
  void BeginEnter() override;
  void EndEnter() override;
  engine::StepSequence Execute() override;
  void EndExit() override;

 private:
  // Good for one press per state object, like playGameFlag.
  bool playAgainFlag = false;
};

}  // namespace BaseballGame::StateMachine::MainStateMachine::States

namespace BaseballGame::StateMachine::MainStateMachine::Transitions {

// What the two transitions that only fade screens hold: their time and the screens.
class ScreensFadeTransition : public Interface::IStateTransition {
 public:
  // The raw pointer becomes a weak one, so the screens may be null from the start or destroyed
  // later, and the transition then skips its fades.
  ScreensFadeTransition(UI::ScreensTransitionsUI* screensTransitions, float time)
      : transitionTime(time), screensTransitions_(screensTransitions) {}
  UI::ScreensTransitionsUI* ScreensTransitions() const { return screensTransitions_.get(); }
  float transitionTime;

 private:
  engine::Weak<UI::ScreensTransitionsUI> screensTransitions_;
};

// Hides the end screen and shows nothing new; the start screen comes with the transition after it.
class ToInitTransition : public ScreensFadeTransition {
 public:
  using ScreensFadeTransition::ScreensFadeTransition;
  engine::StepSequence Exit() override;
  engine::StepSequence Enter() override;
};

// The mirror of ToInitTransition: nothing to hide, one screen to show.
class ToStartGameTransition : public ScreensFadeTransition {
 public:
  using ScreensFadeTransition::ScreensFadeTransition;
  engine::StepSequence Exit() override;
  engine::StepSequence Enter() override;
};

// Serves the first inning, coming from the start screen, and later ones, coming from the
// end-of-inning screen; Exit asks the UI which of the two it is leaving.
class ToGameplayTransition : public Interface::IStateTransition {
 public:
  ToGameplayTransition(SceneObjects::SceneObjectsAppearencing* sceneObjectsAppearencing,
                       BallsGenerator::BallThrower* ballLauncher, UI::ScreensTransitionsUI* screensTransitionsUI,
                       float time)
      : sceneObjectsAppearencing_(sceneObjectsAppearencing),
        ballLauncher_(ballLauncher),
        screensTransitionsUI_(screensTransitionsUI),
        transitionTime(time) {}
  engine::StepSequence Exit() override;
  engine::StepSequence Enter() override;

 private:
  engine::Weak<SceneObjects::SceneObjectsAppearencing> sceneObjectsAppearencing_;
  engine::Weak<BallsGenerator::BallThrower> ballLauncher_;
  engine::Weak<UI::ScreensTransitionsUI> screensTransitionsUI_;

 public:
  float transitionTime;
};

// Stops the launcher and does not restart it; ToGameplayTransition does that for the next inning.
class ToEndRoundTransition : public Interface::IStateTransition {
 public:
  ToEndRoundTransition(UI::ScreensTransitionsUI* screensTransitionsUI, BallsGenerator::BallThrower* ballLauncher,
                       float time)
      : screensTransitionsUI_(screensTransitionsUI), ballLauncher_(ballLauncher), transitionTime(time) {}
  engine::StepSequence Exit() override;
  engine::StepSequence Enter() override;

 private:
  engine::Weak<UI::ScreensTransitionsUI> screensTransitionsUI_;
  engine::Weak<BallsGenerator::BallThrower> ballLauncher_;

 public:
  float transitionTime;
};

// The kind of ending is fixed when the transition is built, so a life lost during the fade does
// not change the end screen.
class ToFinalTransition : public Interface::IStateTransition {
 public:
  ToFinalTransition(SceneObjects::SceneObjectsAppearencing* sceneObjectsAppearencing,
                    BallsGenerator::BallThrower* ballLauncher, UI::ScreensTransitionsUI* screensTransitions,
                    float time, UI::EndGameType type)
      : transitionTime(time),
        endGameType(type),
        sceneObjectsAppearencing_(sceneObjectsAppearencing),
        ballLauncher_(ballLauncher),
        screensTransitions_(screensTransitions) {}
  engine::StepSequence Exit() override;
  engine::StepSequence Enter() override;
  float transitionTime;
  // Used twice: Exit picks the screen to hide by it, and Enter passes it to the end screen.
  UI::EndGameType endGameType;

 private:
  engine::Weak<SceneObjects::SceneObjectsAppearencing> sceneObjectsAppearencing_;
  engine::Weak<BallsGenerator::BallThrower> ballLauncher_;
  engine::Weak<UI::ScreensTransitionsUI> screensTransitions_;
};

}  // namespace BaseballGame::StateMachine::MainStateMachine::Transitions
