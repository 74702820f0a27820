/*
 * Takes a camera's pose and view once, at construction, then maps world points to frame pixels in
 * two steps: the camera's own projection, then one scale and centring offsets.
 */
#include "camera_view.hpp"

namespace engine::render::detail {

std::vector<Camera*> DrawingCameras() { return Camera::allCameras(); }

namespace {
float FitScale(const Camera& camera, int width, int height) {
  // The smaller ratio fits the whole view: a 1000x2000 camera in a 1000x1000 frame gives min(1,
  // 0.5) = 0.5, so offsetX_ is 250 and offsetY_ 0. The max avoids dividing by zero.
  return std::min(static_cast<float>(width) / static_cast<float>(std::max(1, camera.pixelWidth())),
                  static_cast<float>(height) / static_cast<float>(std::max(1, camera.pixelHeight())));
}
}  // namespace

CameraView::CameraView(const Camera& camera, int width, int height)
    : projection_{camera.transform().position(), camera.transform().rotation(), camera.fieldOfView,
                  camera.nearClipPlane, camera.pixelWidth(), camera.pixelHeight()},
      scale_(FitScale(camera, width, height)),
      offsetX_((static_cast<float>(width) - static_cast<float>(camera.pixelWidth()) * scale_) * 0.5f),
      offsetY_((static_cast<float>(height) - static_cast<float>(camera.pixelHeight()) * scale_) * 0.5f),
      height_(height),
      near_(camera.nearClipPlane),
      position_(camera.transform().position()),
      forward_(camera.transform().forward()),
      up_(camera.transform().up()),
      background_(camera.backgroundColor),
      cullingMask_(camera.cullingMask) {}

Vec3 CameraView::ToFrame(const Vec3& world) const {
  // The camera's own projection, scaled to the frame when the frame is not the camera's size.
  const Vec3 s = projection_.WorldToScreen(world);
  // Flips y, which the projection counts upwards; z stays unscaled because InFront compares it
  // with the near plane.
  return {s.x * scale_ + offsetX_, height_ - (s.y * scale_ + offsetY_), s.z};
}

float CameraView::Depth(const Vec3& world) const { return glm::dot(world - position_, forward_); }

}  // namespace engine::render::detail
