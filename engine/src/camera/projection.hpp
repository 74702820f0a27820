#pragma once
// A perspective camera as plain numbers: the scene cameras and the AR tracker's device camera share it.
#include "engine/math.hpp"

namespace engine::detail {

struct Projection {
  Vec3 position{0.0f};
  Quat rotation = QuatIdentity();
  float fov_degrees = 60.0f;  // vertical
  float near_plane = 0.3f;
  int width = 1;
  int height = 1;

  float Aspect() const { return height > 0 && width > 0 ? static_cast<float>(width) / height : 1.0f; }
  // The world point at `depth` metres in front of the camera, through a viewport point (0..1, bottom-left).
  Vec3 ViewportToWorld(Vec2 viewport, float depth) const;
  // From the near plane through a viewport point; the direction is normalised.
  Ray ViewportRay(Vec2 viewport) const;
  Vec2 ScreenToViewport(Vec2 screen) const;
  // Pixels (bottom-left origin) and metres in front of the camera; finite for any finite input.
  Vec3 WorldToScreen(const Vec3& world) const;
};

}  // namespace engine::detail
