/*
 * Registers the boot scene and builds what the rest of the app stands on. The shared content model
 * is loaded first, then handed by pointer to the asset loader and the data loader. The native
 * bridge and the managers follow, each on an object of its own, and the data manager made among
 * them is passed on to the kept screens. The start-up components come after all of these, so the
 * objects they may need already exist.
 */
#include <array>
#include <memory>
#include <string>

#include "bridge/native_bridge.hpp"
#include "content/application_data.hpp"
#include "content/asset_loader.hpp"
#include "content/data_manager.hpp"
#include "content/data_loader.hpp"
#include "devtools/debug_menu_builder.hpp"
#include "devtools/debug_menu_ui.hpp"
#include "engine/audio.hpp"
#include "engine/paths.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/boot/global_element.hpp"
#include "framework/boot/scene_navigation.hpp"
#include "framework/boot/state_initialiser.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/utils/density_rules.hpp"
#include "scenes/dos_effect_templates.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide {

namespace {
using engine::World;
namespace names = scene_names;

// Length in seconds given to every clip made from the ids below.
constexpr double kClipSeconds = 0.5;
// An id gets its clip in AddManagers only if it is listed here. The array takes its size from the
// list, so adding one needs no count changed.
constexpr std::array kSoundIds = {
    sound_ids::kButtonPress,        sound_ids::kButtonRelease,       sound_ids::kDosNotification,
    sound_ids::kScreenTransition,   sound_ids::kStickerUnlocked,     sound_ids::kBasketballCrowd,
    sound_ids::kBasketballBounce,   sound_ids::kBasketballThud,      sound_ids::kBasketballBuzzer,
    sound_ids::kBasketballCatapult, sound_ids::kBasketballFire,      sound_ids::kBasketballLightning,
    sound_ids::kBasketballGameOver, sound_ids::kBasketballGameStart, sound_ids::kBasketballNetSwish,
    sound_ids::kBasketballRimBounce, sound_ids::kBasketballScoreboard, sound_ids::kBasketballWhoosh,
    sound_ids::kPlaceSticker,       sound_ids::kRemoveSticker,       sound_ids::kSingleSplat001,
    sound_ids::kSingleSplat002,     sound_ids::kSingleSplat003,      sound_ids::kSingleSplat004,
};

// These are the same name constants the scene builders are registered under, so navigation and
// registration stay in step as long as both use them.
std::shared_ptr<const SceneList> AppSceneList() {
  auto list = std::make_shared<SceneList>();
  list->mainScene = names::kBootScene;
  list->dayOfShowScene = names::kDayOfShowScene;
  list->everGreenScene = names::kLobbyScene;
  list->idleScence = names::kIdleScene;
  list->markersScene = names::kMarkersScene;
  return list;
}

void AddBridge() {
  auto* bridgeObject = World::Create(std::string(names::kNativeBridgeObject));
  auto* bridge = bridgeObject->AddComponent<NativeBridge>();
  // Under the bridge's object, so the menu survives scene loads with it.
  auto* menuObject = World::Create(std::string(names::kDebugMenuObject), bridgeObject);
  menuObject->AddComponent<engine::ui::CanvasGroup>();
  // The bridge keeps the menu that AddDebugMenu builds on this object, which already carries its
  // canvas group by then.
  bridge->debugMenuUI = debug_menu::AddDebugMenu(*menuObject);
}

DataManager* AddDataManager(engine::GameObject* managers) {
  // Made as a child of the managers object, so it lives as long as that object does. The templates
  // are set by name, not as objects.
  auto* dm = World::Create(std::string(names::kDataManagerObject), managers)->AddComponent<DataManager>();
  dm->blankStickerTemplate = names::kBlankStickerTemplate;
  dm->ballStickerTemplate = names::kBallStickerTemplate;
  dm->slimeStickerTemplate = names::kSlimeStickerTemplate;
  dm->blimpStickerTemplate = names::kBlimpStickerTemplate;
  dm->wendricStickerTemplate = names::kWendricStickerTemplate;
  dm->pellamStickerTemplate = names::kPellamStickerTemplate;
  return dm;
}

// The managers later scenes use, made once here and kept across loads.
DataManager* AddManagers() {
  auto* managers = World::Create(std::string(names::kManagersObject));
  managers->AddComponent<com::kelvane::utils::GlobalElement>();
  managers->AddComponent<com::kelvane::utils::StateMachine>();
  managers->AddComponent<SceneNavigation>(AppSceneList());
  managers->AddComponent<com::kelvane::utils::ApplicationController>();
  // Takes the address of the same shared model that BuildBootScene fills and the data loader
  // receives, so all of them work on one instance.
  managers->AddComponent<AssetLoader>(&ApplicationData::Shared());
  managers->AddComponent<engine::ui::EventSystem>();
  // On a dense screen a tap's small slip stays a tap instead of starting a drag.
  managers->AddComponent<com::kelvane::utils::DragManager>();
  DataManager* dataManager = AddDataManager(managers);
  AddAppVideoClips(*managers);

  auto* soundObject = World::Create(std::string(names::kSoundPlayerObject), managers);
  auto* sound = soundObject->AddComponent<AudioManager>();
  sound->audioSource = soundObject->AddComponent<engine::AudioSource>();
  // ClipFor points at the manager's own slot for an id, so assigning through it installs the clip;
  // an id without a slot gives null and is passed over.
  for (std::string_view id : kSoundIds)
    if (AudioManager::Clip* clip = sound->ClipFor(id)) *clip = std::make_shared<engine::AudioClip>(std::string(id), kClipSeconds);
  return dataManager;
}

void BuildBootScene() {
  // The authored content model is ready when the first scene is.
  ApplicationData& model = ApplicationData::Shared();
  LoadAuthoredApplicationData(model, engine::paths::StreamingAssetsPath());
  // Has to follow the load, so that it runs on a filled model.
  model.OnEnable();

  AddBridge();
  DataManager* dataManager = AddManagers();
  scene_parts::AddPermissionScreens();
  // Takes the data manager by reference, so AddManagers must have run before this.
  scene_parts::AddKeptScreens(*dataManager);

  // The start-up chain; not needed once the first state is requested.
  auto* startUp = World::Create(std::string(names::kStartUpObject));
  // This object stands apart from the managers, so it is not kept along with them.
  startUp->AddComponent<DataLoader>(&model);
  startUp->AddComponent<StateInitialiser>();

  // The AR and idle scenes make their own main camera through this same helper, so this one is
  // left outside the kept objects.
  scene_parts::AddMainCamera();
}
}  // namespace

// Only stores the builder under the scene's name; nothing is created until that scene is loaded,
// so this call must come before the load.
void RegisterBootScene() { engine::Scenes::Register(std::string(names::kBootScene), BuildBootScene); }

}  // namespace com::kelvane::glowtide
