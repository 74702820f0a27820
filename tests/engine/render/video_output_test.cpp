// The media layer through the compositor: a recording of a camera has that camera's pixels, and a playing
// video shows on its camera's near plane or in its renderer's material.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/ar/tracking.hpp"
#include "engine/camera.hpp"
#include "engine/media/video_player.hpp"
#include "engine/media/video_recorder.hpp"
#include "engine/render/camera_feed.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/video_output.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/world.hpp"
#include "tests/engine/media_fixture.hpp"

using engine::Runtime;
using engine::World;
using engine::media::VideoPlayer;
using engine::media::VideoRecorder;
using media_test::Pixel;

namespace {

// Fixture of a small screen with one camera. Its helpers chain: RecordFeed writes a video of a
// known solid colour and returns its path, PlayFile plays that path, and ExpectColour checks
// pixels against the colour recorded.
class VideoOutputTest : public media_test::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    engine::screen::SetSize(320, 240);
    camera = World::Create("Main Camera")->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    // The screen size is shared by the whole process, so the test's 320 x 240 must not stay behind
    // for the next test.
    engine::screen::SetSize(1080, 1920);
    MediaTest::TearDown();
  }
  // A second of the camera over a solid feed, recorded at 160 x 120 and 30 fps.
  std::string RecordFeed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The feed, the recording and the test screen all have the shape 4:3 (64 x 48, 160 x 120, 320
    // x 240).
    engine::render::SetCameraFeed(media_test::Solid(64, 48, r, g, b));
    camera->gameObject().AddComponent<engine::ar::VideoBackground>();
    VideoRecorder recorder(160, 120, 30, 0, 0, media_test::kBitRate, 1);
    auto input = engine::render::NewCameraInput(recorder, engine::media::RecordingClock(), {camera});
    Runtime::RunSeconds(1.0);
    // A second at 30 fps is about 30 frames; asking for more than 20 leaves room at the start and
    // end.
    EXPECT_GT(input->FramesCommitted(), 20);
    // The input was made on this recorder, so it is disposed of before the recorder is finished.
    input->Dispose();
    const auto path = Finish(recorder);
    EXPECT_TRUE(path && !path->empty());
    // The check above is an EXPECT because an ASSERT cannot return from a function with a result.
    // After a failed recording the test goes on with an empty path.
    return path.value_or("");
  }
  // Plays `path` until the player shows its first picture.
  VideoPlayer* PlayFile(const std::string& path) {
    auto* player = World::Create("Screen")->AddComponent<VideoPlayer>();
    player->url = "file://" + path;
    player->Play();
    // Waiting for the decoders before each step makes the limit of five a count of frames, not a
    // race with decoding. If no picture comes, the loop ends and the check below fails.
    for (int i = 0; i < 5 && player->texture().Empty(); ++i) {
      engine::media::WaitForVideoDecoders();
      Runtime::Step();
    }
    EXPECT_FALSE(player->texture().Empty());
    return player;
  }
  // Compares the first three bytes of the pixel as red, green and blue, each within `tolerance`
  // either way; a fourth byte is not looked at.
  static void ExpectColour(const std::uint8_t* p, int r, int g, int b, int tolerance) {
    EXPECT_NEAR(p[0], r, tolerance);
    EXPECT_NEAR(p[1], g, tolerance);
    EXPECT_NEAR(p[2], b, tolerance);
  }

  // Made anew in SetUp. One test destroys the object it belongs to, after which the pointer must
  // not be followed.
  engine::Camera* camera = nullptr;
};

}  // namespace

TEST_F(VideoOutputTest, ARecordingOfACameraOverASolidFeedHasThatColourInEveryFrame) {
  const media_test::Probe probe = media_test::ProbeVideo(RecordFeed(200, 60, 30));
  ASSERT_TRUE(probe.opened);
  EXPECT_EQ(probe.width, 160);
  EXPECT_EQ(probe.height, 120);
  // Without this, a video with no frames would pass the loop below unchecked.
  ASSERT_GT(probe.frames.size(), 20u);
  // Each frame is sampled at its first pixel, its centre and its last pixel. The tolerance of 8
  // allows for what video compression does to the colour.
  for (const auto& frame : probe.frames)
    for (auto [x, y] : {std::pair{0, 0}, {80, 60}, {159, 119}}) ExpectColour(Pixel(frame, x, y), 200, 60, 30, 8);
}

TEST_F(VideoOutputTest, TheInputOfDestroyedCamerasGivesNoFrames) {
  VideoRecorder recorder(160, 120, 30, 0, 0, media_test::kBitRate, 1);
  auto input = engine::render::NewCameraInput(recorder, engine::media::RecordingClock(), {camera});
  Runtime::Step();
  const long before = input->FramesCommitted();
  EXPECT_EQ(before, 1);
  // The input was given this camera and is still alive, so it has to notice that the camera is
  // gone.
  World::DestroyImmediate(&camera->gameObject());
  // Half a second at 30 fps would add about 15 frames if the input still committed any.
  Runtime::RunSeconds(0.5);
  EXPECT_EQ(input->FramesCommitted(), before);
}

TEST_F(VideoOutputTest, APlayerOnTheCameraNearPlaneFillsThatCamerasViewOverItsContent) {
  const std::string path = RecordFeed(20, 180, 90);
  // The live feed has the same colour as the recording. Left in place, it would make the checks
  // below pass even if the player drew nothing.
  World::DestroyImmediate(camera->gameObject().GetComponent<engine::ar::VideoBackground>());
  camera->backgroundColor = {0, 0, 0, 1};
  // A red sprite the picture covers.
  auto* sprite = World::Create("Red")->AddComponent<engine::render::SpriteRenderer>();
  sprite->sprite = engine::render::Sprite::Create(engine::render::NewTexture(100, 100, {1, 0, 0, 1}), {0, 0, 100, 100});
  sprite->transform().localPosition = {0, 0, 5};
  VideoPlayer* player = PlayFile(path);
  player->targetCamera = camera;

  engine::image::Texture frame;
  // No frame is stepped between setting the target camera and composing: the compositor takes the
  // player's settings as they stand at the call.
  ASSERT_TRUE(engine::render::ComposeCameras({camera}, 320, 240, frame));
  // Edge pixels are softened by the filter; the rest is the picture.
  for (auto [x, y] : {std::pair{2, 2}, {160, 120}, {317, 237}}) ExpectColour(Pixel(frame, x, y), 20, 180, 90, 10);

  // Half transparent: half the red sprite shows through.
  player->targetCameraAlpha = 0.5f;
  ASSERT_TRUE(engine::render::ComposeCameras({camera}, 320, 240, frame));
  // Over red (255, 0, 0) the picture (20, 180, 90) at half strength gives (137, 90, 45).
  ExpectColour(Pixel(frame, 160, 120), (255 + 20) / 2, 90, 45, 10);
  // The sprite does not reach this corner, so the picture mixes with the black background: half of
  // (20, 180, 90) is (10, 90, 45).
  ExpectColour(Pixel(frame, 5, 5), 10, 90, 45, 10);

  // Another camera's frame, or a stopped player, shows no picture.
  auto* other = World::Create("Other")->AddComponent<engine::Camera>();
  other->backgroundColor = {0, 0, 1, 1};
  ASSERT_TRUE(engine::render::ComposeCameras({other}, 320, 240, frame));
  ExpectColour(Pixel(frame, 5, 5), 0, 0, 255, 2);
  player->Stop();
  ASSERT_TRUE(engine::render::ComposeCameras({camera}, 320, 240, frame));
  // Back to the camera's own black, since the corner lies outside the sprite.
  ExpectColour(Pixel(frame, 5, 5), 0, 0, 0, 2);
}

// Prepared and waiting, a player holds its first picture but leaves its camera's view alone; the picture
// covers the view from the frame playback starts, and a pause keeps it there.
TEST_F(VideoOutputTest, APreparedPlayerCoversItsCameraOnlyOnceItPlays) {
  const std::string path = RecordFeed(20, 180, 90);
  World::DestroyImmediate(camera->gameObject().GetComponent<engine::ar::VideoBackground>());
  camera->backgroundColor = {0, 0, 0, 1};
  auto* player = World::Create("Screen")->AddComponent<VideoPlayer>();
  player->url = "file://" + path;
  player->targetCamera = camera;
  player->Prepare();
  for (int i = 0; i < 5 && !player->isPrepared(); ++i) {
    engine::media::WaitForVideoDecoders();
    Runtime::Step();
  }
  ASSERT_TRUE(player->isPrepared());
  // The picture is already there, so the black view below cannot be put down to a frame still
  // missing.
  ASSERT_FALSE(player->texture().Empty());
  engine::image::Texture frame;
  // Ten more frames show that a prepared player does not start by itself.
  Runtime::Steps(10);
  ASSERT_TRUE(engine::render::ComposeCameras({camera}, 320, 240, frame));
  ExpectColour(Pixel(frame, 160, 120), 0, 0, 0, 2);

  player->Play();
  // One frame after Play is enough for the picture to cover the view.
  Runtime::Step();
  ASSERT_TRUE(player->isPlaying());
  ASSERT_TRUE(engine::render::ComposeCameras({camera}, 320, 240, frame));
  ExpectColour(Pixel(frame, 160, 120), 20, 180, 90, 10);
  player->Pause();
  Runtime::Steps(3);
  ASSERT_TRUE(engine::render::ComposeCameras({camera}, 320, 240, frame));
  ExpectColour(Pixel(frame, 160, 120), 20, 180, 90, 10);
}

TEST_F(VideoOutputTest, APlayerInMaterialModeShowsItsPictureAsTheNamedTextureOfTheRenderersMaterial) {
  const std::string path = RecordFeed(220, 200, 40);
  auto* renderer = World::Create("Tv")->AddComponent<engine::render::MeshRenderer>();
  const auto shared = std::make_shared<engine::render::Material>();
  renderer->SetSharedMaterial(shared);
  VideoPlayer* player = PlayFile(path);
  player->renderMode = engine::media::VideoRenderMode::MaterialOverride;
  player->targetMaterialRenderer = renderer;
  player->targetMaterialProperty = "_EmissionMap";
  // The player puts its picture into the material during a frame, so the new settings need a step
  // before they show.
  Runtime::Step();
  const engine::render::TextureRef shown = renderer->material().GetTexture("_EmissionMap");
  ASSERT_TRUE(shown);
  // 160 is the width of the recording, so this is the video's own picture.
  ASSERT_EQ(shown->width, 160);
  ExpectColour(Pixel(*shown, 80, 60), 220, 200, 40, 10);
  // The override goes to the renderer's own material; other users of the shared one must not see
  // the video.
  EXPECT_FALSE(shared->GetTexture("_EmissionMap")) << "the shared material is left alone";
  EXPECT_FALSE(renderer->material().mainTexture);

  // An empty property name means the main texture.
  player->targetMaterialProperty.clear();
  Runtime::Step();
  EXPECT_EQ(renderer->material().mainTexture, shown);
}
