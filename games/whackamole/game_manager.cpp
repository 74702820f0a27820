/*
 * Runs a mole game from board set-up through timed rounds to the third strike. Events from the
 * mallet, characters, balloon and buttons arrive in handlers that change score, strikes or state,
 * and the state machine's hooks drive the board, panels, mallet and analytics. Awake builds the
 * machine and Start enters its first state, so a manager that was never started has none. A touch
 * goes to a hole or the board first; the score changes later, when the mallet's swing lands and
 * its event comes back.
 */
#include "games/whackamole/game_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/whackamole/analytics.hpp"
#include "games/whackamole/game_board.hpp"
#include "games/whackamole/mallet.hpp"
#include "games/whackamole/sound_manager.hpp"
#include "games/whackamole/targets.hpp"
#include "scenes/scene_names.hpp"

namespace Tessaloom::Whack_A_Mole {

namespace names = com::kelvane::glowtide::scene_names;

// Empty without a manager, and also between Awake and Start, while the machine has no state yet.
// Comparing the result with a state is then simply false.
std::optional<GameManager::States> GameManager::GameState() {
  GameManager* gm = Instance();
  return gm && gm->fsm ? gm->fsm->State() : std::nullopt;
}

void GameManager::Awake() {
  instance_ = this;
  Keep();
  hit_ = Mallet::RaiseHitTargetEvent.Connect(Life(), [this](Mallet* s, const HoleHitEventArgs& e) { OnHitTargetEvent(s, e); });
  button_ = UIManager::ButtonPushedEvent.Connect(Life(), [this](ButtonTypes b) { OnButtonPushed(b); });
  pop_ = RoundManager::RaiseCharacterPopEvent.Connect(
      Life(), [this](const std::string& t, float speed, float hold) { OnCharacterPopEvent(t, speed, hold); });
  slimed_ = Character::RaiseCharacterSlimedEvent.Connect(Life(), [this] { OnCharacterSlimedEvent(); });
  missed_ = Mallet::RaiseMissedHitCompleteEvent.Connect(Life(), [this] { OnMissedTargetEvent(); });
  balloon_ = Balloon::RaiseBalloonPopEvent.Connect(Life(), [this] { OnBalloonPop(); });
  mallet = engine::World::FindFirst<Mallet>(true);
  uiManager = engine::World::FindFirst<UIManager>(true);
  fsm = std::make_unique<engine::StateMachine<States>>(*this);
  Configure();
}

void GameManager::Configure() {
  fsm->Configure(States::Init, {.Enter = [this] { InitEnter(); }});
  fsm->Configure(States::Scanning, {.Enter = [] { engine::log::Info("Game State: Scanning"); }});
  fsm->Configure(States::BoardInitialize, {.Enter = [this] { BoardInitializeEnter(); }});
  fsm->Configure(States::BetweenRounds,
                 {.Enter = [this] { BetweenRoundsEnter(); }, .ExitRoutine = [this] { return BetweenRoundsExit(); }});
  fsm->Configure(States::GamePlay, {.EnterRoutine = [this] { return GamePlayEnter(); },
                                    .Update = [this] { GamePlayUpdate(); },
                                    .Exit = [this] { GamePlayExit(); }});
  fsm->Configure(States::GameOver,
                 {.Enter = [this] { GameOverEnter(); }, .ExitRoutine = [this] { return GameOverExit(); }});
}

void GameManager::Start() { fsm->ChangeState(States::Init); }

// What the games menu reports once this game has gone.
void GameManager::Keep() {
  lastRound_ = currentRound;
  lastScore_ = score;
}

void GameManager::OnDestroy() {
  Keep();
  hit_.Reset();
  button_.Reset();
  pop_.Reset();
  slimed_.Reset();
  missed_.Reset();
  balloon_.Reset();
  // Only a game that started ends: one made ready out of view and cleared with the games menu never did.
  if (fsm && fsm->State()) {
    const bool over = fsm->State() == States::GameOver;
    Analytics::GameExited(over ? Analytics::ExitReason::gameEnd : Analytics::ExitReason::abandon, score, currentRound);
  }
  RemoveMallet();
  // A game left mid-round (a popped balloon, a round's time factor) leaves the app at normal speed.
  engine::time::SetTimeScale(1);
}

void GameManager::OnButtonPushed(ButtonTypes button) {
  switch (button) {
    case ButtonTypes::Check: fsm->ChangeState(States::Scanning); break;
    case ButtonTypes::Play: StartNextRound(); break;
    case ButtonTypes::PlayAgain:
      // Cleared before the state change because BetweenRoundsEnter adds one to currentRound: 0
      // becomes 1 and the round-one panel appears. Left at 4, the replay would open as round 5.
      currentRound = score = strikes = pointsThisRound = 0;
      Keep();
      BetweenRounds();
      break;
  }
}

void GameManager::PlaneSelected() {
  if (fsm->State() != States::Scanning) return;
  auto stages = engine::World::FindAll<GroundPlaneStage>();
  if (stages.size() == 2) {
    // Of two stages the one that woke earlier goes; equal times remove the first in the list. With
    // another count nothing is removed, but the game still moves on to the board.
    GroundPlaneStage* older = stages[1]->awakeTime < stages[0]->awakeTime ? stages[1] : stages[0];
    engine::World::Destroy(&older->gameObject());
  } else {
    engine::log::Warning("Different number than two ground plane stages.");
  }
  fsm->ChangeState(States::BoardInitialize);
}

// `strikeHole` is null for a swing at the bare board and for a round without points: the strike
// then counts and shows in the interface, but at no hole.
void GameManager::AddStrike(MoleHole* strikeHole) {
  ++strikes;
  if (strikeHole) strikeHole->ShowStrike();
  if (uiManager) uiManager->MarkStrike();
  if (strikes >= 3) {
    fsm->ChangeState(States::GameOver);
    PlayMoleSound(SoundType::missLast);
  } else {
    PlayMoleSound(SoundType::miss);
  }
}

void GameManager::OnHitTargetEvent(Mallet*, const HoleHitEventArgs& e) {
  // A balloon scores through the slime it spreads.
  if (e.hole == nullptr || e.hole->HasBalloon()) return;
  ResolveHitCompletion(e.goodHit, e.hole);
}

void GameManager::ResolveHitCompletion(bool goodHit, MoleHole* holeHit) {
  if (goodHit) {
    ++score;
    ++pointsThisRound;
  } else {
    AddStrike(holeHit);
  }
  UpdateScoreboard();
}

void GameManager::OnMissedTargetEvent() {
  AddStrike(nullptr);
  UpdateScoreboard();
}

void GameManager::OnCharacterSlimedEvent() {
  // A slimed character adds 2 to the score but 1 to the round's count, so three of them give 6 and
  // 3. GamePlayUpdate only tests that count against zero.
  score += 2;
  pointsThisRound += 1;
  UpdateScoreboard();
}

void GameManager::OnCharacterPopEvent(const std::string& characterTemplate, float popSpeed, float popHoldTime) {
  if (fsm->State() != States::GamePlay) return;
  GameBoard* board = GameBoard::Instance();
  MoleHole* hole = board ? board->GetAvailableHole() : nullptr;
  if (hole == nullptr) {
    engine::log::Error("Couldn't find an available hole!");
    return;
  }
  engine::GameObject* placed = engine::Templates::Instantiate(characterTemplate, &hole->gameObject());
  Target* target = placed ? placed->GetComponent<Target>() : nullptr;
  if (target == nullptr) {
    engine::log::Error("=>GameManager::OnCharacterPopEvent, template[" + characterTemplate + "] is no target");
    // An object without a Target would otherwise stay under the hole with nothing to drive it.
    if (placed) engine::World::Destroy(placed);
    return;
  }
  placed->transform().localPosition = engine::Vec3(0, target->startDepth, 0);
  // The hole gets its target and is marked active before Activate is handed the hole, so the two
  // are linked by the time the target's own code runs.
  hole->currentTarget = target;
  hole->holeActive = true;
  target->Activate(hole, popSpeed, popHoldTime);
}

void GameManager::UpdateScoreboard() {
  Keep();
  if (uiManager) uiManager->UpdateScore(score);
}

// Asking also advances the timer, so call this once per frame; a second call would shorten the
// pause. OnBalloonPop sets the timer to 0: with a hold time of 2 seconds, new pops wait until 2
// seconds have added up again.
bool GameManager::SlimeCooldown() {
  slimeCooldownTimer += static_cast<float>(engine::time::DeltaTime());
  return roundManager && slimeCooldownTimer < roundManager->GetHoldTime();
}

// Static and found by search rather than through the `mallet` field, so it works without a
// manager. The resting-place object hangs on the camera beside the mallet and has to go
// separately.
void GameManager::RemoveMallet() {
  if (auto* m = engine::World::FindFirst<Mallet>(true)) engine::World::Destroy(&m->gameObject());
  if (auto* go = engine::World::FindIncludingInactive(names::kMalletParentObject)) engine::World::Destroy(go);
  if (auto* go = engine::World::FindIncludingInactive(names::kMalletRestingPositionObject)) engine::World::Destroy(go);
}

void GameManager::StartNewGame() {
  currentRound = score = strikes = pointsThisRound = 0;
  Keep();
}

void GameManager::Panel(const engine::Weak<AnimationActivator> UIManager::*panel, AnimationTrigger trigger) {
  if (uiManager && (uiManager.get()->*panel)) (uiManager.get()->*panel)->RunAnimationTrigger(trigger);
}

void GameManager::InitEnter() {
  engine::log::Info("Game State: Init");
  if (engine::Camera* camera = engine::Camera::main()) camera->nearClipPlane = 0.05f;
  Analytics::GameStarted();
  // In separate testing the game waits in Init: the Check button leads to Scanning, and a picked
  // plane then leads to the board.
  if (!TestingSeparately) fsm->ChangeState(States::BoardInitialize);
}

void GameManager::BoardInitializeEnter() {
  engine::log::Info("Game State: BoardInitialize");
  // The callback may come after the manager is gone, so it holds a weak reference and then does
  // nothing. Without a board it never comes, and the game stays in this state.
  engine::Weak<GameManager> self(this);
  if (GameBoard* board = GameBoard::Instance())
    board->Initialize([self] {
      if (self) self->BoardInitializationComplete();
    });
  else
    engine::log::Error("=>GameManager: no board to initialise");
  // Cleared after Initialize returns; the callback is expected later, when BetweenRoundsEnter
  // counts from 0 to 1.
  currentRound = score = strikes = pointsThisRound = 0;
  Keep();
}

void GameManager::BetweenRoundsEnter() {
  engine::log::Info("Game State: BetweenRounds");
  pointsThisRound = 0;
  ++currentRound;
  Keep();
  if (roundManager) roundManager->SetRound(currentRound);
  if (UIManager* ui = uiManager.get()) {
    ui->UpdateScore(score);
    ui->UpdateTimer(static_cast<int>(roundManager ? roundManager->RoundTime() : 0.0f));
    ui->UpdateRound(currentRound);
    if (currentRound == 1)
      ui->ShowRoundOne(true);
    else
      ui->ShowNextRound(true);
  }
  if (GameBoard* board = GameBoard::Instance()) board->ResetBoard();
}

engine::Routine GameManager::BetweenRoundsExit() {
  Panel(currentRound == 1 ? &UIManager::round1Activator : &UIManager::betweenRoundsActivator, AnimationTrigger::Hide);
  co_await engine::WaitForSeconds(0.8);
}

engine::Routine GameManager::GamePlayEnter() {
  engine::log::Info("Game State: GamePlay");
  Analytics::NewRound(currentRound);
  roundTimer = 0;
  slimeCooldownTimer = 0;
  if (uiManager) uiManager->ShowScoreboard(true);
  if (currentRound == 1) Panel(&UIManager::gamePlayActivator, AnimationTrigger::StrikesAppear);
  co_await engine::WaitForSeconds(0.5);
  Panel(&UIManager::gamePlayActivator, AnimationTrigger::ReadySetGoAppear);
  co_await engine::WaitForSeconds(1.8);
  Panel(&UIManager::gamePlayActivator, AnimationTrigger::ReadySetGoHide);
  // The mallet leaves Hidden only now, after waits of 0.5 and 1.8 seconds, and it ignores taps
  // until it is idle.
  if (mallet) mallet->StartRound();
  engine::time::SetTimeScale(timeFactor);
}

void GameManager::GamePlayUpdate() {
  roundTimer += static_cast<float>(engine::time::DeltaTime());
  // Without a round manager the round time counts as 0 and the first update ends the round. The
  // display rounds down within 0 to 999: 12.7 seconds left shows 12, and the last second shows 0.
  const float remaining = (roundManager ? roundManager->RoundTime() : 0.0f) - roundTimer;
  if (uiManager) uiManager->UpdateTimer(static_cast<int>(std::floor(std::clamp(remaining, 0.0f, 999.0f))));
  if (remaining <= 0) {
    // The strike for a scoreless round comes first because it may end the game. With 2 strikes and
    // no points the count becomes 3, AddStrike asks for GameOver, and the test below keeps
    // BetweenRounds from replacing it. With 1 strike it becomes 2 and the next round follows.
    if (pointsThisRound == 0) AddStrike(nullptr);
    if (strikes <= 2) BetweenRounds();
    return;
  }
  if (!SlimeCooldown() && roundManager) roundManager->CheckForCharacterPops(remaining);
}

void GameManager::GamePlayExit() {
  // Reached after a finished round and after a third strike alike, so a swing still under way is
  // cut off.
  if (mallet) mallet->EndRound();
  Analytics::FinishRound(currentRound, score);
}

void GameManager::GameOverEnter() {
  engine::log::Info("Game State: Game Over");
  if (uiManager) {
    uiManager->ShowGameOver(true);
    uiManager->ShowScoreboard(false);
  }
}

engine::Routine GameManager::GameOverExit() {
  Panel(&UIManager::gameOverActivator, AnimationTrigger::Hide);
  // The strikes stay on view through game over, then are cleared and, a second later, hidden.
  // GamePlayEnter brings them back in round 1.
  if (uiManager) uiManager->ClearStrikes();
  co_await engine::WaitForSeconds(1.0);
  Panel(&UIManager::gamePlayActivator, AnimationTrigger::StrikesHide);
}

// ---- TouchController

void TouchController::CheckTouches() {
  if (GameManager::GameState() != GameManager::States::GamePlay) return;
  if (engine::input::TouchCount() == 0) return;
  // Only the first touch counts, in the frame it begins: holding or dragging does not swing again.
  const engine::input::Touch first = engine::input::GetTouch(0);
  if (first.phase == engine::input::TouchPhase::Began) TapItem(first.position);
}

bool TouchController::TapItem(engine::Vec2 screenPoint) {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return false;
  const engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
  // The hit spots follow their targets between physics steps.
  engine::physics::Physics::SyncTransforms();
  engine::physics::RaycastHit hit;
  if (!engine::physics::Physics::Raycast(ray, &hit)) return false;
  engine::GameObject& struck = hit.collider->gameObject();
  // The collider may sit on a child of the hole, so the search goes up through the parents; the
  // board must be on the struck object itself. The result is true for whatever the ray strikes,
  // hole or not.
  if (auto* hole = struck.GetComponentInParent<MoleHole>())
    hole->HoleHit();
  else if (auto* board = struck.GetComponent<GameBoard>())
    board->MissedHittingHole(hit.point);
  return true;
}

}  // namespace Tessaloom::Whack_A_Mole
