#pragma once
// Cameras and lights as scene components. Nothing is drawn; the system only needs to find them.
#include <string_view>

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace engine {

inline constexpr std::string_view kMainCameraTag = "MainCamera";

class Camera : public Component {
 public:
  // The first enabled camera on an active object tagged kMainCameraTag; none when there is none.
  static Camera* main() {
    for (GameObject* go : World::FindAllWithTag(kMainCameraTag))
      for (Camera* camera : go->GetComponents<Camera>())
        if (camera->IsActiveAndEnabled()) return camera;
    return nullptr;
  }
};

class Light : public Component {};

}  // namespace engine
