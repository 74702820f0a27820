// An impatient child's journey: two fingers on two buttons of one screen, lifted in the same frame. The
// first lifted leads on and the other is lost with the screen it was on: the host hears of one screen, one
// answer, one file, and the frame shows the screen the first button leads to.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json.hpp"
#include "engine/paths.hpp"
#include "engine/input.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

enum class Road { Lobby, StickerScreen, SaveQuestion, VideoQuestion };

struct TwoFingers {
  const char* name;
  Road road;
  const char* storage;  // the storage permission before the shutter's tap (the save question's roads)
  const char* first;    // the button lifted first, then `second` in the same frame
  const char* second;
  std::vector<std::string> changes;  // the states entered from the frame of the two lifts on
  int savedFiles;                    // the files the host hears of through "addtogallery"
  const char* shown;                 // a button of the screen shown at the end
  const char* gone;                  // a button of the screen the second finger would have opened
};
void PrintTo(const TwoFingers& c, std::ostream* os) { *os << c.name; }

class ImpatientJourney : public ShapesJourney {
 protected:
  // The lobby, or the sticker screen with a sticker placed, and on it a photo or a recording waiting for
  // its question; `storage` is the storage permission the device holds.
  void ReachTheRoad(Road road, const std::string& storage) {
    Start(ExampleLine("demo.session", R"({"action":"config")"));
    if (road == Road::Lobby) {
      Say({HostState("screen_menu"), "@seconds 1"});
      ASSERT_EQ(State(), "EverGreen");
      return;
    }
    Say({HostState("sticker_demo_meadow", "pre"), "@frames 2"});
    Press("StickersDownloadButton");
    Say({"@seconds 5", HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"),
         "@frames 2", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
    ASSERT_EQ(State(), "Stickers");
    Say("@permission storage " + storage);
    if (road == Road::StickerScreen) return;
    if (road == Road::SaveQuestion) {
      Press("Shutter");
      Say("@seconds 1.5");
      ASSERT_EQ(State(), "AllowSaveAsk");
    } else {
      Press("VideoMode");
      Say("@seconds 1");
      Press("Shutter", "1.5");
      Say(std::vector<std::string>{"@frames 6", "@media-wait", "@seconds 0.5"});
      ASSERT_EQ(State(), "VideoConfirmSave");
    }
  }
  // The states entered in an answer to lines run with @watch on, in order.
  static std::vector<std::string> Changes(const std::string& answer) {
    std::vector<std::string> changes;
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("@changed ", 0) == 0) changes.push_back(line.substr(9));
    return changes;
  }
  static constexpr int kShutterFinger = 77;
  // On the sticker screen in video mode, a finger put on the shutter and held there until it records; the
  // lift is the caller's (engine::input::FingerUp(kShutterFinger)). `answer` gets what the frames said.
  void StartRecordingWithAFingerHeld(std::string& answer) {
    ASSERT_NO_FATAL_FAILURE(ReachTheRoad(Road::StickerScreen, "granted"));
    Press("VideoMode");
    Say("@seconds 1");
    const auto shutter = Locate("Shutter");
    ASSERT_TRUE(shutter);
    engine::input::FingerDown(kShutterFinger, *shutter);
    answer = Say(std::vector<std::string>{"@frames 1", "@seconds 1"});
    ASSERT_EQ(State(), "VideoRecording");
  }
  std::vector<std::string> Gallery() const {
    std::vector<std::string> files;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (auto doc = engine::json::Document::Parse(line); doc && doc->Root()["action"].AsText() == "addtogallery")
        for (engine::json::Node path : doc->Root()["data"].Elements()) files.push_back(path.AsText());
    return files;
  }
};

class TwoFingerJourney : public ImpatientJourney, public ::testing::WithParamInterface<TwoFingers> {};

TEST_P(TwoFingerJourney, TheFirstButtonLiftedLeadsOnAndTheOtherIsLostWithItsScreen) {
  const TwoFingers& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad(c.road, c.storage));
  const std::size_t heardBefore = Gallery().size();
  // Both presses land before the next frame, at each button's centre.
  Press(c.first);
  Press(c.second);
  const std::string answer = Say({"@seconds 1.5", "@media-wait", "@media-wait", "@frames 2", "@seconds 0.5"});
  EXPECT_EQ(Changes(answer), c.changes) << answer;
  const auto heard = Gallery();
  ASSERT_EQ(heard.size() - heardBefore, static_cast<std::size_t>(c.savedFiles)) << out.str();
  for (std::size_t i = heardBefore; i < heard.size(); ++i) {
    EXPECT_TRUE(fs::is_regular_file(heard[i])) << "the host heard of " << heard[i];
  }
  const auto frame = Frame(std::string("two-fingers-") + c.name);
  ExpectDrawn(frame, {c.shown});
  EXPECT_FALSE(Locate(c.gone)) << c.gone << " shows: its screen opened too";
  if (c.road == Road::Lobby) {
    // The host hears of the tile that led on only, and of the screen it opened.
    const bool games = std::string(c.first) == "InteractiveButton";
    const auto tiles = Tracks("Tile Clicked");
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_NE(tiles[0].find(games ? "Camera Menu Tile_Games" : "Camera Menu Tile_Stickers"), std::string::npos);
    const auto pages = Tracks();
    const auto opened = [&pages](const std::string& page) {
      return std::count_if(pages.begin(), pages.end(), [&](const std::string& t) { return t.rfind(page + "|", 0) == 0; });
    };
    EXPECT_EQ(opened("Sticker Menu Screen"), games ? 0 : 1);
    EXPECT_EQ(opened("Camera Menu Screen"), games ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, TwoFingerJourney,
    ::testing::Values(
        TwoFingers{"lobby_packs_then_games", Road::Lobby, "", "StickersButton", "InteractiveButton", {"Packs"}, 0,
                   "PacksCloseButton", "GamesBackButton"},
        TwoFingers{"lobby_games_then_packs", Road::Lobby, "", "InteractiveButton", "StickersButton", {"Games"}, 0,
                   "GamesBackButton", "PacksCloseButton"},
        // Continue asks the OS; a cancel after it waits for the answer, which decides.
        TwoFingers{"save_continue_then_cancel_granted", Road::SaveQuestion, "grant-on-ask", "Continue", "Cancel",
                   {"PictureStart", "PictureEnd"}, 1, "PhotoMode", "Continue"},
        TwoFingers{"save_continue_then_cancel_refused", Road::SaveQuestion, "never-ask", "Continue", "Cancel",
                   {"Sticker"}, 0, "PhotoMode", "Continue"},
        TwoFingers{"save_cancel_then_continue", Road::SaveQuestion, "grant-on-ask", "Cancel", "Continue", {"Sticker"},
                   0, "PhotoMode", "Continue"},
        TwoFingers{"video_yes_then_no", Road::VideoQuestion, "granted", "VideoSaveYes", "VideoSaveNo",
                   {"VideoSave", "Sticker"}, 1, "PhotoMode", "VideoSaveYes"},
        TwoFingers{"video_no_then_yes", Road::VideoQuestion, "granted", "VideoSaveNo", "VideoSaveYes", {"Sticker"}, 0,
                   "PhotoMode", "VideoSaveNo"}),
    [](const auto& info) { return std::string(info.param.name); });

// The demo sponsor's yellow in the top-right quarter of a picture, where photos show the logo.
bool LogoShows(const engine::image::Texture& picture) {
  for (int row = 0; row < picture.height / 4; ++row)
    for (int col = picture.width / 2; col < picture.width; ++col) {
      const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + col) * 4];
      if (p[0] >= 220 && p[1] >= 180 && p[2] <= 110) return true;
    }
  return false;
}

// A finger on the shutter and one on another sticker's rail cell, lifted in one frame: one photo, of the
// sticker on show, with the sponsor's logo in it as in every photo; the rail stays on that sticker.
TEST_F(ImpatientJourney, AShutterTapAndARailTapInOneFrameTakeOnePhotoOfTheStickerOnShowWithItsLogo) {
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad(Road::StickerScreen, "granted"));
  const auto middle = Locate("Sticker_sticker_demo_meadow");
  ASSERT_TRUE(middle);
  Press("Shutter");
  Press("Sticker_sticker_demo_lagoon");
  const std::string answer = Say({"@seconds 1.5", "@media-wait", "@frames 2"});
  EXPECT_EQ(Changes(answer), (std::vector<std::string>{"AllowSaveCheck", "PictureStart", "PictureEnd"})) << answer;
  const auto heard = Gallery();
  ASSERT_EQ(heard.size(), 1u) << out.str();
  const auto photo = engine::image::DecodeFile(heard[0]);
  ASSERT_GT(photo.width, 0) << heard[0];
  EXPECT_TRUE(LogoShows(photo)) << "no logo in " << heard[0];
  Say("@seconds 3");
  const auto still = Locate("Sticker_sticker_demo_meadow");
  ASSERT_TRUE(still);
  EXPECT_NEAR(still->x, middle->x, 2.0f) << "the rail moved on";
  ExpectDrawn(Frame("shutter-and-rail"), {"Sticker_sticker_demo_meadow", "PhotoMode"});
}

struct Midway {
  const char* name;
  std::vector<std::string> lines;  // what happens while the finger holds the shutter
};
void PrintTo(const Midway& m, std::ostream* os) { *os << m.name; }
class MidRecordingJourney : public ImpatientJourney, public ::testing::WithParamInterface<Midway> {};

// The finger on the shutter in video mode while the phone turns, or the host pauses and resumes the app:
// the lift ends one recording, its question comes up once, and its yes gives the host one whole video.
TEST_P(MidRecordingJourney, TheLiftEndsOneRecordingThatTheHostHearsOfOnce) {
  std::string answer;
  ASSERT_NO_FATAL_FAILURE(StartRecordingWithAFingerHeld(answer));
  answer += Say(GetParam().lines);
  Frame(std::string("mid-recording-") + GetParam().name);
  engine::input::FingerUp(kShutterFinger);
  answer += Say({"@frames 6", "@media-wait", "@seconds 0.5"});
  EXPECT_EQ(State(), "VideoConfirmSave");
  ExpectDrawn(Frame(std::string("mid-recording-question-") + GetParam().name), {"VideoSaveYes", "VideoSaveNo"});
  Press("VideoSaveYes");
  answer += Say({"@seconds 0.5", "@media-wait", "@media-wait", "@frames 2"});
  const auto changes = Changes(answer);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), "VideoRecording"), 1) << answer;
  EXPECT_EQ(std::count(changes.begin(), changes.end(), "VideoConfirmSave"), 1) << answer;
  const auto heard = Gallery();
  ASSERT_EQ(heard.size(), 1u) << out.str();
  EXPECT_FALSE(media_test::ProbeVideo(heard[0]).frames.empty()) << heard[0];
  EXPECT_EQ(State(), "Sticker");
}

INSTANTIATE_TEST_SUITE_P(Midways, MidRecordingJourney,
                         ::testing::Values(Midway{"turned", {"@screen 1920 1080", "@frames 2", "@seconds 0.5",
                                                             "@screen 1080 1920", "@frames 2"}},
                                           Midway{"paused", {"@pause true", "@pause false", "@seconds 0.5"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second finger on the back button while the first holds the shutter in video mode: the packs menu comes
// up, the recording ends there and leaves no file, no save question comes up over the menu, and back on the
// sticker screen the shutter records again.
TEST_F(ImpatientJourney, BackPressedMidRecordingEndsTheRecordingAndLeavesNoFile) {
  std::string recording;
  ASSERT_NO_FATAL_FAILURE(StartRecordingWithAFingerHeld(recording));
  Press("StickersBackButton");
  Say("@seconds 1");
  engine::input::FingerUp(kShutterFinger);
  // The declined file goes once the settings no longer name it: its removal is waited for after that.
  const std::string answer = Say({"@frames 6", "@media-wait", "@media-wait", "@seconds 2", "@media-wait"});
  EXPECT_EQ(State(), "Packs");
  EXPECT_EQ(Changes(answer), std::vector<std::string>{}) << answer;
  const fs::path videos = fs::path(engine::paths::PersistentDataPath()) / "Videos";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(videos, ec)) ADD_FAILURE() << "left " << entry.path();
  EXPECT_TRUE(Gallery().empty()) << out.str();
  const auto menu = Frame("back-mid-recording");
  ExpectDrawn(menu, {"PackButton_demo_pack", "PacksCloseButton"});
  EXPECT_FALSE(Locate("VideoSaveYes")) << "the save question over the packs menu";

  Say({HostState("sticker_demo_meadow", "pre"), "@seconds 2"});
  ASSERT_EQ(State(), "Stickers");
  Press("VideoMode");
  Say("@seconds 1");
  Press("Shutter", "1.5");
  Say(std::vector<std::string>{"@frames 6", "@media-wait", "@seconds 0.5"});
  EXPECT_EQ(State(), "VideoConfirmSave");
  ExpectDrawn(Frame("back-mid-recording-next"), {"VideoSaveYes", "VideoSaveNo"});
}

}  // namespace
}  // namespace journeys
