/*
 * Gives scene cameras their lookup and their conversions between world, viewport and screen
 * pixels. The point and ray conversions copy the camera's current state into a detail::Projection
 * and let that do the maths, so a moved camera or resized target counts at once. Cameras enter a
 * shared list when constructed and leave it when destroyed, and main() searches that list first.
 * The list has no lock, so these must not run on several threads at once.
 */
#include "engine/camera.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/screen.hpp"
#include "projection.hpp"

namespace engine {

namespace {
detail::Projection ProjectionOf(const Camera& camera) {
  detail::Projection p;
  p.position = camera.transform().position();
  p.rotation = camera.transform().rotation();
  p.fov_degrees = camera.fieldOfView;
  p.near_plane = camera.nearClipPlane;
  p.width = camera.pixelWidth();
  p.height = camera.pixelHeight();
  return p;
}
// Every camera alive, in the order they were made. Never destroyed: cameras still alive at exit take
// themselves out as the engine state goes.
std::vector<Camera*>& Made() {
  static auto* made = new std::vector<Camera*>();
  return *made;
}

bool IsMain(const Camera* c) { return c->IsActiveAndEnabled() && c->gameObject().tag == kMainCameraTag; }
}  // namespace

Camera::Camera() { Made().push_back(this); }

Camera::~Camera() {
  auto& made = Made();
  if (auto it = std::find(made.begin(), made.end(), this); it != made.end()) made.erase(it);
}

Camera* Camera::main() {
  Camera* first = nullptr;
  int found = 0;
  // The count rises only for main cameras, as && skips it for others; first keeps the earliest
  // made.
  for (Camera* c : Made())
    if (IsMain(c) && found++ == 0) first = c;
  if (found <= 1) return first;
  // Several: the one a look over the tagged objects in their order finds first, as it always was.
  for (GameObject* go : World::FindAllWithTag(kMainCameraTag))
    for (Camera* camera : go->GetComponents<Camera>())
      if (camera->IsActiveAndEnabled()) return camera;
  return nullptr;
}

void Camera::SetTargetSize(int width, int height) {
  target_width_ = std::max(0, width);
  target_height_ = std::max(0, height);
}

// Both sides must be positive for the target to count: 640 x 0 falls back to the screen's width
// and height, never a mix of the two.
int Camera::pixelWidth() const { return target_width_ > 0 && target_height_ > 0 ? target_width_ : screen::Width(); }
int Camera::pixelHeight() const {
  return target_width_ > 0 && target_height_ > 0 ? target_height_ : screen::Height();
}
float Camera::aspect() const { return ProjectionOf(*this).Aspect(); }

glm::mat4 Camera::worldToCameraMatrix() const {
  glm::mat4 camera_to_world = glm::translate(glm::mat4(1.0f), transform().position()) *
                              glm::mat4_cast(transform().rotation());
  // The engine's camera looks along +z but OpenGL view space looks along -z, so z is flipped: a
  // point 5 metres ahead gets z = -5.
  return glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camera_to_world);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  detail::Projection p = ProjectionOf(*this);
  return p.ViewportRay(p.ScreenToViewport(Vec2(screen)));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ProjectionOf(*this).WorldToScreen(world); }

// screen.z is the depth in metres along the camera's forward axis, not the distance along the ray.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  detail::Projection p = ProjectionOf(*this);
  return p.ViewportToWorld(p.ScreenToViewport(Vec2(screen)), screen.z);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  return ProjectionOf(*this).ViewportToWorld(Vec2(viewport), viewport.z);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  detail::Projection p = ProjectionOf(*this);
  Vec3 s = p.WorldToScreen(world);
  Vec2 v = p.ScreenToViewport(Vec2(s));
  // z is the depth from WorldToScreen, negative behind the camera.
  return {v.x, v.y, s.z};
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cameras;
  for (Camera* c : World::FindAll<Camera>())
    if (c->IsActiveAndEnabled()) cameras.push_back(c);
  // Lower depth comes first; a stable sort leaves equal depths in FindAll's order.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

}  // namespace engine
