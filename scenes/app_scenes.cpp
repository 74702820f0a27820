#include <string>

#include "ar/ar_anchor_controller.hpp"
#include "ar/ar_camera.hpp"
#include "ar/ar_controller.hpp"
#include "ar/ar_light_controller.hpp"
#include "ar/ar_object_loader.hpp"
#include "ar/ar_preloader.hpp"
#include "ar/mallet_controller.hpp"
#include "ar/sticker_soundtracks.hpp"
#include "engine/audio.hpp"
#include "ar/ar_target.hpp"
#include "ar/ar_tick.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/camera.hpp"
#include "framework/ui/scale_animator.hpp"
#include "engine/world.hpp"
#include "devtools/devtools_test_scene.hpp"
#include "framework/boot/idle_mode.hpp"
#include "scenes/dos_scene.hpp"
#include "scenes/hunt_menu_scene.hpp"
#include "scenes/lobby_scene.hpp"
#include "scenes/markers_scene.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide {

namespace {
engine::GameObject* Create(std::string_view name, engine::GameObject* parent = nullptr) {
  return engine::World::Create(std::string(name), parent);
}

// The tick over the anchor stage: its show/hide animator and the pulsing target ring.
void AddTick(engine::GameObject& stage, engine::ar::PlaneFinder& planeFinder) {
  engine::GameObject* root = Create(scene_names::kArTickObject, &stage);
  engine::GameObject* tickObject = Create(scene_names::kArTickAnimator, root);
  auto* animator = tickObject->AddComponent<animation::ScaleAnimator>();
  animator->scaleDown = 0.0f;
  engine::GameObject* target = Create(scene_names::kArTargetObject, root);
  target->AddComponent<ARTarget>();
  auto* tick = root->AddComponent<ARTick>();
  tick->tick = animator;
  tick->target = target;
  tick->planeFinder = &planeFinder;
}

// The content loader with its soundtrack player and effect templates, filling the container under the
// anchor stage; the loading indicator; the cleaner of the games' leftovers.
void AddContentLoader(engine::GameObject& content) {
  engine::GameObject* loaderObject = Create(scene_names::kContentLoaderObject);
  auto* soundtracks = loaderObject->AddComponent<StickerSoundtracks>();
  soundtracks->audioSource = loaderObject->AddComponent<engine::AudioSource>();
  auto* loader = loaderObject->AddComponent<ar::ARObjectLoader>();
  loader->stickerSoundtracks = soundtracks;
  loader->container = &content;
  loader->stickerPortalTemplate = scene_names::kStickerPortalTemplate;
  loader->stickerSmokeTemplate = scene_names::kStickerSmokeTemplate;
  loader->stickerSparksTemplate = scene_names::kStickerSparksTemplate;
  engine::GameObject* preloader = Create(scene_names::kPreloaderObject);
  engine::GameObject* indicator = Create(scene_names::kPreloaderIndicator, preloader);
  auto* animator = indicator->AddComponent<animation::ScaleAnimator>();
  animator->scaleDown = 0.0f;
  preloader->AddComponent<ARPreloader>()->preloader = animator;
  loaderObject->AddComponent<MalletController>();
}

// The anchor controller with its plane finder and tap listener on one object; the anchor stage (with the
// content container and the tick) that every new anchor takes.
void AddAnchoring() {
  engine::GameObject* stage = Create(scene_names::kAnchorStageObject);
  engine::GameObject* content = Create(scene_names::kContentContainerObject, stage);
  engine::GameObject* controllerObject = Create(scene_names::kAnchorControllerObject);
  auto* planeFinder = controllerObject->AddComponent<engine::ar::PlaneFinder>();
  controllerObject->AddComponent<engine::ar::AnchorInputListener>();
  auto* controller = controllerObject->AddComponent<ar::ARAnchorController>();
  controller->anchorStage = stage;
  const engine::Weak<ar::ARAnchorController> weak(controller);
  planeFinder->OnInteractiveHitTest.Subscribe([weak](const engine::ar::HitTestResult& result) {
    if (weak) weak->OnInteractiveHitTest(&result);
  });
  planeFinder->OnAutomaticHitTest.Subscribe([weak](const engine::ar::HitTestResult& result) {
    if (weak) weak->OnAutomaticHitTest(&result);
  });
  AddTick(*stage, *planeFinder);
  AddContentLoader(*content);
}

// The AR camera tagged main with the tracker's camera components, the light, the runtime's starter and
// the anchoring.
void BuildArScene() {
  engine::GameObject* camera = scene_parts::AddMainCamera();
  camera->AddComponent<engine::ar::CameraBehaviour>();
  camera->AddComponent<engine::ar::InitErrorHandler>();
  camera->AddComponent<engine::ar::VideoBackground>();
  camera->AddComponent<ar::ARCamera>();
  scene_parts::AddCaptureObjects(*camera);
  engine::GameObject* light = Create(scene_names::kLightObject);
  // The sun's authored angle, which the effects that turn the light put it back to.
  light->transform().SetLocalEulerAngles(engine::Vec3(50, -30, 0));
  light->AddComponent<engine::Light>();
  // Down and across the view, so shaded shapes show a lit top and side and a darker one.
  light->transform().SetLocalEulerAngles(engine::Vec3(50, -30, 0));
  light->AddComponent<ar::ARLightController>();
  Create(scene_names::kArControllerObject)->AddComponent<ARController>();
  AddAnchoring();
}

void BuildLobbyScene() {
  BuildArScene();
  lobby_scene::AddLobbyScreens();
  hunt_menu_scene::AddHuntLanding();
  BuildDosLobby();
}

void BuildMarkersScene() {
  BuildArScene();
  BuildMarkersHunt();
}

void BuildDayOfShowScene() {
  BuildArScene();
  BuildDosScanner();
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
  engine::Scenes::Register(std::string(scene_names::kMarkersScene), BuildMarkersScene);
  engine::Scenes::Register(std::string(scene_names::kDayOfShowScene), BuildDayOfShowScene);
  engine::Scenes::Register(std::string(scene_names::kIdleScene), BuildIdleScene);
  RegisterDevToolsTestScene();
}

}  // namespace com::kelvane::glowtide
