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
#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

enum class Road { Lobby, SaveQuestion, VideoQuestion };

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

class TwoFingerJourney : public Journey, public ::testing::WithParamInterface<TwoFingers> {
 protected:
  // The lobby, or the sticker screen with a sticker placed and a photo or a recording waiting for its
  // question; `storage` is the storage permission the device holds.
  void ReachTheRoad() {
    const TwoFingers& c = GetParam();
    Start(ExampleLine("demo.session", R"({"action":"config")"));
    if (c.road == Road::Lobby) {
      Say({HostState("screen_menu"), "@seconds 1"});
      ASSERT_EQ(State(), "EverGreen");
      return;
    }
    Say({HostState("sticker_demo_meadow", "pre"), "@frames 2"});
    Press("StickersDownloadButton");
    Say({"@seconds 5", HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"),
         "@frames 2", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
    ASSERT_EQ(State(), "Stickers");
    Say(std::string("@permission storage ") + c.storage);
    if (c.road == Road::SaveQuestion) {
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
  std::vector<std::string> Gallery() const {
    std::vector<std::string> files;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (auto doc = engine::json::Document::Parse(line); doc && doc->Root()["action"].AsText() == "addtogallery")
        for (engine::json::Node path : doc->Root()["data"].Elements()) files.push_back(path.AsText());
    return files;
  }
};

TEST_P(TwoFingerJourney, TheFirstButtonLiftedLeadsOnAndTheOtherIsLostWithItsScreen) {
  const TwoFingers& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad());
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

}  // namespace
}  // namespace journeys
