// A family that comes back: the view started again on the same data directory, the host sending its
// configuration again (the same one, or one that changed overnight), after a clean quit or a kill. What the
// child made and what was downloaded is there and shown, nothing unchanged is fetched again, and the screens
// the next run opens are whole with their buttons in reach.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "collection/badge_popups.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class Returning : public Journey {
 protected:
  // The host's next start of the view on the same data directory: after a quit, which finishes what is in
  // flight, or (`quitFirst` false) after a kill, which does not, or a quit already made. The OS still holds
  // the camera grant.
  void Relaunch(bool quitFirst = true) {
    if (quitFirst) device->Finish();
    Restart();
    device->SetDemoUrl(server.BaseUrl());
    Say({"@permission camera granted", "@watch", "@camera-feed " + (scratch.path() / "feed.png").string()});
  }

  // From the intro the sticker screen hands over to, a sticker placed on the floor.
  void PlaceFromTheIntro() {
    ASSERT_TRUE(RunUntil([&] { return Listed("IntroOkayButton"); }, 120)) << State();
    Press("IntroOkayButton");
    Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
    ASSERT_EQ(State(), "Stickers");
  }

  // From the show's link, through its intro's Continue, to the code scanner.
  void ToTheScanner() {
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed("DOSIntroContinueButton"); }, 600))
        << State();
    Press("DOSIntroContinueButton");
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "DayOfShow");
  }

  // The show's first day on a fresh install: the pack downloaded from the show's link, the first badge's
  // code scanned, its popup up.
  void CollectTheFirstBadge(const std::string& config) {
    Start(config);
    Say({HostState("screen_dos"), "@seconds 1.5"});
    Press("PacksDownloadButton");
    ASSERT_NO_FATAL_FAILURE(ToTheScanner());
    Say(std::vector<std::string>{"@qr GALA-1", "@seconds 1"});
    ASSERT_TRUE(Listed("ViewBadgesButton"));
  }

  // Every button listed is drawn over the feed and takes a touch at its centre.
  void ExpectEveryButtonDrawnAndInReach(const engine::image::Texture& frame) {
    const auto names = Buttons();
    EXPECT_FALSE(names.empty());
    ExpectDrawn(frame, names);
    for (const auto& name : names) {
      const auto at = Locate(name);
      if (at) {
        EXPECT_EQ(Reach(*at), name) << "a touch at the centre of " << name;
      }
    }
  }

  static std::vector<std::string> DemoPacksStickers() {
    return {"sticker_demo_sunset", "sticker_demo_meadow", "sticker_demo_lagoon"};
  }

  // The download reports the next run should send: one for each sticker not stored whole yet.
  static std::vector<std::string> DownloadsOfStickersNotWhole(const std::vector<std::string>& stickers) {
    std::vector<std::string> reports;
    for (const auto& id : stickers)
      if (engine::prefs::GetInt("downloaded_" + id) != 1)
        reports.push_back("AR Sticker Download|{\"contentName\":\"Sticker_" + id + "\"}");
    return reports;
  }

  // Each of the demo pack's stickers has its four files recorded, each the very file the server holds.
  void ExpectEveryCachedFileIsTheServedOne(const std::vector<std::string>& stickers) {
    for (std::size_t i = 0; i < stickers.size(); ++i) {
      const fs::path served =
          app_test::kDemoContent / ("5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e0" + std::to_string(i + 1));
      for (const auto& [key, file] : {std::pair{"_thumb", "thumb_foreground.png"},
                                      std::pair{"_background", "thumb_background.png"},
                                      std::pair{"_imageUrl", "sprite_sheet.png"}, std::pair{"_soundUrl", "sound.wav"}}) {
        const std::string cached = engine::prefs::GetString("downloaded_" + stickers[i] + key);
        ASSERT_FALSE(cached.empty()) << stickers[i] << key;
        EXPECT_EQ(ReadBytes(scratch.path() / cached), ReadBytes(served / file)) << cached;
      }
    }
  }

  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

// Day one downloads the pack, places a sticker, taps the video tooltip away, keeps a photo and a video; the
// host quits. Day two, the same configuration: the camera is not asked for again, the sticker opens without
// the download question and nothing is fetched, its rail shows the pack's other stickers from the cache over
// the camera with no tooltip, and the photo and the video the host was given are still whole files.
TEST_F(Returning, TheNextDayTheSamePackOpensFromTheCacheAndThePhotoAndVideoAreStillThere) {
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  PlaceTheFirstSticker(config, {540, 700});
  // The video tooltip, tapped away once, is gone for good.
  ASSERT_TRUE(Listed("NewTooltip"));
  Press("NewTooltip");
  Say("@seconds 1");
  KeepAPhotoAndAVideo();
  if (HasFatalFailure()) return;
  const std::vector<std::string> given = Gallery();
  ASSERT_EQ(given.size(), 2u);

  Relaunch();
  Say({"@seconds 1", config, "@seconds 1.5"});
  // The start the host hears every time; the camera, asked for yesterday, is not asked for again.
  EXPECT_EQ(HostActions(), (std::vector<std::string>{"sleep", "ready", "log"}));
  EXPECT_FALSE(Listed("Continue"));
  Say({HostState("sticker_demo_meadow"), "@frames 2"});
  EXPECT_NE(State(), "DownloadStickerPackCheck");
  ASSERT_NO_FATAL_FAILURE(PlaceFromTheIntro());
  EXPECT_EQ(Tracks("AR Sticker Download"), std::vector<std::string>{});
  EXPECT_EQ(Tracks("New Stickers Pop Up"), std::vector<std::string>{});
  EXPECT_EQ(Tracks("AR Sticker Placement"),
            std::vector<std::string>{"AR Sticker Placement|{\"contentName\":\"Sticker_sticker_demo_meadow\"}"});
  const auto names = Buttons();
  EXPECT_TRUE(Has(names, "Sticker_sticker_demo_sunset") && Has(names, "Sticker_sticker_demo_lagoon"));
  EXPECT_FALSE(Has(names, "NewTooltip"));
  const auto placed = Frame("returning-same-pack");
  EXPECT_TRUE(ShowsFeed(placed, {60, 1000})) << "the feed behind the sticker";
  ExpectDrawn(placed, {"Sprite"});
  ExpectEveryButtonDrawnAndInReach(placed);

  const auto photo = engine::image::DecodeFile(given[0]);
  EXPECT_GT(photo.width, 0) << given[0];
  EXPECT_FALSE(media_test::ProbeVideo(given[1]).frames.empty()) << given[1];
}

// Overnight the host dropped a sticker, gave another a new sprite sheet and added a pack. The packs menu
// shows both packs; the changed pack asks for its one changed sticker only, whose cached sheet becomes the
// new one; the dropped sticker is gone from the rail and the kept one is there without a download.
TEST_F(Returning, AChangedConfigurationFetchesOnlyTheChangedStickerAndShowsTheNewPackWithoutTheDroppedOne) {
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  Start(config);
  Say({HostState("demo_pack"), "@frames 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  Say("@seconds 5");
  ASSERT_EQ(Tracks("AR Sticker Download").size(), 3u);

  std::string changed = config;
  const auto lagoon = changed.find(R"(,{"id":"sticker_demo_lagoon")");
  ASSERT_NE(lagoon, std::string::npos);
  changed.erase(lagoon, changed.find("}]}]", lagoon) + 1 - lagoon);
  changed = Replaced(changed, "6e01/sprite_sheet.png", "6e02/sprite_sheet.png");
  const std::string asset = "${DEMO_URL}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e03/";
  changed.insert(changed.rfind("]}}"),
                 R"(,{"id":"second_pack","title":"Second pack","state":"active","stickers":[{"id":"sticker_two",)"
                 R"("title":"Two","state":"unlocked","type":"2d","asset_size":13,"frames_count":4,"frame_size_x":64,)"
                 R"("frame_size_y":64,"frame_rate":12,"asset_thumbnail":")" + asset +
                     R"(thumb_foreground.png","asset_thumbnail_bg":")" + asset +
                     R"(thumb_background.png","asset_sprite_sheet":")" + asset +
                     R"(sprite_sheet.png","asset_sound":")" + asset + R"(sound.wav"}]})");

  Relaunch();
  Say({"@seconds 1", changed, "@seconds 1.5", HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");
  EXPECT_TRUE(Listed("PackButton_demo_pack") && Listed("PackButton_second_pack"));
  const auto packs = Frame("returning-changed-packs");
  ExpectEveryButtonDrawnAndInReach(packs);
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  Say("@seconds 5");
  EXPECT_EQ(Tracks("AR Sticker Download"),
            std::vector<std::string>{"AR Sticker Download|{\"contentName\":\"Sticker_sticker_demo_sunset\"}"});
  const std::string sunsetSheet = engine::prefs::GetString("downloaded_sticker_demo_sunset_imageUrl");
  ASSERT_FALSE(sunsetSheet.empty());
  EXPECT_EQ(ReadBytes(scratch.path() / sunsetSheet),
            ReadBytes(app_test::kDemoContent / "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02" / "sprite_sheet.png"));
  ASSERT_NO_FATAL_FAILURE(PlaceFromTheIntro());
  const auto names = Buttons();
  EXPECT_TRUE(Has(names, "Sticker_sticker_demo_meadow"));
  EXPECT_FALSE(Has(names, "Sticker_sticker_demo_lagoon"));
  const auto placed = Frame("returning-changed-pack");
  EXPECT_TRUE(ShowsFeed(placed, {60, 1000})) << "the feed behind the sticker";
  ExpectEveryButtonDrawnAndInReach(placed);
}

// The host quits while the pack's files arrive, one sticker whole and the next on its way. The next run's
// link asks for the download again; it fetches only the stickers that were not whole, and afterwards every
// cached file is the one served, and the rail offers the pack's stickers.
TEST_F(Returning, AQuitDuringTheDownloadFetchesOnlyWhatWasNotWholeTheNextRun) {
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  Start(config);
  Say({HostState("demo_pack"), "@frames 2"});
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Tracks("AR Sticker Download").size() == 2; }, 300));
  device->Finish();
  const std::vector<std::string> stickers = DemoPacksStickers();
  const std::vector<std::string> waiting = DownloadsOfStickersNotWhole(stickers);
  ASSERT_FALSE(waiting.empty());
  ASSERT_LT(waiting.size(), stickers.size()) << "the first sticker was whole before the quit";

  Relaunch(false);
  Say({"@seconds 1", config, "@seconds 1.5", HostState("demo_pack"), "@frames 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  Say("@seconds 5");
  EXPECT_EQ(Tracks("AR Sticker Download"), waiting);
  ASSERT_NO_FATAL_FAILURE(ExpectEveryCachedFileIsTheServedOne(stickers));
  ASSERT_NO_FATAL_FAILURE(PlaceFromTheIntro());
  EXPECT_TRUE(Listed("Sticker_sticker_demo_meadow") && Listed("Sticker_sticker_demo_lagoon"));
  const auto placed = Frame("returning-after-a-quit-mid-download");
  EXPECT_TRUE(ShowsFeed(placed, {60, 1000})) << "the feed behind the sticker";
  ExpectDrawn(placed, {"Sprite"});
  ExpectEveryButtonDrawnAndInReach(placed);
}

// The run is killed while the show's pack arrives from its link, the first sticker whole and the next on
// its way. The next run's link to the show asks for the pack again, its buttons in reach; the download
// fetches only the stickers that were not whole, every cached file then is the one served, and the show's
// scanner takes the next badge.
TEST_F(Returning, AKillDuringTheShowsPackDownloadAsksAgainAndFetchesOnlyWhatWasNotWhole) {
  const std::string config = ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id");
  Start(config);
  Say({HostState("screen_dos"), "@seconds 1.5"});
  Press("PacksDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Tracks("AR Sticker Download").size() == 2; }, 300));
  const std::vector<std::string> stickers = DemoPacksStickers();
  const std::vector<std::string> waiting = DownloadsOfStickersNotWhole(stickers);
  ASSERT_FALSE(waiting.empty());
  ASSERT_LT(waiting.size(), stickers.size()) << "the first sticker was whole before the kill";

  Relaunch(false);
  Say({"@seconds 1", config, "@seconds 1.5", HostState("screen_dos"), "@seconds 1.5"});
  ASSERT_EQ(State(), "MandatoryDownload");
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"PacksDownloadButton", "PacksNotNowButton"}));
  ExpectEveryButtonDrawnAndInReach(Frame("returning-show-download-after-a-kill"));
  Press("PacksDownloadButton");
  ASSERT_NO_FATAL_FAILURE(ToTheScanner());
  EXPECT_EQ(Tracks("AR Sticker Download"), waiting);
  ASSERT_NO_FATAL_FAILURE(ExpectEveryCachedFileIsTheServedOne(stickers));
  Say(std::vector<std::string>{"@qr GALA-2", "@seconds 1"});
  EXPECT_TRUE(Listed("ViewBadgesButton")) << "the second badge's popup";
  ExpectEveryButtonDrawnAndInReach(Frame("returning-show-badge-after-a-kill"));
}

// On the show's first day the child collects the first badge; the host quits. The next day's configuration
// puts a new pack before the badge pack: the second badge's code then completes the collection, whose
// screen shows both badges with the prize still to come.
TEST_F(Returning, ABadgeCollectedYesterdayStillCountsWhenANewPackComesBeforeItsPack) {
  const std::string config = ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id");
  ASSERT_NO_FATAL_FAILURE(CollectTheFirstBadge(config));

  const std::string asset = "${DEMO_URL}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e03/";
  const std::string first =
      R"({"id":"first_pack","title":"First pack","state":"active","stickers":[{"id":"sticker_two","title":"Two",)"
      R"("state":"unlocked","type":"2d","asset_size":13,"frames_count":4,"frame_size_x":64,"frame_size_y":64,)"
      R"("frame_rate":12,"asset_thumbnail":")" + asset + R"(thumb_foreground.png","asset_thumbnail_bg":")" + asset +
      R"(thumb_background.png","asset_sprite_sheet":")" + asset + R"(sprite_sheet.png","asset_sound":")" + asset +
      R"(sound.wav"}]},)";
  Relaunch();
  Say({"@seconds 1", Replaced(config, R"("packs":[)", R"("packs":[)" + first), "@seconds 1.5",
       HostState("screen_dos"), "@seconds 1.5"});
  ASSERT_NO_FATAL_FAILURE(ToTheScanner());
  Say(std::vector<std::string>{"@qr GALA-2", "@seconds 1"});
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  auto* collection = engine::World::FindFirst<com::kelvane::glowtide::PackCurrentCollectionUI>();
  ASSERT_NE(collection, nullptr);
  ASSERT_NE(collection->messageText.get(), nullptr);
  EXPECT_EQ(collection->messageText->text.rfind("You collected all the Badges!", 0), 0u) << collection->messageText->text;
  const auto shown = Frame("returning-badges-completed");
  ExpectDrawn(shown, {"BadgeSlot0", "BadgeSlot1", "BadgeSlot2"});
  ExpectEveryButtonDrawnAndInReach(shown);
  // Both collected badges show their pictures: the first one's red sun, the second one's green.
  const auto red = Pixel(shown, *Locate("BadgeSlot0"));
  const auto green = Pixel(shown, *Locate("BadgeSlot1"));
  EXPECT_TRUE(red[0] > 200 && red[1] < 120) << red[0] << " " << red[1] << " " << red[2];
  EXPECT_TRUE(green[1] > 150 && green[0] < 120) << green[0] << " " << green[1] << " " << green[2];
}

// On the show's first day the child scans the first badge's code, which unlocks the pack's locked sticker
// as its bonus; the host quits. The next day, the same configuration: the host's link to that sticker
// places it, and its rail cell shows its own picture, not the padlock.
TEST_F(Returning, ALockedStickerABadgeUnlockedYesterdayIsPlacedTheNextDay) {
  std::string config = ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id");
  config = Replaced(config, R"("dos_trigger_id":"GALA-1")",
                    R"("dos_trigger_id":"GALA-1","dos_bonus_content_id":"sticker_demo_lagoon")");
  config = Replaced(config, R"("dos_trigger_id":"GALA-3","title":"Lagoon","state":"collectable")",
                    R"("title":"Lagoon","state":"locked","is_locked":true)");
  ASSERT_NO_FATAL_FAILURE(CollectTheFirstBadge(config));

  Relaunch();
  Say({"@seconds 1", config, "@seconds 1.5", HostState("sticker_demo_lagoon"), "@frames 2"});
  EXPECT_NE(State(), "DownloadStickerPackCheck");
  ASSERT_NO_FATAL_FAILURE(PlaceFromTheIntro());
  EXPECT_EQ(Tracks("AR Sticker Placement"),
            std::vector<std::string>{R"(AR Sticker Placement|{"contentName":"Sticker_sticker_demo_lagoon"})"});
  const auto placed = Frame("returning-unlocked-sticker");
  ExpectDrawn(placed, {"Sprite"});
  // The cell's own picture: the lagoon's blue ground, where the padlock would stand dark.
  const engine::Rect cell = ScreenRectOf("Sticker_sticker_demo_lagoon");
  const auto ground = Pixel(placed, cell.center() + Vec2(-cell.width * 0.15f, cell.height * 0.07f));
  EXPECT_TRUE(ground[2] > 150 && ground[2] > ground[0] + 40) << ground[0] << " " << ground[1] << " " << ground[2];
}

// Overnight the host added a sticker to the pack downloaded yesterday, its thumbnails of its own. The lobby's
// sticker-packs tile carries its New mark and the pack's button counts the one sticker to fetch, not New;
// the pack asks about the new sticker and fetches only it. The day after, on the same configuration, no
// mark is left, the pack opens without the question and the rail offers the added sticker with the others.
TEST_F(Returning, AStickerAddedOvernightIsMarkedUntilItIsDownloaded) {
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  PlaceTheFirstSticker(config, {540, 700});
  const std::string served = "${DEMO_URL}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e0";
  const std::string added =
      R"({"id":"sticker_two","title":"Two","state":"unlocked","type":"2d","asset_size":13,"frames_count":4,)"
      R"("frame_size_x":64,"frame_size_y":64,"frame_rate":12,"asset_thumbnail":")" + served +
      R"(2/thumb_foreground.png","asset_thumbnail_bg":")" + served + R"(3/thumb_background.png",)"
      R"("asset_sprite_sheet":")" + served + R"(3/sprite_sheet.png","asset_sound":")" + served + R"(3/sound.wav"},)";
  const std::string changed = Replaced(config, R"("stickers":[)", R"("stickers":[)" + added);
  // The lobby, its tile's New mark as `marked` says, then the packs menu.
  const auto toThePack = [&](const std::string& day, bool marked) {
    Say({"@seconds 1", changed, "@seconds 1.5", HostState("screen_menu"), "@seconds 1.5"});
    ASSERT_EQ(State(), "EverGreen");
    const auto lobby = Frame("returning-added-sticker-lobby-" + day);
    EXPECT_EQ(Locate("NewStickersBadge").has_value(), marked) << day;
    if (marked) ExpectDrawn(lobby, {"NewStickersBadge"});
    ExpectEveryButtonDrawnAndInReach(lobby);
    Press("StickersButton");
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "Packs");
  };

  Relaunch();
  ASSERT_NO_FATAL_FAILURE(toThePack("day-two", true));
  const auto marked = Frame("returning-added-sticker-packs-day-two");
  EXPECT_FALSE(Locate("NewSticker").has_value()) << "the pack has stickers downloaded already";
  ExpectDrawn(marked, {"NumToDlSticker"});
  EXPECT_EQ(Words("NumToDlSticker"), "+1");
  ASSERT_NO_FATAL_FAILURE(DownloadPackToTheIntro("demo_pack"));
  EXPECT_EQ(Tracks("AR Sticker Download"),
            std::vector<std::string>{R"(AR Sticker Download|{"contentName":"Sticker_sticker_two"})"});

  Relaunch();
  ASSERT_NO_FATAL_FAILURE(toThePack("day-three", false));
  EXPECT_FALSE(Locate("NewSticker").has_value() || Locate("NumToDlSticker").has_value());
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  EXPECT_NE(State(), "DownloadStickerPackCheck");
  ASSERT_NO_FATAL_FAILURE(PlaceFromTheIntro());
  EXPECT_EQ(Tracks("AR Sticker Download"), std::vector<std::string>{});
  EXPECT_EQ(Tracks("AR Sticker Placement"),
            std::vector<std::string>{R"(AR Sticker Placement|{"contentName":"Sticker_sticker_two"})"});
  const auto names = Buttons();
  EXPECT_TRUE(Has(names, "Sticker_sticker_demo_sunset") && Has(names, "Sticker_sticker_demo_meadow"));
  const auto placed = Frame("returning-added-sticker-placed-day-three");
  ExpectDrawn(placed, {"Sprite"});
  ExpectEveryButtonDrawnAndInReach(placed);
}

// On the show's first day the child collects both badges and then the prize; the host quits. The next
// day, on the same configuration, the prize's code read again brings the notice that it was claimed, not
// its popup.
TEST_F(Returning, APrizeClaimedYesterdayIsRefusedAsClaimed) {
  const std::string config = ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id");
  ASSERT_NO_FATAL_FAILURE(CollectTheFirstBadge(config));
  for (const char* button : {"ViewBadgesButton", "CurrentCollectionContinueButton"}) {
    Press(button);
    Say("@seconds 2");
  }
  Say(std::vector<std::string>{"@qr GALA-2", "@seconds 1"});
  for (const char* button : {"ViewBadgesButton", "CurrentCollectionContinueButton", "CompleteRedeemContinueButton"}) {
    Press(button);
    Say("@seconds 2.5");
  }
  ASSERT_EQ(State(), "DayOfShow");
  Say(std::vector<std::string>{"@qr GALA-3", "@seconds 1.5"});
  ASSERT_TRUE(Listed("ViewBadgesButton")) << "the prize's popup";

  Relaunch();
  Say({"@seconds 1", config, "@seconds 1.5", HostState("screen_dos"), "@seconds 1.5"});
  ASSERT_NO_FATAL_FAILURE(ToTheScanner());
  Say(std::vector<std::string>{"@qr GALA-3", "@seconds 1.5"});
  EXPECT_EQ(Words("NotificationQrMessage"), "You already claimed your Zezuv Uvadi. The limit is one per person");
  EXPECT_FALSE(Listed("ViewBadgesButton"));
  const auto notice = Frame("returning-prize-claimed");
  ExpectDrawn(notice, {"NotificationQrMessage"});
  ExpectEveryButtonDrawnAndInReach(notice);
}

// Yesterday the child refused to let the app save a photo. Today the question is not asked again: with the
// permission still refused the shutter leads to the error screen, whose buttons are in reach; granted in the
// phone's settings overnight, the photo goes straight to the host's gallery.
struct SaveAnswer {
  const char* name;
  const char* today;  // what the OS holds for the storage permission today
  const char* state;  // where the shutter leads
  std::size_t gallery;
};
void PrintTo(const SaveAnswer& c, std::ostream* os) { *os << c.name; }

class SaveRefusedYesterday : public Returning, public ::testing::WithParamInterface<SaveAnswer> {};

TEST_P(SaveRefusedYesterday, TheShutterDoesNotAskAgain) {
  const SaveAnswer& answer = GetParam();
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  PlaceTheFirstSticker(config, {540, 700});
  Say("@permission storage denied");
  Press("Shutter");
  Say(std::vector<std::string>{"@frames 8", "@seconds 1"});
  ASSERT_EQ(State(), "AllowSaveAsk");
  Press("Continue");
  Say({"@seconds 2", "@media-wait", "@seconds 1"});
  ASSERT_EQ(State(), "Sticker");
  ASSERT_TRUE(Gallery().empty());

  Relaunch();
  Say({"@seconds 1", config, "@seconds 1.5", HostState("sticker_demo_sunset"), "@frames 2"});
  ASSERT_NO_FATAL_FAILURE(PlaceFromTheIntro());
  Say(std::string("@permission storage ") + answer.today);
  Press("Shutter");
  Say({"@frames 8", "@seconds 1", "@media-wait", "@seconds 1"});
  EXPECT_EQ(State(), answer.state);
  EXPECT_EQ(Gallery().size(), answer.gallery);
  EXPECT_FALSE(Listed("Continue")) << "the save question again";
  const auto shown = Frame(std::string("returning-save-") + answer.name);
  ExpectEveryButtonDrawnAndInReach(shown);
  if (answer.gallery == 0) {
    EXPECT_TRUE(Listed("Settings") && Listed("Cancel"));
  }
}

INSTANTIATE_TEST_SUITE_P(Today, SaveRefusedYesterday,
                         ::testing::Values(SaveAnswer{"StillRefused", "denied", "AllowSaveError", 0},
                                           SaveAnswer{"GrantedInTheSettings", "granted", "PictureEnd", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Between two runs the settings store became a sound database whose table has another shape (a store of
// an older make). The next run starts on empty settings, as after a damaged store: the camera request comes
// once more. What that run stores is kept: the day after, the camera is not asked for again and the lobby
// opens whole.
struct OlderStore {
  const char* name;
  const char* sql;
};
void PrintTo(const OlderStore& c, std::ostream* os) { *os << c.name; }

class OlderSettingsStore : public Returning, public ::testing::WithParamInterface<OlderStore> {};

TEST_P(OlderSettingsStore, TheNextRunAsksForTheCameraOnceAndTheRunAfterRemembers) {
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  Start(config);
  device->Finish();
  engine::prefs::Close();
  const fs::path store = scratch.path() / "settings.db";
  for (const char* end : {"", "-wal", "-shm"}) fs::remove(store.string() + end);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.string().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  Relaunch(false);
  Say({"@seconds 1", config});
  ASSERT_TRUE(RunUntil([&] { return Listed("Continue"); }, 30)) << "the camera request, its answer forgotten";
  Say("@seconds 1");
  ExpectDrawn(Frame(std::string("older-store-camera-request-") + GetParam().name), {"Continue"});
  Press("Continue");
  Say("@seconds 1.5");

  Relaunch();
  Say({"@seconds 1", config, "@seconds 1.5"});
  EXPECT_FALSE(Listed("Continue")) << "the camera request answered yesterday";
  Say({HostState("screen_menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  const auto lobby = Frame(std::string("older-store-lobby-") + GetParam().name);
  ExpectDrawn(lobby, {"StickersButton", "InteractiveButton"});
  ExpectEveryButtonDrawnAndInReach(lobby);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OlderSettingsStore,
    ::testing::Values(
        OlderStore{"OtherColumns", "CREATE TABLE prefs (name TEXT PRIMARY KEY, setting); INSERT INTO prefs VALUES ('showDebug', 7);"},
        OlderStore{"NoTypeColumn", "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('showDebug', 7);"}),
    [](const auto& info) { return std::string(info.param.name); });

// Day one the lobby's sticker-packs tile and the pack's button carry their New marks, and the child answers
// the pack's download question. The next day, on the same configuration: a pack downloaded yesterday is not
// shown as new again and opens without the question, nothing fetched; a pack put off with Not now is still
// new, and the question comes again.
struct DayOneAnswer {
  const char* name;
  const char* button;  // the download question's button pressed on day one
  bool newTomorrow;
};
void PrintTo(const DayOneAnswer& c, std::ostream* os) { *os << c.name; }

class NewMarksTheNextDay : public Returning, public ::testing::WithParamInterface<DayOneAnswer> {};

TEST_P(NewMarksTheNextDay, OnlyAPackNotDownloadedIsShownAsNewAndAskedAgain) {
  const DayOneAnswer& answer = GetParam();
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  Start(config);
  Say({HostState("screen_menu"), "@seconds 1.5"});
  ExpectDrawn(Frame(std::string("new-marks-lobby-day-one-") + answer.name), {"NewStickersBadge"});
  Press("StickersButton");
  Say("@seconds 1.5");
  ExpectDrawn(Frame(std::string("new-marks-packs-day-one-") + answer.name), {"NewSticker"});
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press(answer.button);
  Say("@seconds 5");

  Relaunch();
  Say({"@seconds 1", config, "@seconds 1.5", HostState("screen_menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  const auto lobby = Frame(std::string("new-marks-lobby-day-two-") + answer.name);
  EXPECT_EQ(Locate("NewStickersBadge").has_value(), answer.newTomorrow);
  if (answer.newTomorrow) ExpectDrawn(lobby, {"NewStickersBadge"});
  ExpectEveryButtonDrawnAndInReach(lobby);
  Press("StickersButton");
  Say("@seconds 1.5");
  const auto packs = Frame(std::string("new-marks-packs-day-two-") + answer.name);
  EXPECT_EQ(Locate("NewSticker").has_value(), answer.newTomorrow);
  if (answer.newTomorrow) ExpectDrawn(packs, {"NewSticker"});
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  EXPECT_EQ(State() == "DownloadStickerPackCheck", answer.newTomorrow) << State();
  EXPECT_EQ(Tracks("AR Sticker Download"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, NewMarksTheNextDay,
                         ::testing::Values(DayOneAnswer{"Downloaded", "StickersDownloadButton", false},
                                           DayOneAnswer{"NotNow", "StickersNotNowButton", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scanner's back button takes the child out through the lobby, which stays hidden for the landing
// screen; the run ends on that way, killed or quit before the lobby came up. The next run's lobby is whole
// over the camera with its buttons in reach, not the bare camera.
struct CutShort {
  const char* name;
  bool killed;
};
void PrintTo(const CutShort& c, std::ostream* os) { *os << c.name; }

class BackFromTheScanner : public Returning, public ::testing::WithParamInterface<CutShort> {};

TEST_P(BackFromTheScanner, TheNextRunsLobbyIsWhole) {
  const std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
  Start(config);
  Say({HostState("menu"), "@seconds 1.5"});
  Press("HuntTheHintButton");
  Say("@seconds 1.5");
  Press("HTHPlayButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HTHQRCapture");
  Press("HTHBackButton");
  ASSERT_TRUE(RunUntil([] { return engine::prefs::GetInt("returnFromHTHQRCapture") == 1; }, 120))
      << "on the way back through the lobby";

  Relaunch(!GetParam().killed);
  Say({"@seconds 1", config, "@seconds 1.5", HostState("menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  const auto lobby = Frame(std::string("returning-lobby-after-") + GetParam().name);
  EXPECT_TRUE(ShowsFeed(lobby, {60, 200})) << "the feed behind the lobby";
  EXPECT_TRUE(Listed("HuntTheHintButton") && Listed("StickersButton") && Listed("LobbyCloseButton"));
  ExpectEveryButtonDrawnAndInReach(lobby);
  // And the way back works as ever in this run: out of the scanner to the landing screen.
  Press("HuntTheHintButton");
  Say("@seconds 1.5");
  Press("HTHPlayButton");
  Say("@seconds 1.5");
  Press("HTHBackButton");
  Say("@seconds 3");
  EXPECT_EQ(State(), "HuntTheHint");
  EXPECT_TRUE(Listed("HTHPlayButton"));
  EXPECT_FALSE(Listed("StickersButton"));
}

INSTANTIATE_TEST_SUITE_P(Ends, BackFromTheScanner,
                         ::testing::Values(CutShort{"kill", true}, CutShort{"quit", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Yesterday the child read the clue's code and found the lamp at the first tap; the run ended as the
// clue-found popup came up, killed or quit. Today, the same configuration: the medal menu counts the points
// and shows the medal won, and the code read again only says the child has it.
class ClueFoundYesterday : public Returning, public ::testing::WithParamInterface<CutShort> {};

TEST_P(ClueFoundYesterday, TheMedalMenuKeepsItsPointsAndTheCodeIsKnown) {
  const std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
  Start(config);
  Say({HostState("hth-qr"), "@seconds 2", "@qr CLUE-DEMO", "@seconds 3"});
  ASSERT_EQ(State(), "HTHClueDetected");
  Press("HuntThisHintButton");
  Say({"@seconds 1", "@tap 290 1100", "@seconds 2.5"});
  ASSERT_EQ(State(), "HTHCongrats");
  ASSERT_TRUE(Listed("ClueKeepPlayingButton")) << "the clue-found popup";

  Relaunch(!GetParam().killed);
  Say({"@seconds 1", config, "@seconds 1.5"});
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  // 100 for the code and the whole 1000 for a first tap on the lamp: past the first user level of 500.
  EXPECT_TRUE(RunUntil([] { return Words("XpText") == "1100 POINTS"; }, 300)) << Words("XpText");
  EXPECT_EQ(Words("LevelText"), "2");
  // The won medal's tile shows its picture, the orange disc, once it has loaded.
  const auto picture = Locate("MedalImage");
  ASSERT_TRUE(picture);
  EXPECT_TRUE(RunUntil([&] {
    const auto disc = Pixel(Screen(), *picture);
    return disc[0] > 220 && disc[1] > 150 && disc[1] < 200 && disc[2] < 60;
  }, 120)) << "the won medal's picture";
  const auto medals = Frame(std::string("returning-clue-medals-after-") + GetParam().name);
  ExpectDrawn(medals, {"XpText", "LevelText", "MedalImage"});
  ExpectEveryButtonDrawnAndInReach(medals);

  Press("HTHMainMenuPlayButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HTHQRCapture");
  Say(std::vector<std::string>{"@qr CLUE-DEMO", "@seconds 1"});
  EXPECT_EQ(Words("ScannerInstructionText"), "You have this one");
  Say("@seconds 2");
  EXPECT_EQ(State(), "HTHQRCapture");
  EXPECT_EQ(Buttons(), std::vector<std::string>{"HTHBackButton"});
}

INSTANTIATE_TEST_SUITE_P(Ends, ClueFoundYesterday,
                         ::testing::Values(CutShort{"kill", true}, CutShort{"quit", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Yesterday the host showed the developer menu, which the clue hunt's scanner then carried too; the run
// ended with it up, killed or quit. The next run starts with it hidden: neither the lobby nor the scanner
// offers a developer toggle until the host shows it again.
class DebugMenuYesterday : public Returning, public ::testing::WithParamInterface<CutShort> {};

TEST_P(DebugMenuYesterday, TheNextRunStartsWithoutIt) {
  const std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
  Start(config);
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"showdebug","data":{}})", "@frames 2", HostState("hth-qr"),
       "@seconds 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  ASSERT_TRUE(Listed("DebugToggle") && Listed("HTHDebugToggle"));

  Relaunch(!GetParam().killed);
  Say({"@seconds 1", config, "@seconds 1.5", HostState("menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  EXPECT_FALSE(Listed("DebugToggle"));
  ExpectEveryButtonDrawnAndInReach(Frame(std::string("returning-debug-lobby-after-") + GetParam().name));
  Say({HostState("hth-qr"), "@seconds 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  EXPECT_EQ(Buttons(), std::vector<std::string>{"HTHBackButton"});
  Frame(std::string("returning-debug-scanner-after-") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Ends, DebugMenuYesterday,
                         ::testing::Values(CutShort{"kill", true}, CutShort{"quit", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The child's whole first day on a fresh install: the show's pack downloaded from its link and its first
// badge collected, the clue's code read and the lamp found at the first tap, a photo and a video kept; the
// host quits. The next day, on the same configuration and the phone held in one of its shapes: the camera
// is not asked for, the lobby, the packs menu, the medal menu with its points and level and the sticker
// link all come up whole with their buttons in reach, the second badge completes the collection beside
// yesterday's, and nothing is fetched but the connection probes.
class WholeFirstDay : public Returning, public ::testing::WithParamInterface<Shape> {};

TEST_P(WholeFirstDay, IsAllThereTheNextDayWithNothingFetchedAgain) {
  std::string config = ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id");
  const std::string hunt = ExampleLine("clue_hunt.session", R"({"action":"config")");
  const auto hth = hunt.find(R"("hth":)");
  ASSERT_NE(hth, std::string::npos);
  config.insert(config.rfind("}}"), "," + hunt.substr(hth, hunt.rfind("}}") - hth));
  ASSERT_NO_FATAL_FAILURE(CollectTheFirstBadge(config));
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  Press("CurrentCollectionContinueButton");
  Say({"@seconds 1.5", HostState("hth-qr"), "@seconds 2", "@qr CLUE-DEMO", "@seconds 3"});
  ASSERT_EQ(State(), "HTHClueDetected");
  Press("HuntThisHintButton");
  Say({"@seconds 1", "@tap 290 1100", "@seconds 2.5"});
  ASSERT_EQ(State(), "HTHCongrats");
  Press("ClueKeepPlayingButton");
  Say({"@seconds 1", HostState("sticker_demo_sunset"), "@seconds 2"});
  ASSERT_NO_FATAL_FAILURE(PlaceFromTheIntro());
  ASSERT_NO_FATAL_FAILURE(KeepAPhotoAndAVideo());
  const std::vector<std::string> given = Gallery();
  ASSERT_EQ(given.size(), 2u);

  server.ResetStats();
  Relaunch();
  Turn(GetParam().width, GetParam().height);
  Say({"@seconds 1", config, "@seconds 1.5"});
  EXPECT_EQ(HostActions(), (std::vector<std::string>{"sleep", "ready", "log"}));
  const std::string name = "returning-whole-day-" + GetParam().Name() + "-";
  Say({HostState("menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  ExpectEveryButtonDrawnAndInReach(Frame(name + "lobby"));
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");
  EXPECT_TRUE(Listed("PackButton_demo_pack"));
  ExpectEveryButtonDrawnAndInReach(Frame(name + "packs"));
  Press("PacksCloseButton");
  Say("@seconds 1.5");
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  EXPECT_TRUE(RunUntil([] { return Words("XpText") == "1100 POINTS"; }, 300)) << Words("XpText");
  EXPECT_EQ(Words("LevelText"), "2");
  const auto medals = Frame(name + "medals");
  ExpectDrawn(medals, {"XpText", "LevelText", "MedalImage"});
  ExpectEveryButtonDrawnAndInReach(medals);
  Say({HostState("sticker_demo_sunset"), "@seconds 2"});
  EXPECT_EQ(State(), "EvergreenIntro") << "the sticker opens without the download question";
  ExpectEveryButtonDrawnAndInReach(Frame(name + "sticker"));
  Say({HostState("screen_dos"), "@seconds 1.5"});
  ASSERT_NO_FATAL_FAILURE(ToTheScanner());
  Say(std::vector<std::string>{"@qr GALA-2", "@seconds 1"});
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  auto* collection = engine::World::FindFirst<com::kelvane::glowtide::PackCurrentCollectionUI>();
  ASSERT_NE(collection, nullptr);
  ASSERT_NE(collection->messageText.get(), nullptr);
  EXPECT_EQ(collection->messageText->text.rfind("You collected all the Badges!", 0), 0u) << collection->messageText->text;
  const auto badges = Frame(name + "badges");
  ExpectDrawn(badges, {"BadgeSlot0", "BadgeSlot1", "BadgeSlot2"});
  ExpectEveryButtonDrawnAndInReach(badges);
  // Yesterday's badge shows its red sun, today's its green disc.
  const auto red = Pixel(badges, *Locate("BadgeSlot0"));
  const auto green = Pixel(badges, *Locate("BadgeSlot1"));
  EXPECT_TRUE(red[0] > 200 && red[1] < 120) << red[0] << " " << red[1] << " " << red[2];
  EXPECT_TRUE(green[1] > 150 && green[0] < 120) << green[0] << " " << green[1] << " " << green[2];

  for (const auto& path : server.RequestLog()) EXPECT_EQ(path, "/probe.txt") << "fetched again";
  EXPECT_GT(engine::image::DecodeFile(given[0]).width, 0) << given[0];
  EXPECT_FALSE(media_test::ProbeVideo(given[1]).frames.empty()) << given[1];
}

INSTANTIATE_TEST_SUITE_P(Shapes, WholeFirstDay,
                         ::testing::Values(Shape{1080, 1920}, Shape{720, 1280}, Shape{540, 960}, Shape{1536, 2048},
                                           Shape{1440, 3120}, Shape{1920, 1080}, Shape{1280, 720}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace journeys


