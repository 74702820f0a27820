// The video recorder as the capture screens drive it: a clock, a recorder and a camera input over the frame
// loop, then the file read back through FFmpeg.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/video_recorder.hpp"
#include "engine/paths.hpp"
#include "engine/runtime.hpp"
#include "tests/engine/media_fixture.hpp"

using engine::Runtime;
using engine::image::Texture;
using engine::media::CameraInput;
using engine::media::RecordingClock;
using engine::media::VideoRecorder;
using media_test::CountingSource;
using media_test::kBitRate;
using media_test::Pixel;
using media_test::ProbeVideo;
using media_test::RedOfFrame;
using media_test::Solid;
namespace fs = std::filesystem;
using RecorderTest = media_test::MediaTest;

namespace {

// A file that does not open reads as empty, so callers first check that a path came back.
std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(RecorderTest, TwoSecondsAtThirtyFpsGiveSixtyH264FramesAtTheSetSizeWithoutAudio) {
  VideoRecorder recorder(160, 120, 30, 0, 0, kBitRate, 3);
  int calls = 0;
  // The source draws at twice the video's size: the recorder scales it down.
  const auto path = Record(recorder, 2.0, CountingSource(320, 240, &calls));
  // No value would mean that the completion never ran; an empty path means that it ran and
  // reported a failure.
  ASSERT_TRUE(path);
  ASSERT_FALSE(path->empty());
  EXPECT_EQ(fs::path(*path).parent_path(), dir.path() / VideoRecorder::kFolder);
  EXPECT_EQ(fs::path(*path).extension(), ".mp4");
  EXPECT_EQ(VideoFiles(), std::vector<std::string>{fs::path(*path).filename().string()});
  // The loop runs 120 frames in 2 s, and a 30 fps video takes every second one.
  EXPECT_EQ(calls, 60) << "the source draws only the frames the video takes";

  const auto probe = ProbeVideo(*path);
  ASSERT_TRUE(probe.opened);
  EXPECT_EQ(probe.codec, "h264");
  EXPECT_EQ(probe.width, 160);
  EXPECT_EQ(probe.height, 120);
  EXPECT_EQ(probe.videoStreams, 1);
  EXPECT_EQ(probe.audioStreams, 0);
  EXPECT_NEAR(probe.duration, 2.0, 0.05);
  ASSERT_EQ(probe.frames.size(), 60u);
  // The two frames at the start, one in the middle and the last, with red levels 40, 43, 130 and
  // 217, so a shift of several frames at either end would show.
  for (int n : {0, 1, 30, 59}) {
    const std::uint8_t* p = Pixel(probe.frames[n], 80, 60);
    EXPECT_NEAR(p[0], RedOfFrame(n), 8) << "frame " << n;
    EXPECT_NEAR(p[1], 90, 8) << "frame " << n;
    EXPECT_NEAR(p[2], 160, 8) << "frame " << n;
  }
}

TEST_F(RecorderTest, TheSameSessionGivesTheSameFileUnderANewName) {
  std::vector<std::string> paths;
  for (int run = 0; run < 2; ++run) {
    VideoRecorder recorder(96, 64, 30, 0, 0, kBitRate, 1);
    int calls = 0;
    // Run in both passes, so the second recording also begins later on the clock than the first.
    // Equal bytes then mean that neither the start time nor the file's name gets into the video.
    Runtime::Steps(7);  // a later start on the clock changes nothing
    const auto path = Record(recorder, 1.0, CountingSource(96, 64, &calls));
    ASSERT_TRUE(path && !path->empty());
    paths.push_back(*path);
  }
  EXPECT_NE(paths[0], paths[1]);
  EXPECT_EQ(Bytes(paths[0]), Bytes(paths[1]));
}

TEST_F(RecorderTest, AnEncoderThatFallsBehindHoldsTheFrameLoopAndTheVideoKeepsEveryFrame) {
  // The same frames twice: once with the usual queue, once with a one-frame queue in front of an encoder
  // that spends extra work on every frame, so that each frame the loop renders finds it still busy.
  std::vector<std::string> paths;
  // Sized before the loop and never resized, because each source keeps a pointer to its element.
  std::vector<int> calls(2, 0);
  // Shared and atomic because the hook counts from the encoder's side while the test holds the
  // same counter.
  auto slowed = std::make_shared<std::atomic<int>>(0);
  for (int run = 0; run < 2; ++run) {
    if (run == 1)
      engine::media::SetEncoderQueueForTests(1, [slowed] {
        // Volatile keeps the compiler from removing a loop whose result is not used.
        volatile std::uint64_t sum = 0;
        for (std::uint64_t i = 0; i < 3'000'000; ++i) sum = sum + i;
        ++*slowed;
      });
    VideoRecorder recorder(96, 64, 30, 0, 0, kBitRate, 1);
    // The queue setting is taken up when a recorder is constructed, so it can be put back at once
    // and will not reach later recorders. The 30 calls counted below show that this recorder kept
    // its hook.
    engine::media::SetEncoderQueueForTests(0, {});
    const auto path = Record(recorder, 1.0, CountingSource(96, 64, &calls[run]));
    ASSERT_TRUE(path && !path->empty());
    paths.push_back(*path);
  }
  EXPECT_EQ(calls[0], 30);
  EXPECT_EQ(calls[1], 30);
  EXPECT_EQ(slowed->load(), 30);
  EXPECT_EQ(ProbeVideo(paths[1]).frames.size(), 30u);
  // Equal bytes are a stronger check than the frame count: waiting for the encoder must not alter
  // timing or content either.
  EXPECT_EQ(Bytes(paths[0]), Bytes(paths[1]));
  EXPECT_FALSE(sink->Contains("dropped"));
}

TEST_F(RecorderTest, AnOddSideIsPaddedWithItsEdgePixelsAndTheFileSaysThePaddedSize) {
  // Both sides are rounded up to even numbers, 61 to 62 and 45 to 46, which adds a column at x 61
  // and a row at y 45.
  VideoRecorder recorder(61, 45, 30, 0, 0, kBitRate, 3);
  EXPECT_EQ(recorder.frameWidth(), 62);
  EXPECT_EQ(recorder.frameHeight(), 46);
  // Grey, with a blue last column and a blue last row.
  const auto path = Record(recorder, 0.5, [](Texture& out) {
    out = Solid(61, 45, 128, 128, 128);
    // Paints x 59 and 60 and y 43 and 44, so the pixels that the padding is copied from are blue.
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 61; ++x)
        if (x >= 59 || y >= 43) {
          std::uint8_t* p = &out.pixels[(static_cast<std::size_t>(y) * 61 + x) * 4];
          p[0] = 20;
          p[1] = 20;
          p[2] = 230;
        }
    return true;
  });
  // On failure, shows the last logged line as the reason. The check for an empty log is needed
  // because back() requires an element.
  ASSERT_TRUE(path && !path->empty()) << (sink->Lines().empty() ? "" : sink->Lines().back().text);
  const auto probe = ProbeVideo(*path);
  EXPECT_EQ(probe.width, 62);
  EXPECT_EQ(probe.height, 46);
  ASSERT_FALSE(probe.frames.empty());
  const Texture& f = probe.frames.back();
  // One point in the added column, one in the added row and the corner where they meet. Black
  // padding would fail the blue check and grey padding both.
  for (auto [x, y] : {std::pair{61, 10}, std::pair{30, 45}, std::pair{61, 45}}) {
    EXPECT_LT(Pixel(f, x, y)[0], 60) << x << "," << y;
    EXPECT_GT(Pixel(f, x, y)[2], 190) << x << "," << y;
  }
  EXPECT_NEAR(Pixel(f, 20, 20)[0], 128, 8);
}

TEST_F(RecorderTest, InvalidSettingsFinishWithNoPathAndALoggedError) {
  struct Case {
    int width, height;
    float fps;
    int bitRate;
    float keyframeInterval;
  };
  // Each case spoils a single setting and leaves the others valid, so each one must be refused on
  // its own account.
  for (const Case& c :
       {Case{0, 120, 30, kBitRate, 3}, Case{160, -2, 30, kBitRate, 3}, Case{160, 120, 0, kBitRate, 3},
        Case{160, 120, 30, 0, 3}, Case{160, 120, 30, kBitRate, -1}}) {
    sink->Clear();
    VideoRecorder recorder(c.width, c.height, c.fps, 0, 0, c.bitRate, c.keyframeInterval);
    int calls = 0;
    const auto path = Record(recorder, 0.2, CountingSource(160, 120, &calls));
    // Bad settings do not throw or stay silent: the completion still runs, with an empty path, and
    // the source is never asked for a picture.
    ASSERT_TRUE(path) << c.width << "x" << c.height;
    EXPECT_EQ(*path, "");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "no video written"));
  }
  // VideoFiles also returns an empty list when the folder does not exist, so this holds whether or
  // not the folder was made.
  EXPECT_TRUE(VideoFiles().empty());
}

TEST_F(RecorderTest, AFolderThatCannotBeWrittenFinishesWithNoPathAndNoFile) {
  // The data directory is a plain file: the recorder's folder cannot be made in it.
  const fs::path blocked = dir.Write("blocked", std::string_view("not a folder"));
  // Has to come before the recorder is built. TearDown puts the earlier path back.
  engine::paths::SetPersistentDataPath(blocked.string());
  VideoRecorder recorder(160, 120, 30, 0, 0, kBitRate, 3);
  int calls = 0;
  const auto path = Record(recorder, 0.5, CountingSource(160, 120, &calls));
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, "");
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "no video written"));
  EXPECT_TRUE(fs::is_regular_file(blocked));
}

TEST_F(RecorderTest, ARecordingWithoutFramesFinishesWithNoPath) {
  VideoRecorder recorder(160, 120, 30, 0, 0, kBitRate, 3);
  // A source that returns false has no picture to give, so the recording runs its full time
  // without a frame.
  const auto path = Record(recorder, 0.5, [](Texture&) { return false; });
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, "");
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "no frames"));
  EXPECT_TRUE(VideoFiles().empty());
}

TEST_F(RecorderTest, AnUnfinishedRecordingNeverShowsAFinishedFile) {
  {
    VideoRecorder recorder(160, 120, 30, 0, 0, kBitRate, 3);
    int calls = 0;
    // Declared after the recorder it refers to, so at the end of the block it is destroyed first.
    CameraInput input(recorder, RecordingClock(), CountingSource(160, 120, &calls));
    Runtime::RunSeconds(0.5);
    // Only the last suffix counts as the extension, so "video-1.mp4.part" gives ".part".
    for (const auto& name : VideoFiles()) EXPECT_EQ(fs::path(name).extension(), ".part") << name;
  }  // dropped without finishing: abandoned
  // Abandoned work may still be under way when the block ends, so the folder is listed only after
  // the recorders are done.
  engine::media::WaitForRecorders();
  EXPECT_TRUE(VideoFiles().empty());
}

TEST_F(RecorderTest, TheUnfinishedFileOfAKilledRunIsRemovedAndNeverCounted) {
  const fs::path folder = dir.path() / VideoRecorder::kFolder;
  fs::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the leftover is on disk before
  // the recorder is built.
  std::ofstream(folder / "video-1.mp4.part") << "half a video";
  VideoRecorder recorder(160, 120, 30, 0, 0, kBitRate, 1);
  int calls = 0;
  const auto path = Record(recorder, 0.5, CountingSource(160, 120, &calls));
  ASSERT_TRUE(path);
  // The new video takes number 1 although the leftover carried it: unfinished files do not use up
  // numbers.
  EXPECT_EQ(fs::path(*path).filename(), "video-1.mp4");
  EXPECT_EQ(VideoFiles(), std::vector<std::string>{"video-1.mp4"});
}

TEST_F(RecorderTest, AResultPendingAtResetIsDropped) {
  VideoRecorder recorder(160, 120, 30, 0, 0, kBitRate, 3);
  int calls = 0;
  {
    // The block ends the camera input before FinishWriting, the same order that Record keeps with
    // Dispose.
    CameraInput input(recorder, RecordingClock(), CountingSource(160, 120, &calls));
    Runtime::RunSeconds(0.2);
  }
  bool called = false;
  recorder.FinishWriting([&](std::string) { called = true; });
  // After this wait the result is ready but undelivered, since completions run in the frame loop.
  // The reset therefore falls in between, and the two steps after it would have delivered the
  // result.
  engine::media::WaitForRecorders();
  Runtime::Reset();
  Runtime::Steps(2);
  EXPECT_FALSE(called);
}
