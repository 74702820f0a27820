/*
 * Declares components that react to football events and share the level, points and current target
 * through Common rather than by calling one another. Their object links are Weak and are tested
 * before use, so an unassigned or vanished object makes a step do nothing. The components that
 * listen own a Listening, filled in OnEnable and emptied in OnDisable.
 */
#pragma once
// The field and the goal: placing the field in front of the camera, moving the goal to each level's
// marker, the goal mouth that scores, the targets of each level and the volumes around the goal.
#include <vector>

#include "engine/object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/particle_system.hpp"
#include "games/football/football_events.hpp"

namespace FootballGame {

class ObjectInterpolation : public engine::Component {
 public:
  // Set by InitCamera; while it is empty, LookAtCamera and Update do nothing.
  engine::Weak<engine::GameObject> cameraAR;
  float distanceBtwLine = 1.0f;
  engine::Weak<engine::GameObject> childGate;
  // The first three are containers whose direct children are gathered; myParent is the object
  // moved in front of the camera.
  engine::Weak<engine::GameObject> pointObj, linesObj, numbersObj, myParent;
  // The markers must stand in level order under pointObj, since levelIndex picks straight from
  // pointsList.
  std::vector<engine::Weak<engine::GameObject>> pointsList, linesObjList, numbersObjList;
  int index = 0;

  void InitCamera();
  void LookAtCamera();
  void InitField();
  static void SetField(float spacing, const std::vector<engine::Weak<engine::GameObject>>& list);
  static std::vector<engine::Weak<engine::GameObject>> GetChildList(engine::GameObject* parent);
  void MoveToTextPoint();
  void ChangeGateChield();
  void RestartGame();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine StartField();
  engine::Routine MovingToNextPoint(engine::Vec3 start, engine::Vec3 end);
  Listening listening_;
};

// A target's points; the goal mouth holds the level's points here.
class GateAdditionalTrigger : public engine::Component {
 public:
  int scoreValue = 0;
};

// Takes scoreValue from the level's simpleScore at each updateLevel, so a value set beforehand is
// replaced.
class GateTrigger : public GateAdditionalTrigger, public engine::physics::ContactReceiver {
 public:
  // splashObj is placed for Target::target and circleObj for Target::empty.
  engine::Weak<engine::GameObject> splashObj, circleObj;
  std::vector<engine::Weak<engine::render::ParticleSystem>> celebrationStart;

  void UpdateLevel();
  void GetCollision(engine::GameObject& ball);
  static void SetSplash(engine::GameObject* marker, engine::Vec3 position);
  void ParticleCelebration();
  void OnTriggerEnter(engine::physics::Collider& other) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  Listening listening_;
};

// One level's targets: fixed ones shown in turn, then a moving one.
class TargetsController : public engine::Component {
 public:
  // Rebuilt by InitTargets from the children of simpleTargetT and movingTargetT.
  std::vector<engine::Weak<engine::GameObject>> simpleTergets, movingTergets;
  engine::Weak<engine::GameObject> simpleTargetT, movingTargetT;
  // Each kind keeps its own index, so showing a moving target does not disturb the turn of the
  // fixed ones.
  int indexSimple = 0;
  int indexMoving = 0;

  void InitTargets();
  static std::vector<engine::Weak<engine::GameObject>> GetTatgets(engine::GameObject* parent);
  void SetSimpleTarget();
  void SetMovingTarget();
  static void HideTargets(const std::vector<engine::Weak<engine::GameObject>>& list);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Listening listening_;
};

// Keeps at most one target set active, the one for the current level.
class LevelTargetsController : public engine::Component {
 public:
  // An entry's position is the levelIndex it serves, so the order matters.
  std::vector<engine::Weak<TargetsController>> listOfLevelTargets;
  void UpdateLevel();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Listening listening_;
};

// Owns the cross marker for the volumes below it, which report the ball's position here.
class OutsideTriggerController : public engine::Component {
 public:
  engine::Weak<engine::GameObject> crossObj;
  void GetCollision(engine::Vec3 position);

 protected:
  void Start() override;
};

class OutsideGateTrigger : public engine::Component, public engine::physics::ContactReceiver {
 public:
  // Found among the parents in Awake; a volume without one ignores the ball.
  engine::Weak<OutsideTriggerController> controller;
  void OnTriggerEnter(engine::physics::Collider& other) override;

 protected:
  void Awake() override;
};

}  // namespace FootballGame
