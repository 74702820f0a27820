#pragma once
// How the compositor sees a camera: the cameras that draw, and world points projected to frame pixels.
// Everything the compositor needs of a camera goes through here.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "../camera/projection.hpp"
#include "engine/camera.hpp"
#include "engine/math.hpp"

namespace engine::render::detail {

// Active and enabled cameras in drawing order (depth, then creation).
std::vector<Camera*> DrawingCameras();

class CameraView {
 public:
  // A frame of another shape than the camera's (a video of a standard shape on a taller phone) shows the
  // camera's whole view in it, scaled alike both ways about the frame's middle, so nothing in it is stretched.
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
  // Frame pixels per pixel of the camera's own view.
  float scale() const { return scale_; }
  std::uint32_t cullingMask() const { return cullingMask_; }

 private:
  // The camera's projection taken once: a frame projects every vertex of every mesh through it.
  engine::detail::Projection projection_;
  float scale_;
  float offsetX_;
  float offsetY_;
  float height_;
  float near_;
  Vec3 position_;
  Vec3 forward_;
  Vec3 up_;
  Color background_;
  std::uint32_t cullingMask_;
};

}  // namespace engine::render::detail
