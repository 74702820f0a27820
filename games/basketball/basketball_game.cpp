/*
 * Runs a basketball round from GameStart to OnGameEnd and sets the board up in front of the
 * player. PrepareBall takes a ball from the pool into `activeBall`, Shoot launches it along the
 * camera's view, and the score and life calls decide what follows. An evergreen round is limited
 * by lives and gets its next ball on a basket or a lost life; the other mode gets it from a short
 * timer after each shot. Score, lives and high score live in shared variables, and the score and
 * the best score are also written to the preferences.
 */
#include "games/basketball/basketball_game.hpp"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

#include "bridge/zizedarurer.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/timed_calls.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/boot/application_controller.hpp"
#include "games/basketball/basketball_keys.hpp"

namespace {
namespace gt = com::kelvane::glowtide;
namespace ids = gt::sound_ids;
namespace keys = gt::basketball_keys;

// The evergreen board's playing height over the height it is asked for (1 / 0.7).
constexpr float kBoardHeightFactor = 1.4285715f;
constexpr float kBoardRiseSeconds = 2.0f;
constexpr float kPopScale = 0.001f;
constexpr float kPopSeconds = 1.5f;
constexpr double kRimBounceDelay = 0.5;
constexpr float kRimBounceStrength = 5.0f;
constexpr float kHeldBallDistance = 0.5f;
constexpr double kDosNextBallDelay = 0.1;
constexpr double kFirework1Delay = 0.5;
constexpr double kFirework2Delay = 0.8;
// A life is added while the count is at most this, so extra lives stop at 10.
constexpr int kMaxLivesForExtra = 9;
constexpr float kGameOverStartScale = 0.01f;
constexpr double kEndEventDelay = 1.0;
// Awake registers the call under this name and Shoot schedules it by the same name, so the two
// must match.
constexpr const char* kPrepareBall = "PrepareBall";

engine::Camera* MainCamera() {
  auto* app = com::kelvane::utils::ApplicationController::Instance();
  return app != nullptr ? app->cameraMain() : nullptr;
}

void Play(std::string_view sound) {
  if (auto* audio = gt::AudioManager::Instance()) audio->PlayOneShot(sound);
}

// An unset variable reads as 0. For the lives this means that PrepareBall hands out no ball.
int ValueOf(const BasketballGame::IntVarRef& var) { return var ? var->Value : 0; }
void Reset(const BasketballGame::IntVarRef& var) {
  if (var) var->Reset();
}
void SetActive(const engine::Weak<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}
}  // namespace

void BasketballGame::Awake() {
  engine::RegisterCall(*this, kPrepareBall, [this] { PrepareBall(); });
}

void BasketballGame::Start() {
  if (!isEvergreen) {
    SetActive(boardShadow, false);
    SetActive(FloorCollider, false);
  }
  if (ballManager) {
    ballManager->riggedHoop = hoopController;
    ballManager->CreateBalls();
  }
  // The score is reset before CheckHighScore runs, so that call only loads the stored best into
  // the shared variable.
  Reset(GameScore);
  StoreScore();
  Reset(GameLives);
  CheckHighScore();
  SetActive(DOSBoard, !isEvergreen);
  SetActive(EvergreenBoard, isEvergreen);
  SetActive(GameOverTextGO, false);
  SetActive(ball, false);
}

void BasketballGame::StoreScore() {
  engine::prefs::SetInt(keys::kBasketballGameScore, ValueOf(GameScore));
  engine::prefs::Save();
}

// `step` is taken by value because the coroutine outlives the call: its frame keeps its own copy
// during the wait, where a reference to the caller's lambda would dangle. The wait is in real
// time, so the game's time scale does not stretch it.
engine::Routine BasketballGame::AfterUnscaled(double seconds, std::function<void()> step) {
  co_await engine::WaitForSecondsRealtime(seconds);
  step();
}

void BasketballGame::GameStart() {
  engine::log::Info("GAME START");
  _isGameStarted = true;
  Reset(GameScore);
  // A replay that scores nothing reports its own 0, not the last round's score.
  StoreScore();
  // Must come before PrepareBall, which refuses to hand out a ball at zero lives, the count an
  // evergreen round ends with.
  Reset(GameLives);
  CheckHighScore();
  if (!activeBall) PrepareBall();
  engine::log::Info("=>ENABLING CATAPULT SLIDER");
  if (catapultSlider) catapultSlider->SetEnabled(true);
  if (!isEvergreen) OnGameStart.Raise();
  SetActive(GameLivesDisplay, true);
  if (auto* tracker = gt::Zizedarurer::Instance()) tracker->BasketballRoundStarted(1);
}

void BasketballGame::PrepareBall() {
  engine::log::Info("=>PrepareBall");
  // Several paths ask for a ball without checking first; these tests make the call do nothing
  // while one is in hand or when no lives are left.
  if (activeBall || ValueOf(GameLives) <= 0 || !ballManager) return;
  engine::log::Info("=>GetBall");
  activeBall = ballManager->GetBall(isEvergreen);
  if (!activeBall) return;
  activeBall->SetToHoldingState(kHeldBallDistance, 0.0f, true);
  engine::log::Info("=>SetToHoldingState");
}

void BasketballGame::Shoot(float force) {
  engine::log::Info("SHOOT! " + std::to_string(force));
  ARBasketball* held = activeBall.get();
  engine::Camera* camera = MainCamera();
  // On this path the ball stays in hand and no next ball is scheduled.
  if (held == nullptr || camera == nullptr) {
    engine::log::Error("BasketballGame::Shoot: no ball in hand or no camera, nothing shot");
    return;
  }
  const engine::Transform& view = camera->transform();
  // Up plus forward aims 45 degrees above the line of sight. The sum of two perpendicular unit
  // vectors has length 1.41, so a force of 5 gives a launch vector of about 7.07.
  held->Launch((view.up() + view.forward()) * force);
  if (ballManager) ballManager->LaunchBall(held, isEvergreen);
  // The hand must be empty before the next PrepareBall, which returns at once while `activeBall`
  // is set.
  activeBall.reset();
  if (!isEvergreen) engine::Invoke(*this, kPrepareBall, kDosNextBallDelay);
}

void BasketballGame::IncrementScore(ARBasketball*) {
  if (GameScore) GameScore->Increment(1);
  StoreScore();
  Play(ids::kBasketballNetSwish);
  Play(ids::kBasketballCrowd);
  StartRoutine(AfterUnscaled(kFirework1Delay, [this] {
    if (firework1) firework1->ShowFX();
  }));
  StartRoutine(AfterUnscaled(kFirework2Delay, [this] {
    if (firework2) firework2->ShowFX();
  }));
  if (!isEvergreen) return;
  const int score = ValueOf(GameScore);
  const int step = ValueOf(ExtraLifeScore);
  // With a step of 5, scores of 5 and 10 each earn a life. With a step of 1, the first basket
  // earns none because the score must be at least 2. A step of 0 or an unset one turns extra lives
  // off and keeps the remainder from dividing by zero.
  if (score >= 2 && ValueOf(GameLives) <= kMaxLivesForExtra && step != 0 && score % step == 0) {
    Play(ids::kBasketballLightning);
    if (GameLives) GameLives->Increment(1);
    // Hiding and showing the read-out replays its pop-in.
    SetActive(GameLivesDisplay, false);
    SetActive(GameLivesDisplay, true);
  }
  PrepareBall();
  // Run on each evergreen basket, so a new best is stored during the round and does not depend on
  // the round being finished.
  CheckHighScore();
}

void BasketballGame::LoseLife() {
  if (!isEvergreen || !GameLives) return;
  GameLives->SetValue(std::max(GameLives->Value - 1, 0));
  // When the last life goes, the PrepareBall below finds zero lives and hands out nothing.
  if (GameLives->Value == 0) OnGameEnd();
  PrepareBall();
}

// Uses the same cap as the scoring bonus: 9 lives become 10, and 10 stay 10.
void BasketballGame::AddLife() {
  if (isEvergreen && GameLives && GameLives->Value <= kMaxLivesForExtra) GameLives->Increment(1);
}

void BasketballGame::OnGameEnd() {
  engine::log::Info("--- ===== GAME OVER ===== ---");
  Play(ids::kBasketballBuzzer);
  // Cleared so that resuming the app after the round does not put a new ball in hand.
  _isGameStarted = false;
  if (auto* tracker = gt::Zizedarurer::Instance()) tracker->BasketballRoundCompleted(1);
  // Takes the balls in flight out of play without raising a miss for them.
  if (ballManager) ballManager->Cleanup();
  if (!isEvergreen) {
    if (activeBall) engine::World::Destroy(&activeBall->gameObject());
    activeBall.reset();
    OnGameEndEventsDOS.Raise();
    return;
  }
  engine::GameObject* text = GameOverTextGO.get();
  if (text == nullptr) {
    // With no text to animate, the end event still comes, one second after the buzzer.
    StartRoutine(AfterUnscaled(kEndEventDelay, [this] { OnGameEndEventsEvergreen.Raise(); }));
    return;
  }
  text->SetActive(true);
  text->transform().localScale = engine::Vec3(kGameOverStartScale);
  // The text grows from 0.01 to full size in one second and the end event follows a second later,
  // so the end screen comes about two seconds after the buzzer.
  engine::tween::LocalScale(text->transform(), 1.0f, 1.0f)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([self = engine::Weak<BasketballGame>(this)] {
        // The tween may finish after the game is gone, so the callback holds a weak handle and
        // starts the routine only on a live, active object.
        if (self && self->gameObject().activeInHierarchy())
          self->StartRoutine(self->AfterUnscaled(
              kEndEventDelay, [game = self.get()] { game->OnGameEndEventsEvergreen.Raise(); }));
      });
}

void BasketballGame::SetBasketHeight(float yPosition) {
  if (!isEvergreen) return;
  engine::log::Info("DISABLING CATAPULT SLIDER");
  // The slider stays off until GameStart enables it again.
  if (catapultSlider) catapultSlider->SetEnabled(false);
  engine::GameObject* board = EvergreenBoard.get();
  engine::GameObject* hoop = hoopController ? &hoopController->gameObject() : nullptr;
  // A requested height of 1.7 becomes about 2.43.
  const float h = yPosition * kBoardHeightFactor;
  // Board and hoop are separate objects, so both get the same height and timing to stay together;
  // either may be missing.
  for (engine::GameObject* part : {board, hoop}) {
    if (part == nullptr) continue;
    engine::Transform& t = part->transform();
    // Read before the scale is overwritten below, since this is the size the pop-in grows back to.
    const engine::Vec3 scale = t.localScale;
    const engine::Vec3 at = t.position();
    engine::tween::Move(t, {at.x, h, at.z}, kBoardRiseSeconds);
    t.localScale = engine::Vec3(kPopScale);
    engine::tween::LocalScale(t, scale, kPopSeconds).SetEase(engine::Ease::OutElastic);
  }
  StartRoutine(AfterUnscaled(kRimBounceDelay, [this] {
    if (hoopController) hoopController->BounceRim(nullptr, kRimBounceStrength);
  }));
}

void BasketballGame::DestroyGame() {
  if (ballManager) ballManager->DestroyBalls();
  if (activeBall) engine::World::Destroy(&activeBall->gameObject());
  activeBall.reset();
  // Catches basketballs that were neither in the pool's lists nor in hand.
  for (ARBasketball* any : engine::World::FindAll<ARBasketball>(true))
    engine::World::Destroy(&any->gameObject());
}

void BasketballGame::OnDestroy() {
  // The ball in hand hangs from the camera, outside the template: it goes with the game.
  if (activeBall) engine::World::Destroy(&activeBall->gameObject());
  activeBall.reset();
}

void BasketballGame::OnApplicationPause(bool paused) {
  // The ball in hand goes back to the pool, and a running round gets one again on resume.
  if (activeBall && ballManager) ballManager->ReturnBall(activeBall.get());
  activeBall.reset();
  // Without the round test, resuming during the tutorial or on the end screen could put a ball in
  // hand.
  if (!paused && _isGameStarted) PrepareBall();
}

void BasketballGame::RepositionGame(engine::Vec3 position, engine::Quat rotation) {
  transform().SetPosition(position);
  transform().SetRotation(rotation);
}

void BasketballGame::RepositionGame(const engine::GameObject& obj) {
  RepositionGame(obj.transform().position(), obj.transform().rotation());
}

// The flag is static, so it applies to all balls at once. PositionAtAnchor sets it as well, and
// OnTutorialEnd clears it.
void BasketballGame::OnTutorialStart() { ARBasketball::InTutorialMode = true; }
void BasketballGame::OnTutorialEnd() { ARBasketball::InTutorialMode = false; }

int BasketballGame::GetScore() const { return ValueOf(GameScore); }

int BasketballGame::GetHighScore() const { return engine::prefs::GetInt(keys::kEvergreenHighScore, 0); }

void BasketballGame::SaveHighScore(int score) {
  // An equal score is not a new best and causes no write.
  if (score <= GetHighScore()) return;
  engine::prefs::SetInt(keys::kEvergreenHighScore, score);
  engine::prefs::Save();
}

// Loads the stored best first, then raises it if the current score is higher: with 12 stored and a
// score of 15, both the variable and the preferences end at 15. The preferences are updated even
// when no HighScore variable is set.
void BasketballGame::CheckHighScore() {
  const int stored = GetHighScore();
  if (HighScore) HighScore->SetValue(stored);
  if (ValueOf(GameScore) > stored) {
    if (HighScore) HighScore->SetValue(ValueOf(GameScore));
    SaveHighScore(ValueOf(GameScore));
  }
}

namespace com::kelvane::glowtide {

void ARGameBasketball::FaceCamera() {
  ARGame::FaceCamera();
  // Adds a half turn about the vertical axis through the game's own position, so its heading
  // changes but not its place.
  transform().RotateAround(transform().position(), {0.0f, 1.0f, 0.0f}, 180.0f);
}

void ARGameBasketball::PositionAtAnchor() {
  ARGame::PositionAtAnchor();
  ARBasketball::InTutorialMode = true;
  engine::Camera* camera = MainCamera();
  if (camera == nullptr) {
    engine::log::Error("ARGameBasketball::PositionAtAnchor: no main camera, the game stays at the anchor");
    return;
  }
  const engine::Vec3 eye = camera->transform().position();
  engine::log::Info("* * * * * !!! Camera Height = " + std::to_string(eye.y));
  engine::Vec3 at = transform().position();
  engine::Vec3 offset = eye - at;
  // Only the distance along the ground counts; the camera's height must not make a near anchor
  // seem far enough.
  offset.y = 0.0f;
  const float distance = glm::length(offset);
  // An anchor that is too near is pushed out along the line from the camera. With a minimum of 3,
  // the camera at x 0 and the anchor at x 1, the game moves to x 3 and keeps its height.
  if (distance < minDistance) {
    engine::Vec3 away;
    // Guards the division: an anchor right under the camera gives no direction to push in.
    if (distance > 1e-6f) {
      away = -offset / distance;
    } else {
      // Straight below the camera: step out along the view.
      away = camera->transform().forward();
      away.y = 0.0f;
      // A camera looking straight down has no forward direction along the ground either, so the
      // world's Z axis is used.
      away = glm::length(away) > 1e-6f ? glm::normalize(away) : engine::Vec3(0.0f, 0.0f, 1.0f);
    }
    at.x = eye.x + away.x * minDistance;
    at.z = eye.z + away.z * minDistance;
    transform().SetPosition(at);
  }
  if (basketballGame) basketballGame->SetBasketHeight(at.y + 1.7f);
}

void ARGameBasketball::OnStateChange(State currentState) {
  if (currentState == State::Games && basketballGame) basketballGame->DestroyGame();
}

}  // namespace com::kelvane::glowtide
