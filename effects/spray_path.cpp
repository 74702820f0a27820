/*
 * Draws a spray whose arc trails behind a turning machine. Start builds the points once; each
 * Update eases them towards the machine's rotation, rebuilds the tube through them and then puts
 * the splash under the far end, so the order of those steps matters.
 */
#include "effects/spray_path.hpp"

#include <cmath>

#include "effects/machine_controller.hpp"
#include "effects/slime_tube.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide {

using engine::Quat;
using engine::Vec3;

void PathPoint::UpdatePosition(float newRotation, float spread, float velocityScalar) {
  // Closes 1/easing of the gap per call: at easing 4, a 40° gap shrinks to 30°. An easing of 1
  // follows at once, and a smaller one overshoots.
  curRotation += (newRotation - curRotation) / easing;
  const float radians = glm::radians(curRotation);
  position = Vec3(std::cos(radians) * spread, yPos * velocityScalar, std::sin(radians) * spread);
}

void SprayPath::Start() {
  // A repeated Start would draw a new phase and reset the points, adding further debug markers.
  if (created_) return;
  created_ = true;
  if (!generatedMesh) generatedMesh = gameObject().GetComponent<engine::render::MeshFilter>();
  sinVal = std::fmod(engine::random::Range(0.0f, slime::kTwoPi), slime::kTwoPi);
  CreatePathPoints();
}

void SprayPath::CreatePathPoints() {
  points.assign(static_cast<std::size_t>(std::max(0, pointCount)), PathPoint{});
  bones.clear();
  // Fewer than two points make no arc: the stream stays empty rather than divide by zero.
  const float arcStep = pointCount > 1 ? 240.0f / static_cast<float>(pointCount - 1) : 0.0f;
  for (int i = 0; i < pointCount; ++i) {
    if (showDebugPoints)
      if (auto* marker = engine::Templates::Instantiate(debugTemplate, &gameObject())) {
        marker->SetActive(true);
        bones.emplace_back(marker);
      }
    PathPoint& p = points[i];
    p.curRotation = curRotation;
    // Easing rises along the stream up to maxEase at the last point, so the far end lags most and
    // the spray bends when the machine turns.
    p.easing = maxEase / static_cast<float>(pointCount) * static_cast<float>(i + 1);
    // The heights follow a sine over 240°: up to maxHeight at 90°, back to zero at 180°, and down
    // to about -0.87 of maxHeight at the last point.
    p.yPos = std::sin(glm::radians(arcStep * static_cast<float>(i))) * maxHeight;
    // Each point already has the target rotation, so nothing eases here; the zero scalar lays the
    // arc flat until the first update with a machine.
    p.UpdatePosition(curRotation, static_cast<float>(i) / kReachDivisor * spread, 0);
  }
}

std::vector<Vec3> SprayPath::pathPoints() const {
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (const PathPoint& p : points) out.push_back(p.position);
  return out;
}

void SprayPath::StartParticles() {
  for (auto& p : particleSystems)
    if (p) p->Play();
}

std::vector<Vec3> SprayPath::GetRingVerts(Vec3 origin, Quat rotation, float radius) const {
  std::vector<Vec3> ring;
  const float step = slime::RingAngleStep(sides);
  for (int j = 0; j < sides; ++j) ring.push_back(origin + rotation * slime::RingOffset(step, j, radius));
  return ring;
}

void SprayPath::UpdatePathPoints() {
  const MachineController* machine = sprayMachine.get();
  // Without a machine the points keep their last positions, and Update still draws them.
  if (!machine) return;
  curRotation = -machine->currentRotation;
  const float s = std::abs(machine->currentVelocity);
  // At rest the arc keeps 0.3 of its height, and at maxSpeed it has 1.3. The check avoids dividing
  // by a zero maxSpeed.
  const float height = machine->maxSpeed != 0.0f ? s / machine->maxSpeed + 0.3f : 0.3f;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const float reach = static_cast<float>(i) / kReachDivisor;
    // Speed also lengthens the throw, in proportion to the index, so point 0 stays on the axis.
    points[i].UpdatePosition(curRotation, reach * spread + reach * (s / 3.0f), height);
  }
  // The first two markers are not moved; later ones look along the segment leading to their point.
  for (std::size_t i = 2; i < bones.size() && i < points.size(); ++i)
    if (auto* bone = bones[i].get()) {
      bone->transform().localPosition = points[i].position;
      bone->transform().localRotation = engine::LookRotation(points[i].position - points[i - 1].position);
    }
}

void SprayPath::DrawMesh() {
  engine::render::MeshFilter* filter = generatedMesh.get();
  if (!filter) return;
  if (!filter->mesh) filter->mesh = std::make_shared<engine::render::Mesh>();
  knots_.clear();
  for (const PathPoint& p : points) knots_.push_back(p.position);
  const float step = slime::RingAngleStep(sides);
  slime::BuildTube(
      knots_, {pointCount, curveResolution, sides, startPos, endPos}, *filter->mesh,
      [this](int i, int n) {
        const float h = slime::Pulse(i, n, sinLoops, sinVal);
        // The squared pulse swings this factor between 0.5 and 1.1, so the tube never pinches shut
        // by the pulse alone.
        return (std::abs(h * h * 0.6f) + 0.5f) * RadiusFromCurve(static_cast<float>(i) / static_cast<float>(n));
      },
      [this, step](Vec3 origin, Quat rotation, float radius, int, std::vector<Vec3>& out) {
        for (int j = 0; j < sides; ++j) out.push_back(origin + rotation * slime::RingOffset(step, j, radius));
      });
}

void SprayPath::UpdateSplash() {
  engine::GameObject* splash = splashPosition.get();
  if (!splash || points.size() < 2) return;
  // Midway between the last two points, but at a fixed height, so the splash follows the stream
  // sideways and not up or down.
  const Vec3 m = (points[points.size() - 1].position + points[points.size() - 2].position) * 0.5f;
  splash->transform().localPosition = Vec3(m.x, kSplashHeight, m.z);
}

void SprayPath::Update() {
  // Switched off, everything freezes: the mesh keeps its last shape and the points stop following
  // the machine.
  if (!meshDrawActive) return;
  UpdatePathPoints();
  sinVal = slime::AdvancePhase(sinVal, wobbleSpeed);
  DrawMesh();
  UpdateSplash();
}

}  // namespace com::kelvane::glowtide
