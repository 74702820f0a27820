// Each of the four games from the games menu, the phone held upright or turned sideways by the host first:
// placed on the floor, played through every round to the end screen, played again, and left through the
// back button in the middle of play; the host hears the rounds and the ends; the objects a player needs are
// drawn where they stand, and every button within reach is whole on the screen. Where a touch aims, or the
// phone follows the pitches, the player scores: the host hears a score above 0 and the end screen shows
// it, with nothing of the play view left over it.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/json.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "tests/journeys/shapes.hpp"
#include "tests/support/frame_checks.hpp"

namespace journeys {
namespace {

// How a player scores in a game: kicks on the power slider, shots pulled on the shot slider, taps on the
// targets that have come up, and, in the catching game, whose glove hangs from the phone, the phone turned
// after each pitch.
enum class Aim { None, Kicks, Shots, Whacks, Catches };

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
  Aim aim = Aim::None;
  // The end screen's texts that show the final score, and its best score, which is the same in a first
  // game.
  std::vector<std::string> endScores;
  // The lives read-out beside the row of life icons, for a game played with lives: its number is the lives
  // left; the end screen takes it away, and the next round shows it again.
  struct Lives {
    const char* counter = nullptr;
    const char* icons = nullptr;
    int atStart = 0;
  } lives;
  // What the play view shows that the end screen takes away.
  std::vector<std::string> goneAtEnd;
  // Of those, what the next round brings back.
  std::vector<std::string> backAtReplay;
};

// How the phone is held from the games menu on: upright, or turned sideways by the host before the menu.
struct Held {
  const char* name;
  const char* hostTurn;  // the host's message that turns the screen; none upright
  int width, height;
};

class GameJourneys : public ShapesJourney, public ::testing::WithParamInterface<std::tuple<GameJourney, Held>> {
 protected:
  // Half the turn that brings a point one pixel off the screen's centre to it: the 60 degrees the camera
  // sees spread over the screen's height.
  static float TurnPerPixel() { return 0.5f * 60.0f / static_cast<float>(engine::screen::Height()); }
  // The game's screens in UI units are drawn this many pixels each: the whole upright design held on the
  // screen.
  static float UiScale() {
    return std::min(static_cast<float>(engine::screen::Width()) / 1080.0f,
                    static_cast<float>(engine::screen::Height()) / 1920.0f);
  }
  // A frame's name: the game's id, how the phone is held when not upright, and what it shows.
  std::string label;
  std::string Label(const std::string& what) const { return label + "-" + what; }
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
    Frame(Label("play"));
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
  // Shots pulled `pull` of the way down the shot slider (800 UI units high), each once the next ball has
  // settled.
  void Shoot(float pull) {
    Say("@seconds 1.2");
    const auto slider = Locate("BasketballShotSlider");
    ASSERT_TRUE(slider);
    const std::string x = std::to_string(slider->x);
    const float top = slider->y + 390 * UiScale();
    Say({"@drag " + x + " " + std::to_string(top) + " " + x + " " + std::to_string(top - 800 * pull * UiScale()) +
             " 0.3",
         "@seconds 1.5"});
  }
  // Shots that fall short, the slider pulled only a little, until the round is `over`.
  void ShootShort(int shots, const std::function<bool()>& over) {
    for (int shot = 0; shot < shots && !over(); ++shot) {
      SCOPED_TRACE("short shot " + std::to_string(shot));
      Shoot(10.0f / 800.0f);
    }
  }
  // Plays the first round as a player aiming to score; taps on targets go on until `over` holds.
  void PlayToScore(const GameJourney& game, const std::function<bool()>& over) {
    switch (game.aim) {
      case Aim::None:
        return;
      case Aim::Kicks: {
        // After the round's count-down, two kicks at half power, which carry the ball into the goal.
        Say("@seconds 4");
        for (int kick = 0; kick < 2; ++kick) {
          const auto slider = Locate("PowerSlider");
          ASSERT_TRUE(slider);
          Say({"@tap " + std::to_string(slider->x) + " " + std::to_string(slider->y), "@seconds 3"});
        }
        return;
      }
      case Aim::Shots:
        // The rim is 2 m away and 0.3 m above the eye: pulls round half way put the ball through it.
        for (const float pull : {0.50f, 0.51f, 0.52f, 0.53f, 0.54f}) Shoot(pull);
        return;
      case Aim::Catches: {
        // The phone held where it was at placement, 1.4 m above the floor, and turned a little each frame
        // toward the ball in flight, so that the ball shows where the glove hangs: it then flies into the
        // glove. The machine's own ball sits at its mouth and is not followed. World points are located
        // with heights counted up from the screen's bottom.
        const float height = 0.0f;
        float pitch = 0.0f, yaw = 0.0f;
        for (int frame = 0; frame < 120 * 60 && !over(); ++frame) {
          const auto glove = Locate("Glove");
          const auto mouth = Locate("ThrowPoint");
          std::optional<Vec2> ball;
          float farthest = 40.0f;
          for (const Vec2& at : LocateAll("Ball")) {
            const float away = mouth ? glm::distance(at, *mouth) : 0.0f;
            if (away <= farthest) continue;
            farthest = away;
            ball = at;
          }
          if (glove && ball) {
            yaw += (ball->x - glove->x) * TurnPerPixel();
            pitch = std::clamp(pitch - (ball->y - glove->y) * TurnPerPixel(), -30.0f, 60.0f);
          }
          Say({"@ar camera 0 " + std::to_string(height) + " 0 " + std::to_string(pitch) + " " + std::to_string(yaw),
               "@frames 1"});
        }
        // Lowered to knee height, below the glove's warning height, the phone loses a life with every ball
        // that reaches the glove.
        Say("@ar camera 0 -1 0 " + std::to_string(game.lookDown) + " 0");
        return;
      }
      case Aim::Whacks: {
        // The hit spots at rest, as the round starts; a spot above its rest follows a target that has come
        // up, and a tap on it hits that target.
        const auto rest = LocateAll("HitSpot");
        ASSERT_FALSE(rest.empty());
        for (int frame = 0; frame < 90 * 60 && !over(); frame += 2) {
          const auto now = LocateAll("HitSpot");
          for (std::size_t i = 0; i < now.size() && i < rest.size(); ++i) {
            if (now[i].y < rest[i].y + 12.0f) continue;
            Say({"@tap " + std::to_string(now[i].x) + " " + std::to_string(now[i].y), "@seconds 0.6"});
            break;
          }
          Say("@frames 2");
        }
        return;
      }
    }
  }
  // The scores the host heard on pages containing `page`, in order.
  std::vector<int> Scores(const std::string& page) const {
    std::vector<int> scores;
    for (const auto& t : Tracks(page)) {
      auto doc = engine::json::Document::Parse(t.substr(t.find('|') + 1));
      if (doc && doc->Root()["score"].IsString()) scores.push_back(std::stoi(doc->Root()["score"].AsText()));
    }
    return scores;
  }
  // The number a text on the screen shows; -1 when it shows none.
  static int Shown(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    if (go == nullptr) return -1;
    std::string text;
    if (auto* t = go->GetComponent<engine::ui::Text>()) text = t->text;
    if (auto* t = go->GetComponent<engine::ui::TextPro>()) text = t->text;
    std::string digits;
    for (char c : text)
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    return digits.empty() ? -1 : std::stoi(digits);
  }
  // The life icons on the screen now.
  static int IconsShown(const std::string& row) {
    engine::GameObject* go = engine::World::Find(row);
    if (go == nullptr) return -1;
    int shown = 0;
    for (const auto* icon : go->transform().children()) shown += icon->gameObject().activeInHierarchy();
    return shown;
  }
  // Every button a finger reaches now stands whole on the screen as it is held.
  void ExpectButtonsWhole(const std::string& what) {
    const auto reached = Buttons();
    for (const ShapesJourney::Shown& s : ShownUi()) {
      if (s.go->GetComponent<engine::ui::Button>() == nullptr ||
          std::find(reached.begin(), reached.end(), s.go->name) == reached.end())
        continue;
      EXPECT_TRUE(Inside(s.rect, engine::screen::Width(), engine::screen::Height()))
          << what << ": " << PathOf(*s.go) << " is cut off: " << s.rect.x << " " << s.rect.y << " " << s.rect.width
          << "x" << s.rect.height;
    }
  }
  // The lives counter reads as many lives as there are icons lit, `left` of them.
  static void ExpectLivesShown(const GameJourney& game, int left) {
    if (game.lives.counter == nullptr) return;
    EXPECT_EQ(IconsShown(game.lives.icons), left) << game.lives.icons;
    EXPECT_EQ(Shown(game.lives.counter), left) << game.lives.counter;
  }
};

TEST_P(GameJourneys, EveryRoundToTheEndInEveryShapeThenPlayAgainThenBackMidPlay) {
  const GameJourney& game = std::get<0>(GetParam());
  const Held& held = std::get<1>(GetParam());
  label = std::string(game.id) + (held.hostTurn != nullptr ? std::string("-") + held.name : "");
  Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"},{"id":"evergreen_whackamole"},{"id":"evergreen_football"},{"id":"evergreen_baseball"}]}})");
  if (held.hostTurn != nullptr) {
    Say(std::vector<std::string>{held.hostTurn, "@frames 2"});
    ASSERT_EQ(engine::screen::Width(), held.width);
    ASSERT_EQ(engine::screen::Height(), held.height);
    Turn(held.width, held.height);
  }
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  // The row of game tiles: a tap on the tile right of the middle one scrolls it to the middle, once per game
  // before this one; a tap on the middle tile starts its game.
  const auto tiles = [&] {
    std::optional<Vec2> middle, right;
    const float centre = static_cast<float>(held.width) * 0.5f;
    for (const Vec2& at : LocateAll("GamesCarouselItem(Clone)")) {
      if (!middle || std::abs(at.x - centre) < std::abs(middle->x - centre)) middle = at;
    }
    for (const Vec2& at : LocateAll("GamesCarouselItem(Clone)"))
      if (middle && at.x > middle->x + 10 && (!right || at.x < right->x)) right = at;
    return std::pair{middle, right};
  };
  for (int tap = 0; tap < game.place; ++tap) {
    const auto right = tiles().second;
    ASSERT_TRUE(right) << "a tile right of the middle one";
    Say({"@tap " + std::to_string(right->x) + " " + std::to_string(right->y), "@seconds 3"});
  }
  const auto middleTile = tiles().first;
  ASSERT_TRUE(middleTile);
  const Vec2 middle = *middleTile;
  const auto menu = Frame(Label("menu"));
  ExpectDrawn(menu, {"GamesBackButton"});
  EXPECT_FALSE(ShowsFeed(menu, middle)) << "the middle tile";
  EXPECT_EQ(Reach(middle), "GamesCarouselItem(Clone)");
  Say("@tap " + std::to_string(middle.x) + " " + std::to_string(middle.y));
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EvergreenIntro");
  Press("IntroOkayButton");
  // The floor 1.4 m below, looked at from above; a tap places the game, which then plays with the phone
  // level or turned down as the game needs.
  Say({"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2",
       "@tap " + std::to_string(held.width / 2) + " " + std::to_string(held.height / 2),
       "@seconds 3", "@ar camera 0 0 0 " + std::to_string(game.lookDown) + " 0", "@seconds 2"});
  ASSERT_EQ(State(), "GameStarted");
  for (const auto& press : game.start) {
    ASSERT_TRUE(WaitListed(press)) << press;
    // The game's first screen, its instructions and start button, turned before play.
    if (&press == &game.start.front()) {
      Say("@seconds 1");
      ExpectButtonsWhole("start");
      ExpectWholeInEveryShape(Label("start"));
    }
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
    // Turned in the middle of play, once the HUD has popped up, it and the back button stay whole, apart
    // and in reach.
    if (r == 1) {
      Say("@seconds 1");
      ExpectButtonsWhole("play");
      ExpectWholeInEveryShape(Label("play"), false);
    }
    if (r == 1) ExpectLivesShown(game, game.lives.atStart);
    auto completed = [&] { return Heard("Round Completed|{\"contentName\":\"" + round + std::to_string(r)) == 1; };
    if (r == 1) PlayToScore(game, completed);
    ShootShort(game.shortShots, completed);
    ASSERT_TRUE(WaitFor(completed, 90)) << ::testing::PrintToString(Tracks("RU Devo"));
  }
  int finalScore = 0;
  if (game.aim != Aim::None) {
    const auto rounds = Scores("Round Completed");
    ASSERT_FALSE(rounds.empty());
    EXPECT_GT(rounds.back(), 0) << "the score the host hears at the last round's end";
    finalScore = rounds.back();
  }
  if (game.endScreen) {
    ASSERT_TRUE(WaitListed(game.playAgain, 90)) << ::testing::PrintToString(Buttons());
    // Once it has faded in.
    Say("@seconds 1.2");
    ExpectDrawn(Frame(Label("end")), {game.playAgain});
    EXPECT_EQ(Heard("Game Ended|{\"contentName\":\"" + std::string(game.report) + "_game end\""), game.endReport ? 1 : 0)
        << ::testing::PrintToString(Tracks("RU Devo"));
    if (game.aim != Aim::None) {
      if (game.endReport) {
        const auto ends = Scores("Game Ended");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends.back(), finalScore) << "the game's end reports the score";
      }
    }
    if (!game.endScores.empty()) {
      // The end screen shows the score the host heard (counting up to it, in basketball).
      const auto allShown = [&] {
        return std::all_of(game.endScores.begin(), game.endScores.end(),
                           [&](const std::string& text) { return Shown(text) == finalScore; });
      };
      EXPECT_TRUE(WaitFor(allShown, 5)) << "the host heard " << finalScore;
      Frame(Label("end-score"));
      // The play view's lives counter is gone with its icons, so no other number stands by the score.
      if (game.lives.counter != nullptr) {
        EXPECT_EQ(IconsShown(game.lives.icons), 0) << game.lives.icons;
      }
      for (const auto& text : game.goneAtEnd) EXPECT_EQ(Locate(text), std::nullopt) << text;
      ExpectButtonsWhole("end");
      ExpectWholeInEveryShape(Label("end"));
      for (const auto& text : game.endScores) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Shown(text), finalScore);
        engine::GameObject* shown = engine::World::Find(text);
        ASSERT_NE(shown, nullptr);
        EXPECT_GT(test_support::ShareCoveredBy([&] { shown->SetActive(false); }, [&] { shown->SetActive(true); }), 0.0)
            << text << " is drawn";
      }
    }
    Press(game.playAgain);
    // Straight into the first round, or back through the game's last start press.
    ASSERT_TRUE(WaitFor([&] { return started(1) == 2 || Listed(game.start.back()); }, 30));
    if (started(1) < 2) Press(game.start.back());
    ASSERT_TRUE(WaitFor([&] { return started(1) == 2; }, 30)) << ::testing::PrintToString(Tracks("RU Devo"));
    EXPECT_EQ(Heard("Replay|{\"contentName\":\"" + std::string(game.report)), 1);
    ExpectLivesShown(game, game.lives.atStart);
    for (const auto& back : game.backAtReplay) EXPECT_TRUE(Locate(back)) << back << " is not back";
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
    ::testing::Combine(::testing::Values(
        GameJourney{"evergreen_football", 2, "RUDevo_evergreen_football", {"TutorialPlay"}, 3, true, nullptr,
                    "PlayAgain", 0, "_game end", true,
                    {{"Crossbar"}, {"Disc"}, {"Stripe"}}, 0, Aim::Kicks, {"EndScore"}},
        // Every ball of the first inning caught; in the second the phone is lowered and three lost lives end it.
        GameJourney{"evergreen_baseball", 3, "RUDevo_evergreen_baseball", {"Play"}, 1, true, nullptr, "PlayAgain", 0,
                    "_game end", true, {{"PitchingMachine", engine::Vec3(0.0f, 1.45f, 0.0f)}, {"Glove"}}, 0, Aim::Catches, {"BaseballEndScore"}},
        // Scoring in the first round only: each later round without a point is a strike, and the third ends
        // the game.
        GameJourney{"evergreen_whackamole", 1, "RUDevo_evergreen_whack", {"Play"}, 4, true, "Play", "PlayAgain", 0,
                    "_abandon", false, {{"Holes"}, {"HoleLook"}}, 35, Aim::Whacks,
                    {"GameOverScoreText", "HighScoreText"}},
        GameJourney{"evergreen_basketball", 0, "RUDevo_evergreen_basketball",
                    {"BasketballTutorialNext", "BasketballTutorialNext"}, 1, true, nullptr, "BasketballPlayAgain", 10,
                    "_game end", false, {{"BoardLook"}, {"RimBone", engine::Vec3(0.0f, 0.0f, -0.21f)}, {"NetLook"}}, 0,
                    Aim::Shots, {"ScoreSTD", "HighScoreSTD"}, {"BasketballLivesDisplay", "BasketballLives", 10},
                    {"BasketballLivesDisplay", "BasketballGameOver", "BasketballShotSlider"},
                    {"BasketballLivesDisplay", "BasketballShotSlider"}}),
                       ::testing::Values(Held{"upright", nullptr, 1080, 1920},
                                         Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).id).substr(10) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace journeys
