#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/device.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/camera.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/render/camera_feed.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"
#include "tests/support/scratch_dir.hpp"

using namespace engine::render;

namespace {

using Rgb = std::array<int, 3>;

// Frame pixel at (x, y) counted from the top-left corner, as a picture viewer shows it.
Rgb At(const engine::image::Texture& t, int x, int y) {
  // Four bytes per pixel, top row first: (180, 320) in a frame 360 wide starts at byte (320 * 360
  // + 180) * 4 = 461520. Alpha is dropped, and nothing checks the range, so callers assert the
  // frame's size or keep inside it.
  const std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// The tolerance absorbs rounding from float colours to bytes: 0.5 is 127.5 of 255, so 127 and 128
// both have to pass.
void ExpectNear(const Rgb& got, const Rgb& want, int tolerance = 2) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
}

class CompositorTest : public test_support::DeviceTest {
 protected:
  // The base set-up comes first and the base tear-down last, so the camera is created, and the
  // size put back, while the base fixture is up.
  void SetUp() override {
    DeviceTest::SetUp();
    engine::screen::SetSize(360, 640);
    cameraObject = engine::World::Create("Main Camera");
    cameraObject->tag = std::string(engine::kMainCameraTag);
    camera = cameraObject->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    // The size is not held by any object of the scene, so it has to be put back by hand or 360x640
    // would carry over into later tests.
    engine::screen::SetSize(1080, 1920);
    DeviceTest::TearDown();
  }
  // A one-unit square sprite of one colour, `distance` metres in front of the camera.
  SpriteRenderer* AddSprite(const char* name, engine::Color colour, engine::Vec3 at) {
    // The object gets no parent, so `at` is its world position as well. With the camera left at
    // the origin, z is the distance in front of it.
    auto* r = engine::World::Create(name)->AddComponent<SpriteRenderer>();
    r->transform().localPosition = at;
    r->sprite = Sprite::Create(NewTexture(100, 100, colour), {0, 0, 100, 100});
    return r;
  }
  // Places an image by its offset from the screen's centre, with y pointing up: {100, -200} on
  // 360x640 is centred on pixel (180 + 100, 320 + 200) = (280, 520). The first call makes the
  // canvas and lays it out; later calls add to the same one.
  engine::ui::Image* AddImage(engine::Vec2 at, engine::Vec2 size, engine::Color colour) {
    if (!canvas) {
      canvas = engine::World::Create("Canvas")->AddComponent<engine::ui::Canvas>();
      canvas->Layout();
    }
    auto* go = engine::World::Create("Image", &canvas->gameObject());
    auto& rt = engine::ui::RectTransform::Ensure(*go);
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(at);
    auto* image = go->AddComponent<engine::ui::Image>();
    image->color = colour;
    return image;
  }
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  // Null until AddImage is first called, so tests without UI run with no canvas at all.
  engine::ui::Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(CompositorTest, AScreenshotOfASolidFeedIsThatColourWhereNothingIsDrawn) {
  glowtide::testing::ScratchDir dir;
  // Colours are given as n / 255 so that they fall on whole bytes, and PNG is lossless, so the
  // feed reads back as 30, 140, 200.
  ASSERT_TRUE(engine::image::WritePng(MakeTexture(64, 48, {30 / 255.0f, 140 / 255.0f, 200 / 255.0f, 1}),
                                      dir.path() / "feed.png"));
  cameraObject->AddComponent<engine::ar::VideoBackground>();
  AddSprite("Red", {1, 0, 0, 1}, {0, 0, 5});
  AddImage({100, -200}, {80, 60}, {0, 1, 0, 1});

  std::ostringstream answers;
  com::kelvane::glowtide::app::Device device(answers);
  device.HandleLine("@camera-feed " + (dir.path() / "feed.png").string());
  device.HandleLine("@screenshot " + (dir.path() / "shot.png").string());
  // Commands that succeed answer nothing, so an empty stream shows that both the feed and the
  // screenshot were accepted.
  ASSERT_EQ(answers.str(), "");
  // This path uses the file shot.png as if it were a directory, so the write has to fail whatever
  // rights the test runs with.
  device.HandleLine("@screenshot " + (dir.path() / "shot.png" / "x.png").string());
  EXPECT_NE(answers.str().find("@error @screenshot: cannot write"), std::string::npos);

  const engine::image::Texture shot = engine::image::DecodeFile(dir.path() / "shot.png");
  ASSERT_EQ(shot.width, 360);
  ASSERT_EQ(shot.height, 640);
  // The four corners and two inner points, clear of both shapes. The image covers x 240 to 320 and
  // y 490 to 550, and the sprite sits around (180, 320).
  for (auto [x, y] : {std::pair{0, 0}, {359, 0}, {0, 639}, {359, 639}, {180, 100}, {20, 320}})
    ExpectNear(At(shot, x, y), {30, 140, 200});
  ExpectNear(At(shot, 180, 320), {255, 0, 0});
  // The image's centre: 100 right of and 200 below the screen's centre.
  ExpectNear(At(shot, 280, 520), {0, 255, 0});
}

TEST_F(CompositorTest, WithoutAVideoBackgroundTheCameraShowsItsClearColourAndNoCameraShowsBlack) {
  // A white feed is set although no VideoBackground exists: if the feed leaked through, the pixel
  // would be 255, 255, 255 and not the clear colour.
  SetCameraFeed(MakeTexture(8, 8, {1, 1, 1, 1}));
  camera->backgroundColor = {0.5f, 0.25f, 0.0f, 0.0f};
  const engine::image::Texture screen = ComposeScreen();
  ASSERT_EQ(screen.width, 360);
  ExpectNear(At(screen, 10, 10), {128, 64, 0});
  EXPECT_EQ(screen.pixels[3], 255);  // the screen is opaque whatever the clear colour's alpha
  cameraObject->SetActive(false);
  ExpectNear(At(ComposeScreen(), 10, 10), {0, 0, 0});
  engine::image::Texture frame;
  // An empty camera list is valid and still fills the frame, here 4 * 2 * 4 = 32 bytes. A zero
  // width is refused with false and a logged error.
  ASSERT_TRUE(ComposeCameras({}, 4, 2, frame));
  EXPECT_EQ(frame.pixels.size(), 4u * 2 * 4);
  EXPECT_FALSE(ComposeCameras({}, 0, 2, frame));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "cannot draw a frame of 0x2"));
}

// Checks the drawing against the camera's own projection: a small dot is drawn at a world point,
// and the pixel WorldToScreenPoint names must have its colour. The cases go from an unturned
// camera to one turned about all three axes.
TEST_F(CompositorTest, ASpriteLandsAtThePixelWorldToScreenPointGives) {
  struct Case {
    engine::Vec3 cameraAt, cameraTurn, sprite;
  };
  for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}, {0.4f, -0.7f, 3}}, Case{{0.3f, 1.4f, -0.5f}, {35, 10, 0}, {0.2f, 0, 2}},
                        Case{{-1, 2, 1}, {50, -30, 5}, {-2.1f, 0.1f, 2.8f}}}) {
    SCOPED_TRACE(c.sprite.x);
    cameraObject->transform().localPosition = c.cameraAt;
    cameraObject->transform().SetLocalEulerAngles(c.cameraTurn);
    SpriteRenderer* dot = AddSprite("Dot", {1, 1, 0, 1}, c.sprite);
    dot->transform().localScale = engine::Vec3(0.06f);  // 6 cm
    // Turned towards the camera, the flat sprite is not seen at a slant, which would narrow it and
    // could leave the tested pixel uncovered.
    dot->transform().LookAt(c.cameraAt);
    const engine::Vec3 s = camera->WorldToScreenPoint(c.sprite);
    ASSERT_GT(s.z, 0.0f);
    const engine::image::Texture frame = ComposeScreen();
    // WorldToScreenPoint counts y from the bottom and frames count rows from the top, so s.y = 100
    // becomes row 640 - 1 - 100 = 539.
    const int x = static_cast<int>(s.x), y = 640 - 1 - static_cast<int>(s.y);  // rows from the top
    ASSERT_TRUE(x >= 0 && x < 360 && y >= 0 && y < 640);
    ExpectNear(At(frame, x, y), {255, 255, 0});
    // The dot must also end within 25 pixels on each side, otherwise a sprite drawn far too large
    // would pass. Neighbours off the screen are skipped.
    for (auto [dx, dy] : {std::pair{-25, 0}, {25, 0}, {0, -25}, {0, 25}}) {
      if (x + dx >= 0 && x + dx < 360 && y + dy >= 0 && y + dy < 640) {
        EXPECT_NE(At(frame, x + dx, y + dy), (Rgb{255, 255, 0}));
      }
    }
    // At twice the screen's size (drawn in bands), the same place scaled.
    engine::image::Texture large;
    // The point is doubled before it is cut to a whole pixel: s.x = 100.6 gives 201, while
    // doubling the cut value would give 200.
    ASSERT_TRUE(ComposeCameras({camera}, 720, 1280, large));
    ExpectNear(At(large, static_cast<int>(s.x * 2), 1280 - 1 - static_cast<int>(s.y * 2)), {255, 255, 0});
    // Removed at once, so that this case's dot cannot show up in the next case's frame.
    engine::World::DestroyImmediate(&dot->gameObject());
  }
}

TEST_F(CompositorTest, CamerasDrawInDepthOrderAndShowOnlyTheLayersTheyCull) {
  AddSprite("Near", {1, 0, 0, 1}, {0, 0, 2})->sortingOrder = -5;
  auto* hidden = AddSprite("Hidden", {0, 0, 1, 1}, {0, 0, 1});
  hidden->gameObject().layer = 5;
  // Clears bit 5 and leaves the others set. The blue sprite is the nearest, so it would cover the
  // red one if the mask were ignored.
  camera->cullingMask = ~(1u << 5);
  // The second camera draws later, over the first camera's content; it sees only a far green sprite.
  auto* overlay = engine::World::Create("Overlay")->AddComponent<engine::Camera>();
  // The higher depth makes this camera draw second. Its green sprite, 40 m away, still covers the
  // red one at 2 m, so distance does not decide between cameras.
  overlay->depth = 1;
  overlay->cullingMask = 1u << 3;
  auto* far = AddSprite("Far", {0, 1, 0, 1}, {0, 0, 40});
  far->gameObject().layer = 3;
  far->transform().localScale = engine::Vec3(10.0f);
  // Takes layer 3 from the first camera too, keeping layer 5 out. Green can then come from the
  // overlay alone, and disabling the overlay must bring red back.
  camera->cullingMask &= ~(1u << 3);
  const engine::image::Texture frame = ComposeScreen();
  ExpectNear(At(frame, 180, 320), {0, 255, 0});
  overlay->SetEnabled(false);
  ExpectNear(At(ComposeScreen(), 180, 320), {255, 0, 0});
  // A later sorting layer draws over a nearer sprite of an earlier one.
  SetSortingLayers({"Back", "Default", "Front"});
  // At 3 m this sprite is behind the red one at 2 m, so distance alone would leave red on top. In
  // "Front" it wins, and in "Back" it loses again.
  auto* behind = AddSprite("Behind", {1, 0, 1, 1}, {0, 0, 3});
  behind->sortingLayerName = "Front";
  ExpectNear(At(ComposeScreen(), 180, 320), {255, 0, 255});
  behind->sortingLayerName = "Back";
  ExpectNear(At(ComposeScreen(), 180, 320), {255, 0, 0});
}

namespace {
// Keeps one picture of the frame, the way a capture does.
struct Grab : ImageEffect {
  bool pending = false;
  int calls = 0;
  engine::image::Texture picture;
  bool WantsImage() const override { return pending; }
  void OnRenderImage(const engine::image::Texture& source, engine::image::Texture& destination) override {
    ++calls;
    // Clearing the flag inside the call makes the capture one-shot: the test runs three steps and
    // still counts one call.
    pending = false;
    picture = source;
    EXPECT_EQ(destination.width, source.width);
  }
};
}  // namespace

TEST_F(CompositorTest, APostRenderStepGetsTheCameraFrameOnlyWhenItWantsOne) {
  SetCameraFeed(MakeTexture(4, 4, {0, 0, 1, 1}));
  cameraObject->AddComponent<engine::ar::VideoBackground>();
  auto* grab = cameraObject->AddComponent<Grab>();
  AddSprite("Red", {1, 0, 0, 1}, {0, 0, 5});
  // At 400x700 the image is larger than the 360x640 screen, so even the sample at (5, 5) lies
  // under it.
  AddImage({0, 0}, {400, 700}, {0, 1, 0, 1});  // the UI covers the screen, but not the camera's frame
  engine::Runtime::Steps(3);
  EXPECT_EQ(grab->calls, 0);
  grab->pending = true;
  engine::Runtime::Steps(3);
  ASSERT_EQ(grab->calls, 1);
  ASSERT_EQ(grab->picture.width, 360);
  ExpectNear(At(grab->picture, 180, 320), {255, 0, 0});
  ExpectNear(At(grab->picture, 5, 5), {0, 0, 255});
  ExpectNear(At(ComposeScreen(), 5, 5), {0, 255, 0});
}

TEST_F(CompositorTest, GroupAlphaAndImageColourBlendOverTheFrame) {
  camera->backgroundColor = {0, 0, 0, 1};
  auto* image = AddImage({0, 0}, {100, 100}, {1, 1, 1, 0.5f});
  auto picture = std::make_shared<const engine::image::Texture>(MakeTexture(2, 2, {1, 0.5f, 0, 1}));
  image->sprite = std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{"p", 2, 2, {0.5f, 0.5f}, picture});
  image->gameObject().AddComponent<engine::ui::CanvasGroup>()->alpha = 0.5f;
  // Image alpha 0.5 times group alpha 0.5 leaves 0.25 over black. Red is 1 * 0.25 * 255 = 64 and
  // green 0.5 * 0.25 * 255 = 32, rounded.
  ExpectNear(At(ComposeScreen(), 180, 320), {64, 32, 0}, 3);
  // An amount of 0 leaves nothing of a Filled image, so the black clear colour shows.
  image->SetFillAmount(0);
  image->type = engine::ui::Image::Type::Filled;
  ExpectNear(At(ComposeScreen(), 180, 320), {0, 0, 0});
}

namespace {
// A photo capture as the AR view's capture component makes one: the frame scaled into a temporary target,
// a watermark drawn there in screen pixels, read back into the photo texture.
struct PhotoCapture : ImageEffect {
  // Doubles as the request flag: non-null asks for a capture. Both pointers are borrowed, so the
  // textures must outlive the step.
  engine::image::Texture* target = nullptr;
  const engine::image::Texture* watermark = nullptr;
  bool WantsImage() const override { return target != nullptr; }
  void OnRenderImage(const engine::image::Texture& source, engine::image::Texture& destination) override {
    TextureRef temporary = GetTemporary(target->width, target->height);
    Blit(source, *temporary);
    const TextureRef previous = Active();
    SetActive(temporary);
    // Screen pixels to photo pixels. For a photo of 180x320 both factors are 0.5, so the watermark
    // starts at (122.5, 287.5) and measures 50x25.
    const float kx = float(target->width) / engine::screen::Width(), ky = float(target->height) / engine::screen::Height();
    // 100 x 50 screen pixels, 15 from the bottom-right corner.
    DrawTexture(*temporary, {(360 - 100 - 15) * kx, (640 - 50 - 15) * ky, 100 * kx, 50 * ky}, *watermark);
    // Reads from the active target, which is why the temporary one was made active first. The
    // previous one is restored before the temporary is released.
    ReadPixels(*target, {0, 0, float(target->width), float(target->height)}, 0, 0);
    SetActive(previous);
    ReleaseTemporary(temporary);
    target = nullptr;
    // Passes the frame on unchanged, without the watermark, which went into the temporary target
    // alone.
    Blit(source, destination);
  }
};
}  // namespace

TEST_F(CompositorTest, APhotoCaptureCarriesTheWatermarkAndTheScreenDoesNot) {
  SetCameraFeed(MakeTexture(16, 16, {0, 0, 1, 1}));
  cameraObject->AddComponent<engine::ar::VideoBackground>();
  auto* capture = cameraObject->AddComponent<PhotoCapture>();
  const engine::image::Texture watermark = MakeTexture(20, 10, {1, 1, 1, 1});
  engine::image::Texture photo = MakeTexture(180, 320);
  capture->target = &photo;
  capture->watermark = &watermark;
  engine::Runtime::Step();
  ASSERT_EQ(capture->target, nullptr);

  // JPG is lossy, so the checks on the decoded photo allow 6 per channel where others allow 2.
  const auto decoded = engine::image::TryDecode(EncodeToJPG(photo));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->width, 180);
  ExpectNear(At(*decoded, 10, 10), {0, 0, 255}, 6);
  // The watermark's middle in the half-size photo: (360 - 65, 640 - 40) / 2.
  ExpectNear(At(*decoded, 147, 300), {255, 255, 255}, 6);
  ExpectNear(At(ComposeScreen(), 295, 600), {0, 0, 255});

  // The capture put back the target that was active before it, which was none, so reading now must
  // log an error.
  ReadPixels(photo, {0, 0, 1, 1}, 0, 0);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "no active render target"));
}

// Two particle systems under a UI image that fills the screen: the one that asks to be drawn over the
// canvases shows over the image, the other stays under it; a picture of the cameras alone shows both.
TEST_F(CompositorTest, AParticleSystemDrawnOverTheCanvasesShowsOverTheUiAndCapturesShowEveryParticle) {
  camera->backgroundColor = {0, 0, 0, 1};
  AddImage({0, 0}, {360, 640}, {0, 0, 1, 1});
  struct Burst {
    const char* name;
    float x;
    engine::Color colour;
    bool over;
  };
  for (const Burst& b : {Burst{"Under", -1.0f, {1, 0, 0, 1}, false}, Burst{"Over", 1.0f, {0, 1, 0, 1}, true}}) {
    auto* system = engine::World::Create(b.name)->AddComponent<ParticleSystem>();
    system->transform().localPosition = {b.x, 0, 5};
    system->main.playOnAwake = false;
    // No speed, no shape and no emission rate: the one particle from Emit stays at the system's
    // position, where screenOf looks for it.
    system->main.startSpeed = 0.0f;
    system->main.startSize = 0.8f;
    system->main.startLifetime = 10.0f;
    system->main.startColor = b.colour;
    system->shape.enabled = false;
    system->emission.rateOverTime = 0.0f;
    system->renderer.overCanvases = b.over;
    system->Emit(1);
  }
  // Where each particle shows: a metre left and right of the view's centre, five metres ahead.
  const auto screenOf = [&](float x) {
    const engine::Vec3 s = camera->WorldToScreenPoint({x, 0, 5});
    return std::pair{static_cast<int>(s.x), 640 - 1 - static_cast<int>(s.y)};
  };
  const auto [underX, underY] = screenOf(-1.0f);
  const auto [overX, overY] = screenOf(1.0f);
  const engine::image::Texture screen = ComposeScreen();
  ExpectNear(At(screen, underX, underY), {0, 0, 255});
  ExpectNear(At(screen, overX, overY), {0, 255, 0});
  ExpectNear(At(screen, 180, 60), {0, 0, 255});  // the UI elsewhere

  engine::image::Texture cameras;
  // The cameras' picture leaves the canvases out, so the red particle hidden on the screen appears
  // here.
  ASSERT_TRUE(ComposeCameras({camera}, 360, 640, cameras));
  ExpectNear(At(cameras, underX, underY), {255, 0, 0});
  ExpectNear(At(cameras, overX, overY), {0, 255, 0});
}

// Over the canvases, particles fall behind the UI objects they name, drawn with what they hold after the
// particles, and over the rest of the UI; once no particle is in the air, the named ones are drawn in their
// turn again, under a UI object that lies over them. A picture of the cameras alone shows the particles.
TEST_F(CompositorTest, ParticlesOverTheCanvasesFallBehindTheUiTheyName) {
  camera->backgroundColor = {0, 0, 0, 1};
  AddImage({0, 0}, {360, 640}, {0, 0, 1, 1});
  auto* system = engine::World::Create("Flakes")->AddComponent<ParticleSystem>();
  system->main.playOnAwake = false;
  system->main.startSpeed = 0.0f;
  system->main.startSize = 0.8f;
  system->main.startLifetime = 10.0f;
  system->main.startColor = {0, 1, 0, 1};
  system->shape.enabled = false;
  system->emission.rateOverTime = 0.0f;
  system->renderer.overCanvases = true;
  system->main.simulationSpace = engine::render::SimulationSpace::World;
  for (const float x : {-1.0f, 1.0f}) {
    system->transform().localPosition = {x, 0, 5};
    system->Emit(1);
  }
  const engine::Vec3 left = camera->WorldToScreenPoint({-1.0f, 0, 5}), right = camera->WorldToScreenPoint({1.0f, 0, 5});
  const auto row = [](const engine::Vec3& s) { return 640 - 1 - static_cast<int>(s.y); };
  // A plate round the left particle's centre, as a button would be, with its red words on it; a white
  // patch over the plate's corner, drawn after it in the canvas.
  const engine::Vec2 leftAt(left.x - 180.0f, left.y - 320.0f);
  engine::ui::Image* plate = AddImage(leftAt, {40, 40}, {1, 1, 0, 1});
  auto* words = engine::World::Create("Words", &plate->gameObject());
  engine::ui::RectTransform::Ensure(*words).sizeDelta = {10, 10};
  words->AddComponent<engine::ui::Image>()->color = {1, 0, 0, 1};
  AddImage(leftAt + engine::Vec2(20, 20), {10, 10}, {1, 1, 1, 1});
  system->renderer.fallsBehind = {&plate->gameObject()};
  const engine::image::Texture screen = ComposeScreen();
  ExpectNear(At(screen, static_cast<int>(left.x), row(left)), {255, 0, 0});            // the words
  ExpectNear(At(screen, static_cast<int>(left.x) + 12, row(left)), {255, 255, 0});     // their plate
  ExpectNear(At(screen, static_cast<int>(left.x) + 18, row(left) - 18), {255, 255, 0});  // over the patch
  ExpectNear(At(screen, static_cast<int>(right.x), row(right)), {0, 255, 0});
  engine::image::Texture cameras;
  ASSERT_TRUE(ComposeCameras({camera}, 360, 640, cameras));
  ExpectNear(At(cameras, static_cast<int>(left.x), row(left)), {0, 255, 0});
  system->Clear();
  const engine::image::Texture after = ComposeScreen();
  ExpectNear(At(after, static_cast<int>(left.x) + 18, row(left) - 18), {255, 255, 255});  // the patch in its turn
}
