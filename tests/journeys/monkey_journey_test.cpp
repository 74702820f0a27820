// A toddler with the phone: taps, double taps, long holds, drags, pinches and presses anywhere, fast, on
// every screen, while the host sends its usual links now and then. Each seed plays one fixed sequence and
// checks as it goes that the app never logs a fault of its own, never leaves the user stuck, keeps the
// camera feed in sight on the lobby and AR screens, and only ever tells the host well-formed messages.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/screen.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

// The demo packs, the four games and the clue hunt in one configuration, so that every road is open.
std::string EverythingConfig() {
  auto config = nlohmann::json::parse(ExampleLine("demo.session", R"({"action":"config")"));
  const auto hunt = nlohmann::json::parse(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  config["data"]["hth"] = hunt["data"]["hth"];
  config["data"]["games"] = nlohmann::json::array();
  for (const char* id : {"evergreen_basketball", "evergreen_whackamole", "evergreen_football", "evergreen_baseball"})
    config["data"]["games"].push_back({{"id", id}});
  return config.dump();
}

// What a host sends now and then: links to the lobby, a pack, a sticker, the games, a game, the clue hunt,
// the show; the app sent to the background and back.
const std::vector<std::vector<std::string>>& HostMoments() {
  static const std::vector<std::vector<std::string>> moments{
      {HostState("screen_menu")},
      {HostState("menu")},
      {HostState("demo_pack")},
      {HostState("sticker_demo_meadow", "pre")},
      {HostState("screen_packs")},
      {HostState("games")},
      {HostState("screen_games")},
      {HostState("hth")},
      {HostState("hth-qr")},
      {HostState("screen_dos", "dos")},
      {HostState("menu", "dos")},
      {HostState("dos_basketball")},
      {"@focus false", "@frames 3", "@focus true"},
  };
  return moments;
}

// The states whose way out is the host's: asleep after the user closed the camera, the app waits to be
// linked to again.
const std::set<std::string>& HostWaysOut() {
  static const std::set<std::string> states{"Iddle"};
  return states;
}

// The screens that show the camera feed behind their controls.
const std::set<std::string>& FeedScreens() {
  static const std::set<std::string> states{"EverGreen", "Stickers", "Sticker"};
  return states;
}

// Warnings and errors that tell of the content or trace the app's road rather than of a fault a user meets:
// every link's content id, stickers and games the demo content gives no soundtrack, the demo sponsor's logo
// that links nowhere; a game built behind the games menu, hidden, whose hoop's rim bounce finds its object
// inactive.
bool NotAFault(const std::string& text) {
  static const std::vector<std::string> fragments{
      "=>DeepLinker::SetContentId, s[",
      "=>StickerSoundtracks::PlayStickerSoundtrack, no soundtrack for [",
      "=>SponsorBumperUI: not opening '': only http and https addresses with a host",
      "Routine '' couldn't be started because the object 'BasketballController' is inactive",
  };
  return std::any_of(fragments.begin(), fragments.end(),
                     [&](const std::string& f) { return text.find(f) != std::string::npos; });
}

// The actions the app tells the host of.
const std::set<std::string>& KnownActions() {
  static const std::set<std::string> actions{"ready", "sleep", "close", "addtogallery", "track", "log"};
  return actions;
}

class MonkeyJourney : public ShapesJourney, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  // Numbers of our own from the seed, the same on every standard library.
  std::uint32_t Next(std::uint32_t below) { return static_cast<std::uint32_t>(random() % below); }
  std::string Coord(int size) { return std::to_string(Next(static_cast<std::uint32_t>(size))); }
  std::string Seconds(int minTenths, int maxTenths) {
    const int tenths = minTenths + static_cast<int>(Next(static_cast<std::uint32_t>(maxTenths - minTenths + 1)));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  }

  // One thing the toddler (or now and then the host) does; the lines, as a session would hold them.
  std::vector<std::string> NextMoment() {
    const int w = engine::screen::Width(), h = engine::screen::Height();
    const std::uint32_t roll = Next(100);
    if (roll < 30) return {"@tap " + Coord(w) + " " + Coord(h), "@frames " + std::to_string(1 + Next(4))};
    if (roll < 38) {
      const std::string at = Coord(w) + " " + Coord(h);
      return {"@tap " + at, "@frames 2", "@tap " + at, "@frames 2"};
    }
    if (roll < 46) return {"@hold " + Coord(w) + " " + Coord(h) + " " + Seconds(3, 25)};
    if (roll < 56) return {"@drag " + Coord(w) + " " + Coord(h) + " " + Coord(w) + " " + Coord(h) + " " + Seconds(1, 8)};
    if (roll < 62) {
      const std::string from = std::to_string(40 + Next(500)), to = std::to_string(40 + Next(500));
      return {"@pinch " + Coord(w) + " " + Coord(h) + " " + from + " " + to + " " + Seconds(2, 8)};
    }
    if (roll < 82) {
      const auto buttons = Buttons();
      if (buttons.empty()) return {"@frames 5"};
      return {"@press " + buttons[Next(static_cast<std::uint32_t>(buttons.size()))], "@frames " + std::to_string(1 + Next(6))};
    }
    if (roll < 88) return HostMoments()[Next(static_cast<std::uint32_t>(HostMoments().size()))];
    if (roll < 91) return {Next(3) == 0 ? "@ar floor lost" : "@ar floor found"};
    return {"@frames " + std::to_string(1 + Next(40))};
  }

  void Play(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
      trail.push_back(line);
      device->HandleLine(line);
    }
  }

  // The fingers stop: within a few seconds some button is in reach, or the way out is the host's.
  void ExpectAWayOut() {
    for (int i = 0; i < 20; ++i) {
      if (!Buttons().empty() || HostWaysOut().count(State()) != 0) return;
      Play({"@seconds 0.5"});
    }
    ADD_FAILURE() << "stuck in " << State() << " with no button in reach after:\n" << Trail();
  }

  // On the lobby and AR screens, the points no shown control covers show the camera feed, bar the few
  // that a placed sticker or effect stands on.
  void ExpectTheFeedWhereUncovered() {
    const std::string state = State();
    if (FeedScreens().count(state) == 0) return;
    const auto shown = ShownUi();
    const auto frame = Screen();
    int uncovered = 0, feed = 0;
    for (int gx = 0; gx < 9; ++gx)
      for (int gy = 0; gy < 16; ++gy) {
        const Vec2 at((gx + 0.5f) * frame.width / 9.0f, (gy + 0.5f) * frame.height / 16.0f);
        const bool covered = std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.rect.Contains(at); });
        if (covered) continue;
        ++uncovered;
        feed += ShowsFeed(frame, at) ? 1 : 0;
      }
    if (uncovered >= 4) {
      EXPECT_GE(feed * 2, uncovered) << "in " << state << " only " << feed << " of " << uncovered
                                     << " uncovered points show the camera feed after:\n" << Trail();
    }
  }

  void ExpectNoFaultLogged() {
    for (const auto& line : sink->Lines()) {
      if (line.level == engine::LogLevel::Info || NotAFault(line.text)) continue;
      ADD_FAILURE() << (line.level == engine::LogLevel::Error ? "[E] " : "[W] ") << line.text << "\nafter:\n" << Trail();
    }
    sink->Clear();
  }

  void ExpectWellFormedHostMessages() {
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      const auto doc = nlohmann::json::parse(line, nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << "not JSON: " << line;
      ASSERT_TRUE(doc.is_object() && doc.contains("action") && doc["action"].is_string()) << line;
      EXPECT_EQ(KnownActions().count(doc["action"].get<std::string>()), 1u) << line;
      ASSERT_TRUE(doc.contains("data") && doc["data"].is_array()) << line;
      for (const auto& item : doc["data"]) EXPECT_TRUE(item.is_string()) << line;
    }
  }

  // The last lines played, for a failure's message.
  std::string Trail() const {
    std::string text;
    const std::size_t from = trail.size() > 60 ? trail.size() - 60 : 0;
    for (std::size_t i = from; i < trail.size(); ++i) text += "  " + trail[i] + "\n";
    return text;
  }

  std::mt19937 random;
  std::vector<std::string> trail;
};

TEST_P(MonkeyJourney, RandomTouchesAndHostLinksNeverFaultStrandOrHideTheFeed) {
  random.seed(GetParam());
  Say("@permission storage grant-on-ask");
  ASSERT_NO_FATAL_FAILURE(Start(EverythingConfig()));
  Play({"@ar floor found"});
  sink->Clear();
  for (int burst = 0; burst < 12; ++burst) {
    for (int step = 0; step < 25; ++step) Play(NextMoment());
    ExpectAWayOut();
    ExpectTheFeedWhereUncovered();
    ExpectNoFaultLogged();
    if (HasFailure()) break;
  }
  Play({"@media-wait"});
  ExpectNoFaultLogged();
  ExpectWellFormedHostMessages();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyJourney, ::testing::Values(1u, 7u, 42u, 2026u, 31337u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace
}  // namespace journeys
