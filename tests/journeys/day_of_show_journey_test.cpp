// The day of the show: the host's "screen_dos" while the badges' files are still to download, the download
// question, the on-site intro, a printed event code in the camera feed read by the scanner, the badge popup,
// the collection's badges side by side, back to the scanner, and the pack completed up to the prize popup;
// the host's notice, and the show's basketball round; each screen turned to every other shape on the way.
#include <algorithm>
#include <optional>

#include "collection/badge_popups.hpp"
#include "engine/media/video_player.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "tests/journeys/confetti_fall.hpp"
#include "tests/journeys/shapes.hpp"
#include "tests/support/qr_fixture.hpp"

namespace journeys {
namespace {

TEST_F(ShapesJourney, DayOfShowFromTheDownloadQuestionToACollectedBadge) {
  // The show's configuration: the pack's badges are collectable and none of their files is here yet.
  Start(ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id"));
  Say({HostState("screen_dos"), "@seconds 1.5"});
  ASSERT_EQ(State(), "MandatoryDownload");
  ExpectDrawn(Frame("dos-download"), {"PacksDownloadButton", "PacksNotNowButton"});
  Press("PacksDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro"; }, 600)) << State();
  ASSERT_EQ(State(), "DayOfShowIntro");
  ExpectDrawn(Frame("dos-intro"), {"DOSIntroContinueButton"});
  Press("DOSIntroContinueButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DayOfShow");
  EXPECT_TRUE(Listed("DOSBackButton"));
  // The scanner frames the camera: its view shows through the viewfinder, under the instructions.
  const auto scanner = Frame("dos-scanner");
  for (const Vec2 at : {Vec2(540, 1100), Vec2(300, 700), Vec2(800, 1200)})
    EXPECT_TRUE(ShowsScannerView(scanner, at)) << "the camera at " << at.x << " " << at.y;
  ExpectDrawn(scanner, {"DOSBackButton", "InstructionsBar", "ScanLine"}, &ShowsScannerView);
  // Turned to landscape, the instructions stand beside the viewfinder, not over it: the camera shows where
  // a strip across the top would lie, and the text is right of the viewfinder's square.
  const fs::path wideFeed = scratch.path() / "feed-landscape.png";
  ASSERT_TRUE(engine::image::WritePng(FeedPicture(1920, 1080), wideFeed));
  Say({"@screen 1920 1080", "@camera-feed " + wideFeed.string(), "@frames 2"});
  const auto landscape = Frame("dos-scanner-landscape");
  for (const Vec2 at : {Vec2(960, 700), Vec2(700, 800), Vec2(1200, 650)})
    EXPECT_TRUE(ShowsScannerView(landscape, at)) << "the camera at " << at.x << " " << at.y;
  ExpectDrawn(landscape, {"DOSBackButton", "InstructionsBar", "InstructionsText", "ScanLine"}, &ShowsScannerView);
  const auto words = Locate("InstructionsText");
  ASSERT_TRUE(words);
  EXPECT_GT(words->x, 960.0f + 380.0f);
  EXPECT_LT(words->x, 1920.0f);
  EXPECT_TRUE(Listed("DOSBackButton"));
  // In every screen shape, either way round, the back button stands clear of the viewfinder, both wholly on
  // the screen, and the instructions lie over neither: the button is drawn at its centre and a touch there
  // presses it, and the camera shows inside the viewfinder.
  const auto onScreen = [](const engine::Rect& r, int w, int h) {
    return r.x >= 0 && r.y >= 0 && r.xMax() <= w && r.yMax() <= h;
  };
  struct Shape {
    int width, height;
  };
  for (const Shape shape : {Shape{1440, 1080}, Shape{1024, 768}, Shape{1080, 1440}, Shape{768, 1024},
                            Shape{2340, 1080}, Shape{1080, 2340}, Shape{1920, 1080}, Shape{1080, 1920}}) {
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    SCOPED_TRACE(size);
    const fs::path feed = scratch.path() / ("feed-" + size + ".png");
    ASSERT_TRUE(engine::image::WritePng(FeedPicture(shape.width, shape.height), feed));
    Say({"@screen " + std::to_string(shape.width) + " " + std::to_string(shape.height), "@camera-feed " + feed.string(),
         "@frames 2"});
    const auto frame = Frame("dos-scanner-" + size);
    const engine::Rect back = ScreenRectOf("DOSBackButton"), finder = ScreenRectOf("Viewfinder"),
                       bar = ScreenRectOf("InstructionsBar");
    EXPECT_TRUE(Apart(back, finder)) << "the back button meets the viewfinder";
    EXPECT_TRUE(Apart(bar, finder)) << "the instructions lie over the viewfinder";
    EXPECT_TRUE(Apart(bar, back)) << "the instructions lie over the back button";
    EXPECT_TRUE(onScreen(back, shape.width, shape.height)) << "the back button";
    EXPECT_TRUE(onScreen(finder, shape.width, shape.height)) << "the viewfinder";
    ExpectDrawn(frame, {"DOSBackButton"}, &ShowsScannerView);
    EXPECT_EQ(Reach(back.center()), "DOSBackButton");
    const Vec2 inside = finder.center() + Vec2(finder.width, finder.height) * 0.3f;
    EXPECT_TRUE(ShowsScannerView(frame, inside)) << "the camera at " << inside.x << " " << inside.y;
  }
  // Turned back, the scanner shows as it did.
  Say({"@screen 1080 1920", "@camera-feed " + (scratch.path() / "feed.png").string(), "@frames 2"});
  EXPECT_EQ(Frame("dos-scanner-again").pixels, scanner.pixels);

  // The first badge's printed code, held up to the camera until a reading and its confirmation.
  const fs::path code = scratch.path() / "gala-1.png";
  ASSERT_TRUE(engine::image::WritePng(glowtide::testing::QrPicture("GALA-1", 1080, 1920, 12), code));
  Say({"@camera-feed " + code.string(), "@seconds 2.5"});
  Say({"@camera-feed " + (scratch.path() / "feed.png").string(), "@frames 1"});
  ExpectDrawn(Frame("dos-badge-popup"), {"ViewBadgesButton"});
  // Once its confetti has fallen; the badge's picture goes on moving.
  Say("@seconds 3");
  ExpectWholeInEveryShape("dos-badge-popup", false);
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  const auto collection = Frame("dos-collection");
  ExpectDrawn(collection, {"CurrentCollectionContinueButton"});
  // The pack's three badge slots in one row, apart.
  std::vector<Vec2> slots;
  for (const char* slot : {"BadgeSlot0", "BadgeSlot1", "BadgeSlot2"}) {
    const auto at = Locate(slot);
    ASSERT_TRUE(at) << slot;
    slots.push_back(*at);
  }
  for (std::size_t i = 1; i < slots.size(); ++i) {
    EXPECT_FLOAT_EQ(slots[i].y, slots[0].y);
    EXPECT_GT(slots[i].x - slots[i - 1].x, 100.0f);
  }
  EXPECT_EQ(Locate("BadgeSlot3"), std::nullopt);
  // Once it has popped up.
  Say("@seconds 1");
  ExpectWholeInEveryShape("dos-collection");
  Press("CurrentCollectionContinueButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DayOfShow");
  EXPECT_EQ(Buttons(), std::vector<std::string>{"DOSBackButton"});

  // The second badge's code completes the pack: past its badge and the full collection, the prize popup
  // says where to redeem it, whole in every shape.
  const fs::path second = scratch.path() / "gala-2.png";
  ASSERT_TRUE(engine::image::WritePng(glowtide::testing::QrPicture("GALA-2", 1080, 1920, 12), second));
  Say({"@camera-feed " + second.string(), "@seconds 2.5"});
  Say({"@camera-feed " + (scratch.path() / "feed.png").string(), "@frames 1"});
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  Press("CurrentCollectionContinueButton");
  Say("@seconds 3");
  ExpectDrawn(Frame("dos-prize"), {"CompleteRedeemContinueButton"});
  Say("@seconds 2");  // the popup's confetti has come down: the screen is still for the shapes
  ExpectWholeInEveryShape("dos-prize");
  Press("CompleteRedeemContinueButton");
}

// The app killed with a badge's popup open and started again on the same data directory: the badge is
// still collected, so its second reading counts it once in the collection, and the prize's code is refused
// with one badge of two.
class ShowJourney : public Journey {
 protected:
  static std::string ShowConfig() {
    return ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id");
  }
  // A fresh start on `config`, the host's day of show, its files downloaded up to the on-site intro.
  void ToTheIntro(const std::string& config) {
    Start(config);
    Say({HostState("screen_dos"), "@seconds 1.5"});
    Press("PacksDownloadButton");
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed("DOSIntroContinueButton"); }, 600))
        << State();
  }
  void IntroToTheScanner() {
    Press("DOSIntroContinueButton");
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "DayOfShow");
  }
  // A new process on the same data directory, which has asked for the camera before; the host configures it
  // again and opens the day of show, whose files are here already.
  void RestartIntoTheIntro(const std::string& config) {
    Restart();
    device->SetDemoUrl(server.BaseUrl());
    Say({"@permission camera granted", "@camera-feed " + (scratch.path() / "feed.png").string(), "@seconds 1",
         config, "@seconds 1.5", HostState("screen_dos"), "@seconds 1.5"});
    ASSERT_EQ(State(), "DayOfShowIntro");
  }
  static std::string CollectionMessage() {
    auto* collection = engine::World::FindFirst<com::kelvane::glowtide::PackCurrentCollectionUI>();
    return collection != nullptr && collection->messageText ? collection->messageText->text : "(no collection)";
  }
};

TEST_F(ShowJourney, ACollectedBadgeStaysCollectedOverARestartMidPopup) {
  const std::string config = ShowConfig();
  ToTheIntro(config);
  IntroToTheScanner();
  Say(std::vector<std::string>{"@qr GALA-1", "@seconds 1"});
  ASSERT_TRUE(Listed("ViewBadgesButton"));

  RestartIntoTheIntro(config);
  IntroToTheScanner();
  Say(std::vector<std::string>{"@qr GALA-1", "@seconds 1"});
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  ExpectDrawn(Frame("dos-restarted-collection"), {"CurrentCollectionContinueButton", "BadgeSlot0", "BadgeSlot1"});
  EXPECT_EQ(CollectionMessage(),
            "You collected 1/2 Badges!\nHead to the Prize Pickup Point when you got ‘em all!");
  Press("CurrentCollectionContinueButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DayOfShow");
  Say(std::vector<std::string>{"@qr GALA-3", "@seconds 1"});
  ExpectDrawn(Frame("dos-restarted-prize-refused"), {"NotificationQrContinueButton", "NotificationQrMessage"});
  EXPECT_EQ(Words("NotificationQrMessage"),
            "You only collected 1 of 2!\nYou’re almost there! Finish collecting all 2 badges before redeeming "
            "your prize.");
}

// The show on, the lobby's live tile stands whole on the screen with its button a touch reaches, on a tall
// and on a 4:3 screen.
TEST_F(Journey, DayOfShowLiveTileAndItsButtonStayOnTheScreenInEveryPortraitShape) {
  Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"}]}})");
  Say({HostState("screen_menu", "dos"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  for (const auto& [width, height] : {std::pair{1080, 1440}, std::pair{1080, 2340}, std::pair{1080, 1920}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(Turn(width, height));
    engine::GameObject* tile = engine::World::Find("LiveModeTile");
    ASSERT_NE(tile, nullptr);
    const engine::Rect place = engine::ui::RectTransform::Ensure(*tile).ScreenRect();
    EXPECT_GE(place.y, 0.0f);
    EXPECT_LE(place.yMax(), static_cast<float>(height));
    const auto button = Locate("DOSLiveCheckItButton");
    ASSERT_TRUE(button);
    ExpectDrawn(Frame("dos-live-tile-" + size), {"LiveModeTile", "DOSLiveCheckItButton"});
    EXPECT_EQ(Reach(*button), "DOSLiveCheckItButton");
  }
  Press("DOSLiveCheckItButton");
}

struct LiveTileRoad {
  const char* name;
  bool showFiles;      // the day-of-show session's configuration, whose files are not here yet
  const char* state;   // where the button leads
  const char* button;  // drawn there, in reach
};
void PrintTo(const LiveTileRoad& road, std::ostream* os) { *os << road.name; }

class LiveTileJourney : public Journey, public ::testing::WithParamInterface<LiveTileRoad> {};

// The show live, the lobby's live tile's button is a way into the show: the host hears of the tile's tap,
// and the user is asked for the show's download while its files are missing, even when the lobby's question
// was put off, and goes on into the show after it; with nothing to fetch the button opens the on-site intro.
TEST_P(LiveTileJourney, TheLiveTilesButtonLeadsIntoTheShow) {
  const LiveTileRoad& road = GetParam();
  const std::string config =
      road.showFiles ? ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id")
                     : R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"}]}})";
  Start(config);
  Say({HostState("screen_menu", "dos"), "@seconds 2"});
  if (road.showFiles) {
    ASSERT_EQ(State(), "MandatoryDownload");
    Press("PacksNotNowButton");
    Say("@seconds 1.5");
  }
  ASSERT_EQ(State(), "EverGreen");
  ASSERT_TRUE(Tracks("Tile Clicked from Camera Menu Screen").empty());
  Press("DOSLiveCheckItButton");
  Say("@seconds 1.5");
  EXPECT_EQ(Tracks("Tile Clicked from Camera Menu Screen"),
            std::vector<std::string>{R"(Tile Clicked from Camera Menu Screen|{"contentName":"Camera Menu Tile_DayofShow"})"});
  EXPECT_EQ(State(), road.state);
  ExpectDrawn(Frame(std::string("dos-live-check-it-") + road.name), {road.button});
  const auto button = Locate(road.button);
  ASSERT_TRUE(button);
  EXPECT_EQ(Reach(*button), road.button);
  if (!road.showFiles) return;
  // The download the tile asked for leads on into the show.
  Press("PacksDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro"; }, 600)) << State();
  Say("@seconds 1");
  ExpectDrawn(Frame("dos-live-check-it-downloaded"), {"DOSIntroContinueButton"});
}

INSTANTIATE_TEST_SUITE_P(Roads, LiveTileJourney,
                         ::testing::Values(
                             LiveTileRoad{"nothing_to_fetch", false, "DayOfShowIntro", "DOSIntroContinueButton"},
                             LiveTileRoad{"show_files_missing", true, "MandatoryDownload", "PacksDownloadButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The host's day-of-show notice over the games menu, and the on-site intro its Continue leads to: each stays
// whole with its button in reach, whichever way the screen is turned (the games menu under the notice is
// not looked at here).
TEST_F(ShapesJourney, DayOfShowNoticeAndIntroStayWholeInEveryShape) {
  Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"}]}})");
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  Say(std::vector<std::string>{R"({"action":"ontilepublish","data":{"mode":"dos","id":"dos_bballunlock"}})", "@seconds 1.5"});
  const auto notice = Frame("dos-notice");
  ExpectDrawn(notice, {"NotificationContinueButton"});
  ExpectWholeInEveryShape("dos-notice", true, "NoticesCanvas");
  Press("NotificationContinueButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DayOfShowIntro");
  ExpectDrawn(Frame("dos-notice-intro"), {"DOSIntroContinueButton"});
  ExpectWholeInEveryShape("dos-notice-intro");
  Press("DOSIntroContinueButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DayOfShow");
}

// The on-site intro on a phone wider than 19.5:9 held sideways, opened there or turned to it, and turned
// back upright: its plate of words keeps clear of the screen's top and of its buttons, each in reach.
struct WideIntroRow {
  const char* name;
  Shape opened, looked;  // the intro opened in one shape, then the screen turned to the other
};
void PrintTo(const WideIntroRow& row, std::ostream* os) { *os << row.name; }
class WideIntroJourney : public Journey, public ::testing::WithParamInterface<WideIntroRow> {};

TEST_P(WideIntroJourney, TheIntrosPlateKeepsClearOfTheScreensTopAndOfItsButtons) {
  const WideIntroRow& row = GetParam();
  Turn(row.opened.width, row.opened.height);
  Start(ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id"));
  Say({HostState("screen_dos"), "@seconds 1.5"});
  Press("PacksDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed("DOSIntroContinueButton"); }, 600))
      << State();
  Say("@seconds 1");
  Turn(row.looked.width, row.looked.height);
  const auto frame = Frame(std::string("dos-wide-intro-") + row.name);
  const engine::Rect plate = ScreenRectOf("Plate");
  EXPECT_GE(row.looked.height - plate.yMax(), 20.0f) << "the plate's top at the screen's: " << plate.yMax();
  for (const char* button : {"DOSIntroContinueButton", "DOSIntroCancelButton"}) {
    EXPECT_TRUE(Apart(plate, ScreenRectOf(button))) << button << " under the plate";
    EXPECT_EQ(Reach(ScreenRectOf(button).center()), button);
  }
  ExpectDrawn(frame, {"Description", "DOSIntroContinueButton"});
  if (row.looked.height > row.looked.width) {
    EXPECT_NEAR(plate.yMax(), row.looked.height / 2.0f + 480.0f, 0.5f) << "upright, the plate where it is built";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WideIntroJourney,
    ::testing::Values(WideIntroRow{"opened_19_5_9", {2340, 1080}, {2340, 1080}},
                      WideIntroRow{"opened_20_9", {2400, 1080}, {2400, 1080}},
                      WideIntroRow{"opened_21_9", {2520, 1080}, {2520, 1080}},
                      WideIntroRow{"upright_turned_to_20_9", {1080, 1920}, {2400, 1080}},
                      WideIntroRow{"opened_20_9_turned_upright", {2400, 1080}, {1080, 1920}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pixels what `name` draws changes, as the smallest rectangle holding them (screen pixels, origin
// bottom-left); none when it changes none.
std::optional<engine::Rect> DrawnBounds(const std::string& name) {
  engine::GameObject* go = engine::World::Find(name);
  if (go == nullptr) return std::nullopt;
  const engine::image::Texture with = engine::render::ComposeScreen();
  go->SetActive(false);
  const engine::image::Texture without = engine::render::ComposeScreen();
  go->SetActive(true);
  int left = with.width, right = -1, top = with.height, bottom = -1;
  for (int row = 0; row < with.height; ++row)
    for (int col = 0; col < with.width; ++col) {
      const std::size_t i = (static_cast<std::size_t>(row) * with.width + col) * 4;
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs |= std::abs(int(with.pixels[i + c]) - int(without.pixels[i + c])) > 8;
      if (!differs) continue;
      left = std::min(left, col), right = std::max(right, col), top = std::min(top, row), bottom = std::max(bottom, row);
    }
  if (right < 0) return std::nullopt;
  return engine::Rect{float(left), float(with.height - 1 - bottom), float(right - left + 1), float(bottom - top + 1)};
}

// The day-of-show basketball round from its link in the lobby: in every screen shape, in play and at its end,
// the round's clock over the board is drawn whole, clear of the screen's edges, and the HUD and the end
// screen with its Quit button stay whole and in reach.
TEST_F(ShapesJourney, DayOfShowBasketballClockAndEndScreenStayWholeInEveryShape) {
  Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"}]}})");
  Say({HostState("screen_menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  Say({HostState("dos_basketball"), "@seconds 2"});
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2", "@tap 540 960", "@seconds 3",
       "@ar camera 0 0 0 0 0", "@seconds 2"});
  ASSERT_EQ(State(), "GameStarted");
  // Its one page of instructions.
  ASSERT_TRUE(RunUntil([&] { return Listed("BasketballTutorialNext"); }, 120));
  Press("BasketballTutorialNext");
  Say("@seconds 2");
  const auto clockWhole = [&](const std::string& when) {
    for (const Shape& shape : OtherShapes()) {
      SCOPED_TRACE(when + " " + shape.Name());
      Turn(shape.width, shape.height);
      const auto drawn = DrawnBounds("BasketballCountdown");
      ASSERT_TRUE(drawn) << "the clock is not drawn";
      EXPECT_GT(drawn->x, 0.0f);
      EXPECT_GT(drawn->y, 0.0f);
      EXPECT_LT(drawn->xMax(), float(shape.width));
      EXPECT_LT(drawn->yMax(), float(shape.height));
    }
    Turn(1080, 1920);
  };
  clockWhole("play");
  ExpectWholeInEveryShape("dos-basketball-play", false);
  // The 90 s round runs out.
  ASSERT_TRUE(RunUntil([&] { return Listed("BasketballGoToFeed"); }, 95 * 60));
  Say("@seconds 1.5");
  clockWhole("end");
  ExpectWholeInEveryShape("dos-basketball-end");
  Press("BasketballGoToFeed");
}



// A popup's confetti goes with it: launched over the badge's popup and still high in the air when View
// Badges closes it, none of it is drawn a moment later over the scanner or the collection that follows, and
// the same for the prize popup's confetti over the scanner its Continue goes back to.
TEST_F(ShowJourney, APopupsConfettiGoesWithThePopup) {
  ToTheIntro(ShowConfig());
  IntroToTheScanner();
  EXPECT_EQ(DrawnBounds("CamConfetti"), std::nullopt) << "no confetti before a popup starts it";
  const auto closeSoonAfterTheBurst = [&](const std::string& code, const std::string& button) {
    SCOPED_TRACE(code);
    Say("@qr " + code);
    ASSERT_TRUE(RunUntil([&] { return DrawnBounds("CamConfetti").has_value(); }, 120)) << "no confetti";
    Say("@seconds 0.2");
    const auto burst = DrawnBounds("CamConfetti");
    ASSERT_TRUE(burst) << "the confetti falls over its popup";
    Frame("dos-confetti-" + code);
    Press(button);
    Say("@seconds 0.5");
    EXPECT_EQ(DrawnBounds("CamConfetti"), std::nullopt) << "confetti over the screen after the popup";
  };
  closeSoonAfterTheBurst("GALA-1", "ViewBadgesButton");
  Frame("dos-confetti-gone");
  // The collection, which has no confetti of its own, comes up clear of the badge's.
  Say("@seconds 1");
  ASSERT_TRUE(Listed("CurrentCollectionContinueButton"));
  EXPECT_EQ(DrawnBounds("CamConfetti"), std::nullopt);
  Press("CurrentCollectionContinueButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DayOfShow");

  // The second badge completes the pack: past its popup and the collection, the prize popup's confetti.
  Say(std::vector<std::string>{"@qr GALA-2", "@seconds 1.5"});
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  Press("CurrentCollectionContinueButton");
  ASSERT_TRUE(RunUntil([&] { return Listed("CompleteRedeemContinueButton"); }, 180));
  ASSERT_TRUE(RunUntil([&] { return DrawnBounds("CamConfetti").has_value(); }, 120)) << "no prize confetti";
  Say("@seconds 0.2");
  Press("CompleteRedeemContinueButton");
  Say("@seconds 0.5");
  EXPECT_EQ(DrawnBounds("CamConfetti"), std::nullopt) << "the prize's confetti over the screen after it";
  Say("@seconds 1");
  EXPECT_EQ(State(), "DayOfShow");
  EXPECT_EQ(DrawnBounds("CamConfetti"), std::nullopt);
}

// The next badge's code read while the collection popup is still fading out, in the very frame its Continue
// re-arms the scanner: the code is not lost, and the badge's popup comes up whole with View Badges drawn and
// in reach at its centre, and opens the collection with both badges counted.
// The confetti of the badge's popup and of the prize's, from the code that opens each until the last flake
// has gone, in every shape: it falls behind the badge's name, the message and "View Badges", and behind the
// prize's message and Continue, their ink and faces as they are without it, and is seen round the words'
// letters; a finger on the button still reaches it.
struct ConfettiPopup {
  const char* name;
  const char* popup;
  std::vector<const char*> before;  // the badges collected first, each through its collection
  const char* code;
};
void PrintTo(const ConfettiPopup& p, std::ostream* os) { *os << p.name; }

class ShowConfetti : public ConfettiWatch<ShapesJourney>,
                     public ::testing::WithParamInterface<std::tuple<ConfettiPopup, Shape>> {};

TEST_P(ShowConfetti, FallsBehindTheWordsAndButtons) {
  const auto& [popup, shape] = GetParam();
  Start(ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id"));
  Say({HostState("screen_dos"), "@seconds 1.5"});
  Press("PacksDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed("DOSIntroContinueButton"); }, 600));
  Press("DOSIntroContinueButton");
  Say("@seconds 1.5");
  for (const char* badge : popup.before) {
    Say(std::vector<std::string>{std::string("@qr ") + badge, "@seconds 1.5"});
    Press("ViewBadgesButton");
    Say("@seconds 1.5");
    Press("CurrentCollectionContinueButton");
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShow" && !Locate("CurrentCollectionContinueButton"); }));
  }
  Turn(shape.width, shape.height);
  Say("@qr " + std::string(popup.code));
  if (!popup.before.empty()) {
    // The last badge's popup and collection come first.
    ASSERT_TRUE(RunUntil([&] { return Listed("ViewBadgesButton"); }, 180));
    Say("@seconds 1.5");
    Press("ViewBadgesButton");
    ASSERT_TRUE(RunUntil([&] { return Listed("CurrentCollectionContinueButton"); }, 180));
    Say("@seconds 0.5");
    Press("CurrentCollectionContinueButton");
  }
  const std::string label = std::string("dos-confetti-") + popup.name + "-" + shape.Name();
  const ConfettiFall fall = WatchTheConfettiFall(popup.popup, label, 600);
  EXPECT_EQ(fall.covered, "") << "confetti over the popup's words";
  EXPECT_GT(fall.framesWithFlakes, 60) << "the confetti over the popup";
  EXPECT_GT(fall.behindWords, 500) << "flakes seen round the words' letters";
}

INSTANTIATE_TEST_SUITE_P(Popups, ShowConfetti,
                         ::testing::Combine(::testing::Values(ConfettiPopup{"badge", "PackCollectionUI", {}, "GALA-1"},
                                                              ConfettiPopup{"prize", "PackBadgesCompleteRedeemUI",
                                                                            {"GALA-1"}, "GALA-2"}),
                                            kConfettiShapes),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).Name();
                         });

TEST_F(ShowJourney, ASecondCodeReadMidFadeShowsItsPopupWithItsButton) {
  ToTheIntro(ShowConfig());
  IntroToTheScanner();
  Say(std::vector<std::string>{"@qr GALA-1", "@seconds 1.5"});
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  Press("CurrentCollectionContinueButton");
  ASSERT_TRUE(RunUntil([&] { return !Listed("CurrentCollectionContinueButton"); }, 60));
  ASSERT_TRUE(Locate("CurrentCollectionContinueButton")) << "the collection popup has already faded out";
  Say(std::vector<std::string>{"@qr GALA-2", "@seconds 1.5"});
  EXPECT_FALSE(Locate("CurrentCollectionContinueButton")) << "the collection popup stays";
  ExpectDrawn(Frame("dos-badge-mid-fade"), {"ViewBadgesButton"});
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  ExpectDrawn(Frame("dos-collection-mid-fade"), {"CurrentCollectionContinueButton"});
  // Both badges counted: the set is complete but for the prize.
  EXPECT_EQ(Tracks("Badge Set"),
            std::vector<std::string>{R"(Badge Set Completion Screen|{"contentName":"Badge Set Completion Screen"})"});
}

// The whole set collected to its end, the prize's own code too, and the app started again on the same data
// directory: nothing is lost. The prize is still claimed, and a badge read again opens its collection with
// every badge collected and the towel redeemed, its Continue back to the scanner, armed.
TEST_F(ShowJourney, AfterTheWholeSetARestartLosesNothing) {
  const std::string config = ShowConfig();
  ToTheIntro(config);
  IntroToTheScanner();
  for (const char* code : {"GALA-1", "GALA-2"}) {
    SCOPED_TRACE(code);
    Say(std::vector<std::string>{std::string("@qr ") + code, "@seconds 2"});
    Press("ViewBadgesButton");
    Say("@seconds 1.5");
    Press("CurrentCollectionContinueButton");
    Say("@seconds 1.5");
  }
  ASSERT_TRUE(RunUntil([&] { return Listed("CompleteRedeemContinueButton"); }, 180));
  Say("@seconds 1");
  Press("CompleteRedeemContinueButton");
  Say(std::vector<std::string>{"@seconds 1.5", "@qr GALA-3", "@seconds 2"});
  Press("ViewBadgesButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "EverGreen");

  RestartIntoTheIntro(config);
  IntroToTheScanner();
  Say(std::vector<std::string>{"@qr GALA-3", "@seconds 1.5"});
  ExpectDrawn(Frame("dos-set-restarted-prize-claimed"), {"NotificationQrContinueButton", "NotificationQrMessage"});
  EXPECT_EQ(Words("NotificationQrMessage"), "You already claimed your Zezuv Uvadi. The limit is one per person");
  Press("NotificationQrContinueButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DayOfShow");
  Say(std::vector<std::string>{"@qr GALA-1", "@seconds 2"});
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  ExpectDrawn(Frame("dos-set-restarted-collection"), {"CurrentCollectionContinueButton", "BadgeSlot0", "BadgeSlot1"});
  EXPECT_EQ(CollectionMessage(), "You collected all 2 Badges and redeemed the towel too!");
  Press("CurrentCollectionContinueButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DayOfShow");
  EXPECT_EQ(Buttons(), std::vector<std::string>{"DOSBackButton"});
}

// The host sends the app to another screen in the moment between a press in the badge chain and the popup it
// leads to: View Badges' wait for the collection, or the collection's Continue's wait for the prize popup.
// The screen the host opened comes up whole with its button in reach, and the chain's popup stays away, both
// then and after; from the intro the scanner opens as ever, with nothing over it.
struct RoutedMidWait {
  const char* name;
  bool toThePrize;    // the collection's Continue with the set complete, else View Badges
  const char* route;  // the host's route
  const char* state;  // where it leads
  const char* button;
};
void PrintTo(const RoutedMidWait& r, std::ostream* os) { *os << r.name; }

class ShowRoutedMidWait : public ShowJourney, public ::testing::WithParamInterface<RoutedMidWait> {};

TEST_P(ShowRoutedMidWait, TheScreenTheHostOpenedGetsNoPopupOfTheChain) {
  const RoutedMidWait& row = GetParam();
  ToTheIntro(ShowConfig());
  IntroToTheScanner();
  if (row.toThePrize) {
    Say(std::vector<std::string>{"@qr GALA-1", "@seconds 2"});
    Press("ViewBadgesButton");
    Say("@seconds 1.5");
    Press("CurrentCollectionContinueButton");
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShow" && !Locate("CurrentCollectionContinueButton"); }));
  }
  Say(std::vector<std::string>{row.toThePrize ? "@qr GALA-2" : "@qr GALA-1", "@seconds 2"});
  Press("ViewBadgesButton");
  // The press has acted once its report is out.
  ASSERT_TRUE(RunUntil([&] { return Tracks("AR Successful Trigger Interacted").size() == (row.toThePrize ? 2u : 1u); }));
  if (row.toThePrize) {
    Say("@seconds 1.5");
    Press("CurrentCollectionContinueButton");
    ASSERT_TRUE(RunUntil([&] { return Tracks("AR Badge Collection Screen Interacted").size() == 2u; }));
  }
  Say({"@seconds 0.3", HostState(row.route, "dos"), "@seconds 2"});
  ASSERT_EQ(State(), row.state);
  ExpectDrawn(Frame(std::string("dos-routed-mid-wait-") + row.name), {row.button});
  const auto at = Locate(row.button);
  ASSERT_TRUE(at);
  EXPECT_EQ(Reach(*at), row.button);
  const auto noPopupOfTheChain = [&] {
    for (const char* button : {"CurrentCollectionContinueButton", "CompleteRedeemContinueButton"})
      EXPECT_EQ(Locate(button), std::nullopt) << button;
  };
  noPopupOfTheChain();
  Say("@seconds 2");
  noPopupOfTheChain();
  if (std::string(row.state) == "DayOfShowIntro") {
    IntroToTheScanner();
    noPopupOfTheChain();
    EXPECT_EQ(Buttons(), std::vector<std::string>{"DOSBackButton"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ShowRoutedMidWait,
    ::testing::Values(RoutedMidWait{"collection_lobby", false, "screen_menu", "EverGreen", "StickersButton"},
                      RoutedMidWait{"collection_intro", false, "screen_dos", "DayOfShowIntro", "DOSIntroContinueButton"},
                      RoutedMidWait{"collection_games", false, "games", "Games", "GamesBackButton"},
                      RoutedMidWait{"prize_lobby", true, "screen_menu", "EverGreen", "StickersButton"},
                      RoutedMidWait{"prize_intro", true, "screen_dos", "DayOfShowIntro", "DOSIntroContinueButton"}),
    [](const auto& info) { return std::string(info.param.name); });

// The slime badge's video covers the camera while it plays; played to its end it gives the view back: the
// sticker-unlocked popup it leads to stands over the camera, and so does the sticker its button places.
TEST_F(ShowJourney, TheSlimeBadgesVideoGivesTheCameraBackAtItsEnd) {
  // The show's pack with its prize the locked slime sticker, whose files come with the pack's.
  ToTheIntro(Replaced(ShowConfig(),
                      R"("id":"sticker_demo_lagoon","dos_trigger_id":"GALA-3","title":"Lagoon","state":"collectable")",
                      R"("id":"slimesticker","title":"Slime","state":"unlocked","is_locked":true)"));
  Press("DOSIntroCancelButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EverGreen");
  Say({"@ar floor found", HostState("dos_slimeunlock"), "@seconds 1"});
  Press("IntroOkayButton");
  Say(std::vector<std::string>{"@seconds 1.1", "@tap 540 960"});
  // Corners and edges of the screen, clear of the buttons and popups of this road.
  const std::vector<Vec2> edges{{540, 80}, {540, 1860}, {40, 960}, {1040, 960}, {1040, 60}, {60, 1500}};
  const auto feedAtTheEdges = [&](const engine::image::Texture& frame) {
    return std::all_of(edges.begin(), edges.end(), [&](Vec2 p) { return ShowsFeed(frame, p); });
  };
  const auto noFeedAtTheEdges = [&](const engine::image::Texture& frame) {
    return std::none_of(edges.begin(), edges.end(), [&](Vec2 p) { return ShowsFeed(frame, p); });
  };
  // The badge's particles start once its video is prepared; for the three seconds the video then waits, the
  // camera and the particles show, not a still of the video.
  const auto particlesPlaying = [] {
    engine::GameObject* go = engine::World::Find("BadgeParticles");
    auto* p = go != nullptr ? go->GetComponent<engine::render::ParticleSystem>() : nullptr;
    return p != nullptr && p->isPlaying();
  };
  ASSERT_TRUE(RunUntil([&] {
    Say("@media-wait");
    return particlesPlaying();
  }, 600)) << "the badge's video never prepared";
  for (const char* wait : {"@seconds 0.2", "@seconds 2"}) {
    SCOPED_TRACE(wait);
    Say(std::vector<std::string>{wait, "@media-wait"});
    const auto frame = Frame(std::string("dos-slime-particles-") + (wait + 9));
    EXPECT_TRUE(feedAtTheEdges(frame)) << "the video covers the camera before it plays";
    EXPECT_TRUE(DrawnBounds("BadgeParticles").has_value()) << "the particles are hidden before the video plays";
  }
  // Three seconds into the badge's particles its video plays, over the whole view.
  ASSERT_TRUE(RunUntil([&] {
    Say("@media-wait");
    return noFeedAtTheEdges(Screen());
  }, 600)) << "the video never covered the camera";
  ASSERT_EQ(State(), "GameStarted");
  Say(std::vector<std::string>{"@seconds 1", "@media-wait"});
  const auto playing = Frame("dos-slime-video");
  EXPECT_TRUE(noFeedAtTheEdges(playing)) << "the video plays over the camera";
  // What covers the view, particles included, is the playing video's current picture, stretched over the
  // whole screen.
  engine::GameObject* badge = engine::World::Find("SlimeBadge");
  auto* video = badge != nullptr ? badge->GetComponent<engine::media::VideoPlayer>() : nullptr;
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->isPlaying());
  EXPECT_GT(video->textureFrame(), 0) << "the picture of a later frame than the first";
  const engine::image::Texture& picture = video->texture();
  ASSERT_FALSE(picture.Empty());
  std::vector<Vec2> across = edges;
  across.insert(across.end(), {Vec2(540, 960), Vec2(540, 1400), Vec2(300, 700), Vec2(760, 1200)});
  for (const Vec2 p : across) {
    const int col = std::clamp(int(p.x / playing.width * picture.width), 0, picture.width - 1);
    const int row = std::clamp(int((playing.height - p.y) / playing.height * picture.height), 0, picture.height - 1);
    const std::uint8_t* want = &picture.pixels[(std::size_t(row) * picture.width + col) * 4];
    const auto got = Pixel(playing, p);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(got[c], want[c], 16) << "the video's picture at " << p.x << " " << p.y;
  }
  ASSERT_TRUE(RunUntil([&] {
    Say("@media-wait");
    return State() == "StickerUnlock";
  }, 900)) << State();
  Say({"@frames 2", "@media-wait", "@seconds 1"});
  const auto unlocked = Frame("dos-slime-unlocked");
  EXPECT_TRUE(feedAtTheEdges(unlocked)) << "the video's last frame stays over the camera";
  ExpectDrawn(unlocked, {"StickerUnlockStickerButton", "StickerUnlockFeedButton"});
  // The first sticker since the configuration: past the stickers' intro, a tap on the floor places it.
  Press("StickerUnlockStickerButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EvergreenIntro");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@tap 540 960", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  const auto placed = Frame("dos-slime-sticker");
  for (const Vec2 p : {Vec2(540, 1500), Vec2(40, 960), Vec2(1040, 960)})
    EXPECT_TRUE(ShowsFeed(placed, p)) << "the camera behind the placed sticker at " << p.x << " " << p.y;
}
// A host link while the scanner confirms a code it has just read, the phone held in each shape: the user
// lands on the link's screen whole, its buttons drawn and in reach, with nothing of the reading over it: no
// refusal notice and no badge; the host hears no prompt. The code counts for nothing while the user is
// away: back on the scanner, the same code read again is refused or brings its badge as a first reading does.
struct LinkMidReading {
  const char* name;
  Shape shape;
  bool showCodes;     // the show's configuration, whose code brings a badge; else the code is refused
  const char* link;
  const char* state;  // where the link leads
  std::vector<std::string> shown;  // drawn and in reach there
};
void PrintTo(const LinkMidReading& c, std::ostream* os) { *os << c.name; }

const LinkMidReading kLinksMidReading[] = {
    {"refused_sticker_link_upright", {1080, 1920}, false, "sticker_demo_meadow", "DownloadStickerPackCheck",
     {"StickersDownloadButton", "StickersNotNowButton"}},
    {"refused_pack_link_sideways", {1920, 1080}, false, "demo_pack", "DownloadStickerPackCheck",
     {"StickersDownloadButton", "StickersNotNowButton"}},
    {"refused_unknown_id_small_phone", {720, 1280}, false, "no_such_sticker", "DownloadStickerPackCheck",
     {"StickersDownloadButton", "StickersNotNowButton"}},
    {"refused_pack_link_tall_phone", {1440, 3120}, false, "demo_pack", "DownloadStickerPackCheck",
     {"StickersDownloadButton", "StickersNotNowButton"}},
    {"refused_sticker_link_tablet", {1536, 2048}, false, "sticker_demo_meadow", "DownloadStickerPackCheck",
     {"StickersDownloadButton", "StickersNotNowButton"}},
    {"refused_pack_link_small_sideways", {1280, 720}, false, "demo_pack", "DownloadStickerPackCheck",
     {"StickersDownloadButton", "StickersNotNowButton"}},
    {"badge_sticker_link_upright", {1080, 1920}, true, "sticker_demo_meadow", "EvergreenIntro", {"IntroOkayButton"}},
    {"badge_games_link_sideways", {1920, 1080}, true, "games", "Games", {"GamesBackButton"}},
};

class LinkMidReadingJourney : public ShowJourney, public ::testing::WithParamInterface<LinkMidReading> {
 protected:
  // From the host's day of show to its scanner, the show's files fetched first when they are still to come.
  void ToTheScanner() {
    Say({HostState("screen_dos"), "@seconds 1.5"});
    if (State() == "MandatoryDownload") Press("PacksDownloadButton");
    ASSERT_TRUE(RunUntil([&] { return Listed("DOSIntroContinueButton"); }, 600)) << State();
    IntroToTheScanner();
  }
};

TEST_P(LinkMidReadingJourney, TheLinksScreenComesWholeAndTheCodeCountsOnlyWhenReadAgain) {
  const LinkMidReading& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Turn(c.shape.width, c.shape.height));
  Start(c.showCodes ? ShowConfig() : ExampleLine("day_of_show.session", R"({"action":"config")"));
  ASSERT_NO_FATAL_FAILURE(ToTheScanner());
  const std::size_t prompts = Tracks("AR Prompt").size();
  Say(std::vector<std::string>{"@qr GALA-1", "@frames 10"});
  ASSERT_EQ(State(), "DayOfShow");
  ASSERT_FALSE(Listed("NotificationQrContinueButton") || Listed("ViewBadgesButton")) << "the reading is confirmed";

  Say({HostState(c.link), "@seconds 3"});
  EXPECT_EQ(State(), c.state);
  for (const char* left : {"NotificationQrContinueButton", "NotificationQrCancelButton", "NotificationQrMessage",
                           "ViewBadgesButton", "DOSBackButton"})
    EXPECT_FALSE(Locate(left)) << left << " over the link's screen";
  for (const std::string& button : Buttons()) {
    const auto at = Locate(button);
    ASSERT_TRUE(at) << button;
    EXPECT_EQ(Reach(*at), button) << "a touch at the centre of " << button;
  }
  for (const std::string& button : c.shown) EXPECT_TRUE(Listed(button)) << button;
  ExpectDrawn(Frame(std::string("link-mid-reading-") + c.name), c.shown);
  EXPECT_EQ(Tracks("AR Prompt").size(), prompts) << "the host heard a prompt for the code left behind";

  ASSERT_NO_FATAL_FAILURE(ToTheScanner());
  Say(std::vector<std::string>{"@qr GALA-1", "@seconds 1.5"});
  if (c.showCodes) {
    ASSERT_TRUE(RunUntil([&] { return Listed("ViewBadgesButton"); }, 120)) << "the badge, new as on a first reading";
    EXPECT_FALSE(Locate("NotificationQrMessage"));
    Say("@seconds 3");
    ExpectDrawn(Frame(std::string("link-mid-reading-again-") + c.name), {"ViewBadgesButton"}, &ShowsScannerView);
  } else {
    ASSERT_TRUE(RunUntil([&] { return Listed("NotificationQrContinueButton"); }, 120)) << "the refusal";
    EXPECT_EQ(Words("NotificationQrMessage"), "This QR Code is not used in OOZEGALA");
    ExpectDrawn(Frame(std::string("link-mid-reading-again-") + c.name),
                {"NotificationQrContinueButton", "NotificationQrCancelButton"}, &ShowsScannerView);
  }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkMidReadingJourney, ::testing::ValuesIn(kLinksMidReading),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
