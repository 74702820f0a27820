// What the host's analytics hears as a player goes from game to game: one tile tap for a game started by a
// double tap on the games menu, and each game's end for the games the player started, none for a game the
// games menu only made ready behind the scenes. And what it hears on the roads through the lobby's tiles,
// the clue hunt and the day of show: each moment's event once, in its own words.
#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

class GamesReportsJourney : public Journey {
 protected:
  // Started with two games, on the games menu.
  void OnTheGamesMenu() {
    Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"},{"id":"evergreen_whackamole"}]}})");
    Say({HostState("games"), "@seconds 1.5"});
    ASSERT_EQ(State(), "Games");
  }
  // The games menu's middle tile and the one right of it, where they show.
  std::pair<std::optional<Vec2>, std::optional<Vec2>> Tiles() {
    const float centre = static_cast<float>(engine::screen::Width()) * 0.5f;
    const auto tiles = LocateAll("GamesCarouselItem(Clone)");
    std::optional<Vec2> middle, right;
    for (const Vec2& at : tiles)
      if (!middle || std::abs(at.x - centre) < std::abs(middle->x - centre)) middle = at;
    for (const Vec2& at : tiles)
      if (middle && at.x > middle->x + 10 && (!right || at.x < right->x)) right = at;
    return {middle, right};
  }
  static std::string TapAt(Vec2 at) { return "@tap " + std::to_string(at.x) + " " + std::to_string(at.y); }
  // The intro's Okay, the floor 1.4 m below looked at from above and a tap on it.
  void PlaceOnTheFloor() {
    Press("IntroOkayButton");
    Say({"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2",
         TapAt(Vec2(engine::screen::Width() / 2, engine::screen::Height() / 2)), "@seconds 3"});
    ASSERT_EQ(State(), "GameStarted");
  }
};

// A double tap on the games menu's middle tile: the first tap starts the game and the second, a frame later
// while the rail scrolls to the tapped tile, starts nothing. The host hears of one tile tap, and the game's
// intro opens once.
TEST_F(GamesReportsJourney, ADoubleTapOnAGameTileIsOneTileTap) {
  ASSERT_NO_FATAL_FAILURE(OnTheGamesMenu());
  const auto middle = Tiles().first;
  ASSERT_TRUE(middle);
  ASSERT_EQ(Reach(*middle), "GamesCarouselItem(Clone)");
  const std::string answer = Say({TapAt(*middle), "@frames 1", TapAt(*middle), "@seconds 2"});
  EXPECT_EQ(Tracks("Game Menu Tile"),
            std::vector<std::string>{R"(Game Menu Tile_basketball|{"pageName":"Game Menu Tile_basketball"})"});
  std::size_t intros = 0;
  for (std::size_t at = answer.find("@changed EvergreenIntro"); at != std::string::npos;
       at = answer.find("@changed EvergreenIntro", at + 1))
    ++intros;
  EXPECT_EQ(intros, 1u) << answer;
  EXPECT_EQ(State(), "EvergreenIntro");
}

// Content the host links to that is placed the way a game is, and left through the games screen's back.
struct LinkedPlay {
  const char* name;
  const char* link;
};
void PrintTo(const LinkedPlay& p, std::ostream* os) { *os << p.name; }

class LinkedPlayJourney : public GamesReportsJourney, public ::testing::WithParamInterface<LinkedPlay> {};

// The mole game played and left, then the host's link placed and left: the menu the back button returns
// to holds the mole game centred and ready, but only the game the player left is reported as ended.
TEST_P(LinkedPlayJourney, OnlyTheGamesPlayedAreReportedAsEnded) {
  ASSERT_NO_FATAL_FAILURE(OnTheGamesMenu());
  const auto right = Tiles().second;
  ASSERT_TRUE(right) << "a tile right of the middle one";
  Say({TapAt(*right), "@seconds 3"});
  const auto middle = Tiles().first;
  ASSERT_TRUE(middle);
  Say({TapAt(*middle), "@seconds 1.5"});
  ASSERT_EQ(State(), "EvergreenIntro");
  ASSERT_NO_FATAL_FAILURE(PlaceOnTheFloor());
  Press("GamesBackButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "Games");
  // The games screen's report and the mole game's own, once each.
  const std::vector<std::string> moleLeft = Tracks("Game Ended");
  ASSERT_EQ(moleLeft.size(), 2u);
  EXPECT_NE(moleLeft[0].find(R"("contentName":"RUDevo_evergreen_whackamole_game end")"), std::string::npos);
  EXPECT_NE(moleLeft[1].find(R"("contentName":"RUDevo_evergreen_whack_abandon")"), std::string::npos);

  Say({HostState("screen_menu"), "@seconds 2", HostState(GetParam().link), "@seconds 2"});
  ASSERT_NO_FATAL_FAILURE(PlaceOnTheFloor());
  Press("GamesBackButton");
  Say("@seconds 2");
  EXPECT_EQ(State(), "Games");
  EXPECT_EQ(Tracks("Game Ended"), moleLeft);
}

// The host's link placed and left through the games screen's back. The link's content plays on through the
// back button's spring-back, as any screen does until its click; once the games menu has taken its place,
// nothing of it sounds: no ball launched, bounced or hitting the rim.
TEST_P(LinkedPlayJourney, LeftContentIsSilentOnTheGamesMenu) {
  ASSERT_NO_FATAL_FAILURE(OnTheGamesMenu());
  Say({HostState("screen_menu"), "@seconds 2", HostState(GetParam().link), "@seconds 2"});
  ASSERT_NO_FATAL_FAILURE(PlaceOnTheFloor());
  Say("@seconds 1");
  Press("GamesBackButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "Games"; }));
  Say("@sounds");
  std::istringstream heard(Say(std::vector<std::string>{"@seconds 3", "@sounds"}));
  for (std::string line; std::getline(heard, line);) EXPECT_NE(line.rfind("@sound BASKETBALL", 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedPlayJourney,
                         ::testing::Values(LinkedPlay{"day_of_show_basketball", "dos_basketball"},
                                           LinkedPlay{"basketball_shower", "dos_bballunlock"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A road from a fresh start on a configuration, and every event the host hears on it after the camera
// request, in order. A step is a host message or device line, "press NAME" (a tap a user can make on what
// shows on top) or "until STATE" (frames run until the app is in that state).
struct ReportedRoad {
  const char* name;
  std::string config;
  std::vector<std::string> steps;
  std::vector<std::string> heard;
};
void PrintTo(const ReportedRoad& r, std::ostream* os) { *os << r.name; }

class ReportsJourney : public Journey {
 protected:
  // A road's steps, in order.
  void Walk(const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
      SCOPED_TRACE(step);
      if (step.rfind("press ", 0) == 0) {
        Press(step.substr(6));
      } else if (step.rfind("until ", 0) == 0) {
        ASSERT_TRUE(RunUntil([&] { return State() == step.substr(6); }, 900)) << State();
      } else {
        Say(step);
      }
    }
  }
  // The events heard after the first `count`.
  std::vector<std::string> HeardSince(std::size_t count) const {
    const std::vector<std::string> all = Tracks();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
  }
};

class ReportedRoads : public ReportsJourney, public ::testing::WithParamInterface<ReportedRoad> {};

TEST_P(ReportedRoads, TheHostHearsEachMomentOnceInItsOwnWords) {
  const ReportedRoad& road = GetParam();
  Start(road.config);
  const std::size_t before = Tracks().size();
  ASSERT_NO_FATAL_FAILURE(Walk(road.steps));
  Frame(std::string("reports-") + road.name);
  EXPECT_EQ(HeardSince(before), road.heard);
}

std::string ShowConfig() { return ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id"); }
std::string HuntConfig() { return ExampleLine("clue_hunt.session", R"({"action":"config")"); }
std::string Event(const std::string& page, const std::string& contentName) {
  return page + R"(|{"contentName":")" + contentName + "\"}";
}
const std::string kTile = "Tile Clicked from Camera Menu Screen";
const std::string kHuntTile = "Activation Menu Tile Tapped";
const std::string kOnSite = "On-Site Event Notification Screen_OozeGala 2020";
const std::string kOnSiteInteracted = "On-Site Event Notification Screen Interacted";
const std::string kChallenge = "Activation Challenge Interacted";
// The show's link while its pack's files are still to fetch: one tile tap, the download question, and on
// its yes the files and then the on-site intro.
const std::vector<std::string> kToTheShow{HostState("screen_dos"), "@seconds 1.5", "press PacksDownloadButton",
                                          "until DayOfShowIntro", "@seconds 1"};
std::vector<std::string> ToTheShowThen(const std::string& press) {
  std::vector<std::string> steps = kToTheShow;
  steps.insert(steps.end(), {"press " + press, "@seconds 1.5"});
  return steps;
}
std::vector<std::string> ShowHeardThen(const std::string& button) {
  return {Event(kTile, "Camera Menu Tile_DayofShow"),
          R"(New Stickers Pop Up|{"contentName":"Camera Screen","sourceName":"Camera Screen"})",
          Event("AR Sticker Download", "Sticker_sticker_demo_sunset"),
          Event("AR Sticker Download", "Sticker_sticker_demo_meadow"),
          Event("AR Sticker Download", "Sticker_sticker_demo_lagoon"), Event(kOnSite, kOnSite),
          Event(kOnSiteInteracted, kOnSiteInteracted + "_" + button + "_OozeGala 2020")};
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ReportedRoads,
    ::testing::Values(
        // Each lobby tile tapped twice, the second a frame after the first, is one tap; with no packs the
        // sticker tile only reports.
        ReportedRoad{"lobby_tiles",
                     R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"}]}})",
                     {HostState("screen_menu"), "@seconds 1", "press StickersButton", "@frames 1",
                      "@press StickersButton", "@seconds 1", "press InteractiveButton", "@frames 1",
                      "@press InteractiveButton", "@seconds 2"},
                     {Event(kTile, "Camera Menu Tile_Stickers"), Event("Sticker Menu Screen", "Sticker Menu Screen"),
                      Event(kTile, "Camera Menu Tile_Games"), Event("Camera Menu Screen", "Camera Screen")}},
        // The on-site intro's Continue, which opens the scanner, and its Cancel.
        ReportedRoad{"day_of_show_after_its_download", ShowConfig(), ToTheShowThen("DOSIntroContinueButton"),
                     ShowHeardThen("Continue")},
        ReportedRoad{"day_of_show_turned_down", ShowConfig(), ToTheShowThen("DOSIntroCancelButton"),
                     ShowHeardThen("Cancel")},
        // The clue hunt's tile and its landing's Play while the hunt is live, and while it is not.
        ReportedRoad{"hunt_played_live",
                     HuntConfig(),
                     {HostState("screen_menu"), "@seconds 1", "press HuntTheHintButton", "@seconds 1.5",
                      "press HTHPlayButton", "@seconds 2"},
                     {Event(kTile, "Camera Menu Tile_Snapquill Sprint"), Event(kHuntTile, kHuntTile + "_Menu"),
                      Event(kHuntTile, kHuntTile + "_Snapquill Sprint_active")}},
        ReportedRoad{"hunt_played_before_it_is_live",
                     Replaced(HuntConfig(), R"("is_live":true)", R"("is_live":false)"),
                     {HostState("screen_menu"), "@seconds 1", "press HuntTheHintButton", "@seconds 1.5",
                      "press HTHPlayButton", "@seconds 2"},
                     {Event(kTile, "Camera Menu Tile_Snapquill Sprint"), Event(kHuntTile, kHuntTile + "_Menu"),
                      Event(kHuntTile, kHuntTile + "_Snapquill Sprint_inactive")}},
        // The landing's Medals, and the medal menu's play button.
        ReportedRoad{"hunt_medals_then_play",
                     HuntConfig(),
                     {HostState("screen_menu"), "@seconds 1", "press HuntTheHintButton", "@seconds 1.5",
                      "press HTHMedalsButton", "@seconds 2", "press HTHMainMenuPlayButton", "@seconds 2"},
                     {Event(kTile, "Camera Menu Tile_Snapquill Sprint"), Event(kHuntTile, kHuntTile + "_Menu"),
                      Event(kHuntTile, kHuntTile + "_Check Medal Progess_active"),
                      Event("AR Badge Collection Screen", "AR Badge Collection Screen"),
                      Event("Activation Medal Progress Interacted", "Activation Medal Progress Interacted_PLAY NOW")}},
        // A clue's code read, a tap beside its lamp, two on it, and the found clue's medals.
        ReportedRoad{"clue_missed_then_found",
                     HuntConfig(),
                     {HostState("hth-qr"), "@seconds 2", "@qr CLUE-DEMO", "@seconds 2.5", "press HuntThisHintButton",
                      "@seconds 1", "@tap 800 1100", "@seconds 2.2", "@tap 290 1100", "@frames 2", "@tap 290 1100",
                      "@seconds 2.5", "press ClueViewMedalsButton", "@seconds 2"},
                     {Event("AR Successful Trigger", "AR Success_Lamp Finder"),
                      Event(kChallenge, kChallenge + "_Find the lamp_incorrect"),
                      Event(kChallenge, kChallenge + "_Find the lamp_correct"),
                      Event("Activation Challenge End Screen", "Activation Challenge End Screen_Lamp Finder"),
                      Event("Activation Challenge End Screen Interacted",
                            "Activation Challenge End Screen Interacted_View Medal Progress"),
                      Event("AR Badge Collection Screen", "AR Badge Collection Screen")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The show's road of the table, the screen held each way a phone or tablet gives it: the same events.
struct HeldScreen {
  int width, height;
};
void PrintTo(const HeldScreen& s, std::ostream* os) { *os << s.width << "x" << s.height; }
class ShowReportsHeld : public ReportsJourney, public ::testing::WithParamInterface<HeldScreen> {};

TEST_P(ShowReportsHeld, TheShowsLinkBeforeItsDownloadIsOneTileTap) {
  const HeldScreen& held = GetParam();
  Turn(held.width, held.height);
  Start(ShowConfig());
  const std::size_t before = Tracks().size();
  ASSERT_NO_FATAL_FAILURE(Walk(ToTheShowThen("DOSIntroContinueButton")));
  Frame("reports-show-" + std::to_string(held.width) + "x" + std::to_string(held.height));
  EXPECT_EQ(HeardSince(before), ShowHeardThen("Continue"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShowReportsHeld,
                         ::testing::Values(HeldScreen{1080, 1920}, HeldScreen{720, 1280}, HeldScreen{1536, 2048},
                                           HeldScreen{1440, 3120}, HeldScreen{1920, 1080}, HeldScreen{1280, 720}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace journeys
