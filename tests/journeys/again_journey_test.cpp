// A child who goes round the same screens again and again in one run: the lobby, the packs menu, a pack's
// sticker screen with a photo and a video; the day-of-show scanner with a badge's popups; the clue hunt's
// landing screen, medals and scanner; the games menu; the developer menu. Every later visit shows what the
// first showed, pixel for pixel, with the same buttons in reach, and the host hears the same messages:
// nothing left over from the visit before (a sticker, a popup, a tooltip, a marker) and nothing said twice
// by a handler subscribed again on the way back in.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

// One thing the child does on a visit: a press of a button in reach (held `hold` seconds when given), then
// device commands and host lines, then, when `screen` is named, a look at what the screen shows.
struct Step {
  std::string press;
  std::vector<std::string> then;
  std::string screen;
  std::string hold;
};

struct Road {
  const char* name;
  const char* session;               // the example whose configuration the host sends
  std::vector<std::string> opening;  // once, after the camera request's Continue
  const char* laterConfig;           // then the example's configuration that holds this, when given
  std::vector<Step> visit;
};
void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

// What a visit showed and said.
struct Seen {
  std::vector<engine::image::Texture> frames;
  std::vector<std::vector<std::string>> buttons;
  std::vector<std::string> messages;
  std::vector<std::string> logs;
};

// Numbers (times, ports, file names, counts of frames) differ from visit to visit and say nothing of the screens.
std::string WithoutNumbers(const std::string& text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (!digit(text[i])) {
      out += text[i++];
      continue;
    }
    // A number runs on over the marks that join its parts (a time, a date, a file name's counter).
    while (i < text.size() && (digit(text[i]) || std::string_view("_.:-").find(text[i]) != std::string_view::npos)) ++i;
    out += '#';
  }
  return out;
}

// Empty when the two lists are alike; else the first line where they part.
std::string FirstDifference(const std::vector<std::string>& was, const std::vector<std::string>& now) {
  for (std::size_t i = 0; i < std::max(was.size(), now.size()); ++i) {
    const std::string a = i < was.size() ? was[i] : "(nothing)", b = i < now.size() ? now[i] : "(nothing)";
    if (a != b) return "line " + std::to_string(i + 1) + ": was " + a + ", now " + b;
  }
  return "";
}

class Again : public Journey, public ::testing::WithParamInterface<Road> {
 protected:
  Seen Visit(const Road& road, int round) {
    Seen seen;
    const std::size_t heard = out.str().size(), logged = sink->Lines().size();
    for (const Step& step : road.visit) {
      if (!step.press.empty()) Press(step.press, step.hold);
      if (!step.then.empty()) Say(step.then);
      if (step.screen.empty()) continue;
      seen.frames.push_back(Look(std::string(road.name) + "-" + step.screen + "-" + std::to_string(round)));
      seen.buttons.push_back(Buttons());
    }
    std::istringstream lines(out.str().substr(heard));
    for (std::string line; std::getline(lines, line);) seen.messages.push_back(WithoutNumbers(line));
    const auto all = sink->Lines();
    for (std::size_t i = logged; i < all.size(); ++i) seen.logs.push_back(WithoutNumbers(all[i].text));
    return seen;
  }

  // The frame on the screen now; written out as Frame does only when the frames are to be kept, since a visit
  // looks at many.
  engine::image::Texture Look(const std::string& name) {
    const char* keep = std::getenv("GLOWTIDE_JOURNEY_FRAMES");
    return keep != nullptr && *keep != '\0' ? Frame(name) : Screen();
  }

  // The pixels whose colour moved by more than a fade's last rounding step between two frames.
  static int Differing(const engine::image::Texture& was, const engine::image::Texture& now) {
    if (was.width != now.width || was.height != now.height) return was.width * was.height;
    int differing = 0;
    for (std::size_t p = 0; p < was.pixels.size(); p += 4) {
      bool moved = false;
      for (std::size_t c = 0; c < 4; ++c) moved = moved || std::abs(was.pixels[p + c] - now.pixels[p + c]) > 2;
      differing += moved;
    }
    return differing;
  }
};

TEST_P(Again, EveryLaterVisitShowsAndSaysWhatTheFirstDid) {
  const Road& road = GetParam();
  Start(ExampleLine(road.session, R"({"action":"config")"));
  Say(road.opening);
  if (road.laterConfig != nullptr) {
    Say({ExampleLine(road.session, R"({"action":"config")", road.laterConfig), "@frames 3"});
  }
  const Seen first = Visit(road, 1);
  ASSERT_FALSE(HasFailure()) << "the first visit";
  const Seen second = Visit(road, 2);
  for (int round = 2; round <= 4; ++round) {
    const Seen later = round == 2 ? second : Visit(road, round);
    std::size_t shot = 0;
    for (const Step& step : road.visit) {
      if (step.screen.empty()) continue;
      EXPECT_EQ(Differing(first.frames[shot], later.frames[shot]), 0) << step.screen << " on visit " << round;
      EXPECT_EQ(later.buttons[shot], first.buttons[shot]) << step.screen << " on visit " << round;
      ++shot;
    }
    EXPECT_EQ(FirstDifference(first.messages, later.messages), "") << "what the host heard on visit " << round;
    // The first visit also sets up what lives for the whole run; from the second on the logs are alike.
    if (round > 2) {
      EXPECT_EQ(FirstDifference(second.logs, later.logs), "") << "the logs of visit " << round;
    }
  }
}

const std::string kStorage = "@permission storage granted";

INSTANTIATE_TEST_SUITE_P(
    Roads, Again,
    ::testing::Values(
        // The pack downloaded from the host's link and its first sticker placed, then round and round
        // through the lobby's sticker-packs tile.
        Road{"stickers",
             "demo.session",
             {HostState("sticker_demo_meadow"), "@frames 2", "@press StickersDownloadButton", "@seconds 5",
              "@press IntroOkayButton", "@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 700",
              "@seconds 3", kStorage},
             nullptr,
             {Step{"", {HostState("screen_menu"), "@seconds 1.5"}, "lobby"},
              Step{"StickersButton", {"@seconds 1.5"}, "packs"},
              Step{"PackButton_demo_pack", {"@seconds 2", "@tap 540 700", "@seconds 3"}, "placed"},
              Step{"Sticker_sticker_demo_meadow", {"@seconds 3"}, "another"},
              Step{"Shutter", {"@frames 8", "@media-wait", "@seconds 1"}, "photo"},
              Step{"VideoMode", {"@seconds 0.5"}},
              // The file finished before the answer: the sticker screen now comes back at once on yes, so a
              // file finished after it would log its line before or after the screen's as the encoder goes.
              Step{"Shutter", {"@frames 6", "@media-wait"}, "confirm", "2.5"},
              Step{"VideoSaveYes", {"@seconds 0.5", "@media-wait", "@seconds 1"}, "kept"},
              Step{"PhotoMode", {"@seconds 1"}},
              Step{"StickersBackButton", {"@seconds 1.5"}, "packs-again"},
              Step{"PacksCloseButton", {"@seconds 1.5"}, "lobby-again"}}},
        // The show live, its pack's files cached; each visit scans the first badge's code and follows its
        // popups back to the scanner, whose back button closes the view.
        Road{"show",
             "day_of_show.session",
             {HostState("sticker_demo_meadow"), "@frames 2", "@press StickersDownloadButton", "@seconds 5",
              HostState("stickers"), "@frames 2"},
             "dos_trigger_id",
             {Step{"", {HostState("screen_menu", "dos"), "@seconds 1.5"}, "lobby"},
              Step{"DOSLiveCheckItButton", {"@seconds 1.5"}, "intro"},
              Step{"DOSIntroContinueButton", {"@seconds 1.5"}, "scanner"},
              Step{"", {"@qr GALA-1", "@seconds 1"}, "badge"},
              Step{"ViewBadgesButton", {"@seconds 1.5"}, "badges"},
              Step{"CurrentCollectionContinueButton", {"@seconds 1.5"}, "scanner-again"},
              Step{"DOSBackButton", {"@seconds 2"}, "closed"}}},
        // The clue found once and its points counted up on the medal menu; then each visit looks at the medals
        // and reads the code again.
        Road{"hunt",
             "clue_hunt.session",
             {HostState("screen_menu"), "@seconds 1.5", "@press HuntTheHintButton", "@seconds 1.5",
              "@press HTHPlayButton", "@seconds 1.5", "@qr CLUE-DEMO", "@seconds 3", "@press HuntThisHintButton",
              "@seconds 1", "@tap 290 1100", "@seconds 2.5", "@press ClueKeepPlayingButton", "@seconds 1",
              "@press HTHBackButton", "@seconds 3", "@press HTHMedalsButton", "@seconds 3",
              "@press HTHMainMenuCloseButton", "@seconds 1", "@press HTHLandingCloseButton", "@seconds 1.5"},
             nullptr,
             {Step{"", {HostState("screen_menu"), "@seconds 1.5"}, "lobby"},
              Step{"HuntTheHintButton", {"@seconds 1.5"}, "landing"},
              Step{"HTHMedalsButton", {"@seconds 2"}, "medals"},
              Step{"HTHMainMenuCloseButton", {"@seconds 1"}, "landing-again"},
              Step{"HTHPlayButton", {"@seconds 1.5"}, "scanner"},
              Step{"", {"@qr CLUE-DEMO", "@seconds 3"}, "read-again"},
              Step{"HTHBackButton", {"@seconds 3"}, "back"},
              Step{"HTHLandingCloseButton", {"@seconds 1.5"}, "lobby-again"}}},
        // The games menu from the lobby's games tile, its carousel swiped to the next game, its back button.
        Road{"games",
             "demo.session",
             {},
             nullptr,
             {Step{"", {HostState("screen_menu"), "@seconds 1.5"}, "lobby"},
              Step{"InteractiveButton", {"@seconds 1.5"}, "menu"},
              Step{"", {"@drag 800 1000 200 1000 0.5", "@seconds 1.5"}, "swiped"},
              Step{"GamesBackButton", {"@seconds 1.5"}, "lobby-again"}}},
        // The host shows the developer menu over the lobby; a state button closes its panel; the host hides it.
        Road{"debug",
             "demo.session",
             {},
             nullptr,
             {Step{"", {HostState("screen_menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2"},
                   "shown"},
              Step{"DebugToggle", {"@seconds 0.5"}, "open"},
              Step{"DebugStateEverGreen", {"@seconds 1"}, "closed"},
              Step{"", {R"({"action":"hidedebug","data":{}})", "@frames 2"}, "hidden"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
