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
#include "framework/copy/copy_keys.hpp"
#include "framework/ui/scale_animator.hpp"
#include "engine/world.hpp"
#include "devtools/devtools_test_scene.hpp"
#include "framework/boot/idle_mode.hpp"
#include "scenes/dos_scene.hpp"
#include "scenes/hunt_menu_scene.hpp"
#include "scenes/lobby_scene.hpp"
#include "scenes/markers_scene.hpp"
#include "scenes/object_looks.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/scenes.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide {

namespace {
engine::GameObject* Create(std::string_view name, engine::GameObject* parent = nullptr) {
  return engine::World::Create(std::string(name), parent);
}

const engine::Color kTickGreen{0.2f, 0.75f, 0.35f, 1.0f};
const engine::Color kTargetWhite{1.0f, 1.0f, 1.0f, 0.9f};
const engine::Color kPreloaderBlue{0.25f, 0.6f, 1.0f, 1.0f};
const engine::Color kRingEdge{0.08f, 0.09f, 0.12f, 0.75f};

// A white ring on the floor of `diameter` metres over a slightly wider dark one, so it shows over a light
// floor as well as a dark one: white alone vanished on a pale carpet or a sunlit table.
void AddEdgedRing(engine::GameObject& parent, const std::string& name, float diameter, float inner) {
  const float edge = 0.015f;  // metres of dark band outside and inside the white one
  const float wide = diameter + 2.0f * edge;
  looks::AddShape(parent, name + "Edge", looks::Shape::Ring, engine::Vec3(wide, 0.0f, wide), kRingEdge,
                  engine::Vec3(0.0f, 0.003f, 0.0f), engine::Vec3(0.0f), (diameter * inner - 2.0f * edge) / wide);
  looks::AddShape(parent, name, looks::Shape::Ring, engine::Vec3(diameter, 0.0f, diameter), kTargetWhite,
                  engine::Vec3(0.0f, 0.005f, 0.0f), engine::Vec3(0.0f), inner)
      ->GetComponent<engine::render::MeshRenderer>()
      ->sortingOrder = 1;  // over its edge
}

// A green disc on the floor with a white tick on it, reading right way round from the phone that placed it
// (the stage faces that phone, so its +x is the player's left).
void AddTickLook(engine::GameObject& tick) {
  looks::AddShape(tick, "TickDisc", looks::Shape::Cylinder, engine::Vec3(0.26f, 0.01f, 0.26f), kTickGreen,
                  engine::Vec3(0.0f, 0.01f, 0.0f));
  const struct {
    const char* name;
    float length, x, z, turn;
  } strokes[] = {{"TickShort", 0.07f, 0.045f, 0.01f, 45.0f}, {"TickLong", 0.14f, -0.03f, -0.01f, -45.0f}};
  for (const auto& s : strokes)
    looks::AddShape(tick, s.name, looks::Shape::Box, engine::Vec3(s.length, 0.004f, 0.025f), kTargetWhite,
                    engine::Vec3(s.x, 0.017f, s.z), engine::Vec3(0.0f, s.turn, 0.0f))
        ->GetComponent<engine::render::MeshRenderer>()
        ->sortingOrder = 1;  // over the disc they lie on
}

// The tick over the anchor stage: its show/hide animator and the pulsing target ring.
void AddTick(engine::GameObject& stage, engine::ar::PlaneFinder& planeFinder) {
  engine::GameObject* root = Create(scene_names::kArTickObject, &stage);
  engine::GameObject* tickObject = Create(scene_names::kArTickAnimator, root);
  auto* animator = tickObject->AddComponent<animation::ScaleAnimator>();
  animator->scaleDown = 0.0f;
  AddTickLook(*tickObject);
  engine::GameObject* target = Create(scene_names::kArTargetObject, root);
  // The pulse scales a child: on the target itself it would overwrite the zero scale the tick hides it with,
  // leaving the ring on the floor before and after every placement.
  engine::GameObject* pulse = Create(scene_names::kArTargetPulse, target);
  AddEdgedRing(*pulse, "TargetRing", 0.4f, 0.82f);
  pulse->AddComponent<ARTarget>();
  auto* tick = root->AddComponent<ARTick>();
  tick->tick = animator;
  tick->target = target;
  tick->planeFinder = &planeFinder;

  // The plane finder's indicator: a ring on the floor where a tap would place, drawn with the tick in the
  // placement states only, and only once a floor has been found under the screen's centre.
  engine::GameObject* indicator = Create(scene_names::kPlaneIndicatorObject, root);
  AddEdgedRing(*indicator, "PlaneIndicatorRing", 0.3f, 0.86f);
  indicator->SetActive(false);
  planeFinder.planeIndicator = indicator;
  planeFinder.OnAutomaticHitTest.Subscribe([shown = engine::Weak<engine::GameObject>(indicator)](
                                               const engine::ar::HitTestResult&) {
    if (shown) shown->SetActive(true);
  });
}

// Over the camera while a tap is still to place the anchor: the words asking for that tap, on a dark plate
// that reads over a white floor, under the top corner buttons and clear of the ring in the middle and of the
// controls along the foot. Its own canvas under the controller's object comes and goes with the controller;
// drawn under every screen and taking no touch, it never hides a button nor keeps the tap from the floor.
engine::GameObject* AddPlacementPrompt(engine::GameObject& controllerObject) {
  namespace ui = ui_building;
  engine::GameObject* canvas = Create(scene_names::kPlacementPromptCanvas, &controllerObject);
  ui::PortraitScaler(canvas);
  canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = scene_parts::kScreensSortingOrder - 2;
  engine::GameObject* plate =
      ui::Panel(scene_names::kPlacementPrompt, canvas, engine::Vec2(0.0f, 600.0f), engine::Vec2(900.0f, 120.0f),
                ui::palette::kPlate);
  ui::CopyCaption(scene_names::kPlacementPromptText, plate, engine::Vec2(0.0f), engine::Vec2(860.0f, 110.0f),
                  copy_keys::PLANEFIX_ANCHOR_TAP_CTA, ui::text_size::kCaption);
  return plate;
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
  // An upright ring about a ball, turned to the camera with its object, over the anchor.
  looks::AddShape(*indicator, "PreloaderRing", looks::Shape::Ring, engine::Vec3(0.3f, 0.0f, 0.3f), kPreloaderBlue,
                  engine::Vec3(0.0f, 0.3f, 0.0f), engine::Vec3(90.0f, 0.0f, 0.0f), 0.8f);
  looks::AddShape(*indicator, "PreloaderBall", looks::Shape::Sphere, engine::Vec3(0.08f), kTargetWhite,
                  engine::Vec3(0.0f, 0.3f, 0.0f));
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
  controller->placementPrompt = AddPlacementPrompt(*controllerObject);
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
  // Sees what the games hold right before it (the goal-kicking game's ball waits 0.14 m ahead).
  camera->GetComponent<engine::Camera>()->nearClipPlane = 0.05f;
  camera->AddComponent<engine::ar::CameraBehaviour>();
  camera->AddComponent<engine::ar::InitErrorHandler>();
  camera->AddComponent<engine::ar::VideoBackground>();
  camera->AddComponent<ar::ARCamera>();
  scene_parts::AddCaptureObjects(*camera);
  engine::GameObject* light = Create(scene_names::kLightObject);
  // The sun's authored angle, which the effects that turn the light put it back to.
  light->transform().SetLocalEulerAngles(engine::Vec3(50, -30, 0));
  light->AddComponent<engine::Light>();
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
