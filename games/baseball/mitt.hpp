#pragma once
// The mitt hung in front of the AR camera: its position by the camera's field of view, the warning while the
// camera is held too low (a ball that reaches the mitt then costs a life), and the two catch tests.
#include <memory>

#include "engine/camera.hpp"
#include "engine/object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/animation_curve.hpp"
#include "engine/render/particle_system.hpp"
#include "games/baseball/game_parameters.hpp"

namespace BaseballGame::MittLogic {

class MittTrigger : public engine::Component {
 public:
  std::shared_ptr<GameParameters::ScoreHolder> scoreHolder;
  std::shared_ptr<GameParameters::LifesHolder> lifesHolder;
  engine::Weak<engine::physics::BoxCollider> trigger;
  engine::Weak<engine::render::ParticleSystem> catchEffect;
  engine::Weak<engine::GameObject> endCatchPoint;
  engine::render::AnimationCurve catchMovement = engine::render::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float catchAnimationTime = 0.5f;
  bool CouldCatch = true;

  // Each handles the catch before answering true.
  bool CheckBallCollision(engine::Vec3 ballPosition);
  bool CheckBallCollision(engine::Vec3 p1, engine::Vec3 p2);
  void Catch();

 private:
  engine::StepSequence CatchMoveAnimation();
};

class MittController : public engine::Component {
 public:
  class MittPosition {
   public:
    MittPosition() = default;
    MittPosition(float fov, engine::Vec3 position) : cameraFOV(fov), mittPosition(position) {}
    float CameraFOV() const { return cameraFOV; }
    engine::Vec3 Position() const { return mittPosition; }

   private:
    float cameraFOV = 60.0f;
    engine::Vec3 mittPosition{0.0f};
  };
  struct MittPositionsScope {
    MittPosition minValue;
    MittPosition maxValue;
    const MittPosition& MinValue() const { return minValue; }
    const MittPosition& MaxValue() const { return maxValue; }
  };

  MittPositionsScope mittPositionsScope;
  engine::Weak<engine::GameObject> mitt;
  engine::Weak<engine::GameObject> warningScreen;
  // Metres above the level the game stands on.
  float warningHeight = 0.7f;
  engine::Weak<MittTrigger> mittTrigger;

  virtual void Init();
  engine::Vec3 GetBallPosition(const engine::Camera& cam) const;
  bool InGameplayState() const { return inGameplayState; }
  void SetInGameplayState(bool value);

 protected:
  void Start() override;
  void Update() override;
  // The mitt hangs on the camera, outside the game: it goes with the game, however the game is left.
  void OnDestroy() override;

 private:
  bool inGameplayState = false;
};

}  // namespace BaseballGame::MittLogic
