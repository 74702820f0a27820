// The video player on files the recorder made: prepare, play, the loop point and the frames it shows, and
// what a file that does not play does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/media/video_player.hpp"
#include "engine/media/video_recorder.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/engine/media_fixture.hpp"

using engine::Runtime;
using engine::World;
using engine::media::VideoPlayer;
using engine::media::VideoRecorder;
using engine::media::WaitForVideoDecoders;
using media_test::Pixel;
using media_test::RedOfFrame;

namespace {

// Each test gets a fresh player on a world object, with every event it raises counted. The
// handlers write to counts through this, and player is a plain pointer to a component the fixture
// does not delete.
class PlayerTest : public media_test::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    player = World::Create("Main Camera")->AddComponent<VideoPlayer>();
    prepared = player->prepareCompleted.Connect([this](VideoPlayer&) { ++counts.prepared; });
    started = player->started.Connect([this](VideoPlayer&) { ++counts.started; });
    looped = player->loopPointReached.Connect([this](VideoPlayer&) { ++counts.looped; });
    failed = player->errorReceived.Connect([this](VideoPlayer&, const std::string&) { ++counts.errors; });
  }

  // 2 s at 30 fps, 160 x 120: 60 frames whose red level counts them.
  std::string RecordTwoSeconds() {
    // The recorder can be local because Record finishes it and waits for the file before
    // returning, so the path names a complete video.
    VideoRecorder recorder(160, 120, 30, 0, 0, media_test::kBitRate, 1);
    int calls = 0;
    const auto path = Record(recorder, 2.0, media_test::CountingSource(160, 120, &calls));
    EXPECT_TRUE(path && !path->empty());
    return path.value_or("");
  }
  // One frame, with every result the decoder had to give by its start.
  void Frame() {
    // Waiting before the step makes the frame numbers in these tests exact; otherwise a picture
    // could arrive a frame earlier or later depending on how fast the decoder ran.
    WaitForVideoDecoders();
    Runtime::Step();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Samples the centre of the 160 x 120 picture. The texture must not be empty, since Pixel checks
  // no bounds.
  int RedShown() const { return Pixel(player->texture(), 80, 60)[0]; }

  struct Counts {
    int prepared = 0, started = 0, looped = 0, errors = 0;
  } counts;
  VideoPlayer* player = nullptr;
  engine::Connection prepared, started, looped, failed;
};

}  // namespace

TEST_F(PlayerTest, PreparesAndPlaysARecordedFileToItsLoopPoint) {
  player->url = "file://" + RecordTwoSeconds();
  player->Prepare();
  // One frame is enough to prepare: the wait lets the decoder finish and the step delivers its
  // result.
  Frame();
  EXPECT_EQ(counts.prepared, 1);
  ASSERT_TRUE(player->isPrepared());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frameCount(), 60u);
  EXPECT_DOUBLE_EQ(player->frameRate(), 30);
  EXPECT_DOUBLE_EQ(player->length(), 2.0);
  EXPECT_EQ(player->width(), 160);
  EXPECT_EQ(player->height(), 120);
  ASSERT_EQ(player->texture().width, 160);
  EXPECT_EQ(player->textureFrame(), 0);
  // Encoding is lossy, so the level is compared with a tolerance. Neighbouring frames differ by 3,
  // so 8 still accepts a picture two frames off; textureFrame pins the exact one.
  EXPECT_NEAR(RedShown(), RedOfFrame(0), 8);
  Frames(5);
  EXPECT_EQ(player->frame(), -1) << "prepared, not playing";

  player->Play();
  Frame();
  EXPECT_EQ(counts.started, 1);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->frame(), 0);
  // 1 s later (60 frames of 1/60 s) the video is at its frame 30, and the next frame shows its picture.
  Frames(60);
  EXPECT_NEAR(player->time(), 1.0, 1e-9);
  EXPECT_EQ(player->frame(), 30);
  Frame();
  EXPECT_EQ(player->textureFrame(), 30);
  EXPECT_NEAR(RedShown(), RedOfFrame(30), 8);

  // The frame that started playback was at time 0. Since then 60 + 1 steps have run, and 58 more
  // make 119, or 119/60 s, one step short of the end.
  Frames(58);  // 1.983 s
  EXPECT_EQ(counts.looped, 0);
  EXPECT_TRUE(player->isPlaying());
  Frame();  // 2 s: the end
  EXPECT_EQ(counts.looped, 1);
  EXPECT_FALSE(player->isPlaying());
  // At 2 s the position would work out as frame 60, but the player stays on the last frame that
  // exists, 59.
  EXPECT_EQ(player->frame(), 59);
  Frame();
  EXPECT_NEAR(RedShown(), RedOfFrame(59), 8);
  // Half a second more shows that the loop point is reported once and that playback does not start
  // again by itself.
  Frames(30);
  EXPECT_EQ(counts.looped, 1);
  EXPECT_EQ(counts.started, 1);
  EXPECT_EQ(counts.errors, 0);
}

TEST_F(PlayerTest, ALoopingVideoStartsAgainAtEachLoopPoint) {
  player->url = RecordTwoSeconds();  // a plain path plays as well
  player->isLooping = true;
  player->Play();  // prepares first
  Frame();
  EXPECT_EQ(counts.prepared, 1);
  EXPECT_EQ(counts.started, 1);
  // 120 steps after the start is exactly 2 s, so the position has just wrapped to frame 0.
  Frames(120);
  EXPECT_EQ(counts.looped, 1);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->frame(), 0);
  // 12 steps are 0.2 s, which is frame 6. The picture was chosen at the step before, 11/60 s or
  // 5.5 frames in, so it is frame 5 with a red level of 55.
  Frames(12);
  EXPECT_EQ(player->frame(), 6);
  EXPECT_NEAR(RedShown(), RedOfFrame(5), 8) << "the picture follows a frame behind, from the start again";
  // 120 + 12 + 108 steps make 240, or 4 s: the second loop point. Going round again does not count
  // as another start.
  Frames(108);
  EXPECT_EQ(counts.looped, 2);
  EXPECT_EQ(counts.started, 1);
}

TEST_F(PlayerTest, AClipStopsRewoundAndClosedAndPlaysAgainPreparedAgain) {
  player->clip =
      std::make_shared<engine::media::VideoClip>(engine::media::VideoClip{"slime", RecordTwoSeconds()});
  player->url = "file:///not/played.mp4";  // the clip comes first
  player->Play();
  // Playback is well under way by now, about 0.65 s in, so the zero time and frame -1 below come
  // from Stop.
  Frames(40);
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(player->time(), 0);
  EXPECT_EQ(player->frame(), -1);
  EXPECT_TRUE(player->texture().Empty());
  // Stop gave up the prepared file, so this Play has to prepare it again, which is why both
  // counters reach 2.
  player->Play();
  Frame();
  EXPECT_EQ(counts.prepared, 2);
  EXPECT_EQ(counts.started, 2);
  EXPECT_EQ(player->frame(), 0);
}

TEST_F(PlayerTest, AFileThatDoesNotOpenOrDecodeReportsAnErrorAndStaysStopped) {
  const std::string video = RecordTwoSeconds();
  std::ifstream in(video, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Makes sure that the 2000-byte cut below stays within the data and loses at least half of the
  // file.
  ASSERT_GT(bytes.size(), 4000u);
  // The frames' data zeroed: the file opens, nothing decodes.
  std::vector<std::uint8_t> blank = bytes;
  const std::string mdat = "mdat";
  const auto at = std::search(blank.begin(), blank.end(), mdat.begin(), mdat.end());
  ASSERT_NE(at, blank.end());
  // An MP4 box begins with a four-byte size, followed by its four-byte type, so the box starts 4
  // bytes before the name found here.
  const std::size_t box = static_cast<std::size_t>(at - blank.begin()) - 4;
  // The size is big-endian and includes the 8 header bytes: 00 00 10 00 means 4096, of which 4088
  // are data.
  const std::size_t box_size = (std::size_t{blank[box]} << 24) | (std::size_t{blank[box + 1]} << 16) |
                               (std::size_t{blank[box + 2]} << 8) | blank[box + 3];
  ASSERT_LE(box + box_size, blank.size());
  // Filling starts after the header, so the box keeps its size and type and the container can
  // still be parsed.
  std::fill(blank.begin() + static_cast<long>(box + 8), blank.begin() + static_cast<long>(box + box_size),
            std::uint8_t{0});

  const std::string missing = (dir.path() / "missing.mp4").string();
  const std::string text = dir.Write("notes.mp4", std::string_view("not a video")).string();
  const std::string cut = dir.Write("cut.mp4", std::span(bytes.data(), 2000)).string();
  const std::string zeroed = dir.Write("zeroed.mp4", blank).string();
  // The same player takes every address in turn, so a failure must also leave it able to try the
  // next one.
  for (const std::string& url :
       {missing, "file://" + text, cut, zeroed, std::string("http://example.com/a.mp4"), std::string()}) {
    SCOPED_TRACE(url);
    counts = {};
    // Without this, the error logged for an earlier address would satisfy the check for a later
    // one.
    sink->Clear();
    player->url = url;
    player->Play();
    // Three frames rather than one, so that an error repeated on each frame would push the count
    // past 1.
    Frames(3);
    EXPECT_EQ(counts.errors, 1);
    EXPECT_EQ(counts.prepared, 0);
    EXPECT_EQ(counts.started, 0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(player->frame(), -1);
    EXPECT_TRUE(player->texture().Empty());
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "cannot play"));
  }
}

TEST_F(PlayerTest, AnEnabledAudioTrackIsRoutedToItsTargetSourceWhenPlaybackStarts) {
  // Hides the fixture's sink of the same name. SetSink returns the sink it replaces, which is put
  // back before the checks.
  auto sink = std::make_shared<engine::CaptureSink>();
  auto previous = engine::log::SetSink(sink);
  auto* speaker = World::Create("Speaker")->AddComponent<engine::AudioSource>();
  player->url = RecordTwoSeconds();
  player->audioOutputMode = engine::media::VideoAudioOutputMode::AudioSource;
  player->EnableAudioTrack(0, true);
  player->SetTargetAudioSource(0, speaker);
  // Both tracks have the same target, so only the enabled flag can explain why just one of them is
  // routed.
  player->EnableAudioTrack(1, false);
  player->SetTargetAudioSource(1, speaker);
  EXPECT_EQ(player->GetTargetAudioSource(0), speaker);
  player->Play();
  Frames(3);
  engine::log::SetSink(previous);
  EXPECT_EQ(counts.started, 1);
  EXPECT_EQ(sink->Count("audio track 0 of"), 1);
  EXPECT_EQ(sink->Count("audio track 1 of"), 0) << "a disabled track goes nowhere";
  EXPECT_TRUE(sink->Contains("goes to the audio source on Speaker"));
}
