// The camera view as the host app's developer drives it: links to each place sent while another screen is
// open, before the pack's files are fetched, twice, and before the configuration; a configuration sent before
// the camera is granted; a message in the frame a permission question's Continue is tapped; the day-of-show
// tile notice; texts that are not messages the bridge knows. Each time the screen the user then sees, the
// answers and the log.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input.hpp"
#include "engine/world.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

const std::string& DemoConfig() {
  static const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  return config;
}

std::string Reply(const std::string& action) {
  return R"({"action":"log","data":["Action Received",")" + action + "\"]}";
}

std::string TilePublish(const std::string& id) {
  return R"({"action":"ontilepublish","data":{"mode":"dos","id":")" + id + R"("}})";
}

class HostJourney : public Journey {
 protected:
  // The demo pack configured, the camera request passed, the lobby open.
  void ToTheLobby() {
    Start(DemoConfig());
    Say({HostState("menu"), "@seconds 1.5"});
    ASSERT_EQ(State(), "EverGreen");
  }
  // The host's lines from here on.
  std::size_t Mark() const { return out.str().size(); }
  std::vector<std::string> HostLinesSince(std::size_t mark) const {
    std::vector<std::string> lines;
    std::istringstream in(out.str().substr(mark));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int Count(const std::vector<std::string>& lines, const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

struct Link {
  const char* id;
  const char* state;  // where the user ends up
  const char* shown;  // an object drawn there
};

const Link kLinks[] = {
    {"menu", "EverGreen", "StickersButton"},
    {"screen_menu", "EverGreen", "InteractiveButton"},
    // The first sticker screen after a configuration hands over to its intro.
    {"stickers", "EvergreenIntro", "IntroOkayButton"},
    {"games", "Games", "GamesBackButton"},
    {"screen_games", "Games", "Start_evergreen_basketball"},
    {"hth", "HuntTheHint", "HTHPlayButton"},
    {"hth-qr", "HTHQRCapture", "HTHBackButton"},
    {"screen_dos", "DayOfShowIntro", "DOSIntroContinueButton"},
    {"marker_detect", "MarkersShowIntro", "MarkersIntroContinueButton"},
    {"screen_packs", "Packs", "PackButton_demo_pack"},
    // A pack or one of its stickers whose files are not fetched yet: the download is offered first.
    {"demo_pack", "DownloadStickerPackCheck", "StickersDownloadButton"},
    {"sticker_demo_meadow", "DownloadStickerPackCheck", "StickersDownloadButton"},
    // An id that names nothing is taken as a sticker still to fetch, of the first pack.
    {"no_such_sticker", "DownloadStickerPackCheck", "StickersDownloadButton"},
};

class HostLinkJourney : public HostJourney, public ::testing::WithParamInterface<Link> {};

// The games menu is open and the pack's files are not fetched yet when the host sends the link.
TEST_P(HostLinkJourney, FromTheGamesMenuTheLinkOpensItsPlace) {
  const Link& link = GetParam();
  ToTheLobby();
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  const std::size_t mark = Mark();
  Say({HostState(link.id, "pre"), "@seconds 2"});
  EXPECT_EQ(State(), link.state);
  ExpectDrawn(Frame(std::string("host-games-") + link.id), {link.shown});
  EXPECT_EQ(Count(HostLinesSince(mark), Reply("state")), 1);
  // Only the day-of-show route reports a tile tap.
  EXPECT_EQ(Tracks("Tile Clicked").size(), std::string(link.id) == "screen_dos" ? 1u : 0u);
}

// The host wakes the idle view with the same link twice in one frame: each is answered, and the user sees
// one copy of its place, its scene built at most once.
TEST_P(HostLinkJourney, TwiceInOneFrameFromTheIdleViewTheLinkOpensOneCopyOfItsPlace) {
  const Link& link = GetParam();
  Start(DemoConfig());
  ASSERT_EQ(State(), "Iddle");
  const std::size_t mark = Mark();
  const int loads = engine::Scenes::LoadCount();
  Say({HostState(link.id), HostState(link.id), "@seconds 3"});
  EXPECT_EQ(State(), link.state);
  EXPECT_LE(engine::Scenes::LoadCount() - loads, 1);
  EXPECT_EQ(Count(HostLinesSince(mark), Reply("state")), 2);
  ExpectDrawn(Frame(std::string("host-idle-twice-") + link.id), {link.shown});
  EXPECT_EQ(LocateAll(link.shown).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Links, HostLinkJourney, ::testing::ValuesIn(kLinks), [](const auto& info) {
  std::string name = info.param.id;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
});

struct ComingSoonLink {
  const char* label;
  const char* from;  // the screen the host's link is sent from: the games menu, or none for the idle view
  const char* id;
};

const ComingSoonLink kComingSoonLinks[] = {
    {"AStickerFromTheGamesMenu", "games", "sticker_demo_meadow"},
    {"ThePackFromTheGamesMenu", "games", "demo_pack"},
    {"AStickerFromTheIdleView", nullptr, "sticker_demo_sunset"},
};

class ComingSoonLinkJourney : public HostJourney, public ::testing::WithParamInterface<ComingSoonLink> {};

// The host links to a pack it configures as coming soon, or to one of its stickers, none of them fetched:
// the download is not offered for such a pack, so the user gets the packs menu with the pack marked as coming
// soon and the close button, not the download check's bare screen with nothing to press.
TEST_P(ComingSoonLinkJourney, OpensThePacksMenuWithThePackMarkedComingSoon) {
  const ComingSoonLink& link = GetParam();
  Start(Replaced(DemoConfig(), R"("state":"active")", R"("state":"coming_soon")"));
  if (link.from != nullptr) {
    Say({HostState(link.from), "@seconds 1.5"});
    ASSERT_EQ(State(), "Games");
  }
  Say({HostState(link.id, "pre"), "@seconds 2"});
  EXPECT_EQ(State(), "Packs");
  EXPECT_FALSE(Listed("StickersDownloadButton"));
  ExpectDrawn(Frame(std::string("host-coming-soon-") + link.label), {"ComingSoonBanner", "PacksCloseButton"});
  // The pack stays closed to a tap, and the close button leads to the lobby.
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "Packs");
  Press("PacksCloseButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen");
  ExpectDrawn(Frame(std::string("host-coming-soon-closed-") + link.label), {"StickersButton", "InteractiveButton"});
}

INSTANTIATE_TEST_SUITE_P(Links, ComingSoonLinkJourney, ::testing::ValuesIn(kComingSoonLinks),
                         [](const auto& info) { return std::string(info.param.label); });

// The host's "stickers" link on a fresh install, before any pack is fetched: past the intro the floor is
// tapped, the rail has nothing to offer and the lobby comes up with its tiles, and stays up: the link is
// done with rather than opening the empty sticker screen again.
TEST_F(HostJourney, TheStickersLinkWithNothingFetchedEndsInTheLobbyOnceTheFloorIsTapped) {
  Start(DemoConfig());
  Say({HostState("stickers"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EvergreenIntro");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2"});
  ASSERT_EQ(State(), "StickersInstructions");
  Say(std::vector<std::string>{"@tap 540 900", "@seconds 3"});
  EXPECT_EQ(State(), "EverGreen");
  ExpectDrawn(Frame("host-stickers-nothing-fetched"), {"StickersButton", "InteractiveButton", "LobbyCloseButton"});
  Say("@seconds 2");
  EXPECT_EQ(State(), "EverGreen");
  EXPECT_TRUE(Listed("StickersButton"));
  EXPECT_EQ(Tracks("AR Sticker Placement"), std::vector<std::string>{});
}

// The same link twice, in one frame and then again later, opens its place once and is answered each time.
TEST_F(HostJourney, TheSameLinkTwiceOpensItsPlaceOnceAndIsAnsweredTwice) {
  ToTheLobby();
  std::size_t mark = Mark();
  Say({HostState("screen_packs"), HostState("screen_packs"), "@seconds 2"});
  EXPECT_EQ(State(), "Packs");
  EXPECT_EQ(Count(HostLinesSince(mark), Reply("state")), 2);
  ExpectDrawn(Frame("host-packs-twice"), {"PackButton_demo_pack", "PacksCloseButton"});
  mark = Mark();
  Say({HostState("screen_packs"), "@seconds 2"});
  EXPECT_EQ(State(), "Packs");
  EXPECT_EQ(Count(HostLinesSince(mark), Reply("state")), 1);
  ExpectDrawn(Frame("host-packs-again"), {"PackButton_demo_pack", "PacksCloseButton"});
  Press("PacksCloseButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen");
}

// A link sent before the app has declared itself ready is answered and does not stand in the way: the
// configuration, the camera request and the host's next link work as on a first start.
TEST_F(HostJourney, ALinkBeforeTheConfigurationLeavesTheStartAsItWas) {
  Say({HostState("games", "dos"), "@frames 1"});
  EXPECT_EQ(Count(HostLinesSince(0), Reply("state")), 1);
  Start(DemoConfig());
  EXPECT_EQ(State(), "Iddle");
  const std::vector<std::string> lines = HostLinesSince(0);
  EXPECT_EQ(Count(lines, R"({"action":"ready","data":[]})"), 2) << "at the start and after the camera request";
  Say({HostState("games"), "@seconds 2"});
  EXPECT_EQ(State(), "Games");
  ExpectDrawn(Frame("host-games-after-early-link"), {"GamesBackButton", "Start_evergreen_basketball"});
}

// On a fresh install the user cancels the camera request: the host hears "close" and the view goes idle.
// Opened again, the view says "ready"; the configuration that answers it is dropped while the camera is
// still not granted, and asks nothing, but the host's link brings the request back, whole and in reach. Its
// Continue grants the camera and the app starts: "ready" again, and the configuration then sent is used.
TEST_F(HostJourney, ACancelledCameraRequestClosesTheViewAndTheHostsNextLinkAsksAgain) {
  const std::string ready = R"({"action":"ready","data":[]})";
  Say(std::vector<std::string>{"@permission camera grant-on-ask", "@seconds 1"});
  ASSERT_TRUE(Listed("Continue"));
  std::size_t mark = Mark();
  Press("Cancel");
  Say("@seconds 1");
  EXPECT_EQ(State(), "Iddle");
  EXPECT_EQ(Count(HostLinesSince(mark), R"({"action":"close","data":[]})"), 1);
  mark = Mark();
  Say(std::vector<std::string>{"@focus false", "@frames 2", "@focus true", "@seconds 1"});
  EXPECT_EQ(Count(HostLinesSince(mark), ready), 1) << "the view opened again";
  Say({DemoConfig(), "@frames 8"});
  EXPECT_EQ(State(), "Iddle") << "the configuration asks nothing while the camera is not granted";
  EXPECT_TRUE(Buttons().empty());
  Say({HostState("menu"), "@seconds 1"});
  EXPECT_EQ(State(), "AllowCameraAsk");
  ExpectDrawn(Frame("host-camera-asked-again"), {"Continue", "Cancel"});
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"Continue", "Cancel"}));
  mark = Mark();
  Press("Continue");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "Iddle");
  EXPECT_EQ(Count(HostLinesSince(mark), ready), 1);
  Say({DemoConfig(), "@frames 3", HostState("screen_packs"), "@seconds 2"});
  ASSERT_EQ(State(), "Packs");
  ExpectDrawn(Frame("host-camera-granted-packs"), {"PackButton_demo_pack", "PacksCloseButton"});
}

// On a fresh install whose camera the OS grants only when asked, a configuration sent after the first
// "ready", while the camera request is up, is dropped whole and the log says why and what the app waits
// for; the packs menu after the grant has none of it. The configuration the host sends after the second
// "ready" is the one used.
TEST_F(HostJourney, AConfigurationBeforeTheCameraIsGrantedIsDroppedAndTheOneAfterTheNextReadyIsUsed) {
  const std::string ready = R"({"action":"ready","data":[]})";
  Say(std::vector<std::string>{"@permission camera grant-on-ask", "@seconds 1"});
  ASSERT_EQ(Count(HostLinesSince(0), ready), 1);
  ASSERT_TRUE(Listed("Continue"));
  Say({DemoConfig(), "@frames 3"});
  EXPECT_EQ(Count(HostLinesSince(0), Reply("config")), 1);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning,
                             "config message ignored: no camera permission yet. Nothing of it is kept; the "
                             "configuration sent after the next \"ready\" (once the permission is granted) is used"));
  EXPECT_TRUE(Listed("Continue")) << "the request stays up";
  Press("Continue");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Iddle");
  ASSERT_EQ(Count(HostLinesSince(0), ready), 2);
  Say({HostState("screen_packs"), "@seconds 2"});
  ASSERT_EQ(State(), "Packs");
  EXPECT_FALSE(Locate("PackButton_demo_pack")) << "a pack of the dropped configuration";
  ExpectDrawn(Frame("host-config-before-grant"), {"PacksCloseButton"});
  sink->Clear();
  Say({DemoConfig(), "@frames 3", HostState("screen_packs"), "@seconds 2"});
  EXPECT_FALSE(sink->Contains("config message ignored"));
  ASSERT_EQ(State(), "Packs");
  ExpectDrawn(Frame("host-config-after-ready"), {"PackButton_demo_pack", "PacksCloseButton"});
}

// The host's turns and the phone's own reshaping agree on which way the screen is held: a wide screen is
// landscape, the way the host turned it when it did, a tall one portrait; the lobby's way back to the host
// stays drawn and in reach each time.
TEST_F(HostJourney, TheHostsTurnsAndTheScreensShapeAgreeOnTheOrientation) {
  ToTheLobby();
  struct Step {
    std::string line;
    const char* screen;
  };
  const Step steps[] = {
      {"@screen 2340 1080", "2340 1080 LandscapeLeft"},
      {R"({"action":"orientlandscaperight","data":{}})", "2340 1080 LandscapeRight"},
      {"@screen 1920 1080", "1920 1080 LandscapeRight"},
      {R"({"action":"orientportrait","data":{}})", "1080 1920 Portrait"},
      {"@screen 1440 1080", "1440 1080 LandscapeLeft"},
      {"@screen 1080 2340", "1080 2340 Portrait"},
      {R"({"action":"orientlandscapeleft","data":{}})", "2340 1080 LandscapeLeft"},
      {"@screen 1080 1920", "1080 1920 Portrait"},
  };
  int step = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    Say({s.line, "@frames 2"});
    EXPECT_EQ(Say("@screen"), std::string("@screen ") + s.screen + "\n");
    // A feed of the screen's new size, so that what is drawn tells from it.
    const int width = engine::screen::Width(), height = engine::screen::Height();
    const fs::path feed = scratch.path() / ("feed-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    if (!fs::exists(feed)) {
      ASSERT_TRUE(engine::image::WritePng(FeedPicture(width, height), feed));
    }
    Say({"@camera-feed " + feed.string(), "@frames 2"});
    ExpectDrawn(Frame("host-turn-" + std::to_string(step++)), {"LobbyCloseButton", "StickersButton"});
    if (const auto close = Locate("LobbyCloseButton")) {
      EXPECT_EQ(Reach(*close), "LobbyCloseButton");
    }
  }
}

// Held sideways, the games menu's rows keep the layout they have upright: the configured game in the middle
// of the hero row and of the tile row, the coming-soon game one place to its right in both, at the rows'
// own heights; a tap on the coming-soon tile brings it to the middle of both rows.
TEST_F(HostJourney, SidewaysTheGamesRowsPutTheSameGameInTheMiddle) {
  ToTheLobby();
  Say(std::vector<std::string>{R"({"action":"orientlandscapeleft","data":{}})", "@frames 2"});
  ASSERT_EQ(Say("@screen"), "@screen 1920 1080 LandscapeLeft\n");
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  const float middle = engine::screen::Width() / 2.0f;
  struct Row {
    std::optional<Vec2> game, soon;
  };
  const auto rows = [&] {
    const std::vector<Vec2> tiles = LocateAll("GamesCarouselItem(Clone)");
    EXPECT_EQ(tiles.size(), 2u) << "the configured game and the coming-soon tile";
    Row tile, hero{Locate("BasketballHero"), Locate("ComingSoonHero")};
    if (tiles.size() == 2) tile = {tiles[0], tiles[1]};
    return std::pair{hero, tile};
  };
  auto [hero, tile] = rows();
  ExpectDrawn(Frame("host-games-sideways"), {"Start_evergreen_basketball", "GamesBackButton"});
  ASSERT_TRUE(hero.game && hero.soon && tile.game && tile.soon);
  EXPECT_NEAR(hero.game->x, middle, 2.0f);
  EXPECT_NEAR(tile.game->x, middle, 2.0f);
  EXPECT_GT(hero.soon->x, middle);
  EXPECT_GT(tile.soon->x, middle);
  EXPECT_NEAR(hero.soon->y, hero.game->y, 2.0f);
  EXPECT_NEAR(tile.soon->y, tile.game->y, 2.0f);
  EXPECT_GT(hero.game->y, tile.game->y) << "the hero row above the tiles";

  Say(std::vector<std::string>{"@tap " + std::to_string(tile.soon->x) + " " + std::to_string(tile.soon->y),
                               "@seconds 3"});
  auto [heroAfter, tileAfter] = rows();
  ExpectDrawn(Frame("host-games-sideways-soon"), {"ComingSoonHero", "GamesBackButton"});
  ASSERT_TRUE(heroAfter.soon && tileAfter.soon);
  EXPECT_NEAR(heroAfter.soon->x, middle, 2.0f);
  EXPECT_NEAR(tileAfter.soon->x, middle, 2.0f);
  EXPECT_EQ(State(), "Games");
}

// A second configuration while the games menu is open checks the camera again: the screen is left to the
// camera, with nothing to press, until the host's next link, which opens the menu as before.
TEST_F(HostJourney, ASecondConfigurationWaitsForTheHostsNextLink) {
  ToTheLobby();
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  Say({DemoConfig(), "@seconds 1.5"});
  EXPECT_EQ(State(), "JustCameraCheck");
  EXPECT_EQ(Buttons(), std::vector<std::string>{});
  const auto bare = Frame("host-second-config");
  EXPECT_TRUE(ShowsFeed(bare, Vec2(540.0f, 960.0f)));
  Say({HostState("games"), "@seconds 1.5"});
  EXPECT_EQ(State(), "Games");
  ExpectDrawn(Frame("host-second-config-games"), {"GamesBackButton", "Start_evergreen_basketball"});
  EXPECT_EQ(Count(HostLinesSince(0), Reply("config")), 2);
}

// A second configuration on the sticker screen takes the placed sticker away with the screen: the camera
// alone, no finger reaching where the sticker stood, until the host's link to the pack, which brings the
// intro and, once it is put away, the pack's first sticker on the floor again.
TEST_F(HostJourney, ASecondConfigurationOnTheStickerScreenTakesThePlacedStickerWithIt) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(DemoConfig(), Vec2(540, 900)));
  const auto on = Locate("Sprite");
  ASSERT_TRUE(on);
  ASSERT_EQ(Reach(*on).rfind("world ", 0), 0u) << "a finger on the placed sticker reaches it";
  Say({DemoConfig(), "@seconds 1.5"});
  EXPECT_EQ(State(), "JustCameraCheck");
  EXPECT_EQ(Buttons(), std::vector<std::string>{});
  EXPECT_EQ(Reach(*on), "none");
  const auto bare = Frame("host-second-config-sticker");
  EXPECT_TRUE(ShowsFeed(bare, *on));
  EXPECT_TRUE(ShowsFeed(bare, Vec2(540.0f, 960.0f)));
  Say({HostState("demo_pack"), "@seconds 2"});
  ASSERT_EQ(State(), "EvergreenIntro");
  Press("IntroOkayButton");
  Say("@seconds 3");
  EXPECT_EQ(State(), "Stickers");
  const auto again = Locate("Sprite");
  ASSERT_TRUE(again) << "the pack's first sticker placed again";
  ExpectDrawn(Frame("host-second-config-sticker-again"), {"Sprite", "Shutter"});
}

// The games menu opened for the first time shows the games of the last configuration sent before it, or,
// with none sent, every game the app has: the hero in the middle is drawn with its start, the games of an
// earlier configuration are gone, and that start leads on to the game's intro.
struct FirstOpening {
  const char* name;
  std::vector<std::string> configs;  // sent in the lobby, in turn, before the menu opens
  const char* middle;                // the middle hero's start
  std::vector<std::string> gone;     // starts no hero has
};

std::string GamesConfig(const std::vector<std::string>& games) {
  std::string list;
  for (const std::string& id : games) list += (list.empty() ? "" : ",") + (R"({"id":")" + id + R"("})");
  return R"({"action":"config","data":{"games":[)" + list + R"(],"packs":[]}})";
}

const FirstOpening kFirstOpenings[] = {
    {"NoConfiguration", {}, "Start_evergreen_whackamole", {}},
    {"TwoConfigurations",
     {GamesConfig({"evergreen_football", "evergreen_baseball"}), GamesConfig({"evergreen_basketball"})},
     "Start_evergreen_basketball",
     {"Start_evergreen_football", "Start_evergreen_baseball"}},
};

class GamesFirstOpeningJourney : public HostJourney, public ::testing::WithParamInterface<FirstOpening> {};

TEST_P(GamesFirstOpeningJourney, ShowsTheLastConfigurationsGamesAndItsStartLeadsToTheIntro) {
  const FirstOpening& opening = GetParam();
  Say({"@permission camera granted", "@seconds 1", HostState("menu"), "@seconds 1.5"});
  for (const std::string& config : opening.configs) {
    Say({config, "@frames 8"});
    // A configuration checks the camera again, through its screen's Continue.
    if (RunUntil([&] { return Listed("Continue"); }, 30)) Press("Continue");
    Say({"@seconds 1.5", HostState("menu"), "@seconds 1.5"});
  }
  ASSERT_EQ(State(), "EverGreen");
  Say({HostState("games"), "@seconds 2"});
  ASSERT_EQ(State(), "Games");
  ExpectDrawn(Frame(std::string("games-first-opening-") + opening.name), {opening.middle, "GamesBackButton"});
  EXPECT_TRUE(Listed(opening.middle));
  for (const std::string& start : opening.gone) EXPECT_FALSE(Locate(start).has_value()) << start;
  Press(opening.middle);
  Say("@seconds 1");
  // A start leads through the games' intro first.
  EXPECT_EQ(State(), "EvergreenIntro");
  EXPECT_TRUE(Listed("IntroOkayButton"));
  EXPECT_FALSE(Listed(opening.middle));
}

INSTANTIATE_TEST_SUITE_P(Menu, GamesFirstOpeningJourney, ::testing::ValuesIn(kFirstOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

// The host's "showdebug" in the very first frame, before the app has started, is not undone by the
// start-up's own hide: the menu's toggle stays on the screen through the start and over the lobby.
TEST_F(HostJourney, TheDebugMenuShownInTheFirstFrameStaysShownAfterTheStart) {
  Say({R"({"action":"showdebug","data":{}})", "@frames 1", "@seconds 1"});
  EXPECT_EQ(Count(HostLinesSince(0), Reply("showdebug")), 1);
  ExpectDrawn(Frame("host-debug-at-launch"), {"DebugToggle"});
  ToTheLobby();
  ExpectDrawn(Frame("host-debug-at-launch-lobby"), {"DebugToggle", "StickersButton"});
}

// A sticker's file that the demo server does not have (404) while the connection is fine: the user is not
// told to connect to the internet; the download question is asked again, and with the file back in place
// the same press fetches the rest and opens the stickers.
TEST_F(HostJourney, AStickerFileTheServerDoesNotHaveAsksTheQuestionAgain) {
  ToTheLobby();
  glowtide::app::LoopbackRoute missing;
  missing.status = 404;
  const std::string sound = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02/sound.wav";
  server.SetRoute(sound, missing);
  Say({HostState("sticker_demo_sunset"), "@seconds 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return !Listed("StickersDownloadButton"); }));
  ASSERT_TRUE(RunUntil([&] { return Listed("StickersDownloadButton"); }));
  Say("@seconds 1");
  const std::vector<std::string> asked = server.RequestLog();
  EXPECT_NE(std::find(asked.begin(), asked.end(), sound), asked.end());
  EXPECT_TRUE(sink->Contains("the connection is not at fault"));
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
  EXPECT_EQ(Locate("StickersInternetOKButton"), std::nullopt);
  EXPECT_EQ(Locate("StickersNoInternetText"), std::nullopt);
  ExpectDrawn(Frame("host-download-not-found"), {"StickersDownloadButton", "StickersNotNowButton"});
  server.ClearRoutes();
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "EvergreenIntro"; }));
}

struct Notice {
  const char* label;
  const char* openFirst;  // the link that opens the screen the notice arrives on
  const char* state;
  const char* contentId;
  const char* whyNot;  // the log's reason for showing none; none when the notice shows
};

const Notice kNotices[] = {
    {"OverTheGamesMenu", "games", "Games", "dos_bballunlock", nullptr},
    {"OverThePacksMenu", "screen_packs", "Packs", "dos_slimeunlock", nullptr},
    {"NotInTheLobby", "menu", "EverGreen", "dos_bballunlock", ">>> not showing popup"},
    {"NotForAGame", "games", "Games", "evergreen_basketball", ">>> not showing popup"},
    {"NotForAStickerStillToFetch", "games", "Games", "sticker_demo_meadow", "'Content meta' is null"},
    {"NotForAnUnknownId", "games", "Games", "no_such_content", "'Content meta' is null"},
};

class TileNoticeJourney : public HostJourney, public ::testing::WithParamInterface<Notice> {};

TEST_P(TileNoticeJourney, TheNoticeShowsOnlyForAShowTileAwayFromTheLobby) {
  const Notice& notice = GetParam();
  ToTheLobby();
  Say({HostState(notice.openFirst), "@seconds 1.5"});
  ASSERT_EQ(State(), notice.state);
  const std::size_t mark = Mark();
  Say("@sounds");
  Say({TilePublish(notice.contentId), "@seconds 1.5"});
  const std::string heard = Say("@sounds");
  EXPECT_EQ(State(), notice.state) << "a notice opens no screen by itself";
  EXPECT_EQ(Count(HostLinesSince(mark), Reply("ontilepublish")), 1);
  const auto frame = Frame(std::string("host-notice-") + notice.label);
  // The notice is heard once it has come up, and only then.
  EXPECT_EQ(heard, notice.whyNot == nullptr ? "@sound DOS_NOTIFICATION\n" : "");
  if (notice.whyNot == nullptr) {
    EXPECT_EQ(Tracks("AR Prompt"), std::vector<std::string>{R"(AR Prompt|{"contentName":"ARPrompt_"})"});
    ExpectDrawn(frame, {"NotificationMessage", "NotificationContinueButton", "NotificationCancelButton"});
  } else {
    EXPECT_EQ(Tracks("AR Prompt"), std::vector<std::string>{});
    EXPECT_EQ(Locate("NotificationContinueButton"), std::nullopt);
    EXPECT_TRUE(sink->Contains(notice.whyNot)) << notice.whyNot;
  }
}

INSTANTIATE_TEST_SUITE_P(Notices, TileNoticeJourney, ::testing::ValuesIn(kNotices),
                         [](const auto& info) { return std::string(info.param.label); });

// Over the sticker intro, a full-screen sheet, the notice is a plate of its own: the intro's words do not
// show through it. Two notices leave one popup up, prompted and heard once; its Continue takes the show route.
TEST_F(HostJourney, TheNoticeStandsOutOverASheetAndContinueOpensTheShow) {
  ToTheLobby();
  Say({HostState("stickers"), "@seconds 2"});
  ASSERT_EQ(State(), "EvergreenIntro");
  Say("@sounds");
  Say({TilePublish("dos_bballunlock"), "@seconds 1.5", TilePublish("dos_slimeunlock"), "@seconds 1.5"});
  EXPECT_EQ(Tracks("AR Prompt").size(), 1u);
  EXPECT_EQ(Say("@sounds"), "@sound DOS_NOTIFICATION\n") << "the popup already up is not heard again";
  const auto frame = Frame("host-notice-over-intro");
  ExpectDrawn(frame, {"NotificationMessage", "NotificationContinueButton"});
  const auto panel = Locate("NotificationUIPanel");
  ASSERT_TRUE(panel);
  // 20 px inside the plate's left edge and 30 px outside it (it is 900 px wide on the 1080 px screen).
  const auto inside = Pixel(frame, *panel + Vec2(-430.0f, 0.0f));
  const auto outside = Pixel(frame, *panel + Vec2(-480.0f, 0.0f));
  int difference = 0;
  for (int c = 0; c < 3; ++c) difference += std::abs(inside[c] - outside[c]);
  EXPECT_GT(difference, 60) << "the plate blends into the sheet under it";
  // Both notices keep their message over the plate; the words under it are hidden.
  for (float dy : {-60.0f, 60.0f}) {
    const auto plate = Pixel(frame, *panel + Vec2(-400.0f, dy));
    EXPECT_EQ(plate, inside) << "at " << dy;
  }

  Press("NotificationContinueButton");
  Say("@seconds 2");
  EXPECT_EQ(State(), "DayOfShowIntro");
  EXPECT_EQ(Tracks("Tile Clicked"),
            std::vector<std::string>{R"(Tile Clicked from Camera Menu Screen|{"contentName":"Camera Menu Tile_DayofShow"})"});
  ExpectDrawn(Frame("host-notice-continued"), {"DOSIntroContinueButton"});
}

// A show tile published while the camera request is still up: the notice shows over it, away from its
// buttons, and it is the request's Continue that a finger there reaches. The notice stays up until its own
// buttons are used, so it is still there over the lobby, where its Continue opens the show.
TEST_F(HostJourney, ANoticeDuringTheStartLeavesTheCameraRequestInReachAndWaitsForItsOwnButtons) {
  Say({"@seconds 1", DemoConfig(), "@frames 8"});
  ASSERT_TRUE(Listed("Continue"));
  const std::string request = State();
  Say({TilePublish("dos_bballunlock"), "@seconds 1.5"});
  EXPECT_EQ(State(), request) << "a notice opens no screen by itself";
  EXPECT_EQ(Tracks("AR Prompt").size(), 1u);
  ExpectDrawn(Frame("host-notice-at-start"), {"NotificationContinueButton", "Continue", "Cancel"});
  Press("Continue");
  Say({HostState("menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  ExpectDrawn(Frame("host-notice-at-start-lobby"), {"NotificationContinueButton", "StickersButton"});
  Press("NotificationContinueButton");
  Say("@seconds 2");
  EXPECT_EQ(State(), "DayOfShowIntro");
  EXPECT_EQ(Tracks("AR Prompt").size(), 1u);
}

struct LateDownload {
  const char* label;
  const char* config;    // a line of the example session day_of_show.session holding this, or the demo's
  const char* link;      // the host's link that asks for the download
  const char* asking;    // the state that asks
  const char* button;    // the answer that starts the download
  const char* again;     // the same link's screen on the next visit, without a second question
  const char* shownThen;  // a button drawn there
};

const LateDownload kLateDownloads[] = {
    {"APacksStickers", nullptr, "sticker_demo_meadow", "DownloadStickerPackCheck", "StickersDownloadButton",
     "EvergreenIntro", "IntroOkayButton"},
    {"TheShowsBadges", "dos_trigger_id", "screen_dos", "MandatoryDownload", "PacksDownloadButton", "DayOfShowIntro",
     "DOSIntroContinueButton"},
};

class LateDownloadJourney : public HostJourney, public ::testing::WithParamInterface<LateDownload> {};

// The host's link to the games arrives while the download's last file is still on its way: when it ends the
// user stays in the games menu, with no sticker placed there, none reported and no other screen opened; on
// the next visit the files are there, with no second download question, and a placed sticker is reported.
TEST_P(LateDownloadJourney, AGamesLinkDuringTheDownloadIsNotUndoneWhenItEnds) {
  const LateDownload& late = GetParam();
  const std::string last = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e03/sprite_sheet.png";
  glowtide::app::LoopbackRoute held;
  held.hold = true;
  server.SetRoute(last, held);
  Start(late.config != nullptr ? ExampleLine("day_of_show.session", R"({"action":"config")", late.config)
                               : DemoConfig());
  Say({HostState("menu"), "@seconds 1.5"});
  Say({HostState(late.link), "@seconds 1"});
  ASSERT_EQ(State(), late.asking);
  Press(late.button);
  ASSERT_TRUE(RunUntil([this, &last] {
    const auto log = server.RequestLog();
    return std::find(log.begin(), log.end(), last) != log.end();
  }));
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  server.Release(last);
  ASSERT_TRUE(RunUntil([this] { return Tracks("AR Sticker Download").size() == 3; }));
  Say("@seconds 2");
  EXPECT_EQ(State(), "Games");
  ExpectDrawn(Frame(std::string("host-late-download-") + late.label), {"GamesBackButton", "StartButton"});
  EXPECT_EQ(Tracks("AR Sticker Placement"), std::vector<std::string>{});
  EXPECT_EQ(Locate("Sprite"), std::nullopt) << "no sticker stands in the games menu";

  Say({HostState(late.link), "@seconds 1.5"});
  ASSERT_EQ(State(), late.again);
  ExpectDrawn(Frame(std::string("host-late-download-next-") + late.label), {late.shownThen});
  if (late.config != nullptr) return;
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 900", "@seconds 3"});
  EXPECT_EQ(State(), "Stickers");
  ExpectDrawn(Frame("host-late-download-placed"), {"Sprite", "Shutter"});
  EXPECT_EQ(Tracks("AR Sticker Placement"),
            std::vector<std::string>{R"(AR Sticker Placement|{"contentName":"Sticker_sticker_demo_meadow"})"});
}

INSTANTIATE_TEST_SUITE_P(Downloads, LateDownloadJourney, ::testing::ValuesIn(kLateDownloads),
                         [](const auto& info) { return std::string(info.param.label); });

struct LatePhoto {
  const char* label;
  const char* storage;  // the storage permission as the OS has it
  const char* linkIn;   // the photo's state when the host's link arrives
  const char* log;      // what the log says of the photo dropped
};

const LatePhoto kLatePhotos[] = {
    // The frame would show the screen the link opens, not what the user took.
    {"WhileItsFrameComes", "granted", "PictureStart", "the photo's screen was left before its frame came back"},
    // On a fresh install, before the save question that the first photo asks.
    {"BeforeTheSaveQuestion", "grant-on-ask", "AllowSaveCheck", "the save's screen was left meanwhile"},
};

class LatePhotoJourney : public HostJourney, public ::testing::WithParamInterface<LatePhoto> {};

// The host's link arrives between the shutter and the photo: no photo is written or handed to the gallery
// and no question follows; the user stays in the games menu the link opened, and it moves on (its back
// button works).
TEST_P(LatePhotoJourney, AGamesLinkWhileAPhotoIsTakenKeepsNoPhotoAndIsNotUndone) {
  const LatePhoto& late = GetParam();
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(DemoConfig(), Vec2(540, 900)));
  Say(std::string("@permission storage ") + late.storage);
  const std::size_t mark = Mark();
  Press("Shutter");
  ASSERT_TRUE(RunUntil([this, &late] { return State() == late.linkIn; }, 10)) << State();
  Say({HostState("games"), "@frames 8", "@media-wait", "@seconds 2"});
  EXPECT_EQ(State(), "Games");
  ExpectDrawn(Frame(std::string("host-link-during-photo-") + late.label), {"GamesBackButton", "StartButton"});
  for (const std::string& button : Buttons())
    EXPECT_TRUE(button.rfind("Games", 0) == 0 || button.rfind("Start", 0) == 0) << button << " over the games menu";
  for (const std::string& line : HostLinesSince(mark)) EXPECT_EQ(line.find("addtogallery"), std::string::npos) << line;
  for (const auto& entry : fs::directory_iterator(scratch.path()))
    EXPECT_NE(entry.path().extension(), ".jpg") << entry.path();
  EXPECT_TRUE(sink->Contains(late.log)) << late.log;
  Press("GamesBackButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen");
}

INSTANTIATE_TEST_SUITE_P(Photos, LatePhotoJourney, ::testing::ValuesIn(kLatePhotos),
                         [](const auto& info) { return std::string(info.param.label); });

// The host's link comes while the flash of a photo plays, taken at once or once the save question was
// granted: the photo is the user's, handed to the gallery, and the games menu the link opened stays, where
// the flash's end took them back to the sticker screen.
const char* const kFlashStorage[] = {"granted", "grant-on-ask"};

class FlashLinkJourney : public HostJourney, public ::testing::WithParamInterface<const char*> {};

TEST_P(FlashLinkJourney, AGamesLinkDuringAPhotosFlashKeepsThePhotoAndTheGamesMenu) {
  const std::string storage = GetParam();
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(DemoConfig(), Vec2(540, 900)));
  Say("@permission storage " + storage);
  const std::size_t mark = Mark();
  Press("Shutter");
  if (storage != "granted") {
    ASSERT_TRUE(RunUntil([this] { return Listed("Continue"); }, 60)) << State();
    Press("Continue");
  }
  ASSERT_TRUE(RunUntil([this] { return Locate("PictureFlash").has_value(); }, 60)) << State();
  Say({HostState("games"), "@seconds 2", "@media-wait", "@frames 2"});
  EXPECT_EQ(State(), "Games");
  ExpectDrawn(Frame("host-link-during-flash-" + storage), {"GamesBackButton", "StartButton"});
  const auto lines = HostLinesSince(mark);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("addtogallery") != std::string::npos; }),
            1);
  Press("GamesBackButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen");
}

INSTANTIATE_TEST_SUITE_P(Storage, FlashLinkJourney, ::testing::ValuesIn(kFlashStorage),
                         [](const auto& info) { return std::string(info.param) == "granted" ? "Granted" : "GrantOnAsk"; });

// A host's message that comes as a finger lands on a permission question's Continue: the question goes (a
// configuration checks the camera again, a link leaves the save) and takes the press with it.
struct TappedAway {
  const char* label;
  bool save;            // the storage question over a photo, else the camera question
  const char* message;  // the host's message in the tap's frame
  const char* back;     // where the user is once it has been heard
};
void PrintTo(const TappedAway& away, std::ostream* os) { *os << away.label; }

const TappedAway kTappedAway[] = {
    {"CameraQuestionAndAConfiguration", false, "config", "AllowCameraAsk"},
    {"SaveQuestionAndAStickerLink", true, "sticker", "Stickers"},
};

class TappedAwayJourney : public HostJourney, public ::testing::WithParamInterface<TappedAway> {
 protected:
  // The question up, faded in whole.
  void AskedAgain(bool save) {
    if (save) Press("Shutter");
    ASSERT_TRUE(RunUntil([this] { return Listed("Continue"); }, 60)) << State();
    Say("@seconds 1");
  }
};

// When the question is asked again its Continue stands at rest, as wide as Cancel below it, in place of
// shrunk as the lost press left it; a tap on it then asks and leads on.
TEST_P(TappedAwayJourney, TheQuestionAskedAgainShowsItsContinueAtRestAndItsTapAsks) {
  const TappedAway& away = GetParam();
  if (away.save) {
    ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(DemoConfig(), Vec2(540, 900)));
  } else {
    Say({"@seconds 1", DemoConfig()});
  }
  ASSERT_NO_FATAL_FAILURE(AskedAgain(away.save));
  const std::string message =
      std::string(away.message) == "config" ? DemoConfig() : HostState("sticker_demo_meadow", "pre");
  Say({message, "@press Continue"});
  Say("@seconds 2");
  ASSERT_EQ(State(), away.back);
  if (away.save) {
    ASSERT_NO_FATAL_FAILURE(AskedAgain(true));
  }

  const engine::Rect proceed = ScreenRectOf("Continue");
  const engine::Rect cancel = ScreenRectOf("Cancel");
  EXPECT_NEAR(proceed.width, cancel.width, 0.5f);
  EXPECT_NEAR(proceed.height, cancel.height, 0.5f);
  // Drawn so: the button's colour reaches in over Cancel's edges as far as at its middle's side.
  const auto frame = Frame(std::string("tapped-away-") + away.label);
  const float y = proceed.center().y;
  for (const float x : {cancel.x + 3.0f, cancel.xMax() - 3.0f})
    EXPECT_EQ(Pixel(frame, Vec2(x, y)), Pixel(frame, Vec2(cancel.x + 40.0f, y))) << "Continue's colour at " << x;

  const std::size_t mark = Mark();
  Press("Continue");
  Say({"@seconds 1.5", "@media-wait", "@frames 2"});
  const auto lines = HostLinesSince(mark);
  if (away.save) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("addtogallery") != std::string::npos; }));
  } else {
    EXPECT_EQ(State(), "Iddle");
    EXPECT_EQ(Count(lines, R"({"action":"ready","data":[]})"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, TappedAwayJourney, ::testing::ValuesIn(kTappedAway),
                         [](const auto& info) { return std::string(info.param.label); });

// The demo configuration with a second pack of the demo's stickers under ids of their own ("second_pack",
// "sticker_second_meadow", ...), whose files are still to fetch once the demo pack's are.
std::string TwoPackConfig() {
  auto config = nlohmann::json::parse(DemoConfig());
  auto second = config["data"]["packs"][0];
  second["id"] = "second_pack";
  second["title"] = "Second pack";
  for (auto& sticker : second["stickers"]) {
    std::string id = sticker["id"];
    sticker["id"] = Replaced(id, "demo", "second");
  }
  config["data"]["packs"].push_back(second);
  return config.dump();
}

struct CaptureLeft {
  const char* label;
  bool video;  // a recording with the finger on the shutter, else a photo on its way
};

class CaptureLeftJourney : public HostJourney, public ::testing::WithParamInterface<CaptureLeft> {};

// The host's link to a sticker of a pack still to fetch arrives while the user records a video or takes a
// photo: the download question comes up, and once the pack is fetched its sticker screen shows the pack
// sponsor's logo, drawn and in reach, as it does when nothing was being captured.
TEST_P(CaptureLeftJourney, TheLinkedPacksStickerScreenShowsItsSponsorsLogo) {
  const CaptureLeft& left = GetParam();
  constexpr int kFinger = 41;
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(TwoPackConfig(), Vec2(540, 900)));
  Say("@permission storage granted");
  if (left.video) {
    Press("VideoMode");
    Say("@seconds 1");
    const auto shutter = Locate("Shutter");
    ASSERT_TRUE(shutter);
    engine::input::FingerDown(kFinger, *shutter);
    Say(std::vector<std::string>{"@frames 1", "@seconds 1"});
    ASSERT_EQ(State(), "VideoRecording");
  } else {
    Press("Shutter");
    ASSERT_TRUE(RunUntil([this] { return State() == "PictureStart"; }, 10)) << State();
  }
  Say({HostState("sticker_second_meadow"), "@seconds 2"});
  if (left.video) engine::input::FingerUp(kFinger);
  Say({"@frames 6", "@media-wait", "@seconds 1"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([this] { return State() == "Stickers"; })) << State();
  Say("@seconds 2");
  ExpectDrawn(Frame(std::string("host-capture-left-") + left.label), {"SponsorButton", "Sticker_sticker_second_sunset"});
  EXPECT_TRUE(Listed("SponsorButton"));
}

INSTANTIATE_TEST_SUITE_P(Captures, CaptureLeftJourney,
                         ::testing::Values(CaptureLeft{"Recording", true}, CaptureLeft{"Photo", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The host's link arrives after the user kept a video and before the recorder has finished its file: the
// host hears of the whole file once, and the user stays in the games menu the link opened rather than
// being sent back to the sticker screen when the file is done.
TEST_F(HostJourney, ALinkWhileAKeptVideoIsFinishedHandsItOverAndIsNotUndone) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(DemoConfig(), Vec2(540, 900)));
  Say("@permission storage granted");
  Press("VideoMode");
  Say("@seconds 0.5");
  Press("Shutter", "2.5");
  Say("@frames 6");
  ASSERT_EQ(State(), "VideoConfirmSave");
  const std::size_t mark = Mark();
  Press("VideoSaveYes");
  ASSERT_TRUE(RunUntil([this] { return State() == "VideoSave"; }, 60)) << State();
  Say({HostState("games"), "@seconds 1.5", "@media-wait", "@frames 2", "@seconds 1"});
  EXPECT_EQ(State(), "Games");
  ExpectDrawn(Frame("host-link-during-video-save"), {"GamesBackButton", "StartButton"});
  std::vector<std::string> handed;
  for (const std::string& line : HostLinesSince(mark))
    if (line.find("addtogallery") != std::string::npos) handed.push_back(line);
  ASSERT_EQ(handed.size(), 1u) << ::testing::PrintToString(handed);
  const auto doc = engine::json::Document::Parse(handed[0]);
  ASSERT_TRUE(doc);
  std::vector<std::string> data;
  for (engine::json::Node n : doc->Root()["data"].Elements()) data.push_back(n.AsText());
  ASSERT_EQ(data.size(), 1u);
  const fs::path video = data[0];
  ASSERT_TRUE(fs::is_regular_file(video)) << video;
  EXPECT_GT(fs::file_size(video), 1000u);
}

struct SaveQuestionNotice {
  const char* label;
  const char* turn;  // the host's turn before the recording; none upright
};

class SaveQuestionNoticeJourney : public HostJourney, public ::testing::WithParamInterface<SaveQuestionNotice> {
 protected:
  // A show tile published while the user records a video: the notice comes up over the save question when
  // the recording ends.
  void RecordWhileATileIsPublished() {
    const SaveQuestionNotice& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(DemoConfig(), Vec2(540, 900)));
    if (row.turn != nullptr) Say(std::vector<std::string>{row.turn, "@seconds 1"});
    Say("@permission storage granted");
    Press("VideoMode");
    Say("@seconds 0.5");
    constexpr int kFinger = 41;
    const auto shutter = Locate("Shutter");
    ASSERT_TRUE(shutter);
    engine::input::FingerDown(kFinger, *shutter);
    Say({"@seconds 1", TilePublish("dos_bballunlock"), "@seconds 1.5"});
    engine::input::FingerUp(kFinger);
    Say(std::vector<std::string>{"@frames 6", "@seconds 1"});
    ASSERT_EQ(State(), "VideoConfirmSave");
    EXPECT_EQ(Tracks("AR Prompt").size(), 1u);
  }
};

// The question's yes and no stay within reach beside the notice; yes keeps the video.
TEST_P(SaveQuestionNoticeJourney, TheSaveQuestionKeepsItsButtonsUnderANotice) {
  const SaveQuestionNotice& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(RecordWhileATileIsPublished());
  ExpectDrawn(Frame(std::string("host-notice-over-save-question-") + row.label),
              {"NotificationContinueButton", "VideoSaveYes", "VideoSaveNo"});
  const std::size_t mark = Mark();
  Press("VideoSaveYes");
  ASSERT_TRUE(RunUntil([this] { return State() == "VideoSave"; }, 60)) << State();
  Say({"@seconds 0.5", "@media-wait", "@frames 2"});
  int handed = 0;
  for (const std::string& line : HostLinesSince(mark)) handed += line.find("addtogallery") != std::string::npos;
  EXPECT_EQ(handed, 1);
}

// The question itself, its title and its words, shows beside the notice, readable, not under it.
TEST_P(SaveQuestionNoticeJourney, TheSaveQuestionsWordsReadBesideANotice) {
  ASSERT_NO_FATAL_FAILURE(RecordWhileATileIsPublished());
  const engine::image::Texture frame = Frame(std::string("host-save-question-words-") + GetParam().label);
  const engine::Rect notice = ScreenRectOf("NotificationUIPanel");
  engine::GameObject* question = engine::World::Find("VideoConfirmSave");
  ASSERT_NE(question, nullptr);
  for (const char* part : {"Content/Message/Title", "Content/Message/Description"}) {
    SCOPED_TRACE(part);
    engine::Transform* words = question->transform().Find(part);
    ASSERT_NE(words, nullptr);
    const auto* text = words->gameObject().GetComponentInChildren<engine::ui::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->text.empty());
    const engine::Rect lines = LinesOf(frame, *text);
    EXPECT_TRUE(Apart(lines, notice)) << "under the notice";
    EXPECT_GE(TextContrast(frame, lines), 4.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, SaveQuestionNoticeJourney,
                         ::testing::Values(SaveQuestionNotice{"Upright", nullptr},
                                           SaveQuestionNotice{"Sideways", R"({"action":"orientlandscapeleft","data":{}})"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The host hears of a game placed only when the user places it: opening the games menu again, by its
// tile or by the host's link, makes the menu's game ready out of view and reports nothing, and each start
// of the game reports one placement.
TEST_F(HostJourney, OnlyAGameTheUserPlacesIsReportedAsPlaced) {
  ToTheLobby();
  const auto placed = [this] { return Tracks("RU Devo Interaction").size(); };
  const auto play = [this] {
    Press("StartButton");
    Say("@seconds 1.5");
    if (State() == "EvergreenIntro") {
      Press("IntroOkayButton");
      Say("@seconds 1.5");
    }
    Say(std::vector<std::string>{"@tap 540 900", "@seconds 3"});
    ASSERT_EQ(State(), "GameStarted");
  };
  Say({"@ar floor found", HostState("games"), "@seconds 1.5"});
  ASSERT_NO_FATAL_FAILURE(play());
  EXPECT_EQ(placed(), 1u);
  // Out of the game by its back button, to the lobby, and in again by the games tile.
  Press("GamesBackButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "Games");
  Press("GamesBackButton");
  Say("@seconds 2");
  Press("InteractiveButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "Games");
  EXPECT_EQ(placed(), 1u) << "the games tile";
  ASSERT_NO_FATAL_FAILURE(play());
  EXPECT_EQ(placed(), 2u);
  // Out of the game by the host's links, and in again by its games link.
  Say({HostState("stickers"), "@seconds 2", HostState("games"), "@seconds 2"});
  ASSERT_EQ(State(), "Games");
  ExpectDrawn(Frame("host-games-again"), {"GamesBackButton", "StartButton"});
  EXPECT_EQ(placed(), 2u) << "the host's games link";
  EXPECT_EQ(Tracks("RU Devo Interaction"),
            std::vector<std::string>(2, R"(RU Devo Interaction|{"contentName":"RUDevo_evergreen_basketball"})"));
}

struct ScannerLinks {
  const char* label;
  const char* from;    // where the host's links are sent from: the lobby, or the screen of this link
  const char* first;   // the host's first link
  const char* wait;    // before the second
  const char* second;  // the link the user ends up following
  const char* state;
  const char* shown;  // a button drawn there
};

const ScannerLinks kScannerLinks[] = {
    // The lobby link while the clue-hunt scanner's scene is still loading.
    {"TheLobbyWhileTheScannerLoads", nullptr, "hth-qr", "@frames 1", "menu", "EverGreen", "StickersButton"},
    // The scanner link again while the scanner is open: its scene is up already.
    {"TheScannerFromTheScanner", nullptr, "hth-qr", "@seconds 3", "hth-qr", "HTHQRCapture", "HTHBackButton"},
    // From the scanner, the games link and, before its scene has gone, the scanner link.
    {"TheScannerRightAfterTheGames", "hth-qr", "games", "@frames 1", "hth-qr", "HTHQRCapture", "HTHBackButton"},
    // From the scanner, the games link alone.
    {"TheGamesFromTheScanner", "hth-qr", "games", "@frames 1", "games", "Games", "GamesBackButton"},
};

class ScannerLinkJourney : public HostJourney, public ::testing::WithParamInterface<ScannerLinks> {};

// Two links to and from the clue-hunt scanner in quick turn: the user ends on the second one's screen,
// whole and with its buttons, never on a screen with nothing to press.
TEST_P(ScannerLinkJourney, TheSecondLinkOpensItsScreen) {
  const ScannerLinks& links = GetParam();
  ToTheLobby();
  if (links.from != nullptr) Say({HostState(links.from), "@seconds 3"});
  Say({HostState(links.first), links.wait, HostState(links.second), "@seconds 3"});
  EXPECT_EQ(State(), links.state);
  ExpectDrawn(Frame(std::string("host-scanner-links-") + links.label), {links.shown});
  EXPECT_TRUE(Listed(links.shown));
  // And the scanner link after it opens the scanner.
  Say({HostState("hth-qr"), "@seconds 3"});
  EXPECT_EQ(State(), "HTHQRCapture");
  ExpectDrawn(Frame(std::string("host-scanner-links-then-scanner-") + links.label), {"HTHBackButton"});
}

INSTANTIATE_TEST_SUITE_P(Scanner, ScannerLinkJourney, ::testing::ValuesIn(kScannerLinks),
                         [](const auto& info) { return std::string(info.param.label); });

struct BadText {
  const char* label;
  const char* text;
  const char* reply;  // the action the answer names; none for a text that is dropped
  const char* log;    // what the log says about it
};

const BadText kBadTexts[] = {
    {"NotJson", "not json", nullptr, "ORVEX-STICKERS Error while parsing the json file! - file dump: /nnot json"},
    {"CutShort", R"({"action":"conf)", nullptr, R"(file dump: /n{"action":"conf)"},
    {"UnknownAction", R"({"action":"teleport","data":{}})", "teleport", "Unknown action "},
    {"ActionNotAText", R"({"action":5,"data":{}})", "", "Unknown action "},
    {"NoAction", R"({"data":{"id":"games"}})", "", "Unknown action "},
    {"AnArray", "[1,2,3]", "", "Unknown action "},
    {"StateWithoutData", R"({"action":"state"})", "state", "no content id, taking the lobby route"},
    {"StateIdNotAText", R"({"action":"state","data":{"id":7,"mode":{"x":1}}})", "state", ">>> NativeBridge mode received >>{"},
    {"TileWithoutId", R"({"action":"ontilepublish","data":{}})", "ontilepublish", "'Content meta' is null"},
    {"ConfigWithoutData", R"({"action":"config"})", "config", "Possibly no \"data\" json object?"},
};

class BadTextJourney : public HostJourney, public ::testing::WithParamInterface<BadText> {};

// From the games menu: the text is answered or dropped as the bridge has it, the log names the fault, and
// the next link the host sends opens its screen.
TEST_P(BadTextJourney, TheFaultIsLoggedAndTheNextLinkStillWorks) {
  const BadText& bad = GetParam();
  ToTheLobby();
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  sink->Clear();
  const std::size_t mark = Mark();
  Say(std::vector<std::string>{bad.text, "@frames 2"});
  const std::vector<std::string> lines = HostLinesSince(mark);
  if (bad.reply == nullptr) {
    EXPECT_EQ(lines, std::vector<std::string>{});
  } else {
    EXPECT_EQ(Count(lines, Reply(bad.reply)), 1) << ::testing::PrintToString(lines);
  }
  EXPECT_TRUE(sink->Contains(bad.log)) << bad.log;
  Say({HostState("screen_packs"), "@seconds 2"});
  EXPECT_EQ(State(), "Packs");
  ExpectDrawn(Frame(std::string("host-after-") + bad.label), {"PacksCloseButton"});
}

INSTANTIATE_TEST_SUITE_P(Texts, BadTextJourney, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.label); });

// A configuration that comes while a scanner is up checks the camera again and hides every screen. A code
// held up then, or held up just before and still being confirmed when the check comes, is not taken: the
// camera is left alone, no popup comes and nothing is counted. The host's next link shows the scanner armed
// again, and the same code then opens its popup as a first read.
struct ScannerAtTheCheck {
  const char* label;
  const char* session;       // the example whose configuration sets the scanner's codes up
  const char* link;          // the host's link to the scanner
  const char* press;         // then pressed on the way in, if anything
  const char* scanner;       // the scanner's state
  const char* code;          // a code the scanner takes
  const char* popupButton;   // drawn on the popup the code opens
  bool download;             // the show's files are fetched first, through the show's download question
};
void PrintTo(const ScannerAtTheCheck& c, std::ostream* os) { *os << c.label; }

const ScannerAtTheCheck kScannersAtTheCheck[] = {
    {"ClueHunt", "clue_hunt.session", "hth-qr", "", "HTHQRCapture", "CLUE-DEMO", "HuntThisHintButton", false},
    {"DayOfShow", "day_of_show.session", "screen_dos", "DOSIntroContinueButton", "DayOfShow", "GALA-1", "ViewBadgesButton", true},
};

class ScannerAtTheCheckJourney : public HostJourney, public ::testing::WithParamInterface<ScannerAtTheCheck> {};

TEST_P(ScannerAtTheCheckJourney, ACodeInViewDuringTheCameraCheckOpensNothing) {
  const ScannerAtTheCheck& c = GetParam();
  const std::string config = c.session == std::string("day_of_show.session")
                                 ? ExampleLine(c.session, R"({"action":"config")", "dos_trigger_id")
                                 : ExampleLine(c.session, R"({"action":"config")");
  Start(config);
  if (c.download) {
    Say({HostState(c.link), "@seconds 1.5"});
    Press("PacksDownloadButton");
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro"; }, 600)) << State();
  }
  const auto toTheScanner = [&] {
    Say({HostState(c.link), "@seconds 2"});
    if (*c.press != 0) {
      Press(c.press);
      Say("@seconds 1.5");
    }
    ASSERT_EQ(State(), c.scanner);
  };
  ASSERT_NO_FATAL_FAILURE(toTheScanner());
  const auto noPopup = [&](const std::string& frame) {
    EXPECT_EQ(State(), "JustCameraCheck");
    EXPECT_EQ(Buttons(), std::vector<std::string>{});
    EXPECT_FALSE(Locate(c.popupButton)) << "the code's popup";
    EXPECT_EQ(Tracks("AR Successful Trigger"), std::vector<std::string>{});
    EXPECT_TRUE(ShowsScannerView(Frame(frame), Vec2(540.0f, 960.0f))) << "the camera alone";
  };
  // Read while the check is on.
  Say({config, "@frames 2"});
  ASSERT_EQ(State(), "JustCameraCheck");
  Say(std::vector<std::string>{"@qr " + std::string(c.code), "@seconds 3"});
  noPopup(std::string("check-code-") + c.label);
  // Read on the scanner, the check coming while it is confirmed.
  ASSERT_NO_FATAL_FAILURE(toTheScanner());
  Say(std::vector<std::string>{"@qr " + std::string(c.code), "@frames 6", config, "@seconds 3"});
  noPopup(std::string("check-mid-code-") + c.label);
  // Shown again, the scanner takes the code.
  ASSERT_NO_FATAL_FAILURE(toTheScanner());
  Say(std::vector<std::string>{"@qr " + std::string(c.code), "@seconds 3"});
  ExpectDrawn(Frame(std::string("check-then-code-") + c.label), {c.popupButton});
  EXPECT_TRUE(Listed(c.popupButton));
  EXPECT_EQ(Tracks("AR Successful Trigger").size(), 1u);
  if (c.scanner == std::string("HTHQRCapture")) {
    EXPECT_EQ(Words("AwardedXP"), "<color=#F7AE0D>+100 POINTS</color>") << "points counted before";
  }
}

INSTANTIATE_TEST_SUITE_P(Scanners, ScannerAtTheCheckJourney, ::testing::ValuesIn(kScannersAtTheCheck),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace journeys
