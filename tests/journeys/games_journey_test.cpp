// Each of the four games from the games menu, the phone held upright or turned sideways by the host first:
// placed on the floor, played through every round to the end screen, played again, and left through the
// back button in the middle of play; the host hears the rounds and the ends; the objects a player needs are
// drawn where they stand, and every button within reach is whole on the screen. Where a touch aims, or the
// phone follows the pitches, the player scores: the host hears a score above 0 and the end screen shows
// it, with nothing of the play view left over it. Besides: each sponsored game's logo and its tap, its
// sponsor screen left for the host's lobby mid-countdown, the mole game played badly to its game-over
// screen, the football's blimp hit, goal shake and developer keys, the
// basketball tutorial's previous arrow and its cleared balls' shadows kept below the phone, every game paused
// and resumed, then left by a host link or a tracking pause, the football's and the catching game's
// announcements over play standing clear of the goal and the pitching machine, their words drawn on their
// plates, the catching game's words fading in and out with their plates, and what reads over a white table:
// tutorial words and dots, play figures, the mole game's score however wide, the games menu's dots, the
// basketball lives, and the football's and the day-of-show basketball's count-downs.
#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <sstream>

#include "engine/browser.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/json.hpp"
#include "engine/prefs.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "games/basketball/ball_manager.hpp"
#include "games/whackamole/game_board.hpp"
#include "games/whackamole/mallet.hpp"
#include "games/whackamole/targets.hpp"
#include "games/whackamole/ui_manager.hpp"
#include "screens/games_carousel.hpp"
#include "framework/ui/button_animator.hpp"
#include "screens/games_hero_carousel.hpp"
#include "tests/journeys/shapes.hpp"
#include "engine/time.hpp"
#include "tests/support/frame_checks.hpp"

namespace journeys {
namespace {

// What each game stands on the camera picture: the objects whose renderers draw it.
const std::vector<std::string> kMitt{"Leather", "Palm", "Thumb"};
const std::vector<std::string> kGoal{"Banner", "LegLeft", "LegRight", "PostLeft", "PostRight", "Crossbar", "Spot"};
const std::vector<std::string> kBoard{"Board", "Grass", "HoleLook"};
const std::vector<std::string> kHoop{"BoardLook", "Paint", "RimLook", "Bracket", "NetLook"};
const std::vector<std::string> kMachine{"Base", "Stand", "Body", "Wheel", "Barrel"};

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
  // Sounds the first round has asked for by its end, the player aiming as `aim` says.
  std::vector<std::string> sounds;
  // The words the first round's end shows, which stand out from what lies behind them.
  std::vector<std::string> readAtRoundEnd;
  // What those words stand clear of, still on the screen beside them.
  std::vector<std::string> clearAtRoundEnd = {};
  // What the game stands on the camera picture, drawn by these objects, which those words lie clear of too.
  std::vector<std::string> sceneryAtRoundEnd = {};
};

// How the phone is held from the games menu on: upright, or turned sideways by the host before the menu.
struct Held {
  const char* name;
  const char* hostTurn;  // the host's message that turns the screen; none upright
  int width, height;
};
void PrintTo(const Held& h, std::ostream* os) { *os << h.name; }

// The four games in the games menu's row, in the configuration's order; with `extra` fields (a sponsor's)
// given to every game.
inline std::string GamesConfig(const std::string& extra = "") {
  std::string games;
  for (const char* id : {"evergreen_basketball", "evergreen_whackamole", "evergreen_football", "evergreen_baseball"})
    games += std::string(games.empty() ? "" : ",") + R"({"id":")" + id + "\"" + extra + "}";
  return R"({"action":"config","data":{"packs":[],"games":[)" + games + "]}}";
}

class GamesMenuJourney : public ShapesJourney {
 protected:
  // Through the basketball tutorial's two pages into play; with `lives`, until the lives count has grown
  // to its size.
  void PastTheBasketballTutorial(bool lives = true) {
    for (int page = 0; page < 2; ++page) {
      ASSERT_TRUE(WaitListed("BasketballTutorialNext"));
      Press("BasketballTutorialNext");
      Say("@frames 2");
    }
    if (!lives) return;
    ASSERT_TRUE(WaitFor([&] { return Locate("BasketballLivesDisplay").has_value(); }, 5)) << "the lives count";
    Say("@seconds 1.5");
  }
  // A child points the camera at a white table.
  void OverALightCameraPicture() {
    const fs::path white = scratch.path() / "white.png";
    engine::image::Texture light{engine::screen::Width(), engine::screen::Height(),
                                 std::vector<std::uint8_t>(std::size_t{4} * engine::screen::Width() * engine::screen::Height(), 244)};
    ASSERT_TRUE(engine::image::WritePng(light, white));
    Say("@camera-feed " + white.string());
  }
  // The app started and held as `held` over a light camera picture.
  void HoldOverALightPicture(const Held& held) {
    Start(GamesConfig());
    if (held.hostTurn != nullptr) Say(std::vector<std::string>{held.hostTurn, "@frames 2"});
    if (engine::screen::Width() != held.width || engine::screen::Height() != held.height) Turn(held.width, held.height);
    ASSERT_EQ(engine::screen::Height(), held.height);
    ASSERT_NO_FATAL_FAILURE(OverALightCameraPicture());
  }
  // The app started and held as `held`, a game placed from the games menu over a light camera picture.
  void PlaceOverALightPicture(const Held& held, int place, float lookDown, const std::string& label) {
    ASSERT_NO_FATAL_FAILURE(HoldOverALightPicture(held));
    PlaceFromMenu(place, lookDown, label);
  }
  // The same with the game the host's `link` opens from the lobby.
  void PlaceFromALinkOverALightPicture(const Held& held, const std::string& link) {
    ASSERT_NO_FATAL_FAILURE(HoldOverALightPicture(held));
    Say({HostState("screen_menu"), "@seconds 2"});
    ASSERT_EQ(State(), "EverGreen");
    Say({HostState(link), "@seconds 2"});
    PlaceOnTheFloor(0);
  }
  // Either: the game the host's `link` opens when there is one, else the menu's game at `place`.
  void PlaceEitherOverALightPicture(const Held& held, const char* link, int place, float lookDown,
                                    const std::string& label) {
    if (link != nullptr)
      PlaceFromALinkOverALightPicture(held, link);
    else
      PlaceOverALightPicture(held, place, lookDown, label);
  }
  // The contrast ratio of two colours (1 to 21): 3 and more for a mark to stand out.
  static double Contrast(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    const double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
  }
  // Where the renderers on objects of those names draw now, under the screens over them too: the pixels
  // that change when they are off, the screens' canvases hidden for both pictures.
  struct Drawn {
    int width = 0, height = 0, pixels = 0;
    std::vector<bool> at;  // row by row from the bottom
    engine::Rect box;      // round what they draw
    bool On(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && at[y * width + x]; }
    int In(const engine::Rect& r) const {
      int n = 0;
      for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) n += On(x, y);
      return n;
    }
  };
  static Drawn DrawnBy(const std::vector<std::string>& names) {
    std::vector<engine::render::Renderer*> renderers;
    for (auto* r : engine::World::FindAll<engine::render::Renderer>())
      if (r->enabled() && r->gameObject().activeInHierarchy() &&
          std::find(names.begin(), names.end(), r->gameObject().name) != names.end())
        renderers.push_back(r);
    std::vector<engine::ui::Canvas*> screens;
    for (auto* c : engine::World::FindAll<engine::ui::Canvas>())
      if (c->enabled() && c->renderMode == engine::ui::RenderMode::ScreenSpaceOverlay) screens.push_back(c);
    for (auto* c : screens) c->SetEnabled(false);
    const engine::image::Texture with = engine::render::ComposeScreen();
    for (auto* r : renderers) r->SetEnabled(false);
    const engine::image::Texture without = engine::render::ComposeScreen();
    for (auto* r : renderers) r->SetEnabled(true);
    for (auto* c : screens) c->SetEnabled(true);
    Drawn drawn{with.width, with.height, 0, std::vector<bool>(static_cast<std::size_t>(with.width) * with.height)};
    float left = with.width, right = -1, low = with.height, high = -1;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const engine::Vec2 p(static_cast<float>(x), static_cast<float>(y));
        if (glm::length(test_support::PixelAt(with, p) - test_support::PixelAt(without, p)) <= 24.0f) continue;
        drawn.at[static_cast<std::size_t>(y) * with.width + x] = true;
        ++drawn.pixels;
        left = std::min(left, p.x), right = std::max(right, p.x), low = std::min(low, p.y), high = std::max(high, p.y);
      }
    if (drawn.pixels > 0) drawn.box = {left, low, right - left + 1, high - low + 1};
    return drawn;
  }
  // Each of `pieces` stands on `plate`, `margin` pixels and more in from its edges.
  void ExpectOnThePlate(const std::string& plate, const std::vector<std::string>& pieces, float margin) {
    const engine::Rect on = ScreenRectOf(plate);
    for (const std::string& piece : pieces) {
      const engine::Rect r = ScreenRectOf(piece);
      EXPECT_TRUE(r.x >= on.x + margin && r.xMax() <= on.xMax() - margin && r.y >= on.y + margin &&
                  r.yMax() <= on.yMax() - margin)
          << piece << " at " << r.x << " " << r.y << " " << r.width << "x" << r.height << " on the plate at " << on.x
          << " " << on.y << " " << on.width << "x" << on.height;
    }
  }
  int Heard(const std::string& line) const {
    int n = 0;
    for (const auto& t : Tracks("RU Devo")) n += t.find(line) != std::string::npos;
    return n;
  }
  // The game's screens in UI units are drawn this many pixels each: the whole upright design held on the
  // screen.
  static float UiScale() {
    return std::min(static_cast<float>(engine::screen::Width()) / 1080.0f,
                    static_cast<float>(engine::screen::Height()) / 1920.0f);
  }
  // Whether the power slider's bar stands (and runs up) rather than lies (and runs right).
  static bool PowerSliderStands() {
    const engine::Rect bar = ScreenRectOf("PowerSlider");
    return bar.height > bar.width;
  }
  // The point `share` of the power slider's length from its middle toward its full end.
  static Vec2 OnThePowerSlider(float share) {
    const engine::Rect bar = ScreenRectOf("PowerSlider");
    const Vec2 middle = bar.center();
    return PowerSliderStands() ? Vec2(middle.x, middle.y + share * bar.height)
                               : Vec2(middle.x + share * bar.width, middle.y);
  }
  // How far `at` stands from the power slider's middle toward its full end, as a share of its length.
  static float AlongThePowerSlider(const Vec2& at) {
    const engine::Rect bar = ScreenRectOf("PowerSlider");
    const Vec2 middle = bar.center();
    return PowerSliderStands() ? (at.y - middle.y) / bar.height : (at.x - middle.x) / bar.width;
  }
  // Shots pulled `pull` of the way down the shot slider (800 UI units high), each once the next ball has
  // settled, and followed until it has landed or, sooner, the round is `over`: the end's words are looked
  // at from when it comes, not from a shot's end.
  void Shoot(float pull, const std::function<bool()>& over = nullptr) {
    Say("@seconds 1.2");
    const auto slider = Locate("BasketballShotSlider");
    ASSERT_TRUE(slider);
    const std::string x = std::to_string(slider->x);
    const float top = slider->y + 390 * UiScale();
    Say("@drag " + x + " " + std::to_string(top) + " " + x + " " + std::to_string(top - 800 * pull * UiScale()) +
        " 0.3");
    if (over) {
      WaitFor(over, 1.5);
    } else {
      Say("@seconds 1.5");
    }
  }
  // Shots that fall short, the slider pulled only a little, until the round is `over`.
  void ShootShort(int shots, const std::function<bool()>& over) {
    for (int shot = 0; shot < shots && !over(); ++shot) {
      SCOPED_TRACE("short shot " + std::to_string(shot));
      Shoot(10.0f / 800.0f, over);
    }
  }
  bool WaitFor(const std::function<bool()>& done, double seconds) {
    return RunUntil(done, static_cast<int>(seconds * 60.0));
  }
  bool WaitListed(const std::string& button, double seconds = 10) {
    return WaitFor([&] { return Listed(button); }, seconds);
  }
  // Plays on as a child who never scores, pressing Play for each next round, until Play Again shows: the
  // phone lowered to knee height so that every ball is missed, the game's own end key, or shots that fall
  // short.
  void PlayWithoutScoringToTheEnd(const char* play, const char* playAgain, bool lowered, const char* endKey,
                                  const char* shortShots) {
    if (lowered) Say("@ar camera 0 -1 0 0 0");
    if (endKey != nullptr) Say({std::string("@key ") + endKey, "@frames 2"});
    ASSERT_TRUE(WaitFor(
        [&] {
          if (Listed(play)) Press(play);
          if (shortShots != nullptr && Locate(shortShots)) Shoot(10.0f / 800.0f);
          return Listed(playAgain);
        },
        300))
        << ::testing::PrintToString(Buttons());
  }
  // From the games menu, as a child starts a game: the tile at `place` of the row brought to the middle by
  // taps on the tile right of the middle one, a tap on the middle tile, the intro's Okay, the floor 1.4 m
  // below looked at from above and a tap on it; then the phone held level or turned down by `lookDown`
  // degrees. The menu's frame is `label`-menu.
  void PlaceFromMenu(int place, float lookDown, const std::string& label) {
    const int width = engine::screen::Width();
    Say({HostState("games"), "@seconds 1.5"});
    ASSERT_EQ(State(), "Games");
    const auto tiles = [&] {
      std::optional<Vec2> middle, right;
      const float centre = static_cast<float>(width) * 0.5f;
      for (const Vec2& at : LocateAll("GamesCarouselItem(Clone)")) {
        if (!middle || std::abs(at.x - centre) < std::abs(middle->x - centre)) middle = at;
      }
      for (const Vec2& at : LocateAll("GamesCarouselItem(Clone)"))
        if (middle && at.x > middle->x + 10 && (!right || at.x < right->x)) right = at;
      return std::pair{middle, right};
    };
    for (int tap = 0; tap < place; ++tap) {
      const auto right = tiles().second;
      ASSERT_TRUE(right) << "a tile right of the middle one";
      Say({"@tap " + std::to_string(right->x) + " " + std::to_string(right->y), "@seconds 3"});
    }
    const auto middleTile = tiles().first;
    ASSERT_TRUE(middleTile);
    const Vec2 middle = *middleTile;
    const auto menu = Frame(label + "-menu");
    ExpectDrawn(menu, {"GamesBackButton"});
    EXPECT_FALSE(ShowsFeed(menu, middle)) << "the middle tile";
    // The tile, or on a small phone the Start it holds, grown for a fingertip over the tile's middle.
    EXPECT_TRUE(Reach(middle) == "GamesCarouselItem(Clone)" || Reach(middle) == "StartButton") << Reach(middle);
    Say("@tap " + std::to_string(middle.x) + " " + std::to_string(middle.y));
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "EvergreenIntro");
    PlaceOnTheFloor(lookDown);
  }
  // The game's intro's Okay, the floor 1.4 m below looked at from above and a tap on it; then the phone held
  // level or turned down by `lookDown` degrees.
  void PlaceOnTheFloor(float lookDown) {
    const int width = engine::screen::Width(), height = engine::screen::Height();
    Press("IntroOkayButton");
    Say({"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2",
         "@tap " + std::to_string(width / 2) + " " + std::to_string(height / 2), "@seconds 3",
         "@ar camera 0 0 0 " + std::to_string(lookDown) + " 0", "@seconds 2"});
    ASSERT_EQ(State(), "GameStarted");
  }
  // Half the turn that brings a point one pixel off the screen's centre to it: the 60 degrees the camera
  // sees spread over the screen's height.
  static float TurnPerPixel() { return 0.5f * 60.0f / static_cast<float>(engine::screen::Height()); }
  // The catching game played by a catcher until `over`: the phone held where it was at placement, 1.4 m
  // above the floor, and turned a little each frame toward the ball in flight, so that the ball shows where
  // the glove hangs: it then flies into the glove. The machine's own ball sits at its mouth and is not
  // followed. World points are located with heights counted up from the screen's bottom.
  void CatchThePitches(const std::function<bool()>& over) {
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
      Say({"@ar camera 0 0 0 " + std::to_string(pitch) + " " + std::to_string(yaw), "@frames 1"});
    }
  }
  // Whether the object of that name shows now: active, with every picture or text on it on, and not faded
  // out with a panel it stands on.
  static bool Showing(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    if (go == nullptr || engine::ui::CanvasGroup::AlphaAt(*go) < 0.99f) return false;
    for (const auto* graphic : go->GetComponents<engine::ui::Graphic>())
      if (!graphic->enabled()) return false;
    return true;
  }
};

class GameJourneys : public GamesMenuJourney, public ::testing::WithParamInterface<std::tuple<GameJourney, Held>> {
 protected:
  // A frame's name: the game's id, how the phone is held when not upright, and what it shows.
  std::string label;
  std::string Label(const std::string& what) const { return label + "-" + what; }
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
  // How far the words on the object stand out from what lies behind them: the mean difference in brightness
  // (0-255) of the pixels they change; -1 when the object is not shown.
  static double Contrast(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    if (go == nullptr) return -1;
    const engine::image::Texture with = engine::render::ComposeScreen();
    go->SetActive(false);
    const engine::image::Texture without = engine::render::ComposeScreen();
    go->SetActive(true);
    const auto brightness = [](const std::uint8_t* p) { return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]; };
    double sum = 0;
    long changed = 0;
    for (std::size_t i = 0; i + 3 < with.pixels.size(); i += 4) {
      const double d = std::abs(brightness(&with.pixels[i]) - brightness(&without.pixels[i]));
      if (d <= 8) continue;
      sum += d;
      ++changed;
    }
    return changed == 0 ? 0.0 : sum / double(changed);
  }
  // The share of the screen that the trails drawn now cover.
  static double TrailsCover() {
    const auto trails = engine::World::FindAll<engine::render::TrailRenderer>();
    const auto show = [&](bool on) {
      for (auto* trail : trails) trail->SetEnabled(on);
    };
    return test_support::ShareCoveredBy([&] { show(false); }, [&] { show(true); });
  }
  // Plays the first round as a player aiming to score; taps on targets go on until `over` holds.
  void PlayToScore(const GameJourney& game, const std::function<bool()>& over) {
    switch (game.aim) {
      case Aim::None:
        return;
      case Aim::Kicks: {
        // After the round's count-down, two kicks at half power, which carry the ball into the goal.
        // Before each kick the slider's handle rests at the empty end, as the power it would kick with;
        // the last kick's marker stands where the finger let go. The kicked ball's trail, drawn from
        // the camera to the ball as it flies off, covers little of the screen.
        Say("@seconds 4");
        for (int kick = 0; kick < 2; ++kick) {
          SCOPED_TRACE("kick " + std::to_string(kick));
          const auto slider = Locate("PowerSlider");
          const auto handle = Locate("SliderHandle");
          ASSERT_TRUE(slider && handle);
          EXPECT_LT(AlongThePowerSlider(*handle), -0.4f) << "the handle stands at the empty end";
          const Vec2 middle = OnThePowerSlider(0.0f);
          Say("@tap " + std::to_string(middle.x) + " " + std::to_string(middle.y));
          for (int step = 0; step < 3; ++step) {
            Say("@frames 6");
            if (kick == 0 && step == 1) Frame(Label("kick"));
            EXPECT_LT(TrailsCover(), 0.05) << "the trail after " << 6 * (step + 1) << " frames";
          }
          const auto marker = Locate("PreviousShotPoint");
          ASSERT_TRUE(marker);
          EXPECT_NEAR(AlongThePowerSlider(*marker), 0.0f, 0.02f) << "the last kick's marker";
          Say("@seconds 2.7");
        }
        Frame(Label("kicked"));
        return;
      }
      case Aim::Shots:
        // The rim is 2 m away and 0.3 m above the eye: pulls round half way put the ball through it.
        for (const float pull : {0.50f, 0.51f, 0.52f, 0.53f, 0.54f}) {
          Shoot(pull);
          if (pull == 0.50f) Frame(Label("shot"));
        }
        return;
      case Aim::Catches: {
        CatchThePitches(over);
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
        bool hit = false;
        for (int frame = 0; frame < 90 * 60 && !over(); frame += 2) {
          const auto now = LocateAll("HitSpot");
          for (std::size_t i = 0; i < now.size() && i < rest.size(); ++i) {
            if (now[i].y < rest[i].y + 12.0f) continue;
            Say({"@tap " + std::to_string(now[i].x) + " " + std::to_string(now[i].y), "@seconds 0.6"});
            // The mallet's swish, as the mallet swings back past the camera to rest, covers little of it; a
            // little more on a tablet, whose mallet rests beyond the screen's right edge.
            if (!hit) {
              Frame(Label("hit"));
              const float longSide = static_cast<float>(std::max(engine::screen::Width(), engine::screen::Height()));
              const float shortSide = static_cast<float>(std::min(engine::screen::Width(), engine::screen::Height()));
              EXPECT_LT(TrailsCover(), longSide / shortSide < 1.4f ? 0.015 : 0.012) << "the mallet's swish";
            }
            hit = true;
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
  label = std::string(game.id) + (std::string(held.name) != "upright" ? std::string("-") + held.name : "");
  Start(GamesConfig());
  // A tablet or a tall phone: its own shape upright first, which the host may then turn.
  if (std::min(held.width, held.height) != 1080 || std::max(held.width, held.height) != 1920)
    Turn(std::min(held.width, held.height), std::max(held.width, held.height));
  if (held.hostTurn != nullptr) {
    Say(std::vector<std::string>{held.hostTurn, "@frames 2"});
    ASSERT_EQ(engine::screen::Width(), held.width);
    ASSERT_EQ(engine::screen::Height(), held.height);
    Turn(held.width, held.height);
  }
  PlaceFromMenu(game.place, game.lookDown, label);
  if (HasFatalFailure()) return;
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
    if (r == 1) {
      // What the round's end shows, once it has faded in.
      Say("@seconds 1.2");
      Frame(Label("round-end"));
      const Drawn scenery = DrawnBy(game.sceneryAtRoundEnd);
      EXPECT_EQ(scenery.pixels > 0, !game.sceneryAtRoundEnd.empty()) << "the game is drawn";
      for (const auto& words : game.readAtRoundEnd) {
        EXPECT_GT(Contrast(words), 90) << words;
        for (const auto& other : game.clearAtRoundEnd)
          EXPECT_TRUE(Apart(ScreenRectOf(words), ScreenRectOf(other))) << words << " lies over " << other;
        EXPECT_EQ(scenery.In(ScreenRectOf(words)), 0) << words << " lies over the game";
      }
      const std::string asked = Say("@sounds");
      for (const auto& sound : game.sounds) EXPECT_NE(asked.find("@sound " + sound), std::string::npos) << sound;
    }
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

// The four games as the menu holds them, each with how it is played to its end.
const std::vector<GameJourney>& EveryGame() {
  static const std::vector<GameJourney> games{
        GameJourney{"evergreen_football", 2, "RUDevo_evergreen_football", {"TutorialPlay"}, 3, true, nullptr,
                    "PlayAgain", 0, "_game end", true,
                    {{"Crossbar"}, {"Disc"}, {"Stripe"}}, 0, Aim::Kicks, {"EndScore"}, {}, {}, {},
                    {"FootballCountDown", "FootballKick"}, {"RoundScoreName", "RoundScore"}, {}, kGoal},
        // Every ball of the first inning caught; in the second the phone is lowered and three lost lives end it.
        GameJourney{"evergreen_baseball", 3, "RUDevo_evergreen_baseball", {"Play"}, 1, true, nullptr, "PlayAgain", 0,
                    "_game end", true, {{"PitchingMachine", engine::Vec3(0.0f, 1.45f, 0.0f)}, {"Glove"}}, 0, Aim::Catches,
                    {"BaseballEndScore"}, {}, {}, {}, {"BaseballCrowd", "BaseballIntro", "BaseballHit", "BaseballCatch"},
                    {"TitleCaption"}, {}, kMachine},
        // Scoring in the first round only: each later round without a point is a strike, and the third ends
        // the game.
        GameJourney{"evergreen_whackamole", 1, "RUDevo_evergreen_whack", {"Play"}, 4, true, "Play", "PlayAgain", 0,
                    "_abandon", false, {{"Holes"}, {"HoleLook"}}, 35, Aim::Whacks,
                    {"GameOverScoreText", "HighScoreText"}, {}, {}, {},
                    {"WAM_start", "WAM_popUp", "WAM_hammerStrike", "WAM_characterHit", "WAM_point"},
                    {"RoundHeading", "RoundNumberText"}},
        GameJourney{"evergreen_basketball", 0, "RUDevo_evergreen_basketball",
                    {"BasketballTutorialNext", "BasketballTutorialNext"}, 1, true, nullptr, "BasketballPlayAgain", 10,
                    "_game end", false, {{"BoardLook"}, {"RimBone", engine::Vec3(0.0f, 0.0f, -0.21f)}, {"NetLook"}}, 0,
                    Aim::Shots, {"ScoreSTD", "HighScoreSTD"}, {"BasketballLivesDisplay", "BasketballLives", 10},
                    {"BasketballLivesDisplay", "BasketballGameOver", "BasketballShotSlider"},
                    {"BasketballLivesDisplay", "BasketballShotSlider"},
                    {"BUTTON_PRESS", "BASKETBALL_NET_SWISH", "BASKETBALL_CROWD", "BASKETBALL_BUZZER"}, {"GameOverCaption"},
                    {"BasketballShotSlider"}}};
  return games;
}
std::vector<GameJourney> TheGames(std::initializer_list<std::string_view> ids) {
  std::vector<GameJourney> games;
  for (const GameJourney& game : EveryGame())
    if (std::find(ids.begin(), ids.end(), game.id) != ids.end()) games.push_back(game);
  return games;
}

INSTANTIATE_TEST_SUITE_P(
    FromTheGamesMenu, GameJourneys,
    ::testing::Combine(::testing::ValuesIn(EveryGame()),
                       // A phone, a big 3:4 tablet and a tall 20:9 phone, each upright and turned sideways.
                       ::testing::Values(Held{"upright", nullptr, 1080, 1920},
                                         Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080},
                                         Held{"tablet", nullptr, 1536, 2048},
                                         Held{"tablet_sideways", R"({"action":"orientlandscapeleft","data":{}})", 2048, 1536},
                                         Held{"tall", nullptr, 1080, 2400},
                                         Held{"tall_sideways", R"({"action":"orientlandscapeleft","data":{}})", 2400, 1080})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).id).substr(10) + "_" + std::get<1>(info.param).name;
    });
// The catching game and basketball on the common small phones and on a tall, dense one, held both ways.
INSTANTIATE_TEST_SUITE_P(
    Phones, GameJourneys,
    ::testing::Combine(::testing::ValuesIn(TheGames({"evergreen_baseball", "evergreen_basketball"})),
                       ::testing::Values(Held{"720x1280", nullptr, 720, 1280}, Held{"540x960", nullptr, 540, 960},
                                         Held{"1440x3120", nullptr, 1440, 3120},
                                         Held{"1280x720", R"({"action":"orientlandscapeleft","data":{}})", 1280, 720})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).id).substr(10) + "_" + std::get<1>(info.param).name;
    });

// A sponsored game: the sponsor's logo shows over play in the picture's own colours, nothing on top takes
// its touch, and a tap at its centre opens the app's sponsor screen, reported with the game's short name and
// the sponsor's title, and takes what the game hangs on the camera away with it.
struct SponsoredGame {
  const char* id;
  int place;
  float lookDown;
  std::vector<std::string> toPlay;  // the presses that bring the logo on
  const char* ready;                // a button listed once the game waits for the player; none to wait for
  const char* logo;
  const char* tapped;  // the content name of the tap's report
  const char* gone;    // what hangs on the camera, gone after the tap; none when the game leaves it
  // The start of the game's own end reports, and its one end report, of the tap; none when it sends none.
  const char* ownReports;
  const char* endReport;
};

class SponsoredGames : public GamesMenuJourney, public ::testing::WithParamInterface<SponsoredGame> {
 protected:
  // The sponsored configuration, the game placed from the menu and played to where its logo shows.
  void PlayToTheLogo(const SponsoredGame& game) {
    Start(GamesConfig(R"(,"is_sponsored":true,"sponsor_title":"Acme",)"
                      R"("sponsor_image":"${DEMO_ORIGIN}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb1/sponsor.png",)"
                      R"("sponsor_clickthrough":"https://acme.example/go")"));
    PlaceFromMenu(game.place, game.lookDown, game.id);
    if (HasFatalFailure()) return;
    for (const auto& press : game.toPlay) {
      ASSERT_TRUE(WaitListed(press)) << press;
      Press(press);
    }
    ASSERT_TRUE(WaitListed(game.logo)) << ::testing::PrintToString(Buttons());
  }
};

TEST_P(SponsoredGames, LogoInItsOwnColoursOpensTheSponsorScreen) {
  const SponsoredGame& game = GetParam();
  PlayToTheLogo(game);
  if (HasFatalFailure()) return;
  if (game.ready != nullptr) {
    ASSERT_TRUE(WaitListed(game.ready)) << game.ready;
  }
  Say("@frames 2");
  const auto frame = Frame(std::string(game.id) + "-sponsor");
  // The picture is the sponsor's yellow right of its white disc.
  const engine::Rect logo = ScreenRectOf(game.logo);
  const engine::Vec3 yellow = test_support::PixelAt(frame, {logo.x + logo.width * 0.85f, logo.y + logo.height * 0.5f});
  EXPECT_NEAR(yellow.x, 250, 20) << "red";
  EXPECT_NEAR(yellow.y, 210, 20) << "green";
  EXPECT_NEAR(yellow.z, 60, 20) << "blue";
  const Vec2 centre(logo.x + logo.width * 0.5f, logo.y + logo.height * 0.5f);
  EXPECT_EQ(Reach(centre), game.logo);
  if (game.gone != nullptr) {
    EXPECT_NE(engine::World::Find(game.gone), nullptr) << game.gone << " before the tap";
  }
  Say({"@tap " + std::to_string(centre.x) + " " + std::to_string(centre.y), "@seconds 1"});
  EXPECT_EQ(Tracks("Ad Sponsor Logo Tapped"),
            std::vector<std::string>{"Ad Sponsor Logo Tapped|{\"contentName\":\"" + std::string(game.tapped) + "\"}"});
  EXPECT_TRUE(Listed("SponsorContinue")) << ::testing::PrintToString(Buttons());
  Frame(std::string(game.id) + "-sponsor-screen");
  if (game.gone != nullptr) {
    EXPECT_EQ(engine::World::Find(game.gone), nullptr) << game.gone << " after the tap";
  }
  // Back in the games menu once the sponsor screen has gone: the game's end is reported once, by the tap.
  ASSERT_TRUE(WaitListed("GamesBackButton"));
  Press("GamesBackButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "Games");
  // (The games menu's back button makes a report of its own, in the app's name for the game.)
  if (game.endReport != nullptr) {
    std::vector<std::string> own;
    for (const auto& t : Tracks("Game Ended"))
      if (t.find(game.ownReports) != std::string::npos) own.push_back(t);
    EXPECT_EQ(own, std::vector<std::string>{std::string("RU Devo Game Ended|") + game.endReport})
        << ::testing::PrintToString(Tracks("Game Ended"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    FromTheGamesMenu, SponsoredGames,
    ::testing::Values(SponsoredGame{"evergreen_football", 2, 0, {"TutorialPlay"}, nullptr, "SponsorLogo", "football_Acme",
                                    "FootballBall(Clone)", nullptr, nullptr},
                      SponsoredGame{"evergreen_baseball", 3, 0, {}, "Play", "BaseballSponsorLogo", "baseball_Acme", "Glove", nullptr, nullptr},
                      SponsoredGame{"evergreen_whackamole", 1, 35, {}, "Play", "SponsorLogoImage", "whackamole_Acme", nullptr,
                                    R"({"contentName":"RUDevo_evergreen_whack_)",
                                    R"({"contentName":"RUDevo_evergreen_whack_adclicked","round":"RUDevo_evergreen_whack_round1","score":"0"})"}),
    [](const auto& info) { return std::string(info.param.id).substr(10); });

// The sponsor's logo address answered with a Wi-Fi sign-in page instead of a picture: no logo shows over
// play, no magenta placeholder either, and a finger where the logo would stand reaches no sponsor link.
TEST_P(SponsoredGames, LogoAnsweredWithAWebPageShowsNothingAndTakesNoTouch) {
  const SponsoredGame& game = GetParam();
  const std::string path = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb1/sponsor.png";
  EXPECT_EQ(Say("@server " + path + " body <html><body>Sign in to the Wi-Fi</body></html>"), "");
  Start(GamesConfig(R"(,"is_sponsored":true,"sponsor_title":"Acme",)"
                    R"("sponsor_image":"${DEMO_ORIGIN})" + path + R"(",)"
                    R"("sponsor_clickthrough":"https://acme.example/go")"));
  PlaceFromMenu(game.place, game.lookDown, std::string(game.id) + "-web-page-logo");
  if (HasFatalFailure()) return;
  for (const auto& press : game.toPlay) {
    ASSERT_TRUE(WaitListed(press)) << press;
    Press(press);
  }
  if (game.ready != nullptr) {
    ASSERT_TRUE(WaitListed(game.ready)) << game.ready;
  }
  const auto asked = [&] {
    const auto log = server.RequestLog();
    return std::count(log.begin(), log.end(), path);
  };
  ASSERT_TRUE(RunUntil([&] { return asked() > 0; })) << "the logo was never asked for";
  Say("@seconds 2");
  const auto frame = Frame(std::string(game.id) + "-web-page-logo");
  EXPECT_FALSE(Listed(game.logo)) << ::testing::PrintToString(Buttons());
  EXPECT_EQ(Locate(game.logo), std::nullopt);
  int magenta = 0;
  for (float y = 0; y < static_cast<float>(frame.height); y += 2)
    for (float x = 0; x < static_cast<float>(frame.width); x += 2) {
      const auto p = Pixel(frame, {x, y});
      magenta += p[0] > 200 && p[1] < 60 && p[2] > 200;
    }
  EXPECT_EQ(magenta, 0) << "the placeholder's magenta on the screen";
  engine::GameObject* logo = engine::World::FindIncludingInactive(game.logo);
  ASSERT_NE(logo, nullptr);
  const engine::Rect place = engine::ui::RectTransform::Ensure(*logo).ScreenRect();
  EXPECT_NE(Reach(place.center()), game.logo) << "a finger where the logo would stand";
  EXPECT_TRUE(ShowsFeed(frame, place.center())) << "the camera where the logo would stand";
}

// The game's sponsor screen counting down when the host opens the lobby: the lobby shows with nothing of the
// sponsor screen over it, its buttons in reach, and no sponsor's page opens when the countdown would have ended.
TEST_P(SponsoredGames, TheHostsLobbyMidCountdownShowsWithoutTheSponsorScreenAndOpensNoPage) {
  const SponsoredGame& game = GetParam();
  PlayToTheLogo(game);
  if (HasFatalFailure()) return;
  Press(game.logo);
  Say("@seconds 1");
  ASSERT_TRUE(Listed("SponsorContinue")) << ::testing::PrintToString(Buttons());
  Say({HostState("screen_menu"), "@seconds 1.5"});
  EXPECT_EQ(State(), "EverGreen");
  EXPECT_EQ(Locate("DisappearMessage"), std::nullopt);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"LobbyCloseButton", "HuntTheHintButton", "InteractiveButton",
                                                 "StickersButton"}));
  ExpectDrawn(Frame(std::string(game.id) + "-sponsor-screen-lobby"), {"InteractiveButton", "StickersButton"});
  Say("@seconds 5");
  EXPECT_TRUE(engine::browser::OpenedURLs().empty()) << ::testing::PrintToString(engine::browser::OpenedURLs());
}

// Back on the games menu from the host's linked game, the menu makes the game at its middle (the sponsored game
// played before) ready out of sight and clears it with the menu: the player hears nothing of it, its sponsor's
// logo is not asked for again and the menu shows its row.
TEST_P(SponsoredGames, MenusGameMadeReadyOutOfSightPlaysNothingAndAsksForNoLogo) {
  const SponsoredGame& game = GetParam();
  const std::string path = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb1/sponsor.png";
  const auto asked = [&] {
    const auto log = server.RequestLog();
    return std::count(log.begin(), log.end(), path);
  };
  Start(GamesConfig(R"(,"is_sponsored":true,"sponsor_title":"Acme",)"
                    R"("sponsor_image":"${DEMO_ORIGIN})" + path + R"(",)"
                    R"("sponsor_clickthrough":"https://acme.example/go")"));
  PlaceFromMenu(game.place, game.lookDown, std::string(game.id) + "-played");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunUntil([&] { return asked() > 0; })) << "the played game's logo was never asked for";
  Press("GamesBackButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Games");
  Say({HostState("screen_menu"), "@seconds 2", HostState("dos_basketball"), "@seconds 2"});
  PlaceOnTheFloor(0);
  if (HasFatalFailure()) return;
  const auto askedBefore = asked();
  Say("@sounds");
  sink->Clear();
  Press("GamesBackButton");
  Say("@seconds 3");
  ASSERT_EQ(State(), "Games");
  ASSERT_TRUE(sink->Contains("=>ARObjectLoader::InstantiateGame, id[" + std::string(game.id) + "]"))
      << "the menu's game was not made ready";
  std::istringstream heard(Say("@sounds"));
  for (std::string line; std::getline(heard, line);)
    EXPECT_TRUE(line == "@sound BUTTON_PRESS" || line == "@sound BUTTON_RELEASE") << line;
  EXPECT_EQ(asked(), askedBefore);
  const auto menu = Frame(std::string(game.id) + "-menu-again");
  ExpectDrawn(menu, {"GamesBackButton"});
  const float centre = static_cast<float>(engine::screen::Width()) * 0.5f;
  std::optional<Vec2> middle;
  for (const Vec2& at : LocateAll("GamesCarouselItem(Clone)"))
    if (!middle || std::abs(at.x - centre) < std::abs(middle->x - centre)) middle = at;
  ASSERT_TRUE(middle);
  EXPECT_FALSE(ShowsFeed(menu, *middle)) << "the middle tile";
}

// The mole game played badly, once Ready, Set, Go! has said when taps count: a swing at the board between the
// holes and one at an empty hole each light a
// strike on the HUD, and a round without a point gives the third, which ends the game on its game-over
// screen; the host hears the round completed with no score, and the end only when the game is left.
class MoleJourney : public GamesMenuJourney {
 protected:
  // Whether the mark shows the strikes' red: some of its pixels have it.
  static bool Lit(const engine::image::Texture& frame, const std::string& mark) {
    const engine::Rect r = ScreenRectOf(mark);
    int red = 0;
    for (float y = r.y; y < r.yMax(); y += 1)
      for (float x = r.x; x < r.xMax(); x += 1) {
        const engine::Vec3 p = test_support::PixelAt(frame, {x, y});
        red += p.x > 180 && p.y < 110 && p.z < 120;
      }
    return red > 20;
  }
  // The game placed from the games menu and its first round started by Play; `rest` gets where the nine
  // hit spots show before anything comes up.
  // With `held`, the host turns the screen first.
  void StartTheFirstRound(const std::string& label, std::vector<Vec2>& rest, const Held* held = nullptr) {
    Start(GamesConfig());
    if (held != nullptr && held->hostTurn != nullptr) {
      Say(std::vector<std::string>{held->hostTurn, "@frames 2"});
      ASSERT_EQ(engine::screen::Width(), held->width);
      Turn(held->width, held->height);
    }
    PlaceFromMenu(1, 35, label);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitListed("Play"));
    rest = LocateAll("HitSpot");
    ASSERT_EQ(rest.size(), 9u);
    Press("Play");
    ASSERT_TRUE(WaitFor([&] { return Heard("Round Started") == 1; }, 10));
  }
  // One character hit in the first round, whose characters come up one at a time, and the second round
  // played, where they stand up together, until a slime balloon has risen out of its hole: `at` gets where
  // that hole's hit spot shows then.
  void WaitForABalloon(const std::vector<Vec2>& rest, Vec2& at) {
    const auto raised = [&]() -> std::optional<Vec2> {
      const auto now = LocateAll("HitSpot");
      for (std::size_t i = 0; i < now.size() && i < rest.size(); ++i)
        if (now[i].y >= rest[i].y + 12.0f) return now[i];
      return std::nullopt;
    };
    ASSERT_TRUE(WaitFor([&] { return raised().has_value() && !Locate("ReadySetGoText"); }, 10));
    const Vec2 character = *raised();
    Say({"@tap " + std::to_string(character.x) + " " + std::to_string(character.y), "@seconds 1"});
    ASSERT_EQ(Words("ScoreText"), "1");
    ASSERT_TRUE(WaitListed("Play", 40));
    Press("Play");
    ASSERT_TRUE(WaitFor([&] { return Heard("Round Started") == 2; }, 10));
    const auto balloonSpot = [&]() -> std::optional<Vec2> {
      for (const auto* balloon : engine::World::FindAll<Tessaloom::Whack_A_Mole::Balloon>()) {
        const auto* hole = balloon->myHole.get();
        if (hole == nullptr) continue;
        const int i = std::stoi(hole->gameObject().name.substr(4)) - 1;  // "HoleN"
        const auto now = LocateAll("HitSpot");
        if (i < static_cast<int>(now.size()) && now[i].y >= rest[i].y + 12.0f) return now[i];
      }
      return std::nullopt;
    };
    ASSERT_TRUE(WaitFor([&] { return balloonSpot().has_value(); }, 30)) << "no balloon came up";
    at = *balloonSpot();
  }
  // What the slime bursts draw now: the pixels that change when their particles are not drawn, their mean
  // colour (0-255), how many of them are near white, and where their middle lies on the screen.
  struct Slime {
    int pixels = 0, white = 0;
    engine::Vec3 mean{0.0f};
    Vec2 centre{0.0f};
  };
  static Slime SlimeShown() {
    std::vector<engine::render::ParticleSystem*> systems;
    for (auto* explosion : engine::World::FindAll<Tessaloom::Whack_A_Mole::SlimeExplosion>())
      for (auto& ps : explosion->particleSystems)
        if (ps) systems.push_back(ps.get());
    const auto draw = [&](bool on) {
      for (auto* ps : systems) ps->renderer.enabled = on;
      return engine::render::ComposeScreen();
    };
    const engine::image::Texture with = draw(true), without = draw(false);
    draw(true);
    Slime slime;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * with.width + x) * 4;
        const engine::Vec3 a(with.pixels[i], with.pixels[i + 1], with.pixels[i + 2]);
        const engine::Vec3 b(without.pixels[i], without.pixels[i + 1], without.pixels[i + 2]);
        if (glm::length(a - b) <= 24.0f) continue;
        ++slime.pixels;
        slime.white += a.x > 200 && a.y > 200 && a.z > 200;
        slime.mean += a;
        slime.centre += Vec2(static_cast<float>(x), static_cast<float>(with.height - 1 - y));
      }
    if (slime.pixels > 0) {
      slime.mean /= static_cast<float>(slime.pixels);
      slime.centre /= static_cast<float>(slime.pixels);
    }
    return slime;
  }
  std::vector<bool> Strikes(const std::string& name) {
    const auto frame = Frame(name);
    return {Lit(frame, "StrikeMark1"), Lit(frame, "StrikeMark2"), Lit(frame, "StrikeMark3")};
  }
  static Drawn Holes() { return DrawnBy({"HoleLook"}); }
};

TEST_F(MoleJourney, StrikesLightOnTheHudAndARoundWithoutAPointEndsTheGame) {
  std::vector<Vec2> rest;
  ASSERT_NO_FATAL_FAILURE(StartTheFirstRound("evergreen_whackamole-badly", rest));
  // The round's play starts with Ready, Set, Go!, drawn over the screen, and then taps count.
  for (const std::string word : {"Ready", "Set", "Go!"}) {
    SCOPED_TRACE(word);
    ASSERT_TRUE(WaitFor([&] { return Locate("ReadySetGoText") && Words("ReadySetGoText") == word; }, 3));
    Frame("evergreen_whackamole-badly-" + word);
    engine::GameObject* text = engine::World::Find("ReadySetGoText");
    ASSERT_NE(text, nullptr);
    EXPECT_GT(test_support::ShareCoveredBy([&] { text->SetActive(false); }, [&] { text->SetActive(true); }), 0.0005);
  }
  EXPECT_TRUE(WaitFor([&] { return !Locate("ReadySetGoText"); }, 1)) << "the cue goes once play runs";
  Say(std::vector<std::string>{"@frames 2", "@sounds"});
  EXPECT_EQ(Strikes("evergreen_whackamole-badly-0"), (std::vector<bool>{false, false, false}));
  // Midway between two holes of a row, on the grass: the mallet strikes, and misses.
  const Vec2 between = (rest[0] + rest[1]) * 0.5f;
  Say({"@tap " + std::to_string(between.x) + " " + std::to_string(between.y), "@seconds 1"});
  EXPECT_EQ(Strikes("evergreen_whackamole-badly-1"), (std::vector<bool>{true, false, false}));
  const std::string sounds = Say("@sounds");
  for (const char* sound : {"@sound WAM_hammerStrike", "@sound WAM_miss"})
    EXPECT_NE(sounds.find(sound), std::string::npos) << sound << " in " << sounds;
  // A hole nothing stands up from.
  const auto now = LocateAll("HitSpot");
  ASSERT_EQ(now.size(), rest.size());
  std::optional<Vec2> empty;
  for (std::size_t i = 0; i < rest.size() && !empty; ++i)
    if (std::abs(now[i].y - rest[i].y) < 1.0f) empty = rest[i];
  ASSERT_TRUE(empty);
  Say({"@tap " + std::to_string(empty->x) + " " + std::to_string(empty->y), "@seconds 1"});
  EXPECT_EQ(Strikes("evergreen_whackamole-badly-2"), (std::vector<bool>{true, true, false}));
  ASSERT_TRUE(WaitFor([&] { return Listed("PlayAgain"); }, 40)) << ::testing::PrintToString(Buttons());
  Say("@seconds 1");
  Frame("evergreen_whackamole-badly-over");
  EXPECT_EQ(Tracks("Round Completed"),
            std::vector<std::string>{
                R"(RU Devo Round Completed|{"contentName":"RUDevo_evergreen_whack_round1","score":"0"})"});
  EXPECT_TRUE(Tracks("Game Ended").empty());
  EXPECT_EQ(Words("GameOverScoreText"), "0");
  // Left: the games menu's back button reports the game's end in the app's name for it, and the game in its
  // own.
  Press("GamesBackButton");
  Say("@seconds 1.5");
  EXPECT_EQ(Tracks("Game Ended"),
            (std::vector<std::string>{
                R"(RU Devo Game Ended|{"contentName":"RUDevo_evergreen_whackamole_game end","round":"1","score":"0"})",
                R"(RU Devo Game Ended|{"contentName":"RUDevo_evergreen_whack_game end","round":"RUDevo_evergreen_whack_round1","score":"0"})"}));
}

// The slime balloon comes up among the characters once a few have popped; tapped while it rises, it pops
// with its sound, and each character up then is slimed: "+2" over it and 2 points each on the score.
TEST_F(MoleJourney, ATappedSlimeBalloonPopsAndSlimesTheCharactersUpForTwoPointsEach) {
  std::vector<Vec2> rest;
  ASSERT_NO_FATAL_FAILURE(StartTheFirstRound("evergreen_whackamole-balloon", rest));
  Vec2 at;
  ASSERT_NO_FATAL_FAILURE(WaitForABalloon(rest, at));
  const int before = std::stoi(Words("ScoreText"));
  Say("@sounds");
  Say({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@seconds 0.5"});
  Frame("evergreen_whackamole-balloon-popped");
  const std::string sounds = Say("@sounds");
  EXPECT_NE(sounds.find("@sound WAM_balloonPop"), std::string::npos) << sounds;
  const int slimed = static_cast<int>(LocateAll("Points Text").size());
  EXPECT_GE(slimed, 1) << "characters up as the balloon popped";
  EXPECT_EQ(Words("ScoreText"), std::to_string(before + 2 * slimed));
  EXPECT_NE(sounds.find("@sound WAM_pointBonus"), std::string::npos) << sounds;
}

// The round's time turns yellow on its plate with the ten-second warning and stays so to the round's end;
// the next round starts white again.
TEST_F(MoleJourney, TheTimeReadsYellowFromTheTenSecondWarningAndWhiteAgainInTheNextRound) {
  std::vector<Vec2> rest;
  ASSERT_NO_FATAL_FAILURE(StartTheFirstRound("evergreen_whackamole-warning", rest));
  const auto shows = [&](const std::string& label) {
    const auto frame = Frame(label);
    const engine::Rect r = ScreenRectOf("TimeText");
    int yellow = 0, white = 0;
    for (float y = r.y; y < r.yMax(); y += 1)
      for (float x = r.x; x < r.xMax(); x += 1) {
        const engine::Vec3 p = test_support::PixelAt(frame, {x, y});
        yellow += p.x > 200 && p.y > 170 && p.z < 120;
        white += p.x > 200 && p.y > 200 && p.z > 200;
      }
    return std::pair{yellow, white};
  };
  const auto reads = [&](const std::string& time) {
    return WaitFor([&] { return Words("TimeText") == time; }, 40);
  };
  ASSERT_TRUE(reads("11"));
  auto [yellow, white] = shows("evergreen_whackamole-warning-11");
  EXPECT_EQ(yellow, 0) << "11 s left";
  EXPECT_GT(white, 20) << "11 s left";
  for (const std::string time : {"10", "1"}) {
    ASSERT_TRUE(reads(time));
    std::tie(yellow, white) = shows("evergreen_whackamole-warning-" + time);
    EXPECT_GT(yellow, 20) << time << " s left";
    EXPECT_EQ(white, 0) << time << " s left";
  }
  ASSERT_TRUE(WaitListed("Play", 10));
  Press("Play");
  ASSERT_TRUE(WaitFor([&] { return Heard("Round Started") == 2; }, 10));
  std::tie(yellow, white) = shows("evergreen_whackamole-warning-next");
  EXPECT_EQ(Words("TimeText"), "30");
  EXPECT_EQ(yellow, 0) << "the next round";
  EXPECT_GT(white, 20) << "the next round";
}

// The popped balloon bursts into slime where it stood, the phone upright or sideways: drops of green, none of
// them white, spread about its hole over the board, and gone a few seconds later.
class SlimeBursts : public MoleJourney, public ::testing::WithParamInterface<Held> {};

TEST_P(SlimeBursts, APoppedBalloonBurstsIntoGreenSlimeAboutItsHole) {
  std::vector<Vec2> rest;
  const std::string label = std::string("evergreen_whackamole-slime-") + GetParam().name;
  ASSERT_NO_FATAL_FAILURE(StartTheFirstRound(label, rest, &GetParam()));
  Vec2 at;
  ASSERT_NO_FATAL_FAILURE(WaitForABalloon(rest, at));
  Say({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@seconds 0.4"});
  for (const char* when : {"burst", "falling"}) {
    SCOPED_TRACE(when);
    Frame(label + "-" + when);
    const Slime slime = SlimeShown();
    EXPECT_GT(slime.pixels, 400) << "slime drawn";
    EXPECT_GT(slime.mean.y, slime.mean.x + 40) << "green over red";
    EXPECT_GT(slime.mean.y, slime.mean.z + 80) << "green over blue";
    EXPECT_LT(slime.white, slime.pixels / 50 + 1) << "white pixels of the slime";
    EXPECT_LT(glm::distance(slime.centre, at), 0.1f * static_cast<float>(engine::screen::Height()))
        << "the burst's middle " << slime.centre.x << " " << slime.centre.y << " from the balloon's hole";
    Say("@seconds 0.4");
  }
  Say("@seconds 3");
  EXPECT_EQ(SlimeShown().pixels, 0) << "slime left over the board";
}

INSTANTIATE_TEST_SUITE_P(FromTheGamesMenu, SlimeBursts,
                         ::testing::Values(Held{"upright", nullptr, 1080, 1920},
                                           Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

// The popped balloon puts the slimed banner up over the board, upright or sideways, clear of the score line,
// the strike marks and the back button; nothing takes it down, so it goes by itself while play runs on.
TEST_P(SlimeBursts, APoppedBalloonPutsUpTheSlimedBannerClearOfTheHudUntilItGoesByItself) {
  std::vector<Vec2> rest;
  const std::string label = std::string("evergreen_whackamole-slimed-") + GetParam().name;
  ASSERT_NO_FATAL_FAILURE(StartTheFirstRound(label, rest, &GetParam()));
  Vec2 at;
  ASSERT_NO_FATAL_FAILURE(WaitForABalloon(rest, at));
  EXPECT_FALSE(Locate("SlimedBanner")) << "before the balloon is popped";
  Say({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@seconds 0.5"});
  Frame(label + "-popped");
  ASSERT_TRUE(Locate("SlimedBanner")) << "the banner once the balloon has popped";
  EXPECT_EQ(Words("SlimedText"), "Slimed! x2");
  engine::GameObject* banner = engine::World::Find("SlimedBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_GT(test_support::ShareCoveredBy([&] { banner->SetActive(false); }, [&] { banner->SetActive(true); }), 0.005);
  const engine::Rect r = ScreenRectOf("SlimedBanner");
  EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= engine::screen::Width() && r.yMax() <= engine::screen::Height());
  for (const char* hud : {"ScoreLinePlate", "StrikeMarks", "GamesBackButton"})
    EXPECT_TRUE(Apart(r, ScreenRectOf(hud))) << hud;
  Say("@seconds 2");
  Frame(label + "-later");
  EXPECT_FALSE(Locate("SlimedBanner")) << "2.5 s after the pop";
  EXPECT_EQ(Heard("Round Completed"), 1) << "only the first round is over";
}

// A character rises out of its hole: sunk in it when it comes up it shows nothing over the board, half up
// only its top shows, and once up more of it stands over the hole, its foot on the rim.
TEST_F(MoleJourney, ACharacterRisesOutOfItsHoleHiddenBelowItsRim) {
  namespace mole = Tessaloom::Whack_A_Mole;
  std::vector<Vec2> rest;
  ASSERT_NO_FATAL_FAILURE(StartTheFirstRound("evergreen_whackamole-rising", rest));
  engine::Weak<mole::Character> character;
  ASSERT_TRUE(WaitFor([&] {
    for (auto* c : engine::World::FindAll<mole::Character>())
      if (c->currentState == mole::Target::State::rising) character = c;
    return static_cast<bool>(character);
  }, 10));
  const auto shown = [&] {
    auto renderers = character->gameObject().GetComponentsInChildren<engine::render::MeshRenderer>();
    return test_support::ShareCoveredBy([&] { for (auto* r : renderers) r->SetEnabled(false); },
                                        [&] { for (auto* r : renderers) r->SetEnabled(true); });
  };
  const auto stepUntil = [&](float fraction) {
    return WaitFor([&] { return !character || character->CurrentHeightFraction() >= fraction; }, 5) &&
           character;
  };
  Frame("evergreen_whackamole-rising-down");
  EXPECT_LT(character->CurrentHeightFraction(), 0.1f);
  EXPECT_EQ(shown(), 0.0) << "a character still in its hole shows over the board";
  ASSERT_TRUE(stepUntil(0.15f));
  Frame("evergreen_whackamole-rising-half");
  const double half = shown();
  EXPECT_GT(half, 0.0);
  ASSERT_TRUE(WaitFor([&] { return !character || character->currentState == mole::Target::State::holding; }, 5) && character);
  Frame("evergreen_whackamole-rising-up");
  EXPECT_GT(shown(), half) << "up, more of the character shows than half up";
  // Up, it stands on its hole's rim: its foot meets the rim, neither floating over it nor sunk in the hole.
  const engine::Transform* model = character->transform().Find("Model");
  ASSERT_NE(model, nullptr);
  const auto body = model->gameObject().GetComponent<engine::render::MeshRenderer>()->bounds();
  ASSERT_TRUE(character->myHole);
  const float rim = character->myHole->transform().position().y;
  EXPECT_NEAR(body.min().y, rim, 0.05f * body.size().y) << "its foot against the rim, its height " << body.size().y;
}

// The page a child reads before the first round, upright and turned sideways: its words, its arrow and its
// page dots stand on one plate above the board, which covers none of the holes, each standing in from the
// plate's edges, on the first page (with its next arrow) and the last (with its previous arrow).
class MoleTutorialJourney : public MoleJourney, public ::testing::WithParamInterface<Held> {};

TEST_P(MoleTutorialJourney, TheTutorialsWordsArrowAndDotsStandInsideTheirPlateAboveTheHoles) {
  const Held& held = GetParam();
  const std::string label = std::string("whackamole-tutorial-") + held.name;
  Start(GamesConfig());
  if (held.hostTurn != nullptr) {
    Say(std::vector<std::string>{held.hostTurn, "@frames 2"});
    ASSERT_EQ(engine::screen::Width(), held.width);
    Turn(held.width, held.height);
  }
  PlaceFromMenu(1, 35, label);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed("RightInstructionButton"));
  Say("@seconds 1");
  const Drawn holes = Holes();
  ASSERT_GT(holes.pixels, 0) << "the holes are drawn";
  // 16 units of the upright design, in pixels.
  const float margin = 16.0f * std::min(engine::screen::Width() / 1080.0f, engine::screen::Height() / 1920.0f);
  for (const std::string arrow : {"RightInstructionButton", "LeftInstructionButton"}) {
    SCOPED_TRACE(arrow);
    if (arrow == "LeftInstructionButton") {
      Press("RightInstructionButton");
      Say("@seconds 0.5");
      Press("RightInstructionButton");
      Say("@seconds 0.5");
    }
    ASSERT_TRUE(Listed(arrow));
    Frame(label + "-" + arrow);
    ExpectOnThePlate("InstructionsPlate", {arrow, "PaginationDots", "InstructionsText"}, margin);
    const engine::Rect plate = ScreenRectOf("InstructionsPlate");
    EXPECT_EQ(holes.In(plate), 0) << "the plate covers a hole";
    EXPECT_EQ(Reach(ScreenRectOf(arrow).center()), arrow);
  }
}

INSTANTIATE_TEST_SUITE_P(FromTheGamesMenu, MoleTutorialJourney,
                         ::testing::Values(Held{"upright", nullptr, 1080, 1920},
                                           Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the mallet waits while a round is played: on a phone, upright or turned sideways, its head is drawn
// whole in the screen's lower right, on the point three quarters across and a tenth of the height up,
// covering none of the holes, and a swing at a hole brings it back there; on a tablet it waits beyond the
// screen's right edge and nothing of it shows.
struct MalletRest {
  const char* name;
  const char* hostTurn;  // the host's message that turns the screen; none upright
  int width, height;     // the screen, set before the game when no host message turns it
  bool seen;
};
void PrintTo(const MalletRest& r, std::ostream* os) { *os << r.name; }

class MalletRestJourney : public MoleJourney, public ::testing::WithParamInterface<MalletRest> {};

TEST_P(MalletRestJourney, TheRestingMalletShowsInThePhonesLowerRightClearOfTheHolesAndBeyondATabletsEdge) {
  namespace mole = Tessaloom::Whack_A_Mole;
  const MalletRest& shape = GetParam();
  const std::string label = std::string("whackamole-mallet-") + shape.name;
  if (shape.hostTurn == nullptr && shape.width != engine::screen::Width()) Turn(shape.width, shape.height);
  // A shape the host turns: its own upright shape first.
  if (shape.hostTurn != nullptr && (shape.height != engine::screen::Width() || shape.width != engine::screen::Height()))
    Turn(shape.height, shape.width);
  const Held held{shape.name, shape.hostTurn, shape.width, shape.height};
  std::vector<Vec2> rest;
  ASSERT_NO_FATAL_FAILURE(StartTheFirstRound(label, rest, &held));
  ASSERT_EQ(engine::screen::Width(), shape.width);
  const auto idle = [] {
    const auto* mallet = engine::World::FindFirst<mole::Mallet>();
    return mallet != nullptr && mallet->State() == mole::Mallet::States::Idle;
  };
  ASSERT_TRUE(WaitFor([&] { return idle() && !Locate("ReadySetGoText"); }, 5)) << "the round's play";
  Say("@frames 2");
  const float width = static_cast<float>(shape.width), height = static_cast<float>(shape.height);
  for (const std::string when : {"first", "after-a-swing"}) {
    SCOPED_TRACE(when);
    if (when == "after-a-swing") {
      Say({"@tap " + std::to_string(rest[4].x) + " " + std::to_string(rest[4].y), "@seconds 1"});
      ASSERT_TRUE(idle());
    }
    Frame(label + "-" + when);
    const Drawn mallet = DrawnBy({"Mallet Head", "Mallet Handle"});
    if (!shape.seen) {
      EXPECT_EQ(mallet.pixels, 0) << "the mallet shows at " << mallet.box.x << " " << mallet.box.y;
      continue;
    }
    const Drawn head = DrawnBy({"Mallet Head"});
    ASSERT_GT(head.pixels, 0) << "the mallet's head is not drawn";
    EXPECT_TRUE(head.On(static_cast<int>(width * 0.75f), static_cast<int>(height * 0.1f)))
        << "the head is drawn round " << head.box.center().x << " " << head.box.center().y;
    EXPECT_TRUE(head.box.x > 0 && head.box.y > 0 && head.box.xMax() < width && head.box.yMax() < height)
        << "the head is cut off: " << head.box.x << " " << head.box.y << " " << head.box.width << "x" << head.box.height;
    EXPECT_GT(head.box.x, width * 0.5f);
    EXPECT_LT(head.box.yMax(), height * 0.3f);
    const Drawn holes = Holes();
    EXPECT_EQ(holes.In(mallet.box), 0) << "the mallet covers a hole";
  }
}

INSTANTIATE_TEST_SUITE_P(FromTheGamesMenu, MalletRestJourney,
                         ::testing::Values(MalletRest{"upright", nullptr, 1080, 1920, true},
                                           MalletRest{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920,
                                                      1080, true},
                                           MalletRest{"tablet", nullptr, 1536, 2048, false},
                                           MalletRest{"tablet_sideways", R"({"action":"orientlandscapeleft","data":{}})",
                                                      2048, 1536, false},
                                           MalletRest{"tall", nullptr, 1080, 2400, true},
                                           MalletRest{"tall_sideways", R"({"action":"orientlandscapeleft","data":{}})",
                                                      2400, 1080, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Held only 10 degrees down, the board low on the screen, the resting mallet lies over a hole in the screen's
// lower right, where a phone's mallet rests; a tap on that hole still reaches the hole through the mallet,
// and the mallet swings at it.
TEST_F(MoleJourney, AHoleBehindTheRestingMalletStillTakesATap) {
  namespace mole = Tessaloom::Whack_A_Mole;
  std::vector<Vec2> rest;
  ASSERT_NO_FATAL_FAILURE(StartTheFirstRound("evergreen_whackamole-behind-mallet", rest));
  Say(std::vector<std::string>{"@ar camera 0 0 0 10 0", "@frames 2"});
  const auto mallet = [] { return engine::World::FindFirst<mole::Mallet>(); };
  ASSERT_TRUE(WaitFor([&] {
    return mallet() != nullptr && mallet()->State() == mole::Mallet::States::Idle && !Locate("ReadySetGoText");
  }, 5)) << "the round's play";
  Say("@frames 2");
  Frame("evergreen_whackamole-behind-mallet");
  const Drawn head = DrawnBy({"Mallet Head"});
  const auto spots = LocateAll("HitSpot");
  ASSERT_EQ(spots.size(), 9u);
  std::optional<std::size_t> behind;
  for (std::size_t i = 0; i < spots.size() && !behind; ++i)
    if (head.On(static_cast<int>(spots[i].x), static_cast<int>(spots[i].y))) behind = i;
  ASSERT_TRUE(behind) << "no hole's hit spot behind the mallet's head, drawn round " << head.box.center().x << " "
                      << head.box.center().y;
  const Vec2 at = spots[*behind];
  EXPECT_EQ(Reach(at), "world HitSpot");
  Say({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@frames 1"});
  ASSERT_EQ(mallet()->State(), mole::Mallet::States::Swinging);
  ASSERT_TRUE(mallet()->targetHole);
  EXPECT_EQ(mallet()->targetHole->gameObject().name, "Hole" + std::to_string(*behind + 1));
}

// The goal-kicking game played by a player who aims: the phone turned toward the target shown and the kick's
// power set by where the finger lands on the slider, both put right after each kick from where the ball went
// in. After two fixed targets hit, the blimp comes out and flies about the goal.
class FootballJourney : public GamesMenuJourney {
 protected:
  // The fixed target shown now, or the blimp once it flies.
  static std::string ShownTarget() {
    for (const char* name : {"Blimp", "Target1", "Target2", "Target3"})
      if (engine::World::Find(name) != nullptr) return name;
    return "";
  }
  // The mean colour (0-255 a channel) of the pixels the renderers on objects of that name draw now.
  static engine::Vec3 LookOf(const std::string& name) {
    const Drawn drawn = DrawnBy({name});
    const engine::image::Texture shown = engine::render::ComposeScreen();
    engine::Vec3 sum(0.0f);
    for (int y = 0; y < drawn.height; ++y)
      for (int x = 0; x < drawn.width; ++x)
        if (drawn.On(x, y)) sum += test_support::PixelAt(shown, Vec2(static_cast<float>(x), static_cast<float>(y)));
    return drawn.pixels > 0 ? sum / static_cast<float>(drawn.pixels) : sum;
  }
  int Vibrations() {
    std::istringstream answer(Say("@vibrations"));
    std::string word;
    int n = -1;
    answer >> word >> n;
    return n;
  }
  // The game placed from the games menu and its tutorial's Play pressed; frames are `label`-NAME.
  void PlayFromTheTutorial(const std::string& label) {
    Start(GamesConfig());
    PlaceFromMenu(2, 0, label);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitListed("TutorialPlay"));
    Press("TutorialPlay");
  }
  // The football from its tutorial's Play on, once the count-down is over.
  void PlayFromTheTutorialToTheKicks(const std::string& label) {
    PlayFromTheTutorial(label);
    if (HasFatalFailure()) return;
    Say(std::vector<std::string>{"@seconds 4", "@sounds"});
  }
  // A tap on the power slider where it kicks with `power` (0 to 1), along the way its bar runs: 95 % of its
  // length is used.
  void Kick(float power) {
    const Vec2 at = OnThePowerSlider((power - 0.5f) * 0.95f);
    Say("@tap " + std::to_string(at.x) + " " + std::to_string(at.y));
  }
  // Each target hit: the screen height it stood at and the power of the kick that hit it, in kick order.
  std::vector<std::pair<float, float>> hits;
  // Kicks aimed at the fixed target shown until the blimp comes out: the phone turned toward the target and
  // the power put right after each kick from where the ball went in. The sounds asked for on the way are
  // kept in `sounds`; the power that carried the last ball in is returned.
  float KickUntilTheBlimp(std::string& sounds) { return KickUntilShown("Blimp", sounds); }
  // The same until `until` is the target shown.
  float KickUntilShown(const std::string& until, std::string& sounds) {
    // The camera's 60 degrees spread over the screen's height.
    const float turnPerPixel = 60.0f / static_cast<float>(engine::screen::Height());
    float yaw = 0.0f, power = 0.5f;
    for (int kick = 0; kick < 12 && ShownTarget() != until; ++kick) {
      SCOPED_TRACE("kick " + std::to_string(kick));
      const auto target = Locate(ShownTarget());
      EXPECT_TRUE(target);
      if (!target) break;
      const std::string aimedAt = ShownTarget();
      Kick(power);
      Say("@seconds 2.5");
      sounds += Say("@sounds");
      if (ShownTarget() != aimedAt) hits.emplace_back(target->y, power);
      // The white ring marks where the last ball went in without hitting the target.
      const auto in = Locate("Circle");
      if (in) {
        yaw += (target->x - in->x) * 0.5f * turnPerPixel;
        power = std::clamp(power + (target->y - in->y) * 0.001f, 0.0f, 1.0f);
      }
      Say({"@ar camera 0 0 0 0 " + std::to_string(yaw), "@seconds 0.5"});
    }
    return power;
  }
};

// The kicking game's tutorial arrows turn its three pages: the first page has only the next arrow, the last
// only the previous one, the middle both; each press is reported as an instruction toggle, and none starts
// the game.
TEST_F(FootballJourney, TheTutorialsArrowsTurnItsPagesEachWay) {
  Start(GamesConfig());
  PlaceFromMenu(2, 0, "football-arrows");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed("TutorialPlay"));
  Say("@seconds 1");
  const std::string first = Words("TutorialText");
  ASSERT_FALSE(first.empty());
  EXPECT_FALSE(Listed("TutorialLeft")) << "no way back from the first page";
  ExpectDrawn(Frame("football-arrows-first"), {"TutorialRight", "TutorialPlay"});
  const auto toggles = [&] { return Tracks("RU Devo Instruction Toggle").size(); };
  const std::size_t before = toggles();
  Press("TutorialRight");
  Say("@seconds 0.5");
  const std::string middle = Words("TutorialText");
  EXPECT_NE(middle, first);
  ExpectDrawn(Frame("football-arrows-middle"), {"TutorialLeft", "TutorialRight", "TutorialPlay"});
  Press("TutorialRight");
  Say("@seconds 0.5");
  const std::string last = Words("TutorialText");
  EXPECT_NE(last, middle);
  EXPECT_NE(last, first);
  EXPECT_FALSE(Listed("TutorialRight")) << "no page after the last";
  ExpectDrawn(Frame("football-arrows-last"), {"TutorialLeft", "TutorialPlay"});
  Press("TutorialLeft");
  Say("@seconds 0.5");
  EXPECT_EQ(Words("TutorialText"), middle);
  EXPECT_EQ(toggles(), before + 3);
  EXPECT_EQ(Tracks("RU Devo Instruction Toggle").back(),
            "RU Devo Instruction Toggle|{\"contentName\":\"RUDevo_evergreen_football\"}");
  EXPECT_TRUE(Listed("TutorialPlay")) << "still on the tutorial";
  EXPECT_EQ(Heard("Round Started"), 0);
}

TEST_F(FootballJourney, TwoTargetsHitBringOutTheBlimpFlyingAboutTheGoal) {
  PlayFromTheTutorialToTheKicks("evergreen_football-aimed");
  if (HasFatalFailure()) return;
  const int vibrationsAtStart = Vibrations();
  std::string sounds;
  KickUntilTheBlimp(sounds);
  ASSERT_EQ(ShownTarget(), "Blimp");
  EXPECT_EQ(Vibrations() - vibrationsAtStart, 2) << "a vibration per target hit";
  EXPECT_NE(sounds.find("@sound FootballHitTarget"), std::string::npos) << sounds;
  // The blimp is drawn where it flies, and flies on.
  const auto first = Locate("BlimpBody");
  ASSERT_TRUE(first);
  ExpectDrawn(Frame("evergreen_football-aimed-blimp"), {"BlimpBody"});
  Say("@seconds 0.5");
  const auto later = Locate("BlimpBody");
  ASSERT_TRUE(later);
  EXPECT_GT(glm::distance(*first, *later), 20.0f) << "the blimp stands still";
}

// The blimp hit: a ball kicked to meet it where it flies over the goal mouth stops it, scores its points
// with the target sound and a vibration, and it fades out and is gone about 1.5 s later, a fixed target
// shown again in its place.
TEST_F(FootballJourney, TheBlimpHitStopsItScoresAndItFadesAway) {
  PlayFromTheTutorialToTheKicks("evergreen_football-blimp-hit");
  if (HasFatalFailure()) return;
  std::string sounds;
  KickUntilTheBlimp(sounds);
  ASSERT_EQ(ShownTarget(), "Blimp");
  // The blimp flies about the height of the upper fixed targets: the power of the kick that hit the
  // highest target.
  ASSERT_FALSE(hits.empty());
  float power = std::max_element(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
                  return a.first < b.first;
                })->second;
  // The ball takes about 0.85 s to reach the goal, where it goes in at the screen's middle: it is kicked
  // when the blimp, flying right, is that far short of the middle. Its speed is taken over the last
  // `span` frames, as its place on the screen moves by uneven steps from one frame to the next.
  const float middle = static_cast<float>(engine::screen::Width()) * 0.5f;
  constexpr std::size_t span = 12;
  bool hit = false;
  for (int attempt = 0; attempt < 4 && !hit && ShownTarget() == "Blimp"; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    std::vector<Vec2> track;
    std::optional<Vec2> now;
    for (int frame = 0; frame < 900 && ShownTarget() == "Blimp"; ++frame) {
      Say("@frames 1");
      now = Locate("Blimp");
      if (!now) {
        track.clear();
        continue;
      }
      track.push_back(*now);
      if (track.size() <= span) continue;
      const Vec2 before = track[track.size() - 2];
      const float speed = (now->x - track[track.size() - 1 - span].x) / static_cast<float>(span);
      if (speed <= 0.0f) continue;
      const float lead = middle - speed * 60.0f * 0.85f;
      if (before.x < lead && now->x >= lead) break;
    }
    if (ShownTarget() != "Blimp" || !now) break;
    const float height = now->y;
    const int vibrations = Vibrations();
    const std::string scoreBefore = Words("ScoreText");
    Say("@sounds");
    Kick(power);
    std::string heard;
    ASSERT_TRUE(RunUntil([&] {
      heard += Say("@sounds");
      return heard.find("@sound FootballHit") != std::string::npos;
    }, 120)) << "the ball reached the goal";
    hit = heard.find("@sound FootballHitTarget") != std::string::npos;
    if (!hit) {
      // Put right from where it went in, a little at a time.
      if (const auto in = Locate("Circle")) power = std::clamp(power + (height - in->y) * 0.0002f, 0.0f, 1.0f);
      Say("@seconds 1.5");
      continue;
    }
    EXPECT_EQ(Vibrations() - vibrations, 1) << "a vibration for the hit";
    Say("@frames 2");
    const auto stopped = Locate("BlimpBody");
    ASSERT_TRUE(stopped);
    ExpectDrawn(Frame("evergreen_football-blimp-hit"), {"BlimpBody"});
    Say("@seconds 0.5");
    const auto fading = Locate("BlimpBody");
    ASSERT_TRUE(fading) << "the blimp fades before it goes";
    EXPECT_LT(glm::distance(*stopped, *fading), 2.0f) << "a hit blimp flies on";
    Frame("evergreen_football-blimp-fading");
    // As it falls and starts to fade it keeps its blue: a blue envelope over the field, not a white one.
    for (int frame = 0; frame < 12; ++frame) {
      Say("@frames 1");
      const engine::Vec3 look = LookOf("BlimpBody");
      EXPECT_GT(look.z, look.x + 50.0f) << frame << " frames on, the fading blimp's colour " << look.x << " "
                                        << look.y << " " << look.z;
    }
    Frame("evergreen_football-blimp-fading-blue");
    EXPECT_NE(Words("ScoreText"), scoreBefore) << "the hit scores";
    EXPECT_TRUE(RunUntil([&] { return !Locate("BlimpBody"); }, 90)) << "the blimp is gone 1.5 s after the hit";
    EXPECT_NE(ShownTarget(), "") << "a fixed target comes back";
    Frame("evergreen_football-blimp-gone");
  }
  EXPECT_TRUE(hit) << sounds;
}

// A ball kicked into the goal shakes it for half a second; then it stands where it stood before.
TEST_F(FootballJourney, ABallStrikingTheGoalShakesItForHalfASecondAndPutsItBack) {
  PlayFromTheTutorialToTheKicks("evergreen_football-shake");
  if (HasFatalFailure()) return;
  engine::GameObject* goal = engine::World::Find("Gate");
  ASSERT_NE(goal, nullptr);
  const engine::Vec3 rest = goal->transform().localPosition;
  const auto crossbarAtRest = Locate("Crossbar");
  ASSERT_TRUE(crossbarAtRest);
  // Once the count-down is over, a kick high enough to strike the crossbar.
  Say("@seconds 1.5");
  Kick(0.85f);
  int shaken = 0;
  float farthest = 0.0f;
  for (int frame = 0; frame < 150; ++frame) {
    Say("@frames 1");
    const float away = glm::distance(goal->transform().localPosition, rest);
    if (away > 1e-4f) ++shaken;
    if (away > farthest) {
      farthest = away;
      if (away > 0.03f) Frame("evergreen_football-shaking");
    }
  }
  EXPECT_GT(farthest, 0.03f) << "the goal shakes";
  EXPECT_LE(farthest, 0.2f * std::sqrt(2.0f) + 1e-3f) << "no further than its magnitude";
  // Half a second of shaking and the tenth of a second before it is put back, at 60 frames a second.
  EXPECT_GE(shaken, 25);
  EXPECT_LE(shaken, 40);
  EXPECT_LT(glm::distance(goal->transform().localPosition, rest), 1e-6f);
  EXPECT_EQ(Locate("Crossbar"), crossbarAtRest);
}

// The developer's keys on a running game: 3 does nothing; D takes a life; P kicks the waiting ball once the
// count-down is over; 2 is the game over, with the total score 2 s later and Play Again after it; 5 goes back
// to the tutorial, which a player who has pressed Play skips into a new first round; 4 is the total score at
// once; 0 sets the point, which leaves only the back button.
TEST_F(FootballJourney, TheDebugKeysStepTheGameKickAndTakeALife) {
  PlayFromTheTutorialToTheKicks("evergreen_football-keys");
  if (HasFatalFailure()) return;
  // While the count-down still runs, P kicks nothing.
  Say(std::vector<std::string>{"@key P", "@frames 12"});
  EXPECT_EQ(Say("@sounds").find("@sound FootballKick"), std::string::npos) << "a kick before the count-down's end";
  Say("@seconds 1.5");
  // The life icons in the colour of a life kept, as all three are at the start.
  const auto colourOf = [](const char* icon) {
    engine::GameObject* go = engine::World::Find(icon);
    auto* image = go != nullptr ? go->GetComponent<engine::ui::Image>() : nullptr;
    return image != nullptr ? image->color : engine::Color{};
  };
  const engine::Color kept = colourOf("Life1");
  const auto livesLit = [&] {
    int lit = 0;
    for (const char* icon : {"Life1", "Life2", "Life3"}) lit += colourOf(icon) == kept;
    return lit;
  };
  const auto rounds = [&] { return Heard("Round Started|{\"contentName\":\"RUDevo_evergreen_football_round1\"}"); };
  ASSERT_EQ(rounds(), 1);
  const int lives = livesLit();
  ASSERT_GT(lives, 0);

  Say(std::vector<std::string>{"@key 3", "@frames 2"});
  EXPECT_TRUE(Listed("PowerSlider"));
  EXPECT_EQ(livesLit(), lives);

  Say(std::vector<std::string>{"@key D", "@seconds 0.5"});
  EXPECT_EQ(livesLit(), lives - 1) << "D takes a life";
  Frame("evergreen_football-key-D");

  engine::GameObject* ball = engine::World::Find("FootballBall(Clone)");
  ASSERT_NE(ball, nullptr);
  const engine::Vec3 waiting = ball->transform().position();
  Say({"@sounds", "@key P", "@frames 12"});
  EXPECT_NE(Say("@sounds").find("@sound FootballKick"), std::string::npos) << "P kicks";
  EXPECT_GT(glm::distance(ball->transform().position(), waiting), 0.2f) << "the kicked ball flies off";
  Frame("evergreen_football-key-P");
  Say("@seconds 3");

  Say({"@sounds", "@key 2", "@seconds 0.5"});
  EXPECT_NE(Say("@sounds").find("@sound FootballGameOver"), std::string::npos);
  Say("@seconds 2");
  EXPECT_EQ(Words("EndTitle"), "Final score") << "lives are left";
  ASSERT_TRUE(WaitListed("PlayAgain", 5));
  ExpectDrawn(Frame("evergreen_football-key-2"), {"PlayAgain", "EndScore"});

  Say(std::vector<std::string>{"@key 5", "@seconds 1"});
  EXPECT_EQ(rounds(), 2) << "the tutorial skipped into a new first round";
  EXPECT_FALSE(Listed("PlayAgain"));
  EXPECT_TRUE(Listed("PowerSlider"));

  Say(std::vector<std::string>{"@key 4", "@seconds 1"});
  EXPECT_FALSE(Listed("PowerSlider"));
  EXPECT_TRUE(Locate("EndScore"));
  ASSERT_TRUE(WaitListed("PlayAgain", 5));

  Say(std::vector<std::string>{"@key 0", "@seconds 1"});
  EXPECT_EQ(Buttons(), std::vector<std::string>{"GamesBackButton"});
  ExpectDrawn(Frame("evergreen_football-key-0"), {"GamesBackButton"});
  EXPECT_EQ(State(), "GameStarted");
  Press("GamesBackButton");
  Say("@seconds 1");
  EXPECT_EQ(State(), "Games");
}

struct TutorialWords {
  const char* game;
  int place;          // in the games menu's row
  const char* plate;  // under the first page's words
  const char* words;
  const char* dots;   // the row of page dots, one child per page
  const char* next;   // the arrow to the next page
};
void PrintTo(const TutorialWords& w, std::ostream* os) { *os << w.game; }

class TutorialWordsJourney : public GamesMenuJourney, public ::testing::WithParamInterface<TutorialWords> {
 protected:
  // The colour at the centre of each page dot, in the row's order.
  std::vector<std::array<int, 4>> DotColours(const engine::image::Texture& frame) {
    std::vector<std::array<int, 4>> colours;
    engine::GameObject* row = engine::World::Find(GetParam().dots);
    EXPECT_NE(row, nullptr) << GetParam().dots;
    if (row == nullptr) return colours;
    for (int i = 0; i < row->transform().childCount(); ++i) {
      engine::GameObject& dot = row->transform().GetChild(i)->gameObject();
      if (!dot.activeInHierarchy()) continue;
      colours.push_back(Pixel(frame, engine::ui::RectTransform::Ensure(dot).ScreenRect().center()));
    }
    return colours;
  }
};

// A child points the camera at a white table: a game's first tutorial page still reads, its white words on
// a dark plate that stands between them and the camera picture (4.5:1 and more, as small words must).
TEST_P(TutorialWordsJourney, TheFirstTutorialPageReadsOverALightCameraPicture) {
  ASSERT_NO_FATAL_FAILURE(OverALightCameraPicture());
  Start(GamesConfig());
  PlaceFromMenu(GetParam().place, 0, std::string(GetParam().game) + "-tutorial-words");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return !Words(GetParam().words).empty(); }, 5)) << "the first page's words";
  Say("@seconds 1");
  const auto frame = Frame(std::string(GetParam().game) + "-tutorial-words");
  const engine::Rect plate = ScreenRectOf(GetParam().plate);
  EXPECT_TRUE(plate.Contains(ScreenRectOf(GetParam().words).center())) << "the words are on their plate";
  EXPECT_GE(TextContrast(frame, plate), 4.5) << Words(GetParam().words);
}

// Over the same white table the page dots say which page is open: on the first page the first dot, and on
// the next page the second, is the one drawn bright, standing out from its plate and from the dim others
// by 3:1 and more, as a mark must.
TEST_P(TutorialWordsJourney, ThePageDotsShowWhichPageIsOpenOverALightCameraPicture) {
  ASSERT_NO_FATAL_FAILURE(OverALightCameraPicture());
  Start(GamesConfig());
  PlaceFromMenu(GetParam().place, 0, std::string(GetParam().game) + "-tutorial-dots");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return !Words(GetParam().words).empty(); }, 5)) << "the first page's words";
  Say("@seconds 1");
  for (std::size_t page : {std::size_t{0}, std::size_t{1}}) {
    if (page > 0) {
      ASSERT_TRUE(WaitListed(GetParam().next));
      Press(GetParam().next);
      Say("@seconds 1");
    }
    const auto frame = Frame(std::string(GetParam().game) + "-tutorial-dots-" + std::to_string(page + 1));
    const auto dots = DotColours(frame);
    ASSERT_EQ(dots.size(), 3u) << "a dot per page";
    const engine::Rect row = ScreenRectOf(GetParam().dots);
    const auto plate = Pixel(frame, {row.x + 3.0f, row.center().y});
    EXPECT_GE(Contrast(dots[page], plate), 3.0) << "page " << page + 1 << ": the bright dot on its plate";
    for (std::size_t other = 0; other < dots.size(); ++other) {
      if (other == page) continue;
      EXPECT_GE(Contrast(dots[page], dots[other]), 3.0)
          << "page " << page + 1 << ": dot " << other + 1 << " told apart from the bright one";
      EXPECT_GE(Contrast(dots[other], plate), 1.5) << "page " << page + 1 << ": dot " << other + 1 << " still seen";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Games, TutorialWordsJourney,
                         ::testing::Values(TutorialWords{"whackamole", 1, "InstructionsPlate", "InstructionsText",
                                                         "PaginationDots", "RightInstructionButton"},
                                           TutorialWords{"football", 2, "TutorialPlate", "TutorialText",
                                                         "TutorialDots", "TutorialRight"},
                                           TutorialWords{"baseball", 3, "TutorialPlate", "TutorialText", "Dots",
                                                         "TutorialNext"}),
                         [](const auto& info) { return std::string(info.param.game); });

// A game's tutorial and what the game stands on the camera picture behind it: the page's words, its arrow
// and its page dots stand on one plate, each 16 units of the upright design and more in from the plate's
// edges, and neither the plate nor the Play button lies over the mitt, the goal, its sponsor's banner and
// the marks it stands on in each level, the board, or the backboard, hoop and net; on the first page (with its next arrow) and the last
// (with its previous arrow), over a light camera picture: a phone, a big tablet and a tall phone, each
// upright and sideways, and a small tablet upright.
// The phone upright, turned sideways, and a tablet's shape; and a test's name from its game and shape.
const auto kUprightSidewaysAndTablet =
    ::testing::Values(Held{"upright", nullptr, 1080, 1920},
                      Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080},
                      Held{"tablet", nullptr, 1080, 1440});
// Those, and a big 3:4 tablet and a tall 20:9 phone, each upright and turned sideways.
const auto kEveryShape =
    ::testing::Values(Held{"upright", nullptr, 1080, 1920},
                      Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080},
                      Held{"tablet", nullptr, 1080, 1440}, Held{"big_tablet", nullptr, 1536, 2048},
                      Held{"big_tablet_sideways", R"({"action":"orientlandscapeleft","data":{}})", 2048, 1536},
                      Held{"tall", nullptr, 1080, 2400},
                      Held{"tall_sideways", R"({"action":"orientlandscapeleft","data":{}})", 2400, 1080});
const auto kGameAndShape = [](const auto& info) {
  return std::string(std::get<0>(info.param).game) + "_" + std::get<1>(info.param).name;
};

struct TutorialLayout {
  const char* game;
  int place;       // in the games menu's row
  float lookDown;  // degrees, for the game to stand in view
  const char* plate;
  const char* words;
  const char* dots;  // none for a tutorial without page dots
  const char* next;
  const char* previous;
  const char* play;  // the next arrow of a tutorial whose last page's arrow starts the game
  // The objects whose renderers draw what the game stands on the camera picture.
  std::vector<std::string> scenery;
  int pages = 3;
};
void PrintTo(const TutorialLayout& t, std::ostream* os) { *os << t.game; }

class TutorialLayoutJourney : public GamesMenuJourney,
                              public ::testing::WithParamInterface<std::tuple<TutorialLayout, Held>> {};

TEST_P(TutorialLayoutJourney, TheTutorialStandsOnOnePlateAndItAndPlayStandClearOfTheGame) {
  const auto& [game, held] = GetParam();
  const std::string label = std::string(game.game) + "-tutorial-layout-" + held.name;
  PlaceOverALightPicture(held, game.place, game.lookDown, label);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed(game.next));
  Say("@seconds 1");
  const float margin = 16.0f * std::min(engine::screen::Width() / 1080.0f, engine::screen::Height() / 1920.0f);
  for (const std::string arrow : {game.next, game.previous}) {
    SCOPED_TRACE(arrow);
    if (arrow == game.previous) {
      for (int page = 1; page < game.pages; ++page) {
        Press(game.next);
        Say("@seconds 0.5");
      }
    }
    ASSERT_TRUE(Listed(arrow));
    Frame(label + "-" + arrow);
    const Drawn scenery = DrawnBy(game.scenery);
    ASSERT_GT(scenery.pixels, 0) << "the game is drawn";
    std::vector<std::string> onThePlate{arrow, game.words};
    if (game.dots != nullptr) onThePlate.emplace_back(game.dots);
    ExpectOnThePlate(game.plate, onThePlate, margin);
    const engine::Rect plate = ScreenRectOf(game.plate);
    EXPECT_EQ(scenery.In(plate), 0) << "the plate lies over the game";
    const engine::Rect play = ScreenRectOf(game.play);
    EXPECT_EQ(scenery.In(play), 0) << "Play at " << play.x << " " << play.y << " " << play.width << "x" << play.height
                                   << " lies over the game";
    EXPECT_EQ(Reach(ScreenRectOf(arrow).center()), arrow);
    EXPECT_EQ(Reach(play.center()), game.play);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Games, TutorialLayoutJourney,
    ::testing::Combine(
        ::testing::Values(TutorialLayout{"baseball", 3, 0, "TutorialPlate", "TutorialText", "Dots", "TutorialNext",
                                         "TutorialPrevious", "Play", kMitt},
                          TutorialLayout{"football", 2, 0, "TutorialPlate", "TutorialText", "TutorialDots",
                                         "TutorialRight", "TutorialLeft", "TutorialPlay", kGoal},
                          TutorialLayout{"whackamole", 1, 35, "InstructionsPlate", "InstructionsText",
                                         "PaginationDots", "RightInstructionButton", "LeftInstructionButton", "Play", kBoard},
                          TutorialLayout{"basketball", 0, 0, "BasketballTutorial", "BasketballTutorialText", nullptr,
                                         "BasketballTutorialNext", "BasketballTutorialPrevious",
                                         "BasketballTutorialNext", kHoop, 2}),
        kEveryShape),
    kGameAndShape);

// A game's end screen over what the game still stands on the camera picture: its plate of scores and its
// Play Again button lie clear of the mitt, the goal, its banner and marks, the board and its holes, or the
// backboard, rim and net; a
// Play Again on the plate stands 16 units of the upright design and more in from its edges; and it takes a
// finger on its middle. So too the day-of-show basketball's end plate and its way to the feed, once its
// round's clock has run out. Over a light camera picture, on a phone, a big tablet and a tall phone, each
// upright and sideways, and a small tablet upright.
struct EndLayout {
  const char* game;
  int place;       // in the games menu's row
  float lookDown;  // degrees, for the game to stand in view
  const char* play;
  const char* playAgain;
  const char* plate;  // the end screen's plate of scores, if any
  bool againOnPlate;  // Play Again stands on it
  // The phone lowered to knee height once play runs, so that every ball is missed; else the game's own
  // end key, or rounds left without a point.
  bool lowered;
  const char* endKey;
  std::vector<std::string> scenery;
  // The shot slider pulled a little while it shows, so that every shot falls short and costs a life.
  const char* shortShots = nullptr;
  // The host's link that opens the game from the lobby; none for a game of the games menu.
  const char* link = nullptr;
};
void PrintTo(const EndLayout& e, std::ostream* os) { *os << e.game; }

class EndLayoutJourney : public GamesMenuJourney, public ::testing::WithParamInterface<std::tuple<EndLayout, Held>> {};

TEST_P(EndLayoutJourney, TheEndPlateAndPlayAgainStandClearOfTheGame) {
  const auto& [game, held] = GetParam();
  const std::string label = std::string(game.game) + "-end-layout-" + held.name;
  PlaceEitherOverALightPicture(held, game.link, game.place, game.lookDown, label);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed(game.play));
  Say("@seconds 1");
  Press(game.play);
  Say("@seconds 2");
  // Each round left without a point is a strike; Play starts the next, until the strikes end the game.
  PlayWithoutScoringToTheEnd(game.play, game.playAgain, game.lowered, game.endKey, game.shortShots);
  if (HasFatalFailure()) return;
  Say("@seconds 1.2");  // once it has faded in
  Frame(label);
  const Drawn scenery = DrawnBy(game.scenery);
  ASSERT_GT(scenery.pixels, 0) << "the game is drawn";
  const engine::Rect again = ScreenRectOf(game.playAgain);
  if (game.plate != nullptr) {
    const engine::Rect plate = ScreenRectOf(game.plate);
    EXPECT_EQ(scenery.In(plate), 0) << "the plate at " << plate.x << " " << plate.y << " " << plate.width << "x"
                                    << plate.height << " lies over the game";
    const float margin = 16.0f * std::min(engine::screen::Width() / 1080.0f, engine::screen::Height() / 1920.0f);
    if (game.againOnPlate) ExpectOnThePlate(game.plate, {game.playAgain}, margin);
  }
  EXPECT_EQ(scenery.In(again), 0) << "Play Again at " << again.x << " " << again.y << " " << again.width << "x"
                                  << again.height << " lies over the game";
  EXPECT_EQ(Reach(again.center()), game.playAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Games, EndLayoutJourney,
    ::testing::Combine(
        ::testing::Values(EndLayout{"baseball", 3, 0, "Play", "PlayAgain", nullptr, false, true, nullptr, kMitt},
                          EndLayout{"football", 2, 0, "TutorialPlay", "PlayAgain", "EndPlate", true, false, "2", kGoal},
                          EndLayout{"whackamole", 1, 35, "Play", "PlayAgain", "GameOverPlate", false, false, nullptr,
                                    kBoard},
                          EndLayout{"basketball", 0, 0, "BasketballTutorialNext", "BasketballPlayAgain",
                                    "BasketballEndScreen", true, false, nullptr, kHoop, "BasketballShotSlider"},
                          EndLayout{"dos_basketball", -1, 0, "BasketballTutorialNext", "BasketballGoToFeed",
                                    "BasketballDosEndScreen", true, false, nullptr, kHoop, nullptr, "dos_basketball"}),
        kEveryShape),
    kGameAndShape);

// The show's basketball round ends on its own end screen, whose feed button closes the camera view: the host
// hears "close" once, only after the press, and the app rests idle with the end screen gone.
TEST_F(GamesMenuJourney, TheShowsBasketballEndScreensFeedButtonClosesTheCameraView) {
  PlaceFromALinkOverALightPicture(Held{"upright", nullptr, 1080, 1920}, "dos_basketball");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed("BasketballTutorialNext"));
  Say("@seconds 1");
  Press("BasketballTutorialNext");
  Say("@seconds 2");
  PlayWithoutScoringToTheEnd("BasketballTutorialNext", "BasketballGoToFeed", false, nullptr, nullptr);
  if (HasFatalFailure()) return;
  Say("@seconds 1.2");  // once it has faded in
  ExpectDrawn(Frame("dos-basketball-feed"), {"BasketballGoToFeed"});
  const std::string closed = R"({"action":"close","data":[]})";
  EXPECT_EQ(out.str().find(closed), std::string::npos);
  Press("BasketballGoToFeed");
  Say("@seconds 1");
  const auto first = out.str().find(closed);
  ASSERT_NE(first, std::string::npos) << "the camera view closes";
  EXPECT_EQ(out.str().find(closed, first + 1), std::string::npos) << "once";
  EXPECT_EQ(State(), "Iddle");
  EXPECT_FALSE(Listed("BasketballGoToFeed")) << "the end screen is gone";
}

// What a game announces over play and takes away again: the football's level and its count-down, and the
// last level's result as the next comes; the catching game's new inning, its count-down and its call to
// catch, "Inning over!" once a catcher has played the inning through, and its warning to a phone held too
// low. Each, once it and its words have come in whole (faded in, where they fade), lies clear of the goal,
// its banner and marks, or the pitching machine, and shows its words' ink where they are located, within
// the plate drawn behind them. Over a light camera picture, on a phone, a big tablet and a tall phone, each
// upright and sideways, and a small tablet upright.
struct Announced {
  std::string name;   // what stands clear of the game
  std::string words;  // its words: the first text on it when empty
  std::string plate;  // the plate they stand on: none for words that show bare
};
struct Announcements {
  const char* game;
  int place;         // in the games menu's row
  const char* play;  // the press that starts play
  std::vector<Announced> plates;  // in the order they show
  std::vector<std::string> scenery;
  bool catches;  // the pitches followed with the glove between the plates, else only waited through
  // The phone lowered to 30 cm over the floor once play starts, well under the height a catch needs.
  bool lowered = false;
};
void PrintTo(const Announcements& a, std::ostream* os) { *os << a.game; }

class AnnouncementLayoutJourney : public GamesMenuJourney,
                                  public ::testing::WithParamInterface<std::tuple<Announcements, Held>> {
 protected:
  // Whether every picture and text on the object and under it is drawn at full strength: faded in whole.
  static bool Whole(engine::GameObject* go) {
    if (go == nullptr || !go->activeInHierarchy()) return false;
    bool any = false;
    for (auto* graphic : go->GetComponentsInChildren<engine::ui::Graphic>()) {
      if (!graphic->enabled()) continue;
      any = true;
      float alpha = graphic->color.a;
      if (auto* pro = dynamic_cast<engine::ui::TextPro*>(graphic)) alpha = pro->color.a;
      if (alpha * engine::ui::CanvasGroup::AlphaAt(graphic->gameObject()) < 0.99f) return false;
    }
    return any;
  }
  static engine::ui::Text* WordsOf(const Announced& a) {
    engine::GameObject* go = engine::World::Find(a.words.empty() ? a.name : a.words);
    return go != nullptr ? go->GetComponentInChildren<engine::ui::Text>() : nullptr;
  }
  static bool ShownWhole(const Announced& a) {
    engine::ui::Text* words = WordsOf(a);
    return Showing(a.name) && Whole(engine::World::Find(a.name)) && words != nullptr && !words->text.empty() &&
           Whole(&words->gameObject()) && (a.plate.empty() || Whole(engine::World::Find(a.plate)));
  }
  static int Distance(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
  }
  // The words' ink (their own colour) is drawn round where @locate puts them, and, on a plate, within the
  // plate, whose own colour fills most of it behind them and stands well apart from theirs.
  void ExpectInkOnItsPlate(const engine::image::Texture& frame, const Announced& a) {
    engine::ui::Text* words = WordsOf(a);
    ASSERT_NE(words, nullptr);
    const std::string name = words->gameObject().name;
    const auto at = Locate(name);
    ASSERT_TRUE(at) << name << " is not located";
    const engine::Rect box = words->rectTransform().ScreenRect();
    const std::array<int, 4> ink{int(std::lround(words->color.r * 255.0f)), int(std::lround(words->color.g * 255.0f)),
                                 int(std::lround(words->color.b * 255.0f)), 255};
    int inked = 0;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float y = std::max(0.0f, std::floor(box.y)); y < std::min(float(frame.height), box.yMax()); y += 1.0f)
      for (float x = std::max(0.0f, std::floor(box.x)); x < std::min(float(frame.width), box.xMax()); x += 1.0f)
        if (Distance(Pixel(frame, {x, y}), ink) <= 12) {
          ++inked;
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1.0f), y1 = std::max(y1, y + 1.0f);
        }
    ASSERT_GT(inked, 40) << "the ink of \"" << words->text << "\"";
    const engine::Rect drawn{x0, y0, x1 - x0, y1 - y0};
    EXPECT_TRUE(drawn.Contains(*at)) << "\"" << words->text << "\" is drawn round " << drawn.center().x << " "
                                     << drawn.center().y << ", located at " << at->x << " " << at->y;
    if (a.plate.empty()) return;
    const engine::Rect plate = ScreenRectOf(a.plate);
    EXPECT_TRUE(drawn.x >= plate.x - 1.0f && drawn.xMax() <= plate.xMax() + 1.0f && drawn.y >= plate.y - 1.0f &&
                drawn.yMax() <= plate.yMax() + 1.0f)
        << "\"" << words->text << "\" beyond its plate";
    std::map<std::array<int, 4>, int> colours;
    int pixels = 0;
    for (float y = std::max(0.0f, std::ceil(plate.y)); y < std::min(float(frame.height), plate.yMax() - 1.0f); y += 2.0f)
      for (float x = std::max(0.0f, std::ceil(plate.x)); x < std::min(float(frame.width), plate.xMax() - 1.0f);
           x += 2.0f, ++pixels)
        ++colours[Pixel(frame, {x, y})];
    const auto most = std::max_element(colours.begin(), colours.end(),
                                       [](const auto& p, const auto& q) { return p.second < q.second; });
    ASSERT_NE(most, colours.end()) << a.plate << " on the screen";
    EXPECT_GT(most->second, pixels / 2) << a.plate << " is not drawn whole behind its words";
    EXPECT_GT(Distance(most->first, ink), 150) << "\"" << words->text << "\" against " << a.plate;
  }
};

TEST_P(AnnouncementLayoutJourney, EachAnnouncementStandsClearOfTheGameWithItsWordsOnItsPlate) {
  const auto& [game, held] = GetParam();
  const std::string label = std::string(game.game) + "-announcements-" + held.name;
  PlaceOverALightPicture(held, game.place, 0, label);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed(game.play));
  Say("@seconds 1");
  Press(game.play);
  if (game.lowered) Say("@ar camera 0 -1.1 0 0 0");
  for (const Announced& plate : game.plates) {
    SCOPED_TRACE(plate.name);
    const auto shown = [&] { return ShownWhole(plate); };
    if (game.catches) CatchThePitches(shown);
    ASSERT_TRUE(WaitFor(shown, 60)) << ::testing::PrintToString(Tracks("RU Devo"));
    const engine::image::Texture frame = Frame(label + "-" + plate.name);
    const Drawn scenery = DrawnBy(game.scenery);
    ASSERT_GT(scenery.pixels, 0) << "the game is drawn";
    const engine::Rect at = ScreenRectOf(plate.name);
    EXPECT_EQ(scenery.In(at), 0) << "at " << at.x << " " << at.y << " " << at.width << "x" << at.height
                                 << " it lies over the game, drawn round " << scenery.box.x << " " << scenery.box.y
                                 << " " << scenery.box.width << "x" << scenery.box.height;
    ExpectInkOnItsPlate(frame, plate);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Games, AnnouncementLayoutJourney,
    ::testing::Combine(
        ::testing::Values(Announcements{"football",
                                        2,
                                        "TutorialPlay",
                                        {{"LevelImage", "LevelText", "LevelImage"},
                                         {"CountDownText", "", ""},
                                         {"RoundScorePlate", "RoundScoreName", "RoundScorePlate"},
                                         {"RoundScore", "", "RoundScorePlate"}},
                                        kGoal,
                                        false},
                          Announcements{"baseball",
                                        3,
                                        "Play",
                                        {{"InningMessage", "", "InningMessage"},
                                         {"CountDown", "", "CountDown"},
                                         {"CatchIt", "", "CatchIt"},
                                         {"Title", "", "Title"}},
                                        kMachine,
                                        true},
                          Announcements{"baseball_held_low", 3, "Play", {{"LowCameraWarning", "", "LowCameraWarning"}},
                                        kMachine, false, true}),
        kEveryShape),
    kGameAndShape);

// Over a white table, the catching game's "New inning!" and "Catch it!" come and go with the plates they
// stand on: through each fade in and out the words are drawn as far in as the plate under them, never at
// full strength over a plate the table still shows through, where the white words barely read. Upright,
// turned sideways and on a tablet's shape.
class AnnouncementFadeJourney : public GamesMenuJourney, public ::testing::WithParamInterface<Held> {
 protected:
  // What one frame shows in a rectangle, row by row from its bottom.
  struct Patch {
    int width = 0;
    std::vector<std::array<int, 4>> pixels;
    std::array<int, 4> At(Vec2 p) const {
      return pixels[static_cast<std::size_t>(p.y) * width + static_cast<std::size_t>(p.x)];
    }
  };
  static Patch PatchOf(const engine::Rect& r) {
    const engine::image::Texture frame = Screen();
    Patch patch{static_cast<int>(r.width), {}};
    for (float y = 0.0f; y < r.height; y += 1.0f)
      for (float x = 0.0f; x < r.width; x += 1.0f) patch.pixels.push_back(Pixel(frame, {r.x + x, r.y + y}));
    return patch;
  }
  static bool Active(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    return go != nullptr && go->activeInHierarchy();
  }
  static double Distance(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    double sum = 0.0;
    for (int c = 0; c < 3; ++c) sum += static_cast<double>(a[c] - b[c]) * (a[c] - b[c]);
    return std::sqrt(sum);
  }
};

TEST_P(AnnouncementFadeJourney, TheCatchingGamesWordsFadeInAndOutWithTheirPlates) {
  const Held& held = GetParam();
  const std::string label = std::string("baseball-announcement-fades-") + held.name;
  PlaceOverALightPicture(held, 3, 0, label);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed("Play"));
  Say("@seconds 1");
  Press("Play");
  for (const std::string plate : {"InningMessage", "CatchIt"}) {
    SCOPED_TRACE(plate);
    ASSERT_TRUE(WaitFor([&] { return Active(plate); }, 10));
    // The plate's box in whole pixels, with a strip of the table left of it.
    const engine::Rect box = ScreenRectOf(plate);
    const float margin = 12.0f;
    const engine::Rect at{std::floor(box.x) - margin, std::floor(box.y), std::floor(box.width) + margin,
                          std::floor(box.height)};
    ASSERT_GE(at.x, 0.0f);
    // Every third frame it shows, from the first to the last.
    std::vector<Patch> seen;
    while (Active(plate) && seen.size() < 80) {
      seen.push_back(PatchOf(at));
      if (seen.size() == 4) Frame(label + "-" + plate + "-fading-in");
      Say("@frames 3");
    }
    ASSERT_FALSE(Active(plate)) << "the announcement goes";
    const Vec2 table(margin / 2.0f, at.height / 2.0f);
    const Vec2 onPlate(margin + 0.06f * box.width, at.height / 2.0f);
    const auto strength = [&](const Patch& p) { return Distance(p.At(table), p.At(onPlate)); };
    // Shown whole: the frame whose plate stands farthest from the table; the words' spot is where that frame
    // stands farthest from the plate's colour, the middle of a stroke.
    const auto whole = std::max_element(seen.begin(), seen.end(),
                                        [&](const Patch& a, const Patch& b) { return strength(a) < strength(b); });
    const std::array<int, 4> plateColour = whole->At(onPlate);
    Vec2 onWords = onPlate;
    double farthest = 0.0;
    for (float y = 0.0f; y < at.height; y += 1.0f)
      for (float x = margin; x < at.width; x += 1.0f)
        if (const double away = Distance(whole->At({x, y}), plateColour); away > farthest)
          farthest = away, onWords = Vec2(x, y);
    ASSERT_GT(farthest, 100.0) << "the words stand out from their plate shown whole";
    int fadingIn = 0, fadingOut = 0;
    for (auto p = seen.begin(); p != seen.end(); ++p) {
      const auto plateIn = ShareOfTheWay(p->At(table), plateColour, p->At(onPlate));
      ASSERT_TRUE(plateIn) << "the plate stands out from the table";
      if (*plateIn < 0.05 || *plateIn > 0.95) continue;
      // How far the words have come in from the plate under them towards their colour shown whole.
      const auto wordsIn = ShareOfTheWay(p->At(onPlate), whole->At(onWords), p->At(onWords));
      if (!wordsIn) continue;
      ++(p < whole ? fadingIn : fadingOut);
      EXPECT_NEAR(*wordsIn, *plateIn, 0.15) << "frame " << 3 * (p - seen.begin()) << " of the announcement: the words "
                                            << *wordsIn << " of the way in, their plate " << *plateIn;
    }
    EXPECT_GE(fadingIn, 2) << "frames of the fade in";
    EXPECT_GE(fadingOut, 2) << "frames of the fade out";
  }
}

INSTANTIATE_TEST_SUITE_P(Games, AnnouncementFadeJourney, kUprightSidewaysAndTablet,
                         [](const auto& info) { return std::string(info.param.name); });

// The football's first level as it starts, upright, turned sideways and on a tablet's shape: the level's name
// stands at the middle of its plate, and the count-down after it where that plate stood, so the eye stays
// on one spot.
class FootballLevelStartJourney : public GamesMenuJourney, public ::testing::WithParamInterface<Held> {
 protected:
  // Round what the text of that object draws now: the pixels that change when it is off.
  static engine::Rect InkOf(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    auto* text = go != nullptr ? go->GetComponent<engine::ui::Text>() : nullptr;
    if (text == nullptr) {
      ADD_FAILURE() << name << " shows no text";
      return {};
    }
    const engine::image::Texture with = Screen();
    text->SetEnabled(false);
    const engine::image::Texture without = Screen();
    text->SetEnabled(true);
    float left = with.width, right = -1, low = with.height, high = -1;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const Vec2 at(static_cast<float>(x), static_cast<float>(y));
        if (Pixel(with, at) == Pixel(without, at)) continue;
        left = std::min(left, at.x), right = std::max(right, at.x), low = std::min(low, at.y), high = std::max(high, at.y);
      }
    EXPECT_GE(right, left) << name << " draws nothing";
    return right >= left ? engine::Rect{left, low, right - left + 1, high - low + 1} : engine::Rect{};
  }
  static Vec2 Middle(const engine::Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
};

TEST_P(FootballLevelStartJourney, TheLevelsNameAndCountDownStandAtItsPlatesMiddle) {
  const Held& held = GetParam();
  const std::string label = std::string("football-level-start-") + held.name;
  PlaceOverALightPicture(held, 2, 0, label);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed("TutorialPlay"));
  Say("@seconds 1");
  Press("TutorialPlay");
  ASSERT_TRUE(WaitFor([] { return Showing("LevelText") && !Words("LevelText").empty(); }, 10));
  Say("@frames 2");
  Frame(label + "-name");
  // A few units of the upright design either way, for where the letters' ink sits on their line.
  const float near = 16.0f * UiScale();
  const Vec2 plate = Middle(ScreenRectOf("LevelImage"));
  const Vec2 name = Middle(InkOf("LevelText"));
  EXPECT_NEAR(name.x, plate.x, near) << "the level's name across its plate";
  EXPECT_NEAR(name.y, plate.y, near) << "the level's name up its plate";

  ASSERT_TRUE(WaitFor([] { return Showing("CountDownText") && !Words("CountDownText").empty(); }, 10));
  Say("@frames 2");
  Frame(label + "-count-down");
  const Vec2 count = Middle(InkOf("CountDownText"));
  EXPECT_NEAR(count.x, plate.x, near) << "the count-down across where the plate stood";
  EXPECT_NEAR(count.y, plate.y, near) << "the count-down up where the plate stood";
}

INSTANTIATE_TEST_SUITE_P(FromTheGamesMenu, FootballLevelStartJourney, kUprightSidewaysAndTablet,
                         [](const auto& info) { return std::string(info.param.name); });

// The first level's kicks, the phone held as the row says: what the player aims at and kicks with.
class FootballKickJourney : public FootballJourney, public ::testing::WithParamInterface<Held> {
 protected:
  void SetUp() override {
    FootballJourney::SetUp();
    label = std::string("football-kick-") + GetParam().name;
    PlaceOverALightPicture(GetParam(), 2, 0, label);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitListed("TutorialPlay"));
    Press("TutorialPlay");
    Say(std::vector<std::string>{"@seconds 4", "@sounds"});
    ASSERT_TRUE(Listed("PowerSlider"));
  }
  std::string label;
};

// The target shown stands whole on the screen, its disc as wide as it is high and clear of every edge.
TEST_P(FootballKickJourney, TheTargetShownStandsWholeOnTheScreen) {
  Frame(label + "-target");
  const Drawn target = DrawnBy({"Disc", "Ring"});
  ASSERT_GT(target.pixels, 0) << "a target is drawn";
  const engine::Rect box = target.box;
  EXPECT_GE(box.x, 1.0f);
  EXPECT_GE(box.y, 1.0f);
  EXPECT_LE(box.xMax(), static_cast<float>(engine::screen::Width() - 1));
  EXPECT_LE(box.yMax(), static_cast<float>(engine::screen::Height() - 1));
  EXPECT_GE(box.width, 0.9f * box.height) << "a disc cut short at " << box.x << " " << box.y << " " << box.width
                                          << "x" << box.height;
}

// The low middle target, shown after the first hit, stands whole above the next ball waiting to be kicked,
// the phone held straight at the goal again: its disc as high as it is wide, none of the ball inside it.
TEST_P(FootballKickJourney, TheMiddleTargetStandsClearAboveTheWaitingBall) {
  std::string sounds;
  KickUntilShown("Target3", sounds);
  ASSERT_EQ(ShownTarget(), "Target3");
  Say(std::vector<std::string>{"@ar camera 0 0 0 0 0", "@seconds 1"});
  Frame(label + "-middle-target");
  const Drawn target = DrawnBy({"Disc", "Ring"});
  ASSERT_GT(target.pixels, 0) << "a target is drawn";
  const Drawn ball = DrawnBy({"FootballBall(Clone)"});
  ASSERT_GT(ball.pixels, 0) << "the next ball waits on the screen";
  const engine::Rect box = target.box;
  EXPECT_GE(box.height, 0.9f * box.width) << "a disc cut short at " << box.x << " " << box.y << " " << box.width
                                          << "x" << box.height;
  EXPECT_GE(box.y, ball.box.yMax()) << "the target's foot stands below the ball's top";
  EXPECT_EQ(ball.In(box), 0) << "the ball lies over the target at " << box.x << " " << box.y << " " << box.width
                             << "x" << box.height;
}

INSTANTIATE_TEST_SUITE_P(FromTheGamesMenu, FootballKickJourney, kUprightSidewaysAndTablet,
                         [](const auto& info) { return std::string(info.param.name); });

// A tall 20:9 phone, held either way, and the big tablets' 3:4 and 10:16 screens, held either way.
INSTANTIATE_TEST_SUITE_P(
    TallPhoneAndBigTablets, FootballKickJourney,
    ::testing::Values(Held{"tall_upright", nullptr, 1080, 2400},
                      Held{"tall_sideways", R"({"action":"orientlandscapeleft","data":{}})", 2400, 1080},
                      Held{"big_tablet_upright", nullptr, 1536, 2048},
                      Held{"big_tablet_sideways", R"({"action":"orientlandscapeleft","data":{}})", 2048, 1536},
                      Held{"long_tablet_upright", nullptr, 1600, 2560},
                      Held{"long_tablet_sideways", R"({"action":"orientlandscapeleft","data":{}})", 2560, 1600}),
    [](const auto& info) { return std::string(info.param.name); });

// The kicks at the first level's fixed targets until the blimp comes out, the phone held straight at the
// goal again before each is looked at: the power slider lies clear of each target shown and of the ball
// waiting to be kicked at it, and of the blimp all the way along its flight across the goal, however the
// phone is held.
TEST_P(FootballKickJourney, ThePowerSliderLiesClearOfTheTargetsTheBlimpInFlightAndTheWaitingBall) {
  std::string sounds;
  const auto expectClear = [&](const std::vector<std::string>& target) {
    const engine::Rect slider = ScreenRectOf("PowerSlider");
    const Drawn shown = DrawnBy(target);
    ASSERT_GT(shown.pixels, 0) << "the target is drawn";
    EXPECT_EQ(shown.In(slider), 0) << "the slider at " << slider.x << " " << slider.y << " " << slider.width << "x"
                                   << slider.height << " lies over the target at " << shown.box.x << " "
                                   << shown.box.y << " " << shown.box.width << "x" << shown.box.height;
    const Drawn ball = DrawnBy({"FootballBall(Clone)"});
    ASSERT_GT(ball.pixels, 0) << "the next ball waits on the screen";
    EXPECT_EQ(ball.In(slider), 0) << "the slider lies over the ball";
  };
  for (const std::string target : {"Target2", "Target3"}) {
    SCOPED_TRACE(target);
    KickUntilShown(target, sounds);
    ASSERT_EQ(ShownTarget(), target);
    Say(std::vector<std::string>{"@ar camera 0 0 0 0 0", "@seconds 1"});
    Frame(label + "-slider-" + target);
    expectClear({"Disc", "Ring"});
  }
  KickUntilTheBlimp(sounds);
  ASSERT_EQ(ShownTarget(), "Blimp");
  Say(std::vector<std::string>{"@ar camera 0 0 0 0 0", "@seconds 1"});
  // Out past one side of the screen and back past the other.
  bool framed = false;
  for (int step = 0; step < 40 && ShownTarget() == "Blimp"; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    Say("@frames 9");
    if (!Locate("BlimpBody")) continue;
    if (!framed) Frame(label + "-slider-blimp");
    framed = true;
    expectClear({"BlimpBody", "Gondola", "Fin"});
  }
  EXPECT_TRUE(framed) << "the blimp flies in view";
}

INSTANTIATE_TEST_SUITE_P(Upright, FootballKickJourney,
                         ::testing::Values(Held{"small_upright", nullptr, 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

// The slider a game is played with, as the first round is played: what the player needs to see past it, the
// ball waiting to be played and what it is aimed at, lies clear of it, and it takes a finger along its way.
struct PlayControl {
  const char* game;
  int place;                       // in the games menu's row
  std::vector<std::string> start;  // the tutorial's presses that start play
  const char* control;
  // The objects whose renderers draw each thing that stays in view beside it.
  std::vector<std::vector<std::string>> clearOf;
};
void PrintTo(const PlayControl& c, std::ostream* os) { *os << c.game; }

class PlayControlJourney : public GamesMenuJourney,
                           public ::testing::WithParamInterface<std::tuple<PlayControl, Held>> {};

TEST_P(PlayControlJourney, TheSliderLiesClearOfTheBallAndWhatItIsAimedAtAndTakesAFingerAlongItsWay) {
  const auto& [game, held] = GetParam();
  const std::string label = std::string(game.game) + "-control-" + held.name;
  PlaceOverALightPicture(held, game.place, 0, label);
  if (HasFatalFailure()) return;
  for (const std::string& press : game.start) {
    ASSERT_TRUE(WaitListed(press));
    Press(press);
    Say("@frames 2");
  }
  Say("@seconds 4");
  ASSERT_TRUE(Listed(game.control));
  Frame(label);
  const engine::Rect slider = ScreenRectOf(game.control);
  for (const auto& names : game.clearOf) {
    SCOPED_TRACE(names.front());
    const Drawn drawn = DrawnBy(names);
    ASSERT_GT(drawn.pixels, 0) << "it is drawn";
    EXPECT_EQ(drawn.In(slider), 0) << "the slider at " << slider.x << " " << slider.y << " " << slider.width << "x"
                                   << slider.height << " lies over what is drawn at " << drawn.box.x << " "
                                   << drawn.box.y << " " << drawn.box.width << "x" << drawn.box.height;
  }
  // A fingertip across, four along, and a finger on its middle takes it.
  EXPECT_GE(std::min(slider.width, slider.height), 59.5f);
  EXPECT_GE(std::max(slider.width, slider.height), 240.0f);
  EXPECT_EQ(Reach(slider.center()), game.control);
}

INSTANTIATE_TEST_SUITE_P(
    FromTheGamesMenu, PlayControlJourney,
    ::testing::Combine(
        ::testing::Values(PlayControl{"football", 2, {"TutorialPlay"}, "PowerSlider",
                                      {{"FootballBall(Clone)"}, {"Disc", "Ring"}}},
                          PlayControl{"basketball", 0, {"BasketballTutorialNext", "BasketballTutorialNext"},
                                      "BasketballShotSlider", {kHoop}}),
        ::testing::Values(Held{"upright", nullptr, 1080, 1920}, Held{"small_upright", nullptr, 720, 1280},
                          Held{"tablet", nullptr, 1080, 1440},
                          Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080},
                          Held{"sideways_tablet", R"({"action":"orientlandscapeleft","data":{}})", 1440, 1080},
                          Held{"small_sideways", R"({"action":"orientlandscapeleft","data":{}})", 1280, 720})),
    kGameAndShape);

// The count-downs that stand on the camera picture without a plate: the football's before each level and
// the day-of-show basketball's round clock. Over a white table their white figures stand out from what lies
// round them by 4.5:1 and more, upright, turned sideways and on a tablet's shape.
struct CountDown {
  const char* game;
  int place;            // in the games menu's row
  const char* link;     // the host's link that opens the game from the lobby; none for a game of the menu
  const char* play;     // pressed while it is listed, until the figures show
  const char* figures;  // the object whose text draws them
};
void PrintTo(const CountDown& c, std::ostream* os) { *os << c.game; }

class CountDownJourney : public GamesMenuJourney, public ::testing::WithParamInterface<std::tuple<CountDown, Held>> {
 protected:
  // The text that draws the figures, a UI text or a 3D one, with its words and colour; null until it shows.
  struct Figures {
    engine::Component* text = nullptr;
    std::string words;
    engine::Color ink;
  };
  static Figures FiguresOn(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    if (go == nullptr || !go->activeInHierarchy()) return {};
    if (auto* ui = go->GetComponent<engine::ui::Text>(); ui != nullptr && ui->enabled() && !ui->text.empty())
      return {ui, ui->text, ui->color};
    if (auto* mesh = go->GetComponent<engine::ui::TextMesh>(); mesh != nullptr && mesh->enabled() && !mesh->text.empty())
      return {mesh, mesh->text, mesh->color};
    return {};
  }
  // The contrast (1 to 21) between the text's own colour where it draws it (the pixels of that colour that
  // change when the text is off) and the middle of the colours two pixels round those, of which it draws
  // none; with how many pixels it draws in its colour.
  static std::pair<double, int> FiguresContrast(const Figures& figures) {
    const engine::image::Texture with = Screen();
    figures.text->SetEnabled(false);
    const engine::image::Texture without = Screen();
    figures.text->SetEnabled(true);
    const int w = with.width, h = with.height;
    const std::array<int, 4> ink{static_cast<int>(std::lround(figures.ink.r * 255.0f)),
                                 static_cast<int>(std::lround(figures.ink.g * 255.0f)),
                                 static_cast<int>(std::lround(figures.ink.b * 255.0f)), 255};
    std::vector<bool> inked(static_cast<std::size_t>(w) * h);
    int count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Vec2 at(static_cast<float>(x), static_cast<float>(y));
        const auto got = Pixel(with, at);
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && std::abs(got[c] - ink[c]) <= 3;
        if (same && got != Pixel(without, at)) inked[static_cast<std::size_t>(y) * w + x] = true, ++count;
      }
    // Whether an inked pixel lies within `reach` pixels each way.
    const auto near = [&](int x, int y, int reach) {
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u >= 0 && v >= 0 && u < w && v < h && inked[static_cast<std::size_t>(v) * w + u]) return true;
        }
      return false;
    };
    std::vector<std::array<int, 4>> round;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (!near(x, y, 1) && near(x, y, 2)) round.push_back(Pixel(with, Vec2(x, y)));
    if (round.empty()) return {1.0, count};
    std::nth_element(round.begin(), round.begin() + static_cast<std::ptrdiff_t>(round.size() / 2), round.end(),
                     [](const auto& a, const auto& b) { return Luminance(a) < Luminance(b); });
    return {Contrast(ink, round[round.size() / 2]), count};
  }
};

TEST_P(CountDownJourney, TheCountDownsFiguresReadOverALightCameraPicture) {
  const auto& [game, held] = GetParam();
  const std::string label = std::string(game.game) + "-count-down-" + held.name;
  PlaceEitherOverALightPicture(held, game.link, game.place, 0, label);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed(game.play));
  Say("@seconds 1");
  ASSERT_TRUE(WaitFor(
      [&] {
        if (Listed(game.play)) Press(game.play);
        return FiguresOn(game.figures).text != nullptr;
      },
      30))
      << game.figures;
  Say("@frames 2");
  Frame(label);
  const Figures figures = FiguresOn(game.figures);
  ASSERT_NE(figures.text, nullptr);
  const auto [contrast, pixels] = FiguresContrast(figures);
  EXPECT_GT(pixels, 100) << "\"" << figures.words << "\" drawn in its own colour";
  EXPECT_GE(contrast, 4.5) << "\"" << figures.words << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Games, CountDownJourney,
    ::testing::Combine(::testing::Values(CountDown{"football", 2, nullptr, "TutorialPlay", "CountDownText"},
                                         CountDown{"dos_basketball", -1, "dos_basketball", "BasketballTutorialNext",
                                                   "BasketballCountdown"}),
                       kUprightSidewaysAndTablet),
    kGameAndShape);

// What a game keeps on the screen during play over the camera picture: its score line, time or count of balls.
struct PlayFigures {
  const char* game;
  int place;       // in the games menu's row
  float lookDown;  // degrees, for the game to stand in view
  std::vector<std::string> toPlay;
  std::vector<std::string> figures;
  const char* settle;  // the time the figures take to come to rest once all show
};
void PrintTo(const PlayFigures& f, std::ostream* os) { *os << f.game; }

class PlayFiguresJourney : public GamesMenuJourney, public ::testing::WithParamInterface<PlayFigures> {
 protected:
  // The figure's words, in either kind of text.
  static std::string Figure(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    if (go == nullptr) return {};
    if (const auto* pro = go->GetComponentInChildren<engine::ui::TextPro>()) return pro->text;
    return Words(name);
  }
};

// A child plays over a white table: each figure reads (the mole game's "Ready" cue and the catching game's
// "Catch it!" too), on a plate it stands out from by 4.5:1 and more, as small words must, where it stands
// clear of the back button; the back button in the corner beside the score
// line stays whole in its own red, nothing drawn over it, and a finger on it still reaches it.
TEST_P(PlayFiguresJourney, ThePlayFiguresReadOverALightCameraPicture) {
  ASSERT_NO_FATAL_FAILURE(OverALightCameraPicture());
  Start(GamesConfig());
  const std::string label = std::string(GetParam().game) + "-play-figures";
  PlaceFromMenu(GetParam().place, GetParam().lookDown, label);
  if (HasFatalFailure()) return;
  for (const auto& press : GetParam().toPlay) {
    ASSERT_TRUE(WaitListed(press)) << press;
    Press(press);
    Say("@frames 2");
  }
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& figure : GetParam().figures)
      if (Figure(figure).empty()) return false;
    return true;
  }, 10)) << "the figures of play";
  Say(std::string("@seconds ") + GetParam().settle);
  const auto frame = Frame(label);
  const engine::Rect back = ScreenRectOf("GamesBackButton");
  for (const auto& figure : GetParam().figures) {
    engine::Rect box = ScreenRectOf(figure);
    if (!Apart(box, back) && box.x < back.xMax()) {
      const float right = box.xMax();
      box.x = back.xMax() + 1.0f;
      box.width = right - box.x;
    }
    EXPECT_GE(TextContrast(frame, box), 4.5) << figure << " \"" << Figure(figure) << "\"";
  }
  const auto red = Pixel(frame, {back.x + 8.0f, back.y + 8.0f});
  for (const Vec2 corner : {Vec2(back.x + 8.0f, back.yMax() - 8.0f), Vec2(back.xMax() - 8.0f, back.y + 8.0f),
                            Vec2(back.xMax() - 8.0f, back.yMax() - 8.0f)}) {
    EXPECT_EQ(Pixel(frame, corner), red) << "the back button at " << corner.x << " " << corner.y;
  }
  EXPECT_GT(red[0], 180) << "the back button's red";
  EXPECT_LT(red[1], 110) << "the back button's red";
  EXPECT_EQ(Reach({back.xMax() - 8.0f, back.y + 8.0f}), "GamesBackButton");
}

INSTANTIATE_TEST_SUITE_P(
    Games, PlayFiguresJourney,
    ::testing::Values(PlayFigures{"whackamole", 1, 35, {"Play"}, {"ScoreText", "TimeText", "RoundText", "ReadySetGoText"}, "0.2"},
                      PlayFigures{"basketball", 0, 0, {"BasketballTutorialNext", "BasketballTutorialNext"},
                                  {"BasketballLivesDisplay"}, "1.5"},
                      PlayFigures{"football", 2, 0, {"TutorialPlay"}, {"ScoreText", "TimeText"}, "1"},
                      // "Catch it!" at rest once it and its plate have faded in, half a second.
                      PlayFigures{"baseball", 3, 0, {"Play"}, {"Score", "CatchIt"}, "0.6"}),
    [](const auto& info) { return std::string(info.param.game); });

// A long game's score: three digits are the most a player reaches before the moles come and go faster than
// a finger. Each width the score takes stands on the score line's plate, and the plate beside the back
// button leaves it whole: over the camera's coloured picture nothing of the score shows between them, and
// the button's own red runs down its right edge through the score line's height.
TEST_F(GamesMenuJourney, TheMoleGamesScoreStaysOnItsPlateBesideTheBackButtonHoweverWide) {
  Start(GamesConfig());
  PlaceFromMenu(1, 35, "whackamole-score-widths");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed("Play"));
  Press("Play");
  ASSERT_TRUE(WaitFor([] { return !Words("ScoreText").empty(); }, 10)) << "the score line";
  Say("@seconds 1");
  auto* board = Tessaloom::Whack_A_Mole::UIManager::Instance();
  ASSERT_NE(board, nullptr);
  for (const int score : {0, 42, 999}) {
    SCOPED_TRACE(score);
    board->UpdateScore(score);
    Say("@frames 2");
    ASSERT_EQ(Words("ScoreText"), std::to_string(score));
    const auto frame = Frame("whackamole-score-" + std::to_string(score));
    const engine::Rect plate = ScreenRectOf("ScoreLinePlate"), back = ScreenRectOf("GamesBackButton");
    EXPECT_TRUE(Apart(plate, back)) << "the plate over the back button";
    const auto red = Pixel(frame, {back.x + 8.0f, back.y + 8.0f});
    for (float y = plate.y; y < plate.yMax(); y += 1.0f) {
      for (float x = back.xMax() - 6.0f; x < back.xMax(); x += 1.0f)
        ASSERT_EQ(Pixel(frame, {x, y}), red) << "the back button's edge at " << x << " " << y;
      for (float x = back.xMax() + 1.0f; x < plate.x; x += 1.0f)
        ASSERT_TRUE(ShowsFeed(frame, {x, y})) << "the score off its plate at " << x << " " << y;
    }
    const engine::Rect scoreEnd{plate.x, plate.y, plate.width / 3.0f, plate.height};
    EXPECT_GE(TextContrast(frame, scoreEnd), 4.5) << "the score on its plate";
  }
}

// Where the user is when marks stand over the camera's white table: the games menu's dots, one per game,
// and the basketball game's lives, one icon each.
struct LightMarks {
  const char* name;
  int place;  // in the games menu's row, of the game to play; none for the menu itself
  std::vector<std::string> toPlay;
  const char* marks;  // the name each mark's object is, or starts with
  const char* settle = "1.5";  // seconds of play until the marks stand still
};
void PrintTo(const LightMarks& m, std::ostream* os) { *os << m.name; }

class LightMarksJourney : public GamesMenuJourney, public ::testing::WithParamInterface<LightMarks> {};

// Over a white table each mark stands out from what lies right round it, to its left and above it: the
// largest (the open game's dot, every life) by 3:1 and more, as a mark must, the smaller dots still seen.
TEST_P(LightMarksJourney, TheMarksStandOutOverALightCameraPicture) {
  const LightMarks& marks = GetParam();
  ASSERT_NO_FATAL_FAILURE(OverALightCameraPicture());
  Start(GamesConfig());
  if (marks.place < 0) {
    Say({HostState("games"), "@seconds 1.5"});
    ASSERT_EQ(State(), "Games");
  } else {
    PlaceFromMenu(marks.place, 0, std::string(marks.name) + "-marks");
    if (HasFatalFailure()) return;
  }
  for (const auto& press : marks.toPlay) {
    ASSERT_TRUE(WaitListed(press)) << press;
    Press(press);
    Say("@frames 2");
  }
  Say(std::string("@seconds ") + marks.settle);
  const auto frame = Frame(std::string(marks.name) + "-marks");
  std::vector<engine::Rect> boxes;
  for (const engine::ui::Image* shown : engine::World::FindAll<engine::ui::Image>()) {
    const engine::GameObject& go = shown->gameObject();
    if (go.activeInHierarchy() && go.name.rfind(marks.marks, 0) == 0)
      boxes.push_back(engine::ui::RectTransform::Of(go)->ScreenRect());
  }
  ASSERT_GE(boxes.size(), 2u) << marks.marks;
  float largest = 0.0f;
  for (const engine::Rect& box : boxes) largest = std::max(largest, box.width);
  for (const engine::Rect& box : boxes) {
    const auto mark = Pixel(frame, box.center());
    const bool bright = box.width >= largest - 0.5f;
    for (const Vec2 beside : {Vec2(box.x - 3.0f, box.center().y), Vec2(box.center().x, box.yMax() + 3.0f)})
      EXPECT_GE(Contrast(mark, Pixel(frame, beside)), bright ? 3.0 : 1.5)
          << "the mark at " << box.center().x << " " << box.center().y << " beside " << beside.x << " " << beside.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LightMarksJourney,
    ::testing::Values(LightMarks{"games_menu", -1, {}, "GamesIndicatorCarouselItem"},
                      LightMarks{"basketball", 0, {"BasketballTutorialNext", "BasketballTutorialNext"}, "LifeIcon"},
                      LightMarks{"baseball", 3, {"Play"}, "Marker", "4"}),
    [](const auto& info) { return std::string(info.param.name); });

// In play the basketball game's lives count stands under the right end of its row of life icons, a gap of
// camera picture between them (16 units of the upright design and more), so the two read as two things.
TEST_F(GamesMenuJourney, TheBasketballLivesCountStandsAGapBelowItsRowOfLives) {
  Start(GamesConfig());
  PlaceFromMenu(0, 0, "basketball-lives");
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(PastTheBasketballTutorial());
  const auto frame = Frame("basketball-lives");
  const engine::Rect row = ScreenRectOf("BasketballLives"), count = ScreenRectOf("BasketballLivesDisplay");
  EXPECT_GE(row.y - count.yMax(), 16.0f) << "the count's top at " << count.yMax() << ", the row's foot at " << row.y;
  EXPECT_GT(count.xMax(), row.center().x) << "under the row's right end";
  for (float y = count.yMax() + 1.0f; y < row.y - 1.0f; y += 1.0f)
    for (float x = count.x + 1.0f; x < count.xMax() - 1.0f; x += 4.0f)
      ASSERT_TRUE(ShowsFeed(frame, {x, y})) << "something between the count and the row at " << x << " " << y;
}

// A basket is heard as one swish of the net together with the crowd's cheer, not two swishes at once; a
// ball that misses is heard with neither.
TEST_F(GamesMenuJourney, ABasketIsHeardAsOneSwishWithTheCrowd) {
  Start(GamesConfig());
  PlaceFromMenu(0, 0, "basketball-basket");
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(PastTheBasketballTutorial());
  Say("@sounds");
  auto count = [](const std::string& heard, const std::string& sound) {
    int n = 0;
    const std::string line = "@sound " + sound + "\n";
    for (auto at = heard.find(line); at != std::string::npos; at = heard.find(line, at + 1)) ++n;
    return n;
  };
  int baskets = 0;
  // The rim is 2 m away and 0.3 m above the eye: pulls round half way put the ball through it.
  for (const float pull : {0.50f, 0.51f, 0.52f, 0.53f, 0.54f}) {
    SCOPED_TRACE("pull " + std::to_string(pull));
    ASSERT_NO_FATAL_FAILURE(Shoot(pull));
    const std::string heard = Say("@sounds");
    const int crowd = count(heard, "BASKETBALL_CROWD");
    EXPECT_LE(crowd, 1) << heard;
    EXPECT_EQ(count(heard, "BASKETBALL_NET_SWISH"), crowd) << heard;
    if (crowd > 0 && baskets == 0) Frame("basketball-basket");
    baskets += crowd;
  }
  EXPECT_GT(baskets, 0) << "no pull put the ball through the hoop";
}

// In play the basketball game's row of lives and its count stand whole on the screen, clear of the back
// button, and cover none of the backboard, however tall the phone or wide the tablet, upright or sideways.
class BasketballLivesJourney : public GamesMenuJourney, public ::testing::WithParamInterface<Held> {};

TEST_P(BasketballLivesJourney, TheLivesAndTheirCountStandClearOfTheBackboard) {
  const Held& held = GetParam();
  const std::string label = std::string("basketball-lives-board-") + held.name;
  Start(GamesConfig());
  if (held.hostTurn != nullptr) Say(std::vector<std::string>{held.hostTurn, "@frames 2"});
  Turn(held.width, held.height);
  PlaceFromMenu(0, 0, label);
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(PastTheBasketballTutorial());
  Frame(label);
  const Drawn board = DrawnBy({"BoardLook"});
  ASSERT_GT(board.pixels, 0) << "the backboard is drawn";
  for (const char* hud : {"BasketballLives", "BasketballLivesDisplay"}) {
    SCOPED_TRACE(hud);
    const engine::Rect r = ScreenRectOf(hud);
    EXPECT_TRUE(Inside(r, engine::screen::Width(), engine::screen::Height()))
        << r.x << " " << r.y << " " << r.width << "x" << r.height;
    EXPECT_TRUE(Apart(r, ScreenRectOf("GamesBackButton")));
    EXPECT_EQ(board.In(r), 0) << "pixels of the backboard under it; its foot at " << r.y << ", the board's top at "
                              << board.box.yMax();
  }
}

INSTANTIATE_TEST_SUITE_P(
    FromTheGamesMenu, BasketballLivesJourney,
    ::testing::Values(Held{"upright", nullptr, 1080, 1920}, Held{"tall", nullptr, 1080, 2400},
                      Held{"taller", nullptr, 1440, 3120}, Held{"small", nullptr, 720, 1280},
                      Held{"tablet", nullptr, 1536, 2048},
                      Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080},
                      Held{"small_sideways", R"({"action":"orientlandscapeleft","data":{}})", 1280, 720},
                      Held{"tablet_sideways", R"({"action":"orientlandscapeleft","data":{}})", 2048, 1536},
                      Held{"tall_sideways", R"({"action":"orientlandscapeleft","data":{}})", 2400, 1080}),
    [](const auto& info) { return std::string(info.param.name); });

// In play the catching game's row of life balls keeps a gap of camera picture from its score box (16 units
// of the upright design and more, beside it or below it), so the two read as two things.
TEST_F(GamesMenuJourney, TheCatchingGamesLivesStandAGapApartFromItsScoreBox) {
  Start(GamesConfig());
  PlaceFromMenu(3, 0, "baseball-lives");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed("Play"));
  Press("Play");
  ASSERT_TRUE(WaitFor([&] { return Locate("Lifes").has_value() && Locate("Score").has_value(); }, 5));
  Say("@seconds 2.5");  // the start panel has faded out and the play panel in
  const auto frame = Frame("baseball-lives");
  const engine::Rect row = ScreenRectOf("Lifes"), score = ScreenRectOf("Score");
  const float beside = std::max(score.x - row.xMax(), row.x - score.xMax());
  const float below = std::max(score.y - row.yMax(), row.y - score.yMax());
  const float unit = std::min(engine::screen::Width() / 1080.0f, engine::screen::Height() / 1920.0f);
  ASSERT_GE(std::max(beside, below), 16.0f * unit)
      << "the row at " << row.x << " " << row.y << " " << row.width << "x" << row.height << ", the score at " << score.x
      << " " << score.y << " " << score.width << "x" << score.height;
  // The strip between them, along the side they face each other with.
  const bool side = beside >= below;
  const engine::Rect& first = side ? (row.x < score.x ? row : score) : (row.y < score.y ? row : score);
  const float from = side ? first.xMax() : first.yMax(), to = from + (side ? beside : below);
  const float low = side ? std::max(row.y, score.y) : std::max(row.x, score.x);
  const float high = side ? std::min(row.yMax(), score.yMax()) : std::min(row.xMax(), score.xMax());
  for (float across = from + 1.0f; across < to - 1.0f; across += 1.0f)
    for (float along = low + 1.0f; along < high - 1.0f; along += 4.0f) {
      const Vec2 at = side ? Vec2(across, along) : Vec2(along, across);
      ASSERT_TRUE(ShowsFeed(frame, at)) << "something between the row and the score at " << at.x << " " << at.y;
    }
}

// The basketball tutorial's arrows: its first page has only the next arrow; the second adds the previous
// arrow, which goes back to the first page's words and goes itself; each arrow is reported as an
// instruction toggle and clicks. Next past the last page starts the game.
TEST_F(GamesMenuJourney, TheBasketballTutorialsPreviousArrowGoesBackAPage) {
  Start(GamesConfig());
  PlaceFromMenu(0, 0, "evergreen_basketball-tutorial");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed("BasketballTutorialNext"));
  const auto page = [] {
    engine::GameObject* go = engine::World::Find("BasketballTutorialText");
    auto* text = go != nullptr ? go->GetComponent<engine::ui::TextPro>() : nullptr;
    return text != nullptr ? text->text : std::string();
  };
  Say("@seconds 1");
  const std::string firstPage = page();
  EXPECT_FALSE(firstPage.empty());
  EXPECT_FALSE(Listed("BasketballTutorialPrevious")) << "no way back from the first page";
  ExpectDrawn(Frame("evergreen_basketball-tutorial-first"), {"BasketballTutorialNext", "BasketballTutorialText"});
  const auto toggles = [&] { return Tracks("RU Devo Instruction Toggle").size(); };
  const std::size_t before = toggles();
  Say("@sounds");

  Press("BasketballTutorialNext");
  Say("@seconds 0.5");
  const std::string secondPage = page();
  EXPECT_NE(secondPage, firstPage);
  EXPECT_EQ(toggles(), before + 1);
  EXPECT_NE(Say("@sounds").find("@sound BUTTON_PRESS"), std::string::npos);
  ExpectDrawn(Frame("evergreen_basketball-tutorial-second"), {"BasketballTutorialPrevious", "BasketballTutorialNext"});

  Press("BasketballTutorialPrevious");
  Say("@seconds 0.5");
  EXPECT_EQ(page(), firstPage);
  EXPECT_FALSE(Listed("BasketballTutorialPrevious"));
  EXPECT_EQ(toggles(), before + 2);
  EXPECT_EQ(Tracks("RU Devo Instruction Toggle").back(),
            "RU Devo Instruction Toggle|{\"contentName\":\"RUDevo_evergreen_basketball\"}");
  EXPECT_NE(Say("@sounds").find("@sound BUTTON_PRESS"), std::string::npos);
  Frame("evergreen_basketball-tutorial-back");
  EXPECT_EQ(Heard("Round Started"), 0) << "going back starts nothing";

  // Forward again over both pages: the game starts.
  Press("BasketballTutorialNext");
  Say("@seconds 0.5");
  EXPECT_EQ(page(), secondPage);
  Press("BasketballTutorialNext");
  ASSERT_TRUE(WaitFor([&] { return Heard("Round Started") == 1; }, 10)) << ::testing::PrintToString(Tracks());
  EXPECT_FALSE(Listed("BasketballTutorialPrevious"));
  EXPECT_FALSE(Listed("BasketballTutorialNext"));
}

// The basketballs a round's end clears away are hidden, but each one's floor shadow is parked on the floor
// directly below the phone and stays shown there until its ball is handed out again: the phone turned down
// after the end sees the pool's four shadows on one spot, and after Play Again the three not yet handed out.
TEST_F(GamesMenuJourney, TheBasketballsClearedAtTheEndLeaveTheirShadowsShownBelowThePhoneUntilHandedOutAgain) {
  Start(GamesConfig());
  PlaceFromMenu(0, 0, "evergreen_basketball-shadows");
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(PastTheBasketballTutorial(false));
  ShootShort(14, [&] { return Listed("BasketballPlayAgain"); });
  ASSERT_TRUE(WaitListed("BasketballPlayAgain", 30));
  Say("@seconds 1.2");
  const auto expectShown = [&](std::size_t balls, std::size_t shadows, const std::string& frame) {
    SCOPED_TRACE(frame);
    std::size_t ballsShown = 0;
    for (const auto* ball : engine::World::FindAll<com::kelvane::glowtide::ARBasketball>(true))
      ballsShown += ball->gameObject().activeInHierarchy();
    EXPECT_EQ(ballsShown, balls);
    const engine::Vec3 phone = engine::Camera::main()->transform().position();
    std::size_t shown = 0;
    for (const auto* shadow : engine::World::FindAll<com::kelvane::glowtide::BallShadow>(true)) {
      if (!shadow->gameObject().activeInHierarchy()) continue;
      ++shown;
      const engine::Vec3 at = shadow->transform().position();
      EXPECT_NEAR(at.x, phone.x, 1e-4f);
      EXPECT_NEAR(at.z, phone.z, 1e-4f);
      EXPECT_LT(at.y, phone.y - 1.0f) << "on the floor";
    }
    EXPECT_EQ(shown, shadows);
    Say("@ar camera 0 0 0 80 0");
    Say("@frames 2");
    Frame(frame);
    Say("@ar camera 0 0 0 0 0");
    Say("@frames 2");
  };
  expectShown(0, 4, "evergreen_basketball-shadows-end-down");
  Press("BasketballPlayAgain");
  ASSERT_TRUE(WaitFor([&] { return Heard("Round Started") == 2; }, 30)) << ::testing::PrintToString(Tracks());
  Say("@seconds 1.2");
  expectShown(1, 3, "evergreen_basketball-shadows-again-down");
}

// A game placed on the floor, the first time and again after the back button: from the first frame it shows,
// its end screen is neither drawn nor within reach of a finger, nor its first page's way back to a page before
// it, nor a look that play never shows; its first page's words show from the first frame the page does, as
// they read once it has faded in; and a row of marks (the page dots under its tutorial's words, or the
// basketball's lives) stands with each mark apart on the screen from the first frame the row shows.
struct FirstFrames {
  const char* id;
  int place;
  float lookDown;
  const char* start;      // the first page's button that starts play
  const char* previous;   // the tutorial's arrow back a page
  const char* playAgain;  // the end screen's
  const char* endWords;   // the end screen's words
  const char* row;        // the row of marks
  const char* words;      // the first page's words
  const char* offPlay;    // shown in no frame of this game, or none
};
void PrintTo(const FirstFrames& g, std::ostream* os) { *os << g.id; }
class FirstFramesJourney : public GamesMenuJourney, public ::testing::WithParamInterface<FirstFrames> {
 protected:
  // Something drawn now: active, and not faded out with what it stands on.
  static bool DrawnNow(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    return go != nullptr && engine::ui::CanvasGroup::AlphaAt(*go) > 0.0f;
  }
  // Where the row's marks stand on the screen, when the row is drawn now.
  static std::vector<engine::Rect> MarksDrawn(const char* row) {
    std::vector<engine::Rect> marks;
    if (!DrawnNow(row)) return marks;
    for (engine::Transform* mark : engine::World::Find(row)->transform().children())
      if (mark->gameObject().activeInHierarchy())
        marks.push_back(engine::ui::RectTransform::Ensure(mark->gameObject()).ScreenRect());
    return marks;
  }
  // The words shown under that name, plain or styled.
  static std::string PageWords(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    if (go == nullptr) return {};
    if (const auto* styled = go->GetComponent<engine::ui::TextPro>()) return styled->text;
    return Words(name);
  }
  static void ExpectApart(const std::vector<engine::Rect>& marks, const std::string& when) {
    EXPECT_GE(marks.size(), 3u) << when;
    for (std::size_t a = 0; a < marks.size(); ++a)
      for (std::size_t b = a + 1; b < marks.size(); ++b)
        EXPECT_TRUE(Apart(marks[a], marks[b])) << when << ": mark " << a + 1 << " at " << marks[a].x << " "
                                               << marks[a].y << " lies over mark " << b + 1;
  }
};

TEST_P(FirstFramesJourney, ShowTheFirstPagesWordsButNoEndScreenWayBackOrOffPlayLookAndEachMarkApartEachTimeTheGameIsPlaced) {
  const FirstFrames& game = GetParam();
  ASSERT_NO_FATAL_FAILURE(HoldOverALightPicture(Held{"upright", nullptr, 1080, 1920}));
  const int width = engine::screen::Width(), height = engine::screen::Height();
  for (int entry = 1; entry <= 2; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    const std::string label = std::string(game.id) + "-placed-" + std::to_string(entry);
    // The games menu keeps the game's tile in the middle after the back button.
    Say({HostState("games"), "@seconds 1.5"});
    for (int tap = 0; tap < (entry == 1 ? game.place : 0); ++tap) {
      std::optional<Vec2> right;
      for (const Vec2& at : LocateAll("GamesCarouselItem(Clone)"))
        if (at.x > width * 0.6f && (!right || at.x < right->x)) right = at;
      ASSERT_TRUE(right) << "a tile right of the middle one";
      Say({"@tap " + std::to_string(right->x) + " " + std::to_string(right->y), "@seconds 3"});
    }
    Press(std::string("Start_") + game.id);
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "EvergreenIntro");
    Press("IntroOkayButton");
    Say({"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2",
         "@tap " + std::to_string(width / 2) + " " + std::to_string(height / 2)});
    // Frame by frame from the tap until the first page can be pressed.
    bool endSeen = false, previousSeen = false, rowSeen = false, offPlaySeen = false;
    std::optional<std::string> firstWords;
    for (int frame = 0; frame < 15 * 60; ++frame) {
      if (frame == 30) Say("@ar camera 0 0 0 " + std::to_string(game.lookDown) + " 0");
      if (!endSeen && (DrawnNow(game.playAgain) || DrawnNow(game.endWords) || Listed(game.playAgain))) {
        endSeen = true;
        Frame(label + "-end-screen");
        ADD_FAILURE() << "the end screen shows " << frame << " frames after the tap";
      }
      if (!previousSeen && (DrawnNow(game.previous) || Listed(game.previous))) {
        previousSeen = true;
        Frame(label + "-previous");
        ADD_FAILURE() << game.previous << " shows " << frame << " frames after the tap";
      }
      if (!firstWords && DrawnNow(game.words)) {
        firstWords = PageWords(game.words);
        Frame(label + "-first-words");
      }
      if (game.offPlay != nullptr && !offPlaySeen && DrawnNow(game.offPlay)) {
        offPlaySeen = true;
        Frame(label + "-off-play");
        ADD_FAILURE() << game.offPlay << " shows " << frame << " frames after the tap";
      }
      if (!rowSeen && !MarksDrawn(game.row).empty()) {
        rowSeen = true;
        Frame(label + "-first-row");
        ExpectApart(MarksDrawn(game.row), "the first frame the row shows");
      }
      if (Listed(game.start) && firstWords) break;
      Say("@frames 1");
    }
    ASSERT_TRUE(Listed(game.start)) << game.start;
    Frame(label + "-first-page");
    // Once the page has faded in.
    Say("@seconds 1.2");
    ExpectApart(MarksDrawn(game.row), "the first page");
    EXPECT_FALSE(PageWords(game.words).empty()) << game.words;
    EXPECT_EQ(firstWords, PageWords(game.words)) << "the first frame the page's words show";
    Press("GamesBackButton");
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "Games");
  }
}

INSTANTIATE_TEST_SUITE_P(
    FromTheGamesMenu, FirstFramesJourney,
    ::testing::Values(
        FirstFrames{"evergreen_football", 2, 0, "TutorialPlay", "TutorialLeft", "PlayAgain", "EndTitle",
                    "TutorialDots", "TutorialText", nullptr},
        FirstFrames{"evergreen_baseball", 3, 0, "Play", "TutorialPrevious", "PlayAgain", "GameOverCaption", "Dots",
                    "TutorialText", nullptr},
        FirstFrames{"evergreen_whackamole", 1, 35, "Play", "LeftInstructionButton", "PlayAgain", "GameOverHeading",
                    "PaginationDots", "InstructionsText", nullptr},
        // The day-of-show board.
        FirstFrames{"evergreen_basketball", 0, 0, "BasketballTutorialNext", "BasketballTutorialPrevious",
                    "BasketballPlayAgain", "GameOverCaption", "BasketballLives", "BasketballTutorialText",
                    "DOSBoard"}),
    [](const auto& info) { return std::string(info.param.id).substr(10); });

// The catching game's start panel fades out when play starts and goes on blocking touches, but its tutorial
// arrow and Play button no longer show: a finger where the arrow was turns no tutorial page, reports no
// instruction toggle and leaves the game playing.
TEST_F(GamesMenuJourney, TheCatchingGamesFadedStartPanelTakesNoPressWhilePlaying) {
  Start(GamesConfig());
  PlaceFromMenu(3, 0, "evergreen_baseball-faded-start");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed("TutorialNext"));
  const auto arrow = Locate("TutorialNext");
  ASSERT_TRUE(arrow.has_value());
  const std::string state = State();
  Press("Play");
  ASSERT_TRUE(WaitFor([&] { return Heard("Round Started") == 1; }, 10)) << ::testing::PrintToString(Tracks());
  Say("@seconds 1.5");
  Frame("evergreen_baseball-faded-start-playing");
  const auto toggles = [&] { return Tracks("RU Devo Instruction Toggle").size(); };
  const std::size_t before = toggles();
  EXPECT_FALSE(Listed("TutorialNext"));
  EXPECT_FALSE(Listed("Play"));
  Say({"@tap " + std::to_string(arrow->x) + " " + std::to_string(arrow->y), "@seconds 0.5"});
  EXPECT_EQ(toggles(), before) << "a press on an arrow nobody sees";
  EXPECT_EQ(State(), state);
  EXPECT_EQ(Heard("Round Started"), 1);
}

// A ball kicked into the goal as the level's time runs out lies in the net when the goal slides back to the
// next level's marker: the slide scores nothing, and the ring where the ball went in rides in the goal mouth
// with the goal, away from the player, and is drawn there once the goal stands at its new marker.
TEST_F(FootballJourney, TheGoalSlidingToTheNextLevelOverABallLeftInItScoresNothingAndKeepsItsMarker) {
  ASSERT_NO_FATAL_FAILURE(PlayFromTheTutorial("evergreen_football-slide"));
  const auto timeLeft = [&] { return std::stof("0" + Words("TimeText")); };
  ASSERT_TRUE(WaitFor([&] { return Locate("PowerSlider") && timeLeft() > 0.0f && timeLeft() <= 2.5f; }, 40));
  // Some three tenths of the slider's length short of its middle: a kick that drops into the net.
  const Vec2 weak = OnThePowerSlider(-0.3125f);
  Say({"@tap " + std::to_string(weak.x) + " " + std::to_string(weak.y), "@seconds 2"});
  engine::GameObject* gate = engine::World::Find("Gate");
  engine::GameObject* ring = engine::World::Find("Circle");
  ASSERT_TRUE(gate && ring && ring->activeInHierarchy()) << "the kick went in";
  const std::string score = Words("ScoreText");
  const auto away = [&] { return glm::distance(engine::Camera::main()->transform().position(), ring->transform().position()); };
  const float awayAtKick = away();
  const engine::Vec3 in = gate->transform().InverseTransformPoint(ring->transform().position());
  // Between the posts, under the crossbar, on the goal line.
  EXPECT_LT(std::abs(in.x), 1.0f);
  EXPECT_GT(in.y, 0.0f);
  EXPECT_LT(in.y, 1.2f);
  EXPECT_LT(std::abs(in.z), 0.35f);
  ASSERT_TRUE(WaitFor([&] { return timeLeft() > 25.0f; }, 5)) << "the next level's clock";
  for (const char* when : {"sliding", "moved"}) {
    SCOPED_TRACE(when);
    Say("@seconds 1.2");
    Frame(std::string("evergreen_football-slide-") + when);
    EXPECT_EQ(Words("ScoreText"), score);
    const engine::Vec3 now = gate->transform().InverseTransformPoint(ring->transform().position());
    EXPECT_LT(glm::distance(now, in), 0.01f) << "the ring moved in the goal to " << now.x << " " << now.y << " " << now.z;
  }
  EXPECT_GT(away(), awayAtKick + 0.5f) << "the ring stays behind with the player";
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*ring)) << "the ring";
}

// A game in play is left for good when the host opens another screen, or the tracking or the whole app is
// paused and resumed: the game and what it hangs on the camera are gone, and the mole game reports the end
// as abandoned.
struct PlayedGame {
  const char* id;
  int place;
  float lookDown;
  std::vector<std::string> start;  // the presses that start the first round
  const char* hung;                // what the game hangs on the camera while it is played
  const char* drawn;               // a part of the game drawn in play
  const char* leftReport;          // the game's own end report when it is left; none when it sends none
};
struct Leaving {
  const char* name;
  std::vector<std::string> lines;
  const char* state;  // where the app is then
};

class LeftGames : public GamesMenuJourney, public ::testing::WithParamInterface<std::tuple<PlayedGame, Leaving>> {};

TEST_P(LeftGames, IsGoneWhenLeft) {
  const auto& [game, leaving] = GetParam();
  const std::string label = std::string(game.id) + "-" + leaving.name;
  Start(GamesConfig());
  PlaceFromMenu(game.place, game.lookDown, label);
  if (HasFatalFailure()) return;
  for (const auto& press : game.start) {
    ASSERT_TRUE(WaitListed(press)) << press;
    Press(press);
    Say("@frames 2");
  }
  ASSERT_TRUE(WaitFor([&] { return Heard("Round Started") == 1; }, 10)) << ::testing::PrintToString(Tracks());
  Say("@seconds 3");
  EXPECT_EQ(State(), "GameStarted");
  Frame(label + "-played");
  EXPECT_NE(engine::World::Find(game.hung), nullptr) << game.hung << " in play";
  EXPECT_TRUE(Locate(game.drawn)) << game.drawn << " in play";
  Say(leaving.lines);
  Say("@seconds 2");
  EXPECT_EQ(State(), leaving.state);
  Frame(label + "-left");
  EXPECT_EQ(engine::World::Find(game.hung), nullptr) << game.hung;
  EXPECT_EQ(engine::World::Find(game.drawn), nullptr) << game.drawn;
  if (game.leftReport != nullptr) {
    EXPECT_EQ(Heard(std::string("Game Ended|") + game.leftReport), 1) << ::testing::PrintToString(Tracks("Game Ended"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    FromTheGamesMenu, LeftGames,
    ::testing::Combine(
        ::testing::Values(
            PlayedGame{"evergreen_football", 2, 0, {"TutorialPlay"}, "FootballBall(Clone)", "Crossbar", nullptr},
            PlayedGame{"evergreen_baseball", 3, 0, {"Play"}, "Glove", "PitchingMachine", nullptr},
            PlayedGame{"evergreen_whackamole", 1, 35, {"Play"}, "MalletParent", "Holes",
                       R"({"contentName":"RUDevo_evergreen_whack_abandon","round":"RUDevo_evergreen_whack_round1","score":"0"})"},
            PlayedGame{"evergreen_basketball", 0, 0, {"BasketballTutorialNext", "BasketballTutorialNext"},
                       "BasketballBall(Clone)", "BoardLook", nullptr}),
        ::testing::Values(Leaving{"hostlink", {HostState("menu")}, "EverGreen"},
                          Leaving{"tracking", {"@ar pause", "@seconds 1", "@ar resume"}, "Games"},
                          Leaving{"pause", {"@pause true", "@seconds 1", "@pause false"}, "Games"})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).id).substr(10) + "_" + std::get<1>(info.param).name;
    });

// A configuration that arrives while a game is on screen, at its tutorial, in play or on its end screen, the
// phone upright or sideways: the camera is checked again, and the game goes with every screen, so the camera
// picture stands alone with nothing to press and nothing the game hung on the camera; the host hears the
// configuration taken, and its next link opens the games menu, whose back button leads on to the lobby.
enum class GamePhase { Tutorial, Play, End };
struct ConfiguredGame {
  const char* game;
  int place;       // in the games menu's row
  float lookDown;  // degrees, for the game to stand in view
  const char* play;
  const char* playAgain;
  const char* endKey;      // the game's own end key, else rounds left without a point or shots that fall short
  const char* shortShots;  // the shot slider, pulled a little so that every shot falls short
  bool lowered;            // the phone at knee height once play runs, so that every ball is missed
  const char* hung;        // what the game keeps outside itself in play
  std::vector<std::string> scenery;
};
std::string PhaseName(GamePhase phase) {
  return phase == GamePhase::Tutorial ? "tutorial" : phase == GamePhase::Play ? "play" : "end";
}
struct PhaseAndHeld {
  GamePhase phase;
  Held held;
};

class ConfiguredGames : public GamesMenuJourney,
                        public ::testing::WithParamInterface<std::tuple<ConfiguredGame, PhaseAndHeld>> {};

TEST_P(ConfiguredGames, LeaveTheCameraPictureAloneUntilTheHostsNextLink) {
  const auto& [game, at] = GetParam();
  const std::string label = std::string(game.game) + "-configured-" + PhaseName(at.phase) + "-" + at.held.name;
  PlaceOverALightPicture(at.held, game.place, game.lookDown, label);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed(game.play));
  if (at.phase != GamePhase::Tutorial) {
    Say("@seconds 1");
    Press(game.play);
    Say("@seconds 2");
  }
  if (at.phase == GamePhase::Play) {
    ASSERT_TRUE(WaitFor(
        [&] {
          if (Listed(game.play)) Press(game.play);
          return Heard("Round Started") >= 1;
        },
        20));
  }
  if (at.phase == GamePhase::End) {
    PlayWithoutScoringToTheEnd(game.play, game.playAgain, game.lowered, game.endKey, game.shortShots);
    if (HasFatalFailure()) return;
    Say("@seconds 1.2");
  }
  Frame(label + "-before");
  const std::vector<std::string> pressable = Buttons();
  ASSERT_FALSE(pressable.empty());
  ASSERT_GT(DrawnBy(game.scenery).pixels, 0) << "the game is drawn";
  std::vector<std::pair<std::string, Vec2>> places;
  for (const std::string& button : pressable) {
    if (const auto where = Locate(button)) places.emplace_back(button, *where);
  }

  const std::size_t mark = out.str().size();
  Say({GamesConfig(), "@seconds 1.5"});
  EXPECT_EQ(State(), "JustCameraCheck");
  const auto bare = Frame(label);
  EXPECT_EQ(Buttons(), std::vector<std::string>{});
  for (const auto& [button, where] : places) EXPECT_EQ(Reach(where), "none") << "where " << button << " stood";
  // The light picture is one colour: nothing drawn over it leaves every pixel the colour of its first.
  engine::image::Texture picture = bare;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = bare.pixels[i % 4];
  EXPECT_EQ(test_support::ShareDiffering(bare, picture), 0.0) << "the camera picture alone";
  EXPECT_EQ(engine::World::Find(game.hung), nullptr) << game.hung;
  const std::string heard = out.str().substr(mark);
  EXPECT_NE(heard.find(R"({"action":"log","data":["Action Received","config"]})"), std::string::npos) << heard;
  for (const char* action : {R"("action":"ready")", R"("action":"close")", R"("action":"sleep")"})
    EXPECT_EQ(heard.find(action), std::string::npos) << heard;

  Say({HostState("games"), "@seconds 1.5"});
  EXPECT_EQ(State(), "Games");
  ExpectDrawn(Frame(label + "-games"), {"GamesBackButton"});
  EXPECT_EQ(DrawnBy(game.scenery).pixels, 0) << "nothing of the game comes back";
  Press("GamesBackButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen");
}

INSTANTIATE_TEST_SUITE_P(
    Games, ConfiguredGames,
    ::testing::Combine(
        ::testing::Values(
            ConfiguredGame{"baseball", 3, 0, "Play", "PlayAgain", nullptr, nullptr, true, "Glove", kMitt},
            ConfiguredGame{"football", 2, 0, "TutorialPlay", "PlayAgain", "2", nullptr, false, "FootballBall(Clone)",
                           kGoal},
            ConfiguredGame{"whackamole", 1, 35, "Play", "PlayAgain", nullptr, nullptr, false, "MalletParent", kBoard},
            ConfiguredGame{"basketball", 0, 0, "BasketballTutorialNext", "BasketballPlayAgain", nullptr,
                           "BasketballShotSlider", false, "BasketballBall(Clone)", kHoop}),
        ::testing::Values(PhaseAndHeld{GamePhase::Tutorial, Held{"upright", nullptr, 1080, 1920}},
                          PhaseAndHeld{GamePhase::Play, Held{"upright", nullptr, 1080, 1920}},
                          PhaseAndHeld{GamePhase::End, Held{"upright", nullptr, 1080, 1920}},
                          PhaseAndHeld{GamePhase::Tutorial, Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080}},
                          PhaseAndHeld{GamePhase::Play, Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080}},
                          PhaseAndHeld{GamePhase::End, Held{"sideways", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080}})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).game) + "_" + PhaseName(std::get<1>(info.param).phase) + "_" +
             std::get<1>(info.param).held.name;
    });

// A paused app gets no frames: a game's clock stands still however long the pause lasts and no finger
// reaches it; the resume sends the game back to the games menu.
struct ClockedGame {
  const char* id;
  int place;
  float lookDown;
  const char* start;  // the press that starts the clock
};
class PausedGames : public GamesMenuJourney, public ::testing::WithParamInterface<ClockedGame> {};

TEST_P(PausedGames, StandStillWhilePausedAndGoBackToTheGamesMenuOnResume) {
  const ClockedGame& game = GetParam();
  const std::string label = std::string(game.id) + "-paused";
  Start(GamesConfig());
  PlaceFromMenu(game.place, game.lookDown, label);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitListed(game.start));
  Press(game.start);
  ASSERT_TRUE(WaitFor([&] { return Heard("Round Started") == 1; }, 10));
  Say("@seconds 2");
  const std::string clock = Words("TimeText");
  const double time = engine::time::Time();
  const auto before = Frame(label + "-before");
  Say("@pause true");
  const std::string refused = Say({"@seconds 30", "@tap 540 960", "@frames 5"});
  EXPECT_NE(refused.find("@error the app is paused, nothing reaches it: @tap 540 960"), std::string::npos)
      << refused;
  EXPECT_EQ(engine::time::Time(), time);
  EXPECT_EQ(Words("TimeText"), clock);
  EXPECT_EQ(State(), "GameStarted");
  EXPECT_EQ(test_support::ShareDiffering(before, Frame(label + "-during")), 0.0);
  // Resumed: the tracking resumes with the app and the game goes.
  Say(std::vector<std::string>{"@pause false", "@seconds 1"});
  EXPECT_EQ(State(), "Games");
  EXPECT_FALSE(Locate("TimeText"));
  Frame(label + "-resumed");
}

INSTANTIATE_TEST_SUITE_P(FromTheGamesMenu, PausedGames,
                         ::testing::Values(ClockedGame{"evergreen_football", 2, 0, "TutorialPlay"},
                                           ClockedGame{"evergreen_whackamole", 1, 35, "Play"}),
                         [](const auto& info) { return std::string(info.param.id).substr(10); });

// The host's link to a game, from the lobby, opens the games menu on that game, whatever the configuration's
// order (here not the shipped one): its tile and its Start in the middle; that Start starts the game, which
// is placed as from the menu.
struct GameLink {
  const char* id;
  float lookDown;
};
void PrintTo(const GameLink& g, std::ostream* os) { *os << g.id; }
class GameLinks : public GamesMenuJourney, public ::testing::WithParamInterface<GameLink> {};

TEST_P(GameLinks, FromTheLobbyOpenTheGamesMenuOnTheirGameWhoseStartPlacesIt) {
  const GameLink& game = GetParam();
  const std::string start = std::string("Start_") + game.id;
  Start(GamesConfig());
  Say({HostState("screen_menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  Say({HostState(game.id), "@seconds 2"});
  ASSERT_EQ(State(), "Games");
  ExpectDrawn(Frame(std::string(game.id) + "-linked"), {start});
  const auto at = Locate(start);
  ASSERT_TRUE(at) << "the linked game's Start";
  EXPECT_NEAR(at->x, engine::screen::Width() * 0.5f, 2.0f);
  std::optional<Vec2> tile;
  for (const Vec2& cell : LocateAll("GamesCarouselItem(Clone)"))
    if (!tile || std::abs(cell.x - at->x) < std::abs(tile->x - at->x)) tile = cell;
  ASSERT_TRUE(tile);
  EXPECT_NEAR(tile->x, at->x, 2.0f) << "the game's tile under its Start";
  Press(start);
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EvergreenIntro");
  PlaceOnTheFloor(game.lookDown);
  EXPECT_EQ(engine::prefs::GetString("selectedGame"), game.id);
  EXPECT_GE(Heard(std::string(R"({"contentName":"RUDevo_)") + game.id + "\"}"), 1) << "the placed game";
}

INSTANTIATE_TEST_SUITE_P(FromTheLobby, GameLinks,
                         ::testing::Values(GameLink{"evergreen_basketball", 0}, GameLink{"evergreen_whackamole", 35},
                                           GameLink{"evergreen_football", 0}, GameLink{"evergreen_baseball", 0}),
                         [](const auto& info) { return std::string(info.param.id).substr(10); });

// The host's link to a game that the last configuration left out opens the games menu on its first game,
// hero and tile in the middle, as the menu opens by itself: not on whichever game stands where the left-out
// one stands in the shipped list. The left-out game has no Start anywhere.
class LeftOutGameLinks : public GamesMenuJourney, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeftOutGameLinks, OpenTheGamesMenuOnItsFirstGame) {
  const std::string linked = GetParam();
  Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_football"},{"id":"evergreen_basketball"}]}})");
  Say({HostState("screen_menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  Say({HostState(linked), "@seconds 2"});
  ASSERT_EQ(State(), "Games");
  ExpectDrawn(Frame("left-out-" + linked.substr(10)), {"Start_evergreen_football", "GamesBackButton"});
  const float middle = engine::screen::Width() * 0.5f;
  const auto start = Locate("Start_evergreen_football");
  ASSERT_TRUE(start);
  EXPECT_NEAR(start->x, middle, 2.0f) << "the first game's Start in the middle";
  const std::vector<Vec2> tiles = LocateAll("GamesCarouselItem(Clone)");
  ASSERT_EQ(tiles.size(), 3u) << "football, basketball and the coming-soon tile";
  EXPECT_NEAR(tiles[0].x, middle, 2.0f) << "the football tile under its Start";
  EXPECT_FALSE(Locate("Start_" + linked).has_value());
  EXPECT_EQ(Reach(*start), "Start_evergreen_football");
}

INSTANTIATE_TEST_SUITE_P(FromTheLobby, LeftOutGameLinks,
                         ::testing::Values("evergreen_baseball", "evergreen_whackamole"),
                         [](const auto& info) { return std::string(info.param).substr(10); });

// The games menu held sideways over a light camera picture: the games' names and start words read on the
// rail and the heroes, and the selected game's cell, its hero's start button and the back button take a
// fingertip.
class SidewaysGamesMenu : public GamesMenuJourney, public ::testing::WithParamInterface<Held> {};

TEST_P(SidewaysGamesMenu, NamesReadAndButtonsTakeAFingertip) {
  ASSERT_NO_FATAL_FAILURE(HoldOverALightPicture(GetParam()));
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  Frame(std::string("sideways-games-menu-") + GetParam().name);
  ExpectReadableAndPressable({"Label", "StartButtonCaption", "TitleCaption"},
                             {"GamesCarouselItem(Clone)", "Start_evergreen_basketball", "GamesBackButton"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, SidewaysGamesMenu,
                         ::testing::Values(Held{"1920x1080", R"({"action":"orientlandscapeleft","data":{}})", 1920, 1080},
                                           Held{"2340x1080", R"({"action":"orientlandscapeleft","data":{}})", 2340, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys

namespace journeys {
namespace {

// A configuration without games still opens a games menu with something in it: the coming-soon cell alone,
// which a tap does not start, and the back button returns to the lobby.
TEST_F(Journey, AGamesMenuWithoutGamesShowsTheComingSoonCellThatStartsNothingAndBackReturnsToTheLobby) {
  Start(R"({"action":"config","data":{"packs":[],"games":[]}})");
  Say({HostState("screen_menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  Press("InteractiveButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Games");
  const auto frame = Frame("games-menu-without-games");
  EXPECT_EQ(LocateAll("GamesCarouselItem(Clone)").size(), 1u) << "one cell on the rail";
  ExpectDrawn(frame, {"GamesCarouselItem(Clone)"});
  EXPECT_EQ(Words("Label"), "Coming Soon");
  Press("GamesCarouselItem(Clone)");
  Say("@seconds 1");
  EXPECT_EQ(State(), "Games") << "the coming-soon cell starts no game";
  Press("GamesBackButton");
  Say("@seconds 1");
  EXPECT_EQ(State(), "EverGreen");
}

// A configuration naming a game the app does not have: that id gets no cell, and the coming-soon cell that
// closes the rail still starts nothing once centred, however many ids the configuration lists.
struct UnknownGames {
  const char* name;
  const char* games;
  std::size_t cells;
};
void PrintTo(const UnknownGames& g, std::ostream* os) { *os << g.name; }
class UnknownGamesMenu : public Journey, public ::testing::WithParamInterface<UnknownGames> {};

TEST_P(UnknownGamesMenu, TheComingSoonCellCentredStartsNothingAndBackReturnsToTheLobby) {
  Start(std::string(R"({"action":"config","data":{"packs":[],"games":)") + GetParam().games + "}}");
  Say({HostState("screen_menu"), "@seconds 1.5"});
  Press("InteractiveButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Games");
  ASSERT_EQ(LocateAll("GamesCarouselItem(Clone)").size(), GetParam().cells);
  // The first tap brings the last cell to the middle; the second is a tap on the centred cell.
  for (int tap = 0; tap < 2; ++tap) {
    const std::vector<Vec2> cells = LocateAll("GamesCarouselItem(Clone)");
    ASSERT_EQ(cells.size(), GetParam().cells) << "the rail before tap " << tap + 1 << " (state " << State() << ")";
    const Vec2 last = cells.back();
    EXPECT_EQ(Reach(last), "GamesCarouselItem(Clone)");
    Say({"@tap " + std::to_string(last.x) + " " + std::to_string(last.y), "@seconds 1.5"});
  }
  const auto frame = Frame(std::string("games-menu-unknown-") + GetParam().name);
  const std::vector<Vec2> cells = LocateAll("GamesCarouselItem(Clone)");
  ASSERT_EQ(cells.size(), GetParam().cells) << "the rail after the taps (state " << State() << ")";
  const Vec2 centred = cells.back();
  EXPECT_NEAR(centred.x, engine::screen::Width() * 0.5f, 2.0f) << "the coming-soon cell in the middle";
  EXPECT_FALSE(ShowsFeed(frame, centred)) << "the coming-soon cell is drawn";
  EXPECT_EQ(State(), "Games") << "the coming-soon cell starts no game";
  EXPECT_EQ(Tracks("Game Menu Tile"), std::vector<std::string>{}) << "no game tile reported";
  EXPECT_EQ(engine::prefs::GetString("selectedGame"), "");
  Press("GamesBackButton");
  Say("@seconds 1");
  EXPECT_EQ(State(), "EverGreen");
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, UnknownGamesMenu,
    ::testing::Values(UnknownGames{"OnlyUnknown", R"([{"id":"evergreen_quidditch"}])", 1},
                      UnknownGames{"UnknownBeforeFootball", R"([{"id":"evergreen_quidditch"},{"id":"evergreen_football"}])", 2},
                      UnknownGames{"FootballThenUnknown", R"([{"id":"evergreen_football"},{"id":"evergreen_quidditch"}])", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The games menu held in a shape, then turned to another and back.
struct HeroShapes {
  const char* name;
  Shape held, turned;
};
void PrintTo(const HeroShapes& h, std::ostream* os) { *os << h.name; }
class HeroEdgesJourney : public GamesMenuJourney, public ::testing::WithParamInterface<HeroShapes> {
 protected:
  // The games menu opened by the host's link, the screen held as the row holds it.
  void OpenTheMenuHeld(const HeroShapes& row) {
    Start(GamesConfig());
    if (engine::screen::Width() != row.held.width || engine::screen::Height() != row.held.height)
      Turn(row.held.width, row.held.height);
    Say({HostState("games"), "@seconds 1.5"});
    ASSERT_EQ(State(), "Games");
  }
  // The game of the cell of `Cell`'s type nearest the screen's middle.
  template <typename Cell>
  static Cell* MiddleCell() {
    const float middle = static_cast<float>(engine::screen::Width()) * 0.5f;
    Cell* found = nullptr;
    float off = 1e9f;
    for (auto* cell : engine::World::FindAll<Cell>()) {
      if (!cell->gameObject().activeInHierarchy() || !cell->meta) continue;
      const float x = engine::ui::RectTransform::Ensure(cell->gameObject()).ScreenRect().center().x;
      if (std::abs(x - middle) < off) off = std::abs(x - middle), found = cell;
    }
    return found;
  }
  template <typename Cell>
  static std::string MiddleGame() {
    const Cell* cell = MiddleCell<Cell>();
    return cell != nullptr ? std::string(cell->meta->id) : std::string();
  }
  // No hero's plate or Start, nor the Start's word, lies across the screen's left or right edge: each is
  // wholly on the screen or wholly off it (a hero's name stands on its plate). The hero in the middle is
  // the game in the middle of the rail, and one beside it on the screen is drawn whole.
  void ExpectNoHeroCut(const std::string& label) {
    const auto frame = Frame(label);
    const float width = static_cast<float>(engine::screen::Width());
    int shown = 0;
    for (auto* g : engine::World::FindAll<engine::ui::Graphic>()) {
      const std::string path = PathOf(g->gameObject());
      if (path.find("GamesHeroCarousel") == std::string::npos || !Shows(*g) || g->gameObject().name == "TitleCaption")
        continue;
      const engine::Rect r = g->rectTransform().ScreenRect();
      if (r.xMax() <= 1.0f || r.x >= width - 1.0f) continue;
      ++shown;
      EXPECT_TRUE(r.x >= -1.0f && r.xMax() <= width + 1.0f)
          << path << " is cut by the screen's edge: " << r.x << " to " << r.xMax() << " of " << width;
    }
    EXPECT_GT(shown, 0) << "a hero on the screen";
    const std::string game = MiddleGame<com::kelvane::glowtide::GamesCarouselItem>();
    EXPECT_FALSE(game.empty()) << "a game in the middle of the rail";
    EXPECT_EQ(MiddleGame<com::kelvane::ui::GamesHeroCarouselItem>(), game) << "the middle hero";
    const auto* hero = MiddleCell<com::kelvane::ui::GamesHeroCarouselItem>();
    ASSERT_TRUE(hero != nullptr && hero->startButton);
    const engine::Rect start = engine::ui::RectTransform::Ensure(hero->startButton->gameObject()).ScreenRect();
    EXPECT_NEAR(start.center().x, width * 0.5f, 2.0f) << "the middle hero's Start";
    EXPECT_FALSE(ShowsFeed(frame, start.center())) << "the middle hero's Start is drawn";
  }
};

// Held in any shape, the heroes beside the games menu's middle one stand wholly on the screen or wholly off
// it, as the rail's taps bring each next game to the middle and after the screen turns and back: an upright
// tablet, wider than a phone, showed half the next game's name and Start at its right edge.
TEST_P(HeroEdgesJourney, NoHeroBesideTheMiddleOneIsCutByTheScreensEdge) {
  const HeroShapes& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenTheMenuHeld(row));
  ASSERT_NO_FATAL_FAILURE(ExpectNoHeroCut(std::string("hero-edges-") + row.name));
  for (int tap = 1; tap <= 2; ++tap) {
    SCOPED_TRACE("tap " + std::to_string(tap));
    std::optional<Vec2> right;
    const float middle = static_cast<float>(engine::screen::Width()) * 0.5f;
    for (const Vec2& at : LocateAll("GamesCarouselItem(Clone)"))
      if (at.x > middle + 10.0f && (!right || at.x < right->x)) right = at;
    ASSERT_TRUE(right) << "a tile right of the middle one";
    const std::string before = MiddleGame<com::kelvane::ui::GamesHeroCarouselItem>();
    Say({"@tap " + std::to_string(right->x) + " " + std::to_string(right->y), "@seconds 3"});
    EXPECT_NE(MiddleGame<com::kelvane::ui::GamesHeroCarouselItem>(), before) << "the next hero came to the middle";
    ExpectNoHeroCut(std::string("hero-edges-") + row.name + "-tap-" + std::to_string(tap));
  }
  Turn(row.turned.width, row.turned.height);
  ExpectNoHeroCut(std::string("hero-edges-") + row.name + "-turned-" + row.turned.Name());
  Turn(row.held.width, row.held.height);
  ExpectNoHeroCut(std::string("hero-edges-") + row.name + "-turned-back");
  EXPECT_EQ(State(), "Games");
}
INSTANTIATE_TEST_SUITE_P(
    Shapes, HeroEdgesJourney,
    ::testing::Values(HeroShapes{"tablet_1536x2048", {1536, 2048}, {2048, 1536}},
                      HeroShapes{"tablet_1200x1600", {1200, 1600}, {1080, 1920}},
                      HeroShapes{"tablet_1600x2560", {1600, 2560}, {2560, 1600}},
                      HeroShapes{"phone_1080x1920", {1080, 1920}, {1536, 2048}},
                      HeroShapes{"phone_1080x2340", {1080, 2340}, {1200, 1600}},
                      HeroShapes{"sideways_1920x1080", {1920, 1080}, {1600, 2560}},
                      HeroShapes{"sideways_2048x1536", {2048, 1536}, {1536, 2048}}),
    [](const auto& info) { return std::string(info.param.name); });

// The games rail swiped as a child swipes it, each swipe setting off in the gap between the middle game's
// cell and the next one: the menu's touch blocker took those, and the row stayed where it was.
class RailSwipeJourney : public HeroEdgesJourney {
 protected:
  // The rail's cells left to right.
  static std::vector<engine::Rect> RailCells() {
    std::vector<engine::Rect> cells;
    for (auto* cell : engine::World::FindAll<com::kelvane::glowtide::GamesCarouselItem>())
      if (cell->gameObject().activeInHierarchy())
        cells.push_back(engine::ui::RectTransform::Ensure(cell->gameObject()).ScreenRect());
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    return cells;
  }
  // Halfway between the middle cell and the next one right of it (left of it at the row's right end), and
  // the distance between the two cells' middles; none with a single cell.
  static std::optional<std::pair<Vec2, float>> GapBesideTheMiddle() {
    const auto cells = RailCells();
    const float middle = static_cast<float>(engine::screen::Width()) * 0.5f;
    if (cells.size() < 2) return std::nullopt;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (std::abs(cells[i].center().x - middle) >= cells[i].width * 0.5f) continue;
      const std::size_t left = i + 1 < cells.size() ? i : i - 1;
      return std::make_pair(Vec2((cells[left].xMax() + cells[left + 1].x) * 0.5f, cells[i].center().y),
                            cells[left + 1].center().x - cells[left].center().x);
    }
    return std::nullopt;
  }
  // The game of the page dot drawn largest, the one that marks the middle game.
  static std::string MarkedDot() {
    std::string game;
    float widest = 0.0f;
    for (auto* dot : engine::World::FindAll<com::kelvane::ui::GamesIndicatorCarouselItem>()) {
      if (!dot->gameObject().activeInHierarchy() || !dot->meta) continue;
      const float width = engine::ui::RectTransform::Ensure(dot->gameObject()).ScreenRect().width;
      if (width > widest + 0.5f) widest = width, game = dot->meta->id;
    }
    return game;
  }
  // At rest on a whole cell: the rail's middle cell is centred, the hero in the middle and the marked page dot
  // are its game's, and its cell and its hero's Start take a touch. The game in the middle.
  std::string ExpectAtRestOnAWholeCell(const std::string& label) {
    const auto frame = Frame(label);
    const float middle = static_cast<float>(engine::screen::Width()) * 0.5f;
    const auto* cell = MiddleCell<com::kelvane::glowtide::GamesCarouselItem>();
    if (cell == nullptr) {
      ADD_FAILURE() << "no game on the rail";
      return {};
    }
    const engine::Rect rect = engine::ui::RectTransform::Ensure(cell->gameObject()).ScreenRect();
    EXPECT_NEAR(rect.center().x, middle, 2.0f) << "the rail's middle cell is centred, not left half-way";
    const std::string game = cell->meta->id;
    EXPECT_EQ(MiddleGame<com::kelvane::ui::GamesHeroCarouselItem>(), game) << "the middle hero";
    EXPECT_EQ(MarkedDot(), game) << "the page dot marked";
    EXPECT_EQ(Reach(rect.center()), "GamesCarouselItem(Clone)") << "the middle cell takes a touch";
    EXPECT_FALSE(ShowsFeed(frame, rect.center())) << "the middle cell is drawn";
    if (const auto start = Locate("Start_" + game)) {
      EXPECT_NEAR(start->x, middle, 2.0f) << "the middle hero's Start";
      EXPECT_EQ(Reach(*start), "Start_" + game) << "the middle hero's Start takes a touch";
    }
    return game;
  }
};

struct RailSwipe {
  const char* name;
  float cells;      // how far the finger travels, in cells; leftwards when negative
  float seconds;
  bool offTheEdge;  // the finger goes on past the screen's edge, to where the screen no longer sees it
  int expected;     // the game then in the middle, by its place in the configuration; -1 for the last cell
};

TEST_P(RailSwipeJourney, ASwipeSetOffBetweenTwoCellsSettlesOnAWholeCellThatTheHeroAndPageDotsFollow) {
  const HeroShapes& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenTheMenuHeld(row));
  const std::vector<std::string> games{"evergreen_basketball", "evergreen_whackamole", "evergreen_football",
                                       "evergreen_baseball"};
  EXPECT_EQ(ExpectAtRestOnAWholeCell("rail-swipe-" + std::string(row.name)), games[0]);
  for (const RailSwipe& swipe : {RailSwipe{"slow_one_cell_left", -1.0f, 1.0f, false, 1},
                                 RailSwipe{"flick_past_the_right_end", -3.0f, 0.05f, false, -1},
                                 RailSwipe{"flick_again_past_the_right_end", -3.0f, 0.05f, false, -1},
                                 RailSwipe{"flick_right_off_the_screens_edge", 3.0f, 0.1f, true, 0}}) {
    SCOPED_TRACE(swipe.name);
    const auto gap = GapBesideTheMiddle();
    ASSERT_TRUE(gap) << "a cell beside the middle one";
    EXPECT_EQ(Reach(gap->first), "GamesCarousel") << "between the cells the rail takes the touch";
    float toX = gap->first.x + swipe.cells * gap->second;
    if (swipe.offTheEdge) toX = static_cast<float>(engine::screen::Width()) + gap->second;
    Say({"@drag " + std::to_string(gap->first.x) + " " + std::to_string(gap->first.y) + " " +
             std::to_string(std::max(0.0f, toX)) + " " + std::to_string(gap->first.y) + " " +
             std::to_string(swipe.seconds),
         "@seconds 3"});
    const std::string game = ExpectAtRestOnAWholeCell("rail-swipe-" + std::string(row.name) + "-" + swipe.name);
    if (swipe.expected >= 0) EXPECT_EQ(game, games[static_cast<std::size_t>(swipe.expected)]);
    else EXPECT_TRUE(std::find(games.begin(), games.end(), game) == games.end()) << game << ": the last cell closes the row";
  }
  // A drag of one cell under way as the screen turns: put down between the cells, halfway along, the turn,
  // the rest.
  const auto gap = GapBesideTheMiddle();
  ASSERT_TRUE(gap);
  constexpr int kFinger = 74;
  engine::input::FingerDown(kFinger, gap->first);
  for (int step = 1; step <= 10; ++step) {
    engine::input::FingerMove(kFinger, gap->first - Vec2(gap->second * 0.05f * step, 0.0f));
    Say("@frames 1");
  }
  Turn(row.turned.width, row.turned.height);
  for (int step = 11; step <= 20; ++step) {
    engine::input::FingerMove(kFinger, gap->first - Vec2(gap->second * 0.05f * step, 0.0f));
    Say("@frames 1");
  }
  // Held still for half a second before the lift, so that the row snaps where the finger left it.
  Say("@frames 30");
  engine::input::FingerUp(kFinger);
  Say(std::vector<std::string>{"@frames 2", "@seconds 3"});
  // A cell's travel in all: the first game or the next, not a leap to the row's end.
  const std::string turned = ExpectAtRestOnAWholeCell("rail-swipe-" + std::string(row.name) + "-turned-mid-swipe");
  EXPECT_TRUE(turned == games[0] || turned == games[1]) << turned << " after a swipe of one cell across a turn";
  Turn(row.held.width, row.held.height);
  Say("@seconds 1");
  ExpectAtRestOnAWholeCell("rail-swipe-" + std::string(row.name) + "-turned-back");
  EXPECT_EQ(State(), "Games");
}
// A configuration arriving mid-swipe, the finger still on the rail and moving: the rebuilt rail keeps none of
// the old one's motion. Opened again by the host's link, it stands still from its first frame on, its first
// game in the middle.
TEST_P(RailSwipeJourney, AConfigurationArrivingMidSwipeShowsTheNewRailStillOnItsFirstGame) {
  const HeroShapes& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenTheMenuHeld(row));
  const auto gap = GapBesideTheMiddle();
  ASSERT_TRUE(gap);
  constexpr int kFinger = 75;
  engine::input::FingerDown(kFinger, gap->first);
  for (int step = 1; step <= 20; ++step) {
    engine::input::FingerMove(kFinger, gap->first - Vec2(gap->second * 0.1f * step, 0.0f));
    Say(step == 10 ? std::vector<std::string>{GamesConfig(), "@frames 1"} : std::vector<std::string>{"@frames 1"});
  }
  engine::input::FingerUp(kFinger);
  Say("@seconds 1.5");
  // The configuration checks the camera again; the host's next link opens the menu on the new rail.
  ASSERT_EQ(State(), "JustCameraCheck");
  Say(HostState("games"));
  ASSERT_TRUE(RunUntil([&] { return !RailCells().empty(); }, 120)) << "the rail shown again";
  // Its first cell's middle stays at the screen's while the menu grows in and after.
  const float middle = static_cast<float>(engine::screen::Width()) * 0.5f;
  for (int frame = 0; frame < 60; ++frame) {
    const auto cells = RailCells();
    ASSERT_FALSE(cells.empty());
    ASSERT_NEAR(cells.front().center().x, middle, 2.0f) << "the first cell moved by itself at frame " << frame;
    Say("@frames 1");
  }
  Say("@seconds 3");
  EXPECT_EQ(ExpectAtRestOnAWholeCell("rail-configured-mid-swipe-" + std::string(row.name)), "evergreen_basketball");
  EXPECT_EQ(State(), "Games");
}
INSTANTIATE_TEST_SUITE_P(
    Shapes, RailSwipeJourney,
    ::testing::Values(HeroShapes{"phone_1080x1920", {1080, 1920}, {1920, 1080}},
                      HeroShapes{"phone_720x1280", {720, 1280}, {1280, 720}},
                      HeroShapes{"tablet_1536x2048", {1536, 2048}, {2048, 1536}},
                      HeroShapes{"phone_1440x3120", {1440, 3120}, {3120, 1440}},
                      HeroShapes{"sideways_1920x1080", {1920, 1080}, {1080, 1920}},
                      HeroShapes{"sideways_1280x720", {1280, 720}, {720, 1280}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
