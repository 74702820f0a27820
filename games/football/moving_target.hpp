#pragma once
// The blimp that flies its path of points and falls, slows and fades when hit; the goal's shake on a hard
// strike; the 3D simplex noise the shake draws its offsets from.
#include <functional>
#include <vector>

#include "engine/object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "games/football/football_events.hpp"

namespace FootballGame {

class PointMovement : public engine::Component {
 public:
  engine::Weak<engine::GameObject> movePointParrent;
  std::vector<engine::Weak<engine::GameObject>> movePointList;
  int index = 0;
  float moveSpeed = 0.5f;
  bool isRandomNext = false;
  float _dist = 0.01f;
  std::vector<std::function<void()>> moveAction;

  void GetPoints();
  void SimpleMovingLoop();
  void SimpleMoving();
  void CheckDistance();
  void UpdateIndex();
  int GetRandomIndex() const;
  void LookAtTarget(engine::Vec3 point);
  void GetCloserPoint();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::GameObject* Current() const;
};

class BlimpController : public engine::Component {
 public:
  engine::Weak<engine::render::Animator> _animator;
  engine::Weak<PointMovement> pointMovement;
  engine::Weak<engine::render::MeshRenderer> meshRenderer;
  std::vector<engine::render::MaterialRef> standatMat;
  std::vector<engine::render::MaterialRef> transparentMat;

  void UpdateLevel();
  void SetRotation();
  static void UpdateTransparency(engine::render::Material& material, float alpha);
  static void UpdateArrayOfMat(const std::vector<engine::render::Material*>& materials, float alpha);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine StartFadeOut();
  Listening listening_;
};

class GateShake : public engine::Component, public engine::physics::ContactReceiver {
 public:
  float duration = 0.5f;
  float speed = 1.0f;
  float magnitude = 0.2f;
  bool test = false;

  void Shake();
  void OnCollisionEnter(const engine::physics::Collision& collision) override;

 protected:
  void Update() override;

 private:
  engine::Routine ShakeRoutine();
};

struct Noise {
  // 3D simplex noise mapped to about [0, 1]; 0.5 at the origin.
  static float GetNoise(double x, double y, double z);
};

}  // namespace FootballGame
