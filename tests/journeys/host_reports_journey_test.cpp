// What the host's analytics hears as a player goes from game to game: each game's end is reported for the
// games the player started, and none for a game the games menu only made ready behind the scenes.
#include <optional>
#include <string>
#include <vector>

#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

// Content the host links to that is placed the way a game is, and left through the games screen's back.
struct LinkedPlay {
  const char* name;
  const char* link;
};
void PrintTo(const LinkedPlay& p, std::ostream* os) { *os << p.name; }

class HostReportsJourney : public Journey, public ::testing::WithParamInterface<LinkedPlay> {
 protected:
  // The intro's Okay, the floor 1.4 m below looked at from above and a tap on it.
  void PlaceOnTheFloor() {
    Press("IntroOkayButton");
    Say({"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2",
         "@tap " + std::to_string(engine::screen::Width() / 2) + " " + std::to_string(engine::screen::Height() / 2),
         "@seconds 3"});
    ASSERT_EQ(State(), "GameStarted");
  }
  // On the games menu: the tile right of the middle one brought to the middle, then tapped there.
  void StartTheSecondGame() {
    const float centre = static_cast<float>(engine::screen::Width()) * 0.5f;
    std::optional<Vec2> right;
    for (const Vec2& at : LocateAll("GamesCarouselItem(Clone)"))
      if (at.x > centre + 10 && (!right || at.x < right->x)) right = at;
    ASSERT_TRUE(right) << "a tile right of the middle one";
    const std::string tap = "@tap " + std::to_string(centre) + " " + std::to_string(right->y);
    Say({"@tap " + std::to_string(right->x) + " " + std::to_string(right->y), "@seconds 3", tap, "@seconds 1.5"});
    ASSERT_EQ(State(), "EvergreenIntro");
  }
};

// The mole game played and left, then the host's link placed and left: the menu the back button returns
// to holds the mole game centred and ready, but only the game the player left is reported as ended.
TEST_P(HostReportsJourney, OnlyTheGamesPlayedAreReportedAsEnded) {
  Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"},{"id":"evergreen_whackamole"}]}})");
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  ASSERT_NO_FATAL_FAILURE(StartTheSecondGame());
  ASSERT_NO_FATAL_FAILURE(PlaceOnTheFloor());
  Press("GamesBackButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "Games");
  // The games screen's report and the mole game's own, once each.
  const std::vector<std::string> moleLeft = Tracks("Game Ended");
  ASSERT_EQ(moleLeft.size(), 2u);
  EXPECT_NE(moleLeft[0].find(R"("contentName":"RUDevo_evergreen_whackamole_game end")"), std::string::npos);
  EXPECT_NE(moleLeft[1].find(R"("contentName":"RUDevo_evergreen_whack_abandon")"), std::string::npos);

  const LinkedPlay& play = GetParam();
  Say({HostState("screen_menu"), "@seconds 2", HostState(play.link), "@seconds 2"});
  ASSERT_NO_FATAL_FAILURE(PlaceOnTheFloor());
  Press("GamesBackButton");
  Say("@seconds 2");
  EXPECT_EQ(State(), "Games");
  EXPECT_EQ(Tracks("Game Ended"), moleLeft);
}

INSTANTIATE_TEST_SUITE_P(Links, HostReportsJourney,
                         ::testing::Values(LinkedPlay{"day_of_show_basketball", "dos_basketball"},
                                           LinkedPlay{"basketball_shower", "dos_bballunlock"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
