// Each of the four games from the games menu: placed on the floor, played through every round to the end
// screen, played again, and left through the back button in the middle of play; the host hears the rounds
// and the ends; the objects a player needs are drawn where they stand.
#include <sstream>

#include "engine/world.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/support/frame_checks.hpp"

namespace journeys {
namespace {

struct GameJourney {
  const char* id;
  // Its place in the games menu's row of tiles, which follows the configuration's order.
  int place;
  // The name the game reports its rounds under.
  const char* report;
  // The presses that start the first round, each once it is listed.
  std::vector<std::string> start;
  // The rounds played to their reported end; then the end screen, when the game has one for a player who
  // only waits.
  int rounds;
  bool endScreen;
  // The press that starts each round after the first; none when it follows by itself.
  const char* nextRound;
  const char* playAgain;
  // Shots per round that fall short, pulled on the shot slider; none for a game whose round runs out by itself.
  int shortShots;
  // The report of a game left in the middle of play.
  const char* leftReport;
  // Whether the end screen comes with a game-end report besides the last round's.
  bool endReport;
  // Objects the player needs, each drawn at a point of its own (its origin moved by `at` in its space) once
  // the first round has started, the phone held turned down by `lookDown` degrees from placement on.
  struct Part {
    std::string name;
    engine::Vec3 at{0.0f};
  };
  std::vector<Part> drawn;
  float lookDown;
};

class GameJourneys : public Journey, public ::testing::WithParamInterface<GameJourney> {
 protected:
  int Heard(const std::string& line) const {
    int n = 0;
    for (const auto& t : Tracks("RU Devo")) n += t.find(line) != std::string::npos;
    return n;
  }
  bool WaitFor(const std::function<bool()>& done, double seconds) {
    return RunUntil(done, static_cast<int>(seconds * 60.0));
  }
  bool WaitListed(const std::string& button, double seconds = 10) {
    return WaitFor([&] { return Listed(button); }, seconds);
  }
  void ExpectPlayersObjectsDrawn(const GameJourney& game) {
    Say("@frames 2");
    Frame(std::string(game.id) + "-play");
    for (const auto& [name, at] : game.drawn) {
      engine::GameObject* go = engine::World::Find(name);
      if (go == nullptr) {
        ADD_FAILURE() << name << " is not in play";
        continue;
      }
      EXPECT_TRUE(Locate(name)) << name << " is not on the screen";
      EXPECT_TRUE(test_support::DrawnAtItsPlace(*go, go->transform().TransformPoint(at)))
          << name << " is not drawn where it stands";
    }
  }
  // Shots that fall short: the slider pulled only a little, each once the next ball has settled.
  void ShootShort(int shots) {
    for (int shot = 0; shot < shots; ++shot) {
      Say("@seconds 1.2");
      const auto slider = Locate("BasketballShotSlider");
      ASSERT_TRUE(slider) << "shot " << shot;
      const std::string x = std::to_string(slider->x);
      Say({"@drag " + x + " " + std::to_string(slider->y + 390) + " " + x + " " + std::to_string(slider->y + 380) +
               " 0.3",
           "@seconds 1.5"});
    }
  }
};

TEST_P(GameJourneys, EveryRoundToTheEndThenPlayAgainThenBackMidPlay) {
  const GameJourney& game = GetParam();
  Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"},{"id":"evergreen_whackamole"},{"id":"evergreen_football"},{"id":"evergreen_baseball"}]}})");
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  // The row of game tiles: a tap on the tile right of the middle one scrolls it to the middle, once per game
  // before this one; a tap on the middle tile starts its game.
  for (int tap = 0; tap < game.place; ++tap) Say(std::vector<std::string>{"@tap 800 311", "@seconds 3"});
  const Vec2 middle{540.0f, 311.0f};
  const auto menu = Frame(std::string(game.id) + "-menu");
  ExpectDrawn(menu, {"GamesBackButton"});
  EXPECT_FALSE(ShowsFeed(menu, middle)) << "the middle tile";
  EXPECT_EQ(Reach(middle), "GamesCarouselItem(Clone)");
  Say("@tap 540 311");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EvergreenIntro");
  Press("IntroOkayButton");
  // The floor 1.4 m below, looked at from above; a tap places the game, which then plays with the phone
  // level or turned down as the game needs.
  Say({"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2", "@tap 540 960",
       "@seconds 3", "@ar camera 0 0 0 " + std::to_string(game.lookDown) + " 0", "@seconds 2"});
  ASSERT_EQ(State(), "GameStarted");
  for (const auto& press : game.start) {
    ASSERT_TRUE(WaitListed(press)) << press;
    Press(press);
    Say("@frames 2");
  }
  const std::string round = std::string(game.report) + "_round";
  auto started = [&](int r) { return Heard("Round Started|{\"contentName\":\"" + round + std::to_string(r) + "\""); };
  for (int r = 1; r <= game.rounds; ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    if (r > 1 && game.nextRound != nullptr) {
      ASSERT_TRUE(WaitListed(game.nextRound, 30));
      Press(game.nextRound);
    }
    ASSERT_TRUE(WaitFor([&] { return started(r) == 1; }, 30)) << ::testing::PrintToString(Buttons());
    if (r == 1) ExpectPlayersObjectsDrawn(game);
    ShootShort(game.shortShots);
    ASSERT_TRUE(WaitFor([&] { return Heard("Round Completed|{\"contentName\":\"" + round + std::to_string(r)) == 1; }, 90))
        << ::testing::PrintToString(Tracks("RU Devo"));
  }
  if (game.endScreen) {
    ASSERT_TRUE(WaitListed(game.playAgain, 90));
    ExpectDrawn(Frame(std::string(game.id) + "-end"), {game.playAgain});
    EXPECT_EQ(Heard("Game Ended|{\"contentName\":\"" + std::string(game.report) + "_game end\""), game.endReport ? 1 : 0)
        << ::testing::PrintToString(Tracks("RU Devo"));
    Press(game.playAgain);
    // Straight into the first round, or back through the game's last start press.
    ASSERT_TRUE(WaitFor([&] { return started(1) == 2 || Listed(game.start.back()); }, 30));
    if (started(1) < 2) Press(game.start.back());
    ASSERT_TRUE(WaitFor([&] { return started(1) == 2; }, 30)) << ::testing::PrintToString(Tracks("RU Devo"));
    EXPECT_EQ(Heard("Replay|{\"contentName\":\"" + std::string(game.report)), 1);
  } else {
    ASSERT_TRUE(WaitListed(game.nextRound, 30));
    Press(game.nextRound);
    ASSERT_TRUE(WaitFor([&] { return started(game.rounds + 1) == 1; }, 30));
  }
  const std::string left = "Game Ended|{\"contentName\":\"" + std::string(game.report) + game.leftReport + "\"";
  const int leftEnds = Heard(left);
  Say("@seconds 1");
  Press("GamesBackButton");
  Say("@seconds 1");
  EXPECT_EQ(State(), "Games");
  EXPECT_EQ(Heard(left), leftEnds + 1) << ::testing::PrintToString(Tracks("RU Devo"));
}

INSTANTIATE_TEST_SUITE_P(
    FromTheGamesMenu, GameJourneys,
    ::testing::Values(
        GameJourney{"evergreen_football", 2, "RUDevo_evergreen_football", {"TutorialPlay"}, 3, true, nullptr,
                    "PlayAgain", 0, "_game end", true,
                    {{"Crossbar"}, {"Disc"}, {"Stripe"}}, 0},
        GameJourney{"evergreen_baseball", 3, "RUDevo_evergreen_baseball", {"Play"}, 0, true, nullptr, "PlayAgain", 0,
                    "_game end", true, {{"PitchingMachine"}, {"Glove"}}, 0},
        GameJourney{"evergreen_whackamole", 1, "RUDevo_evergreen_whack", {"Play"}, 3, true, "Play", "PlayAgain", 0,
                    "_abandon", false, {{"Holes"}, {"HoleLook"}}, 35},
        GameJourney{"evergreen_basketball", 0, "RUDevo_evergreen_basketball",
                    {"BasketballTutorialNext", "BasketballTutorialNext"}, 1, true, nullptr, "BasketballPlayAgain", 10,
                    "_game end", false, {{"BoardLook"}, {"RimBone", engine::Vec3(0.0f, 0.0f, -0.21f)}, {"NetLook"}}, 0}),
    [](const auto& info) { return std::string(info.param.id).substr(10); });

}  // namespace
}  // namespace journeys
