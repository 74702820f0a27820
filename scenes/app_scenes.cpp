#include <string>

#include "bridge/notification_qr_ui.hpp"
#include "engine/camera.hpp"
#include "engine/world.hpp"
#include "framework/boot/idle_mode.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/scenes.hpp"
#include "screens/packs_prompt_switch.hpp"

namespace com::kelvane::glowtide {

namespace {
void BuildArScene() {
  scene_parts::AddMainCamera();
  engine::World::Create(std::string(scene_names::kLightObject))->AddComponent<engine::Light>();
}

void BuildLobbyScene() {
  BuildArScene();
  engine::World::Create(std::string(scene_names::kPacksPromptSwitchObject))->AddComponent<PacksPromptSwitch>();
}

engine::GameObject* FindChild(engine::GameObject* parent, std::string_view name) {
  engine::Transform* child = parent != nullptr ? parent->transform().Find(name) : nullptr;
  return child != nullptr ? &child->gameObject() : nullptr;
}

// The kept on-site notice touches the day-of-show overlays of this scene, those that exist.
void SetOnSiteNoticeOverlays() {
  auto* notice = engine::World::FindFirst<NotificationQrUI>(true);
  if (notice == nullptr) return;
  if (engine::GameObject* overlay = engine::World::FindIncludingInactive(scene_names::kDosInstructionsUI)) {
    notice->dosInstructionUI = overlay;
    notice->dosInstructions = FindChild(overlay, scene_names::kDosInstructionsPanel);
  }
  if (engine::GameObject* button = FindChild(engine::World::FindIncludingInactive(scene_names::kDosMainUI),
                                              scene_names::kDosCloseButton))
    notice->dosCloseButton = button;
}

void BuildDayOfShowScene() {
  BuildArScene();
  SetOnSiteNoticeOverlays();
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
  engine::Scenes::Register(std::string(scene_names::kLobbyScene), BuildLobbyScene);
  engine::Scenes::Register(std::string(scene_names::kMarkersScene), BuildArScene);
  engine::Scenes::Register(std::string(scene_names::kDayOfShowScene), BuildDayOfShowScene);
  engine::Scenes::Register(std::string(scene_names::kIdleScene), BuildIdleScene);
}

}  // namespace com::kelvane::glowtide
