// The moments between screens, as a user and the host meet them: a screen fading in over another takes a
// touch only once it can be seen, and one fading out no longer takes one; a host link sent while the app
// is still starting opens nothing before the start has run its course and waits for the lobby.
#include <array>
#include <vector>

#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

// The camera request a first configuration brings fades in over the empty view: frame by frame, its
// buttons are within reach only once drawn about half way in, and from then on in every frame; the host
// has heard "ready" and the request's page once. Its Continue answered, the request fades out and no frame
// of that offers Continue.
TEST_F(Journey, TheCameraRequestsButtonsTakeATouchOnlyOnceSeenAndNoneAsTheyFadeOut) {
  Say("@seconds 1");
  const auto empty = Screen();
  Say(ExampleLine("demo.session", R"({"action":"config")"));
  struct Seen {
    const char* name;
    int frame;
    Vec2 at;
    std::array<int, 4> pixel;
    bool listed, reached;
  };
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
