/*
 * Animates two slime streams as tubes rebuilt each frame. Start finds the mesh filter, draws
 * random phases and lays out the knots; each Update then rewrites the knots, advances the phases
 * and calls DrawMesh, which feeds knots, radius and ring placement to BuildTube. A stream ends
 * itself once pathRatio has come down to pathStartPos.
 */
#include "effects/slime_stream.hpp"

#include <cmath>

#include "effects/slime_tube.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide {

using engine::Quat;
using engine::Vec3;

namespace {
// The remainder folds an upper end of 2π back to 0.
float RandomPhase() { return std::fmod(engine::random::Range(0.0f, slime::kTwoPi), slime::kTwoPi); }
}  // namespace

void SlimeStream::Create() {
  generatedMesh = gameObject().GetComponent<engine::render::MeshFilter>();
  baseRot = transform().localEulerAngles();
}

void SlimeStream::CreatePoints(float knotDrop) {
  pathPoints.assign(static_cast<std::size_t>(std::max(0, pointCount)), Vec3(0.0f));
  // With 10 points and a spread of 5 the step is -0.5, so the last knot lies at -4.5, one step
  // short of the spread.
  const float step = pointCount > 0 ? -spread / static_cast<float>(pointCount) : 0.0f;
  for (int i = 0; i < pointCount; ++i) pathPoints[i] = Vec3(0.0f, knotDrop * i, step * i);
}

void SlimeStream::UpdatePoints() {
  // Follows a pointCount changed since the last frame; a negative count gives no knots.
  if (static_cast<int>(pathPoints.size()) != std::max(0, pointCount))
    pathPoints.resize(static_cast<std::size_t>(std::max(0, pointCount)));
  const float step = pointCount > 0 ? -spread / static_cast<float>(pointCount) : 0.0f;
  for (int i = 0; i < static_cast<int>(pathPoints.size()); ++i) {
    // The drop grows with the square of the index: knot 1 hangs at -0.03, knot 9 at -2.43. x is
    // left alone.
    pathPoints[i].y = -0.03f * static_cast<float>(i * i);
    pathPoints[i].z = step * static_cast<float>(i);
  }
}

void SlimeStream::AppendRing(Vec3 origin, Quat rotation, float radius, float coilStrength, std::vector<Vec3>& out) {
  // Advances per ring, not per frame, which winds the coil along the tube. The phase carries over
  // to the next frame, so the coil also travels.
  coilCos = slime::AdvancePhase(coilCos, coilInc);
  const float strength = coilMag * coilStrength * (extraRotationStrength / 15.0f);
  const Vec3 coil(-std::cos(coilCos) * strength, std::sin(coilCos) * strength, 0.0f);
  const float step = slime::RingAngleStep(sides);
  // The coil is added after the rotation, so it shifts the whole ring in the object's own x and y,
  // however the ring is tilted.
  for (int j = 0; j < sides; ++j) out.push_back(rotation * slime::RingOffset(step, j, radius) + origin + coil);
}

std::vector<Vec3> SlimeStream::GetRingVerts(Vec3 origin, Quat rotation, float radius, float coilStrength) {
  std::vector<Vec3> ring;
  AppendRing(origin, rotation, radius, coilStrength, ring);
  return ring;
}

void SlimeStream::DrawMesh() {
  engine::render::MeshFilter* filter = generatedMesh.get();
  if (!filter) return;
  if (!filter->mesh) filter->mesh = std::make_shared<engine::render::Mesh>();
  const slime::TubeShape shape{pointCount, curveResolution, sides, pathStartPos, pathRatio};
  slime::BuildTube(
      pathPoints, shape, *filter->mesh,
      [this](int i, int n) {
        const float l = slime::Pulse(i, n, sinLoops, sinVal);
        // Squaring keeps the pulse between 0 and 1, so 0.5 and 0.7 give a radius from 0.5 to 0.7
        // before the profile scales it, with sinLoops bulges along the tube.
        return RadiusFromCurve(static_cast<float>(i) / static_cast<float>(n)) *
               (minRadius + std::abs(l * l * (maxRadius - minRadius)));
      },
      [this](Vec3 origin, Quat rotation, float radius, int i, std::vector<Vec3>& out) {
        // The coil starts at nothing on ring 0 and reaches full strength at ring 10, growing on
        // beyond it.
        AppendRing(origin, rotation, radius, static_cast<float>(i) / 10.0f, out);
      });
}

void SlimeStream::DrawDebugPath() const {
  debugLines_.clear();
  const Vec3 offset = transform().position();
  for (std::size_t i = 1; i < pathPoints.size(); ++i) {
    debugLines_.push_back(pathPoints[i - 1] + offset);
    debugLines_.push_back(pathPoints[i] + offset);
  }
}

void GoldSprayPath::Start() {
  Create();
  rotSin = RandomPhase();
  sinVal = RandomPhase();
  coilCos = RandomPhase();
  // This straight slope is provisional: Update replaces it with the curved drop before drawing.
  CreatePoints(-0.03f);
}

void GoldSprayPath::Update() {
  // Reached or passed: the animated range may step over the exact start.
  if (pathRatio <= pathStartPos) {
    engine::World::Destroy(&gameObject());
    return;
  }
  UpdatePoints();
  sinVal = slime::AdvancePhase(sinVal, wobbleSpeed);
  rotSin = slime::AdvancePhase(rotSin, rotInc);
  // Built from baseRot each frame, so the sway swings around the starting angle and does not add
  // up.
  transform().SetLocalEulerAngles(
      Vec3(baseRot.x + std::sin(rotSin) * extraRotationStrength, baseRot.y, baseRot.z));
  DrawMesh();
}

void GreenSlimePath::Start() {
  Create();
  rotSin = RandomPhase();
  sinVal = RandomPhase();
  coilCos = RandomPhase();
  if (auto* p = spoutParticles.get()) p->Play();
  if (auto* p = meshParticles.get()) p->Play();
  CreatePoints(-0.01f);
  if (auto* a = audioSource.get()) a->Play();
}

void GreenSlimePath::Update() {
  if (pathRatio <= pathStartPos) {
    if (auto* p = spoutParticles.get()) p->Stop();
    if (auto* p = meshParticles.get()) p->Stop();
    // Removes only this component; the object stays, unlike with the gold stream.
    engine::World::Destroy(this);
    return;
  }
  UpdatePoints();
  sinVal = slime::AdvancePhase(sinVal, wobbleSpeed);
  DrawMesh();
  if (auto* spout = spoutGeom.get())
    spout->transform().SetEulerAngles(transform().eulerAngles() + Vec3(90, 0, 0));
}

}  // namespace com::kelvane::glowtide
