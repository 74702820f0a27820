// A kept video's file is finished by the recorder's own thread, in whatever frame it gets there: before the
// user answers "Save Your Video?", as the question goes, or long after. Whichever it is, yes brings the
// sticker screen back whole at once, upright and sideways on a small phone, its Back button, rail and
// shutter drawn and in reach, and the host is handed the file once, when it is whole.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "engine/media/video_recorder.hpp"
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
    gate_->Open();
    engine::media::WaitForRecorders();
  }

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

class VideoFinishJourney : public Journey, public ::testing::WithParamInterface<Finish> {
 protected:
  // The host's messages handing a file to the gallery since `from` characters of the output.
  std::vector<std::string> GalleryLinesSince(std::size_t from) const {
    std::vector<std::string> lines;
    std::istringstream rest(out.str().substr(from));
    for (std::string line; std::getline(rest, line);)
      if (line.rfind(R"({"action":"addtogallery")", 0) == 0) lines.push_back(line);
    return lines;
  }
  // The sticker screen as the user needs it: its Back button, rail and shutter drawn and within reach.
  void ExpectTheStickerScreenWhole(const std::string& frame) {
    EXPECT_EQ(State(), "Sticker");
    const std::vector<std::string> parts{"StickersBackButton", "Sticker_sticker_demo_sunset", "Shutter", "VideoMode"};
    for (const std::string& part : parts) EXPECT_TRUE(Listed(part)) << part << " in reach";
    ExpectDrawn(Frame(frame), parts);
  }
};

TEST_P(VideoFinishJourney, YesBringsTheStickerScreenBackWholeAtOnceAndTheHostGetsTheFileOnceItIsWhole) {
  const Finish& row = GetParam();
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  if (row.sideways)
    Say({"@screen 1280 720", R"({"action":"orientlandscapeleft","data":{}})", "@frames 2"});
  else
    Say({"@screen 720 1280", R"({"action":"orientportrait","data":{}})", "@frames 2"});
  Say({HostState("sticker_demo_meadow", "pre"), "@frames 2"});
  Press("StickersDownloadButton");
  Say({"@seconds 5", HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"),
       "@frames 2", "@ar floor found", "@seconds 1.2", row.sideways ? "@tap 640 360" : "@tap 360 640", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");

  Say("@permission storage granted");
  Press("VideoMode");
  Say("@seconds 0.5");
  EncoderHold hold;
  Press("Shutter", "1.5");
  hold.StopHoldingNew();
  Say("@frames 6");
  ASSERT_EQ(State(), "VideoConfirmSave");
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
  const std::string stored = engine::prefs::GetString("videopath");
  ASSERT_FALSE(stored.empty());
  EXPECT_TRUE(fs::is_regular_file(stored)) << stored;
  EXPECT_EQ(GalleryLinesSince(mark), std::vector<std::string>{R"({"action":"addtogallery","data":[")" + stored + R"("]})"});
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

}  // namespace
}  // namespace journeys
