#include "projection.hpp"

#include <cmath>

namespace engine::detail {

namespace {
// Half extents of the view at one metre in front of the camera.
Vec2 HalfExtentsAtOneMetre(const Projection& p) {
  float half_h = std::tan(glm::radians(p.fov_degrees) * 0.5f);
  return {half_h * p.Aspect(), half_h};
}
// Camera-local direction (z = 1) through a viewport point.
Vec3 LocalThrough(const Projection& p, Vec2 viewport) {
  Vec2 half = HalfExtentsAtOneMetre(p);
  return {(viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, 1.0f};
}
}  // namespace

Vec3 Projection::ViewportToWorld(Vec2 viewport, float depth) const {
  return position + rotation * (LocalThrough(*this, viewport) * depth);
}

Ray Projection::ViewportRay(Vec2 viewport) const {
  Vec3 local = LocalThrough(*this, viewport);
  return Ray{position + rotation * (local * near_plane), glm::normalize(rotation * local)};
}

Vec2 Projection::ScreenToViewport(Vec2 screen) const {
  return {width > 0 ? screen.x / width : 0.0f, height > 0 ? screen.y / height : 0.0f};
}

Vec3 Projection::WorldToScreen(const Vec3& world) const {
  Vec3 local = glm::inverse(rotation) * (world - position);
  // A point in the camera's own plane has no projection; keep it finite, far off screen.
  constexpr float kMinDepth = 1e-6f;
  float depth = std::abs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
  Vec2 half = HalfExtentsAtOneMetre(*this);
  Vec2 ndc(local.x / (depth * half.x), local.y / (depth * half.y));
  return {(ndc.x + 1.0f) * 0.5f * width, (ndc.y + 1.0f) * 0.5f * height, local.z};
}

}  // namespace engine::detail
