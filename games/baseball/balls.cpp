/*
 * Pitches balls and carries each one to a catch or a miss. BallThrower's loop only starts hit
 * animations; the animation's event calls HitEffect::StartHitEffect, whose OnBallHit event makes
 * the thrower create a ball, compute its path and throw it. From then on the ball moves itself,
 * tests the mitt, and reports its end through the shared score and lives holders and its
 * callbacks. The thrower must therefore be connected to the effect before the animation's event
 * arrives, or no ball appears.
 */
#include "games/baseball/balls.hpp"

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/baseball/audio_player.hpp"
#include "games/baseball/parabola.hpp"

namespace BaseballGame::BallsGenerator {

namespace {
using Audio::AudioType;

void Play(const engine::Weak<Audio::AudioPlayer>& player, AudioType type) {
  if (player) player->PlaySound(type);
}
}  // namespace

// Without an animator the answer is 0, so the thrower's loop goes straight on to its throw
// interval.
float BallLauncherAnimationController::PlayHitAnimation() {
  if (!launcherAnimator) {
    engine::log::Error("=>BallLauncherAnimationController::PlayHitAnimation, no animator");
    return 0.0f;
  }
  launcherAnimator->SetTrigger(hitKey);
  const float length = launcherAnimator->GetCurrentAnimatorStateInfo(0).length;
  StartRoutine(PlayRandomIdleAnimation(length), "PlayRandomIdleAnimation");
  return length;
}

engine::Routine BallLauncherAnimationController::PlayRandomIdleAnimation(float waitTime) {
  co_await engine::WaitForSeconds(waitTime);
  if (engine::random::Range(0, 2) == 1) {
    engine::log::Info("Idle2");
    // Tested again because the animator may have gone during the wait.
    if (launcherAnimator) launcherAnimator->SetTrigger(idle2Key);
  }
}

void HitEffect::Start() {
  if (ballMesh) ballMesh->SetActive(true);
}

void HitEffect::StartHitEffect() {
  // Raised first, so the flying ball is released before TrailRoutine hides the one on the machine.
  if (OnBallHit.HasListeners()) OnBallHit.Raise();
  if (hitParticleSystem) hitParticleSystem->Play();
  StartRoutine(engine::RunSteps(TrailRoutine(disabledBallMeshTime)), "TrailRoutine");
}

engine::StepSequence HitEffect::TrailRoutine(float time) {
  if (ballMesh) ballMesh->SetActive(false);
  co_yield Helper::RoutineHelper::TimerRoutine(time);
  if (ballMesh) ballMesh->SetActive(true);
}

void Ball::ThrowBall(std::vector<engine::Vec3> trajectoryPoints, float speed,
                     engine::Weak<MittLogic::MittTrigger> mittTrigger) {
  path_ = std::move(trajectoryPoints);
  speed_ = speed;
  mitt_ = std::move(mittTrigger);
  // Comes last: the routine's first step runs inside this call and already reads the three fields
  // above.
  StartRoutine(MovementRoutine(), "MovementRoutine");
}

engine::Routine Ball::MovementRoutine() {
  const std::size_t n = path_.size();
  // A path without points has nowhere to put the ball: it is missed at once.
  if (n == 0) {
    MissBall();
    co_return;
  }
  transform().SetPosition(path_[0]);
  std::size_t i = 1;
  for (;;) {
    // i is the point ahead. Once that is the last point the ball counts as missed, so a path of
    // one or two points is missed on the first step.
    if (i + 1 >= n) {
      MissBall();
      co_return;
    }
    const engine::Vec3 a = path_[i - 1];
    const engine::Vec3 b = path_[i];
    const float length = glm::distance(a, b);
    const engine::Vec3 d = Geometry::NormalizedOrZero(b - a);
    float s = speed_ * static_cast<float>(engine::time::DeltaTime());
    // A step no longer than the segment moves on from the ball's current position and tests only
    // the new place; i advances once the ball has passed b.
    if (s <= length) {
      const engine::Vec3 at = transform().position() + d * s;
      transform().SetPosition(at);
      if (mitt_ && mitt_->CheckBallCollision(at)) {
        CatchBall();
        co_return;
      }
      if (glm::distance(at, a) > length) ++i;
    } else {
      // A longer step uses up whole segments, counted from path_[i - 1]. With segments of length 1
      // and s = 2.5, two are skipped, i goes from 1 to 3 and the ball lands 0.5 into the third.
      while (i + 1 < n && s > glm::distance(path_[i - 1], path_[i])) {
        s -= glm::distance(path_[i - 1], path_[i]);
        ++i;
      }
      const engine::Vec3 to = path_[i - 1] + Geometry::NormalizedOrZero(path_[i] - path_[i - 1]) * s;
      // The test takes both ends of the step, so it has to run before SetPosition overwrites the
      // start.
      if (mitt_ && mitt_->CheckBallCollision(transform().position(), to)) {
        CatchBall();
        co_return;
      }
      transform().SetPosition(to);
    }
    co_await engine::NextFrame{};
  }
}

void Ball::CatchBall() {
  // ended_ is shared with MissBall: only the first outcome counts, so one ball cannot raise the
  // shot counter twice.
  if (ended_) return;
  ended_ = true;
  engine::log::Info("Ball catched");
  engine::input::Vibrate();
  if (scoreHolder) scoreHolder->SetShotCounter(scoreHolder->ShotCounter() + 1);
  Helper::NullChecker::ActionCheckAndFire(onBallCatch);
  engine::World::Destroy(&gameObject());
}

void Ball::MissBall() {
  if (ended_) return;
  ended_ = true;
  // Catches and misses both count as shots; only a miss costs a life.
  if (scoreHolder) scoreHolder->SetShotCounter(scoreHolder->ShotCounter() + 1);
  if (lifesHolder) lifesHolder->SetLifes(lifesHolder->Lifes() - 1);
  Helper::NullChecker::ActionCheckAndFire(onBallMiss);
  engine::log::Info("Missed the ball");
  engine::World::Destroy(&gameObject());
}

void BallThrower::OnEnable() {
  // Start calls this again for fields set after the first enabling; the Connected test keeps that
  // from connecting twice.
  if (hitEffect && !hitConnection_.Connected()) hitConnection_ = hitEffect->OnBallHit.Connect(Life(), [this] { OnBallHit(); });
}

void BallThrower::StartBallsGeneration() {
  inPlayMode = true;
  // After a stop the old loop lives on until its waits are over. A restart in that time only sets
  // inPlayMode again and lets that loop continue, so two loops never pitch side by side.
  if (!loop_.Running()) loop_ = StartRoutine(BallLauncherAnimationRoutine(), "BallLauncherAnimationRoutine");
}

engine::Routine BallThrower::BallLauncherAnimationRoutine() {
  while (inPlayMode) {
    const GameParameters::InningData* inning = inningsData ? inningsData->GetCurrentInningData() : nullptr;
    if (inning == nullptr) {
      engine::log::Error("=>BallThrower::BallLauncherAnimationRoutine, inning " +
                         std::to_string(inningsData ? inningsData->InningNumber() : -1) +
                         " is not in the list: nothing pitched");
      co_return;
    }
    // Copied before the waits, so the inning pointer is not used after them, when another inning
    // may be current.
    const float interval = inning->ThrowInterval();
    // A round lasts the animation plus the interval: 1.5 and 2.5 seconds give a hit about every 4
    // seconds.
    co_await engine::WaitForSeconds(launcher ? launcher->PlayHitAnimation() : 0.0f);
    co_await engine::WaitForSeconds(interval);
  }
}

void BallThrower::OnBallHit() {
  const GameParameters::InningData* inning = inningsData ? inningsData->GetCurrentInningData() : nullptr;
  if (inning == nullptr || !throwPoint || !endPoint || !ballTemplate) {
    engine::log::Error("=>BallThrower::OnBallHit, no inning " +
                       std::to_string(inningsData ? inningsData->InningNumber() : -1) +
                       " in the list, or no throw point, end point or ball template: nothing pitched");
    return;
  }
  engine::GameObject* ballObject = engine::World::Create("Ball", &gameObject());
  ballTemplate(*ballObject);
  Ball* ball = ballObject->GetComponent<Ball>();
  if (ball == nullptr) {
    engine::log::Error("=>BallThrower::OnBallHit, the ball template has no Ball");
    engine::World::Destroy(ballObject);
    return;
  }
  const engine::Vec3 start = throwPoint->transform().position();
  ballObject->transform().SetPosition(start);
  ballObject->transform().SetRotation(transform().rotation());
  if (engine::Transform* parent = transform().parent()) ballObject->transform().localScale = parent->localScale;
  const engine::Vec2 disc = engine::random::insideUnitCircle();
  // Scatters the target on the horizontal plane: a disc point (0.5, -0.5) with radius 0.2 shifts
  // it by (0.1, 0, -0.1).
  const engine::Vec3 end =
      endPoint->transform().position() + engine::Vec3(disc.x, 0.0f, disc.y) * inning->ThrowRadiusForEndPoint();
  // The midpoint raised by the throw height: from height 1 to 0.5 with a throw height of 1, the
  // apex lies at 1.75.
  const engine::Vec3 apex = (start + end) * 0.5f + engine::Vec3(0.0f, 1.0f, 0.0f) * inning->ThrowHeight();
  const Geometry::Parabola3d parabola(start, apex, end);
  const int count = inningsData->CountOfPointsOnTrajectory();
  std::vector<engine::Vec3> path;
  // Starts at 1, so a count of 20 samples 0.05 to 1 and leaves out 0. A count of 0 gives an empty
  // path, which the ball treats as a miss.
  for (int k = 1; k <= count; ++k)
    path.push_back(parabola.GetPointAtLength(static_cast<float>(k) / static_cast<float>(count)));
  // The first step may already end the ball, so the callbacks it reads are set through a handle.
  engine::Weak<Ball> handle = ball;
  ball->ThrowBall(std::move(path), inning->BallSpeed(), mittTrigger);
  if (handle) {
    handle->AddOnBallMiss([player = audioPlayer] { Play(player, AudioType::MissBall); });
    handle->AddOnBallCatch([player = audioPlayer] { Play(player, AudioType::CatchBall); });
  }
  Play(audioPlayer, AudioType::HitBall);
}

}  // namespace BaseballGame::BallsGenerator
