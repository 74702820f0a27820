#pragma once
// One spout of the slime sprinkler: a skeleton of points that trail behind the spinner, and a tube mesh
// drawn along a smooth curve through them every frame.
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/animation_curve.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"

namespace com::kelvane::glowtide {

class MachineController;

class PathPoint {
 public:
  float curRotation = 0;  // degrees
  float easing = 1;
  float yPos = 0;  // height at speed factor 1
  engine::Vec3 position{0.0f};

  // Eases towards `newRotation` and places the point on the circle of radius `spread`.
  void UpdatePosition(float newRotation, float spread, float velocityScalar);
};

class SprayPath : public engine::Component {
 public:
  // The skeleton's reach grows over this many points whatever pointCount is, as authored.
  static constexpr float kReachDivisor = 11;
  static constexpr float kSplashHeight = -1.99f;
  static constexpr int kDrawingParticleSystem = 3;

  std::string debugTemplate;
  engine::Weak<MachineController> sprayMachine;
  engine::Weak<engine::GameObject> splashPosition;
  std::vector<engine::Weak<engine::render::ParticleSystem>> particleSystems;
  bool meshDrawActive = false;
  int pointCount = 10;
  float spread = 2.5f;
  float maxHeight = 22;
  float maxEase = 22;
  int sides = 6;
  int curveResolution = 3;
  engine::render::AnimationCurve jetProfile;
  float wobbleSpeed = 0.10471976f;  // π/30
  float sinLoops = 3;
  float sinVal = 0;
  float startPos = 0;
  float endPos = 1;
  bool showDebugPoints = false;
  std::vector<PathPoint> points;
  std::vector<engine::Weak<engine::GameObject>> bones;
  float curRotation = 0;
  engine::Weak<engine::render::MeshFilter> generatedMesh;

  // Plays every particle system of the spout.
  void StartParticles();
  // The skeleton points' positions, in order.
  std::vector<engine::Vec3> pathPoints() const;
  std::vector<engine::Vec3> GetRingVerts(engine::Vec3 origin, engine::Quat rotation, float radius) const;
  float RadiusFromCurve(float position) const { return jetProfile.Evaluate(position); }
  void DrawMesh();
  void UpdatePathPoints();
  void UpdateSplash();
  void CreatePathPoints();

 protected:
  // Creation, on the first frame: a template's builder sets the fields after adding the component.
  void Start() override;
  void Update() override;

 private:
  bool created_ = false;
  std::vector<engine::Vec3> knots_;  // reused every frame
};

}  // namespace com::kelvane::glowtide
