/*
 * Builds a scene in code where the developer test components run side by side, and registers it by
 * name together with the full-screen video template. The helpers create objects, add components
 * and then fill in their fields, so a component can't count on those fields while it is being
 * added; the ones wired here read them from Start onwards. Registration only hands over the two
 * builder functions, and the video test later asks for the template by its name.
 */
#include "devtools/devtools_test_scene.hpp"

#include <memory>
#include <string>

#include "devtools/assets_download.hpp"
#include "devtools/debug_buttons.hpp"
#include "devtools/test_components.hpp"
#include "engine/media/video_player.hpp"
#include "engine/paths.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/input/swipe_gesture.hpp"
#include "framework/ui/button_animator.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide {

namespace {
using engine::GameObject;
using engine::World;

constexpr float kDebugControllerDistance = 2.0f;
constexpr float kGameStartDistance = 5.0f;
// Off the view's centre line, where the game-start object stands.
constexpr engine::Vec3 kSpherePosition{3.0f, 0.0f, 6.0f};

GameObject* Create(std::string_view name, GameObject* parent = nullptr) {
  return World::Create(std::string(name), parent);
}

void AddCanvasParts() {
  GameObject* canvas = Create("DevToolsCanvas");
  canvas->AddComponent<engine::ui::Canvas>();
  GameObject* fpsObject = Create("FPSText", canvas);
  // The right side of an assignment is evaluated first, so the label exists before the FPS
  // component is added. The other one-line pairings below rely on the same order.
  fpsObject->AddComponent<FPS>()->fpsText = ui_building::Label(fpsObject);

  GameObject* click = Create("ClickTest", canvas);
  ui_building::PlainButton(click);
  click->AddComponent<DebugClickTest>()->buttonAnimator = click->AddComponent<animation::ButtonAnimator>();
}

void AddSwipeTest() {
  GameObject* sphere = Create("SwipeSphere");
  sphere->transform().SetPosition(kSpherePosition);
  sphere->AddComponent<engine::physics::SphereCollider>();
  auto* body = sphere->AddComponent<engine::physics::Rigidbody>();
  // Gesture and test share an object because SwipeTests::Start looks for the gesture on its own
  // object. The body they move sits on the sphere and is passed in through a field.
  GameObject* swipeObject = Create("SwipeTest");
  auto* swipe = swipeObject->AddComponent<input::SwipeGesture>();
  swipe->isEnabled = true;
  auto* test = swipeObject->AddComponent<SwipeTests>();
  test->sphere = body;
  // Tied to the test's life, so never called once it is gone.
  swipe->OnTouchStart.Connect(test->Life(), [test](auto positions) { test->OnTouchStart(positions); }).Release();
  swipe->OnTouchMove.Connect(test->Life(), [test](auto positions) { test->OnTouchMove(positions); }).Release();
  swipe->OnTouchEnd.Connect(test->Life(), [test](auto positions) { test->OnTouchEnd(positions); }).Release();
  swipe->OnSwipe.Connect(test->Life(), [test](int id, glm::vec3 d, float s) { test->OnSwipe(id, d, s); }).Release();
}

// A screen that shows green while its video plays, red otherwise.
void AddVideoLauncher(const std::string& url) {
  GameObject* tv = Create("TV");
  auto* screen = tv->AddComponent<engine::render::MeshRenderer>();
  tv->AddComponent<engine::render::MeshFilter>();
  // The launcher stays off the TV: its Start adds the video player to the TV and the audio source
  // to the launcher's own object.
  auto* launcher = Create("VideoLauncher")->AddComponent<VideoLauncher>();
  launcher->tv = tv;
  launcher->rend = screen;
  // Both materials are made once here; the launcher's Update only switches the renderer between
  // them.
  launcher->on = std::make_shared<engine::render::Material>();
  launcher->on->color = engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
  launcher->off = std::make_shared<engine::render::Material>();
  launcher->off->color = engine::Color{1.0f, 0.0f, 0.0f, 1.0f};
  launcher->url = url;
}

void BuildScene() {
  scene_parts::AddMainCamera();
  AddCanvasParts();
  AddSwipeTest();

  GameObject* tube = Create("Tube");
  tube->AddComponent<engine::render::MeshRenderer>();
  tube->AddComponent<CubicBezierController>()->generatedMesh = tube->AddComponent<engine::render::MeshFilter>();

  // The text shows the camera's offset from this object. With the camera at the origin it reads
  // "Distance 2 : Vector 0, 0, -2".
  GameObject* distance = Create("DebugController");
  distance->transform().SetPosition(engine::Vec3(0.0f, 0.0f, kDebugControllerDistance));
  distance->AddComponent<DebugController>()->debugText =
      Create("DebugControllerText", distance)->AddComponent<engine::ui::TextPro>();

  GameObject* gameStart = Create("GameStartTest");
  gameStart->transform().SetPosition(engine::Vec3(0.0f, 0.0f, kGameStartDistance));
  // ARGameStartTest polls the collider on its own object for taps, so it needs one here.
  gameStart->AddComponent<engine::physics::BoxCollider>();
  gameStart->AddComponent<ARGameStartTest>();

  const std::string videoUrl = "file://" + engine::paths::StreamingAssetsPath() + "/" + std::string(kTestVideoFile);
  auto* video = Create("VideoTest")->AddComponent<VideoTestScript>();
  // Must be the name registered below, or the test finds no player to instantiate.
  video->videoPlayerTemplate = std::string(kFullScreenVideoTemplate);
  video->videoUrl = videoUrl;
  AddVideoLauncher(videoUrl);
  Create("AssetsDownloadTest")->AddComponent<GlowTide::Scripts::Tests::AssetsDownloadTest>();

  Create("Watermark")->AddComponent<WatermarkDisplay>();
  Create("JsonTest")->AddComponent<JsonTest>();
  Create("StickerSoundtracksTest")->AddComponent<StickerSoundtracksTest>();
}

void BuildFullScreenVideo(GameObject& root) {
  root.AddComponent<VideoPlayerFullScreen>()->vid = root.AddComponent<engine::media::VideoPlayer>();
}
}  // namespace

void RegisterDevToolsTestScene() {
  // The template has to be registered before the scene's VideoTest starts, since its Start
  // instantiates it by name.
  engine::Templates::Register(std::string(kFullScreenVideoTemplate), BuildFullScreenVideo);
  engine::Scenes::Register(std::string(kDevToolsTestScene), BuildScene);
}

}  // namespace com::kelvane::glowtide
