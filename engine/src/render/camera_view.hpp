#pragma once
// How the compositor sees a camera: the cameras that draw, and world points projected to frame pixels.
// Everything the compositor needs of a camera goes through here.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/camera.hpp"
#include "engine/math.hpp"

namespace engine::render::detail {

// Active and enabled cameras in drawing order (depth, then creation).
std::vector<Camera*> DrawingCameras();

class CameraView {
 public:
  CameraView(const Camera& camera, int width, int height);
  // x, y: frame pixels, y going down from the top-left corner; z: metres in front of the camera.
  Vec3 ToFrame(const Vec3& world) const;
  // Distance along the view direction, for back-to-front sorting.
  float Depth(const Vec3& world) const;
  // A world point is drawn only in front of the near plane.
  bool InFront(const Vec3& frame) const { return frame.z > near_; }
  Vec3 up() const { return up_; }
  Vec3 position() const { return position_; }
  Color background() const { return background_; }
  std::uint32_t cullingMask() const { return cullingMask_; }

 private:
  const Camera& camera_;
  float scaleX_;
  float scaleY_;
  float height_;
  float near_;
  Vec3 position_;
  Vec3 forward_;
  Vec3 up_;
  Color background_;
  std::uint32_t cullingMask_;
};

}  // namespace engine::render::detail
