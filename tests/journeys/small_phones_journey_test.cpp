// The app on a small, low-resolution phone (720x1280 or 750x1334 upright, 1280x720 sideways), started on
// that screen from a fresh data directory: each screen's words read and its buttons take a fingertip,
// though the screen has fewer pixels for the same finger and eye; and the same screen turned to a large
// phone shows its buttons and words at the sizes they are built at. Each copy text a child reads shows as
// worded, whole and readable on a large phone either way round and on the smallest upright one.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/fonts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "screens/games_carousel.hpp"
#include "tests/journeys/shapes.hpp"
#include "tests/support/qr_fixture.hpp"

namespace journeys {
namespace {

// Each value is a stopping place on the roads that SmallPhoneRoads::Open walks, and a new one
// needs its case there, for the switch has no default and a value without a case would start
// nothing. Inside the fixtures the word has two uses: Screen() with brackets takes the picture on
// the screen, while Screen:: with a value after it means this enum, since a name before :: is
// looked up among types and namespaces and not among functions.
enum class Screen {
  Lobby, Packs, Intro, StickerScreen, DownloadQuestion, DownloadOffline, DownloadTooLarge, BadgePopup, ShowNotice, GamesMenu, Tutorial, Play,
  End, ShowBasketballEnd, CameraRequest, CameraError, DebugPanel, DebugAward, MedalMenu, ClueCodePopup,
  ClueFoundPopup, CaughtPopup, MedalDetail, PhotoPreview, ShowIntro, BadgeCollection, HuntLanding, StickerUnlocked,
  PlacementTap, SaveQuestion, SaveError, ShowCodeRefused, ShowAllCollected, ShowPrize, ClueHit, ClueMiss,
  SponsorScreen
};

// One run of a test: the road to a screen and what to look at once there. It is filled by
// position, so a row that sets only `config` has to pass nullptr for `game` and `play` before it.
// A road reads just the fields its case needs: the sticker screen's ignores `texts` and `buttons`,
// which rows may then leave empty when their test does not read them either.
struct SmallPhoneRow {
  std::string name;
  Screen screen;
  Shape shape;
  // Object names, not words shown. Their order can matter: the road to a tutorial waits for the
  // first button, the road to an end screen plays on until the first button is listed, the
  // tutorial plate test takes the first text as the words and the second as the plate, and the end
  // plate test takes the first text as the plate.
  std::vector<std::string> texts, buttons;
  // Needed by the Tutorial, Play and End roads, which make a std::string of it, and that may not
  // be done with a null pointer.
  const char* game = nullptr;  // the game whose screen it is
  // Needed by the Play and End roads, which wait for it and press it; the Tutorial road stops
  // before it is read, so tutorial rows leave it null.
  const char* play = nullptr;  // its tutorial's button that starts play
  // Called by Open when the road is walked, not when the rows are listed. The roads that look at
  // it are those to the lobby, packs, intro and sticker screen, and those to the medal menu and
  // the two clue popups; null there means the demo's or the clue hunt's own configuration. On the
  // other roads it has no effect.
  std::string (*config)() = nullptr;  // the sticker screens' configuration, when not the demo's
};
// GoogleTest finds this by the argument's type and prints the row's name for a failing parameter,
// where it would otherwise print the struct's raw bytes.
void PrintTo(const SmallPhoneRow& row, std::ostream* os) { *os << row.name; }

// The host's configuration with no packs and the four games. The comma goes before every id but
// the first, which is told by the list still being empty, so the array has no trailing comma. The
// rail walk counts on four games here, and the side game test on at least two right of the one it
// starts from.
std::string FourGames() {
  std::string games;
  for (const char* id : {"evergreen_basketball", "evergreen_whackamole", "evergreen_football", "evergreen_baseball"})
    games += std::string(games.empty() ? "" : ",") + R"({"id":")" + id + "\"}";
  // With the list filled in, the line ends in
  // "games":[{"id":"evergreen_basketball"},...,{"id":"evergreen_baseball"}]}} with the ids in the
  // order of the loop above.
  return R"({"action":"config","data":{"packs":[],"games":[)" + games + "]}}";
}

// The demo's pack offered as a prize won at the show, or as coming soon: its button wears the banner that
// says so.
std::string APrizePack() {
  // The searched text is a piece of the session's raw JSON, so its quotes and its lack of spaces
  // have to match the example line. The rows that use this look for the caption
  // CollectableCaption.
  return Replaced(ExampleLine("demo.session", R"({"action":"config")"), R"("state":"active")", R"("state":"collectable")");
}
// The same line with the other state; its row looks for ComingSoonBannerCaption instead.
std::string AComingPack() {
  return Replaced(ExampleLine("demo.session", R"({"action":"config")"), R"("state":"active")", R"("state":"coming_soon")");
}

// The roads to each screen of the rows below.
class SmallPhoneRoads : public ShapesJourney {
 protected:
  // The app started on a screen of that shape, its camera request answered.
  void StartOn(const Shape& shape, const std::string& config) {
    // The screen is turned before the app starts, so that the first layout is already made for
    // this shape. A failed ASSERT in a helper only leaves that helper; the macro around the call
    // makes this function return too, and callers wrap StartOn the same way so that no road goes
    // on from a start that failed.
    ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
    Start(config);
  }
  // The intro's Okay, the floor 1.4 m below looked at from above and a tap on the screen's middle.
  void PlaceOnTheFloor() {
    // Expects the intro to be up. The floor has to be found and the camera tilted down at it
    // before the tap, so that the tap meets the floor; afterwards the camera is levelled again.
    // The tap's place comes from the screen as it is now, not from a row, so this works in any
    // shape: on 1280x720 it is 640 360.
    Press("IntroOkayButton");
    Say({"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@seconds 1.2",
         "@tap " + std::to_string(engine::screen::Width() / 2) + " " + std::to_string(engine::screen::Height() / 2),
         "@seconds 3", "@ar camera 0 0 0 0 0", "@seconds 2"});
    // Checked only after the waits, since the road goes on to the game's tutorial and would
    // otherwise fail there with a less telling message.
    ASSERT_EQ(State(), "GameStarted");
  }
  // From the lobby, the game's link: the games menu on it, its Start, the intro.
  void ToTheGamesIntro(const std::string& game) {
    // `game` has to be one of the configured ids, because the hero's button is named after it:
    // evergreen_football is started by Start_evergreen_football. The menu is opened first and the
    // game's own link follows, which puts that game's Start within reach of the press.
    Say({HostState("screen_menu"), "@seconds 2", HostState(game), "@seconds 2"});
    Press("Start_" + game);
    Say("@seconds 1.5");
    // The intro is where PlaceOnTheFloor takes over, so a Start that led elsewhere is caught here.
    ASSERT_EQ(State(), "EvergreenIntro");
  }
  // The show's printed code of `badge` held up to the camera until its popup is up and still.
  void ShowTheBadge(const std::string& badge) {
    // The code is drawn at the size of the screen as it is now and written into the test's scratch
    // directory under the badge's name, so GALA-1 and GALA-2 shown one after the other do not
    // share a file.
    const int width = engine::screen::Width(), height = engine::screen::Height();
    const fs::path code = scratch.path() / (badge + ".png");
    ASSERT_TRUE(engine::image::WritePng(glowtide::testing::QrPicture(badge, width, height, 12), code));
    // The feed put back after the code is named by the screen's size, feed-1280x720.png for
    // instance. It is not written here, so it has to be in the scratch directory already.
    const fs::path feed = scratch.path() / ("feed-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    Say({"@camera-feed " + code.string(), "@seconds 2.5"});
    // The code is taken away before the popup is looked at, so what follows runs over the other
    // feed; the 3 seconds let the popup come to rest.
    Say({"@camera-feed " + feed.string(), "@frames 1", "@seconds 3"});
  }

  // On the clue's search, once its picture has come: a tap on its lamp (in the picture's top-left quarter)
  // and the praise that follows.
  void TapTheCluesLamp() {
    // Starts from the clue code popup, whose button opens the search.
    Press("HuntThisHintButton");
    Say("@seconds 1");
    ASSERT_EQ(State(), "HTHFindTheClue");
    const engine::Rect picture = ScreenRectOf("ClueImage");
    // y counts up the screen, so 0.64 of the height is above the middle. A picture at 100, 200
    // that is 400 pixels square has its lamp at 100 + 0.25 * 400 = 200 across and 200 + 0.64 * 400
    // = 456 up.
    const Vec2 lamp(picture.x + 0.25f * picture.width, picture.y + 0.64f * picture.height);
    ASSERT_TRUE(RunUntil([&] {
      // A new picture is taken at each check, for one kept from before would never change. Strong
      // red and green with little blue is the lamp's yellow: until it shows at this point the
      // clue's picture has not come, and a tap would be too early.
      const auto p = Pixel(Screen(), lamp);
      return p[0] > 220 && p[1] > 170 && p[2] < 80;
    }, 300)) << "the clue's lamp";
    Say({"@tap " + std::to_string(lamp.x) + " " + std::to_string(lamp.y), "@seconds 2.5"});
  }

  // Walks from a fresh start to the row's screen. Screens that lie on one road share a case and
  // the walk returns at the first one asked for, so the later steps of a case may count on all the
  // earlier ones. Most stops check State() on the way, which names the step that went astray. A
  // failed ASSERT leaves only Open itself, so tests call it inside ASSERT_NO_FATAL_FAILURE and do
  // not go on to judge the wrong screen.
  void Open(const SmallPhoneRow& row) {
    switch (row.screen) {
      case Screen::Lobby:
      case Screen::Packs:
      case Screen::Intro:
      case Screen::StickerScreen:
        ASSERT_NO_FATAL_FAILURE(StartOn(
            row.shape, row.config == nullptr ? ExampleLine("demo.session", R"({"action":"config")") : row.config()));
        // The four screens follow one another: the lobby, its Stickers button to the packs, the
        // demo pack's download to the intro, and the placement to the sticker screen. Each return
        // below cuts the road off at its screen.
        Say({HostState("menu"), "@seconds 1.5"});
        ASSERT_EQ(State(), "EverGreen");
        if (row.screen == Screen::Lobby) return;
        Press("StickersButton");
        Say("@seconds 1.5");
        ASSERT_EQ(State(), "Packs");
        if (row.screen == Screen::Packs) return;
        ASSERT_NO_FATAL_FAILURE(DownloadPackToTheIntro("demo_pack"));
        if (row.screen == Screen::Intro) return;
        Press("IntroOkayButton");
        // The floor is found before the tap, which then places the scene. The tap's place is
        // reckoned from the row's shape, which is the screen's own since StartOn turned it: 640
        // 360 for 1280x720.
        Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2",
             "@tap " + std::to_string(row.shape.width / 2) + " " + std::to_string(row.shape.height / 2), "@seconds 3"});
        ASSERT_EQ(State(), "Stickers");
        return;
      case Screen::PlacementTap:
      case Screen::SaveQuestion:
      case Screen::SaveError:
      case Screen::SponsorScreen:
        // The pack's sponsor with an address for its logo to open.
        ASSERT_NO_FATAL_FAILURE(StartOn(
            row.shape, Replaced(ExampleLine("demo.session", R"({"action":"config")"), R"("sponsor_title":)",
                                R"("sponsor_clickthrough_url":"https://acme.example/go","sponsor_title":)")));
        // The pack's own link goes straight to its download, past the lobby and the packs screen.
        Say({HostState("demo_pack"), "@frames 2"});
        Press("StickersDownloadButton");
        Say("@seconds 5");
        Press("IntroOkayButton");
        Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2"});
        // With the floor found but nothing tapped the app still asks for the tap, and that is the
        // screen PlacementTap stops at. The tap below is what moves it on to Stickers.
        ASSERT_EQ(State(), "StickersInstructions");
        if (row.screen == Screen::PlacementTap) return;
        Say({"@tap " + std::to_string(row.shape.width / 2) + " " + std::to_string(row.shape.height / 2), "@seconds 3"});
        ASSERT_EQ(State(), "Stickers");
        if (row.screen == Screen::SponsorScreen) {
          Press("SponsorButton");
          // This second is part of what is checked: the sponsor row of the copy texts expects the
          // line with "4 seconds" to be showing when it has passed.
          Say("@seconds 1");
          return;
        }
        // The answer is set up before the shutter is pressed, as it is the photo that leads to the
        // question. For the question itself either answer would do, since that road stops before
        // Continue; the error screen needs the refusal.
        Say(std::string("@permission storage ") + (row.screen == Screen::SaveError ? "denied" : "grant-on-ask"));
        Press("Shutter");
        Say("@seconds 1.5");
        if (row.screen == Screen::SaveError) {
          // Refused once, the next photo finds the permission missing and shows the error screen.
          ASSERT_EQ(State(), "AllowSaveAsk");
          Press("Continue");
          // The refusal and the media's work are waited out before the second press, so that the
          // second photo is a new attempt and not part of the first.
          Say({"@seconds 2", "@media-wait", "@seconds 1"});
          Press("Shutter");
          Say("@seconds 1.5");
          ASSERT_EQ(State(), "AllowSaveError");
          return;
        }
        ASSERT_EQ(State(), "AllowSaveAsk");
        return;
      case Screen::ShowCodeRefused:
        // This road uses the helper to the scanner and then shows the prize's code with no badge
        // won, which is why the copy text it is checked for says "0 of 2".
        ASSERT_NO_FATAL_FAILURE(
            StartOn(row.shape, ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id")));
        ASSERT_NO_FATAL_FAILURE(ToTheShowScanner());
        // The prize's code before any badge.
        ASSERT_NO_FATAL_FAILURE(ShowTheBadge("GALA-3"));
        return;
      case Screen::CameraRequest:
      case Screen::CameraError:
        // StartOn is not used here, for it leaves the camera request already answered and this
        // screen is the request. The configuration is said by hand instead, and the question is
        // left standing.
        ASSERT_NO_FATAL_FAILURE(Turn(row.shape.width, row.shape.height));
        if (row.screen == Screen::CameraError) {
          // Refused once; the next start, on the same data directory, shows the error screen.
          Say({"@permission camera denied", "@seconds 1", ExampleLine("demo.session", R"({"action":"config")")});
          ASSERT_TRUE(RunUntil([&] { return Listed("Continue"); }, 30)) << "the camera request";
          // The vector is spelled out because both items are string literals. In bare braces two
          // literals also fit std::string's constructor from a pair of iterators, so the call
          // could be taken for the Say of a single string. A list with a std::string in it, or
          // with three items or more, does not have that second reading.
          Say(std::vector<std::string>{"@press Continue", "@seconds 1"});
          Restart();
          // The second start is given the server's address, the refused camera and the shape once
          // more, so the road does not depend on any of them lasting through Restart.
          device->SetDemoUrl(server.BaseUrl());
          Say(std::vector<std::string>{"@permission camera denied", "@frames 10"});
          ASSERT_NO_FATAL_FAILURE(Turn(row.shape.width, row.shape.height));
          Say("@seconds 1");
          ASSERT_EQ(State(), "AllowCameraError");
          return;
        }
        Say({"@seconds 1", ExampleLine("demo.session", R"({"action":"config")")});
        // The request is waited for by its button and not by a fixed time; the words after the
        // macro say what was missing if 30 steps pass without it.
        ASSERT_TRUE(RunUntil([&] { return Listed("Continue"); }, 30)) << "the camera request";
        // Once it has faded in.
        Say("@seconds 1");
        return;
      case Screen::DebugPanel:
      case Screen::DebugAward:
        ASSERT_NO_FATAL_FAILURE(StartOn(row.shape, ExampleLine("clue_hunt.session", R"({"action":"config")")));
        // The host's message brings up the debug toggle, and a press on the toggle opens the
        // panel. The award popup is one press further, on a button of the open panel.
        Say({HostState("menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2"});
        Press("DebugToggle");
        Say("@seconds 0.5");
        if (row.screen == Screen::DebugPanel) return;
        Press("DebugAward3DSticker");
        Say("@seconds 1.5");
        return;
      case Screen::HuntLanding:
        ASSERT_NO_FATAL_FAILURE(StartOn(row.shape, ExampleLine("clue_hunt.session", R"({"action":"config")")));
        Say({HostState("menu"), "@seconds 1.5"});
        Press("HuntTheHintButton");
        Say("@seconds 1.5");
        return;
      case Screen::ClueHit:
      case Screen::ClueMiss: {
        // Without the host's words of encouragement a miss says the app's own.
        std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
        // Both of the configuration's own phrases are taken out together. The miss then shows "Try
        // Again!", the words its copy row expects; with them left in, one of the host's phrases
        // would be shown instead.
        if (row.screen == Screen::ClueMiss)
          config = Replaced(config, R"({"encouraging_copy":"Nearly!"},{"encouraging_copy":"Look again"})", "");
        ASSERT_NO_FATAL_FAILURE(StartOn(row.shape, config));
        Say({HostState("hth-qr"), "@seconds 2", "@qr CLUE-DEMO", "@seconds 2.5"});
        Press("HuntThisHintButton");
        Say("@seconds 1");
        ASSERT_EQ(State(), "HTHFindTheClue");
        // Measured from where the picture stands now, as its place and size differ with the shape.
        // For a picture at 100, 200 and 400 pixels square the lamp is at 200, 456 and the empty
        // spot at 460, 240, low down on the right.
        const engine::Rect picture = ScreenRectOf("ClueImage");
        // The lamp stands in the picture's top-left quarter; its bottom-right corner holds nothing to find.
        const Vec2 lamp(picture.x + 0.25f * picture.width, picture.y + 0.64f * picture.height),
            nothing(picture.x + 0.9f * picture.width, picture.y + 0.1f * picture.height);
        // Waited for on the road to the miss as well: the lamp's colour is the sign that the
        // picture has come, wherever the tap is to fall.
        ASSERT_TRUE(RunUntil([&] {
          const auto p = Pixel(Screen(), lamp);
          return p[0] > 220 && p[1] > 170 && p[2] < 80;
        }, 300)) << "the clue's lamp";
        const Vec2 at = row.screen == Screen::ClueHit ? lamp : nothing;
        // Three frames only, where TapTheCluesLamp waits 2.5 seconds: the word of praise or
        // comfort is to be looked at right after the tap, before the game moves on.
        Say({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@frames 3"});
        return;
      }
      case Screen::MedalMenu:
      case Screen::ClueCodePopup:
      case Screen::ClueFoundPopup:
        // The medal menu is where the rows with the long medal name bring their own configuration;
        // without one the clue hunt's example is used.
        ASSERT_NO_FATAL_FAILURE(StartOn(
            row.shape, row.config == nullptr ? ExampleLine("clue_hunt.session", R"({"action":"config")") : row.config()));
        if (row.screen == Screen::MedalMenu) {
          ToTheMedalMenu();
          ASSERT_EQ(State(), "HTHMainMenu");
          return;
        }
        // The code read by the scanner opens the clue's popup. Stopping here gives the popup
        // before the search, and going on through the lamp gives the one after it.
        Say({HostState("hth-qr"), "@seconds 2", "@qr CLUE-DEMO", "@seconds 2.5"});
        ASSERT_EQ(State(), "HTHClueDetected");
        if (row.screen == Screen::ClueCodePopup) return;
        ASSERT_NO_FATAL_FAILURE(TapTheCluesLamp());
        ASSERT_EQ(State(), "HTHCongrats");
        return;
      case Screen::CaughtPopup:
      case Screen::MedalDetail:
        ASSERT_NO_FATAL_FAILURE(
            StartOn(row.shape, WithCollectibles(ExampleLine("clue_hunt.session", R"({"action":"config")"))));
        // The second code lifts the user a level.
        Say({HostState("hth-qr"), "@seconds 2", "@qr BOB-1", "@seconds 2.5"});
        // The first popup has to be closed before the second code is read, so that the popup
        // looked at is the second one's.
        Press("BobKeepPlayingButton");
        Say({"@seconds 1", "@qr BOB-2", "@seconds 2.5"});
        ASSERT_EQ(State(), "HTHClueDetected");
        if (row.screen == Screen::CaughtPopup) return;
        Press("BobViewMedalsButton");
        Say("@seconds 3");
        {
          // The block keeps `tiles` out of reach of the case labels below, for C++ does not allow
          // a jump to a label past an initialised variable in the same scope. Two codes were read,
          // so exactly two tiles are expected; the second is tapped by its place, since both have
          // the same name.
          const auto tiles = LocateAll("HTH/MedalTile(Clone)");
          ASSERT_EQ(tiles.size(), 2u);
          Say({"@tap " + std::to_string(tiles[1].x) + " " + std::to_string(tiles[1].y), "@seconds 1.5"});
        }
        return;
      case Screen::PhotoPreview:
        // The same steps as to the sticker screen and then one on to the photo's preview. This
        // case has no State() checks of its own, so a step that goes astray shows at the next
        // press or helper.
        ASSERT_NO_FATAL_FAILURE(StartOn(row.shape, ExampleLine("demo.session", R"({"action":"config")")));
        Say({HostState("menu"), "@seconds 1.5"});
        Press("StickersButton");
        Say("@seconds 1.5");
        ASSERT_NO_FATAL_FAILURE(DownloadPackToTheIntro("demo_pack"));
        Press("IntroOkayButton");
        Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2",
             "@tap " + std::to_string(row.shape.width / 2) + " " + std::to_string(row.shape.height / 2), "@seconds 3"});
        ASSERT_NO_FATAL_FAILURE(OpenThePhotosPreview());
        Say("@seconds 1");
        return;
      case Screen::DownloadOffline:
      case Screen::DownloadTooLarge: {
        // A sticker of the demo pack asked for and its download pressed, with no network or with a pack
        // larger than a download without Wi-Fi should be.
        std::string config = ExampleLine("demo.session", R"({"action":"config")");
        // The size is in kilobytes: 25000 / 1024 is 24.4, the figure the copy text for this screen
        // shows in its brackets. Another number here changes that text too.
        if (row.screen == Screen::DownloadTooLarge) config = Replaced(config, R"("asset_size":13)", R"("asset_size":25000)");
        ASSERT_NO_FATAL_FAILURE(StartOn(row.shape, config));
        // The server goes away only after the app has started, so the configuration is already
        // there and it is the download that fails.
        if (row.screen == Screen::DownloadOffline) Say("@server offline");
        Say({HostState("sticker_demo_meadow"), "@frames 2"});
        Press("StickersDownloadButton");
        Say("@seconds 2");
        return;
      }
      case Screen::ShowIntro:
      case Screen::BadgeCollection:
      case Screen::ShowAllCollected:
      case Screen::ShowPrize:
      case Screen::DownloadQuestion:
      case Screen::BadgePopup:
        ASSERT_NO_FATAL_FAILURE(
            StartOn(row.shape, ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id")));
        // One road through the whole show: the question, the download, the intro, the first
        // badge's popup, its collection, then the second badge, the full collection and the prize.
        // Each screen is a return on the way, so the last one takes all the steps before it.
        Say({HostState("screen_dos"), "@seconds 1.5"});
        ASSERT_EQ(State(), "MandatoryDownload");
        if (row.screen == Screen::DownloadQuestion) return;
        Press("PacksDownloadButton");
        // Both the state and the button are waited for, as the state may change before the button
        // can be pressed. The state at the end is printed if the download never gets there.
        ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed("DOSIntroContinueButton"); }, 600))
            << State();
        if (row.screen == Screen::ShowIntro) {
          // Once it has faded in.
          Say("@seconds 1");
          return;
        }
        Press("DOSIntroContinueButton");
        Say("@seconds 1.5");
        ASSERT_EQ(State(), "DayOfShow");
        // The first of the pack's two badges, which is why the collection after it reads "1/2".
        ASSERT_NO_FATAL_FAILURE(ShowTheBadge("GALA-1"));
        if (row.screen == Screen::BadgePopup) return;
        Press("ViewBadgesButton");
        Say("@seconds 1.5");
        if (row.screen == Screen::BadgeCollection) return;
        // The second badge completes the pack: its collection, then the prize popup.
        Press("CurrentCollectionContinueButton");
        Say("@seconds 1.5");
        ASSERT_NO_FATAL_FAILURE(ShowTheBadge("GALA-2"));
        Press("ViewBadgesButton");
        Say("@seconds 1.5");
        if (row.screen == Screen::ShowAllCollected) return;
        Press("CurrentCollectionContinueButton");
        // Longer than the waits before it: the prize's popup comes by itself after the collection
        // is closed, with no button to wait for.
        Say("@seconds 5");
        return;
      case Screen::StickerUnlocked:
        // The locked slime sticker downloaded with the demo pack, then unlocked by the slime badge's video.
        ASSERT_NO_FATAL_FAILURE(StartOn(row.shape, ExampleLine("unlock.session", R"({"action":"config")")));
        // The sticker is downloaded first by its own link, and only then does the road go back to
        // the menu and on to the badge that unlocks it.
        Say({HostState("sticker_demo_sunset"), "@frames 2"});
        Press("StickersDownloadButton");
        Say({"@seconds 5", HostState("screen_menu"), "@seconds 1.5", "@ar floor found", HostState("dos_slimeunlock"),
             "@seconds 1"});
        Press("IntroOkayButton");
        Say({"@seconds 1.1",
             "@tap " + std::to_string(row.shape.width / 2) + " " + std::to_string(row.shape.height / 2), "@seconds 2"});
        // Each check first waits for the media and then looks at the state, so the video's own
        // work keeps up with the steps that are counted. The state it stuck in is printed if the
        // limit is reached.
        ASSERT_TRUE(RunUntil([&] {
          Say("@media-wait");
          return State() == "StickerUnlock";
        }, 900)) << State();
        // Once it has popped up.
        Say("@seconds 1");
        return;
      case Screen::ShowNotice:
        ASSERT_NO_FATAL_FAILURE(
            StartOn(row.shape, R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"}]}})"));
        Say({HostState("games"), "@seconds 1.5"});
        // Spelled out as a vector for the same reason as in the camera error road: both items are
        // literals. The message is sent while the games menu is open, so the notice comes up over
        // that screen.
        Say(std::vector<std::string>{R"({"action":"ontilepublish","data":{"mode":"dos","id":"dos_bballunlock"}})",
                                     "@seconds 1.5"});
        return;
      case Screen::GamesMenu:
        ASSERT_NO_FATAL_FAILURE(StartOn(row.shape, FourGames()));
        Say({HostState("games"), "@seconds 1.5"});
        ASSERT_EQ(State(), "Games");
        return;
      case Screen::Tutorial:
      case Screen::Play:
      case Screen::End:
        ASSERT_NO_FATAL_FAILURE(StartOn(row.shape, FourGames()));
        // Tutorial, Play and End start alike, and all three need the row's `game`.
        ASSERT_NO_FATAL_FAILURE(ToTheGamesIntro(row.game));
        ASSERT_NO_FATAL_FAILURE(PlaceOnTheFloor());
        // A tutorial row has no `play`, so the wait is for its first button; the other two wait
        // for the button that starts play. The two arms are a std::string and a const char*, and
        // the result is a std::string, so a null `play` may not come this far.
        ASSERT_TRUE(RunUntil([&] { return Listed(row.screen == Screen::Tutorial ? row.buttons.front() : row.play); }, 600));
        // Once its panel has popped up.
        Say("@seconds 1");
        if (row.screen == Screen::Tutorial) return;
        // Basketball's tutorial has two pages, its next arrow on the last one starting play.
        for (int press = 0; press < (std::string_view(row.play) == "BasketballTutorialNext" ? 2 : 1); ++press) {
          // Waited for again before each press, as turning the page may take the arrow away for a
          // while.
          ASSERT_TRUE(RunUntil([&] { return Listed(row.play); }, 120)) << row.play;
          Press(row.play);
          Say("@frames 2");
        }
        Say("@seconds 3");
        if (row.screen == Screen::Play) return;
        // Played without a point, each next round started when it asks, until the end screen's button; a
        // basketball shot slider pulled a little lets each ball fall short.
        for (int second = 0; second < 300 && !Listed(row.buttons.front()); ++second) {
          if (Listed("Play")) Press("Play");
          // Locate gives the slider's centre and y counts up, so 0.4 of the height above it is
          // near the upper end. With the centre at 360 and a height of 300 the drag goes from 480
          // to 476 in 0.3 seconds, a pull of just 4 pixels. The other games have no such slider
          // and only wait.
          if (const auto slider = Locate("BasketballShotSlider")) {
            const float top = slider->y + ScreenRectOf("BasketballShotSlider").height * 0.4f;
            Say("@drag " + std::to_string(slider->x) + " " + std::to_string(top) + " " + std::to_string(slider->x) +
                " " + std::to_string(top - 4.0f) + " 0.3");
          }
          Say("@seconds 1");
        }
        // The loop also ends by running out of rounds, so the button is checked once more here.
        ASSERT_TRUE(Listed(row.buttons.front()));
        // Once it has faded in.
        Say("@seconds 1.5");
        return;
      case Screen::ShowBasketballEnd:
        ASSERT_NO_FATAL_FAILURE(
            StartOn(row.shape, R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"}]}})"));
        // The show's basketball has its own link and so does not pass through the menu's Start.
        // Game and tutorial button are fixed in this case, and its rows need neither `game` nor
        // `play`.
        Say({HostState("screen_menu"), "@seconds 2", HostState("dos_basketball"), "@seconds 2"});
        ASSERT_NO_FATAL_FAILURE(PlaceOnTheFloor());
        ASSERT_TRUE(RunUntil([&] { return Listed("BasketballTutorialNext"); }, 120));
        // A single press starts the round here, where the other basketball tutorial takes two.
        Press("BasketballTutorialNext");
        // The 90 s round runs out.
        ASSERT_TRUE(RunUntil([&] { return Listed("BasketballGoToFeed"); }, 95 * 60));
        Say("@seconds 1.5");
        return;
    }
  }
};
// The roads joined to a row as the test's parameter. Further down this class gets other names
// through `using`: GoogleTest files a TEST_P under the name written in it, so each alias is a
// suite with rows of its own, and its tests do not run on the rows of the others.
class SmallPhoneJourney : public SmallPhoneRoads, public ::testing::WithParamInterface<SmallPhoneRow> {};

TEST_P(SmallPhoneJourney, WordsReadAndButtonsTakeAFingertip) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  Frame(std::string("small-phone-") + row.name);
  // The limits are lower than the helper's own 20 and 90 pixels. 60 is to 90 as 720 is to 1080,
  // and the half pixel taken off allows for rounding in the layout. The same two limits are kept
  // on the screens of 480 pixels, so there the buttons take up a larger part of the screen.
  ExpectReadableAndPressable(row.texts, row.buttons, 14, 59.5f);
}

// The two shapes that most rows use; the other shapes are written out in their rows.
const Shape kSideways{1280, 720}, kUpright{720, 1280};
// A row's name becomes part of the test's name, so it has to be unique and made of letters, digits
// and underscores. It also has to end in an underscore and the shape, because SmallestPhoneRows
// cuts off what follows the last underscore to tell which rows show the same screen. Among rows of
// one screen the first is the one taken there, with its texts and buttons.
const std::vector<SmallPhoneRow>& ScreenRows() {
  static const std::vector<SmallPhoneRow> rows{
        SmallPhoneRow{"lobby_1280x720", Screen::Lobby, kSideways, {"InteractiveButtonCaption", "StickersButtonCaption"},
                      {"LobbyCloseButton", "StickersButton"}},
        SmallPhoneRow{"packs_1280x720", Screen::Packs, kSideways, {"NewStickerCaption", "TitleCaption"},
                      {"PacksCloseButton", "PackButton_demo_pack"}},
        SmallPhoneRow{"packs_prize_1280x720", Screen::Packs, kSideways, {"CollectableCaption", "TitleCaption"},
                      {"PacksCloseButton", "PackButton_demo_pack"}, nullptr, nullptr, APrizePack},
        SmallPhoneRow{"packs_prize_720x1280", Screen::Packs, kUpright, {"CollectableCaption", "TitleCaption"},
                      {"PacksCloseButton", "PackButton_demo_pack"}, nullptr, nullptr, APrizePack},
        SmallPhoneRow{"packs_coming_soon_1280x720", Screen::Packs, kSideways, {"ComingSoonBannerCaption", "TitleCaption"},
                      {"PacksCloseButton", "PackButton_demo_pack"}, nullptr, nullptr, AComingPack},
        SmallPhoneRow{"intro_1280x720", Screen::Intro, kSideways,
                      {"IntroTitleCaption", "IntroDescriptionCaption", "IntroOkayButtonCaption"}, {"IntroOkayButton"}},
        SmallPhoneRow{"sticker_screen_1280x720", Screen::StickerScreen, kSideways,
                      {"TooltipArrowCaption", "TooltipTextCaption", "StickersBackButtonCaption", "Label"},
                      {"StickersBackButton", "Shutter", "PhotoMode", "SponsorButton", "Sticker_sticker_demo_meadow"}},
        SmallPhoneRow{"sticker_unlocked_1280x720", Screen::StickerUnlocked, kSideways,
                      {"StickerUnlockMessage", "StickerUnlockStickerButtonCaption", "StickerUnlockFeedButtonCaption"},
                      {"StickerUnlockStickerButton", "StickerUnlockFeedButton"}},
        SmallPhoneRow{"sticker_unlocked_720x1280", Screen::StickerUnlocked, kUpright,
                      {"StickerUnlockMessage", "StickerUnlockStickerButtonCaption", "StickerUnlockFeedButtonCaption"},
                      {"StickerUnlockStickerButton", "StickerUnlockFeedButton"}},
        SmallPhoneRow{"show_download_question_1280x720", Screen::DownloadQuestion, kSideways,
                      {"PacksQuestionText", "PacksDownloadButtonLabel", "PacksNotNowButtonLabel"},
                      {"PacksDownloadButton", "PacksNotNowButton"}},
        SmallPhoneRow{"sticker_download_offline_1280x720", Screen::DownloadOffline, kSideways,
                      {"StickersNoInternetText", "StickersInternetSettingsButtonLabel", "StickersInternetOKButtonLabel"},
                      {"StickersInternetSettingsButton", "StickersInternetOKButton"}},
        SmallPhoneRow{"sticker_download_too_large_1280x720", Screen::DownloadTooLarge, kSideways,
                      {"StickersLargeSizeDescription", "StickersWiFiProceedButtonLabel", "StickersWiFiCancelButtonLabel"},
                      {"StickersWiFiProceedButton", "StickersWiFiCancelButton"}},
        SmallPhoneRow{"show_badge_popup_1280x720", Screen::BadgePopup, kSideways, {"Message", "Label"},
                      {"ViewBadgesButton"}},
        SmallPhoneRow{"show_intro_1280x720", Screen::ShowIntro, kSideways, {"Description", "Label"},
                      {"DOSIntroContinueButton", "DOSIntroCancelButton"}},
        SmallPhoneRow{"show_badge_collection_1280x720", Screen::BadgeCollection, kSideways, {"Message", "Label"},
                      {"CurrentCollectionContinueButton"}},
        SmallPhoneRow{"show_badge_collection_720x1280", Screen::BadgeCollection, kUpright, {"Message", "Label"},
                      {"CurrentCollectionContinueButton"}},
        SmallPhoneRow{"camera_request_1280x720", Screen::CameraRequest, kSideways,
                      {"Title", "Description", "ContinueCaption", "CancelCaption"}, {"Continue", "Cancel"}},
        SmallPhoneRow{"camera_request_720x1280", Screen::CameraRequest, kUpright,
                      {"Title", "Description", "ContinueCaption", "CancelCaption"}, {"Continue", "Cancel"}},
        SmallPhoneRow{"camera_error_1280x720", Screen::CameraError, kSideways,
                      {"Title", "Description", "SettingsCaption", "CancelCaption"}, {"Settings", "Cancel"}},
        SmallPhoneRow{"debug_panel_1280x720", Screen::DebugPanel, kSideways,
                      {"DebugToggleLabel", "DebugStateMarkersHideInstructionsLabel", "DebugCollectDemoLabel"},
                      {"DebugToggle", "DebugStateMarkersHideInstructions", "DebugCollectDemo"}},
        SmallPhoneRow{"debug_panel_720x1280", Screen::DebugPanel, kUpright,
                      {"DebugToggleLabel", "DebugStateMarkersHideInstructionsLabel", "DebugCollectDemoLabel"},
                      {"DebugToggle", "DebugStateMarkersHideInstructions", "DebugCollectDemo"}},
        SmallPhoneRow{"debug_award_popup_1280x720", Screen::DebugAward, kSideways, {"Message", "Label"},
                      {"AwardContinueButton"}},
        SmallPhoneRow{"hunt_medal_menu_1280x720", Screen::MedalMenu, kSideways,
                      {"XpText", "LevelText", "MedalName", "PlayButtonText", "TooltipPlayButtonText"},
                      {"HTHMainMenuCloseButton", "HTHMainMenuPlayButton"}},
        SmallPhoneRow{"hunt_medal_menu_720x1280", Screen::MedalMenu, kUpright,
                      {"XpText", "LevelText", "MedalName", "PlayButtonText", "TooltipPlayButtonText"},
                      {"HTHMainMenuCloseButton", "HTHMainMenuPlayButton"}},
        SmallPhoneRow{"hunt_clue_code_popup_1280x720", Screen::ClueCodePopup, kSideways,
                      {"Message", "AwardedXP", "Label"}, {"HuntThisHintButton"}},
        SmallPhoneRow{"hunt_clue_found_popup_1280x720", Screen::ClueFoundPopup, kSideways,
                      {"Message", "AwardedXP", "Label"}, {"ClueKeepPlayingButton", "ClueViewMedalsButton"}},
        SmallPhoneRow{"hunt_level_up_caught_popup_1280x720", Screen::CaughtPopup, kSideways,
                      {"Message", "Description", "Label"}, {"BobKeepPlayingButton", "BobViewMedalsButton"}},
        SmallPhoneRow{"hunt_medal_detail_1280x720", Screen::MedalDetail, kSideways,
                      {"Message", "Description", "Label"}, {"MedalDetailCloseButton"}},
        SmallPhoneRow{"photo_preview_1280x720", Screen::PhotoPreview, kSideways, {"PreviewBackCaption"},
                      {"PreviewBack"}},
        SmallPhoneRow{"photo_preview_720x1280", Screen::PhotoPreview, kUpright, {"PreviewBackCaption"},
                      {"PreviewBack"}},
        SmallPhoneRow{"show_notice_1280x720", Screen::ShowNotice, kSideways, {"NotificationMessage", "Label"},
                      {"NotificationCancelButton", "NotificationContinueButton"}},
        SmallPhoneRow{"games_menu_720x1280", Screen::GamesMenu, {720, 1280}, {"TitleCaption", "Label", "StartButtonCaption"},
                      {"StartButton", "Start_evergreen_basketball", "GamesBackButton"}},
        SmallPhoneRow{"games_menu_750x1334", Screen::GamesMenu, {750, 1334}, {"TitleCaption", "Label", "StartButtonCaption"},
                      {"StartButton", "Start_evergreen_basketball", "GamesBackButton"}},
        SmallPhoneRow{"games_menu_1280x720", Screen::GamesMenu, kSideways, {"TitleCaption", "Label", "StartButtonCaption"},
                      {"StartButton", "Start_evergreen_basketball", "GamesBackButton"}},
        SmallPhoneRow{"football_tutorial_1280x720", Screen::Tutorial, kSideways, {"TutorialText", "TutorialPlayCaption"},
                      {"TutorialRight", "TutorialPlay"}, "evergreen_football"},
        SmallPhoneRow{"baseball_tutorial_1280x720", Screen::Tutorial, kSideways, {"TutorialText", "PlayCaption"},
                      {"TutorialNext", "Play"}, "evergreen_baseball"},
        SmallPhoneRow{"mole_tutorial_1280x720", Screen::Tutorial, kSideways, {"InstructionsText", "PlayCaption"},
                      {"RightInstructionButton", "Play"}, "evergreen_whackamole"},
        SmallPhoneRow{"basketball_tutorial_1280x720", Screen::Tutorial, kSideways, {"BasketballTutorialText", "BasketballTutorialNextCaption"},
                      {"BasketballTutorialNext"}, "evergreen_basketball"},
        SmallPhoneRow{"basketball_play_1280x720", Screen::Play, kSideways, {"BasketballLivesDisplay"},
                      {"GamesBackButton"}, "evergreen_basketball", "BasketballTutorialNext"},
        SmallPhoneRow{"basketball_end_1280x720", Screen::End, kSideways,
                      {"YourScoreHeading", "Score", "ScoreSTD", "HighScoreHeading", "HighScore", "HighScoreSTD",
                       "BasketballPlayAgainCaption"},
                      {"BasketballPlayAgain"},
                      "evergreen_basketball", "BasketballTutorialNext"},
        SmallPhoneRow{"baseball_play_1280x720", Screen::Play, kSideways, {"InningCaption", "Score"},
                      {"GamesBackButton"}, "evergreen_baseball", "Play"},
        SmallPhoneRow{"football_play_1280x720", Screen::Play, kSideways, {"GamesBackButtonCaption"},
                      {"PowerSlider", "GamesBackButton"}, "evergreen_football", "TutorialPlay"},
        SmallPhoneRow{"football_end_1280x720", Screen::End, kSideways, {"PlayAgainCaption"}, {"PlayAgain"},
                      "evergreen_football", "TutorialPlay"},
        SmallPhoneRow{"baseball_end_1280x720", Screen::End, kSideways, {"PlayAgainCaption"}, {"PlayAgain"},
                      "evergreen_baseball", "Play"},
        SmallPhoneRow{"mole_end_1280x720", Screen::End, kSideways, {"PlayAgainCaption"}, {"PlayAgain"},
                      "evergreen_whackamole", "Play"},
        SmallPhoneRow{"show_basketball_end_1280x720", Screen::ShowBasketballEnd, kSideways,
                      {"Score", "EndMessage", "BasketballGoToFeedCaption"}, {"BasketballGoToFeed"}}};
  return rows;
}
// The rows' own names are used for the tests, in place of GoogleTest's running numbers, so that a
// failing test names its screen and shape.
INSTANTIATE_TEST_SUITE_P(Screens, SmallPhoneJourney, ::testing::ValuesIn(ScreenRows()),
                         [](const auto& info) { return info.param.name; });

// The same screens on the smallest phones children are handed down, 480 and 540 pixels across upright and
// sideways: each screen once on each of them, whichever way its row above holds the phone.
std::vector<SmallPhoneRow> SmallestPhoneRows() {
  // Makes four rows out of each different screen above. packs_prize_1280x720 and
  // packs_prize_720x1280 both shorten to packs_prize; the first is taken and the second passed
  // over, so the names made here stay unique.
  std::vector<SmallPhoneRow> rows;
  std::set<std::string> screens;
  for (const SmallPhoneRow& row : ScreenRows()) {
    // The row's name without its shape.
    const std::string screen = row.name.substr(0, row.name.rfind('_'));
    // insert tells in `second` whether the name was new; false means an earlier row already stood
    // for this screen.
    if (!screens.insert(screen).second) continue;
    for (const Shape shape : {Shape{854, 480}, Shape{480, 854}, Shape{960, 540}, Shape{540, 960}}) {
      // A full copy, so texts, buttons, game, play and config go along; only the shape and the
      // name are changed, giving packs_prize_854x480 for example.
      SmallPhoneRow smallest = row;
      smallest.shape = shape;
      smallest.name = screen + "_" + shape.Name();
      rows.push_back(smallest);
    }
  }
  return rows;
}
// The same test as for the rows above, under another prefix. The prefix is what keeps the two
// groups apart, as one suite may not be given the same one twice.
INSTANTIATE_TEST_SUITE_P(SmallestScreens, SmallPhoneJourney, ::testing::ValuesIn(SmallestPhoneRows()),
                         [](const auto& info) { return info.param.name; });

// The sticker screen's bubble of what is new, beside the capture mode switch: its "New!" badge stands clear
// of its words, raised to be read on a small phone, both within the bubble, which lies over neither the
// switch nor the rail's cells.
using TooltipBadgeJourney = SmallPhoneJourney;
TEST_P(TooltipBadgeJourney, TheTooltipsBadgeStandsClearOfItsWords) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  // The picture is kept, for the words are measured from it below.
  const auto frame = Frame("small-phone-tooltip-" + row.name);
  const auto* words = engine::World::Find("TooltipTextCaption")->GetComponent<engine::ui::Text>();
  ASSERT_NE(words, nullptr);
  // The words are measured by their lines as drawn in the frame, not by the text's rectangle,
  // which may reach further than the letters do and touch the badge without any word lying under
  // it.
  const engine::Rect lines = LinesOf(frame, *words), badge = ScreenRectOf("TooltipArrow"),
                     bubble = ScreenRectOf("NewTooltip");
  EXPECT_TRUE(Apart(lines, badge)) << "the words at " << lines.y << "-" << lines.yMax() << ", the badge from "
                                   << badge.y;
  // Covers allows no slack at the edges, while Apart lets two rectangles overlap by up to one
  // pixel.
  EXPECT_TRUE(Covers(bubble, badge));
  EXPECT_TRUE(Covers(bubble, lines));
  // Both capture modes and all three of the rail's stickers are looked at by name, so a new
  // sticker in the demo pack has to be added here to be looked at as well.
  for (const char* other : {"PhotoMode", "VideoMode", "Sticker_sticker_demo_sunset", "Sticker_sticker_demo_meadow",
                            "Sticker_sticker_demo_lagoon"})
    EXPECT_TRUE(Apart(bubble, ScreenRectOf(other))) << other;
}
// No texts or buttons are given: the road to the sticker screen does not read them, and this test
// names its objects itself.
INSTANTIATE_TEST_SUITE_P(
    Screens, TooltipBadgeJourney,
    ::testing::Values(SmallPhoneRow{"sticker_screen_1280x720", Screen::StickerScreen, kSideways, {}, {}},
                      SmallPhoneRow{"sticker_screen_854x480", Screen::StickerScreen, {854, 480}, {}, {}},
                      SmallPhoneRow{"sticker_screen_960x540", Screen::StickerScreen, {960, 540}, {}, {}},
                      SmallPhoneRow{"sticker_screen_480x854", Screen::StickerScreen, {480, 854}, {}, {}},
                      SmallPhoneRow{"sticker_screen_540x960", Screen::StickerScreen, {540, 960}, {}, {}}),
    [](const auto& info) { return info.param.name; });

// The debug panel open on the small phones: every one of its buttons and its toggle takes a fingertip,
// clear of each other and reached at its centre, and every label reads whole.
using DebugPanelJourney = SmallPhoneJourney;
TEST_P(DebugPanelJourney, EveryButtonTakesAFingertipClearOfTheOthersAndItsLabelReadsWhole) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  Frame("small-phone-debug-panel-" + row.name);
  std::vector<std::string> buttons, labels;
  // The buttons are gathered from the open panel and not from the row, so a new debug button is
  // tested without being listed anywhere. That rests on two naming rules: its name starts with
  // Debug, and its label's name is its own with Label added, as DebugToggle and DebugToggleLabel.
  for (auto* button : engine::World::FindAll<engine::ui::Button>()) {
    const std::string& name = button->gameObject().name;
    if (!button->gameObject().activeInHierarchy() || name.rfind("Debug", 0) != 0) continue;
    buttons.push_back(name);
    labels.push_back(name + "Label");
  }
  // With no button found the checks on buttons would have nothing to look at, so an empty list
  // ends the test here.
  ASSERT_FALSE(buttons.empty());
  ExpectReadableAndPressable(labels, buttons, 14, 59.5f);
}
INSTANTIATE_TEST_SUITE_P(Screens, DebugPanelJourney,
                         ::testing::Values(SmallPhoneRow{"debug_panel_854x480", Screen::DebugPanel, {854, 480}, {}, {}},
                                           SmallPhoneRow{"debug_panel_960x540", Screen::DebugPanel, {960, 540}, {}, {}},
                                           SmallPhoneRow{"debug_panel_480x854", Screen::DebugPanel, {480, 854}, {}, {}},
                                           SmallPhoneRow{"debug_panel_540x960", Screen::DebugPanel, {540, 960}, {}, {}},
                                           SmallPhoneRow{"debug_panel_1280x720", Screen::DebugPanel, {1280, 720}, {}, {}},
                                           SmallPhoneRow{"debug_panel_720x1280", Screen::DebugPanel, {720, 1280}, {}, {}}),
                         [](const auto& info) { return info.param.name; });

// A game's instruction page on its plate: its next arrow, grown to a fingertip, stands below the page's words
// and within the plate, and every line of the words shows at its raised size. A row's `texts` name the
// page's words and its plate.
using TutorialPlateJourney = SmallPhoneJourney;
TEST_P(TutorialPlateJourney, TheNextArrowStandsOnThePlateBelowTheWholeWords) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  const auto frame = Frame("small-phone-tutorial-plate-" + row.name);
  engine::GameObject* wordsObject = engine::World::Find(row.texts[0]);
  ASSERT_NE(wordsObject, nullptr);
  const engine::ui::Graphic* words = nullptr;
  // The words are a Text in some games and a TextPro in others. The lambda is called for both
  // kinds, does nothing for the one that is missing, and leaves in `words` the one that was found,
  // so the rest of the test need not know which it was.
  const auto measure = [&](const auto* text) {
    if (text == nullptr) return;
    words = text;
    const auto laid = engine::render::LinesOnScreen(*text);
    EXPECT_EQ(laid.shown, laid.needed) << "\"" << text->text << "\" shows " << laid.shown << " of its lines";
  };
  measure(wordsObject->GetComponent<engine::ui::TextPro>());
  measure(wordsObject->GetComponent<engine::ui::Text>());
  // Still null when the object has neither kind of text; the measuring below needs one.
  ASSERT_NE(words, nullptr);
  // Again the lines are taken from the picture, so the arrow is held against the words as drawn
  // and may stand in an empty part of their rectangle.
  const engine::Rect lines = LinesOf(frame, *words), arrow = ScreenRectOf(row.buttons.front()),
                     plate = ScreenRectOf(row.texts[1]);
  EXPECT_TRUE(Apart(lines, arrow)) << "the words at " << lines.y << "-" << lines.yMax() << ", the arrow from "
                                   << arrow.y;
  // The message gives both corners of the plate and the far corner of the arrow, enough to see on
  // which side it stands out.
  EXPECT_TRUE(Covers(plate, arrow)) << "the plate " << plate.x << "," << plate.y << "-" << plate.xMax() << ","
                                    << plate.yMax() << ", the arrow to " << arrow.xMax() << "," << arrow.yMax();
  EXPECT_TRUE(Covers(plate, lines));
}
// Four games on five shapes make twenty rows. The road to a tutorial waits for the first button,
// and here that is the page's next arrow, so the page is up once the arrow is.
std::vector<SmallPhoneRow> TutorialPlateRows() {
  // The names each game's page gives to its parts. They go into a row as texts {words, plate} and
  // buttons {next}, the order in which the test reads them.
  struct Page {
    const char *game, *words, *plate, *next;
  };
  std::vector<SmallPhoneRow> rows;
  for (const Page& page :
       {Page{"evergreen_football", "TutorialText", "TutorialPlate", "TutorialRight"},
        Page{"evergreen_baseball", "TutorialText", "TutorialPlate", "TutorialNext"},
        Page{"evergreen_whackamole", "InstructionsText", "InstructionsPlate", "RightInstructionButton"},
        Page{"evergreen_basketball", "BasketballTutorialText", "BasketballTutorial", "BasketballTutorialNext"}})
    for (const Shape shape : {kSideways, Shape{854, 480}, Shape{960, 540}, Shape{480, 854}, Shape{540, 960}})
      rows.push_back(SmallPhoneRow{std::string(page.game).substr(std::string("evergreen_").size()) + "_tutorial_" +
                                       shape.Name(),
                                   Screen::Tutorial, shape, {page.words, page.plate}, {page.next}, page.game});
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Screens, TutorialPlateJourney, ::testing::ValuesIn(TutorialPlateRows()),
                         [](const auto& info) { return info.param.name; });

// Buttons held to the screen's edge grow for a fingertip away from that edge: each keeps a thumb's margin
// to the sides it stands by, a sixtieth of the screen's short side (12 pixels on a 1280x720 phone), rather
// than spreading out to the screen's very edge.
using EdgeButtonJourney = SmallPhoneJourney;
TEST_P(EdgeButtonJourney, AButtonGrownForAFingertipKeepsItsMarginFromTheScreensEdges) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  Frame("small-phone-edge-" + row.name);
  const float width = static_cast<float>(engine::screen::Width()), height = static_cast<float>(engine::screen::Height());
  // Reckoned from the short side, so it is the same held either way: 480 / 60 = 8 pixels on
  // 854x480 as on 480x854, and 9 on 960x540.
  const float margin = std::min(width, height) / 60.0f;
  for (const std::string& name : row.buttons) {
    SCOPED_TRACE(name);
    const engine::Rect r = ScreenRectOf(name);
    EXPECT_GE(std::min(r.width, r.height), 59.5f);
    // The smaller of the gaps on the two sides, so the test need not know which edge the button
    // stands by; a button in the middle passes easily. The next line does the same for bottom and
    // top.
    EXPECT_GE(std::min(r.x, width - r.x - r.width), margin);
    EXPECT_GE(std::min(r.y, height - r.y - r.height), margin);
    const auto at = Locate(name);
    // Locate may find nothing, and its result is read on the next line.
    ASSERT_TRUE(at);
    EXPECT_EQ(Reach(*at), name);
  }
}
INSTANTIATE_TEST_SUITE_P(
    Screens, EdgeButtonJourney,
    ::testing::Values(SmallPhoneRow{"packs_1280x720", Screen::Packs, kSideways, {}, {"PacksCloseButton"}},
                      SmallPhoneRow{"sticker_screen_1280x720", Screen::StickerScreen, kSideways, {},
                                    {"SponsorButton"}},
                      SmallPhoneRow{"games_menu_1280x720", Screen::GamesMenu, kSideways, {}, {"GamesBackButton"}},
                      SmallPhoneRow{"games_menu_854x480", Screen::GamesMenu, {854, 480}, {}, {"GamesBackButton"}},
                      SmallPhoneRow{"games_menu_960x540", Screen::GamesMenu, {960, 540}, {}, {"GamesBackButton"}},
                      SmallPhoneRow{"hunt_landing_1280x720", Screen::HuntLanding, kSideways, {}, {"HTHLandingCloseButton"}},
                      SmallPhoneRow{"hunt_landing_854x480", Screen::HuntLanding, {854, 480}, {}, {"HTHLandingCloseButton"}},
                      SmallPhoneRow{"hunt_landing_960x540", Screen::HuntLanding, {960, 540}, {}, {"HTHLandingCloseButton"}},
                      SmallPhoneRow{"hunt_landing_480x854", Screen::HuntLanding, {480, 854}, {}, {"HTHLandingCloseButton"}},
                      SmallPhoneRow{"hunt_medal_menu_1280x720", Screen::MedalMenu, kSideways, {}, {"HTHMainMenuCloseButton"}},
                      SmallPhoneRow{"hunt_medal_menu_854x480", Screen::MedalMenu, {854, 480}, {}, {"HTHMainMenuCloseButton"}},
                      SmallPhoneRow{"hunt_medal_menu_960x540", Screen::MedalMenu, {960, 540}, {}, {"HTHMainMenuCloseButton"}},
                      SmallPhoneRow{"hunt_medal_menu_540x960", Screen::MedalMenu, {540, 960}, {}, {"HTHMainMenuCloseButton"}}),
    [](const auto& info) { return info.param.name; });

// On a small phone the games beside the middle one are drawn smaller, their Start below a fingertip; but a
// side game's Start starts nothing: a tap anywhere on a side game, on its Start as on its name, brings it
// to the middle, where its Start takes a fingertip, and the menu stays open. The side game itself takes a
// fingertip both ways.
using RailSideGameJourney = SmallPhoneJourney;
TEST_P(RailSideGameJourney, ATapOnASideGameOrItsStartBringsItToTheMiddleWhereItsStartTakesAFingertip) {
  ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
  // Copies of the places and the name, not pointers to the rail's objects: the rail moves after a
  // tap, and the cell seen before it must keep the values it had.
  struct Cell {
    engine::Rect whole, start;
    std::string name;
  };
  // The rail's games, from the left.
  const auto cells = [] {
    std::vector<Cell> found;
    for (auto* item : engine::World::FindAll<com::kelvane::glowtide::GamesCarouselItem>()) {
      if (!item->gameObject().activeInHierarchy()) continue;
      // A cell without a Start or without a text is left out, since both are needed to reckon
      // where to tap and to know the game again.
      engine::Transform* start = item->transform().Find("StartButton");
      const auto* label = item->gameObject().GetComponentInChildren<engine::ui::Text>();
      if (start == nullptr || label == nullptr) continue;
      found.push_back({engine::ui::RectTransform::Ensure(item->gameObject()).ScreenRect(),
                       engine::ui::RectTransform::Ensure(start->gameObject()).ScreenRect(), label->text});
    }
    // Sorted by the left edge, because the order in which the world lists its objects need not be
    // their order on the rail.
    std::sort(found.begin(), found.end(), [](const Cell& a, const Cell& b) { return a.whole.x < b.whole.x; });
    return found;
  };
  // Looks at the rail anew at each call and takes the cell whose centre is nearest the screen's.
  // After the rail has moved, the same call therefore gives another game.
  const auto middle = [&] {
    const float centre = static_cast<float>(engine::screen::Width()) * 0.5f;
    Cell best;
    float off = 1e9f;
    for (const Cell& c : cells())
      if (std::abs(c.whole.center().x - centre) < off) off = std::abs(c.whole.center().x - centre), best = c;
    return best;
  };
  // The first tap on the Start of the game right of the middle one, the second on the name of the next.
  for (const bool onStart : {true, false}) {
    SCOPED_TRACE(onStart ? "on its Start" : "on its name");
    const Cell was = middle();
    // The nearest neighbour: of the cells that begin beyond the middle one's right edge, the one
    // furthest left.
    std::optional<Cell> side;
    for (const Cell& c : cells())
      if (c.whole.x > was.whole.xMax() && (!side || c.whole.x < side->whole.x)) side = c;
    ASSERT_TRUE(side) << "a game right of the middle one";
    EXPECT_GE(std::min(side->whole.width, side->whole.height), 59.5f) << side->name;
    // y counts up and the name stands above the Start, so the point halfway between the Start's
    // top and the cell's top is clear of the button. With those at 100 and 220 the tap is at 160.
    const Vec2 at = onStart ? side->start.center()
                            : Vec2(side->whole.center().x, (side->start.yMax() + side->whole.yMax()) * 0.5f);
    Say({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@seconds 3"});
    // Had the tap started the game the state would have left Games, as it does for the intro after
    // a hero's Start.
    EXPECT_EQ(State(), "Games") << "a side game's tap starts nothing";
    const Cell now = middle();
    // Known again by its name, since its place and size have changed on the way to the middle.
    EXPECT_EQ(now.name, side->name) << "the tapped game comes to the middle";
    EXPECT_GE(std::min(now.start.width, now.start.height), 59.5f) << "the middle game's Start";
    Frame(std::string("small-phone-rail-") + GetParam().name + (onStart ? "-start" : "-name"));
  }
}
INSTANTIATE_TEST_SUITE_P(
    Screens, RailSideGameJourney,
    ::testing::Values(SmallPhoneRow{"games_menu_720x1280", Screen::GamesMenu, {720, 1280}, {}, {}},
                      SmallPhoneRow{"games_menu_750x1334", Screen::GamesMenu, {750, 1334}, {}, {}},
                      SmallPhoneRow{"games_menu_1280x720", Screen::GamesMenu, kSideways, {}, {}}),
    [](const auto& info) { return info.param.name; });

// The games menu on the smallest phones and a 1280x720 one, walked along its rail by a tap on the game right
// of the middle one until the last: at each game in the middle every name on the rail that is on the screen
// shows whole, no word broken, at a readable size; and the middle hero's Start shows its whole face, its
// foot clear of the page dots and of the rail's cells below it.
using GamesRailWalkJourney = SmallPhoneJourney;
TEST_P(GamesRailWalkJourney, AtEachGameEveryRailNameShowsWholeAndTheMiddleStartStandsClearOfTheDotsAndTheRail) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  const int width = engine::screen::Width(), height = engine::screen::Height();
  // Gathered anew at each use, so cells that come or go while the rail moves are taken as they are
  // then.
  const auto railCells = [] {
    std::vector<engine::ui::RectTransform*> cells;
    for (auto* item : engine::World::FindAll<com::kelvane::glowtide::GamesCarouselItem>())
      if (item->gameObject().activeInHierarchy()) cells.push_back(&engine::ui::RectTransform::Ensure(item->gameObject()));
    return cells;
  };
  // The different heroes' Starts seen in the middle. A tap that moves nothing adds the same name
  // again, and the count at the end comes out short.
  std::set<std::string> middles;
  // Four games need three taps, after which no cell is left on the right and the loop breaks off.
  // The limit of six is there for a rail that would never come to an end.
  for (int step = 0; step < 6; ++step) {
    const auto frame = Frame("small-phone-games-walk-" + row.name + "-" + std::to_string(step));
    // The hero Start nearest the screen's middle.
    std::string start;
    // Buttons() may give more than one hero's Start, as a wide screen shows the neighbour too. The
    // one whose centre is nearest the middle is kept, by its name, and its place is asked for
    // again at each comparison.
    for (const std::string& name : Buttons())
      if (const auto at = Locate(name); name.rfind("Start_", 0) == 0 && at &&
                                        (start.empty() || std::abs(at->x - width * 0.5f) < std::abs(Locate(start)->x - width * 0.5f)))
        start = name;
    SCOPED_TRACE(start.empty() ? "no hero's Start" : start);
    for (auto* item : engine::World::FindAll<com::kelvane::glowtide::GamesCarouselItem>()) {
      if (!item->gameObject().activeInHierarchy()) continue;
      const auto* label = item->gameObject().GetComponentInChildren<engine::ui::Text>();
      // A name partly off the screen is passed over, as a cell at the rail's end may well be cut
      // there; a later step brings it in whole.
      if (label == nullptr || label->text.empty() || !Inside(label->rectTransform().ScreenRect(), width, height)) continue;
      const auto lines = engine::render::LinesOnScreen(*label);
      EXPECT_TRUE(lines.wordsWhole) << "\"" << label->text << "\" breaks a word";
      EXPECT_EQ(lines.shown, lines.needed) << label->text;
      EXPECT_GE(lines.pixelSize, 14) << label->text;
    }
    // Without a Start in sight this step checks only the names; the count at the end then tells
    // that a game was missed.
    if (!start.empty()) {
      middles.insert(start);
      // y counts up, so the foot is `face.y`, and the dots' plate lies under it with its top at
      // `yMax`.
      const engine::Rect face = ScreenRectOf(start), dots = ScreenRectOf("IndicatorPlate");
      EXPECT_TRUE(Apart(face, dots)) << "its foot at " << face.y << ", the dots' top at " << dots.yMax();
      for (auto* cell : railCells()) EXPECT_TRUE(Apart(face, cell->ScreenRect())) << "a rail cell at " << cell->ScreenRect().yMax();
      // Just inside its foot, the colour it shows just inside its top.
      const auto foot = Pixel(frame, Vec2(face.center().x, face.y + 2.0f)),
                 top = Pixel(frame, Vec2(face.center().x, face.yMax() - 3.0f));
      // Something drawn over the foot would show its own colour there. A difference of up to 8 in
      // a channel is let pass, for the shading of the face and the rounding of its pixels.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(foot[c], top[c], 8) << "its foot's colour, channel " << c;
    }
    // The game right of the middle one comes to the middle.
    std::optional<engine::Rect> next;
    for (auto* cell : railCells())
      if (const engine::Rect r = cell->ScreenRect(); r.center().x > width * 0.5f + 10.0f && r.xMax() <= width &&
                                                    (!next || r.x < next->x))
        next = r;
    // Nothing on the right means the last game is in the middle, and the walk is done.
    if (!next) break;
    // Four pixels below the cell's top, which is on its name and not on its Start.
    Say({"@tap " + std::to_string(next->center().x) + " " + std::to_string(next->yMax() - 4.0f), "@seconds 3"});
    ASSERT_EQ(State(), "Games");
  }
  EXPECT_EQ(middles.size(), 4u) << "the four games came to the middle in turn";
}
INSTANTIATE_TEST_SUITE_P(
    Screens, GamesRailWalkJourney,
    ::testing::Values(SmallPhoneRow{"games_menu_854x480", Screen::GamesMenu, {854, 480}, {}, {}},
                      SmallPhoneRow{"games_menu_960x540", Screen::GamesMenu, {960, 540}, {}, {}},
                      SmallPhoneRow{"games_menu_480x854", Screen::GamesMenu, {480, 854}, {}, {}},
                      SmallPhoneRow{"games_menu_540x960", Screen::GamesMenu, {540, 960}, {}, {}},
                      SmallPhoneRow{"games_menu_1280x720", Screen::GamesMenu, kSideways, {}, {}},
                      SmallPhoneRow{"games_menu_720x1280", Screen::GamesMenu, kUpright, {}, {}}),
    [](const auto& info) { return info.param.name; });

// A pack whose stickers have titles of some forty letters, on the sticker screen: each rail cell's title
// shows all its lines, no word broken, beside the shutter as behind it, and again once the rail is dragged
// on by a cell.
std::string LongTitles() {
  // Three replacements one on top of the other, one for each sticker. Two of the titles hold a
  // word of fifteen letters, the hardest case for a narrow cell: it has to fit on one line at some
  // size or be broken, and the test does not allow the break.
  std::string config = ExampleLine("demo.session", R"({"action":"config")");
  config = Replaced(config, R"("title":"Sunset")", R"("title":"Extraordinarily long sticker title here 1")");
  config = Replaced(config, R"("title":"Meadow")", R"("title":"The little green frog who jumps very high")");
  return Replaced(config, R"("title":"Lagoon")", R"("title":"Our really quite extraordinarily long title")");
}
using LongTitleRailJourney = SmallPhoneJourney;
TEST_P(LongTitleRailJourney, EveryRailTitleShowsAllItsWordsWhole) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  // Pressed only where it is listed, so the test runs the same on a screen that opens without the
  // bubble.
  if (Listed("NewTooltip")) Say(std::vector<std::string>{"@press NewTooltip", "@seconds 1"});
  // Only the height of this place is used below, for the drag; the rail moves sideways, so it
  // stays true afterwards.
  const auto rail = Locate("Sticker_sticker_demo_meadow");
  ASSERT_TRUE(rail);
  const int width = engine::screen::Width(), height = engine::screen::Height();
  // First the rail as it opened, then once more after the drag, since a title that stood behind
  // the shutter has then moved beside it and another has taken its place. The drag covers a fifth
  // of the width, 432 to 288 on a screen 720 pixels wide, and the 3 seconds let the rail settle.
  for (const bool dragged : {false, true}) {
    SCOPED_TRACE(dragged ? "dragged on" : "as it opened");
    if (dragged)
      Say({"@drag " + std::to_string(width * 60 / 100) + " " + std::to_string(rail->y) + " " +
               std::to_string(width * 40 / 100) + " " + std::to_string(rail->y) + " 1",
           "@seconds 3"});
    Frame("small-phone-long-titles-" + row.name + (dragged ? "-dragged" : ""));
    int titles = 0;
    for (auto* text : engine::World::FindAll<engine::ui::Text>()) {
      // The titles are the texts named Label that show and lie whole on the screen; cells cut by
      // the screen's edge are not judged.
      if (text->gameObject().name != "Label" || text->text.empty() || !Shows(*text) ||
          !Inside(text->rectTransform().ScreenRect(), width, height))
        continue;
      ++titles;
      const auto lines = engine::render::LinesOnScreen(*text);
      EXPECT_TRUE(lines.wordsWhole) << "\"" << text->text << "\" breaks a word";
      EXPECT_EQ(lines.shown, lines.needed) << "\"" << text->text << "\" shows " << lines.shown << " of its lines";
      // Lower than the 14 pixels asked elsewhere: titles this long may be set smaller, as long as
      // every word stays whole.
      EXPECT_GE(lines.pixelSize, 9) << text->text;
    }
    // Without this the loop would pass with no title looked at.
    EXPECT_GE(titles, 2);
  }
  // Asked for again after the drag. Meadow has to have come to rest behind the shutter, which
  // shows that the second round above really looked at a moved rail.
  const auto meadow = Locate("Sticker_sticker_demo_meadow"), shutter = Locate("Shutter");
  ASSERT_TRUE(meadow && shutter);
  EXPECT_LT(std::abs(meadow->x - shutter->x), 2.0f) << "the rail dragged on by a cell";
}
INSTANTIATE_TEST_SUITE_P(
    Screens, LongTitleRailJourney,
    ::testing::Values(SmallPhoneRow{"sticker_screen_720x1280", Screen::StickerScreen, kUpright, {}, {}, nullptr, nullptr, &LongTitles},
                      SmallPhoneRow{"sticker_screen_750x1334", Screen::StickerScreen, {750, 1334}, {}, {}, nullptr, nullptr, &LongTitles},
                      SmallPhoneRow{"sticker_screen_1080x1920", Screen::StickerScreen, {1080, 1920}, {}, {}, nullptr, nullptr, &LongTitles}),
    [](const auto& info) { return info.param.name; });

// The clue hunt's, with a medal of a four-word name in place of "Lamp Finder".
std::string LongMedalName() {
  // The new name is written again in the test below, which looks for exactly this text, so the two
  // have to be changed together.
  return Replaced(ExampleLine("clue_hunt.session", R"({"action":"config")"), R"("name":"Lamp Finder")",
                  R"("name":"Old Harbour Master's Lantern")");
}
// A medal's name of four words needs a third line on the small sideways phones at the size words are raised
// to there: in the medal menu every tile's name shows all its words, none broken in two.
using LongMedalNameJourney = SmallPhoneJourney;
TEST_P(LongMedalNameJourney, EveryMedalNameShowsAllItsWordsWhole) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  Say("@seconds 1");
  Frame("small-phone-long-medal-name-" + row.name);
  // Set when the long name is met on a tile that shows. Other medals' names pass through the same
  // checks, but they alone would not prove anything about a third line.
  bool longOne = false;
  for (auto* text : engine::World::FindAll<engine::ui::Text>()) {
    // Unlike the sticker titles, names on tiles that reach past the screen's edge are judged too:
    // the wrapping does not depend on where the tile stands.
    if (text->gameObject().name != "MedalName" || text->text.empty() || !Shows(*text)) continue;
    longOne = longOne || text->text == "Old Harbour Master's Lantern";
    const auto lines = engine::render::LinesOnScreen(*text);
    EXPECT_TRUE(lines.wordsWhole) << "\"" << text->text << "\" breaks a word";
    EXPECT_EQ(lines.shown, lines.needed) << "\"" << text->text << "\" shows " << lines.shown << " of its lines";
    EXPECT_GE(lines.pixelSize, 9) << text->text;
  }
  EXPECT_TRUE(longOne) << "the long name is on a tile";
}
INSTANTIATE_TEST_SUITE_P(
    Screens, LongMedalNameJourney,
    ::testing::Values(SmallPhoneRow{"medal_menu_854x480", Screen::MedalMenu, {854, 480}, {}, {}, nullptr, nullptr, &LongMedalName},
                      SmallPhoneRow{"medal_menu_960x540", Screen::MedalMenu, {960, 540}, {}, {}, nullptr, nullptr, &LongMedalName},
                      SmallPhoneRow{"medal_menu_1280x720", Screen::MedalMenu, {1280, 720}, {}, {}, nullptr, nullptr, &LongMedalName},
                      SmallPhoneRow{"medal_menu_720x1280", Screen::MedalMenu, kUpright, {}, {}, nullptr, nullptr, &LongMedalName},
                      SmallPhoneRow{"medal_menu_1080x1920", Screen::MedalMenu, {1080, 1920}, {}, {}, nullptr, nullptr, &LongMedalName},
                      SmallPhoneRow{"medal_menu_1920x1080", Screen::MedalMenu, {1920, 1080}, {}, {}, nullptr, nullptr, &LongMedalName}),
    [](const auto& info) { return info.param.name; });

// Unlike the rail's side cells, whose tap only scrolls, every hero's Start on the screen starts its game,
// the one beside the middle hero (drawn smaller) as the middle one: each takes a fingertip both ways, stands
// clear of every other button and is reached at its centre; and a tap there starts that game, whose
// tutorial shows once it is placed. `buttons` are the heroes' Starts the screen shows, the last one tapped.
using HeroStartJourney = SmallPhoneJourney;
TEST_P(HeroStartJourney, EveryHerosStartTakesAFingertipClearOfItsNeighboursAndStartsItsGame) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  Frame(std::string("small-phone-heroes-") + row.name);
  std::vector<std::string> starts;
  // Buttons() gives what a touch reaches, so a Start that is drawn but lies under something is
  // missing here.
  for (const std::string& name : Buttons())
    if (name.rfind("Start_", 0) == 0) starts.push_back(name);
  // Compared as lists, so the row has to name the Starts in the order Buttons() gives them. A
  // difference is reported and the test goes on with the row's own names.
  EXPECT_EQ(starts, row.buttons) << "the heroes' Starts a finger at their centre reaches";
  const int width = engine::screen::Width(), height = engine::screen::Height();
  for (const std::string& name : row.buttons) {
    SCOPED_TRACE(name);
    const auto at = Locate(name);
    ASSERT_TRUE(at);
    const engine::Rect r = ScreenRectOf(name);
    EXPECT_GE(std::min(r.width, r.height), 59.5f) << r.width << "x" << r.height;
    EXPECT_TRUE(Inside(r, width, height));
    EXPECT_EQ(Reach(*at), name);
    // Held against every active button in the world and not just the row's, the rail's cells among
    // them. Those with the same name are skipped, so that the Start is not compared with itself.
    for (auto* other : engine::World::FindAll<engine::ui::Button>()) {
      if (!other->gameObject().activeInHierarchy() || other->gameObject().name == name) continue;
      EXPECT_TRUE(Apart(r, engine::ui::RectTransform::Ensure(other->gameObject()).ScreenRect()))
          << "overlaps " << PathOf(other->gameObject());
    }
  }
  // A button each game's tutorial shows.
  const std::string tutorial = std::string(row.game) == "evergreen_whackamole" ? "RightInstructionButton"
                                                                               : "BasketballTutorialNext";
  // The last button is the one tapped, and `game` decides which tutorial is waited for; were they
  // to name different games the wait below would be for the wrong one.
  ASSERT_EQ(row.buttons.back(), std::string("Start_") + row.game);
  Press(row.buttons.back());
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EvergreenIntro");
  // Placed in the same way as on the road to a tutorial, but reached from the hero's own button,
  // without the game's link before it.
  ASSERT_NO_FATAL_FAILURE(PlaceOnTheFloor());
  EXPECT_TRUE(RunUntil([&] { return Listed(tutorial); }, 600)) << row.game << "'s tutorial";
  Say("@seconds 1");
  Frame(std::string("small-phone-heroes-") + row.name + "-started");
}
INSTANTIATE_TEST_SUITE_P(
    Screens, HeroStartJourney,
    ::testing::Values(SmallPhoneRow{"games_menu_720x1280", Screen::GamesMenu, kUpright, {},
                                    {"Start_evergreen_basketball"}, "evergreen_basketball"},
                      SmallPhoneRow{"games_menu_750x1334", Screen::GamesMenu, {750, 1334}, {},
                                    {"Start_evergreen_basketball"}, "evergreen_basketball"},
                      SmallPhoneRow{"games_menu_1280x720", Screen::GamesMenu, kSideways, {},
                                    {"Start_evergreen_basketball", "Start_evergreen_whackamole"}, "evergreen_whackamole"},
                      SmallPhoneRow{"games_menu_1334x750", Screen::GamesMenu, {1334, 750}, {},
                                    {"Start_evergreen_basketball", "Start_evergreen_whackamole"}, "evergreen_whackamole"}),
    [](const auto& info) { return info.param.name; });

// A 4:3 tablet of 1024x768 pixels has no more of them for a finger than a 1280x720 phone, and its canvas
// draws the screens smaller still: held either way, its buttons take a fingertip and its words read.
const Shape kTablet{1024, 768}, kTabletUpright{768, 1024};
// More rows for the first test of this file, under a prefix of their own.
INSTANTIATE_TEST_SUITE_P(
    Tablets, SmallPhoneJourney,
    ::testing::Values(SmallPhoneRow{"lobby_1024x768", Screen::Lobby, kTablet, {"InteractiveButtonCaption", "StickersButtonCaption"},
                                    {"LobbyCloseButton", "StickersButton"}},
                      SmallPhoneRow{"sticker_screen_1024x768", Screen::StickerScreen, kTablet,
                                    {"TooltipTextCaption", "StickersBackButtonCaption", "Label"},
                                    {"StickersBackButton", "Shutter", "PhotoMode", "SponsorButton", "Sticker_sticker_demo_meadow"}},
                      SmallPhoneRow{"sticker_screen_768x1024", Screen::StickerScreen, kTabletUpright,
                                    {"TooltipTextCaption", "StickersBackButtonCaption", "Label"},
                                    {"StickersBackButton", "Shutter", "PhotoMode", "SponsorButton", "Sticker_sticker_demo_meadow"}},
                      SmallPhoneRow{"games_menu_1024x768", Screen::GamesMenu, kTablet, {"TitleCaption", "Label", "StartButtonCaption"},
                                    {"StartButton", "Start_evergreen_basketball", "GamesBackButton"}},
                      SmallPhoneRow{"football_play_1024x768", Screen::Play, kTablet, {"GamesBackButtonCaption"},
                                    {"PowerSlider", "GamesBackButton"}, "evergreen_football", "TutorialPlay"},
                      SmallPhoneRow{"mole_end_1024x768", Screen::End, kTablet, {"PlayAgainCaption"}, {"PlayAgain"},
                                    "evergreen_whackamole", "Play"},
                      SmallPhoneRow{"hunt_medal_menu_1024x768", Screen::MedalMenu, kTablet,
                                    {"XpText", "LevelText", "MedalName", "PlayButtonText", "TooltipPlayButtonText"},
                                    {"HTHMainMenuCloseButton", "HTHMainMenuPlayButton"}}),
    [](const auto& info) { return info.param.name; });
// Held sideways the tablet shows two heroes, as the sideways phones do, and the smaller one on the
// right is the one started.
INSTANTIATE_TEST_SUITE_P(
    Tablets, HeroStartJourney,
    ::testing::Values(SmallPhoneRow{"games_menu_1024x768", Screen::GamesMenu, kTablet, {},
                                    {"Start_evergreen_basketball", "Start_evergreen_whackamole"}, "evergreen_whackamole"}),
    [](const auto& info) { return info.param.name; });

// The games rail on the small screens: every cell's Start, grown for a fingertip, stands within its cell,
// its foot no longer below the cell's on the tallest of them.
using RailCellStartJourney = SmallPhoneJourney;
TEST_P(RailCellStartJourney, EveryRailCellsStartStandsWithinItsCell) {
  ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
  Frame(std::string("small-phone-rail-cells-") + GetParam().name);
  const int width = engine::screen::Width(), height = engine::screen::Height();
  int cells = 0;
  for (auto* item : engine::World::FindAll<com::kelvane::glowtide::GamesCarouselItem>()) {
    // The Start may be missing or switched off in a cell; both are passed over before its
    // rectangle is asked for.
    engine::Transform* start = item->transform().Find("StartButton");
    if (!item->gameObject().activeInHierarchy() || start == nullptr || !start->gameObject().activeInHierarchy()) continue;
    const engine::Rect cell = engine::ui::RectTransform::Ensure(item->gameObject()).ScreenRect(),
                       face = engine::ui::RectTransform::Ensure(start->gameObject()).ScreenRect();
    // Cells cut by the screen's edge are left out of the count as well, so the two asked for at
    // the end are two that stand whole on the screen.
    if (!Inside(cell, width, height)) continue;
    ++cells;
    // With no slack at the edges, a Start that reaches even slightly past its cell fails.
    EXPECT_TRUE(Covers(cell, face)) << "the cell " << cell.y << "-" << cell.yMax() << ", its Start " << face.y << "-"
                                    << face.yMax();
  }
  EXPECT_GE(cells, 2);
}
INSTANTIATE_TEST_SUITE_P(
    Screens, RailCellStartJourney,
    ::testing::Values(SmallPhoneRow{"games_menu_480x854", Screen::GamesMenu, {480, 854}, {}, {}},
                      SmallPhoneRow{"games_menu_540x960", Screen::GamesMenu, {540, 960}, {}, {}},
                      SmallPhoneRow{"games_menu_720x1280", Screen::GamesMenu, kUpright, {}, {}},
                      SmallPhoneRow{"games_menu_768x1024", Screen::GamesMenu, {768, 1024}, {}, {}},
                      SmallPhoneRow{"games_menu_1024x768", Screen::GamesMenu, {1024, 768}, {}, {}},
                      SmallPhoneRow{"games_menu_1280x720", Screen::GamesMenu, kSideways, {}, {}},
                      SmallPhoneRow{"games_menu_854x480", Screen::GamesMenu, {854, 480}, {}, {}}),
    [](const auto& info) { return info.param.name; });

// Basketball's end plates on the smallest sideways phones: the button grown for a fingertip stands on its
// plate, its foot no longer past the plate's.
using EndPlateJourney = SmallPhoneJourney;
TEST_P(EndPlateJourney, TheGrownButtonStandsOnItsPlate) {
  const SmallPhoneRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  Frame(std::string("small-phone-end-plate-") + row.name);
  // The first name in `texts` is the plate, which is measured here; the names after it are the
  // words that the helper at the end reads.
  const engine::Rect plate = ScreenRectOf(row.texts.front()), button = ScreenRectOf(row.buttons.front());
  EXPECT_TRUE(Covers(plate, button)) << "the plate " << plate.y << "-" << plate.yMax() << ", its button " << button.y
                                     << "-" << button.yMax();
  ExpectReadableAndPressable(row.texts, row.buttons, 14, 59.5f);
}
// Both of basketball's end screens on three shapes, six rows. The first kind plays its game
// through with `game` and `play`; the second needs neither, as its road knows its game.
std::vector<SmallPhoneRow> EndPlateRows() {
  std::vector<SmallPhoneRow> rows;
  for (const Shape shape : {Shape{854, 480}, Shape{800, 480}, Shape{960, 540}}) {
    rows.push_back(SmallPhoneRow{"basketball_end_" + shape.Name(), Screen::End, shape,
                                 {"BasketballEndScreen", "Score", "HighScore", "BasketballPlayAgainCaption"},
                                 {"BasketballPlayAgain"}, "evergreen_basketball", "BasketballTutorialNext"});
    rows.push_back(SmallPhoneRow{"show_basketball_end_" + shape.Name(), Screen::ShowBasketballEnd, shape,
                                 {"BasketballDosEndScreen", "Score", "EndMessage", "BasketballGoToFeedCaption"},
                                 {"BasketballGoToFeed"}});
  }
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Screens, EndPlateJourney, ::testing::ValuesIn(EndPlateRows()),
                         [](const auto& info) { return info.param.name; });

// The intro on large phones, turned to a small one, where its button takes a fingertip and its words read,
// and back: on each large screen its button and words stand at the size and place they had there before.
TEST_F(SmallPhoneJourney, TurnedToASmallPhoneAndBackTheIntrosButtonAndWordsAreAsTheyWereOnEachLargePhone) {
  // A plain test on the parameterised class: it has no row, so GetParam() may not be called in it,
  // and it walks to the intro itself.
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_NO_FATAL_FAILURE(DownloadPackToTheIntro("demo_pack"));
  // The button's place and size and the words' font size in one list, so that a single comparison
  // covers all five.
  const auto sizes = [] {
    const engine::Rect button = ScreenRectOf("IntroOkayButton");
    const auto* words = engine::World::Find("IntroDescriptionCaption")->GetComponent<engine::ui::Text>();
    return std::vector<float>{button.x, button.y, button.width, button.height, static_cast<float>(words->fontSize)};
  };
  std::vector<std::pair<Shape, std::vector<float>>> large;
  // The sizes are noted before the small screen has been seen at all. They are taken as found, not
  // held against fixed numbers, so a new design of the intro does not break the test.
  for (const Shape shape : {Shape{1080, 1920}, Shape{1920, 1080}, Shape{1080, 1440}}) {
    Turn(shape.width, shape.height);
    large.emplace_back(shape, sizes());
  }
  Turn(1280, 720);
  Frame("small-phone-intro-turned");
  // Proves that the small screen did change the sizes to its own needs, without which coming back
  // unchanged would say little.
  ExpectReadableAndPressable({"IntroDescriptionCaption"}, {"IntroOkayButton"}, 14, 59.5f);
  for (const auto& [shape, was] : large) {
    SCOPED_TRACE(shape.Name());
    Turn(shape.width, shape.height);
    // The numbers have to be equal to the last bit, with no slack. Sizes that were scaled up and
    // then down again, instead of being set anew from the built ones, could drift and would fail
    // here.
    EXPECT_EQ(sizes(), was);
  }
}

// The show live, the lobby's live tile on a small phone: its button takes a fingertip inside the tile and
// stands below the tile's message, whose lines read whole; upright, and sideways where the lobby's show
// tiles are drawn larger.
class LiveTileSmallPhoneJourney : public ShapesJourney, public ::testing::WithParamInterface<Shape> {};
TEST_P(LiveTileSmallPhoneJourney, TheLiveTilesButtonTakesAFingertipBelowTheTilesMessage) {
  ASSERT_NO_FATAL_FAILURE(Turn(GetParam().width, GetParam().height));
  Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"}]}})");
  // The second argument is what makes the lobby show its live tile.
  Say({HostState("menu", "dos"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  const auto frame = Frame("small-phone-live-tile-" + GetParam().Name());
  engine::ui::Text* message = nullptr;
  // The message is found by where it hangs: a text that shows, somewhere below an active object
  // named GleamcupTitle. The walk goes up from each text through all its parents, and if several
  // fit the last one found is kept.
  for (auto* text : engine::World::FindAll<engine::ui::Text>())
    for (auto* up = text->transform().parent(); up != nullptr && Shows(*text); up = up->parent())
      if (up->gameObject().name == "GleamcupTitle" && up->gameObject().activeInHierarchy()) message = text;
  ASSERT_NE(message, nullptr);
  const auto lines = engine::render::LinesOnScreen(*message);
  EXPECT_EQ(lines.shown, lines.needed) << message->text;
  EXPECT_GE(lines.pixelSize, 14);
  // The message is measured by its ink in the picture, the button and the tile by their
  // rectangles.
  const engine::Rect words = LinesOf(frame, *message), button = ScreenRectOf("DOSLiveCheckItButton"),
                     tile = ScreenRectOf("LiveModeTile");
  // Below the lowest row of the message's ink (y counts up the screen).
  EXPECT_LT(button.yMax(), words.y) << "the button's top meets the message's lines, " << words.y << " to "
                                    << words.yMax();
  EXPECT_GE(std::min(button.width, button.height), 59.5f);
  EXPECT_TRUE(Covers(tile, button)) << "the button stands out of its tile";
  // The rectangle alone does not tell that the button is seen or can be pressed, so it is looked
  // for in the picture and then touched at its centre.
  ExpectDrawn(frame, {"DOSLiveCheckItButton"});
  EXPECT_EQ(Reach(button.center()), "DOSLiveCheckItButton");
}
INSTANTIATE_TEST_SUITE_P(Screens, LiveTileSmallPhoneJourney,
                         ::testing::Values(Shape{1280, 720}, Shape{720, 1280}, Shape{1334, 750}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace journeys

namespace journeys {
namespace {

// A screen reached as its small-phone row reaches it, and the copy texts it shows, each exactly as worded;
// `pages` tutorial pages are turned with `next` before it is looked at. A game's screens name the game, the
// button its screen is up with and its tutorial's button that starts play.
struct CopyRow {
  // Carries no shape, unlike the names of the small-phone rows: the shape is a parameter of its
  // own and is added to the test's name below.
  std::string name;
  Screen screen;
  // Compared with the text as the object holds it, so markup, line breaks and doubled spaces
  // count.
  std::vector<std::string> words;
  const char* game = nullptr;
  // Handed to the road as its first button, so the Tutorial and End roads need it: they wait for
  // it, or play on until it is listed. Other roads do without.
  const char* button = nullptr;
  const char* play = nullptr;
  // Pressed `pages` times, so it may be null only while `pages` is 0. Basketball's second page has
  // 1 page to turn, the mole game's third has 2.
  const char* next = nullptr;
  int pages = 0;
};
// The parameter is a tuple, which GoogleTest prints part by part, this one by its name and the
// shape by its own PrintTo.
void PrintTo(const CopyRow& row, std::ostream* os) { *os << row.name; }

// Built on the roads and not on SmallPhoneJourney, since that class already fixes its parameter as
// a SmallPhoneRow and this one needs a text row paired with a shape.
class CopyTextJourney : public SmallPhoneRoads,
                        public ::testing::WithParamInterface<std::tuple<CopyRow, Shape>> {
 protected:
  // The shown text with exactly these words, whole on the screen and under nothing drawn over it.
  static engine::ui::Graphic* ShownWith(const std::string& words) {
    const int width = engine::screen::Width(), height = engine::screen::Height();
    // One list of everything that shows is taken at the start, for a text is hidden or not only in
    // relation to the others.
    const std::vector<Shown> all = ShownUi();
    engine::ui::Graphic* found = nullptr;
    // Both kinds of text go through the same check: the words, then whether the text shows, then
    // its entry in the list, which has to be whole on the screen and not covered by a canvas of a
    // higher order. The first that passes is kept, and null comes back if none does, as when the
    // words differ by one letter.
    const auto look = [&](auto* text) {
      if (found != nullptr || text->text != words || !Shows(*text)) return;
      for (const Shown& s : all)
        if (s.go == &text->gameObject() && Inside(s.rect, width, height) && !Hidden(s, all)) found = text;
    };
    for (auto* text : engine::World::FindAll<engine::ui::Text>()) look(text);
    for (auto* text : engine::World::FindAll<engine::ui::TextPro>()) look(text);
    return found;
  }
  static engine::render::TextLines Layout(engine::ui::Graphic& text) {
    // Takes what ShownWith found, which is a TextPro or a Text and nothing else; that is what
    // allows the static_cast once the first cast has failed.
    if (auto* pro = dynamic_cast<engine::ui::TextPro*>(&text)) return engine::render::LinesOnScreen(*pro);
    return engine::render::LinesOnScreen(static_cast<engine::ui::Text&>(text));
  }
};

TEST_P(CopyTextJourney, EachCopyTextShowsAsWordedWholeReadableAndOnTop) {
  const CopyRow& row = std::get<0>(GetParam());
  const Shape shape = std::get<1>(GetParam());
  // Makes a small-phone row so that Open can be used as it is. A missing button becomes an empty
  // name, because a std::string may not be made from a null pointer; the roads of those rows do
  // not look at it.
  const SmallPhoneRow road{row.name, row.screen, shape, {}, {row.button != nullptr ? row.button : ""}, row.game, row.play};
  ASSERT_NO_FATAL_FAILURE(Open(road));
  // Open stops at a tutorial's first page, and the page wanted is reached from there.
  for (int page = 0; page < row.pages; ++page) {
    Press(row.next);
    Say("@seconds 1");
  }
  const auto frame = Frame("copy-" + row.name + "-" + shape.Name());
  // A small phone's words are drawn smaller for its fewer pixels, as its other checks allow.
  const int em = std::min(shape.width, shape.height) < 768 ? 14 : 20;
  for (const std::string& words : row.words) {
    SCOPED_TRACE(words);
    engine::ui::Graphic* text = ShownWith(words);
    // Ends the test at the first text that is missing, as there is nothing to measure; the other
    // checks let the remaining words be looked at.
    ASSERT_NE(text, nullptr) << "no text on top of the screen reads exactly so";
    const engine::render::TextLines lines = Layout(*text);
    EXPECT_GE(lines.pixelSize, em);
    EXPECT_EQ(lines.shown, lines.needed) << "lines cut off";
    EXPECT_TRUE(lines.wordsWhole) << "a word broken";
    EXPECT_FALSE(lines.ellipsis);
    // Measured in the picture over the drawn lines, so what lies behind the words counts as well
    // as their own colour.
    EXPECT_GE(TextContrast(frame, LinesOf(frame, *text)), 4.5);
  }
}

const std::vector<CopyRow>& CopyRows() {
  static const std::vector<CopyRow> rows{
      {"camera_request", Screen::CameraRequest,
       {"Allow Camera Access",
        "GLIMMERDASH would like to access your  camera. This app will use the camera for Augmented Reality.",
        "Continue", "Cancel"}},
      {"camera_error", Screen::CameraError,
       {"Allow Camera Access",
        "Please enable camera use in Settings on your device. This app will use the camera for Augmented Reality. "
        "Brightvale does not collect or record any audio, video, or images.",
        "Settings", "Cancel"}},
      {"save_question", Screen::SaveQuestion,
       {"Save to Camera Roll",
        "GLIMMERDASH needs permission to save pictures and videos to your device. Brightvale does not collect or "
        "record any audio, video, or image.",
        "Continue", "Cancel"}},
      {"save_error", Screen::SaveError,
       {"Save to Device",
        "GLIMMERDASH needs permissions to save pictures and videos to device. Brightvale does not collect or record "
        "any audio, video or images.",
        "Settings", "Cancel"}},
      {"placement_intro", Screen::Intro, {"Point your device at the floor or a table", "Lights on? Space to play?"}},
      {"placement_tap", Screen::PlacementTap, {"Point your device and tap to place"}},
      {"capture_modes", Screen::StickerScreen, {"Photo", "Video"}},
      {"sponsor_screen", Screen::SponsorScreen, {"The screen will disappear in 4 seconds"}},
      {"show_notice", Screen::ShowNotice, {"Another awesome GLIMMERDASH moment is about to happen on your TV!"}},
      {"sticker_download_too_large", Screen::DownloadTooLarge,
       {"The Stickers are over 19.5MB (24.4MB) please use a wi-fi connection!"}},
      {"show_prize_refused", Screen::ShowCodeRefused,
       {"You only collected 0 of 2!\nYou\u2019re almost there! Finish collecting all 2 badges before redeeming your "
        "prize."}},
      {"show_badge_popup", Screen::BadgePopup,
       {"You unlocked TITLE[Sunset] ID[sticker_demo_sunset] DOS TRIGGER ID[GALA-1]", "View Badges"}},
      {"show_badge_collection", Screen::BadgeCollection,
       {"You collected 1/2 Badges!\nHead to the Prize Pickup Point when you got \u2018em all!", "Continue"}},
      {"show_all_badges_collected", Screen::ShowAllCollected,
       {"You collected all the Badges! Scan the final code at the Prize Pickup Point to collect a Zezuv Uvadi! "
        "While Supplies Last"}},
      {"show_prize", Screen::ShowPrize,
       {"You collected all the Badges!\nScan the final code at the Prize Pickup Point to collect a Zezuv Uvadi!*"}},
      {"hunt_clue_code_popup", Screen::ClueCodePopup, {"<color=#F7AE0D>+100 POINTS</color>"}},
      {"hunt_search_hit", Screen::ClueHit, {"Great Job!"}},
      {"hunt_search_miss", Screen::ClueMiss, {"Try Again!"}},
      {"hunt_caught_popup", Screen::CaughtPopup, {"You Caught Star Bob!", "CATCH MORE BOBS", "View Collection"}},
      {"basketball_tutorial_first_page", Screen::Tutorial, {"Make as many shots as you can by pulling down!"},
       "evergreen_basketball", "BasketballTutorialNext"},
      {"basketball_tutorial_second_page", Screen::Tutorial, {"You can only miss 10 times!"}, "evergreen_basketball",
       "BasketballTutorialNext", nullptr, "BasketballTutorialNext", 1},
      {"basketball_end", Screen::End, {"Your Score", "High Score", "Play Again"}, "evergreen_basketball",
       "BasketballPlayAgain", "BasketballTutorialNext"},
      {"show_basketball_end", Screen::ShowBasketballEnd, {"Quit"}},
      {"mole_tutorial_first_page", Screen::Tutorial, {"Smash as many as you can in 30 seconds!"},
       "evergreen_whackamole", "RightInstructionButton"},
      {"mole_tutorial_second_page", Screen::Tutorial, {"Three strikes and you're out!"}, "evergreen_whackamole",
       "RightInstructionButton", nullptr, "RightInstructionButton", 1},
      {"mole_tutorial_third_page", Screen::Tutorial, {"Slime balloons clear the board and DOUBLE your points!"},
       "evergreen_whackamole", "RightInstructionButton", nullptr, "RightInstructionButton", 2},
      {"mole_end", Screen::End, {"HIGH: 00", "Play Again"}, "evergreen_whackamole", "PlayAgain", "Play"}};
  return rows;
}
// Every text row on each of the three shapes: a large phone both ways round and a small one
// upright.
INSTANTIATE_TEST_SUITE_P(Screens, CopyTextJourney,
                         ::testing::Combine(::testing::ValuesIn(CopyRows()),
                                            ::testing::Values(Shape{1080, 1920}, Shape{540, 960}, Shape{1920, 1080})),
                         [](const auto& info) {
                           // Row and shape together, as in basketball_end_540x960, since the row's
                           // name alone would come three times.
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).Name();
                         });

}  // namespace
}  // namespace journeys
