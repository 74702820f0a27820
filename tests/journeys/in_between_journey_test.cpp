// The moments between screens, as a user and the host meet them: a screen fading in over another takes a
// touch only once it can be seen (the lobby a first link opens too), and one fading out no longer takes
// one; nothing of a new scene's other screens shows as it loads; a host link sent while the app is still
// starting opens nothing before the start has run its course and waits for the lobby.
#include <array>
#include <vector>

#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

// A button as one frame showed it: where, its colour there, and whether it was listed and a touch reached it.
struct Seen {
  const char* name;
  int frame;
  Vec2 at;
  std::array<int, 4> pixel;
  bool listed, reached;
};

// The camera request a first configuration brings fades in over the empty view: frame by frame, its
// buttons are within reach only once drawn about half way in, and from then on in every frame; the host
// has heard "ready" and the request's page once. Its Continue answered, the request fades out and no frame
// of that offers Continue.
TEST_F(Journey, TheCameraRequestsButtonsTakeATouchOnlyOnceSeenAndNoneAsTheyFadeOut) {
  Say("@seconds 1");
  const auto empty = Screen();
  Say(ExampleLine("demo.session", R"({"action":"config")"));
  std::vector<Seen> seen;
  for (int frame = 0; frame < 40; ++frame) {
    Say("@frames 1");
    const auto shown = Screen();
    for (const char* name : {"Continue", "Cancel"})
      if (const auto at = Locate(name)) seen.push_back({name, frame, *at, Pixel(shown, *at), Listed(name), Reach(*at) == name});
  }
  ASSERT_FALSE(seen.empty()) << "no camera request";
  const auto settled = Frame("in-between-camera-request");
  int faint = 0, reachedAfter = -1;
  for (const Seen& s : seen) {
    const auto seenShare = ShareOfTheWay(Pixel(empty, s.at), Pixel(settled, s.at), s.pixel);
    ASSERT_TRUE(seenShare) << s.name << " stands out from the empty view";
    const double share = *seenShare;
    SCOPED_TRACE(std::string(s.name) + " drawn " + std::to_string(share) + " of the way in");
    EXPECT_EQ(s.listed, s.reached);
    if (s.reached) {
      EXPECT_GE(share, 0.4) << "a finger reaches a button barely drawn";
      if (reachedAfter < 0) reachedAfter = s.frame - seen.front().frame;
    } else {
      EXPECT_LT(share, 0.8) << "a button drawn is out of reach";
      EXPECT_LT(reachedAfter, 0) << "out of reach again";
      ++faint;
    }
  }
  EXPECT_GT(faint, 0) << "the request fades in";
  EXPECT_GE(reachedAfter, 0);
  EXPECT_LE(reachedAfter, 12) << "frames before the request can be answered";
  EXPECT_EQ(Tracks("Camera Enable Screen").size(), 1u);
  EXPECT_NE(out.str().find(R"({"action":"ready","data":[]})"), std::string::npos);

  Press("Continue");
  const Vec2 at = *Locate("Continue");
  ASSERT_TRUE(RunUntil([&] { return State() == "Iddle"; }, 120));
  // The message and its buttons go at once; the sheet behind them fades away.
  int fading = 0;
  auto last = Screen();
  for (int frame = 0; frame < 20; ++frame) {
    EXPECT_FALSE(Listed("Continue")) << "a leaving Continue";
    EXPECT_NE(Reach(at), "Continue");
    Say("@frames 1");
    const auto now = Screen();
    if (Pixel(now, at) != Pixel(last, at)) ++fading;
    last = now;
  }
  EXPECT_GT(fading, 1) << "the request fades out";
}

// The lobby a first link opens fades in over the feed after a short wait: frame by frame, each of its
// buttons is within reach only once drawn about half way in. The games tile pressed at its centre the first
// frame it can be, the host hears the tile's track once and the games menu opens; once the lobby goes no
// frame offers its buttons. Back from the games menu, the lobby settles as it was drawn the first time.
TEST_F(Journey, TheLobbysButtonsTakeATouchOnlyOnceSeenAndNoneAsTheyGo) {
  Say({"@seconds 1", HostState("screen_menu")});
  const std::array<const char*, 4> tiles = {"LobbyCloseButton", "HuntTheHintButton", "InteractiveButton",
                                            "StickersButton"};
  // How much of a tile is drawn is read at its plain lower left, clear of its caption.
  const Vec2 kPlain(-110.0f, -110.0f);
  std::vector<Seen> seen;
  int faintFrames = 0;
  bool gamesInReach = false;
  for (int frame = 0; frame < 120 && !gamesInReach; ++frame) {
    Say("@frames 1");
    if (State() != "EverGreen") continue;
    // The new scene's other screens are put away before any frame draws them or a finger meets them.
    for (const std::string& listed : Buttons())
      for (const char* other : {"Shutter", "PhotoMode", "VideoMode", "PicturePreviewThumb", "HTHPlayButton", "HTHMedalsButton"})
        EXPECT_NE(listed, other) << "in reach as the lobby loads, frame " << frame;
    const auto shown = Screen();
    bool faint = false;
    for (const char* name : tiles)
      if (const auto at = Locate(name)) {
        seen.push_back({name, frame, *at + kPlain, Pixel(shown, *at + kPlain), Listed(name), Reach(*at) == name});
        faint = faint || !seen.back().reached;
        gamesInReach = gamesInReach || (seen.back().reached && std::string(name) == "InteractiveButton");
      }
    faintFrames += faint;
  }
  ASSERT_TRUE(gamesInReach) << "the games tile never came within reach";
  EXPECT_GT(faintFrames, 10) << "the lobby waits, then fades in";
  Press("InteractiveButton");
  // The tile's press feedback plays out, then the lobby goes.
  ASSERT_TRUE(RunUntil([&] { return State() == "Games"; }, 60));
  EXPECT_EQ(Tracks("Tile Clicked from Camera Menu Screen"),
            std::vector<std::string>{R"(Tile Clicked from Camera Menu Screen|{"contentName":"Camera Menu Tile_Games"})"});
  for (int frame = 0; frame < 20; ++frame) {
    for (const char* name : tiles) {
      EXPECT_FALSE(Listed(name)) << "a leaving " << name;
      if (const auto at = Locate(name)) {
        EXPECT_NE(Reach(*at), name);
      }
    }
    Say("@frames 1");
  }

  ASSERT_TRUE(RunUntil([&] { return Listed("GamesBackButton"); }, 60));
  Press("GamesBackButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "EverGreen");
  const auto settled = Frame("in-between-lobby");
  for (const Seen& s : seen) {
    EXPECT_EQ(s.listed, s.reached) << s.name;
    // How much is drawn is read on the two plain tiles: the close button is red over the feed's red corner,
    // too alike to tell, and the clue hunt's tile shows a picture of its own.
    if (std::string(s.name) != "InteractiveButton" && std::string(s.name) != "StickersButton") continue;
    // Beneath the lobby is the camera's picture, whose every pixel is known.
    const auto feed = FeedColour(static_cast<int>(s.at.x), settled.height - 1 - static_cast<int>(s.at.y), settled.width,
                                 settled.height);
    const auto seenShare = ShareOfTheWay({feed[0], feed[1], feed[2], feed[3]}, Pixel(settled, s.at), s.pixel);
    // In its first frames the lobby still lays its tiles out: a point off where the tile settles is read
    // by reach alone.
    if (!seenShare) {
      EXPECT_FALSE(s.reached) << s.name << " in reach before it settled, frame " << s.frame;
      continue;
    }
    const double share = *seenShare;
    SCOPED_TRACE(std::string(s.name) + " drawn " + std::to_string(share) + " of the way in, frame " +
                 std::to_string(s.frame));
    if (s.reached) {
      EXPECT_GE(share, 0.4) << "a finger reaches a button barely drawn";
    } else {
      EXPECT_LT(share, 0.8) << "a button drawn is out of reach";
    }
  }
}

struct LinkAsTheLobbyGoes {
  const char* tile;     // the lobby's tile the user taps
  const char* link;     // the host's link, sent while the lobby fades out for that tile
  const char* state;    // where the app ends: where the link leads
  const char* button;   // drawn and in reach there
  const char* tileWay;  // the tile's own screen's button, which must not come up
};
void PrintTo(const LinkAsTheLobbyGoes& c, std::ostream* os) { *os << c.tile << " then " << c.link; }

const LinkAsTheLobbyGoes kLinksAsTheLobbyGoes[] = {
    {"StickersButton", "games", "Games", "GamesBackButton", "PacksCloseButton"},
    {"InteractiveButton", "screen_packs", "Packs", "PacksCloseButton", "GamesBackButton"},
    {"HuntTheHintButton", "menu", "EverGreen", "LobbyCloseButton", "HTHLandingCloseButton"},
};

class LinkAsTheLobbyGoesJourney : public Journey, public ::testing::WithParamInterface<LinkAsTheLobbyGoes> {};

// A tile tapped, and the host's link arriving while the lobby fades out for it: the link is the later word,
// so the app ends on the link's screen, drawn and in reach, and the tile's screen never comes up.
TEST_P(LinkAsTheLobbyGoesJourney, TheLinkSentAsTheLobbyFadesOutForATileIsWhereTheAppEnds) {
  const LinkAsTheLobbyGoes& c = GetParam();
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  Press(c.tile);
  // Its press feedback plays out; then the lobby fades and no longer offers the tile.
  ASSERT_TRUE(RunUntil([&] { return !Listed(c.tile); }, 60));
  ASSERT_EQ(State(), "EverGreen") << "the lobby is still on its way out";
  Say(HostState(c.link));
  bool tileWayShown = false;
  for (int frame = 0; frame < 180; ++frame) {
    tileWayShown = tileWayShown || Locate(c.tileWay).has_value();
    Say("@frames 1");
  }
  EXPECT_FALSE(tileWayShown) << c.tileWay << " came up";
  EXPECT_EQ(State(), c.state);
  const auto at = Locate(c.button);
  ASSERT_TRUE(at) << c.button;
  EXPECT_EQ(Reach(*at), c.button);
  ExpectDrawn(Frame(std::string("in-between-link-as-the-lobby-goes-") + c.tile), {c.button});
  EXPECT_EQ(Sent(R"({"action":"log","data":["Action Received","state"]})"), 2);
}

INSTANTIATE_TEST_SUITE_P(Tiles, LinkAsTheLobbyGoesJourney, ::testing::ValuesIn(kLinksAsTheLobbyGoes),
                         [](const auto& info) { return std::string(info.param.tile); });

// A link in the very first frame, before the app has checked its camera: every frame of the start shows the
// view as it waits, with no screen of the lobby flashing up and nothing within reach, and the start goes
// on to sleep and "ready" as always. The link sent again once the app is ready opens the lobby: the road
// ends on the games menu over the camera feed.
TEST_F(Journey, AHostLinkDuringTheStartOpensNothingUntilTheLobbyThenEndsOnItsScreenOverTheFeed) {
  Say({HostState("screen_games"), "@frames 1"});
  const auto waiting = Screen();
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame) + " in " + State());
    EXPECT_NE(State(), "EverGreen");
    EXPECT_TRUE(Buttons().empty());
    const auto shown = Screen();
    EXPECT_EQ(Pixel(shown, {540, 960}), Pixel(waiting, {540, 960}));
    EXPECT_EQ(Pixel(shown, {100, 1800}), Pixel(waiting, {100, 1800}));
    Say("@frames 1");
  }
  EXPECT_EQ(State(), "Iddle");
  const std::string heard = out.str();
  const auto sleep = heard.find(R"({"action":"sleep","data":[]})"), ready = heard.find(R"({"action":"ready","data":[]})");
  EXPECT_NE(sleep, std::string::npos);
  EXPECT_NE(ready, std::string::npos);
  EXPECT_NE(heard.find(R"("Action Received","state")"), std::string::npos) << "the link is answered";
  Frame("in-between-link-at-start");

  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("screen_games"), "@seconds 3"});
  EXPECT_EQ(State(), "Games");
  const auto games = Frame("in-between-link-games");
  ExpectDrawn(games, {"GamesBackButton", "Start_evergreen_basketball"});
  EXPECT_TRUE(ShowsFeed(games, {540, 1300})) << "the feed behind the games menu";
}

}  // namespace
}  // namespace journeys
