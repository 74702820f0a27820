// A kept video's file is finished by the recorder's own thread, in whatever frame it gets there: before the
// user answers "Save Your Video?", as the question goes, or long after. Whichever it is, yes brings the
// sticker screen back whole at once, upright and sideways on a small phone, its Back button, rail and
// shutter drawn and in reach, and the host is handed the file once, when it is whole. A recording left for
// another screen with the finger still on the shutter, and a quit right after, leaves no file behind.
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/media/video_recorder.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

// Holds the encoder of the recordings made while it is set, from their first frame until it is opened, so
// the file is finished only when a test says. Opened when it goes, so no encoder is left waiting.
class EncoderHold {
 public:
  EncoderHold() {
    // A queue longer than any recording here: the frame loop never waits for the held encoder.
    engine::media::SetEncoderQueueForTests(100000, [gate = gate_] { gate->Wait(); });
  }
  ~EncoderHold() {
    engine::media::SetEncoderQueueForTests(0, {});
    gate_->Open();
  }
  // New recordings are no longer held; those made meanwhile still are.
  void StopHoldingNew() { engine::media::SetEncoderQueueForTests(0, {}); }
  // The held file is finished and its result posted: the next frame delivers it.
  void FinishNow() {
    Let();
    engine::media::WaitForRecorders();
  }
  // The encoder may go on, in its own time.
  void Let() { gate_->Open(); }

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void Wait() {
      std::unique_lock lock(mutex);
      opened.wait(lock, [this] { return open; });
    }
    void Open() {
      {
        std::lock_guard lock(mutex);
        open = true;
      }
      opened.notify_all();
    }
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

enum class Finished { BeforeTheAnswer, AsTheQuestionGoes, AfterTheScreenIsBack };

struct Finish {
  const char* name;
  Finished when;
  bool sideways;
};
void PrintTo(const Finish& finish, std::ostream* os) { *os << finish.name; }

class HeldVideoJourney : public Journey {
 protected:
  // The host's messages handing a file to the gallery since `from` characters of the output.
  std::vector<std::string> GalleryLinesSince(std::size_t from) const {
    std::vector<std::string> lines;
    std::istringstream rest(out.str().substr(from));
    for (std::string line; std::getline(rest, line);)
      if (line.rfind(R"({"action":"addtogallery")", 0) == 0) lines.push_back(line);
    return lines;
  }
  // A sticker placed, a second and a half of video recorded with its encoder held, the save question on show.
  void RecordHeld(bool sideways) {
    Start(ExampleLine("demo.session", R"({"action":"config")"));
    if (sideways)
      Say({"@screen 1280 720", R"({"action":"orientlandscapeleft","data":{}})", "@frames 2"});
    else
      Say({"@screen 720 1280", R"({"action":"orientportrait","data":{}})", "@frames 2"});
    Say({HostState("sticker_demo_meadow", "pre"), "@frames 2"});
    Press("StickersDownloadButton");
    Say({"@seconds 5", HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"),
         "@frames 2", "@ar floor found", "@seconds 1.2", sideways ? "@tap 640 360" : "@tap 360 640", "@seconds 3"});
    ASSERT_EQ(State(), "Stickers");

    Say("@permission storage granted");
    Press("VideoMode");
    Say("@seconds 0.5");
    hold_ = std::make_unique<EncoderHold>();
    Press("Shutter", "1.5");
    hold_->StopHoldingNew();
    Say("@frames 6");
    ASSERT_EQ(State(), "VideoConfirmSave");
  }
  // The one message handing the stored video to the host, its file whole.
  void ExpectTheStoredVideoHandedOnce(std::size_t mark) {
    const std::string stored = engine::prefs::GetString("videopath");
    ASSERT_FALSE(stored.empty());
    EXPECT_TRUE(fs::is_regular_file(stored)) << stored;
    EXPECT_GT(fs::file_size(stored), 0u) << stored;
    EXPECT_EQ(GalleryLinesSince(mark),
              std::vector<std::string>{R"({"action":"addtogallery","data":[")" + stored + R"("]})"});
  }

  // Opened before the journey's own end, which may wait for the recorders.
  void TearDown() override {
    hold_.reset();
    Journey::TearDown();
  }

  std::unique_ptr<EncoderHold> hold_;

  // The sticker screen as the user needs it: its Back button, rail and shutter drawn and within reach.
  void ExpectTheStickerScreenWhole(const std::string& frame) {
    EXPECT_EQ(State(), "Sticker");
    const std::vector<std::string> parts{"StickersBackButton", "Sticker_sticker_demo_sunset", "Shutter", "VideoMode"};
    for (const std::string& part : parts) EXPECT_TRUE(Listed(part)) << part << " in reach";
    ExpectDrawn(Frame(frame), parts);
  }
};
class VideoFinishJourney : public HeldVideoJourney, public ::testing::WithParamInterface<Finish> {};

TEST_P(VideoFinishJourney, YesBringsTheStickerScreenBackWholeAtOnceAndTheHostGetsTheFileOnceItIsWhole) {
  const Finish& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(RecordHeld(row.sideways));
  EncoderHold& hold = *hold_;
  if (row.when == Finished::BeforeTheAnswer) {
    hold.FinishNow();
    Say("@frames 1");
  }
  const std::size_t mark = out.str().size();
  Press("VideoSaveYes");
  ASSERT_TRUE(RunUntil([this] { return State() != "VideoConfirmSave"; }, 60)) << State();
  if (row.when == Finished::AsTheQuestionGoes) hold.FinishNow();
  Say("@seconds 1");
  ExpectTheStickerScreenWhole(std::string("video-finish-") + row.name + "-back");
  if (row.when == Finished::AfterTheScreenIsBack) {
    EXPECT_TRUE(GalleryLinesSince(mark).empty()) << "before the file is whole";
    hold.FinishNow();
  }
  Say({"@frames 2", "@media-wait", "@frames 2"});
  ExpectTheStoredVideoHandedOnce(mark);
  ExpectTheStickerScreenWhole(std::string("video-finish-") + row.name + "-handed");
}

INSTANTIATE_TEST_SUITE_P(Finishes, VideoFinishJourney,
                         ::testing::Values(Finish{"before-the-answer", Finished::BeforeTheAnswer, false},
                                           Finish{"as-the-question-goes", Finished::AsTheQuestionGoes, false},
                                           Finish{"after-the-screen-is-back", Finished::AfterTheScreenIsBack, false},
                                           Finish{"after-the-screen-is-back-sideways", Finished::AfterTheScreenIsBack,
                                                  true}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

struct Away {
  const char* link;   // the host's link after the yes, the file still being finished
  const char* state;  // where it leads
  const char* shown;  // a button drawn there
};
void PrintTo(const Away& away, std::ostream* os) { *os << away.link; }
class VideoKeptAwayJourney : public HeldVideoJourney {};
class VideoKeptAwayLinks : public HeldVideoJourney, public ::testing::WithParamInterface<Away> {};

// The user keeps the video and the host sends them on before the encoder is done: the screen that asked goes
// (with its scene, for the scanner), and the host still gets the whole file once, where the user is now.
TEST_P(VideoKeptAwayLinks, TheHostGetsTheKeptVideoOnceItIsWholeWhereverTheUserIsThen) {
  const Away& away = GetParam();
  ASSERT_NO_FATAL_FAILURE(RecordHeld(false));
  const std::size_t mark = out.str().size();
  Press("VideoSaveYes");
  ASSERT_TRUE(RunUntil([this] { return State() == "Sticker"; }, 60)) << State();
  Say({HostState(away.link), "@seconds 2"});
  ASSERT_EQ(State(), away.state);
  ExpectDrawn(Frame(std::string("video-kept-away-") + away.link + "-held"), {away.shown});
  EXPECT_TRUE(GalleryLinesSince(mark).empty()) << "before the file is whole";
  hold_->FinishNow();
  Say({"@frames 2", "@media-wait", "@frames 2"});
  ExpectTheStoredVideoHandedOnce(mark);
  EXPECT_EQ(State(), away.state);
  ExpectDrawn(Frame(std::string("video-kept-away-") + away.link + "-handed"), {away.shown});
}

INSTANTIATE_TEST_SUITE_P(Links, VideoKeptAwayLinks,
                         ::testing::Values(Away{"menu", "EverGreen", "StickersButton"},
                                           // The scanner's scene replaces the sticker screen's.
                                           Away{"hth-qr", "HTHQRCapture", "HTHBackButton"}),
                         [](const auto& info) {
                           std::string name = info.param.link;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// A quit with the kept video's encoder still busy finishes the file and hands it over first.
TEST_F(VideoKeptAwayJourney, AQuitWithTheEncoderBusyHandsTheKeptVideoOverWhole) {
  ASSERT_NO_FATAL_FAILURE(RecordHeld(false));
  const std::size_t mark = out.str().size();
  Press("VideoSaveYes");
  ASSERT_TRUE(RunUntil([this] { return State() == "Sticker"; }, 60)) << State();
  EXPECT_TRUE(GalleryLinesSince(mark).empty()) << "before the file is whole";
  hold_->Let();  // the quit waits for the encoder, which goes on in its own time
  device->Finish();
  ExpectTheStoredVideoHandedOnce(mark);
}

struct LeftMidRecording {
  const char* name;
  bool sideways;     // 1920 x 1080, else 1080 x 1920
  const char* away;  // "@..." a device line, "config" the demo configuration, else the host's link to that id
  const char* state;  // where it leads
  const char* shown;  // a button drawn there, or none
};
void PrintTo(const LeftMidRecording& left, std::ostream* os) { *os << left.name; }
class LeftMidRecordingJourney : public HeldVideoJourney, public ::testing::WithParamInterface<LeftMidRecording> {};

// The finger still on the shutter, the recording is left for another screen (a host's link or
// configuration, the Back button) and the app quits before its encoder is done: the quit waits for the
// file and removes it, so nothing of the recording stays on the phone, no stored path names it and the
// host is handed nothing.
TEST_P(LeftMidRecordingJourney, AQuitJustAfterLeavesNoFileOfTheRecording) {
  const LeftMidRecording& left = GetParam();
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  if (left.sideways)
    Say({"@screen 1920 1080", R"({"action":"orientlandscapeleft","data":{}})", "@frames 2"});
  Say({HostState("sticker_demo_meadow", "pre"), "@frames 2"});
  Press("StickersDownloadButton");
  Say({"@seconds 5", HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"),
       "@frames 2", "@ar floor found", "@seconds 1.2", left.sideways ? "@tap 960 400" : "@tap 540 700",
       "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  Say(std::vector<std::string>{"@permission storage granted", "@seconds 0.5"});
  Press("VideoMode");
  Say("@seconds 0.5");
  hold_ = std::make_unique<EncoderHold>();
  Say(std::vector<std::string>{"@down Shutter", "@seconds 1.5"});
  ASSERT_EQ(State(), "VideoRecording");
  ExpectDrawn(Frame(std::string("left-mid-recording-") + left.name), {"Shutter"});
  const std::size_t mark = out.str().size();

  const std::string away = left.away;
  if (away.front() == '@')
    Say(away);
  else
    Say(away == "config" ? ExampleLine("demo.session", R"({"action":"config")") : HostState(away, "pre"));
  Say("@seconds 2");
  EXPECT_EQ(State(), left.state);
  const auto there = Frame(std::string("left-mid-recording-") + left.name + "-there");
  if (*left.shown != '\0') ExpectDrawn(there, {left.shown});
  EXPECT_FALSE(Locate("VideoSaveYes")) << "the save question over the screen left to";
  hold_->Let();  // the encoder goes on in its own time, which the quit waits for
  device->Finish();

  EXPECT_TRUE(GalleryLinesSince(mark).empty()) << out.str().substr(mark);
  EXPECT_EQ(engine::prefs::GetString("videopath"), "");
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(engine::paths::PersistentDataPath()) / "Videos", ec))
    ADD_FAILURE() << "left " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeftMidRecordingJourney,
    ::testing::Values(LeftMidRecording{"menu_link_upright", false, "menu", "EverGreen", "StickersButton"},
                      LeftMidRecording{"games_link_sideways", true, "games", "Games", "GamesBackButton"},
                      LeftMidRecording{"back_sideways", true, "@press StickersBackButton", "Packs",
                                       "PacksCloseButton"},
                      // Asked for the camera before, the app waits hidden for the host's next message.
                      LeftMidRecording{"config_upright", false, "config", "JustCameraCheck", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
