#pragma once
// The slime streams of the gold shower and the green badge: a tube rebuilt every frame along a falling arc
// of knots, with a radius that pulses along it and an optional coil.
#include <vector>

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/animation_curve.hpp"
#include "engine/render/lighting.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"

namespace com::kelvane::glowtide {

// What the two streams share; each adds its own per-frame step.
class SlimeStream : public engine::Component {
 public:
  int pointCount = 10;
  float spread = 5;
  int sides = 6;
  int curveResolution = 3;
  engine::render::AnimationCurve jetProfile;
  float minRadius = 0.5f;
  float maxRadius = 0.7f;
  float wobbleSpeed = 0.10471976f;  // π/30
  float sinLoops = 3;
  float sinVal = 0;
  float pathRatio = 1;
  float pathStartPos = 0;
  std::vector<engine::Vec3> pathPoints;
  std::vector<engine::Weak<engine::GameObject>> debugPathPositions;
  engine::Weak<engine::render::MeshFilter> generatedMesh;
  float coilCos = 0;
  float coilInc = 0.02617994f;  // π/120
  float coilMag = 0.1f;
  engine::Vec3 baseRot{0.0f};
  float extraRotationStrength = 0;

  void DrawMesh();
  // The ring's vertices around `origin`, moved by the coil; advances the coil phase once.
  std::vector<engine::Vec3> GetRingVerts(engine::Vec3 origin, engine::Quat rotation, float radius,
                                         float coilStrength);
  float RadiusFromCurve(float position) const { return jetProfile.Evaluate(position); }
  // Red lines between the knots in world space; the debug view only.
  void DrawDebugPath() const;
  // The lines the last DrawDebugPath drew, start and end alternating.
  const std::vector<engine::Vec3>& debugLines() const { return debugLines_; }

 protected:
  // Knot i = (0, knotDrop × i, −spread ÷ pointCount × i).
  void CreatePoints(float knotDrop);
  // The falling arc: knot i's y = −0.03 × i², z = −spread ÷ pointCount × i.
  void UpdatePoints();
  // Mesh filter, base rotation and the random phases.
  void Create();

 private:
  void AppendRing(engine::Vec3 origin, engine::Quat rotation, float radius, float coilStrength,
                  std::vector<engine::Vec3>& out);
  mutable std::vector<engine::Vec3> debugLines_;
};

class GoldSprayPath : public SlimeStream {
 public:
  float maxHeight = 22;
  float maxEase = 22;
  float rotSin = 0;
  float rotInc = 0.62831855f;  // π/5

 protected:
  // Creation, on the first frame: a template's builder sets the fields after adding the component.
  void Start() override;
  void Update() override;
};

class GreenSlimePath : public SlimeStream {
 public:
  engine::Weak<engine::GameObject> spoutGeom;
  engine::Weak<engine::render::ParticleSystem> spoutParticles;
  engine::Weak<engine::render::ParticleSystem> meshParticles;
  engine::Weak<engine::AudioSource> audioSource;
  // Declared with the stream's lighting; the badge owns the lighting, the stream never reads them.
  engine::render::MaterialRef skyboxMaterial;
  engine::Weak<engine::render::ReflectionProbe> reflectionProbe;
  engine::Quat firstRotation = engine::QuatIdentity();
  engine::Vec3 originalPosition{0.0f};
  engine::Quat originalRotation = engine::QuatIdentity();
  engine::Vec3 lightPosition{0, 3, 0};
  engine::Vec3 lightRotation{90, 0, 0};
  float rotSin = 0;

  void KillTube() {}

 protected:
  // Creation, on the first frame: a template's builder sets the fields after adding the component.
  void Start() override;
  void Update() override;
};

}  // namespace com::kelvane::glowtide
