// The clue hunt from the lobby's tile: the landing screen, the scanner, a printed clue code in the camera
// feed, the clue popup, the hotspot search on the clue's picture, the medal menu, and back to the lobby.
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/fonts.hpp"
#include "engine/render/particle_system.hpp"
#include "hunt/medals.hpp"
#include "tests/journeys/confetti_fall.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

const fs::path kClueCode = fs::path(GLOWTIDE_SOURCE_DIR) / "data" / "demo" / "clue_code.png";
// The lamp of the demo clue: its sun, in the clue picture's top-left quarter, where the picture fills a
// 1000-pixel frame at the screen's centre.
constexpr Vec2 kLamp{290.0f, 1100.0f};

bool Sunny(const std::array<int, 4>& p) { return p[0] > 220 && p[1] > 170 && p[2] < 80; }

int Luminance(const std::array<int, 4>& p) { return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100; }

// How far the lightest or darkest of `box` (the pixels round a point) stands from the colour most of them
// have: what a text written there has to read by.
int Contrast(const std::vector<std::array<int, 4>>& box) {
  std::map<std::array<int, 4>, int> counts;
  for (const auto& p : box) ++counts[p];
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  int far = 0;
  for (const auto& [colour, n] : counts) far = std::max(far, std::abs(Luminance(colour) - Luminance(most->first)));
  return far;
}

TEST_F(Journey, ClueHuntFromTheLobbyTileToAFoundClueAndBack) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("HuntTheHintButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HuntTheHint");
  ExpectDrawn(Frame("hunt-landing"), {"HTHPlayButton", "HTHMedalsButton"});
  Press("HTHPlayButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HTHQRCapture");
  // The scanner frames the camera: its view shows through the viewfinder, under the instructions, and
  // round the QR hint at its centre, which a user without points sees.
  const auto scanner = Frame("hunt-scanner");
  for (const Vec2 at : {Vec2(540, 1250), Vec2(300, 700), Vec2(800, 1200)})
    EXPECT_TRUE(ShowsScannerView(scanner, at)) << "the camera at " << at.x << " " << at.y;
  ExpectDrawn(scanner, {"HTHBackButton", "ScannerInstructionText", "ScanLineOrange", "ScanLineQRCode"},
              &ShowsScannerView);
  // The hint pulses from white to orange and back; a touch on it goes through it.
  const auto hint = Locate("ScanLineQRCode");
  ASSERT_TRUE(hint);
  EXPECT_NE(Reach(*hint), "ScanLineQRCode");
  const Vec2 finder = *hint + Vec2(-91.0f, 91.0f);  // the middle of the hint's top-left finder square
  auto orange = [&] {
    const auto p = Pixel(Screen(), finder);
    return p[0] > 200 && p[1] > 120 && p[1] < 200 && p[2] < 90;
  };
  auto white = [&] {
    const auto p = Pixel(Screen(), finder);
    return p[0] > 220 && p[1] > 220 && p[2] > 220;
  };
  EXPECT_TRUE(RunUntil(orange, 120)) << "the hint turns orange";
  EXPECT_TRUE(RunUntil(white, 120)) << "and white again";
  // The code is held up to the camera long enough for a reading and its confirmation.
  Say({"@camera-feed " + kClueCode.string(), "@seconds 1.5"});
  Say({"@camera-feed " + (scratch.path() / "feed.png").string(), "@seconds 2"});
  ASSERT_EQ(State(), "HTHClueDetected");
  ExpectDrawn(Frame("hunt-clue-popup"), {"HuntThisHintButton"});
  Press("HuntThisHintButton");
  Say("@seconds 1");
  ASSERT_EQ(State(), "HTHFindTheClue");
  // The clue's picture comes from the content server.
  EXPECT_TRUE(RunUntil([&] { return Sunny(Pixel(Screen(), kLamp)); }, 300)) << "the clue's lamp";
  const auto search = Frame("hunt-search");
  ExpectDrawn(search, {"ClueImage", "InstructionText", "BonusText"});
  // The clue popup's confetti went with the popup: below the picture the search screen shows its ground
  // alone, not one flake of any colour.
  {
    std::map<std::array<int, 4>, int> counts;
    for (int y = 100; y < 640; y += 2)
      for (int x = 0; x < 1080; x += 2) ++counts[Pixel(search, Vec2(static_cast<float>(x), static_cast<float>(y)))];
    EXPECT_EQ(counts.size(), 1u) << "confetti over the search screen";
  }
  // A tap beside the lamp: the cross shows where the finger was, in red.
  Say(std::vector<std::string>{"@tap 800 1100", "@frames 2"});
  ExpectDrawn(Frame("hunt-miss"), {"Cross"});
  const auto cross = Locate("Cross");
  ASSERT_TRUE(cross);
  EXPECT_NEAR(cross->x, 800.0f, 2.0f);
  EXPECT_NEAR(cross->y, 1100.0f, 2.0f);
  EXPECT_GT(Pixel(Screen(), *cross)[0], 200) << "a red cross";
  // The search's hit-test line is the developers': nothing of it is drawn for the user.
  EXPECT_EQ(Locate("DebugText"), std::nullopt);
  Say("@seconds 2.2");
  // On the lamp: the tick shows there, in green, and the picture stays in view.
  Say({"@tap " + std::to_string(kLamp.x) + " " + std::to_string(kLamp.y), "@frames 2"});
  const auto hit = Frame("hunt-hit");
  ExpectDrawn(hit, {"Tick", "AttemptsText"});
  const auto tick = Locate("Tick");
  ASSERT_TRUE(tick);
  const auto green = Pixel(hit, *tick);
  EXPECT_GT(green[1], 150) << "a green tick";
  EXPECT_LT(green[0], 120) << "a green tick";
  Say("@seconds 2.5");
  ASSERT_EQ(State(), "HTHCongrats");
  Press("ClueViewMedalsButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HTHMainMenu");
  const auto medals = Frame("hunt-medals");
  ExpectDrawn(medals, {"HTHMainMenuCloseButton"});
  // The found medal's tile: its picture (the lamp medal's orange disc) stands out from the tile round it,
  // which has taken the reached level's colour, the same orange; its name can be read.
  const auto picture = Locate("MedalImage");
  ASSERT_TRUE(picture);
  const auto disc = Pixel(medals, *picture);
  EXPECT_TRUE(disc[0] > 220 && disc[1] > 150 && disc[1] < 200 && disc[2] < 60) << "the medal's picture";
  for (const Vec2 side : {Vec2(-75, 0), Vec2(75, 0), Vec2(0, 70)})
    EXPECT_NE(Pixel(medals, *picture + side), disc) << "round the picture at " << side.x << " " << side.y;
  const auto name = Locate("MedalName");
  ASSERT_TRUE(name);
  std::vector<std::array<int, 4>> box;
  for (float dy = -18.0f; dy <= 18.0f; dy += 2.0f)
    for (float dx = -90.0f; dx <= 90.0f; dx += 2.0f) box.push_back(Pixel(medals, *name + Vec2(dx, dy)));
  EXPECT_GT(Contrast(box), 100) << "the medal's name on its tile";
  Press("HTHMainMenuCloseButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HuntTheHint");
  Press("HTHLandingCloseButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen");
  const auto lobby = Frame("hunt-lobby");
  ExpectDrawn(lobby, {"HuntTheHintButton", "StickersButton", "LobbyCloseButton"});
  EXPECT_TRUE(ShowsFeed(lobby, {60, 200})) << "the feed behind the lobby";
  for (const char* tile : {"HuntTheHintButton", "StickersButton", "InteractiveButton"}) EXPECT_TRUE(Listed(tile)) << tile;
}

// Journeys through the clue hunt's screens.
class HuntJourney : public ShapesJourney {
 protected:
  // The example's hunt, live, with the host's picture for the medal menu's tile.
  static std::string WithTheMedalTilePicture() {
    std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
    const std::string live = R"("hth":{"is_live":true,)";
    config.replace(config.find(live), live.size(),
                   live + R"("medal_tile_image":"${DEMO_ORIGIN}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6ec1/medal.png",)");
    return config;
  }
  // The medal picture's orange disc at the tile's centre.
  void ExpectTheMedalTilesPicture() {
    const auto tile = Locate("HTHButtonMedal");
    ASSERT_TRUE(tile);
    EXPECT_TRUE(RunUntil([&] {
      const auto p = Pixel(Screen(), *tile);
      return p[0] > 220 && p[1] > 150 && p[1] < 200 && p[2] < 60;
    }, 300)) << "the tile's picture";
  }
  // A fresh start on the example's hunt, the scanner opened by the host, the clue's code read and its hint
  // hunted: the clue's search.
  void OpenTheClueSearch() {
    Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
    Say({HostState("hth-qr"), "@seconds 2"});
    Say(std::vector<std::string>{"@qr CLUE-DEMO", "@seconds 2.5"});
    Press("HuntThisHintButton");
    Say("@seconds 1");
    ASSERT_EQ(State(), "HTHFindTheClue");
  }
  // On the clue's search: waits for its picture to show the lamp, taps the lamp and lets the praise come.
  ::testing::AssertionResult FindTheLamp() {
    if (!RunUntil([&] { return Sunny(Pixel(Screen(), kLamp)); }, 300))
      return ::testing::AssertionFailure() << "the clue's lamp";
    Say({"@tap " + std::to_string(kLamp.x) + " " + std::to_string(kLamp.y), "@seconds 2.5"});
    return ::testing::AssertionSuccess();
  }
  // On the scanner: the clue's code read, its hint hunted, and the lamp in the middle of its picture's
  // top-left quarter found wherever the screen's shape puts the picture: the praise.
  void FindTheClueWhereverItsPictureStands() {
    Say(std::vector<std::string>{"@qr CLUE-DEMO", "@seconds 2.5"});
    ASSERT_EQ(State(), "HTHClueDetected");
    Press("HuntThisHintButton");
    Say("@seconds 1");
    ASSERT_EQ(State(), "HTHFindTheClue");
    const engine::Rect picture = ScreenRectOf("ClueImage");
    const Vec2 lamp(picture.x + 0.25f * picture.width, picture.y + 0.75f * picture.height);
    ASSERT_TRUE(RunUntil([&] { return Sunny(Pixel(Screen(), lamp)); }, 300)) << "the clue's lamp";
    Say({"@tap " + std::to_string(lamp.x) + " " + std::to_string(lamp.y), "@seconds 2.5"});
    ASSERT_EQ(State(), "HTHCongrats");
  }
  // A code of a complete clue read on the scanner: it says the user has it, then asks for a code again, and
  // nothing opens over it.
  void ReadTheUserHasIt(const std::string& code) {
    SCOPED_TRACE(code);
    Say(std::vector<std::string>{"@qr " + code, "@seconds 1"});
    EXPECT_EQ(Words("ScannerInstructionText"), "You have this one");
    Say("@seconds 2");
    EXPECT_EQ(State(), "HTHQRCapture");
    EXPECT_EQ(Words("ScannerInstructionText"), "Point the camera at a code");
    EXPECT_EQ(Buttons(), std::vector<std::string>{"HTHBackButton"});
  }
};

// A first-time tooltip: its bubble (`plate`, holding its words), its tail, and what it points at.
struct Tooltip {
  const char* plate;
  const char* tail;
  const char* target;
  const char* words;
};
const Tooltip kMedalsTooltip{"MedalsTooltipText", "MedalsTooltipArrow", "HTHMainMenuPlayButton", "PLAY NOW"};
const Tooltip kScannerTooltip{"TooltipText", "TooltipArrow", "FrameMask", "Fit a clue's code in the frame"};

bool Marked(const std::array<int, 4>& p) { return p[0] > 230 && p[1] > 190 && p[1] < 235 && p[2] < 90; }

// The tooltips of a user's first visits to the medal menu and the scanner, upright and sideways: a yellow
// bubble whole on the screen beside what it speaks of, its tail between the two, pointing there, its words
// readable, and touches going through it; once the user has points, neither shows again.
TEST_F(HuntJourney, TheFirstTimeTooltipsPointAtThePlayButtonAndTheViewfinderUntilTheUserHasPoints) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  // `tailOut`: the pixels the tail stands out of the bubble at least, fewer on the smallest screens.
  const auto expectPointing = [&](const Tooltip& tip, const std::string& frameName, float tailOut = 10.0f) {
    SCOPED_TRACE(frameName);
    const auto frame = Frame(frameName);
    const int width = frame.width, height = frame.height;
    EXPECT_EQ(Words(tip.plate), tip.words);
    const engine::Rect plate = ScreenRectOf(tip.plate), tail = ScreenRectOf(tip.tail), target = ScreenRectOf(tip.target);
    EXPECT_TRUE(plate.x >= 0 && plate.y >= 0 && plate.xMax() <= width && plate.yMax() <= height) << "the bubble whole";
    EXPECT_TRUE(Apart(plate, target)) << "the bubble beside what it points at";
    EXPECT_NEAR(tail.center().x, target.center().x, 2.0f) << "the tail in line with it";
    const bool below = plate.yMax() <= target.y;
    // The tail's tip stands out of the bubble toward the target and stops short of it; it is drawn there.
    const float tip_y = below ? tail.yMax() : tail.y, edge = below ? plate.yMax() : plate.y;
    EXPECT_GT(std::abs(tip_y - edge), tailOut);
    EXPECT_TRUE(below ? tip_y < target.y : tip_y > target.yMax()) << "the tail short of the target";
    EXPECT_TRUE(Marked(Pixel(frame, Vec2(tail.center().x, (tip_y + edge) / 2.0f)))) << "the tail drawn";
    EXPECT_TRUE(Marked(Pixel(frame, Vec2(plate.x + 6.0f, plate.center().y)))) << "the bubble drawn";
    std::vector<std::array<int, 4>> box;
    for (float y = plate.y + 10.0f; y < plate.yMax() - 10.0f; y += 2.0f)
      for (float x = plate.x + 10.0f; x < plate.xMax() - 10.0f; x += 2.0f) box.push_back(Pixel(frame, Vec2(x, y)));
    EXPECT_GT(Contrast(box), 150) << "the words on the bubble";
    for (const Vec2 at : {plate.center(), tail.center()}) EXPECT_EQ(Reach(at).find("Tooltip"), std::string::npos);
  };
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  expectPointing(kMedalsTooltip, "tooltip-medals");
  // On the smallest sideways phones the play button grows for a fingertip; the bubble keeps over it.
  for (const auto& [width, height] : {std::pair{854, 480}, std::pair{960, 540}}) {
    Turn(width, height);
    expectPointing(kMedalsTooltip, "tooltip-medals-" + std::to_string(width) + "x" + std::to_string(height), 6.0f);
  }
  for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
    const std::string shape = std::to_string(width) + "x" + std::to_string(height);
    Turn(width, height);
    if (width > height) expectPointing(kMedalsTooltip, "tooltip-medals-" + shape);
    Press("HTHMainMenuPlayButton");
    Say("@seconds 2");
    ASSERT_EQ(State(), "HTHQRCapture");
    expectPointing(kScannerTooltip, "tooltip-scanner-" + shape);
    // Entered from the medal menu, back returns there.
    Press("HTHBackButton");
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "HTHMainMenu");
  }
  Turn(1080, 1920);
  Press("HTHMainMenuPlayButton");
  Say({"@seconds 2", "@qr CLUE-DEMO", "@seconds 2.5"});
  ASSERT_EQ(State(), "HTHClueDetected");
  Press("HuntThisHintButton");
  Say("@seconds 1");
  Press("HTHBackButton");
  Say("@seconds 1");
  ASSERT_EQ(State(), "HTHQRCapture");
  EXPECT_FALSE(Locate(kScannerTooltip.plate)) << "the scanner's tooltip with points";
  EXPECT_FALSE(Locate(kScannerTooltip.tail));
  Press("HTHBackButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HTHMainMenu");
  EXPECT_FALSE(Locate(kMedalsTooltip.plate)) << "the medal menu's tooltip with points";
  EXPECT_FALSE(Locate(kMedalsTooltip.tail));
  ExpectDrawn(Frame("tooltip-medals-with-points"), {"HTHMainMenuPlayButton", "XpText"});
}

// Collectibles caught with the scanner: the caught popup frames the medal in its colour, a second reading
// of the same code only says so, the second code lifts the user a level and counts twice on the medal's
// tile; after a restart the medal menu still shows both, and a tap on the tile opens its detail popup in
// the tile's colour.
TEST_F(HuntJourney, CaughtCollectiblesShowTheirColourCountTwiceAndStayCaughtOverARestart) {
  const std::string config = WithCollectibles(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Start(config);
  Say({HostState("hth-qr"), "@seconds 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  Say(std::vector<std::string>{"@qr BOB-1", "@seconds 2.5"});
  ASSERT_EQ(State(), "HTHClueDetected");
  const auto caught = Frame("bob-caught");
  ExpectDrawn(caught, {"BobKeepPlayingButton", "BobViewMedalsButton"});
  // A popup's medal stands in a frame of the medal's colour, its one level's.
  const auto framedInItsColour = [&](const engine::image::Texture& shown) {
    const auto medal = Locate("PopupMedal");
    ASSERT_TRUE(medal);
    const auto p = Pixel(shown, *medal + Vec2(190.0f, 0.0f));
    EXPECT_TRUE(std::abs(p[0] - 0x3C) < 12 && std::abs(p[1] - 0xB4) < 12 && std::abs(p[2] - 0xE6) < 12)
        << "the medal's frame " << p[0] << " " << p[1] << " " << p[2];
  };
  framedInItsColour(caught);
  Press("BobKeepPlayingButton");
  Say("@seconds 1");
  ASSERT_EQ(State(), "HTHQRCapture");
  ReadTheUserHasIt("BOB-1");
  Say(std::vector<std::string>{"@qr BOB-2", "@seconds 2.5"});
  ASSERT_EQ(State(), "HTHClueDetected");
  Press("BobViewMedalsButton");
  Say("@seconds 3");
  ASSERT_EQ(State(), "HTHMainMenu");
  // 600 points: past the first user level of 500.
  const auto caughtTwice = [&](const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Words("XpText"), "600 POINTS");
    EXPECT_EQ(Words("LevelText"), "2");
    EXPECT_EQ(Words("MedalCount"), "x2");
    // The caught medal's tile shows its picture, the orange disc.
    const auto pictures = LocateAll("MedalImage");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(RunUntil([&] {
      const auto disc = Pixel(Screen(), pictures[1]);
      return disc[0] > 220 && disc[1] > 150 && disc[1] < 200 && disc[2] < 60;
    }, 120)) << "the medal's picture";
    ExpectDrawn(Frame("bob-medals-" + when), {"MedalCount", "XpText", "LevelText"});
  };
  caughtTwice("caught");

  // A new process on the same data directory, which has asked for the camera before; the host configures
  // it again.
  Restart();
  device->SetDemoUrl(server.BaseUrl());
  Say({"@permission camera granted", "@camera-feed " + (scratch.path() / "feed.png").string(), "@seconds 1", config,
       "@seconds 1.5"});
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  caughtTwice("restarted");
  const auto tiles = LocateAll("HTH/MedalTile(Clone)");
  ASSERT_EQ(tiles.size(), 2u);
  Say({"@tap " + std::to_string(tiles[1].x) + " " + std::to_string(tiles[1].y), "@seconds 1.5"});
  ASSERT_TRUE(Listed("MedalDetailCloseButton"));
  const auto detail = Frame("bob-detail");
  ExpectDrawn(detail, {"MedalDetailCloseButton"});
  framedInItsColour(detail);
  Press("MedalDetailCloseButton");
  Say("@seconds 1");
  EXPECT_FALSE(Listed("MedalDetailCloseButton"));
  EXPECT_EQ(State(), "HTHMainMenu");
}

// The host's picture for the medal menu's tile heads the menu beside the close button, upright and
// sideways: it is drawn, and it covers neither the score bar's words nor the close button nor a row.
TEST_F(HuntJourney, TheMedalMenusTilePictureCoversNoneOfTheMenu) {
  const std::string config = WithTheMedalTilePicture();
  Start(config);
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const fs::path feed = scratch.path() / ("feed-" + std::to_string(width) + ".png");
    ASSERT_TRUE(engine::image::WritePng(FeedPicture(width, height), feed));
    Say({"@screen " + std::to_string(width) + " " + std::to_string(height), "@camera-feed " + feed.string(),
         "@frames 2"});
    ASSERT_NO_FATAL_FAILURE(ExpectTheMedalTilesPicture());
    ExpectDrawn(Frame("hunt-medal-tile-" + std::to_string(width)), {"HTHButtonMedal", "XpText", "CollectionName"});
    const engine::Rect picture = ScreenRectOf("HTHButtonMedal");
    for (const char* other : {"XpText", "LevelText", "HTHMainMenuCloseButton", "CollectionName", "MedalBackground"})
      EXPECT_TRUE(Apart(picture, ScreenRectOf(other))) << "the picture lies over " << other;
  }
}

// The medal menu opened for the first time: after a configuration and the lobby's load, or by the host's
// link to the hunt before any lobby and configuration, the configuration coming while the menu is open. Either
// way the menu is drawn with its header, its row and the host's tile picture, and its close leads back.
struct FirstMedalMenu {
  const char* label;
  bool linkBeforeAnyLobby;
};

// Either road to the medal menu's first showing, the menu open at its end.
class FirstMedalMenuRoad : public HuntJourney {
 protected:
  void OpenTheMedalMenu(const FirstMedalMenu& opening, const std::string& label) {
    const std::string config = WithTheMedalTilePicture();
    if (opening.linkBeforeAnyLobby) {
      Say({"@seconds 1", HostState("hth"), "@seconds 1.5"});
      ASSERT_EQ(State(), "HuntTheHint");
      Press("HTHMedalsButton");
      Say("@seconds 2");
      ASSERT_EQ(State(), "HTHMainMenu");
      ExpectDrawn(Frame(label + "-unconfigured"), {"XpText", "LevelText", "HTHMainMenuCloseButton"});
      Say(config);
      ASSERT_TRUE(RunUntil([&] { return Listed("Continue"); }, 30)) << "the camera request";
      Press("Continue");
      Say({"@seconds 1.5", HostState("hth"), "@seconds 1.5"});
      ASSERT_EQ(State(), "HuntTheHint");
      Press("HTHMedalsButton");
      Say("@seconds 2");
    } else {
      Start(config);
      ToTheMedalMenu();
    }
    ASSERT_EQ(State(), "HTHMainMenu");
  }
};

class MedalMenuOpenedFirst : public FirstMedalMenuRoad, public ::testing::WithParamInterface<FirstMedalMenu> {};

TEST_P(MedalMenuOpenedFirst, ItIsDrawnWithItsRowAndTilePictureAndItsCloseLeadsBack) {
  const FirstMedalMenu& opening = GetParam();
  const std::string label = std::string("medal-menu-first-") + opening.label;
  ASSERT_NO_FATAL_FAILURE(OpenTheMedalMenu(opening, label));
  ASSERT_EQ(State(), "HTHMainMenu");
  ASSERT_NO_FATAL_FAILURE(ExpectTheMedalTilesPicture());
  ExpectDrawn(Frame(label), {"HTHButtonMedal", "XpText", "CollectionName", "HTHMainMenuCloseButton",
                             "HTHMainMenuPlayButton"});
  EXPECT_EQ(Reach(ScreenRectOf("HTHMainMenuCloseButton").center()), "HTHMainMenuCloseButton");
  Press("HTHMainMenuCloseButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "HuntTheHint");
  EXPECT_FALSE(Listed("HTHMainMenuCloseButton"));
}

const auto kFirstMedalMenuRoads = ::testing::Values(FirstMedalMenu{"AfterAConfigurationAndTheLobbyLoad", false},
                                                   FirstMedalMenu{"ByTheHostsLinkBeforeAnyLobby", true});

INSTANTIATE_TEST_SUITE_P(Hunt, MedalMenuOpenedFirst, kFirstMedalMenuRoads,
                         [](const auto& info) { return std::string(info.param.label); });

// Either road, on a screen of each shape from the start: the first row hangs from the top of the list, just
// under the header, as it does when a configuration comes first (a menu drawn before it had rows and shown
// again after a configuration had its row in the middle of the screen), and a touch on the row's medal, the
// close or the play button reaches it.
class MedalMenuRowPlace : public FirstMedalMenuRoad,
                          public ::testing::WithParamInterface<std::tuple<FirstMedalMenu, Shape>> {};

TEST_P(MedalMenuRowPlace, TheFirstRowHangsFromTheListsTopUnderTheHeader) {
  const auto& [opening, shape] = GetParam();
  Turn(shape.width, shape.height);
  const std::string label = std::string("medal-menu-row-") + opening.label + "-" + shape.Name();
  ASSERT_NO_FATAL_FAILURE(OpenTheMedalMenu(opening, label));
  ExpectDrawn(Frame(label), {"CollectionName", "CollectedNumber", "XpText", "HTHMainMenuCloseButton",
                             "HTHMainMenuPlayButton"});
  const engine::Rect list = ScreenRectOf("MedalCollectionList");
  const engine::Rect title = ScreenRectOf("CollectionName");
  EXPECT_NEAR(title.yMax(), list.yMax(), 1.0f) << "the row's title from the list's top";
  for (const char* bar : {"ScoreBarPortrait", "ScoreBarLandscape"})
    if (engine::World::Find(bar) != nullptr) {
      EXPECT_TRUE(Apart(title, ScreenRectOf(bar))) << "the row's title under " << bar;
    }
  for (const char* button : {"HTH/MedalTile(Clone)", "HTHMainMenuCloseButton", "HTHMainMenuPlayButton"}) {
    const auto at = Locate(button);
    ASSERT_TRUE(at) << button;
    EXPECT_EQ(Reach(*at), button) << "a touch at the centre of " << button;
  }
}

INSTANTIATE_TEST_SUITE_P(Hunt, MedalMenuRowPlace,
                         ::testing::Combine(kFirstMedalMenuRoads,
                                            ::testing::Values(Shape{1080, 1920}, Shape{720, 1280}, Shape{1536, 2048},
                                                              Shape{1440, 3120}, Shape{1920, 1080}, Shape{1280, 720})),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).Name();
                         });

// One clue read three times: the second reading, before its hotspot was found, opens the clue again with no
// points; the third, once the clue is complete, only says so on the scanner. The hunt's last clue found,
// the medal menu counts its collection whole and highlights the whole count.
TEST_F(HuntJourney, AClueReadAgainOpensWithNoPointsThenOnlySaysSoOnceFound) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("hth-qr"), "@seconds 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  const auto read = [&](const std::string& points) {
    Say(std::vector<std::string>{"@qr CLUE-DEMO", "@seconds 2.5"});
    ASSERT_EQ(State(), "HTHClueDetected");
    EXPECT_EQ(Words("AwardedXP"), "<color=#F7AE0D>+" + points + " POINTS</color>");
    ExpectDrawn(Frame("hunt-read-" + points), {"HuntThisHintButton", "AwardedXP"});
    Press("HuntThisHintButton");
    Say("@seconds 1");
    ASSERT_EQ(State(), "HTHFindTheClue");
  };
  read("100");
  // Back to the scanner without finding the lamp.
  Press("HTHBackButton");
  Say("@seconds 1");
  ASSERT_EQ(State(), "HTHQRCapture");
  read("0");
  ASSERT_TRUE(FindTheLamp());
  ASSERT_EQ(State(), "HTHCongrats");
  Press("ClueKeepPlayingButton");
  Say("@seconds 1");
  ASSERT_EQ(State(), "HTHQRCapture");
  ReadTheUserHasIt("CLUE-DEMO");
  // The one medal of the one collection is won: 1/1, all of it highlighted.
  Press("HTHBackButton");
  Say("@seconds 1.5");
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  EXPECT_EQ(Words("CollectedNumber"), "<color=#ffae24>1/1</color>");
  ExpectDrawn(Frame("hunt-last-clue-medals"), {"CollectedNumber", "MedalImage"});
}

// The host's link to the scanner while the hunt is showing its news: the scanner opens bare, its camera
// in view and only its Back button to press, and it stays so (no popup of the earlier news comes over it
// later); what was won stays won.
struct NewsUp {
  const char* name;
  bool collectibles;  // the example's hunt with a collection of collectibles
  const char* code;   // read on the scanner
  bool findTheLamp;   // the clue's search opened and its lamp tapped
  bool medalDetail;   // the caught collectible's medal opened in the medal menu
  const char* wait;   // after that, before the host's link
  int points;         // the user's points
};
void PrintTo(const NewsUp& news, std::ostream* os) { *os << news.name; }
class ScannerLinkOverNews : public HuntJourney, public ::testing::WithParamInterface<NewsUp> {};

TEST_P(ScannerLinkOverNews, OpensTheScannerBareAndNothingComesOverIt) {
  const NewsUp& news = GetParam();
  const std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
  Start(news.collectibles ? WithCollectibles(config) : config);
  Say({HostState("hth-qr"), "@seconds 2"});
  Say(std::vector<std::string>{std::string("@qr ") + news.code, "@seconds 2.5"});
  ASSERT_EQ(State(), "HTHClueDetected");
  if (news.findTheLamp) {
    Press("HuntThisHintButton");
    Say("@seconds 1");
    ASSERT_TRUE(RunUntil([&] { return Sunny(Pixel(Screen(), kLamp)); }, 300)) << "the clue's lamp";
    Say({"@tap " + std::to_string(kLamp.x) + " " + std::to_string(kLamp.y)});
  }
  const auto openTheMedal = [&] {
    const auto tiles = LocateAll("HTH/MedalTile(Clone)");
    ASSERT_EQ(tiles.size(), 2u);
    Say({"@tap " + std::to_string(tiles[1].x) + " " + std::to_string(tiles[1].y), "@seconds 1.5"});
    ASSERT_TRUE(Listed("MedalDetailCloseButton"));
  };
  if (news.medalDetail) {
    Press("BobViewMedalsButton");
    Say("@seconds 3");
    ASSERT_EQ(State(), "HTHMainMenu");
    ASSERT_NO_FATAL_FAILURE(openTheMedal());
  }
  Say(news.wait);
  Say({HostState("hth-qr"), "@seconds 3"});
  EXPECT_EQ(State(), "HTHQRCapture");
  EXPECT_EQ(Buttons(), std::vector<std::string>{"HTHBackButton"});
  const auto scanner = Frame(std::string("hunt-scanner-link-over-") + news.name);
  for (const Vec2 at : {Vec2(540, 1250), Vec2(300, 700), Vec2(800, 1200)})
    EXPECT_TRUE(ShowsScannerView(scanner, at)) << "the camera at " << at.x << " " << at.y;
  ExpectDrawn(scanner, {"HTHBackButton", "ScannerInstructionText"}, &ShowsScannerView);
  // Back leads out of the scanner, to the landing, whose score bar counts what was won.
  Press("HTHBackButton");
  Say("@seconds 3");
  EXPECT_EQ(State(), "HuntTheHint");
  EXPECT_EQ(Words("LandingXpText"), std::to_string(news.points) + " POINTS");
  // And the medal opens again from its tile.
  if (news.medalDetail) {
    Press("HTHMedalsButton");
    Say("@seconds 2");
    ASSERT_EQ(State(), "HTHMainMenu");
    ASSERT_NO_FATAL_FAILURE(openTheMedal());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hunt, ScannerLinkOverNews,
    ::testing::Values(NewsUp{"the_clue_found_popup", false, "CLUE-DEMO", true, false, "@seconds 2.5", 1100},
                      NewsUp{"the_praise_still_to_come", false, "CLUE-DEMO", true, false, "@frames 3", 1100},
                      NewsUp{"the_collectible_caught_popup", true, "BOB-1", false, false, "@frames 1", 300},
                      NewsUp{"the_medal_detail_popup", true, "BOB-1", false, true, "@frames 1", 300},
                      NewsUp{"the_clue_detected_popup", false, "CLUE-DEMO", false, false, "@frames 1", 100}),
    [](const auto& info) { return std::string(info.param.name); });

// The clue-found popup's confetti, from the tap on the lamp until the last flake has gone, in every shape:
// it rises and falls behind the medal's name, the points and the two buttons, whose ink and faces stay as
// they are without it, and is seen within the words' boxes, round their letters (upright and sideways
// alike, where flakes kept out of the name's box showed only as a few above and below it); a finger on
// either button still reaches it.
class ClueFoundConfetti : public ConfettiWatch<HuntJourney>, public ::testing::WithParamInterface<Shape> {};

TEST_P(ClueFoundConfetti, FallsBehindTheWordsAndButtons) {
  ASSERT_NO_FATAL_FAILURE(OpenTheClueSearch());
  ASSERT_TRUE(RunUntil([&] { return Sunny(Pixel(Screen(), kLamp)); }, 300)) << "the clue's lamp";
  Say({"@tap " + std::to_string(kLamp.x) + " " + std::to_string(kLamp.y), "@frames 1"});
  Turn(GetParam().width, GetParam().height);
  const ConfettiFall fall = WatchTheConfettiFall("ClueFoundPopupUI", "clue-found-confetti-" + GetParam().Name());
  EXPECT_EQ(fall.covered, "") << "confetti over the popup's words";
  EXPECT_GT(fall.framesWithFlakes, 60) << "the confetti over the popup";
  EXPECT_GT(fall.behindWords, 500) << "flakes seen round the words' letters";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClueFoundConfetti, kConfettiShapes,
                         [](const auto& info) { return info.param.Name(); });

// The medal menu's points with the score bar's fill ending under them: 1100 points, past the first user
// level, fill the bar up to within the words. Upright, turned sideways and on a 3:4 screen, the words read
// as well where the fill lies behind them as where the bar's track does.
class ScoreBarPoints : public HuntJourney, public ::testing::WithParamInterface<Shape> {};

TEST_P(ScoreBarPoints, ReadOverTheFillAndOverTheTrack) {
  ASSERT_NO_FATAL_FAILURE(OpenTheClueSearch());
  ASSERT_TRUE(FindTheLamp());
  ASSERT_EQ(State(), "HTHCongrats");
  Press("ClueViewMedalsButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HTHMainMenu");
  ASSERT_TRUE(RunUntil([] { return Words("XpText") == "1100 POINTS"; }, 300)) << Words("XpText");
  Turn(GetParam().width, GetParam().height);
  const auto frame = Frame("score-bar-points-" + GetParam().Name());

  // Where the fill ends: along the bar's foot, below the words and the level badge, the last of its colour.
  const engine::Rect bar = ScreenRectOf("ScoreBarPortrait");
  const auto filled = [&](float x) {
    const auto p = Pixel(frame, Vec2(x, bar.y + 3.0f));
    return p[0] > 230 && p[1] > 190 && p[1] < 235 && p[2] < 90;
  };
  ASSERT_TRUE(filled(bar.x + 3.0f)) << "the fill from the bar's start";
  float fillEnd = bar.x + 3.0f;
  while (fillEnd < bar.xMax() && filled(fillEnd + 1.0f)) fillEnd += 1.0f;
  // The words' band, and how far across it their white figures reach.
  engine::GameObject* points = engine::World::Find("XpText");
  ASSERT_NE(points, nullptr);
  const engine::Rect lines = LinesOf(frame, *points->GetComponent<engine::ui::Text>());
  float first = lines.xMax(), last = lines.x;
  for (float y = lines.y; y < lines.yMax(); y += 1.0f)
    for (float x = lines.x; x < lines.xMax(); x += 1.0f) {
      const auto p = Pixel(frame, Vec2(x, y));
      if (p[0] > 240 && p[1] > 240 && p[2] > 240) first = std::min(first, x), last = std::max(last, x);
    }
  ASSERT_LT(first + 4.0f, fillEnd) << "the fill ends within the words";
  ASSERT_LT(fillEnd + 4.0f, last) << "the fill ends within the words";
  EXPECT_GE(TextContrast(frame, {first, lines.y, fillEnd - first, lines.height}), 4.5) << "the words over the fill";
  EXPECT_GE(TextContrast(frame, {fillEnd + 1.0f, lines.y, last - fillEnd, lines.height}), 4.5)
      << "the words over the track";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScoreBarPoints,
                         ::testing::Values(Shape{1080, 1920}, Shape{1920, 1080}, Shape{1080, 1440}),
                         [](const auto& info) { return info.param.Name(); });

// The back button leaves the scanner for the medal menu while the camera reads a clue's code in that very
// frame: the code is ignored, nothing opens over the menu and the host hears of no scan; played again, the
// scanner takes the same code as new, with its points.
TEST_F(HuntJourney, ACodeReadAsTheBackButtonLeavesTheScannerOpensNothingOverTheMedalMenu) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  ToTheMedalMenu();
  Press("HTHMainMenuPlayButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HTHQRCapture");
  Press("HTHBackButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "HTHMainMenu"; }, 60)) << State();
  Say(std::vector<std::string>{"@qr CLUE-DEMO", "@seconds 3"});
  EXPECT_EQ(State(), "HTHMainMenu");
  EXPECT_EQ(Tracks("AR Success"), std::vector<std::string>{});
  EXPECT_FALSE(Locate("HuntThisHintButton")) << "the clue's popup over the medal menu";
  ExpectDrawn(Frame("hunt-code-as-back-leaves"), {"HTHMainMenuPlayButton", "XpText"});
  Press("HTHMainMenuPlayButton");
  Say(std::vector<std::string>{"@seconds 2", "@qr CLUE-DEMO", "@seconds 2.5"});
  ASSERT_EQ(State(), "HTHClueDetected");
  EXPECT_EQ(Words("AwardedXP"), "<color=#F7AE0D>+100 POINTS</color>");
  EXPECT_EQ(Tracks("AR Success").size(), 1u);
}

// A tap on the medal menu while its close's press plays out, before the menu goes: on the play button, on
// a medal's tile or on the close again. The menu goes to the landing once, the scanner never opens, the
// host hears of no play, and where the play button stood a touch no longer reaches it.
struct TapAsTheMenuCloses {
  const char* name;
  const char* at;  // what is tapped, where @locate puts it
  int framesAfter;
};
void PrintTo(const TapAsTheMenuCloses& tap, std::ostream* os) { *os << tap.name; }
class TappedAsTheMenuCloses : public HuntJourney, public ::testing::WithParamInterface<TapAsTheMenuCloses> {};

TEST_P(TappedAsTheMenuCloses, TheMenuGoesToTheLandingAndNothingElseActs) {
  const TapAsTheMenuCloses& tap = GetParam();
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  const auto play = Locate("HTHMainMenuPlayButton"), target = Locate(tap.at);
  ASSERT_TRUE(play && target);
  Press("HTHMainMenuCloseButton");
  Say({"@frames " + std::to_string(tap.framesAfter), "@tap " + std::to_string(target->x) + " " + std::to_string(target->y)});
  ASSERT_TRUE(RunUntil([&] { return State() == "HuntTheHint"; }, 60)) << State();
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "HuntTheHint");
  EXPECT_EQ(Tracks("Activation Medal Progress Interacted"), std::vector<std::string>{});
  EXPECT_NE(Reach(*play), "HTHMainMenuPlayButton");
  ExpectDrawn(Frame(std::string("tapped-as-the-menu-closes-") + tap.name), {"HTHPlayButton", "HTHMedalsButton"});
}

INSTANTIATE_TEST_SUITE_P(Taps, TappedAsTheMenuCloses,
                         ::testing::Values(TapAsTheMenuCloses{"play_at_once", "HTHMainMenuPlayButton", 1},
                                           TapAsTheMenuCloses{"play_late", "HTHMainMenuPlayButton", 15},
                                           TapAsTheMenuCloses{"tile", "MedalName", 8},
                                           TapAsTheMenuCloses{"close_again", "HTHMainMenuCloseButton", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The medal menu turned to every other shape, before and after a clue is won: its header (the close button
// and the score bar) keeps to the top over the rows that hang from there, its play button to the foot, each
// whole, apart from the rows and in reach.
TEST_F(HuntJourney, TheMedalMenuStaysWholeInEveryShape) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  ExpectWholeInEveryShape("hunt-medals-first");
  Press("HTHMainMenuPlayButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HTHQRCapture");
  Say(std::vector<std::string>{"@qr CLUE-DEMO", "@seconds 2.5"});
  Press("HuntThisHintButton");
  Say("@seconds 1");
  ASSERT_TRUE(FindTheLamp());
  Press("ClueViewMedalsButton");
  // Once the score bar has counted up and its level badge has pulsed.
  Say("@seconds 6");
  ASSERT_EQ(State(), "HTHMainMenu");
  ExpectWholeInEveryShape("hunt-medals-won");
}

// The medal menu upright, sideways and on a tablet, in a run started in each of those shapes: turned to a
// shape while it is up, and closed and opened again there, it shows the same frame, its score bar and
// header the same, whichever shape the run started in.
TEST_F(HuntJourney, TheMedalMenuLooksTheSameInEachShapeWhicheverShapeTheRunStartedIn) {
  const std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
  const std::vector<Shape> shapes{{1080, 1920}, {1920, 1080}, {1080, 1440}};
  std::map<std::string, engine::image::Texture> first;  // by shape, from the first run
  for (const Shape& start : shapes) {
    SCOPED_TRACE("started " + start.Name());
    if (start.width == shapes.front().width && start.height == shapes.front().height) {
      Start(config);
    } else {
      // A new process on the same data directory, the phone held in this shape from its first frame.
      Restart();
      device->SetDemoUrl(server.BaseUrl());
      ASSERT_NO_FATAL_FAILURE(Turn(start.width, start.height));
      Say({"@permission camera granted", "@seconds 1", config, "@seconds 1.5"});
    }
    ToTheMedalMenu();
    ASSERT_EQ(State(), "HTHMainMenu");
    for (const Shape& shape : shapes) {
      SCOPED_TRACE("seen " + shape.Name());
      ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
      const std::string label = "medal-menu-started-" + start.Name() + "-" + shape.Name();
      const auto turned = Frame(label + "-turned");
      ExpectDrawn(turned, {"XpText", "LevelText", "HTHMainMenuCloseButton"});
      Press("HTHMainMenuCloseButton");
      Say("@seconds 1.5");
      Press("HTHMedalsButton");
      Say("@seconds 2");
      ASSERT_EQ(State(), "HTHMainMenu");
      EXPECT_LT(test_support::ShareDiffering(turned, Frame(label + "-opened")), 0.001) << "opened in that shape";
      const auto [kept, isFirst] = first.emplace(shape.Name(), turned);
      if (!isFirst) {
        EXPECT_LT(test_support::ShareDiffering(kept->second, turned), 0.001) << "against the run started upright";
      }
    }
  }
}

// On a tall phone the landing screen's and the medal menu's close buttons stand in the top corner, as on
// the reference screen, not a band's height below it.
TEST_F(HuntJourney, TheCloseButtonsKeepToTheTopCornerOnATallScreen) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("HuntTheHintButton");
  Say("@seconds 1.5");
  struct Screen {
    const char* close;
    const char* next;
  };
  for (const Screen screen : {Screen{"HTHLandingCloseButton", "HTHMedalsButton"}, Screen{"HTHMainMenuCloseButton", ""}}) {
    SCOPED_TRACE(screen.close);
    Turn(1080, 2340);
    const engine::Rect close = ScreenRectOf(screen.close);
    EXPECT_GE(close.yMax(), 2340.0f - 80.0f) << "the close button's top";
    EXPECT_GE(close.xMax(), 1080.0f - 80.0f) << "the close button's right";
    ExpectDrawn(Frame(std::string("tall-") + screen.close), {screen.close});
    EXPECT_EQ(Reach(close.center()), screen.close);
    Turn(1080, 1920);
    if (*screen.next != '\0') {
      Press(screen.next);
      Say("@seconds 2");
    }
  }
}

// The clue-hunt configuration with its one medal collection copied into `count` rows of `medals` medals,
// ids of their own ("medal_lamp_R_M").
std::string ManyMedals(const std::string& config, int count, int medals) {
  // The JSON value that starts at `from` (an object or an array), brackets matched.
  auto value = [&](std::size_t from) {
    int depth = 0;
    for (std::size_t i = from; i < config.size(); ++i) {
      if (config[i] == '{' || config[i] == '[') ++depth;
      if ((config[i] == '}' || config[i] == ']') && --depth == 0) return config.substr(from, i + 1 - from);
    }
    return std::string();
  };
  auto replaced = [](std::string text, const std::string& was, const std::string& now) {
    for (std::size_t at = text.find(was); at != std::string::npos; at = text.find(was, at + now.size()))
      text.replace(at, was.size(), now);
    return text;
  };
  const std::size_t list = config.find("[", config.find(R"("medal_collections":)"));
  const std::string collections = value(list);
  const std::string collection = value(list + 1);
  const std::size_t medalList = collection.find("[", collection.find(R"("medals":)"));
  int depth = 0;
  std::size_t medalEnd = medalList;
  for (; medalEnd < collection.size(); ++medalEnd) {
    if (collection[medalEnd] == '[' || collection[medalEnd] == '{') ++depth;
    if ((collection[medalEnd] == ']' || collection[medalEnd] == '}') && --depth == 0) break;
  }
  const std::string medal = collection.substr(medalList + 1, medalEnd - medalList - 1);
  std::string rows;
  for (int r = 0; r < count; ++r) {
    std::string row;
    for (int m = 0; m < medals; ++m) {
      const std::string id = std::to_string(r) + "_" + std::to_string(m);
      row += (m > 0 ? "," : "") + replaced(replaced(medal, "medal_lamp", "medal_lamp_" + id), "CLUE-DEMO", "CLUE-" + id);
    }
    rows += (r > 0 ? "," : "") + collection.substr(0, medalList + 1) + row + collection.substr(medalEnd);
  }
  return config.substr(0, list) + "[" + rows + "]" + config.substr(list + collections.size());
}

// Six rows of five medals do not fit on the medal menu: the rows scroll up under a finger to the last medal,
// while the close and play buttons stay drawn over them and in reach.
TEST_F(HuntJourney, AMedalMenuOfMoreRowsThanTheScreenHoldsScrollsToTheLastMedal) {
  Start(ManyMedals(ExampleLine("clue_hunt.session", R"({"action":"config")"), 6, 5));
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  // Where the last medal's name shows, none while it is off the screen; every name is answered, in order.
  auto lastMedal = [&]() -> std::optional<Vec2> {
    std::istringstream lines(Say("@locate MedalName"));
    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(line);
    EXPECT_EQ(answers.size(), 30u);
    std::istringstream words(answers.empty() ? std::string() : answers.back().substr(std::string("@locate MedalName ").size()));
    float x = 0, y = 0;
    if (!(words >> x >> y)) return std::nullopt;
    return Vec2(x, y);
  };
  EXPECT_FALSE(lastMedal()) << "below the screen's foot";
  Say(std::vector<std::string>{"@drag 540 500 540 1500 1", "@seconds 1"});
  const auto scrolled = Frame("hunt-medals-scrolled");
  ExpectDrawn(scrolled, {"HTHMainMenuCloseButton", "HTHMainMenuPlayButton"});
  const auto last = lastMedal();
  ASSERT_TRUE(last);
  EXPECT_GT(last->y, 360.0f) << "the last name clear of the band along the foot";
  EXPECT_EQ(Reach(*last + Vec2(0.0f, 150.0f)), "HTH/MedalTile(Clone)") << "the last medal's tile takes its touch";
  for (const char* button : {"HTHMainMenuCloseButton", "HTHMainMenuPlayButton"}) {
    const auto at = Locate(button);
    ASSERT_TRUE(at) << button;
    EXPECT_EQ(Reach(*at), button);
  }
}

// The medal menu held sideways, with no rows, the example's row and more rows than the screen holds: the
// medal names that show between the header and the foot band are drawn 24 pixels to the em or more, whole
// and apart, each row's title and count whole and apart on the screen, and the close button, the play button,
// the score bar and the first medal's tile whole on the screen and reached at their centres; more rows are
// dragged up to the last medal.
struct SidewaysMedalsCase {
  Shape shape;
  int rows;  // -1: the example's own collection
  const char* name;
};
void PrintTo(const SidewaysMedalsCase& c, std::ostream* os) { *os << c.name; }
class SidewaysMedalRows : public HuntJourney, public ::testing::WithParamInterface<SidewaysMedalsCase> {};

TEST_P(SidewaysMedalRows, NamesReadLargeAndEverythingStaysWholeAndInReach) {
  const auto& [shape, rows, name] = GetParam();
  const std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
  Start(rows < 0 ? config : ManyMedals(config, rows, 5));
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
  const auto frame = Frame(std::string("sideways-medal-rows-") + name);
  const auto onScreen = [&](const engine::Rect& r) {
    return r.width > 0 && r.x >= 0 && r.y >= 0 && r.xMax() <= shape.width && r.yMax() <= shape.height;
  };
  // The score bar of the layout the menu was made in: the one whose points show.
  engine::GameObject* points = engine::World::Find("XpText");
  ASSERT_NE(points, nullptr);
  const engine::Rect foot = ScreenRectOf("MedalMenuFoot"),
                     bar = engine::ui::RectTransform::Ensure(points->transform().parent()->gameObject()).ScreenRect();
  // The texts of that name that show: on the screen, above the foot band and below the score bar.
  const auto shown = [&](std::string_view textName) {
    std::vector<const engine::ui::Text*> texts;
    for (const auto* text : engine::World::FindAll<engine::ui::Text>()) {
      const engine::Rect r = text->rectTransform().ScreenRect();
      if (text->gameObject().name == textName && text->gameObject().activeInHierarchy() && onScreen(r) &&
          r.y >= foot.yMax() && r.yMax() <= bar.y)
        texts.push_back(text);
    }
    return texts;
  };
  const auto medalNames = shown("MedalName");
  EXPECT_EQ(medalNames.empty(), rows == 0) << "a row's names show";
  for (std::size_t i = 0; i < medalNames.size(); ++i) {
    SCOPED_TRACE(medalNames[i]->text);
    const auto lines = engine::render::LinesOnScreen(*medalNames[i]);
    EXPECT_GE(lines.pixelSize, 24);
    EXPECT_EQ(lines.shown, lines.needed);
    EXPECT_TRUE(lines.wordsWhole);
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_TRUE(Apart(medalNames[i]->rectTransform().ScreenRect(), medalNames[j]->rectTransform().ScreenRect()));
  }
  const auto titles = shown("CollectionName"), counts = shown("CollectedNumber");
  EXPECT_EQ(titles.size(), counts.size());
  for (std::size_t i = 0; i < std::min(titles.size(), counts.size()); ++i)
    EXPECT_TRUE(Apart(titles[i]->rectTransform().ScreenRect(), counts[i]->rectTransform().ScreenRect()))
        << "a row's title and its count";
  EXPECT_TRUE(onScreen(bar)) << "the score bar";
  for (const char* text : {"XpText", "LevelText"}) EXPECT_TRUE(onScreen(ScreenRectOf(text))) << text;
  std::vector<std::string> buttons{"HTHMainMenuCloseButton", "HTHMainMenuPlayButton"};
  if (rows != 0) buttons.push_back("HTH/MedalTile(Clone)");
  for (const std::string& button : buttons) {
    const engine::Rect r = ScreenRectOf(button);
    EXPECT_TRUE(onScreen(r)) << button;
    EXPECT_EQ(Reach(r.center()), button);
  }
  if (rows <= 1) return;
  // Dragged up, the rows follow the finger to the last medal, which shows clear of the foot band and takes
  // its touch.
  const std::string x = std::to_string(shape.width / 2);
  for (int drag = 0; drag < 3; ++drag) Say(std::vector<std::string>{"@drag " + x + " 300 " + x + " 900 1", "@seconds 1"});
  Frame(std::string("sideways-medal-rows-") + name + "-scrolled");
  const auto scrolled = shown("MedalName");
  const auto last = std::find_if(scrolled.begin(), scrolled.end(), [&](const engine::ui::Text* text) {
    return text->transform().parent()->GetSiblingIndex() == 4 &&
           text->transform().parent()->parent()->parent()->GetSiblingIndex() == rows - 1;
  });
  ASSERT_NE(last, scrolled.end()) << "the last row's last medal shows";
  const engine::Rect tile = engine::ui::RectTransform::Ensure((*last)->transform().parent()->gameObject()).ScreenRect();
  EXPECT_EQ(Reach(Vec2(tile.center().x, tile.yMax() - 20.0f)), "HTH/MedalTile(Clone)");
}

INSTANTIATE_TEST_SUITE_P(Shapes, SidewaysMedalRows,
                         ::testing::Values(SidewaysMedalsCase{{1920, 1080}, 0, "1920x1080_none"},
                                           SidewaysMedalsCase{{1920, 1080}, -1, "1920x1080_example"},
                                           SidewaysMedalsCase{{1920, 1080}, 6, "1920x1080_many"},
                                           SidewaysMedalsCase{{2340, 1080}, 0, "2340x1080_none"},
                                           SidewaysMedalsCase{{2340, 1080}, 6, "2340x1080_many"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row of five medals, opened upright and turned to each shape: its tiles keep a margin from the screen's
// sides (the frame shows the menu's ground along both edges beside them), stand apart, their names whole
// and readable, and each takes a touch at its centre; turned upright again, they stand where they stood.
class FullMedalRow : public HuntJourney, public ::testing::WithParamInterface<Shape> {
 protected:
  static std::vector<engine::Rect> Tiles() {
    std::vector<engine::Rect> tiles;
    for (auto* tile : engine::World::FindAll<MedalUI>())
      if (tile->gameObject().activeInHierarchy())
        tiles.push_back(engine::ui::RectTransform::Ensure(tile->gameObject()).ScreenRect());
    std::sort(tiles.begin(), tiles.end(), [](const engine::Rect& a, const engine::Rect& b) { return a.x < b.x; });
    return tiles;
  }
};

TEST_P(FullMedalRow, ItsTilesKeepOffTheScreensSidesWholeApartAndInReach) {
  const Shape shape = GetParam();
  Start(ManyMedals(ExampleLine("clue_hunt.session", R"({"action":"config")"), 1, 5));
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  const std::vector<engine::Rect> upright = Tiles();
  ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
  const auto frame = Frame("full-medal-row-" + shape.Name());
  const std::vector<engine::Rect> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 5u);
  const float margin = 0.05f * static_cast<float>(shape.width);
  EXPECT_GE(tiles.front().x, margin) << "the first tile from the screen's left side";
  EXPECT_LE(tiles.back().xMax(), static_cast<float>(shape.width) - margin) << "the last tile from the right side";
  // Beside the row, at the screen's very edges, only the menu's ground shows.
  const engine::Rect row{tiles.front().x, tiles.front().y, tiles.back().xMax() - tiles.front().x, tiles.front().height};
  const std::array<int, 4> ground = Pixel(frame, Vec2(2.0f, row.yMax() + 20.0f));
  for (float y = row.y + 2.0f; y < row.yMax() - 2.0f; y += 4.0f)
    for (const float x : {2.0f, static_cast<float>(shape.width) - 3.0f})
      EXPECT_EQ(Pixel(frame, Vec2(x, y)), ground) << "drawn at the screen's edge at " << x << " " << y;
  for (std::size_t i = 1; i < tiles.size(); ++i) EXPECT_TRUE(Apart(tiles[i - 1], tiles[i])) << "tiles " << i - 1 << " and " << i;
  for (const engine::Rect& tile : tiles) EXPECT_EQ(Reach(tile.center()), "HTH/MedalTile(Clone)");
  int names = 0;
  for (const auto* text : engine::World::FindAll<engine::ui::Text>()) {
    if (text->gameObject().name != "MedalName" || !text->gameObject().activeInHierarchy()) continue;
    ++names;
    const auto lines = engine::render::LinesOnScreen(*text);
    EXPECT_GE(lines.pixelSize, 14);
    EXPECT_EQ(lines.shown, lines.needed);
    EXPECT_TRUE(lines.wordsWhole);
  }
  EXPECT_EQ(names, 5);
  ExpectDrawn(frame, {"CollectionName", "CollectedNumber", "HTHMainMenuCloseButton"});
  ASSERT_NO_FATAL_FAILURE(Turn(1080, 1920));
  const std::vector<engine::Rect> again = Tiles();
  ASSERT_EQ(again.size(), upright.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_FLOAT_EQ(again[i].x, upright[i].x);
    EXPECT_FLOAT_EQ(again[i].width, upright[i].width);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FullMedalRow,
                         ::testing::Values(Shape{1080, 1920}, Shape{720, 1280}, Shape{480, 854}, Shape{854, 480},
                                           Shape{1280, 720}, Shape{1920, 1080}, Shape{1536, 2048}, Shape{1440, 3120}),
                         [](const auto& info) { return info.param.Name(); });

// The whole hunt road in one shape, the run started in it: the landing's score bar shows the user's points
// and level over the hunt's name, whole and clear of the title and the buttons; the medal menu's close
// button stands clear of its score bar and takes its touch, and the medal's name keeps off its plate's
// sides; a clue found and the medal menu's count-up seen, the landing shows the new points and level, and
// so does it the next day, in a new run on the same data.
class HuntRoadInEachShape : public HuntJourney, public ::testing::WithParamInterface<Shape> {
 protected:
  // Every shown text of that name.
  static std::vector<engine::Rect> TextsNamed(std::string_view name) {
    std::vector<engine::Rect> rects;
    for (auto* text : engine::World::FindAll<engine::ui::Text>())
      if (text->gameObject().name == name && Shows(*text)) rects.push_back(text->rectTransform().ScreenRect());
    return rects;
  }
  void ExpectLandingScore(const std::string& label, const std::string& points, const std::string& level) {
    SCOPED_TRACE(label);
    ASSERT_EQ(State(), "HuntTheHint");
    EXPECT_EQ(Words("LandingXpText"), points);
    EXPECT_EQ(Words("LandingLevelText"), level);
    const auto frame = Frame("hunt-road-" + label + "-" + GetParam().Name());
    ExpectDrawn(frame, {"LandingXpText", "LandingLevelText"});
    engine::GameObject* text = engine::World::Find("LandingXpText");
    ASSERT_NE(text, nullptr);
    const engine::Rect bar = engine::ui::RectTransform::Ensure(text->transform().parent()->gameObject()).ScreenRect();
    EXPECT_TRUE(Inside(bar, GetParam().width, GetParam().height)) << "the score bar is cut off";
    const auto titles = TextsNamed("Title");
    EXPECT_EQ(titles.size(), 2u);
    for (const engine::Rect& title : titles) EXPECT_TRUE(Apart(bar, title)) << "the score bar over the title";
    for (const char* button : {"HTHLandingCloseButton", "HTHPlayButton", "HTHMedalsButton"}) {
      EXPECT_TRUE(Apart(bar, ScreenRectOf(button))) << "the score bar over " << button;
      EXPECT_TRUE(Listed(button)) << button;
    }
  }
  void ExpectMedalMenuClear(const std::string& label) {
    SCOPED_TRACE(label);
    ASSERT_EQ(State(), "HTHMainMenu");
    const auto frame = Frame("hunt-road-" + label + "-" + GetParam().Name());
    engine::GameObject* text = engine::World::Find("XpText");
    ASSERT_NE(text, nullptr);
    const engine::Rect bar = engine::ui::RectTransform::Ensure(text->transform().parent()->gameObject()).ScreenRect(),
                       close = ScreenRectOf("HTHMainMenuCloseButton");
    // Clear for a fingertip to tell them apart: a gap beside or below the bar.
    const float gap = std::max({close.x - bar.xMax(), bar.x - close.xMax(), bar.y - close.yMax(), close.y - bar.yMax()});
    EXPECT_GE(gap, 8.0f) << "between the close button and the score bar";
    EXPECT_EQ(Reach(close.center()), "HTHMainMenuCloseButton");
    // The name's letters stand off the plate's sides: its strips along them show the plate alone.
    const engine::Rect plate = ScreenRectOf("MedalNamePlate");
    ASSERT_GT(plate.width, 20.0f);
    const std::array<int, 4> ground = Pixel(frame, plate.center() + Vec2(0.0f, plate.height / 2.0f - 2.0f));
    int inked = 0;
    for (float y = plate.y + 2.0f; y < plate.yMax() - 2.0f; y += 1.0f)
      for (const float x : {plate.x + 2.0f, plate.x + 3.0f, plate.x + 4.0f, plate.x + 5.0f, plate.xMax() - 6.0f,
                            plate.xMax() - 5.0f, plate.xMax() - 4.0f, plate.xMax() - 3.0f}) {
        const auto p = Pixel(frame, Vec2(x, y));
        inked += std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) > 24;
      }
    EXPECT_EQ(inked, 0) << "pixels of the medal's name at its plate's sides";
    EXPECT_FALSE(Words("MedalName").empty());
  }
};

TEST_P(HuntRoadInEachShape, TheLandingShowsThePointsAndTheMedalMenuKeepsItsCloseAndNamesClear) {
  const Shape shape = GetParam();
  const std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
  ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
  Start(config);
  Say({HostState("menu"), "@seconds 1.5"});
  Press("HuntTheHintButton");
  Say("@seconds 1.5");
  ASSERT_NO_FATAL_FAILURE(ExpectLandingScore("landing-first", "0 POINTS", "1"));
  Press("HTHMedalsButton");
  Say("@seconds 2");
  ASSERT_NO_FATAL_FAILURE(ExpectMedalMenuClear("medals-first"));

  Press("HTHMainMenuPlayButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HTHQRCapture");
  ASSERT_NO_FATAL_FAILURE(FindTheClueWhereverItsPictureStands());
  EXPECT_EQ(Tracks("Activation Challenge End Screen").size(), 1u);
  Press("ClueViewMedalsButton");
  // Once the score bar has counted up to 1100, past the first user level.
  Say("@seconds 6");
  EXPECT_EQ(Words("XpText"), "1100 POINTS");
  ASSERT_NO_FATAL_FAILURE(ExpectMedalMenuClear("medals-won"));
  Press("HTHMainMenuCloseButton");
  Say("@seconds 2");
  ASSERT_NO_FATAL_FAILURE(ExpectLandingScore("landing-won", "1100 POINTS", "2"));
  Press("HTHLandingCloseButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EverGreen");

  // The next day: a new run on the same data, configured again.
  Restart();
  device->SetDemoUrl(server.BaseUrl());
  ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
  Say({"@permission camera granted", "@seconds 1", config, "@seconds 1.5", HostState("menu"), "@seconds 1.5"});
  Press("HuntTheHintButton");
  Say("@seconds 1.5");
  ASSERT_NO_FATAL_FAILURE(ExpectLandingScore("landing-next-day", "1100 POINTS", "2"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, HuntRoadInEachShape,
                         ::testing::Values(Shape{1080, 1920}, Shape{1920, 1080}, Shape{1200, 1600}, Shape{720, 1280},
                                           Shape{1280, 720}, Shape{1080, 2340}),
                         [](const auto& info) { return info.param.Name(); });

// The clue search's bar after a miss, in each shape either way round, with a clue whose words take more
// than a line: the clue, the encouragement and the points left each stand whole on the screen, readable,
// their boxes clear of each other and of the back button, which a touch at its centre presses.
class ClueSearchBar : public HuntJourney, public ::testing::WithParamInterface<Shape> {};

TEST_P(ClueSearchBar, ItsWordsStandWholeBesideTheBackButton) {
  const Shape shape = GetParam();
  ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
  Start(Replaced(ExampleLine("clue_hunt.session", R"({"action":"config")"), "Find the lamp",
                 "Find the lamp that lights the harbour wall"));
  Say({HostState("hth-qr"), "@seconds 2"});
  Say(std::vector<std::string>{"@qr CLUE-DEMO", "@seconds 2.5"});
  Press("HuntThisHintButton");
  Say("@seconds 1");
  ASSERT_EQ(State(), "HTHFindTheClue");
  const engine::Rect picture = ScreenRectOf("ClueImage");
  Say({"@tap " + std::to_string(picture.x + 0.75f * picture.width) + " " +
           std::to_string(picture.y + 0.25f * picture.height),
       "@frames 2"});
  Frame("hunt-search-bar-" + shape.Name());
  EXPECT_EQ(Words("BonusText"), "+800 POINTS");
  const std::vector<std::string> texts{"InstructionText", "RewardText", "BonusText"};
  std::vector<std::pair<std::string, engine::Rect>> boxes{{"HTHBackButton", ScreenRectOf("HTHBackButton")}};
  for (const std::string& name : texts) {
    const engine::Rect box = ScreenRectOf(name);
    EXPECT_TRUE(Inside(box, shape.width, shape.height))
        << name << " is cut off: " << box.x << " " << box.y << " " << box.width << "x" << box.height;
    for (const auto& [other, rect] : boxes) EXPECT_TRUE(Apart(box, rect)) << name << " lies over " << other;
    boxes.emplace_back(name, box);
  }
  ExpectReadableAndPressable(texts, {"HTHBackButton"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClueSearchBar,
                         ::testing::Values(Shape{2048, 1536}, Shape{1440, 1080}, Shape{1920, 1080},
                                           Shape{2340, 1080}, Shape{1280, 720}, Shape{1536, 2048},
                                           Shape{1080, 1920}),
                         [](const auto& info) { return info.param.Name(); });

// The hunt's landing and its popups held sideways or on a small phone: their words read and their buttons
// take a fingertip (fewer pixels to the em and across on the small phone's fewer pixels).
enum class HuntScreen { Landing, ClueDetected, ClueFound };
struct SidewaysHuntCase {
  const char* name;
  HuntScreen screen;
  Shape shape;
  std::vector<std::string> texts, buttons;
  int em = 20;
  float fingertip = 90.0f;
};
void PrintTo(const SidewaysHuntCase& c, std::ostream* os) { *os << c.name; }
class SidewaysHuntScreens : public HuntJourney, public ::testing::WithParamInterface<SidewaysHuntCase> {};

TEST_P(SidewaysHuntScreens, WordsReadAndButtonsTakeAFingertip) {
  const SidewaysHuntCase& row = GetParam();
  switch (row.screen) {
    case HuntScreen::Landing:
      Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
      Say({HostState("menu"), "@seconds 1.5"});
      Press("HuntTheHintButton");
      Say("@seconds 1.5");
      ASSERT_EQ(State(), "HuntTheHint");
      break;
    case HuntScreen::ClueDetected:
      Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
      Say({HostState("hth-qr"), "@seconds 2"});
      Say(std::vector<std::string>{"@qr CLUE-DEMO", "@seconds 2.5"});
      ASSERT_EQ(State(), "HTHClueDetected");
      break;
    case HuntScreen::ClueFound:
      ASSERT_NO_FATAL_FAILURE(OpenTheClueSearch());
      ASSERT_TRUE(FindTheLamp());
      ASSERT_EQ(State(), "HTHCongrats");
      break;
  }
  ASSERT_NO_FATAL_FAILURE(Turn(row.shape.width, row.shape.height));
  Say("@seconds 1");
  Frame(std::string("sideways-hunt-") + row.name);
  ExpectReadableAndPressable(row.texts, row.buttons, row.em, row.fingertip);
}

const std::vector<std::string> kLandingTexts{"Title", "Label", "LandingXpText", "LandingLevelText"};
const std::vector<std::string> kLandingButtons{"HTHPlayButton", "HTHMedalsButton", "HTHLandingCloseButton"};
const std::vector<std::string> kClueFoundButtons{"ClueKeepPlayingButton", "ClueViewMedalsButton"};
INSTANTIATE_TEST_SUITE_P(
    Shapes, SidewaysHuntScreens,
    ::testing::Values(
        SidewaysHuntCase{"landing_1920x1080", HuntScreen::Landing, {1920, 1080}, kLandingTexts, kLandingButtons},
        SidewaysHuntCase{"landing_2340x1080", HuntScreen::Landing, {2340, 1080}, kLandingTexts, kLandingButtons},
        SidewaysHuntCase{"clue_detected_1920x1080", HuntScreen::ClueDetected, {1920, 1080},
                         {"Message", "AwardedXP", "Label"}, {"HuntThisHintButton"}},
        SidewaysHuntCase{"clue_detected_2340x1080", HuntScreen::ClueDetected, {2340, 1080},
                         {"Message", "AwardedXP", "Label"}, {"HuntThisHintButton"}},
        SidewaysHuntCase{"clue_found_1920x1080", HuntScreen::ClueFound, {1920, 1080}, {"Message", "AwardedXP", "Label"},
                         kClueFoundButtons}),
    [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(
    SmallPhones, SidewaysHuntScreens,
    ::testing::Values(
        SidewaysHuntCase{"landing_720x1280", HuntScreen::Landing, {720, 1280}, kLandingTexts, kLandingButtons, 14, 60},
        SidewaysHuntCase{"landing_750x1334", HuntScreen::Landing, {750, 1334}, kLandingTexts, kLandingButtons, 14, 60},
        SidewaysHuntCase{"landing_1280x720", HuntScreen::Landing, {1280, 720}, kLandingTexts, kLandingButtons, 14, 60},
        SidewaysHuntCase{"clue_detected_720x1280", HuntScreen::ClueDetected, {720, 1280},
                         {"Message", "AwardedXP", "Label"}, {"HuntThisHintButton"}, 14, 60},
        SidewaysHuntCase{"clue_detected_1280x720", HuntScreen::ClueDetected, {1280, 720},
                         {"Message", "AwardedXP", "Label"}, {"HuntThisHintButton"}, 14, 60},
        SidewaysHuntCase{"clue_found_720x1280", HuntScreen::ClueFound, {720, 1280}, {"Message", "AwardedXP", "Label"},
                         kClueFoundButtons, 14, 60},
        SidewaysHuntCase{"clue_found_1280x720", HuntScreen::ClueFound, {1280, 720}, {"Message", "AwardedXP", "Label"},
                         kClueFoundButtons, 14, 60}),
    [](const auto& info) { return std::string(info.param.name); });

// The same hunt with the screen turned to landscape in the lobby: the landing screen, the medal menu, the
// scanner, the clue popups and the search keep every button the user needs on the screen, in reach of a
// touch at its centre, and the search's back button lies clear of the clue's picture, within the bar along
// the top.
TEST_F(Journey, InLandscapeTheClueHuntKeepsEveryButtonInReach) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"orientlandscapeleft","data":{}})", "@seconds 1"});
  ASSERT_EQ(Say("@screen"), "@screen 1920 1080 LandscapeLeft\n");
  Press("HuntTheHintButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HuntTheHint");
  ExpectDrawn(Frame("landscape-hunt-landing"), {"HTHLandingCloseButton", "HTHPlayButton", "HTHMedalsButton"});
  Press("HTHMedalsButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HTHMainMenu");
  ExpectDrawn(Frame("landscape-hunt-medals"), {"HTHMainMenuCloseButton", "HTHMainMenuPlayButton", "MedalImage"});
  Press("HTHMainMenuCloseButton");
  Say("@seconds 1.5");
  Press("HTHPlayButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HTHQRCapture");
  Say({"@camera-feed " + kClueCode.string(), "@seconds 1.5"});
  Say({"@camera-feed " + (scratch.path() / "feed.png").string(), "@seconds 2"});
  ASSERT_EQ(State(), "HTHClueDetected");
  ExpectDrawn(Frame("landscape-hunt-clue-popup"), {"HuntThisHintButton"});
  Press("HuntThisHintButton");
  Say("@seconds 1");
  ASSERT_EQ(State(), "HTHFindTheClue");
  // The picture fills a frame at the screen's centre, the lamp in the middle of its top-left quarter. The
  // back button covers no part of it: a finger on the picture's top-left corner is on the picture.
  const engine::Rect picture = ScreenRectOf("ClueImage");
  const Vec2 lamp(picture.x + 0.25f * picture.width, picture.y + 0.75f * picture.height);
  EXPECT_TRUE(RunUntil([&] { return Sunny(Pixel(Screen(), lamp)); }, 300)) << "the clue's lamp";
  ExpectDrawn(Frame("landscape-hunt-search"), {"HTHBackButton", "ClueImage"});
  EXPECT_TRUE(Apart(ScreenRectOf("HTHBackButton"), picture)) << "the back button over the picture";
  const engine::Rect back = ScreenRectOf("HTHBackButton"), bar = ScreenRectOf("Header");
  EXPECT_TRUE(bar.x <= back.x && back.xMax() <= bar.xMax() && bar.y <= back.y && back.yMax() <= bar.yMax())
      << "the back button hangs out of the bar along the top";
  EXPECT_NE(Reach(Vec2(picture.x + 4.0f, picture.yMax() - 4.0f)), "HTHBackButton") << "the picture's corner";
  EXPECT_GT(picture.width, 0.5f * 1920.0f) << "the picture still fills most of the screen";
  Say({"@tap " + std::to_string(lamp.x) + " " + std::to_string(lamp.y), "@seconds 2.5"});
  ASSERT_EQ(State(), "HTHCongrats");
  ExpectDrawn(Frame("landscape-hunt-found"), {"ClueKeepPlayingButton", "ClueViewMedalsButton"});
  Press("ClueViewMedalsButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HTHMainMenu");
  Press("HTHMainMenuCloseButton");
  Say("@seconds 1.5");
  Press("HTHLandingCloseButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen");
  ExpectDrawn(Frame("landscape-hunt-lobby"), {"LobbyCloseButton", "HuntTheHintButton"});
}

// A level reached late in the medal menu's count-up makes its badge pulse on after the points have stopped;
// the menu closed during that pulse and opened again shows the badge at its own size, not stuck part-way
// grown over the bar's edge.
class ScoreBarBadge : public HuntJourney, public ::testing::WithParamInterface<Shape> {};

TEST_P(ScoreBarBadge, StandsAtItsOwnSizeWhenTheMenuOpensAgainAfterClosingMidPulse) {
  const Shape shape = GetParam();
  ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  const float rest = ScreenRectOf("LevelBadge").width;
  ASSERT_GT(rest, 20.0f);
  Press("HTHMainMenuPlayButton");
  Say("@seconds 2");
  ASSERT_NO_FATAL_FAILURE(FindTheClueWhereverItsPictureStands());
  Press("ClueViewMedalsButton");
  // 0 to 1100 points passes the first level at 501, nearly half-way: the badge grows and shrinks back
  // for longer than the points take.
  ASSERT_TRUE(RunUntil([&] { return Words("XpText") == "1100 POINTS"; }, 200));
  EXPECT_EQ(Words("LevelText"), "2");
  Say("@frames 5");
  ASSERT_GT(ScreenRectOf("LevelBadge").width, rest + 2.0f) << "the badge's pulse outlasts the count-up";
  Press("HTHMainMenuCloseButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HuntTheHint");
  Press("HTHMedalsButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "HTHMainMenu");
  EXPECT_EQ(Words("XpText"), "1100 POINTS");
  EXPECT_NEAR(ScreenRectOf("LevelBadge").width, rest, 0.5f);
  ExpectDrawn(Frame("hunt-badge-again-" + shape.Name()), {"LevelText", "XpText"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScoreBarBadge,
                         ::testing::Values(Shape{1080, 1920}, Shape{1920, 1080}, Shape{720, 1280}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace journeys
