// The test components in their test scene: frame rate, distance read-out, the tube mesh, the swipe ball
// and the full-screen video player.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/application_data.hpp"
#include "content/download/online_downloader.hpp"
#include "devtools/application_data_test.hpp"
#include "devtools/assets_download.hpp"
#include "devtools/debug_menu_ui.hpp"
#include "devtools/devtools_test_scene.hpp"
#include "devtools/hth_debug_menu.hpp"
#include "devtools/test_components.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/media/video_player.hpp"
#include "engine/paths.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "scenes/scenes.hpp"
#include "showday/dos_modes.hpp"
#include "tests/engine/media_fixture.hpp"

namespace {

namespace gt = com::kelvane::glowtide;
using engine::screen::Orientation;

// Each test gets a fresh runtime with the developer test scene loaded and the log captured in
// `sink`. No frame has run when SetUp returns, so a test can still change the scene or the clock
// before the components' first update. Tests find components by type and step the frames
// themselves.
class TestComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::log::SetSink(sink);
    engine::screen::SetOrientation(Orientation::Portrait);
    engine::paths::SetStreamingAssetsPath(std::string(GLOWTIDE_SOURCE_DIR) + "/data");
    // Scenes are loaded by name, so they have to be registered before the Load below.
    gt::RegisterScenes();
    ASSERT_TRUE(engine::Scenes::Load(std::string(gt::kDevToolsTestScene)));
  }
  void TearDown() override {
    // Video decoding still under way is waited for before the runtime it belongs to is reset.
    engine::media::WaitForVideoDecoders();
    engine::Runtime::Reset();
    // One test slows the step to 1/30 s, so the usual 1/60 s is put back for the tests that
    // follow.
    engine::time::SetFixedStep(1.0 / 60.0);
    engine::log::SetSink(nullptr);
  }
  template <typename T>
  static T* Find() {
    return engine::World::FindFirst<T>(true);
  }
  // Before the first frame: the test videos' decoding would make the frames of a test's taps vary.
  static void WithoutTestVideo() {
    engine::World::Find("VideoTest")->SetActive(false);
    engine::World::Find("VideoLauncher")->SetActive(false);
  }
  std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
};

TEST_F(TestComponentsTest, FpsShowsTheAverageRateAndSkipsAStoppedClock) {
  engine::time::SetFixedStep(1.0 / 30.0);
  engine::Runtime::Step();
  auto* fps = Find<FPS>();
  ASSERT_NE(fps, nullptr);
  EXPECT_EQ(fps->fpsText->text, "FPS - 30.00");  // the first read-out comes on frame one

  engine::time::SetTimeScale(0.0f);
  // These forty frames pass without any game time. Counted into the average, they would lift it
  // well above 30.
  engine::Runtime::Steps(40);
  engine::time::SetTimeScale(1.0f);
  // Sixteen frames at 1/30 s give about 0.53 s of running clock after the stop before the text is
  // read again.
  engine::Runtime::Steps(16);
  EXPECT_EQ(fps->fpsText->text, "FPS - 30.00");
}

TEST_F(TestComponentsTest, DebugControllerShowsTheCameraOffset) {
  auto* controller = Find<DebugController>();
  ASSERT_NE(controller, nullptr);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  // The controller is placed so that the camera's position minus its own is (3, 4, 0), whose
  // length is √(9 + 16) = 5. Swapping the two would show negative components.
  controller->transform().SetPosition(camera->transform().position() - engine::Vec3(3.0f, 4.0f, 0.0f));
  engine::Runtime::Step();
  EXPECT_EQ(controller->debugText->text, "Distance 5 : Vector 3, 4, 0");
}

TEST_F(TestComponentsTest, TheTubeIndexesOnlyItsOwnRings) {
  auto* tube = Find<CubicBezierController>();
  ASSERT_NE(tube, nullptr);
  engine::Runtime::Step();
  for (int sides : {6, 8}) {
    SCOPED_TRACE(sides);
    tube->sides = sides;
    ASSERT_TRUE(tube->BuildMesh());
    const auto& mesh = *tube->generatedMesh->mesh;
    // Each sample is one ring of `sides` vertices. Between two neighbouring rings lie `sides`
    // quads of two triangles, or six indices each. With 10 points at resolution 5 there are 50
    // rings, so 6 sides give 300 vertices and 49 · 6 · 6 = 1764 indices.
    const int samples = tube->numPoints * tube->curveResolution;
    EXPECT_EQ(mesh.vertexCount(), samples * sides);
    EXPECT_EQ(mesh.triangles.size(), static_cast<std::size_t>((samples - 1) * sides * 6));
    // The last ring has no ring after it, so indexing one gap too many would show up here as an
    // index past the vertices.
    for (int index : mesh.triangles) {
      ASSERT_GE(index, 0);
      ASSERT_LT(index, mesh.vertexCount());
    }
    EXPECT_EQ(mesh.uv.size(), mesh.vertices.size());
  }
  // Each row spoils one setting and keeps the other two usable: two sides, a single point, then a
  // resolution of zero. BuildMesh has to refuse each with false.
  for (auto settings : {std::array{2, 10, 5}, std::array{6, 1, 5}, std::array{6, 10, 0}}) {
    tube->sides = settings[0];
    tube->numPoints = settings[1];
    tube->curveResolution = settings[2];
    // The point counts have changed, so the points are made again before the mesh is tried.
    tube->CreatePoints();
    EXPECT_FALSE(tube->BuildMesh());
  }
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "CubicBezierController: a tube needs"));
}

TEST_F(TestComponentsTest, AFallenBallComesBackInTheFirstFrameBelowTheFloor) {
  auto* test = Find<SwipeTests>();
  ASSERT_NE(test, nullptr);
  engine::physics::Rigidbody* ball = test->sphere.get();
  engine::Runtime::Step();
  // The start position is read after one frame has run, and the ball must later return to exactly
  // this point.
  const engine::Vec3 start = test->initialPosition;
  // Turning kinematic is the sign that the ball was put back. The limit of 600 frames, 10 s at 60
  // frames a second, makes a ball that never falls fail the test instead of hanging it.
  for (int frame = 0; frame < 600 && !ball->isKinematic; ++frame) {
    engine::Runtime::Step();
    // Never seen below the floor after a frame: that frame put it back.
    ASSERT_GE(ball->transform().position().y, SwipeTests::kFloorY) << "frame " << frame;
  }
  EXPECT_TRUE(ball->isKinematic);
  // Exact equality holds because the ball is placed at its start, not brought there by the
  // simulation.
  EXPECT_EQ(ball->transform().position(), start);
}

TEST_F(TestComponentsTest, TheShippedTestVideoPlaysSidewaysOnTheMainCamera) {
  engine::Runtime::Step();  // the script starts the video
  auto* fullScreen = Find<VideoPlayerFullScreen>();
  ASSERT_NE(fullScreen, nullptr);
  EXPECT_EQ(fullScreen->vid->targetCamera.get(), engine::Camera::main());
  // The weak handle turns empty when the player's object is destroyed, which ends the loop below
  // and shows that the player removed itself.
  engine::Weak<engine::GameObject> copy(&fullScreen->gameObject());
  bool sawLandscape = false;
  for (int frame = 0; frame < 300 && copy; ++frame) {
    // Waiting for the decoders before each step keeps the number of frames needed independent of
    // how fast the machine decodes.
    engine::media::WaitForVideoDecoders();
    engine::Runtime::Step();
    // Landscape lasts only while the video plays, so it is remembered here; by the end the screen
    // is in portrait again.
    sawLandscape = sawLandscape || engine::screen::GetOrientation() == Orientation::LandscapeLeft;
  }
  EXPECT_FALSE(copy);
  EXPECT_TRUE(sawLandscape);
  EXPECT_EQ(engine::screen::GetOrientation(), Orientation::Portrait);
  EXPECT_FALSE(sink->Contains(engine::LogLevel::Error, "Video"));
}

TEST_F(TestComponentsTest, TheClickTestLogsEachFinishedClick) {
  WithoutTestVideo();
  // The test adds an event system itself so that PressAndRelease has one to deliver the press.
  engine::World::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
  engine::Runtime::Step();
  ASSERT_TRUE(engine::ui::EventSystem::PressAndRelease("ClickTest"));
  engine::Runtime::RunSeconds(0.2);
  EXPECT_FALSE(sink->Contains("OnButtonPress"));  // the feedback's click comes 0.3 s after the release
  // This brings the total to 0.4 s, so the two checks lie on either side of the 0.3 s delay.
  engine::Runtime::RunSeconds(0.2);
  EXPECT_TRUE(sink->Contains("OnButtonPress"));
}

TEST_F(TestComponentsTest, TheScannersMenuIsActiveFromCreationAndClosesAfterAButton) {
  WithoutTestVideo();
  engine::World::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
  engine::GameObject* menuObject = gt::BuildHTHDebugMenuUI();
  auto* menu = menuObject->GetComponent<com::kelvane::utils::HTHDebugMenuUI>();
  ASSERT_NE(menu, nullptr);
  // Both checks run before any frame, so the active panel and its buttons must come from building
  // the menu, not from its first update.
  EXPECT_TRUE(menu->menus->activeSelf());
  EXPECT_FALSE(menu->buttons.empty());
  engine::Runtime::Step();
  const auto panelY = [&] { return engine::ui::RectTransform::Of(*menu->menus.get())->anchoredPosition().y; };
  EXPECT_FLOAT_EQ(panelY(), menu->HiddenY());

  ASSERT_TRUE(engine::ui::EventSystem::PressAndRelease("HTHDebugToggle"));
  engine::Runtime::RunSeconds(0.5);
  EXPECT_FLOAT_EQ(panelY(), 0.0f);
  ASSERT_TRUE(engine::ui::EventSystem::PressAndRelease("HTHDebugMode"));
  engine::Runtime::RunSeconds(0.5);
  // PreShow follows None in the cycle, so one press has moved the mode by exactly one step.
  EXPECT_EQ(DosModes::Instance()->modeCurrent, DosModes::Mode::PreShow);
  EXPECT_TRUE(menu->isHidden);
  EXPECT_FLOAT_EQ(panelY(), menu->HiddenY());
}

TEST_F(TestComponentsTest, TheVideoLauncherShowsItsOnMaterialWhilePlaying) {
  auto* launcher = Find<VideoLauncher>();
  ASSERT_NE(launcher, nullptr);
  bool sawOn = false;
  // At 60 frames a second, 120 frames are 2 s, long enough for the half-second video to start and
  // end within the loop.
  for (int frame = 0; frame < 120; ++frame) {
    engine::media::WaitForVideoDecoders();
    engine::Runtime::Step();
    sawOn = sawOn || launcher->rend->sharedMaterial() == launcher->on;
    // From the first frame with the on material, material and isPlaying must agree in each frame,
    // including the one where playback stops. Frames before that are not compared.
    if (sawOn) {
      EXPECT_EQ(launcher->rend->sharedMaterial() == launcher->on, launcher->isPlaying);
    }
  }
  EXPECT_TRUE(sawOn);
  EXPECT_FALSE(launcher->isPlaying);  // the half-second video has ended
  EXPECT_EQ(launcher->rend->sharedMaterial(), launcher->off);
}

TEST_F(TestComponentsTest, TheDownloadTestSubscribesOnceAndChecksThePackEntry) {
  namespace dl = com::quenbury::glowtide;
  auto* test = Find<GlowTide::Scripts::Tests::AssetsDownloadTest>();
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->PrepareeData().size(), 2u);
  // The count taken here is the baseline: refused calls must leave it alone, accepted ones raise
  // it by one in total, and destroying the component brings it back.
  const std::size_t listeners = dl::OnlineDownloader::OnThumbnailDownloadCompleted.ListenerCount();

  gt::ApplicationData::Shared().currentPackId = 0;
  // With no entries, pack 0 is out of range. The call has to log that and return before it
  // subscribes, so the listener count stays the same.
  dl::OnlineDownloader::Instance()->DataToBeDownloaded.clear();
  test->TestAssetsDownload();
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "the current pack 0 has no download entry"));
  EXPECT_EQ(dl::OnlineDownloader::OnThumbnailDownloadCompleted.ListenerCount(), listeners);

  // Resizing adds an entry for pack 0 that is still empty; the call itself has to fill it.
  dl::OnlineDownloader::Instance()->DataToBeDownloaded.resize(1);
  test->TestAssetsDownload();
  // The repeated call must neither add the two items again, which would make four, nor connect a
  // second listener.
  test->TestAssetsDownload();
  ASSERT_TRUE(dl::OnlineDownloader::Instance()->DataToBeDownloaded[0]);
  EXPECT_EQ(dl::OnlineDownloader::Instance()->DataToBeDownloaded[0]->size(), 2u);
  EXPECT_EQ(dl::OnlineDownloader::OnThumbnailDownloadCompleted.ListenerCount(), listeners + 1);
  engine::World::Destroy(&test->gameObject());
  engine::Runtime::Step();
  EXPECT_EQ(dl::OnlineDownloader::OnThumbnailDownloadCompleted.ListenerCount(), listeners);
}

TEST_F(TestComponentsTest, TheOldContentModelCopyKeepsItsDefaultsAndListRules) {
  gt::ApplicationDataTest data;
  EXPECT_TRUE(data.forceReset);
  EXPECT_EQ(data.videoCaptureQuality, 320);
  EXPECT_EQ(data.maxVideoDuration, 15);
  EXPECT_EQ(data.videoCaptureFPS, 30);
  data.deepLinkId = "old_link";
  // OnEnable drops the deep link left from before, and two titled capture options are there
  // afterwards.
  data.OnEnable();
  EXPECT_TRUE(data.deepLinkId.empty());
  ASSERT_EQ(data.captureOptions.size(), 2u);
  EXPECT_FALSE(data.captureOptions[0]->title.empty());

  EXPECT_FALSE(data.UnlockContent("nothing_here", false));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "ContentId 'nothing_here' does not exist in ApplicationData"));

  // The kind picks the list: 0 goes to the stickers, 1 to the games and 2 to the day of show,
  // while the entry of kind 4 adds to none of these three counts.
  const auto meta = [](std::string id, int kind, bool locked, bool visible) {
    auto m = std::make_shared<gt::BundleMeta>();
    m->id = std::move(id);
    m->contentType = kind;
    m->locked = locked;
    m->lockedVisible = visible;
    return m;
  };
  auto game = meta("game", 1, false, false);
  data.content = {game, meta("hidden_sticker", 0, true, false), meta("shown_sticker", 0, true, true),
                  meta("dos", 2, false, false), meta("pack", 4, false, false)};
  for (const auto& m : data.content) data.AddBundleMetaToListEnd(m);
  // The game is already in its list from the loop above, so adding it at the start must not make a
  // second entry.
  data.AddBundleMetaToListStart(game);
  EXPECT_EQ(data.gamesList.size(), 1u);
  // Both stickers are locked, but only the one with lockedVisible set gets into the list.
  ASSERT_EQ(data.oldStickersList.size(), 1u);
  EXPECT_EQ(data.oldStickersList[0]->id, "shown_sticker");
  EXPECT_EQ(data.dayOfShowList.size(), 1u);

  bool unlocked = false;
  auto connection = data.OnContentUnlockedSilently.Connect([&](gt::BundleMetaRef) { unlocked = true; });
  // The second argument chooses the silent event. Unlocking also puts the sticker into the list it
  // was kept out of, which grows from one to two.
  EXPECT_TRUE(data.UnlockContent("hidden_sticker", true));
  EXPECT_TRUE(unlocked);
  EXPECT_EQ(data.oldStickersList.size(), 2u);

  // GetJSON clears the deep link as a side effect, so one is set first to make that visible.
  data.deepLinkId = "link";
  const auto json = engine::json::Document::Parse(data.GetJSON());
  ASSERT_TRUE(json);
  // All five entries are written, including the one that went into none of the lists checked
  // above.
  EXPECT_EQ(json->Root()["content"].Size(), 5u);
  EXPECT_TRUE(data.deepLinkId.empty());
}

TEST_F(TestComponentsTest, ATapOnTheGameStartObjectStartsTheGame) {
  WithoutTestVideo();
  engine::Runtime::Step();
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  // Projecting the object's world position gives the screen point where a finger has to land to
  // hit it.
  const engine::Vec3 at = camera->WorldToScreenPoint(Find<ARGameStartTest>()->transform().position());
  // The swipe test would bring its ball under the finger.
  engine::World::Destroy(engine::World::Find("SwipeTest"));
  engine::Runtime::Step();
  engine::input::FingerDown(7, {at.x, at.y});
  // Frames run between down and up, so the press is seen before the release. Both calls carry the
  // same finger id and so form one touch.
  engine::Runtime::Steps(2);
  engine::input::FingerUp(7);
  engine::Runtime::Steps(2);
  EXPECT_TRUE(sink->Contains("ARGameStartTest: tapped"));
  EXPECT_EQ(com::kelvane::utils::StateMachine::Instance()->currentState(), com::kelvane::utils::State::GameStarted);
}

// These tests do without the test scene: SetUp records a half-second clip, and PlayToTheEnd plays
// it in a fresh copy of the player, so each test can choose the orientation it starts from.
class FullScreenVideoTest : public media_test::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    gt::RegisterScenes();
    int calls = 0;
    engine::media::VideoRecorder recorder(64, 64, 30.0f, 0, 0, media_test::kBitRate);
    // A failed recording becomes an empty path, which the next line turns into a failure before
    // any test body runs.
    video = Record(recorder, 0.5, media_test::CountingSource(64, 64, &calls)).value_or("");
    ASSERT_FALSE(video.empty());
  }
  // A copy of the player's template playing `url`, run until it has gone or 5 s have passed.
  bool PlayToTheEnd(const std::string& url, bool* sawLandscape) {
    engine::GameObject* copy = engine::Templates::Instantiate(std::string(gt::kFullScreenVideoTemplate));
    auto* player = copy->GetComponent<VideoPlayerFullScreen>();
    engine::Weak<engine::GameObject> alive(copy);
    player->Play(url);
    for (int frame = 0; frame < 300 && alive; ++frame) {
      engine::media::WaitForVideoDecoders();
      engine::Runtime::Step();
      // Landscape counts only while the player still exists, so the orientation it leaves behind
      // cannot pass for one seen during playback.
      if (alive && engine::screen::GetOrientation() == Orientation::LandscapeLeft) *sawLandscape = true;
    }
    return !alive;
  }
  std::string video;
};

TEST_F(FullScreenVideoTest, PortraitComesBackOnlyWhenThePlayerStartedInPortrait) {
  for (Orientation start : {Orientation::Portrait, Orientation::LandscapeRight}) {
    SCOPED_TRACE(static_cast<int>(start));
    engine::screen::SetOrientation(start);
    bool sawLandscape = false;
    EXPECT_TRUE(PlayToTheEnd("file://" + video, &sawLandscape));
    EXPECT_TRUE(sawLandscape);
    // The player turns the screen to LandscapeLeft and restores only portrait. Started in
    // LandscapeRight, it therefore ends in LandscapeLeft.
    EXPECT_EQ(engine::screen::GetOrientation(),
              start == Orientation::Portrait ? Orientation::Portrait : Orientation::LandscapeLeft);
  }
}

TEST_F(FullScreenVideoTest, AFailingSourceRestoresPortraitAndGoes) {
  engine::screen::SetOrientation(Orientation::Portrait);
  bool sawLandscape = false;
  // The added ending names a file that does not exist. Whether the screen turned on the way is not
  // checked, only that the player goes and portrait is there at the end.
  EXPECT_TRUE(PlayToTheEnd("file://" + video + ".missing", &sawLandscape));
  EXPECT_EQ(engine::screen::GetOrientation(), Orientation::Portrait);
}

}  // namespace
