/*
 * Places an object in front of its camera by turning layout points into pixels, choosing the depth
 * that keeps its size in points, and converting the pixel offsets into units at that depth.
 */
#include "capture/view_spot.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/screen.hpp"

namespace com::kelvane::glowtide {

void PlaceInView(engine::Transform& t, const ViewSpot& spot, engine::Vec3 reach) {
  const auto* camera = t.gameObject().GetComponentInParent<engine::Camera>();
  const float height = static_cast<float>(engine::screen::Height());
  if (camera == nullptr || height <= 0.0f || spot.reference.x <= 0.0f || spot.reference.y <= 0.0f) return;
  const float width = camera->aspect() * height;
  const float points = std::min(width / spot.reference.x, height / spot.reference.y);  // pixels per point
  // A 1080x2400 view of the 1080x1920 reference has one pixel per point, so depth 10 becomes 10 *
  // 2400 / 1920 = 12.5.
  const float z = spot.depth * height / (spot.reference.y * points);
  const float pixelsPerUnit =
      height * 0.5f / (z * std::tan(camera->fieldOfView * std::numbers::pi_v<float> / 360.0f));
  const float x = width * 0.5f + spot.fromRight * points;
  const float y = (spot.fromBottom ? -height * 0.5f : 0.0f) + spot.up * points;
  t.localPosition = engine::Vec3(x / pixelsPerUnit - reach.x, y / pixelsPerUnit - reach.y, z);
}

}  // namespace com::kelvane::glowtide
