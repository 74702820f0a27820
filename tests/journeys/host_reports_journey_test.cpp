// What the host's analytics hears as a player goes from game to game: one tile tap for a game started by a
// double tap on the games menu, and each game's end for the games the player started, none for a game the
// games menu only made ready behind the scenes.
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

}  // namespace
}  // namespace journeys
