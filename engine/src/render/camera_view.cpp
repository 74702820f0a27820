// Projection by the camera's own pose with the engine's default lens (60 degrees vertical, near plane
// 0.3 m) until cameras carry their projection.
#include "camera_view.hpp"

#include <cmath>

#include "engine/world.hpp"

namespace engine::render::detail {

namespace {
constexpr float kFieldOfView = 60.0f;
constexpr float kNearClip = 0.3f;
}  // namespace

std::vector<Camera*> DrawingCameras() {
  std::vector<Camera*> out;
  for (Camera* c : World::FindAll<Camera>())
    if (c->IsActiveAndEnabled()) out.push_back(c);
  return out;
}

CameraView::CameraView(const Camera& camera, int width, int height)
    : width_(width),
      height_(height),
      near_(kNearClip),
      position_(camera.transform().position()),
      toCamera_(glm::inverse(camera.transform().rotation())),
      forward_(camera.transform().forward()),
      up_(camera.transform().up()),
      background_{0, 0, 0, 1},
      cullingMask_(0xffffffffu) {}

Vec3 CameraView::ToFrame(const Vec3& world) const {
  const Vec3 local = toCamera_ * (world - position_);
  const float tanHalf = std::tan(glm::radians(kFieldOfView * 0.5f));
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const float z = local.z;
  const float nx = local.x / (z * tanHalf * aspect), ny = local.y / (z * tanHalf);
  return {(nx + 1.0f) * 0.5f * width_, height_ - (ny + 1.0f) * 0.5f * height_, z};
}

float CameraView::Depth(const Vec3& world) const { return glm::dot(world - position_, forward_); }

}  // namespace engine::render::detail
