#pragma once
// A place in the AR camera's own image kept as the screens' layout keeps its controls, so that what photos
// and videos carry (the sponsor logo, the recording's watermark) stays inside the picture and clear of the
// screen's controls on every phone shape.
#include "engine/camera.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

// Offsets are layout points of a canvas of `reference` size that scales to the screen as the capture
// canvas does (by the smaller of the two ratios). On a screen where a point is a pixel and the height is
// the reference's, the object stands `depth` in front of the camera; on any screen it stands as far in front
// as keeps its size in points, its point `fromRight` points from the screen's right edge (negative: inside)
// and `up` points above the screen's middle, or above its bottom edge when `fromBottom` is set.
struct ViewSpot {
  float depth = 10.0f;
  float fromRight = 0.0f;
  float up = 0.0f;
  bool fromBottom = false;
  engine::Vec2 reference{1080.0f, 1920.0f};
};

// Moves `t`, whose parent is the camera's own space, so that its point `reach` (in the parent's units from
// its origin) lies on the spot. Nothing happens without a camera above it.
void PlaceInView(engine::Transform& t, const ViewSpot& spot, engine::Vec3 reach = engine::Vec3(0.0f));

}  // namespace com::kelvane::glowtide
