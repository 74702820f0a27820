#include <string>

#include "engine/camera.hpp"
#include "engine/world.hpp"
#include "framework/boot/idle_mode.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide {

namespace {
void BuildArScene() {
  scene_parts::AddMainCamera();
  engine::World::Create(std::string(scene_names::kLightObject))->AddComponent<engine::Light>();
}

void BuildIdleScene() {
  scene_parts::AddMainCamera();
  engine::World::Create(std::string(scene_names::kIdleModeObject))->AddComponent<IdleMode>();
}
}  // namespace

namespace scene_parts {
engine::GameObject* AddMainCamera() {
  auto* camera = engine::World::Create(std::string(scene_names::kMainCameraObject));
  camera->tag = std::string(scene_names::kMainCameraTag);
  camera->AddComponent<engine::Camera>();
  return camera;
}
}  // namespace scene_parts

void RegisterAppScenes() {
  // Later screens join these builders.
  engine::Scenes::Register(std::string(scene_names::kLobbyScene), BuildArScene);
  engine::Scenes::Register(std::string(scene_names::kMarkersScene), BuildArScene);
  engine::Scenes::Register(std::string(scene_names::kDayOfShowScene), BuildArScene);
  engine::Scenes::Register(std::string(scene_names::kIdleScene), BuildIdleScene);
}

}  // namespace com::kelvane::glowtide
