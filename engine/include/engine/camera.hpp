#pragma once
// Cameras and lights as scene components. A camera projects like a phone engine's perspective camera (see
// engine/math.hpp for the axes): it looks along its object's +z, with +y up on the screen.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

namespace engine {

inline constexpr std::string_view kMainCameraTag = "MainCamera";

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // Cameras draw in increasing depth.
  float depth = 0;
  // Layers of the objects this camera shows (bit n = layer n).
  std::uint32_t cullingMask = 0xffffffff;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};

  // The size of the picture the camera renders into; (0, 0), the default, means the screen.
  void SetTargetSize(int width, int height);
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // World to camera space in the usual graphics convention: camera space is right-handed and looks along
  // its -z (so the z of a point in front of the camera is negative), the way projectionMatrix expects.
  glm::mat4 worldToCameraMatrix() const;
  // OpenGL-style perspective: clip space with z from -1 (near) to 1 (far) after the divide.
  glm::mat4 projectionMatrix() const;

  // Screen points are pixels from the bottom-left corner of the target; z is metres in front of the camera.
  // The ray starts on the near plane and has a normalised direction.
  Ray ScreenPointToRay(Vec3 screen) const;
  // A point behind the camera has a negative z (and mirrored x, y); nothing is ever NaN.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // Viewport points: (0, 0) bottom-left, (1, 1) top-right; z is metres in front of the camera.
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;

  // The first enabled camera on an active object tagged kMainCameraTag; none when there is none.
  // Asked every frame in places: it looks over the cameras there are, not the whole world.
  static Camera* main();
  // Active and enabled cameras in increasing depth, equal depths in creation order.
  static std::vector<Camera*> allCameras();

 private:
  int target_width_ = 0;
  int target_height_ = 0;
};

class Light : public Component {};

}  // namespace engine
