// Holding the shutter in video mode records the AR view; the finished MP4 reaches the host's gallery once
// the recorder has reported it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/camera_button.hpp"
#include "capture/video_capture_driver.hpp"
#include "content/data_manager.hpp"
#include "engine/input.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/capture/capture_fixture.hpp"
#include "tests/engine/media_probe.hpp"

namespace {

namespace fs = std::filesystem;
using capture_test::kQuadrants;
using capture_test::State;
using capture_test::Near;
using capture_test::Rgb;

class VideoCapture : public capture_test::CaptureScene {
 protected:
  void SetUp() override {
    CaptureScene::SetUp();
    states = com::kelvane::utils::StateMachine::OnStateChange.Connect([this](State s) {
      entered.push_back(s);
      // What the stored setting holds at the moment the recording is stopped.
      if (s == State::AllowSaveCheckForVideo) pathAtStop = engine::prefs::GetString("videopath");
    });
    Lines({"@press VideoMode", "@seconds 0.5"});
  }
  static com::kelvane::ui::CameraButton* Shutter() {
    return engine::World::FindIncludingInactive("Shutter")->GetComponent<com::kelvane::ui::CameraButton>();
  }
  int Count(State s) const { return static_cast<int>(std::count(entered.begin(), entered.end(), s)); }
  // The files in the recorder's folder.
  std::vector<std::string> VideoFolder() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(engine::paths::PersistentDataPath()) / "Videos", ec))
      names.push_back(e.path().filename().string());
    return names;
  }

  engine::Connection states;
  std::vector<State> entered;
  std::string pathAtStop = "unread";
};

TEST_F(VideoCapture, VideoSizeFollowsTheNearestStandardAspectAndIsEven) {
  struct Case {
    int screenW, screenH, quality, w, h;
  };
  const Case cases[] = {
      {1080, 2340, 720, 720, 1280}, {1536, 2048, 720, 720, 960}, {2340, 1080, 720, 720, 406},
      {2048, 1536, 1024, 1024, 768}, {600, 1067, 720, 600, 1066}, {1000, 1000, 720, 720, 960},
  };
  for (const Case& c : cases) {
    const auto size = VideoCaptureDriver::SizeFor(c.screenW, c.screenH, c.quality);
    EXPECT_EQ(size.width, c.w) << c.screenW << "x" << c.screenH;
    EXPECT_EQ(size.height, c.h) << c.screenW << "x" << c.screenH;
  }
}

TEST_F(VideoCapture, ATapRecordsNothingAHoldRecordsAnMp4WithoutAudioHandedOverOnceFinished) {
  Lines({"@press Shutter", "@seconds 1"});
  EXPECT_EQ(Current(), State::Stickers);
  EXPECT_TRUE(entered.empty());
  EXPECT_TRUE(gallery.empty());

  Lines({"@press Shutter 0.6", "@frames 6"});
  EXPECT_EQ(Count(State::VideoRecording), 1);
  EXPECT_EQ(Current(), State::VideoConfirmSave);
  // Stopped, not finished: nothing is stored yet.
  EXPECT_EQ(pathAtStop, "");
  Lines({"@press VideoSaveYes", "@seconds 0.5"});
  Settle();
  Lines({"@frames 2"});
  EXPECT_EQ(Count(State::VideoSave), 1);
  EXPECT_EQ(Current(), State::Sticker);
  // The host gets this recording's finished file, never an earlier one or none.
  const std::string path = engine::prefs::GetString("videopath");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(gallery.size(), 1u);
  EXPECT_EQ(gallery[0].path, path);
  EXPECT_TRUE(gallery[0].existed);

  const media_test::Probe probe = media_test::ProbeVideo(path);
  ASSERT_TRUE(probe.opened);
  EXPECT_EQ(probe.audioStreams, 0);
  EXPECT_EQ(probe.videoStreams, 1);
  const auto size = VideoCaptureDriver::SizeFor(1080, 1920, 320);
  EXPECT_EQ(probe.width, size.width);
  EXPECT_EQ(probe.height, size.height);
  ASSERT_FALSE(probe.frames.empty());
  // A frame of the AR view: the camera feed's quadrants.
  const engine::image::Texture& frame = probe.frames.back();
  const int qx[2] = {frame.width / 4, frame.width * 3 / 4}, qy[2] = {frame.height / 4, frame.height * 3 / 4};
  for (int q = 0; q < 4; ++q)
    EXPECT_TRUE(Near(capture_test::PixelAt(frame, qx[q % 2], qy[q / 2]), kQuadrants[q], 40)) << q;
}

TEST_F(VideoCapture, TheLengthLimitEndsTheRecordingAndAFailedRecorderTellsTheHostNothing) {
  auto* data = com::kelvane::glowtide::DataManager::Instance()->applicationData;
  data->maxVideoDuration = 1;
  data->videoCaptureFPS = 0;  // a recorder that cannot write
  Lines({"@press Shutter 3", "@frames 6"});
  EXPECT_EQ(Count(State::VideoRecording), 1);
  EXPECT_EQ(Count(State::AllowSaveCheckForVideo), 1);
  EXPECT_EQ(Shutter()->progressImage->fillAmount(), 0.0f);
  Lines({"@press VideoSaveYes", "@seconds 0.5"});
  Settle();
  Lines({"@frames 2"});
  EXPECT_EQ(Current(), State::Sticker);
  EXPECT_TRUE(gallery.empty());
  EXPECT_EQ(engine::prefs::GetString("videopath"), "");
  EXPECT_TRUE(sink->Contains("no finished video to hand to the gallery"));
}

}  // namespace

namespace {

class HeldPress : public VideoCapture {};

TEST_F(HeldPress, SlidingOffTheShutterKeepsRecordingUntilTheFingerLiftsAndBadHoldsAreReported) {
  const char* bad[] = {"@press Shutter soon", "@press Shutter 1 2", "@press Shutter -1"};
  for (const char* line : bad) {
    answers.str("");
    Lines({line});
    EXPECT_EQ(Answers().rfind("@error malformed command: ", 0), 0u) << line;
  }
  answers.str("");
  Lines({"@press NoSuchButton 1"});
  EXPECT_EQ(Answers(), "@error @press: no active UI object named NoSuchButton\n");
  EXPECT_TRUE(entered.empty());

  // Held in place past the half second, then slid far to the side: still recording until the lift.
  const engine::Vec2 at = Shutter()->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect().center();
  engine::input::FingerDown(50, at);
  Lines({"@seconds 0.7"});
  EXPECT_EQ(Count(State::VideoRecording), 1);
  for (int step = 1; step <= 10; ++step) {
    engine::input::FingerMove(50, at + engine::Vec2(40.0f * static_cast<float>(step), 0));
    Lines({"@frames 1"});
  }
  Lines({"@seconds 0.5"});
  EXPECT_EQ(Current(), State::VideoRecording);
  engine::input::FingerUp(50);
  Lines({"@frames 6"});
  EXPECT_EQ(Count(State::AllowSaveCheckForVideo), 1);
}

}  // namespace

namespace {

class QuitWhileRecording : public VideoCapture {};

TEST_F(QuitWhileRecording, ARecordingStillRunningIsEndedAsALiftWouldAndItsFileFinishedAndStored) {
  const engine::Vec2 at = Shutter()->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect().center();
  engine::input::FingerDown(50, at);
  Lines({"@seconds 1.5"});
  ASSERT_EQ(Current(), State::VideoRecording);
  device->Finish();
  EXPECT_EQ(Count(State::AllowSaveCheckForVideo), 1);
  const std::string path = engine::prefs::GetString("videopath");
  ASSERT_FALSE(path.empty());
  const media_test::Probe probe = media_test::ProbeVideo(path);
  ASSERT_TRUE(probe.opened);
  EXPECT_GE(probe.frames.size(), 25u);  // about a second at the content's 30 fps
  EXPECT_EQ(VideoFolder(), std::vector<std::string>{fs::path(path).filename().string()});
  // Not confirmed by the user: the host is not told.
  EXPECT_TRUE(gallery.empty());
  engine::input::FingerUp(50);
}

TEST_F(QuitWhileRecording, AVideoConfirmedJustBeforeTheQuitReachesTheHostWhole) {
  // The yes is tapped and released; its click, due a moment later, is still pending at the quit.
  Lines({"@press Shutter 1", "@frames 6", "@press VideoSaveYes", "@frames 2"});
  ASSERT_EQ(Count(State::VideoSave), 0);
  device->Finish();
  const std::string path = engine::prefs::GetString("videopath");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(gallery.size(), 1u);
  EXPECT_EQ(gallery[0].path, path);
  EXPECT_TRUE(gallery[0].existed);
  EXPECT_FALSE(media_test::ProbeVideo(path).frames.empty());
  EXPECT_EQ(VideoFolder(), std::vector<std::string>{fs::path(path).filename().string()});
}

}  // namespace

namespace {

// A recording the user does not keep is removed with its stored path; a kept one stays.
class DeclinedVideo : public VideoCapture {
 protected:
  // The recorder's finish arrives in a frame; the removal it starts waits for the store to commit the
  // cleared path, which a frame then sees, and runs on the file worker.
  void SettleTwice() {
    Settle();
    engine::prefs::Flush();
    Lines({"@frames 1"});
    Settle();
  }
};

TEST_F(DeclinedVideo, NoRemovesTheRecordingAndItsStoredPathAndYesOnTheNextKeepsThatOne) {
  Lines({"@press Shutter 1", "@frames 6"});
  ASSERT_EQ(Current(), State::VideoConfirmSave);
  Settle();
  const std::string declined = engine::prefs::GetString("videopath");
  ASSERT_FALSE(declined.empty());
  ASSERT_TRUE(fs::exists(declined));
  Lines({"@press VideoSaveNo", "@seconds 0.5"});
  SettleTwice();
  EXPECT_EQ(Current(), State::Sticker);
  EXPECT_FALSE(fs::exists(declined));
  EXPECT_FALSE(engine::prefs::HasKey("videopath"));
  EXPECT_EQ(VideoFolder(), std::vector<std::string>{});
  EXPECT_TRUE(gallery.empty());

  // Declined right after the stop, the recorder perhaps still finishing the file: removed all the same.
  Lines({"@seconds 1", "@press Shutter 1", "@frames 6", "@press VideoSaveNo", "@seconds 0.5"});
  SettleTwice();
  EXPECT_EQ(VideoFolder(), std::vector<std::string>{});
  EXPECT_FALSE(engine::prefs::HasKey("videopath"));

  Lines({"@seconds 1", "@press Shutter 1", "@frames 6", "@press VideoSaveYes", "@seconds 0.5"});
  SettleTwice();
  Lines({"@frames 2"});
  const std::string kept = engine::prefs::GetString("videopath");
  ASSERT_EQ(gallery.size(), 1u);
  EXPECT_EQ(gallery[0].path, kept);
  EXPECT_FALSE(media_test::ProbeVideo(kept).frames.empty());
  EXPECT_EQ(VideoFolder(), std::vector<std::string>{fs::path(kept).filename().string()});
}

// The store commits on a thread of its own: while another connection keeps it from committing, the declined
// file stays, so a kill then still finds the file its stored path names.
TEST_F(DeclinedVideo, TheFileStaysUntilTheStoreFileNoLongerNamesIt) {
  glowtide::testing::ScratchDir scratch;
  const std::string store = (scratch.path() / "settings.db").string();
  engine::prefs::Open(store);
  ASSERT_TRUE(engine::prefs::IsOpen());
  Lines({"@press Shutter 1", "@frames 6"});
  Settle();
  const std::string declined = engine::prefs::GetString("videopath");
  ASSERT_TRUE(fs::exists(declined));
  ASSERT_TRUE(engine::prefs::Flush());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  Lines({"@press VideoSaveNo", "@seconds 0.5"});
  Settle();
  Lines({"@frames 2"});
  Settle();
  EXPECT_EQ(Current(), State::Sticker);
  EXPECT_TRUE(fs::exists(declined));
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  SettleTwice();
  EXPECT_FALSE(fs::exists(declined));
  EXPECT_EQ(VideoFolder(), std::vector<std::string>{});
  engine::prefs::Close();
  engine::prefs::Open(store);
  EXPECT_FALSE(engine::prefs::HasKey("videopath"));
  engine::prefs::Close();
}

TEST_F(DeclinedVideo, ARefusedStoragePermissionRemovesTheRecordingAsTheQuestionsCancelDoes) {
  struct Case {
    const char* name;
    State asked;                      // the screen the stopped recording comes to
    std::vector<std::string> answer;  // from there to the sticker screen
  };
  // Never asked: the request screen, whose continue the OS refuses; asked before: the error screen's cancel.
  const Case cases[] = {{"refused", State::AllowSaveAsk, {"@press Continue", "@seconds 1"}},
                        {"error, cancel", State::AllowSaveError, {"@press Cancel", "@seconds 1"}}};
  Lines({"@permission storage denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines({"@seconds 1", "@press Shutter 1", "@frames 6"});
    Settle();
    ASSERT_EQ(Current(), c.asked);
    const std::string recorded = engine::prefs::GetString("videopath");
    ASSERT_TRUE(fs::exists(recorded));
    Lines(c.answer);
    SettleTwice();
    EXPECT_EQ(Current(), State::Sticker);
    EXPECT_FALSE(fs::exists(recorded));
    EXPECT_EQ(VideoFolder(), std::vector<std::string>{});
  }
  EXPECT_TRUE(gallery.empty());
}

}  // namespace
