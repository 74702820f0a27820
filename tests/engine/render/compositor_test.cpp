#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/device.hpp"
#include "engine/camera.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/render/camera_feed.hpp"
#include "engine/render/compositor.hpp"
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
  const std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
  return {p[0], p[1], p[2]};
}

void ExpectNear(const Rgb& got, const Rgb& want, int tolerance = 2) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
}

class CompositorTest : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    engine::screen::SetSize(360, 640);
    cameraObject = engine::World::Create("Main Camera");
    cameraObject->tag = std::string(engine::kMainCameraTag);
    camera = cameraObject->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    engine::screen::SetSize(1080, 1920);
    DeviceTest::TearDown();
  }
  // A one-unit square sprite of one colour, `distance` metres in front of the camera.
  SpriteRenderer* AddSprite(const char* name, engine::Color colour, engine::Vec3 at) {
    auto* r = engine::World::Create(name)->AddComponent<SpriteRenderer>();
    r->transform().localPosition = at;
    r->sprite = Sprite::Create(NewTexture(100, 100, colour), {0, 0, 100, 100});
    return r;
  }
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
  engine::ui::Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(CompositorTest, AScreenshotOfASolidFeedIsThatColourWhereNothingIsDrawn) {
  glowtide::testing::ScratchDir dir;
  ASSERT_TRUE(engine::image::WritePng(MakeTexture(64, 48, {30 / 255.0f, 140 / 255.0f, 200 / 255.0f, 1}),
                                      dir.path() / "feed.png"));
  cameraObject->AddComponent<VideoBackground>();
  AddSprite("Red", {1, 0, 0, 1}, {0, 0, 5});
  AddImage({100, -200}, {80, 60}, {0, 1, 0, 1});

  std::ostringstream answers;
  com::kelvane::glowtide::app::Device device(answers);
  device.HandleLine("@camera-feed " + (dir.path() / "feed.png").string());
  device.HandleLine("@screenshot " + (dir.path() / "shot.png").string());
  ASSERT_EQ(answers.str(), "");
  device.HandleLine("@screenshot " + (dir.path() / "shot.png" / "x.png").string());
  EXPECT_NE(answers.str().find("@error @screenshot: cannot write"), std::string::npos);

  const engine::image::Texture shot = engine::image::DecodeFile(dir.path() / "shot.png");
  ASSERT_EQ(shot.width, 360);
  ASSERT_EQ(shot.height, 640);
  for (auto [x, y] : {std::pair{0, 0}, {359, 0}, {0, 639}, {359, 639}, {180, 100}, {20, 320}})
    ExpectNear(At(shot, x, y), {30, 140, 200});
  ExpectNear(At(shot, 180, 320), {255, 0, 0});
  // The image's centre: 100 right of and 200 below the screen's centre.
  ExpectNear(At(shot, 280, 520), {0, 255, 0});
}

TEST_F(CompositorTest, WithoutAVideoBackgroundTheCameraShowsItsClearColourAndNoCameraShowsBlack) {
  SetCameraFeed(MakeTexture(8, 8, {1, 1, 1, 1}));
  const engine::image::Texture screen = ComposeScreen();
  ASSERT_EQ(screen.width, 360);
  ExpectNear(At(screen, 10, 10), {0, 0, 0});
  cameraObject->SetActive(false);
  engine::image::Texture frame;
  ASSERT_TRUE(ComposeCameras({}, 4, 2, frame));
  EXPECT_EQ(frame.pixels.size(), 4u * 2 * 4);
  EXPECT_FALSE(ComposeCameras({}, 0, 2, frame));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "cannot draw a frame of 0x2"));
}
