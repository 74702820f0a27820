#include <string>

#include "bridge/native_bridge.hpp"
#include "devtools/debug_menu_ui.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/world.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide {

namespace {
void BuildBootScene() {
  using engine::World;
  auto* bridgeObject = World::Create(std::string(scene_names::kNativeBridgeObject));
  auto* bridge = bridgeObject->AddComponent<NativeBridge>();

  // Under the bridge's object, so the menu survives scene loads with it.
  auto* menuObject = World::Create(std::string(scene_names::kDebugMenuObject), bridgeObject);
  menuObject->AddComponent<engine::ui::CanvasGroup>();
  bridge->debugMenuUI = menuObject->AddComponent<DebugMenuUI>();

  auto* camera = World::Create(std::string(scene_names::kMainCameraObject));
  camera->tag = std::string(scene_names::kMainCameraTag);
}
}  // namespace

void RegisterBootScene() { engine::Scenes::Register(std::string(scene_names::kBootScene), BuildBootScene); }

}  // namespace com::kelvane::glowtide
