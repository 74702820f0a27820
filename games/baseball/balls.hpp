#pragma once
// The pitching machine: its loop of hit animations, the release of a ball by the animation's event, the
// ball's path along a parabola and its flight with the catch tests on every step.
#include <functional>
#include <memory>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particle_system.hpp"
#include "games/baseball/game_parameters.hpp"
#include "games/baseball/mitt.hpp"

namespace BaseballGame::Audio {
class AudioPlayer;
}

namespace BaseballGame::BallsGenerator {

class BallLauncherAnimationController : public engine::Component {
 public:
  static constexpr const char* hitKey = "Hit";
  static constexpr const char* idle2Key = "Idle2";
  engine::Weak<engine::render::Animator> launcherAnimator;

  // Starts the hit and answers how long to wait before the loop goes on.
  float PlayHitAnimation();

 private:
  engine::Routine PlayRandomIdleAnimation(float waitTime);
};

class HitEffect : public engine::Component {
 public:
  engine::Weak<engine::render::ParticleSystem> hitParticleSystem;
  engine::Weak<engine::GameObject> ballMesh;
  float disabledBallMeshTime = 0.5f;
  engine::Event<> OnBallHit;

  // Called by the hit animation's event when the ball leaves the machine.
  void StartHitEffect();

 protected:
  void Start() override;

 private:
  engine::StepSequence TrailRoutine(float time);
};

class Ball : public engine::Component {
 public:
  using Callback = std::function<void()>;
  std::shared_ptr<GameParameters::LifesHolder> lifesHolder;
  std::shared_ptr<GameParameters::ScoreHolder> scoreHolder;

  // The first flight step runs inside this call.
  void ThrowBall(std::vector<engine::Vec3> trajectoryPoints, float speed,
                 engine::Weak<MittLogic::MittTrigger> mittTrigger);
  // Replace the callback (one of each).
  void AddOnBallCatch(Callback callback) { onBallCatch = std::move(callback); }
  void AddOnBallMiss(Callback callback) { onBallMiss = std::move(callback); }
  void CatchBall();

 private:
  engine::Routine MovementRoutine();
  void MissBall();
  Callback onBallMiss;
  Callback onBallCatch;
  std::vector<engine::Vec3> path_;
  float speed_ = 0;
  engine::Weak<MittLogic::MittTrigger> mitt_;
  bool ended_ = false;
};

// A new ball's parts, with its Ball component.
using BallTemplate = Helper::ObjectTemplate;

class BallThrower : public engine::Component {
 public:
  engine::Weak<HitEffect> hitEffect;
  engine::Weak<BallLauncherAnimationController> launcher;
  engine::Weak<Audio::AudioPlayer> audioPlayer;
  BallTemplate ballTemplate;
  engine::Weak<MittLogic::MittTrigger> mittTrigger;
  std::shared_ptr<GameParameters::InningsData> inningsData;
  engine::Weak<engine::GameObject> throwPoint;
  engine::Weak<engine::GameObject> endPoint;
  bool inPlayMode = false;

  void StartBallsGeneration();
  void StopBallsGeneration() { inPlayMode = false; }
  // Releases one ball.
  void OnBallHit();

 protected:
  // Connected again once its fields are set.
  void Start() override { OnEnable(); }
  void OnEnable() override;
  void OnDisable() override { hitConnection_.Reset(); }

 private:
  engine::Routine BallLauncherAnimationRoutine();
  engine::Connection hitConnection_;
  engine::RoutineHandle loop_;
};

}  // namespace BaseballGame::BallsGenerator
