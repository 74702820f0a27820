/*
 * Runs a game as a chain of states in which each state picks its successor and the transition that
 * leads to it. The bootstrapper hands the first state a type-keyed lookup that is passed from
 * state to state, so all of them work on one set of counters and scene components. A state's
 * Execute waits on a timer, a button flag or the counters, then raises the exit event through
 * StartNewState. The transitions swap screens between states and start or stop the ball launcher
 * around the fades. FinalState leads back to InitState, which resets the counters.
 */
#include "games/baseball/main_state_machine.hpp"

#include <stdexcept>
#include <string>

#include "engine/log.hpp"
#include "engine/step_sequence.hpp"

namespace BaseballGame::StateMachine::MainStateMachine {

void StatesDataBootstrapper::Start() {
  // Filled before the machine is built, because the states reach their data through this map. It
  // stores the addresses of the component's own members, so they stay valid for as long as the
  // component does.
  ingameData = {{std::type_index(typeid(GameData)), &gameData},
                {std::type_index(typeid(GameReferences)), &gameReferences}};
  auto first = std::make_shared<States::InitState>(this);
  stateMachine = std::make_unique<StateMachine>(std::move(first));
  StartRoutine(engine::RunSteps(stateMachine->Execute()), "StateMachine");
}

// Matches the exact type: asking for a base class or an unregistered type throws out_of_range
// instead of giving null. The untyped result has to be cast back to the type that was asked for.
void* StatesDataBootstrapper::Lookup(std::type_index type) {
  auto it = ingameData.find(type);
  if (it == ingameData.end()) throw std::out_of_range(std::string("no game dependency ") + type.name());
  return it->second;
}

}  // namespace BaseballGame::StateMachine::MainStateMachine

namespace BaseballGame::StateMachine::MainStateMachine::States {

namespace {
using GameEvents::EventsType;
using Helper::RoutineHelper;
using UI::EndGameType;
using UI::ScreenType;
namespace tr = Transitions;

void Log(const std::string& line) { engine::log::Info(line); }
// One life left is enough for FinalScore. ToFinalTransition uses the same value to choose the
// screen it hides.
EndGameType KindFor(const GameData& data) {
  return data.LifesHolder().Lifes() > 0 ? EndGameType::FinalScore : EndGameType::GameOver;
}
}  // namespace

// Does not switch states itself: the successor and the transition travel in the event's arguments.
// Each Execute here calls it as its last step.
void StateBase::StartNewState(std::shared_ptr<IState> newState,
                              std::shared_ptr<Interface::IStateTransition> transition) {
  onBeginExit_.Raise(this, Interface::StateBeginExitEventArgs(std::move(newState), std::move(transition)));
}

// A new game.
void InitState::BeginEnter() {
  Log("BeginEnter InitState");
  GameData& data = Data();
  GameReferences& refs = References();
  data.ScoreHolder().SetScore(0);
  // Needed on a replay: the last inning leaves the shot counter at its maximum, since
  // EndInningState clears it only when another inning follows. The next GameplayState would
  // otherwise end its inning at once.
  data.ScoreHolder().SetShotCounter(0);
  // After a lost game the lives are used up, and GameplayState would go straight to FinalState
  // without this.
  data.LifesHolder().SetLifes(data.LifesHolder().MaxLifes());
  data.InningsData().SetInningNumber(data.InningsData().StartIninning());
  if (auto* ui = refs.ScreensTransitionsUI()) ui->InitUI();
  if (auto* mitt = refs.MittController()) mitt->Init();
  GameEvents::TrackGameStarted();
}

void InitState::EndEnter() { Log("EndEnter InitState"); }
void InitState::EndExit() { Log("EndExit InitState"); }

engine::StepSequence InitState::Execute() {
  co_yield RoutineHelper::TimerRoutine(Data().GameTimings().WaitTimeInInitState());
  StartNewState(std::make_shared<StartGameState>(GetDependency()),
                std::make_shared<tr::ToStartGameTransition>(References().ScreensTransitionsUI(), TransitionTime()));
}

// The start screen, waiting for Play.
void StartGameState::BeginEnter() {
  Log("BeginEnter StartGameState");
  // The handler just sets a flag that Execute finds at its next check, so the state change happens
  // in the sequence and not inside the button's callback.
  if (auto* ui = References().ScreensTransitionsUI()) ui->SetOnPlayGame([this] { playGameFlag = true; });
}

void StartGameState::EndEnter() { Log("EndEnter StartGameState"); }
void StartGameState::EndExit() { Log("EndExit StartGameState"); }

// Yields between checks, so waiting for the button does not block. The music starts here, after
// Play, and FinalState stops it.
engine::StepSequence StartGameState::Execute() {
  while (!playGameFlag) co_yield nullptr;
  GameReferences& refs = References();
  if (auto* audio = refs.AudioPlayer()) audio->PlayBackground();
  StartNewState(std::make_shared<GameplayState>(GetDependency()),
                std::make_shared<tr::ToGameplayTransition>(refs.SceneObjectsAppearencing(), refs.BallThrower(),
                                                           refs.ScreensTransitionsUI(), TransitionTime()));
}

// One inning of pitching.
void GameplayState::BeginEnter() {
  Log("BeginEnter GameplayState");
  Data().GameEventsForAnalytics().Broadcast(EventsType::GameRoundStarted);
  // The subscription lasts from here to EndEnter, which needs the token to remove it. The handler
  // captures this state, so it must not outlive it.
  if (auto* ui = References().ScreensTransitionsUI())
    countDownToken_ = ui->SubscribeOnInningCountDown([this] { PlayInningCountDownIntro(); });
}

void GameplayState::PlayInningCountDownIntro() {
  if (auto* audio = References().AudioPlayer()) audio->PlaySound(Audio::AudioType::Intro);
}

void GameplayState::EndEnter() {
  Log("EndEnter GameplayState");
  GameReferences& refs = References();
  if (auto* ui = refs.ScreensTransitionsUI()) ui->UnsubscribeOnInningCountDown(countDownToken_);
  // From here MittController::Update checks the camera height; until then a low camera raises no
  // warning and costs no life.
  if (auto* mitt = refs.MittController()) mitt->SetInGameplayState(true);
}

void GameplayState::EndExit() {
  Log("EndExit GameplayState");
  // Switching this off also hides the warning and lets the mitt catch again, so a low camera at
  // the end of one inning does not carry over.
  if (auto* mitt = References().MittController()) mitt->SetInGameplayState(false);
}

// Polls the shared counters, yielding between checks. With 10 shots a round, a tenth shot with one
// life left leads to EndInningState; if that shot took the last life, the loop condition fails
// first and FinalState follows as GameOver.
engine::StepSequence GameplayState::Execute() {
  GameData& data = Data();
  GameReferences& refs = References();
  // Lives come first: the ball that loses the last life ends the game even when it also ends the inning.
  while (data.LifesHolder().Lifes() > 0 && data.InningsData().InningNumber() < data.InningsData().InningsCount()) {
    if (data.ScoreHolder().ShotCounter() == data.ScoreHolder().MaxShotPerRound()) {
      StartNewState(std::make_shared<EndInningState>(GetDependency()),
                    std::make_shared<tr::ToEndRoundTransition>(refs.ScreensTransitionsUI(), refs.BallThrower(),
                                                               TransitionTime()));
      co_return;
    }
    co_yield nullptr;
  }
  StartNewState(std::make_shared<FinalState>(GetDependency()),
                std::make_shared<tr::ToFinalTransition>(refs.SceneObjectsAppearencing(), refs.BallThrower(),
                                                        refs.ScreensTransitionsUI(), TransitionTime(), KindFor(data)));
}

// The end-of-inning screen.
void EndInningState::BeginEnter() {
  Log("BeginEnter EndInningState " + std::to_string(Data().InningsData().InningNumber()));
  Data().GameEventsForAnalytics().Broadcast(EventsType::GameRoundCompleted);
}

void EndInningState::EndEnter() { Log("EndEnter EndInningState"); }

// Advances here and not in Execute, whose choice of successor still needs the number of the inning
// just played. With an InningsCount of 3, leaving inning 1 sets the number to 2, while leaving
// inning 2, the last, changes nothing.
void EndInningState::EndExit() {
  Log("EndExit EndInningState");
  GameData& data = Data();
  if (data.InningsData().InningNumber() < data.InningsData().InningsCount() - 1) {
    data.InningsData().SetInningNumber(data.InningsData().InningNumber() + 1);
    // Has to happen before the next GameplayState executes, which would otherwise see a full
    // round.
    data.ScoreHolder().SetShotCounter(0);
  }
}

engine::StepSequence EndInningState::Execute() {
  co_yield RoutineHelper::TimerRoutine(Data().GameTimings().TimeInEndInning());
  GameData& data = Data();
  GameReferences& refs = References();
  // With an InningsCount of 3, inning 2 leads to FinalState and a lower one to another
  // GameplayState. EndExit tests the same boundary, so the two have to change together.
  if (data.InningsData().InningNumber() == data.InningsData().InningsCount() - 1) {
    StartNewState(std::make_shared<FinalState>(GetDependency()),
                  std::make_shared<tr::ToFinalTransition>(refs.SceneObjectsAppearencing(), refs.BallThrower(),
                                                          refs.ScreensTransitionsUI(), TransitionTime(),
                                                          KindFor(data)));
  } else {
    StartNewState(std::make_shared<GameplayState>(GetDependency()),
                  std::make_shared<tr::ToGameplayTransition>(refs.SceneObjectsAppearencing(), refs.BallThrower(),
                                                             refs.ScreensTransitionsUI(), TransitionTime()));
  }
}

// The end screen, waiting for Play Again.
void FinalState::BeginEnter() {
  Log("BeginEnter FinalState");
  // Sent as the end screen opens, whether or not the player then leaves; Play Again adds
  // GameReplayed after it.
  Data().GameEventsForAnalytics().Broadcast(EventsType::GameExited);
  GameReferences& refs = References();
  if (auto* ui = refs.ScreensTransitionsUI()) ui->SetOnPlayAgain([this] { playAgainFlag = true; });
  if (auto* audio = refs.AudioPlayer()) audio->StopBackground();
}

void FinalState::EndEnter() { Log("EndEnter FinalState"); }
void FinalState::EndExit() { Log("EndExit FinalState"); }

engine::StepSequence FinalState::Execute() {
  while (!playAgainFlag) co_yield nullptr;
  Data().GameEventsForAnalytics().Broadcast(EventsType::GameReplayed);
  // A replay builds new state objects whose flags start out false, so an earlier press cannot skip
  // a wait.
  StartNewState(std::make_shared<InitState>(GetDependency()),
                std::make_shared<tr::ToInitTransition>(References().ScreensTransitionsUI(), TransitionTime()));
}

}  // namespace BaseballGame::StateMachine::MainStateMachine::States

namespace BaseballGame::StateMachine::MainStateMachine::Transitions {

using UI::ScreenType;

engine::StepSequence ToInitTransition::Exit() {
  engine::log::Info("ToInitTransition Exit");
  if (auto* screens = ScreensTransitions()) co_yield screens->HideScreen(ScreenType::EndGame, transitionTime);
}

engine::StepSequence ToInitTransition::Enter() {
  engine::log::Info("ToInitTransition Enter");
  // There is no screen to show, but the body needs a co_yield or co_return to be a coroutine at
  // all.
  co_yield nullptr;
}

engine::StepSequence ToStartGameTransition::Exit() {
  engine::log::Info("ToStartGameTransition Exit");
  co_yield nullptr;
}

engine::StepSequence ToStartGameTransition::Enter() {
  engine::log::Info("ToStartGameTransition Enter");
  if (auto* screens = ScreensTransitions()) co_yield screens->ShowStartGameUI(transitionTime);
}

engine::StepSequence ToGameplayTransition::Exit() {
  engine::log::Info("GameplayTransition Exit");
  // Comes before the screen check, so the launcher stops even without a UI.
  if (ballLauncher_) ballLauncher_->StopBallsGeneration();
  if (!screensTransitionsUI_) co_return;
  const ScreenType leaving = screensTransitionsUI_->IsEndRoundUIOn() ? ScreenType::EndInning : ScreenType::StartGame;
  co_yield screensTransitionsUI_->HideScreen(leaving, transitionTime);
}

engine::StepSequence ToGameplayTransition::Enter() {
  engine::log::Info("GameplayTransition Enter");
  if (sceneObjectsAppearencing_) sceneObjectsAppearencing_->SetActiveObjects(true);
  if (screensTransitionsUI_) {
    co_yield screensTransitionsUI_->ShowScreen(ScreenType::Gameplay, transitionTime);
    // Tested again because the UI may be destroyed while the fade runs, which leaves the weak
    // pointer null.
    if (screensTransitionsUI_) co_yield screensTransitionsUI_->ShowInningAnimation();
  }
  // Comes last, so balls start after the inning animation; without a UI they start straight away.
  if (ballLauncher_) ballLauncher_->StartBallsGeneration();
}

engine::StepSequence ToEndRoundTransition::Exit() {
  engine::log::Info("ToEndRoundTransition Exit");
  if (ballLauncher_) ballLauncher_->StopBallsGeneration();
  if (screensTransitionsUI_) co_yield screensTransitionsUI_->HideScreen(ScreenType::Gameplay, transitionTime);
}

engine::StepSequence ToEndRoundTransition::Enter() {
  engine::log::Info("ToEndRoundTransition Enter");
  if (screensTransitionsUI_) co_yield screensTransitionsUI_->ShowScreen(ScreenType::EndInning, transitionTime);
}

engine::StepSequence ToFinalTransition::Exit() {
  engine::log::Info("FinalTransition Exit");
  if (!screensTransitions_) co_return;
  // The ending stands for the screen being left: FinalScore for EndInning, GameOver for Gameplay.
  // A new route to FinalState has to keep this pairing.
  const ScreenType leaving = endGameType == UI::EndGameType::FinalScore ? ScreenType::EndInning : ScreenType::Gameplay;
  co_yield screensTransitions_->HideScreen(leaving, transitionTime);
}

engine::StepSequence ToFinalTransition::Enter() {
  engine::log::Info("FinalTransition Enter");
  // Exit leaves the scene objects and the launcher running while the old screen fades; both go off
  // here, before the end screen appears.
  if (sceneObjectsAppearencing_) sceneObjectsAppearencing_->SetActiveObjects(false);
  if (ballLauncher_) ballLauncher_->StopBallsGeneration();
  if (screensTransitions_) co_yield screensTransitions_->ShowPlayAgain(transitionTime, endGameType);
}

}  // namespace BaseballGame::StateMachine::MainStateMachine::Transitions
