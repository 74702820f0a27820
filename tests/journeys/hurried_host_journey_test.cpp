// The host in a hurry: a show mode switched while the lobby is on its way out for the tile the user tapped.
// The app ends on the tile's screen, whole and in reach, with no event tile coming up over it or on the
// lobby as it goes; the host hears the tile and its own message once each; and the lobby, opened
// again, shows the new mode's tile with its button in reach. Upright, sideways and on a small phone. And the
// view brought back by the host while it goes to sleep.
#include <sstream>
#include <string>
#include <vector>

#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

// The host's show mode alone: a tile notice that names no content switches the mode and pops nothing up.
const std::string kLiveMode = R"({"action":"ontilepublish","data":{"mode":"dos"}})";

struct ModeAsTheLobbyGoes {
  const char* name;
  Shape shape;
  const char* before;  // the mode the lobby was opened with, empty for none
  const char* tile;    // the lobby's tile the user taps
  bool duringPress;    // the mode arrives while the tile plays its press, else once the lobby no longer offers it
  const char* state;   // where the tile leads
  const char* shown;   // a button drawn and in reach there
  std::vector<std::string> heard;  // the host's messages from the tap on, in order
};
void PrintTo(const ModeAsTheLobbyGoes& c, std::ostream* os) { *os << c.name; }

std::string Track(const std::string& page, const std::string& content) {
  return R"({"action":"track","data":[")" + page + R"(","{\"contentName\":\")" + content + R"(\"}"]})";
}
const std::string kModeReply = R"({"action":"log","data":["Action Received","ontilepublish"]})";
const std::string kGamesTile = Track("Tile Clicked from Camera Menu Screen", "Camera Menu Tile_Games");
const std::string kGamesPage = Track("Camera Menu Screen", "Camera Screen");
const std::string kPacksTile = Track("Tile Clicked from Camera Menu Screen", "Camera Menu Tile_Stickers");
const std::string kPacksPage = Track("Sticker Menu Screen", "Sticker Menu Screen");

const ModeAsTheLobbyGoes kModesAsTheLobbyGoes[] = {
    {"upright_games_during_press", {1080, 1920}, "", "InteractiveButton", true, "Games", "GamesBackButton",
     {kModeReply, kGamesTile, kGamesPage}},
    {"upright_games_pre_as_it_fades", {1080, 1920}, "pre", "InteractiveButton", false, "Games", "GamesBackButton",
     {kGamesTile, kGamesPage, kModeReply}},
    {"upright_packs_pre_during_press", {1080, 1920}, "pre", "StickersButton", true, "Packs", "PacksCloseButton",
     {kModeReply, kPacksTile, kPacksPage}},
    {"sideways_packs_pre_during_press", {1920, 1080}, "pre", "StickersButton", true, "Packs", "PacksCloseButton",
     {kModeReply, kPacksTile, kPacksPage}},
    {"sideways_games_as_it_fades", {1920, 1080}, "", "InteractiveButton", false, "Games", "GamesBackButton",
     {kGamesTile, kGamesPage, kModeReply}},
    {"small_phone_packs_as_it_fades", {720, 1280}, "", "StickersButton", false, "Packs", "PacksCloseButton",
     {kPacksTile, kPacksPage, kModeReply}},
    {"small_phone_games_pre_during_press", {720, 1280}, "pre", "InteractiveButton", true, "Games", "GamesBackButton",
     {kModeReply, kGamesTile, kGamesPage}},
};

class ModeAsTheLobbyGoesJourney : public ShapesJourney, public ::testing::WithParamInterface<ModeAsTheLobbyGoes> {
 protected:
  std::vector<std::string> HostLinesSince(std::size_t mark) const {
    std::vector<std::string> lines;
    std::istringstream in(out.str().substr(mark));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_P(ModeAsTheLobbyGoesJourney, TheTilesScreenOpensWholeAndTheLobbyShowsTheNewModeNextTime) {
  const ModeAsTheLobbyGoes& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Turn(c.shape.width, c.shape.height));
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu", c.before), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  ASSERT_EQ(Locate("PreModeTile").has_value(), std::string(c.before) == "pre");
  const std::size_t mark = out.str().size();
  Press(c.tile);
  if (c.duringPress) {
    Say("@frames 3");
    ASSERT_TRUE(Listed(c.tile)) << "the press has played out";
  } else {
    ASSERT_TRUE(RunUntil([&] { return !Listed(c.tile); }, 60));
    ASSERT_EQ(State(), "EverGreen") << "the lobby is still on its way out";
  }
  Say(kLiveMode);
  for (int frame = 0; frame < 150; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame) + " in " + State());
    // While the tapped tile still plays its press the lobby is on show, and the new mode's tile with it.
    if (!Listed(c.tile)) {
      EXPECT_FALSE(Locate("LiveModeTile")) << "the live tile comes up as the lobby goes";
    }
    EXPECT_FALSE(Locate("PreModeTile") && State() != "EverGreen") << "the pre-show tile over the next screen";
    Say("@frames 1");
  }
  EXPECT_EQ(State(), c.state);
  const auto at = Locate(c.shown);
  ASSERT_TRUE(at) << c.shown;
  EXPECT_EQ(Reach(*at), c.shown);
  ExpectDrawn(Frame(std::string("mode-as-the-lobby-goes-") + c.name), {c.shown});
  EXPECT_EQ(HostLinesSince(mark), c.heard);

  Say({HostState("menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  const auto live = Locate("DOSLiveCheckItButton");
  ASSERT_TRUE(live) << "the live tile in the lobby";
  EXPECT_EQ(Reach(*live), "DOSLiveCheckItButton");
  EXPECT_FALSE(Locate("PreModeTile"));
  ExpectDrawn(Frame(std::string("mode-as-the-lobby-goes-back-") + c.name),
              {"DOSLiveCheckItButton", "InteractiveButton", "StickersButton"});
}

INSTANTIATE_TEST_SUITE_P(Rows, ModeAsTheLobbyGoesJourney, ::testing::ValuesIn(kModesAsTheLobbyGoes),
                         [](const auto& info) { return std::string(info.param.name); });

// The lobby's close, and the host bringing the view back before the idle scene has loaded: the host hears
// "close", "sleep" and then "ready" for the view it brought back, once each, and its configuration and link
// answering that "ready" open the lobby again, whole and in reach.
TEST_F(Journey, FocusRegainedWhileTheViewGoesToSleepIsAnsweredWithReady) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  const std::size_t mark = out.str().size();
  Press("LobbyCloseButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "Iddle"; }, 60));
  const std::string kSleep = R"({"action":"sleep","data":[]})", kReady = R"({"action":"ready","data":[]})",
                    kClose = R"({"action":"close","data":[]})";
  ASSERT_EQ(out.str().find(kSleep, mark), std::string::npos) << "the idle scene has loaded already";
  Say({"@focus false", "@focus true", "@seconds 2"});
  std::vector<std::string> heard;
  std::istringstream in(out.str().substr(mark));
  for (std::string line; std::getline(in, line);)
    if (line == kSleep || line == kReady || line == kClose) heard.push_back(line);
  EXPECT_EQ(heard, (std::vector<std::string>{kClose, kSleep, kReady}));
  EXPECT_EQ(Buttons(), std::vector<std::string>{}) << "the view is asleep";

  Say({ExampleLine("demo.session", R"({"action":"config")"), HostState("menu"), "@seconds 3"});
  EXPECT_EQ(State(), "EverGreen");
  const auto close = Locate("LobbyCloseButton");
  ASSERT_TRUE(close);
  EXPECT_EQ(Reach(*close), "LobbyCloseButton");
  ExpectDrawn(Frame("focus-while-going-to-sleep-lobby"), {"LobbyCloseButton", "InteractiveButton", "StickersButton"});
}

}  // namespace
}  // namespace journeys
