/*
 * Records a trail of positions behind a moving object and answers queries about its shape. Awake
 * enrols Step, which drops old points and lays new ones; the remaining methods read those points
 * or blend width and colour between the two ends.
 */
#include "engine/render/trail_renderer.hpp"

#include <algorithm>

#include "animation_phase.hpp"
#include "engine/time.hpp"

namespace engine::render {

void TrailRenderer::Awake() {
  detail::Enrol(this, [](TrailRenderer& t) { t.Step(time::Time()); });
}

// Old points expire even when emitting is off, so the trail still runs out. A new point needs
// minVertexDistance from the last one, unless none are left.
void TrailRenderer::Step(double now) {
  std::erase_if(points_, [&](const Point& p) { return now - p.laid >= static_cast<double>(time); });
  if (!emitting) return;
  const Vec3 here = transform().position();
  if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

void TrailRenderer::Clear() { points_.clear(); }

Vec3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vec3(0.0f);
  return points_[static_cast<std::size_t>(index)].position;
}

// Here 1 is the start and 0 the end: widths 2 and 0 give 0.5 at 0.25, before the multiplier.
float TrailRenderer::WidthAt(float along) const {
  const float t = std::clamp(along, 0.0f, 1.0f);
  return (endWidth + (startWidth - endWidth) * t) * widthMultiplier;
}

Color TrailRenderer::ColorAt(float along) const {
  const float t = std::clamp(along, 0.0f, 1.0f);
  auto mix = [t](float end, float start) { return end + (start - end) * t; };
  return {mix(endColor.r, startColor.r), mix(endColor.g, startColor.g), mix(endColor.b, startColor.b),
          mix(endColor.a, startColor.a)};
}

Bounds TrailRenderer::bounds() const {
  if (points_.empty()) return {transform().position(), Vec3(0.0f)};
  Bounds b{points_.front().position, Vec3(0.0f)};
  for (const Point& p : points_) b.Encapsulate(p.position);
  return b;
}

}  // namespace engine::render
