// Roads a user can take that the other journeys leave out:
// - a sticker growing in where it is placed, then turned and moved by a finger, its drop shadow seen from two
//   poses, the tracker paused and resumed, the sticker screen's back;
// - photo mode chosen again after video, and a photo's full-screen preview opened from its thumbnail, turned
//   both ways, and closed;
// - a collected badge's confetti falling over its popup, the day-of-show scanner's notice for a code it
//   cannot take, a badge set completed up to its prize, the show's intros and the marker screen left, and
//   the host's marker route to the image target's badge;
// - the host's show tile published while the user is in a menu, and the host's clue-hunt route; the
//   lobby's close button;
// - the slime badge whose end unlocks the slime sticker, its popup's two buttons, and the slime blob that
//   ends on the show's end screen;
// - the games menu's row ending on its coming-soon tile;
// - a sticker or pack download that warns of its size or of no connection, a pack put off with "Not now", and
//   the show's download over the size threshold continued or cancelled and asked again;
// - a sticker's file answered with a server error, a cut connection, a web page or a cut-off JPEG, asked again
//   and then fetched as a JPEG; a pack's picture answered with a web page and fetched by the next configuration; the show's mandatory-download question asked once per configuration, and the
//   menus' close buttons leading back to the lobby;
// - the first photo before the storage permission was ever asked, granted or refused;
// - the pack sponsor's logo tapped on the sticker screen, its countdown and the sponsor's address opened, or
//   the host's link or a configuration arriving mid-countdown;
// - the lobby, its menus and the sticker pack's download question in every shape the phone can take.
#include <algorithm>
#include <iterator>
#include <functional>
#include <fstream>
#include <cmath>
#include <map>

#include "content/asset_loader.hpp"
#include "engine/android.hpp"
#include "engine/browser.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "scenes/ui_building.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/journeys/shapes.hpp"
#include "tests/support/scratch_dir.hpp"

namespace journeys {
namespace {

constexpr float kPi = 3.14159265f;

// The placed sticker's heading about the vertical axis, in degrees.
float Heading(const engine::GameObject& sticker) {
  const engine::Vec3 f = sticker.transform().forward();
  return std::atan2(f.x, f.z) * 180.0f / kPi;
}

std::string Shown(std::string_view name) {
  engine::GameObject* go = engine::World::Find(name);
  auto* text = go != nullptr ? go->GetComponent<engine::ui::Text>() : nullptr;
  return text != nullptr ? text->text : "";
}

class StickerJourney : public Journey {
 protected:
  // The host's link to a demo sticker: its pack downloaded, the intro, the sticker placed on the floor.
  void PlaceTheHostsSticker(const std::string& config = ExampleLine("demo.session", R"({"action":"config")")) {
    PlaceTheFirstSticker(config, Vec2(540, 700), "sticker_demo_sunset");
  }
  // How many pixels of the screen row at `at` within `reach` of it show something other than the feed.
  static int DrawnAcross(const engine::image::Texture& frame, Vec2 at, int reach) {
    int drawn = 0;
    for (int dx = -reach; dx <= reach; ++dx)
      if (!ShowsFeed(frame, Vec2(at.x + static_cast<float>(dx), at.y))) ++drawn;
    return drawn;
  }
};

// The sticker grows from nothing where it is put down: that is no fault, and once grown a finger reaches it.
TEST_F(StickerJourney, AStickerGrowingFromNothingAsItIsPlacedLogsNoErrorAndIsReachedOnceGrown) {
  PlaceTheHostsSticker();
  ASSERT_EQ(State(), "Stickers");
  for (const auto& line : sink->Lines())
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  const auto at = Locate("Sprite");
  ASSERT_TRUE(at);
  EXPECT_EQ(Reach(*at).rfind("world ", 0), 0u);
}

TEST_F(StickerJourney, APlacedStickerTurnsUnderADragAndMovesAfterAHoldThenDrag) {
  PlaceTheHostsSticker();
  ASSERT_EQ(State(), "Stickers");
  const auto at = Locate("Sprite");
  ASSERT_TRUE(at);
  const std::string target = Reach(*at);
  ASSERT_EQ(target.rfind("world ", 0), 0u) << "a finger on the sticker reaches it, not " << target;
  engine::GameObject* sticker = engine::World::Find(target.substr(6));
  ASSERT_NE(sticker, nullptr);
  const float heading = Heading(*sticker);
  const int width = DrawnAcross(Frame("reach-sticker-placed"), *at, 300);
  ASSERT_GT(width, 40) << "the sticker is drawn across its middle";

  // One finger dragged 200 pixels to the right over it, too quickly to count as a hold: the sticker turns
  // 0.3 degrees a pixel about the vertical axis where it stands, and shows narrower.
  const std::string turned = Say({"@drag " + std::to_string(at->x) + " " + std::to_string(at->y) + " " +
                                      std::to_string(at->x + 200) + " " + std::to_string(at->y) + " 0.25",
                                  "@frames 3"});
  EXPECT_EQ(turned.find("@changed Reposition"), std::string::npos) << turned;
  EXPECT_EQ(State(), "Stickers");
  EXPECT_NEAR(std::remainder(Heading(*sticker) - heading, 360.0f), -60.0f, 1.0f);
  const auto still = Locate("Sprite");
  ASSERT_TRUE(still);
  EXPECT_NEAR(still->x, at->x, 2.0f);
  EXPECT_NEAR(still->y, at->y, 2.0f);
  EXPECT_LT(DrawnAcross(Frame("reach-sticker-turned"), *still, 300), width * 3 / 4);

  // A finger held on it and then drawn slowly up the screen: after half a second still enough the sticker
  // follows the finger across the floor, away from the phone, and lifting the finger ends the move.
  const std::string moved = Say({"@drag " + std::to_string(at->x) + " " + std::to_string(at->y) + " " +
                                     std::to_string(at->x) + " " + std::to_string(at->y + 300) + " 3",
                                 "@frames 3"});
  const auto into = moved.find("@changed Reposition");
  ASSERT_NE(into, std::string::npos) << moved;
  EXPECT_NE(moved.find("@changed Stickers", into), std::string::npos) << moved;
  EXPECT_EQ(State(), "Stickers");
  Say("@seconds 1");
  const auto after = Locate("Sprite");
  ASSERT_TRUE(after);
  EXPECT_NEAR(after->x, at->x, 20.0f);
  EXPECT_GT(after->y, at->y + 150.0f) << "the sticker stands where the finger left it";
  EXPECT_FALSE(ShowsFeed(Frame("reach-sticker-moved"), *after)) << "the moved sticker is drawn there";
}

TEST_F(StickerJourney, ThePlacedStickersDropShadowLiesOnTheFloorBehindItsFoot) {
  PlaceTheHostsSticker();
  ASSERT_EQ(State(), "Stickers");
  // The sprite is lifted and its shadow lies flat, dropped and pushed back from it: seen from about the
  // sprite's height the shadow's middle is below the sprite's, seen from above it is beyond it.
  struct Pose {
    std::string camera;  // empty: the pose the sticker was placed from
    std::string frame;
    bool shadowHigherOnScreen;
  };
  for (const Pose& pose : {Pose{"", "reach-shadow-usual", false},
                           Pose{"@ar camera 0 1.2 0.6 55 0", "reach-shadow-steep", true}}) {
    if (!pose.camera.empty()) Say({pose.camera, "@frames 2"});
    const auto sprite = Locate("Sprite");
    const auto shadow = Locate("DropShadow");
    ASSERT_TRUE(sprite && shadow) << pose.frame;
    EXPECT_NEAR(shadow->x, sprite->x, 2.0f) << pose.frame << ": neither to the sprite's left nor right";
    EXPECT_EQ(shadow->y > sprite->y, pose.shadowHigherOnScreen) << pose.frame;
    EXPECT_FALSE(ShowsFeed(Frame(pose.frame), *sprite)) << pose.frame;
  }
}

TEST_F(StickerJourney, ThePhotosPreviewGrowsOutOfItsThumbAndItsBackButtonPutsItBack) {
  PlaceTheHostsSticker();
  ASSERT_EQ(State(), "Stickers");
  Say("@permission storage granted");
  // Video chosen and then photo again: the shutter takes a photo.
  Press("VideoMode");
  Say("@seconds 0.5");
  Press("PhotoMode");
  Say("@seconds 0.5");
  EXPECT_FALSE(Listed("PicturePreviewThumb"));
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  Press("PicturePreviewThumb");
  Say(std::vector<std::string>{"@frames 3", "@seconds 0.5"});
  EXPECT_EQ(State(), "PicturePreview");
  const auto grown = Locate("FullScreenPicturePreview");
  ASSERT_TRUE(grown);
  EXPECT_NEAR(grown->x, 540.0f, 1.0f);
  EXPECT_NEAR(grown->y, 960.0f, 1.0f);
  // The photo fills the screen's height over a dark backdrop that hides the camera at its sides.
  const auto open = Frame("reach-preview-open");
  ExpectDrawn(open, {"PreviewBack"});
  for (const Vec2 side : {Vec2(10, 960), Vec2(1070, 960)})
    EXPECT_FALSE(ShowsFeed(open, side)) << "the backdrop at " << side.x << " " << side.y;
  EXPECT_EQ(Buttons(), std::vector<std::string>{"PreviewBack"}) << "the preview is all there is to press";
  // Turned while open, the photo stands in the middle of each shape, over the backdrop, its back in reach.
  struct HeldWay {
    const char* host;
    const char* frame;
    Vec2 middle;
  };
  for (const HeldWay& turn : {HeldWay{R"({"action":"orientlandscapeleft","data":{}})", "reach-preview-landscape", {960, 540}},
                           HeldWay{R"({"action":"orientportrait","data":{}})", "reach-preview-portrait", {540, 960}}}) {
    SCOPED_TRACE(turn.frame);
    Say(std::vector<std::string>{turn.host, "@frames 3"});
    const auto turned = Locate("FullScreenPicturePreview");
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned->x, turn.middle.x, 1.0f);
    EXPECT_NEAR(turned->y, turn.middle.y, 1.0f);
    const auto frame = Frame(turn.frame);
    ExpectDrawn(frame, {"PreviewBack"});
    EXPECT_FALSE(ShowsFeed(frame, {10, turn.middle.y})) << "the backdrop at the left edge";
    EXPECT_EQ(Buttons(), std::vector<std::string>{"PreviewBack"});
  }

  Press("PreviewBack");
  Say("@seconds 1");
  EXPECT_EQ(State(), "PictureEnd");
  EXPECT_EQ(Locate("FullScreenPicturePreview"), std::nullopt);
  EXPECT_FALSE(Listed("PreviewBack"));
  for (const char* button : {"PicturePreviewThumb", "Shutter", "StickersBackButton"})
    EXPECT_TRUE(Listed(button)) << button;
  const auto back = Frame("reach-preview-closed");
  EXPECT_TRUE(ShowsFeed(back, {540, 1500})) << "the camera shows where the preview stood";
  ExpectDrawn(back, {"PicturePreviewThumb", "Sprite"});
}

// The tracker paused and resumed (the phone put down and picked up) drops the placement: the instructions
// ask for the floor again, a tap places the sticker anew, and the screen's back button leaves for the packs.
TEST_F(StickerJourney, TrackingPausedAndResumedAsksForThePlacementAgainAndBackLeavesForThePacks) {
  PlaceTheHostsSticker();
  ASSERT_EQ(State(), "Stickers");
  Say(std::vector<std::string>{"@ar pause", "@frames 2"});
  EXPECT_EQ(State(), "Stickers") << "a pause alone changes nothing";
  Say(std::vector<std::string>{"@ar resume", "@seconds 1.5"});
  EXPECT_EQ(State(), "StickersInstructions");
  EXPECT_EQ(Shown("PlacementPromptText"), "Point your device and tap to place");
  EXPECT_NE(Locate("PlacementPromptText"), std::nullopt) << "the anchor forgotten, the tap is asked for again";
  Say(std::vector<std::string>{"@tap 540 700", "@seconds 3"});
  EXPECT_EQ(State(), "Stickers");
  EXPECT_EQ(Tracks("AR Sticker Placement").size(), 2u);
  ExpectDrawn(Frame("reach-placed-again"), {"Sprite", "StickersBackButton"});
  Press("StickersBackButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "Packs");
  EXPECT_EQ(Locate("Sprite"), std::nullopt) << "the sticker left with its screen";
}

// The first photo of a user never asked for the storage permission: the photo is taken, then the app asks
// to save it; Continue brings up the system's question. Granted, the photo is kept and handed to the
// gallery; refused, the user is back on the sticker with nothing kept, and the next photo shows the
// refusal's screen with its way to the settings.
struct FirstSave {
  const char* name;
  const char* answer;  // the user's answer to the system's question
  const char* state;   // where the app is then
  int gallery;         // the photos handed to the gallery
};
void PrintTo(const FirstSave& save, std::ostream* os) { *os << save.name; }

class FirstSaveJourney : public StickerJourney, public ::testing::WithParamInterface<FirstSave> {
 protected:
  int GalleryAdditions() const {
    int n = 0;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) n += line.find(R"("action":"addtogallery")") != std::string::npos;
    return n;
  }
};

TEST_P(FirstSaveJourney, TheFirstPhotoAsksToSaveItAndTheAnswerDecidesWhetherItIsKept) {
  const FirstSave& save = GetParam();
  PlaceTheHostsSticker();
  ASSERT_EQ(State(), "Stickers");
  Say(std::string("@permission storage ") + save.answer);
  Press("Shutter");
  Say(std::vector<std::string>{"@frames 8", "@seconds 1"});
  EXPECT_EQ(State(), "AllowSaveAsk");
  ExpectDrawn(Frame(std::string("reach-first-save-ask-") + save.name), {"Continue", "Cancel"});
  EXPECT_EQ(GalleryAdditions(), 0);
  Press("Continue");
  Say({"@seconds 2", "@media-wait", "@seconds 1"});
  EXPECT_EQ(State(), save.state);
  EXPECT_EQ(GalleryAdditions(), save.gallery);
  Frame(std::string("reach-first-save-answered-") + save.name);
  if (save.gallery == 0) {
    Press("Shutter");
    Say(std::vector<std::string>{"@frames 8", "@seconds 1"});
    EXPECT_EQ(State(), "AllowSaveError");
    ExpectDrawn(Frame(std::string("reach-first-save-refused-") + save.name), {"Settings", "Cancel"});
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, FirstSaveJourney,
                         ::testing::Values(FirstSave{"Granted", "grant-on-ask", "PictureEnd", 1},
                                           FirstSave{"Refused", "denied", "Sticker", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pack sponsor's logo on the sticker screen, tapped when the pack gives the sponsor's address: the host
// hears the tap in the sponsor's name, the sponsor screen counts down, and at its end the browser opens the
// address and the screen goes.
TEST_F(StickerJourney, TheSponsorLogoTappedCountsDownThenOpensTheSponsorsAddress) {
  PlaceTheHostsSticker(Replaced(ExampleLine("demo.session", R"({"action":"config")"), R"("sponsor_title":)",
                                R"("sponsor_clickthrough_url":"https://acme.example/go","sponsor_title":)"));
  ASSERT_EQ(State(), "Stickers");
  const auto logo = Locate("SponsorButton");
  ASSERT_TRUE(logo);
  ExpectDrawn(Frame("reach-sponsor-logo"), {"SponsorButton"});
  EXPECT_EQ(Reach(*logo), "SponsorButton");
  EXPECT_TRUE(Tracks("Ad Sponsor Logo Tapped").empty());
  Say({"@tap " + std::to_string(logo->x) + " " + std::to_string(logo->y), "@seconds 1"});
  EXPECT_EQ(Tracks("Ad Sponsor Logo Tapped"),
            std::vector<std::string>{R"(Ad Sponsor Logo Tapped|{"contentName":"AR Mode_Demo sponsor"})"});
  ExpectDrawn(Frame("reach-sponsor-screen"), {"SponsorContinue", "DisappearMessage"});
  EXPECT_EQ(Shown("DisappearMessage"), "The screen will disappear in 4 seconds");
  EXPECT_TRUE(engine::browser::OpenedURLs().empty());
  Say("@seconds 4.5");
  EXPECT_EQ(engine::browser::OpenedURLs(), std::vector<std::string>{"https://acme.example/go"});
  EXPECT_EQ(Locate("SponsorContinue"), std::nullopt);
  EXPECT_EQ(State(), "Stickers");
}

// The sponsor screen's countdown under way when the host sends the user elsewhere: the screen the host asked
// for shows without the countdown or its Continue over it, a finger where Continue stood reaches what that
// screen has there, and the countdown's end opens no sponsor's page over it.
struct LeftMidCountdown {
  const char* name;
  bool configuration;  // the configuration again, else the host's "screen_menu"
  const char* state;
  const char* reached;  // at Continue's spot afterwards: the lobby's button, or "none" over the bare camera
};

class SponsorScreenLeft : public StickerJourney, public ::testing::WithParamInterface<LeftMidCountdown> {
 protected:
  static std::string SponsoredConfig() {
    return Replaced(ExampleLine("demo.session", R"({"action":"config")"), R"("sponsor_title":)",
                    R"("sponsor_clickthrough_url":"https://acme.example/go","sponsor_title":)");
  }
};

TEST_P(SponsorScreenLeft, TheHostsScreenShowsWithoutTheCountdownAndOpensNoSponsorPage) {
  const LeftMidCountdown& left = GetParam();
  PlaceTheHostsSticker(SponsoredConfig());
  ASSERT_EQ(State(), "Stickers");
  Press("SponsorButton");
  Say("@seconds 1");
  const auto proceed = Locate("SponsorContinue");
  ASSERT_TRUE(proceed) << ::testing::PrintToString(Buttons());
  Say({left.configuration ? SponsoredConfig() : HostState("screen_menu"), "@seconds 1"});
  EXPECT_EQ(State(), left.state);
  EXPECT_FALSE(Listed("SponsorContinue")) << ::testing::PrintToString(Buttons());
  EXPECT_EQ(Locate("DisappearMessage"), std::nullopt);
  const auto frame = Frame(std::string("reach-sponsor-screen-left-") + left.name);
  EXPECT_EQ(Reach(*proceed), left.reached);
  if (std::string(left.reached) == "none")
    EXPECT_TRUE(ShowsFeed(frame, *proceed));
  else
    ExpectDrawn(frame, {left.reached});
  Say("@seconds 5");
  EXPECT_TRUE(engine::browser::OpenedURLs().empty()) << ::testing::PrintToString(engine::browser::OpenedURLs());
  EXPECT_EQ(State(), left.state);
}

INSTANTIATE_TEST_SUITE_P(HostMidCountdown, SponsorScreenLeft,
                         ::testing::Values(LeftMidCountdown{"Lobby", false, "EverGreen", "StickersButton"},
                                           LeftMidCountdown{"Configuration", true, "JustCameraCheck", "none"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The day-of-show scanner's notice for a code the collection does not take; "continue" goes back to the
// scanner, which reads the next code, and "cancel" leaves the scanner's back button to press.
struct Refusal {
  const char* code;
  const char* message;
  const char* button;
};

class ShowScanner : public Journey {
 protected:
  // The show's configuration, the host's "screen_dos", the badges' download and the on-site intro.
  void OpenTheScanner() {
    Start(ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id"));
    Say({HostState("screen_dos"), "@seconds 1.5"});
    ASSERT_EQ(State(), "MandatoryDownload");
    Press("PacksDownloadButton");
    // The intro's buttons take touches once their delayed show begins.
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed("DOSIntroContinueButton"); }, 600))
        << State();
    Press("DOSIntroContinueButton");
    Say("@seconds 1.5");
  }
  // What is drawn along the row of badges, against the popup's sheet at the screen's edge, stands evenly
  // about the screen's middle.
  void ExpectBadgesCentred(const engine::image::Texture& frame) {
    const auto slot = Locate("BadgeSlot0");
    ASSERT_TRUE(slot);
    const auto sheet = Pixel(frame, {2, slot->y});
    int left = -1, right = -1;
    for (int x = 0; x < frame.width; ++x)
      if (Pixel(frame, {static_cast<float>(x), slot->y}) != sheet) {
        if (left < 0) left = x;
        right = x;
      }
    ASSERT_GE(left, 0) << "no badge drawn";
    EXPECT_NEAR((left + right) / 2.0f, frame.width / 2.0f, 2.0f) << "drawn from " << left << " to " << right;
  }
};

class RefusedCodes : public ShowScanner, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedCodes, TheNoticeSaysWhyAndItsButtonLeavesAWayOn) {
  const Refusal& refusal = GetParam();
  OpenTheScanner();
  ASSERT_EQ(State(), "DayOfShow");

  Say({std::string("@qr ") + refusal.code, "@seconds 1.5"});
  EXPECT_EQ(Shown("NotificationQrMessage"), refusal.message);
  ExpectDrawn(Frame(std::string("reach-refused-") + refusal.button),
              {"NotificationQrMessage", "NotificationQrContinueButton", "NotificationQrCancelButton"});
  EXPECT_EQ(Tracks("AR Prompt"), std::vector<std::string>{R"(AR Prompt|{"contentName":"ARPrompt_"})"});
  EXPECT_FALSE(Listed("DOSBackButton")) << "the notice is over the scanner";

  Press(refusal.button);
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DayOfShow");
  EXPECT_FALSE(Listed("NotificationQrContinueButton"));
  const auto frame = Frame(std::string("reach-after-") + refusal.button);
  ExpectDrawn(frame, {"DOSBackButton"}, &ShowsScannerView);
  EXPECT_TRUE(Listed("DOSBackButton"));
  if (std::string(refusal.button) == "NotificationQrContinueButton") {
    // Back at the scanner, taking codes again: the first badge's code collects it.
    Say(std::vector<std::string>{"@qr GALA-1", "@seconds 1.5"});
    ExpectDrawn(Frame("reach-badge-after-refusal"), {"ViewBadgesButton"});
  } else {
    // Nothing routes; the back button leaves the scanner.
    Press("DOSBackButton");
    Say("@seconds 1.5");
    EXPECT_NE(State(), "DayOfShow");
  }
}

INSTANTIATE_TEST_SUITE_P(
    DayOfShowScanner, RefusedCodes,
    ::testing::Values(Refusal{"NOT-A-CODE", "This QR Code is not used in OOZEGALA", "NotificationQrContinueButton"},
                      Refusal{"GALA-3",
                              "You only collected 0 of 2!\nYou\u2019re almost there! Finish collecting all 2 badges "
                              "before redeeming your prize.",
                              "NotificationQrCancelButton"}),
    [](const auto& info) { return std::string(info.param.button).substr(14); });

// The confetti's teal flakes, a colour neither the popups nor the scanner use: how many pixels show them,
// and how high they are on the screen on average.
struct Flakes {
  int pixels = 0;
  float height = 0.0f;
};
Flakes ConfettiFlakes(const engine::image::Texture& frame) {
  Flakes flakes;
  double rows = 0;
  for (int row = 0; row < frame.height; ++row)
    for (int col = 0; col < frame.width; ++col) {
      const std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(row) * frame.width + col) * 4];
      const engine::Color c = com::kelvane::glowtide::ui_building::palette::kTile;
      const auto near = [&](int i, float v) { return std::abs(p[i] - std::lround(v * 255.0f)) <= 6; };
      if (near(0, c.r) && near(1, c.g) && near(2, c.b)) {
        ++flakes.pixels;
        rows += frame.height - 1 - row;
      }
    }
  if (flakes.pixels > 0) flakes.height = static_cast<float>(rows / flakes.pixels);
  return flakes;
}

// A collected badge's popup starts the confetti once shown: its flakes are seen over the popup's sheet,
// coming down, and a finger on the popup's button still reaches the button under them.
TEST_F(ShowScanner, ACollectedBadgesConfettiFallsOverItsPopupWhoseButtonStaysInReach) {
  OpenTheScanner();
  ASSERT_EQ(State(), "DayOfShow");
  EXPECT_EQ(ConfettiFlakes(Screen()).pixels, 0) << "none before a popup starts it";
  Say("@qr GALA-1");
  ASSERT_TRUE(RunUntil([&] { return ConfettiFlakes(Screen()).pixels > 0; }, 120)) << "no confetti";
  Say("@seconds 0.6");
  const Flakes early = ConfettiFlakes(Frame("reach-confetti-early"));
  Say("@seconds 0.8");
  const Flakes later = ConfettiFlakes(Frame("reach-confetti-later"));
  EXPECT_GT(early.pixels, 1000) << "the flakes show over the sheet";
  EXPECT_GT(later.pixels, 1000);
  EXPECT_LT(later.height, early.height - 100.0f) << "the flakes come down across the popup";
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  EXPECT_TRUE(Listed("CurrentCollectionContinueButton")) << "the press went through";
}

// Every badge collected in turn: the set's completion popup sends the user to the prize, whose code
// collects it and leads to the lobby; the prize's code scanned again is refused.
TEST_F(ShowScanner, TheBadgesInTurnThenThePrizeCompleteTheSetAndThePrizeIsClaimedOnce) {
  OpenTheScanner();
  ASSERT_EQ(State(), "DayOfShow");
  for (const char* badge : {"GALA-1", "GALA-2"}) {
    SCOPED_TRACE(badge);
    Say(std::vector<std::string>{std::string("@qr ") + badge, "@seconds 1.5"});
    Press("ViewBadgesButton");
    Say("@seconds 1.5");
    // The pack's badges stand in a row across the middle of the popup.
    const auto collection = Frame(std::string("reach-collection-") + badge);
    ExpectDrawn(collection, {"CurrentCollectionContinueButton"});
    ExpectBadgesCentred(collection);
    Press("CurrentCollectionContinueButton");
    // Gone from the screen, not only out of reach: a leaving popup stops taking touches as it begins to go.
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShow" && !Locate("CurrentCollectionContinueButton"); }));
  }
  EXPECT_EQ(Tracks("Badge Set"),
            std::vector<std::string>{R"(Badge Set Completion Screen|{"contentName":"Badge Set Completion Screen"})"});
  ASSERT_TRUE(RunUntil([&] { return Listed("CompleteRedeemContinueButton"); }));
  Say("@seconds 1");
  ExpectDrawn(Frame("reach-set-complete"), {"CompleteRedeemContinueButton"});
  EXPECT_EQ(Buttons(), std::vector<std::string>{"CompleteRedeemContinueButton"});
  Press("CompleteRedeemContinueButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DayOfShow");
  EXPECT_EQ(Tracks("Badge Set Reward"),
            std::vector<std::string>{R"(Badge Set Reward Collection|{"contentName":"Badge Set Reward Collection"})"});
  ExpectDrawn(Frame("reach-after-set"), {"DOSBackButton"}, &ShowsScannerView);

  // The prize's code, at the prize point.
  Say(std::vector<std::string>{"@qr GALA-3", "@seconds 1.5"});
  ExpectDrawn(Frame("reach-prize"), {"ViewBadgesButton"});
  EXPECT_EQ(Tracks("AR Successful Trigger").back(),
            R"(AR Successful Trigger|{"contentName":"AR Success_sticker_demo_lagoon"})");
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen");

  // Back at the scanner, the prize cannot be had twice.
  Say({HostState("screen_dos", "dos"), "@seconds 1.5"});
  Press("DOSIntroContinueButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DayOfShow");
  Say(std::vector<std::string>{"@qr GALA-3", "@seconds 1.5"});
  EXPECT_EQ(Shown("NotificationQrMessage"), "You already claimed your Zezuv Uvadi. The limit is one per person");
  ExpectDrawn(Frame("reach-prize-again"), {"NotificationQrContinueButton"});
}

// The show's two intros and the marker screen each leave the way their button says.
struct Leaving {
  const char* route;
  const char* through;  // a button pressed first, or none
  const char* button;
  const char* lands;    // the state after, or "close" for the host closing the camera view
};

// Presses the leaving button: true when it lands in its state, false when the host is told to close.
class ShowLeavingJourney : public Journey {
 protected:
  bool LeaveBy(const Leaving& leaving) {
    Press(leaving.button);
    Say("@seconds 1.5");
    if (std::string(leaving.lands) == "close") {
      EXPECT_NE(out.str().find(R"({"action":"close","data":[]})"), std::string::npos);
      return false;
    }
    EXPECT_EQ(State(), leaving.lands);
    return true;
  }
};

class LeavingTheShow : public ShowLeavingJourney, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingTheShow, TheButtonLeavesForTheLobbyOrClosesTheCamera) {
  const Leaving& leaving = GetParam();
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState(leaving.route, "dos"), "@seconds 1.5"});
  if (*leaving.through != '\0') {
    Press(leaving.through);
    Say("@seconds 1.5");
  }
  ExpectDrawn(Frame(std::string("reach-leaving-") + leaving.button), {leaving.button});
  if (LeaveBy(leaving)) {
    EXPECT_TRUE(Listed("StickersButton")) << "the lobby's tiles are up";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Show, LeavingTheShow,
    ::testing::Values(Leaving{"screen_dos", "", "DOSIntroCancelButton", "EverGreen"},
                      Leaving{"marker_detect", "", "MarkersIntroCancelButton", "EverGreen"},
                      Leaving{"marker_detect", "MarkersIntroContinueButton", "MarkersBackButton", "close"}),
    [](const auto& info) { return std::string(info.param.button); });

// A screen of the show opened for the first time, by the host's link from the idle view before any lobby or
// from the lobby drawn after the configuration: it grows in, not there whole at once, then is drawn with its
// buttons, which lead on.
struct FirstOpening {
  const char* label;
  bool fromTheLobby;
  const char* opens;  // the state the screen shows in
  Leaving leaving;
};

class FirstOpeningOfTheShow : public ShowLeavingJourney, public ::testing::WithParamInterface<FirstOpening> {};

TEST_P(FirstOpeningOfTheShow, TheScreenGrowsInAndItsButtonsLeadOn) {
  const FirstOpening& opening = GetParam();
  const Leaving& leaving = opening.leaving;
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  if (opening.fromTheLobby) {
    Say({HostState("screen_menu"), "@seconds 1.5"});
    ASSERT_EQ(State(), "EverGreen");
  }
  const char* first = *leaving.through != '\0' ? leaving.through : leaving.button;
  Say(HostState(leaving.route, "dos"));
  ASSERT_TRUE(RunUntil([&] { return State() == opening.opens; }, 600)) << State();
  const auto growing = Frame(std::string("reach-first-") + opening.label + "-growing");
  Say("@seconds 1.5");
  const auto shown = Frame(std::string("reach-first-") + opening.label);
  ExpectDrawn(shown, {first});
  // The screen's sheet covers the corner once it has grown, not as it begins to.
  const Vec2 corner(10.0f, 10.0f);
  EXPECT_NE(Pixel(growing, corner), Pixel(shown, corner)) << "the screen is there whole at once";
  if (*leaving.through != '\0') {
    Press(leaving.through);
    Say("@seconds 1.5");
    ExpectDrawn(Frame(std::string("reach-first-") + opening.label + "-on"), {leaving.button});
  }
  if (LeaveBy(leaving)) {
    EXPECT_FALSE(Listed(first));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Show, FirstOpeningOfTheShow,
    ::testing::Values(
        FirstOpening{"IntroToTheScannerFromTheLobby", true, "DayOfShowIntro",
                     {"screen_dos", "", "DOSIntroContinueButton", "DayOfShow"}},
        FirstOpening{"IntroToTheScannerFromTheIdleView", false, "DayOfShowIntro",
                     {"screen_dos", "", "DOSIntroContinueButton", "DayOfShow"}},
        FirstOpening{"IntroCancelledFromTheLobby", true, "DayOfShowIntro", {"screen_dos", "", "DOSIntroCancelButton", "EverGreen"}},
        FirstOpening{"MarkersCancelledFromTheLobby", true, "MarkersShowIntro",
                     {"marker_detect", "", "MarkersIntroCancelButton", "EverGreen"}},
        FirstOpening{"MarkersInstructionsFromTheLobby", true, "MarkersShowIntro",
                     {"marker_detect", "MarkersIntroContinueButton", "MarkersBackButton", "close"}},
        FirstOpening{"MarkersInstructionsFromTheIdleView", false, "MarkersShowIntro",
                     {"marker_detect", "MarkersIntroContinueButton", "MarkersBackButton", "close"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Journey, TheMarkerRouteFindsTheImageTargetAndShowsItsBadge) {
  // The show's badges, the first of them carried by the image target rather than a printed code.
  std::string config = ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id");
  const auto first = config.find("GALA-1");
  ASSERT_NE(first, std::string::npos);
  config.replace(first, 6, "pellam");
  Start(config);
  // The marker route takes no download detour: the badges' files come through the lobby's first.
  Say({HostState("screen_menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "MandatoryDownload");
  Press("PacksDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "EverGreen"; }, 600)) << State();
  Say({HostState("marker_detect", "dos"), "@seconds 1.5"});
  ASSERT_EQ(State(), "MarkersShowIntro");
  ExpectDrawn(Frame("reach-markers-intro"), {"MarkersIntroContinueButton", "MarkersIntroCancelButton"});
  Press("MarkersIntroContinueButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "MarkersDetect");
  ExpectDrawn(Frame("reach-markers"), {"MarkersBackButton"});

  // Another target seen changes nothing; the show's own target brings the badge it stands for.
  Say(std::vector<std::string>{"@target found Elsewhere", "@seconds 1.5"});
  EXPECT_FALSE(Listed("ViewBadgesButton"));
  Say(std::vector<std::string>{"@target found Pellam_Brackwater", "@seconds 1.5"});
  EXPECT_EQ(State(), "MarkersDetect");
  ExpectDrawn(Frame("reach-markers-badge"), {"ViewBadgesButton"});
  EXPECT_EQ(Tracks("AR Successful Trigger"),
            std::vector<std::string>{R"(AR Successful Trigger|{"contentName":"AR Success_sticker_demo_sunset"})"});
  // Losing and finding it again brings no second badge.
  Say({"@target lost Pellam_Brackwater", "@frames 2", "@target found Pellam_Brackwater", "@seconds 1.5"});
  EXPECT_EQ(Tracks("AR Successful Trigger").size(), 1u);
}

std::string TilePublished(const std::string& id) {
  return R"({"action":"ontilepublish","data":{"mode":"dos","id":")" + id + R"("}})";
}

TEST_F(Journey, TheShowTilePublishedAwayFromTheLobbyBringsANoticeWhoseContinueOpensTheShow) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  // In the lobby, where the show's tile is there to see, no notice comes.
  Say({HostState("menu"), "@seconds 1.5", TilePublished("dos_bballunlock"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  EXPECT_FALSE(Listed("NotificationContinueButton"));
  // In the packs menu it does, over the menu, with the show's words.
  Say({HostState("screen_packs"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Packs");
  Say(std::vector<std::string>{TilePublished("dos_bballunlock"), "@seconds 1.5"});
  EXPECT_EQ(Shown("NotificationMessage"), "Another awesome GLIMMERDASH moment is about to happen on your TV!");
  ExpectDrawn(Frame("reach-tile-notice"),
              {"NotificationMessage", "NotificationContinueButton", "NotificationCancelButton"});
  EXPECT_EQ(Tracks("AR Prompt"), std::vector<std::string>{R"(AR Prompt|{"contentName":"ARPrompt_"})"});
  // An id that names no content brings none.
  Press("NotificationCancelButton");
  Say({"@seconds 1.5", TilePublished("no_such_content"), "@seconds 1.5"});
  EXPECT_EQ(State(), "Packs");
  EXPECT_FALSE(Listed("NotificationContinueButton"));
  Say(std::vector<std::string>{TilePublished("dos_bballunlock"), "@seconds 1.5"});
  Press("NotificationContinueButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DayOfShowIntro");
  ExpectDrawn(Frame("reach-tile-show"), {"DOSIntroContinueButton"});
}

// The lobby's close button closes the camera view: the host hears "close" once, and only after the press.
TEST_F(Journey, TheLobbysCloseButtonClosesTheCameraView) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("screen_menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  const auto close = Locate("LobbyCloseButton");
  ASSERT_TRUE(close);
  EXPECT_EQ(Reach(*close), "LobbyCloseButton");
  ExpectDrawn(Frame("reach-lobby-close"), {"LobbyCloseButton"});
  const std::string closed = R"({"action":"close","data":[]})";
  EXPECT_EQ(out.str().find(closed), std::string::npos);
  Press("LobbyCloseButton");
  Say("@seconds 1");
  const auto first = out.str().find(closed);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.str().find(closed, first + 1), std::string::npos) << "once";
}

// The camera refused for good: the error screen's Settings button opens the app's settings page; back from it
// without the camera the screen stays, and once the camera is granted there the app starts again by itself,
// telling the host "ready" once more.
TEST_F(Journey, TheCameraErrorScreensSettingsButtonStartsTheAppOnceTheCameraIsGrantedThere) {
  Say({"@permission camera denied", "@seconds 1", ExampleLine("demo.session", R"({"action":"config")")});
  ASSERT_TRUE(RunUntil([&] { return Listed("Continue"); }, 30)) << "the camera request";
  Say(std::vector<std::string>{"@press Continue", "@seconds 1"});
  Restart();
  device->SetDemoUrl(server.BaseUrl());
  Say(std::vector<std::string>{"@permission camera denied", "@seconds 2"});
  ASSERT_EQ(State(), "AllowCameraError");
  ExpectDrawn(Frame("reach-camera-error"), {"Settings", "Cancel"});
  const auto readies = [&] {
    const std::string text = out.str();
    int n = 0;
    for (auto at = text.find(R"("action":"ready")"); at != std::string::npos; at = text.find(R"("action":"ready")", at + 1))
      ++n;
    return n;
  };
  const int before = readies();
  Press("Settings");
  Say("@seconds 2");
  EXPECT_EQ(State(), "AllowCameraError") << "back without the camera";
  EXPECT_EQ(readies(), before);
  Say(std::vector<std::string>{"@permission camera granted", "@seconds 2"});
  EXPECT_EQ(State(), "Iddle");
  EXPECT_EQ(readies(), before + 1);
  EXPECT_FALSE(Listed("Settings")) << "the error screen is put away";
}

TEST_F(Journey, TheHostsClueHuntRouteOpensTheClueHuntLanding) {
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("hth"), "@seconds 2"});
  EXPECT_EQ(State(), "HuntTheHint");
  ExpectDrawn(Frame("reach-hth-landing"), {"HTHPlayButton", "HTHMedalsButton", "HTHLandingCloseButton"});
  for (const char* button : {"HTHPlayButton", "HTHMedalsButton", "HTHLandingCloseButton"})
    EXPECT_TRUE(Listed(button)) << button;
}

// The unlock popup's two ways on: its sticker button opens the sticker just unlocked, its feed button
// closes the camera view.
class SlimeUnlockPopup : public Journey, public ::testing::WithParamInterface<std::string> {};

TEST_P(SlimeUnlockPopup, TheSlimeBadgeUnlocksTheSlimeStickerWhosePopupLeadsWhereItsButtonSays) {
  const std::string config = ConfigWithTheLockedSlimeSticker();
  Start(config);
  Say({HostState("sticker_demo_sunset"), "@frames 2"});
  Press("StickersDownloadButton");
  Say("@seconds 5");
  ASSERT_EQ(State(), "EvergreenIntro");
  Say({HostState("screen_menu"), "@seconds 1.5", "@ar floor found", HostState("dos_slimeunlock"), "@seconds 1"});
  Press("IntroOkayButton");
  Say({"@seconds 1.1", "@tap 540 960", "@seconds 2"});
  ASSERT_EQ(State(), "GameStarted");
  EXPECT_EQ(Tracks("RU Devo Interaction"),
            std::vector<std::string>{R"(RU Devo Interaction|{"contentName":"RUDevo_slimeunlockdos"})"});
  // The badge's video plays to its end, which unlocks the sticker: its popup comes up with the unlock sound,
  // once the app data file written after the unlock is on the disk, whole, with no copy beside it; the host
  // has heard nothing of the sticker yet.
  Say("@sounds");
  ASSERT_TRUE(RunUntil([&] {
    Say("@media-wait");
    return State() == "StickerUnlock";
  }, 900)) << State();
  const fs::path file = scratch.path() / "Data" / "glowTideData.json";
  EXPECT_TRUE(engine::json::Document::Parse(app_test::ReadWhole(file))) << "the app data file is whole";
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
  EXPECT_EQ(Tracks("AR Sticker Placement"), std::vector<std::string>{});
  Say("@seconds 1");
  EXPECT_NE(Say("@sounds").find("@sound STICKER_UNLOCKED"), std::string::npos);
  ExpectDrawn(Frame("reach-slime-unlocked"), {"StickerUnlockStickerButton", "StickerUnlockFeedButton"});
  const std::string closed = R"({"action":"close","data":[]})";
  EXPECT_EQ(out.str().find(closed), std::string::npos);
  if (GetParam() == "StickerUnlockFeedButton") {
    Press("StickerUnlockFeedButton");
    Say("@seconds 1.5");
    const auto first = out.str().find(closed);
    ASSERT_NE(first, std::string::npos) << "the camera view closes";
    EXPECT_EQ(out.str().find(closed, first + 1), std::string::npos) << "once";
    EXPECT_FALSE(Listed("StickerUnlockStickerButton")) << "the popup is put away";
    EXPECT_EQ(Tracks("AR Sticker Placement"), std::vector<std::string>{});
    return;
  }
  // Its sticker button opens the sticker just unlocked, placed where the badge stood.
  Press("StickerUnlockStickerButton");
  Say("@seconds 3");
  EXPECT_EQ(State(), "Stickers");
  EXPECT_EQ(Tracks("AR Sticker Placement"),
            std::vector<std::string>{R"(AR Sticker Placement|{"contentName":"Sticker_slimesticker"})"});
  const auto cell = Locate("Sticker_slimesticker");
  ASSERT_TRUE(cell) << "the rail holds the unlocked sticker";
  EXPECT_NEAR(cell->x, 540.0f, 1.0f) << "as its current cell";
}

INSTANTIATE_TEST_SUITE_P(Buttons, SlimeUnlockPopup,
                         ::testing::Values(std::string("StickerUnlockStickerButton"), std::string("StickerUnlockFeedButton")),
                         [](const auto& info) { return info.param; });

TEST_F(Journey, TheSlimeBlobEndsOnTheShowsEndScreenWhoseFeedButtonClosesTheCamera) {
  Say({"@seconds 1", HostState("screen_menu"), "@seconds 0.5", "@ar floor found", HostState("dos_slimeblob"),
       "@seconds 1"});
  Press("IntroOkayButton");
  Say({"@seconds 1.1", "@tap 540 960", "@seconds 1"});
  ASSERT_EQ(State(), "GameStarted");
  // The blob stands over the placed spot, seen, for the player to watch before its sequence ends.
  ExpectDrawn(Frame("reach-blob"), {"Blob", "GamesBackButton"});
  // The blob's animation ends its sequence.
  ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowEnd"; }, 900)) << State();
  // The blob reports nothing of its own; the end screen reports the interaction with no pairs.
  EXPECT_EQ(Tracks("RU Devo Interaction"), std::vector<std::string>{"RU Devo Interaction|{}"});
  Say("@seconds 1");
  ExpectDrawn(Frame("reach-blob-end"), {"DOSFeedButton"});
  EXPECT_EQ(Buttons(), std::vector<std::string>{"DOSFeedButton"});
  Press("DOSFeedButton");
  Say("@seconds 1");
  EXPECT_NE(out.str().find(R"({"action":"close","data":[]})"), std::string::npos);
}

// The games menu's row of tiles: the configured game, then the coming-soon tile, which has no start and
// whose tap starts nothing. Entering the menu readies the game of the tile in the middle, and nothing
// while the coming-soon tile is there.
TEST_F(Journey, TheGamesRowEndsOnAComingSoonTileThatStartsNothing) {
  using com::kelvane::glowtide::AssetLoader;
  std::vector<std::string> readied;
  engine::Connection loads =
      AssetLoader::OnAssetLoadStarted.Connect([&](const auto& meta) { readied.push_back(meta->id); });
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  readied.clear();
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  ExpectDrawn(Frame("reach-games-menu"), {"Start_evergreen_basketball"});
  EXPECT_EQ(readied, std::vector<std::string>{"evergreen_basketball"}) << "the game in the middle";
  // A tap on the tile right of the middle one brings it to the middle.
  Say(std::vector<std::string>{"@tap 800 311", "@seconds 3"});
  const auto soon = Frame("reach-games-coming-soon");
  ExpectDrawn(soon, {"ComingSoonHero"});
  EXPECT_EQ(Locate("BasketballHero"), std::nullopt) << "basketball is not offered a second time";
  const Vec2 middle{540.0f, 311.0f};
  EXPECT_EQ(Reach(middle), "GamesCarouselItem(Clone)") << "the tile itself, no start button on it";
  Say(std::vector<std::string>{"@tap 540 311", "@seconds 1.5"});
  EXPECT_EQ(State(), "Games");
  // Back in the menu with the coming-soon tile still in the middle: no game is readied for it.
  Say({HostState("menu"), "@seconds 1.5"});
  readied.clear();
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  ExpectDrawn(Frame("reach-games-menu-again"), {"ComingSoonHero"});
  EXPECT_EQ(readied, std::vector<std::string>{});
}

// The host's sticker link with the pack's files still to fetch, under a configuration that sets the
// download threshold, up to the download question's answer.
class DownloadWarnings : public Journey {
 protected:
  // The host's configuration with a download size threshold in KB, none when `threshold` is empty.
  static std::string WithThreshold(std::string config, const std::string& threshold) {
    const std::string data = R"({"action":"config","data":{)";
    EXPECT_EQ(config.rfind(data, 0), 0u);
    if (!threshold.empty()) config.insert(data.size(), R"("stickers_download_threshold":)" + threshold + ",");
    return config;
  }
  void AskForTheDownload(const std::string& threshold) {
    Start(WithThreshold(ExampleLine("demo.session", R"({"action":"config")"), threshold));
    Say({HostState("sticker_demo_sunset"), "@frames 2"});
    ASSERT_EQ(State(), "DownloadStickerPackCheck");
    Press("StickersDownloadButton");
    Say("@seconds 2");
  }
  // The show's mandatory download of every pack, asked for from the lobby's show tile.
  void AskForTheShowsDownload(const std::string& threshold) {
    Start(WithThreshold(ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id"), threshold));
    Say({HostState("screen_dos"), "@seconds 1.5"});
    ASSERT_EQ(State(), "MandatoryDownload");
    Press("PacksDownloadButton");
    Say("@seconds 2");
  }
  std::size_t Downloaded() const { return Tracks("AR Sticker Download").size(); }
  // The connectivity probe's address answers with nothing.
  void GoOffline() {
    glowtide::app::LoopbackRoute dropped;
    dropped.drop_after_bytes = 0;
    server.SetRoute("/probe.txt", dropped);
  }
  // The prompt `prefix` shows its no-connection warning. Its Settings button opens the phone's wi-fi
  // settings, and back from them the user finds the download question asked again, in the same state; asked
  // to download still without a connection, the warning comes back, and its OK puts it away and asks the
  // question again too; then the connection comes back.
  void WarnedThenAskedAgain(const std::string& prefix, const std::string& state) {
    const std::string ok = prefix + "InternetOKButton";
    const std::string settings = prefix + "InternetSettingsButton";
    ExpectDrawn(Frame("reach-offline-" + prefix), {settings, ok});
    const std::size_t opened = engine::android::StartedActivities().size();
    Press(settings);
    Say({"@seconds 1", "@focus false", "@focus true", "@frames 2"});
    ASSERT_EQ(engine::android::StartedActivities().size(), opened + 1);
    EXPECT_EQ(engine::android::StartedActivities().back().action, engine::android::kActionWifiSettings);
    EXPECT_EQ(State(), state);
    EXPECT_FALSE(Listed(settings));
    ExpectDrawn(Frame("reach-back-from-settings-" + prefix), {prefix + "DownloadButton", prefix + "NotNowButton"});
    Press(prefix + "DownloadButton");
    Say("@seconds 2");
    ExpectDrawn(Frame("reach-offline-again-" + prefix), {settings, ok});
    Press(ok);
    Say("@seconds 2");
    EXPECT_EQ(State(), state);
    EXPECT_FALSE(Listed(ok));
    ExpectDrawn(Frame("reach-asked-again-" + prefix), {prefix + "DownloadButton", prefix + "NotNowButton"});
    server.ClearRoutes();
  }
};

TEST_F(DownloadWarnings, AboveTheThresholdTheUserIsAskedToUseWiFiAndContinueDownloads) {
  // The three stickers are 39 KB together, over a threshold of 1 KB.
  AskForTheDownload("1");
  EXPECT_EQ(Shown("StickersLargeSizeDescription"), "The Stickers are over 0.0MB (0.0MB) please use a wi-fi connection!");
  ExpectDrawn(Frame("reach-download-large"), {"StickersWiFiProceedButton", "StickersWiFiCancelButton"});
  EXPECT_EQ(Downloaded(), 0u);
  Press("StickersWiFiProceedButton");
  Say("@seconds 5");
  EXPECT_EQ(State(), "EvergreenIntro");
  EXPECT_EQ(Downloaded(), 3u);
}

TEST_F(DownloadWarnings, AboveTheThresholdCancelLeavesTheRemainingButtonAndFetchesNothing) {
  AskForTheDownload("1");
  Press("StickersWiFiCancelButton");
  Say("@seconds 2");
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
  EXPECT_FALSE(Listed("StickersWiFiProceedButton"));
  ExpectDrawn(Frame("reach-download-cancelled"), {"StickersRemainingButton"});
  EXPECT_EQ(Downloaded(), 0u);
  // The remaining button asks again.
  Press("StickersRemainingButton");
  Say("@seconds 1");
  EXPECT_TRUE(Listed("StickersDownloadButton"));
}

// "Not now" on a pack with no sticker downloaded yet leaves it unopened: back on the packs menu, nothing
// fetched.
TEST_F(DownloadWarnings, NotNowOnAPackWithNothingDownloadedGoesBackToThePacksMenu) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("sticker_demo_sunset"), "@frames 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersNotNowButton");
  Say("@seconds 2");
  EXPECT_EQ(State(), "Packs");
  EXPECT_FALSE(Listed("StickersDownloadButton"));
  ExpectDrawn(Frame("reach-download-not-now"), {"PackButton_demo_pack"});
  EXPECT_EQ(Downloaded(), 0u);
}

// The show's mandatory download of every pack, over the threshold, asks for wi-fi first: Continue fetches
// the packs and goes on to the show.
TEST_F(DownloadWarnings, TheShowsMandatoryDownloadAboveTheThresholdContinuesToTheShow) {
  AskForTheShowsDownload("1");
  ExpectDrawn(Frame("reach-mandatory-large"), {"PacksWiFiProceedButton", "PacksWiFiCancelButton"});
  EXPECT_EQ(State(), "MandatoryDownload");
  Press("PacksWiFiProceedButton");
  EXPECT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro"; }, 600)) << State();
}

// Cancelled, it fetches nothing and leaves its remaining button, which asks again; "Not now" then goes on to
// the lobby.
TEST_F(DownloadWarnings, TheShowsMandatoryDownloadAboveTheThresholdCancelledAsksAgainFromItsRemainingButton) {
  AskForTheShowsDownload("1");
  Press("PacksWiFiCancelButton");
  Say("@seconds 2");
  EXPECT_EQ(State(), "MandatoryDownload");
  EXPECT_FALSE(Listed("PacksWiFiProceedButton"));
  ExpectDrawn(Frame("reach-mandatory-cancelled"), {"PacksRemainingButton"});
  Press("PacksRemainingButton");
  Say("@seconds 1");
  EXPECT_EQ(State(), "MandatoryDownload");
  ExpectDrawn(Frame("reach-mandatory-asked-again"), {"PacksDownloadButton", "PacksNotNowButton"});
  Press("PacksNotNowButton");
  Say("@seconds 2");
  EXPECT_EQ(State(), "EverGreen");
  EXPECT_EQ(Downloaded(), 0u);
}

// A badge's file that the server answers with an error during the show's download: the question is asked
// again, without the no-connection warning, and the next press fetches what is missing and goes on to the show.
TEST_F(DownloadWarnings, TheShowsMandatoryDownloadWithAServerErrorAsksAgainAndTheNextPressGoesOnToTheShow) {
  const std::string sound = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e03/sound.wav";
  server.SetRoute(sound, {.status = 500});
  AskForTheShowsDownload("");
  ASSERT_TRUE(RunUntil([&] { return Listed("PacksDownloadButton"); })) << State();
  Say("@seconds 1");
  EXPECT_EQ(State(), "MandatoryDownload");
  EXPECT_TRUE(sink->Contains("the connection is not at fault"));
  EXPECT_FALSE(Listed("PacksInternetOKButton"));
  ExpectDrawn(Frame("reach-mandatory-server-error"), {"PacksDownloadButton", "PacksNotNowButton"});
  EXPECT_EQ(Tracks("New Stickers Pop Up").size(), 2u) << "the host hears of the question asked again";
  const auto asked = server.RequestLog();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), sound), 1);
  server.ClearRoutes();
  Press("PacksDownloadButton");
  EXPECT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro"; }, 600)) << State();
  const auto again = server.RequestLog();
  EXPECT_EQ(std::count(again.begin(), again.end(), sound), 2);
}

TEST_F(DownloadWarnings, WithoutAConnectionTheUserIsWarnedAndOKAsksAgain) {
  GoOffline();
  AskForTheDownload("");
  EXPECT_FALSE(Listed("StickersWiFiProceedButton")) << "no size warning without a connection";
  EXPECT_EQ(Downloaded(), 0u);
  WarnedThenAskedAgain("Stickers", "DownloadStickerPackCheck");
  // With the connection back, the download goes ahead.
  Press("StickersDownloadButton");
  Say("@seconds 5");
  EXPECT_EQ(State(), "EvergreenIntro");
  EXPECT_EQ(Downloaded(), 3u);
}

TEST_F(DownloadWarnings, TheShowsMandatoryDownloadWithoutAConnectionWarnsAndOKAsksAgain) {
  GoOffline();
  Start(ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id"));
  Say({HostState("screen_dos"), "@seconds 1.5"});
  ASSERT_EQ(State(), "MandatoryDownload");
  Press("PacksDownloadButton");
  Say("@seconds 2");
  WarnedThenAskedAgain("Packs", "MandatoryDownload");
  Press("PacksDownloadButton");
  EXPECT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro"; }, 600)) << State();
}

// The sunset sticker's foreground thumbnail comes from a second server, which answers badly: with a server
// error, a connection cut halfway, a web page, or a JPEG cut short. Every other file comes whole. The user
// is asked the download question again, or, when the connection was cut, warned of the connection and
// asked again by its OK; nothing broken is kept. Once the server answers with the picture, a PNG or a JPEG,
// the next press fetches it and the stickers open with it.
struct BadAnswer {
  const char* name;
  // What the thumbnail's address answers first.
  std::function<void(glowtide::app::LoopbackServer&, const fs::path& file)> answer;
  bool connection;           // the connection is at fault: the no-connection warning comes first
  const char* whyInTheLog;   // what the log says of the download
};
void PrintTo(const BadAnswer& bad, std::ostream* os) { *os << bad.name; }
// The thumbnail's address answering as `route` says.
std::function<void(glowtide::app::LoopbackServer&, const fs::path&)> Answering(glowtide::app::LoopbackRoute route) {
  return [route](glowtide::app::LoopbackServer& server, const fs::path&) { server.SetRoute("/thumb_foreground.png", route); };
}
void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
}
class DownloadFailures : public Journey, public ::testing::WithParamInterface<BadAnswer> {
 protected:
  static constexpr const char* kThumb = "/thumb_foreground.png";
  static std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The sunset thumbnail's picture as a JPEG.
  static std::vector<std::uint8_t> Jpeg() {
    const auto png = engine::image::DecodeFile(kDemoThumb());
    return engine::image::EncodeJpeg(png);
  }
  static fs::path kDemoThumb() { return app_test::kDemoContent / "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01/thumb_foreground.png"; }
  // The cached copies of the sticker thumbnails whose bytes are `bytes`.
  std::size_t CachedAs(const std::vector<std::uint8_t>& bytes) const {
    std::size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path()))
      if (entry.path().filename() == "thumb_foreground.png" && Bytes(entry.path()) == bytes) ++n;
    return n;
  }
  // The host's sunset sticker link, with the thumbnail's address on `other`, and the download pressed.
  void AskAndDownload(const glowtide::app::LoopbackServer& other) {
    const std::string config =
        Replaced(ExampleLine("demo.session", R"({"action":"config")"),
                 "${DEMO_URL}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01/thumb_foreground.png", other.BaseUrl() + kThumb);
    Start(config);
    Say({HostState("sticker_demo_sunset"), "@frames 2"});
    ASSERT_EQ(State(), "DownloadStickerPackCheck");
    Press("StickersDownloadButton");
    ASSERT_TRUE(RunUntil([&] { return !Listed("StickersDownloadButton"); }));
  }
  std::size_t Downloaded() const { return Tracks("AR Sticker Download").size(); }
};

TEST_P(DownloadFailures, AskAgainKeepNothingBrokenAndTheNextPressFetchesThePicture) {
  const BadAnswer& bad = GetParam();
  glowtide::testing::ScratchDir served;
  const fs::path file = served.path() / "thumb_foreground.png";
  fs::copy_file(kDemoThumb(), file);
  glowtide::app::LoopbackServer other{served.path()};
  ASSERT_GT(other.Start(), 0);
  bad.answer(other, file);
  AskAndDownload(other);
  if (HasFatalFailure()) return;
  const std::string wrong = bad.connection ? "StickersInternetOKButton" : "StickersDownloadButton";
  ASSERT_TRUE(RunUntil([&] { return Listed(wrong); })) << State();
  Say("@seconds 1");
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
  EXPECT_TRUE(sink->Contains(bad.whyInTheLog)) << bad.whyInTheLog;
  const auto asked = other.RequestLog();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), kThumb), 1) << "nothing is retried by itself";
  EXPECT_EQ(Downloaded(), 3u) << "the host hears of each sticker's download as its sound is asked for";
  if (bad.connection) {
    ExpectDrawn(Frame(std::string("reach-download-failed-") + bad.name),
                {"StickersInternetSettingsButton", "StickersInternetOKButton"});
    Press("StickersInternetOKButton");
    Say("@seconds 1");
  }
  ExpectDrawn(Frame(std::string("reach-download-asked-again-") + bad.name),
              {"StickersDownloadButton", "StickersNotNowButton"});
  EXPECT_FALSE(Listed("StickersInternetOKButton"));
  EXPECT_EQ(CachedAs(Bytes(file)) + CachedAs(Bytes(kDemoThumb())), 0u) << "a broken answer is kept as the picture";

  // The server answers with the picture now, as a JPEG: the same press fetches the sunset's files again.
  other.ClearRoutes();
  const auto jpeg = Jpeg();
  WriteBytes(file, jpeg);
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "EvergreenIntro"; })) << State();
  EXPECT_EQ(CachedAs(jpeg), 1u);
  EXPECT_EQ(Downloaded(), 4u) << "the sunset's sound asked for again";
  Say("@seconds 1.5");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  ExpectDrawn(Frame(std::string("reach-download-fetched-") + bad.name), {"Sticker_sticker_demo_sunset"});
}

INSTANTIATE_TEST_SUITE_P(
    TheSunsetsThumbnail, DownloadFailures,
    ::testing::Values(
        BadAnswer{"ServerError", Answering({.status = 500}), false, "the connection is not at fault"},
        BadAnswer{"CutConnection", Answering({.drop_after_bytes = 100}), true,
                  "some stickers did not download; they stay waiting and are offered again"},
        BadAnswer{"WebPage",
                  [](glowtide::app::LoopbackServer&, const fs::path& file) {
                    std::ofstream(file, std::ios::trunc) << "<html><body>Sign in to the Wi-Fi</body></html>";
                  },
                  false, "the body is not a PNG or JPEG picture but a text or HTML page"},
        BadAnswer{"JpegCutShort",
                  [](glowtide::app::LoopbackServer&, const fs::path& file) {
                    auto jpeg = engine::image::EncodeJpeg(engine::image::DecodeFile(file));
                    jpeg.resize(jpeg.size() / 2);
                    WriteBytes(file, jpeg);
                  },
                  false, "the JPEG picture is cut short"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pack's background picture answered with a web page: nothing is kept, the packs menu shows the pack's
// button without a picture, and the host's next configuration fetches the picture again, which the button
// then shows.
TEST_F(Journey, APackPictureAnsweredWithAWebPageIsFetchedAgainByTheNextConfiguration) {
  const std::string path = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb0/background.png";
  glowtide::testing::ScratchDir served;
  fs::create_directories(served.path() / path.substr(1, path.rfind('/') - 1));
  const fs::path file = served.path() / path.substr(1);
  std::ofstream(file, std::ios::trunc) << "<html><body>Sign in to the Wi-Fi</body></html>";
  glowtide::app::LoopbackServer other{served.path()};
  ASSERT_GT(other.Start(), 0);
  const std::string config =
      Replaced(ExampleLine("demo.session", R"({"action":"config")"), "${DEMO_URL}" + path, other.BaseUrl() + path);
  Start(config);
  Say({config, "@seconds 2", HostState("screen_packs"), "@seconds 2"});
  ASSERT_EQ(State(), "Packs");
  const auto fetches = [&] {
    const auto asked = other.RequestLog();
    return std::count(asked.begin(), asked.end(), path);
  };
  const auto before = fetches();
  EXPECT_GE(before, 1);
  EXPECT_TRUE(sink->Contains("the body is not a PNG or JPEG picture but a text or HTML page"));
  for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
    if (entry.path().extension() != ".png") continue;
    std::string head(6, '\0');
    std::ifstream(entry.path(), std::ios::binary).read(head.data(), 6);
    EXPECT_NE(head, "<html>") << entry.path() << " keeps the web page";
  }
  const auto at = Locate("PackButton_demo_pack");
  ASSERT_TRUE(at);
  const auto bare = Frame("reach-pack-picture-web-page");
  ExpectDrawn(bare, {"PackButton_demo_pack", "PacksCloseButton"});

  // The server has the picture now: the host's next configuration fetches it, and the button shows it.
  fs::copy_file(app_test::kDemoContent / path.substr(1), file, fs::copy_options::overwrite_existing);
  Say({config, "@seconds 2", HostState("screen_packs"), "@seconds 2"});
  ASSERT_EQ(State(), "Packs");
  EXPECT_EQ(fetches(), before + 1);
  const auto pictured = Frame("reach-pack-picture-fetched");
  EXPECT_NE(Pixel(pictured, *at), Pixel(bare, *at)) << "the button shows the picture";
}

// The show's configuration holds badges still to fetch: the mandatory download's question is asked once per
// configuration. The configuration asks it while the view sleeps, so the host's next route shows it; "Not
// now" leads to the lobby, and from then on the close buttons of the games menu, the packs menu and the clue
// hunt's landing all lead back to the lobby without asking again, the lobby too. A new configuration asks
// again.
struct MenuWayBack {
  const char* tile;   // the lobby's tile that opens the menu
  const char* state;  // the menu's state
  const char* close;  // its way back
};
class MandatoryQuestion : public Journey, public ::testing::WithParamInterface<std::vector<MenuWayBack>> {
 protected:
  std::size_t Asked() const { return Tracks("New Stickers Pop Up").size(); }
  // The host's configuration and its route to the lobby: the question, drawn with both its answers.
  void ConfigureAndRoute(const std::string& config, const std::string& label) {
    Say({config, "@seconds 1.5", HostState("menu"), "@seconds 2"});
    ASSERT_EQ(State(), "MandatoryDownload");
    ExpectDrawn(Frame("reach-mandatory-question-" + label), {"PacksDownloadButton", "PacksNotNowButton"});
  }
};

TEST_P(MandatoryQuestion, IsAskedOncePerConfigurationAndTheMenusCloseButtonsLeadToTheLobby) {
  const std::string config = ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id");
  Start(config);
  ASSERT_EQ(Asked(), 0u) << "the configuration before the camera was granted is dropped";
  ConfigureAndRoute(config, "first");
  if (HasFatalFailure()) return;
  EXPECT_EQ(Tracks("New Stickers Pop Up"),
            std::vector<std::string>{
                "New Stickers Pop Up|{\"contentName\":\"Camera Screen\",\"sourceName\":\"Camera Screen\"}"});
  Press("PacksNotNowButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "EverGreen");
  EXPECT_FALSE(Listed("PacksDownloadButton"));
  for (const MenuWayBack& way : GetParam()) {
    SCOPED_TRACE(way.close);
    Press(way.tile);
    Say("@seconds 1.5");
    ASSERT_EQ(State(), way.state);
    Press(way.close);
    Say("@seconds 2");
    EXPECT_EQ(State(), "EverGreen");
    EXPECT_FALSE(Listed("PacksDownloadButton"));
    ExpectDrawn(Frame(std::string("reach-mandatory-back-from-") + way.state), {"InteractiveButton", "StickersButton"});
  }
  EXPECT_EQ(Asked(), 1u) << "asked once";
  EXPECT_EQ(Tracks("AR Sticker Download").size(), 0u) << "nothing fetched";
  // A new configuration asks again, once the host routes to the lobby.
  ConfigureAndRoute(config, "again");
  EXPECT_GE(Asked(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    FromTheLobby, MandatoryQuestion,
    ::testing::Values(std::vector<MenuWayBack>{{"InteractiveButton", "Games", "GamesBackButton"},
                                               {"StickersButton", "Packs", "PacksCloseButton"},
                                               {"HuntTheHintButton", "HuntTheHint", "HTHLandingCloseButton"}},
                      std::vector<MenuWayBack>{{"HuntTheHintButton", "HuntTheHint", "HTHLandingCloseButton"},
                                               {"StickersButton", "Packs", "PacksCloseButton"},
                                               {"InteractiveButton", "Games", "GamesBackButton"},
                                               {"InteractiveButton", "Games", "GamesBackButton"}}),
    [](const auto& info) { return info.index == 0 ? std::string("GamesPacksHunt") : std::string("HuntPacksGamesTwice"); });

// The lobby with the show on, its two menus and a pack's download question, each turned through every other
// shape: what shows whole upright stays whole, apart and in reach. The lobby's close button keeps to the
// top-right corner, clear of the tiles, the show's tile keeps off the bottom edge with its button in from its
// foot, and a phone held sideways shows the tiles no smaller than upright.
class LobbyShapes : public ShapesJourney {
 protected:
  void ExpectTilesAndCloseButtonInEveryShape(const std::string& label) {
    const std::vector<std::string> tiles{"HuntTheHintButton", "InteractiveButton", "StickersButton",
                                         "DOSLiveCheckItButton"};
    std::vector<Shape> shapes{{1080, 1920}};
    shapes.insert(shapes.end(), OtherShapes().begin(), OtherShapes().end());
    std::map<std::string, float> tileWidth;  // the games tile's width on the screen, by shape
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(label + " " + shape.Name());
      Turn(shape.width, shape.height);
      const engine::Rect close = ExpectInTopRightCorner("LobbyCloseButton", shape);
      for (const std::string& tile : tiles) {
        const engine::Rect rect = ScreenRectOf(tile);
        EXPECT_TRUE(Inside(rect, shape.width, shape.height)) << tile;
        EXPECT_TRUE(Apart(close, rect)) << tile << " lies under the close button";
        const auto at = Locate(tile);
        ASSERT_TRUE(at) << tile;
        EXPECT_EQ(Reach(*at), tile) << "a touch at the centre of " << tile;
      }
      // The show's tile stands off the screen's bottom edge about as far as two of the menu's tiles apart.
      const engine::Rect games = ScreenRectOf("InteractiveButton"), stickers = ScreenRectOf("StickersButton");
      const float room = std::max(stickers.x - games.xMax(), games.y - stickers.yMax());
      const engine::Rect show = ScreenRectOf("LiveModeTile");
      EXPECT_GE(show.y, 0.8f * room) << "the show's tile on the screen's bottom edge";
      // Its button stands in from the tile's foot as far as the show's name from its top.
      const float top = show.yMax() - ScreenRectOf("GlimmerDashTitle").yMax();
      EXPECT_GE(ScreenRectOf("DOSLiveCheckItButton").y - show.y, 0.9f * top) << "Let's Go on the show tile's foot";
      tileWidth[shape.Name()] = games.width;
    }
    for (const Shape& shape : shapes) {
      const auto upright = tileWidth.find(Shape{shape.height, shape.width}.Name());
      if (shape.width <= shape.height || upright == tileWidth.end()) continue;
      EXPECT_GE(tileWidth[shape.Name()], 0.8f * upright->second)
          << label << " " << shape.Name() << ": the tiles of the phone held sideways against upright";
    }
    Turn(1080, 1920);
  }
  // Where that button shows now, asserted whole on the screen and in its top-right corner.
  engine::Rect ExpectInTopRightCorner(const std::string& button, const Shape& shape) {
    const engine::Rect close = ScreenRectOf(button);
    EXPECT_TRUE(Inside(close, shape.width, shape.height)) << button;
    EXPECT_GE(close.xMax(), shape.width - close.width) << button << "'s right edge is near the screen's";
    EXPECT_GE(close.yMax(), shape.height - close.height) << button << "'s top edge is near the screen's";
    return close;
  }
  // A press that opens the screen of `state`, which then stays whole in every shape.
  void OpensWhole(const std::string& button, const std::string& state, const std::string& label) {
    Press(button);
    Say("@seconds 1.5");
    ASSERT_EQ(State(), state);
    ExpectWholeInEveryShape(label);
  }
};

TEST_F(LobbyShapes, TheLobbyAndItsMenusStayWholeApartAndInReachInEveryShape) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("screen_menu", "dos"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  ExpectDrawn(Frame("lobby-shapes-lobby"), {"HuntTheHintButton", "StickersButton", "DOSLiveCheckItButton"});
  ExpectWholeInEveryShape("lobby-shapes-lobby");
  ExpectTilesAndCloseButtonInEveryShape("lobby-shapes-lobby");
  // Pressed sideways, a tile's press feedback leaves it at its sideways size.
  Turn(1920, 1080);
  const float sideways = ScreenRectOf("InteractiveButton").width;
  Press("InteractiveButton");
  Say("@seconds 1.5");
  Press("GamesBackButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EverGreen");
  EXPECT_NEAR(ScreenRectOf("InteractiveButton").width, sideways, 1.0f);
  Turn(1080, 1920);

  // The clue hunt's landing, whose close button keeps to its corner too.
  OpensWhole("HuntTheHintButton", "HuntTheHint", "lobby-shapes-hunt");
  for (const Shape& shape : OtherShapes()) {
    SCOPED_TRACE(shape.Name());
    Turn(shape.width, shape.height);
    ExpectInTopRightCorner("HTHLandingCloseButton", shape);
  }
  Turn(1080, 1920);
  Press("HTHLandingCloseButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EverGreen");
  OpensWhole("InteractiveButton", "Games", "lobby-shapes-games");
  Press("GamesBackButton");
  Say("@seconds 1.5");
  OpensWhole("StickersButton", "Packs", "lobby-shapes-packs");
  OpensWhole("PackButton_demo_pack", "DownloadStickerPackCheck", "lobby-shapes-download");
  // Sideways, the question's answer leads on as it does upright, to the intro.
  Turn(2340, 1080);
  Press("StickersDownloadButton");
  Say("@seconds 5");
  EXPECT_EQ(State(), "EvergreenIntro");
  Turn(1080, 1920);
  ExpectWholeInEveryShape("lobby-shapes-intro");
}

// How far a corner button stands in from its corner of the screen: the lesser of its gaps to the two edges.
float FromTheCorner(const engine::Rect& button, bool left, int width, int height) {
  return std::min(left ? button.x : width - button.xMax(), height - button.yMax());
}

// The buttons that leave a screen from its top corner stand as far in from that corner as the lobby's close
// button, within reach of a thumb, in every shape: the clue hunt's landing and medal menu and the games menu, whose buttons
// are drawn larger sideways, grow inwards from the corner, not out to the screen's very edge.
TEST_F(LobbyShapes, TheCornerButtonsThatLeaveAScreenStandAsFarInAsTheLobbysClose) {
  struct Corner {
    const char* tile;  // the lobby's tile that opens the screen
    const char* state;
    const char* button;
    bool left;
    const char* via = nullptr;  // pressed on the tile's screen first, to reach the button's screen
  };
  const Corner corners[] = {{"HuntTheHintButton", "HuntTheHint", "HTHLandingCloseButton", false},
                            {"HuntTheHintButton", "HuntTheHint", "HTHMainMenuCloseButton", false, "HTHMedalsButton"},
                            {"InteractiveButton", "Games", "GamesBackButton", true}};
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("screen_menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  std::vector<Shape> shapes{{1080, 1920}};
  shapes.insert(shapes.end(), OtherShapes().begin(), OtherShapes().end());
  std::map<std::string, float> lobby;  // the lobby's close button's distance from its corner, by shape
  for (const Shape& shape : shapes) {
    Turn(shape.width, shape.height);
    lobby[shape.Name()] = FromTheCorner(ScreenRectOf("LobbyCloseButton"), false, shape.width, shape.height);
  }
  Turn(1080, 1920);
  for (const Corner& corner : corners) {
    Press(corner.tile);
    Say("@seconds 1.5");
    ASSERT_EQ(State(), corner.state);
    if (corner.via) {
      Press(corner.via);
      Say("@seconds 1.5");
    }
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(corner.button) + " " + shape.Name());
      Turn(shape.width, shape.height);
      const engine::Rect button = ScreenRectOf(corner.button);
      EXPECT_TRUE(Inside(button, shape.width, shape.height));
      EXPECT_GE(FromTheCorner(button, corner.left, shape.width, shape.height), lobby[shape.Name()] - 1.0f);
      const auto at = Locate(corner.button);
      ASSERT_TRUE(at);
      EXPECT_EQ(Reach(*at), corner.button);
    }
    Turn(1080, 1920);
    Press(corner.button);
    Say("@seconds 1.5");
    if (corner.via) {  // back on the tile's screen, which leaves the same way
      ASSERT_EQ(State(), corner.state);
      Press("HTHLandingCloseButton");
      Say("@seconds 1.5");
    }
    ASSERT_EQ(State(), "EverGreen");
  }
}

// The screens before the lobby: the camera request a configuration brings, then the show's mandatory
// download question the lobby asks.
TEST_F(LobbyShapes, TheCameraRequestAndTheMandatoryDownloadQuestionStayWholeInEveryShape) {
  Say({"@seconds 1", ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id"), "@seconds 1"});
  ASSERT_TRUE(Listed("Continue"));
  ExpectWholeInEveryShape("lobby-shapes-camera");
  Press("Continue");
  Say({"@seconds 1.5", HostState("screen_dos"), "@seconds 1.5"});
  ASSERT_EQ(State(), "MandatoryDownload");
  ExpectWholeInEveryShape("lobby-shapes-mandatory");
  // Answered sideways, the question leaves for the lobby.
  Turn(1920, 1080);
  Press("PacksNotNowButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen");
  EXPECT_TRUE(Listed("LobbyCloseButton"));
  Turn(1080, 1920);
}

}  // namespace
}  // namespace journeys
