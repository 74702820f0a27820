// A child on poor Wi-Fi or on a train: the demo server answers with errors, wrong files or nothing at all,
// stalls mid-file and comes back, through `@server` as a session says it. Every road that downloads keeps a
// way on in reach, keeps no half or wrong file, and works once the connection is back.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

const std::string kBackground = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb0/background.png";
const std::string kSponsor = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb1/sponsor.png";
const std::string kClue = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6ec0/clue.png";
const std::string kMedal = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6ec1/medal.png";
const std::string kSheet = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02/sprite_sheet.png";
// The lamp of the demo clue, where its picture fills the search screen's frame.
constexpr Vec2 kLamp{290.0f, 1100.0f};

bool Sunny(const std::array<int, 4>& p) { return p[0] > 220 && p[1] > 170 && p[2] < 80; }
// The demo clue's grass, along the bottom of its picture.
constexpr Vec2 kGrass{60.0f, 700.0f};
bool Grass(const std::array<int, 4>& p) { return p[1] > 130 && p[0] < 120 && p[2] < 100; }

// A way the server answers one path badly, as a session line says it.
struct Fault {
  const char* name;
  const char* line;   // after "@server PATH "
  bool held;          // the answer waits for "@server release PATH"
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

const Fault kFaults[] = {
    {"ServerError", "status 500", false},
    {"WebPage", "body <html><body>Sign in to the Wi-Fi</body></html>", false},
    {"CutShort", "cut 100", false},
    {"Stalled", "pause 100", true},
};

class BadConnection : public Journey {
 protected:
  // The files below the data directory that a download left unfinished. The writes the app has handed to
  // its writers land first: the app data file is written beside itself and renamed over on a thread of its
  // own, and under load its temporary file may still be there a frame after the save was asked for.
  std::vector<fs::path> Unfinished() {
    Say("@media-wait");
    std::vector<fs::path> found;
    for (const auto& e : fs::recursive_directory_iterator(scratch.path()))
      if (e.path().extension() == ".part" || e.path().filename().string().find(".tmp") != std::string::npos)
        found.push_back(e.path());
    return found;
  }
  std::size_t Asked(const std::string& path) const {
    const auto log = server.RequestLog();
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), path));
  }
  void Break(const std::string& path, const Fault& fault) {
    EXPECT_EQ(Say("@server " + path + " " + fault.line), "");
  }
  // From the lobby, through its stickers tile.
  void ToThePacksMenu() {
    Say({HostState("menu"), "@seconds 1.5"});
    Press("StickersButton");
    Say("@seconds 1.5");
  }
  // The connection back: the path answers as it should, and one held answers now.
  void Mend(const std::string& path, const Fault& fault) {
    if (fault.held) {
      EXPECT_EQ(Say("@server release " + path), "");
    }
    EXPECT_EQ(Say("@server clear"), "");
  }
};

// ---- the clue hunt's search picture ----

class BadClueConnection : public BadConnection, public ::testing::WithParamInterface<Fault> {
 protected:
  // The clue's code read on the scanner and its hint hunted: the search screen, with `points` to win.
  void HuntTheClue(const std::string& code, const std::string& points) {
    Say(std::vector<std::string>{"@qr " + code, "@seconds 2.5"});
    ASSERT_EQ(State(), "HTHClueDetected");
    EXPECT_EQ(Words("AwardedXP"), "<color=#F7AE0D>+" + points + " POINTS</color>");
    Press("HuntThisHintButton");
    Say("@seconds 1");
    ASSERT_EQ(State(), "HTHFindTheClue");
  }
};

// The clue's picture answered with an error, a web page, cut short or stalled: the search shows its
// placeholder, its texts and the back button in reach, and keeps nothing; back on the scanner once the
// connection is back, the same code read again shows the picture, and the lamp is found on it.
TEST_P(BadClueConnection, TheSearchStaysPlayableAndTheNextShowingFetchesThePicture) {
  const Fault& fault = GetParam();
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Say({HostState("hth-qr"), "@seconds 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  Break(kClue, fault);
  HuntTheClue("CLUE-DEMO", "100");
  ASSERT_TRUE(RunUntil([&] { return Asked(kClue) == 1; })) << "the picture asked for";
  Say("@seconds 2");
  const auto search = Frame(std::string("bad-clue-") + fault.name);
  EXPECT_FALSE(Sunny(Pixel(search, kLamp)) || Grass(Pixel(search, kGrass))) << "a picture shows";
  ExpectDrawn(search, {"InstructionText", "BonusText", "HTHBackButton"});
  EXPECT_EQ(Words("InstructionText"), "Find the lamp");
  EXPECT_EQ(Words("BonusText"), "+1000 POINTS");
  EXPECT_TRUE(Listed("HTHBackButton"));
  EXPECT_EQ(Unfinished(), std::vector<fs::path>{});

  Press("HTHBackButton");
  Say("@seconds 1");
  ASSERT_EQ(State(), "HTHQRCapture");
  Mend(kClue, fault);
  HuntTheClue("CLUE-DEMO", "0");
  ASSERT_TRUE(RunUntil([&] { return Sunny(Pixel(Screen(), kLamp)); }, 300)) << "the clue's lamp";
  EXPECT_EQ(Asked(kClue), 2u);
  ExpectDrawn(Frame(std::string("bad-clue-mended-") + fault.name), {"ClueImage", "InstructionText", "HTHBackButton"});
  Say({"@tap " + std::to_string(kLamp.x) + " " + std::to_string(kLamp.y), "@seconds 2.5"});
  EXPECT_EQ(State(), "HTHCongrats");
  EXPECT_TRUE(Listed("ClueViewMedalsButton"));
}

// The medal's picture answered badly: the medal menu opens with its tile, its texts and its close button
// in reach, no record calls the picture cached without its file, and the menu opened again once the
// connection is back shows the picture.
TEST_P(BadClueConnection, TheMedalMenuOpensWithoutTheMedalsPictureAndShowsItOnTheNextVisit) {
  const Fault& fault = GetParam();
  Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
  Break(kMedal, fault);
  const auto toTheMenu = [&] {
    ToTheMedalMenu();
    ASSERT_EQ(State(), "HTHMainMenu");
  };
  toTheMenu();
  ASSERT_TRUE(RunUntil([&] { return Asked(kMedal) >= 1; })) << "the medal's picture asked for";
  Say("@seconds 2");
  const auto orange = [](const std::array<int, 4>& p) { return p[0] > 220 && p[1] > 150 && p[1] < 200 && p[2] < 60; };
  // The medal's orange disc anywhere on its tile.
  const engine::Rect tile = ScreenRectOf("MedalImage");
  const auto showsDisc = [&](const engine::image::Texture& frame) {
    for (float y = tile.y; y < tile.yMax(); y += 4.0f)
      for (float x = tile.x; x < tile.xMax(); x += 4.0f)
        if (orange(Pixel(frame, Vec2(x, y)))) return true;
    return false;
  };
  const auto menu = Frame(std::string("bad-medal-") + fault.name);
  EXPECT_FALSE(showsDisc(menu)) << "a picture shows";
  ExpectDrawn(menu, {"HTHMainMenuCloseButton", "HTHMainMenuPlayButton", "XpText"});
  // A stalled picture's file is still being written.
  if (!fault.held) {
    EXPECT_EQ(Unfinished(), std::vector<fs::path>{});
  }
  for (const char* flag : {"downloaded_ActiveMedalImage_medal_lamp", "downloaded_DefaultMedalImage_medal_lamp"})
    EXPECT_NE(engine::prefs::GetInt(flag), 1) << flag << " calls a picture cached that did not come";

  Press("HTHMainMenuCloseButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HuntTheHint");
  Mend(kMedal, fault);
  Press("HTHLandingCloseButton");
  Say("@seconds 1.5");
  toTheMenu();
  EXPECT_TRUE(RunUntil([&] { return showsDisc(Screen()); }, 300)) << "the medal's picture";
  ExpectDrawn(Frame(std::string("bad-medal-mended-") + fault.name), {"MedalImage", "HTHMainMenuCloseButton"});
}

INSTANTIATE_TEST_SUITE_P(Faults, BadClueConnection, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The first clue's picture stalls; the user goes back and reads a second clue, whose picture (the medal's
// orange disc) shows. When the first picture's server comes back, the second clue's search keeps its own
// picture: the lamp never lands over it, where the user taps for the second clue's hotspot.
TEST_F(BadConnection, APictureStalledForAnEarlierClueNeverLandsOverTheNextCluesPicture) {
  const std::string second =
      R"(,{"id":"CLUE-TWO","text":"Find the disc","basic_xp":100,"bonus_xp":1000,"percentage_penalty":0.2,)"
      R"("minimum_number_of_points":200,"screen_ratio":"16_9","hotspot_clue_image":"${DEMO_ORIGIN})" +
      kMedal + R"(","hotspot_clue_path":"[[0,0],[800,0],[800,450],[0,450]]"})";
  const std::string config = Replaced(ExampleLine("clue_hunt.session", R"({"action":"config")"),
                                      R"([0,450]]"})", R"([0,450]]"})" + second);
  Start(config);
  Say({HostState("hth-qr"), "@seconds 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  Say("@server " + kClue + " hold");
  const auto hunt = [&](const std::string& code) {
    Say(std::vector<std::string>{"@qr " + code, "@seconds 2.5"});
    ASSERT_EQ(State(), "HTHClueDetected");
    Press("HuntThisHintButton");
    Say("@seconds 1");
    ASSERT_EQ(State(), "HTHFindTheClue");
  };
  hunt("CLUE-DEMO");
  ASSERT_TRUE(RunUntil([&] { return Asked(kClue) == 1; }));
  Press("HTHBackButton");
  Say("@seconds 1");
  ASSERT_EQ(State(), "HTHQRCapture");
  hunt("CLUE-TWO");
  EXPECT_EQ(Words("InstructionText"), "Find the disc");
  const auto orange = [](const std::array<int, 4>& p) { return p[0] > 220 && p[1] > 150 && p[1] < 200 && p[2] < 60; };
  // The disc sits in the middle of its picture.
  const auto picture = ScreenRectOf("ClueImage");
  ASSERT_TRUE(RunUntil([&] { return orange(Pixel(Screen(), picture.center())); }, 300)) << "the second clue's picture";
  Say("@server release " + kClue);
  // The first picture's whole answer has time to arrive.
  Say("@seconds 3");
  const auto frame = Frame("bad-clue-stalled-then-second");
  EXPECT_TRUE(orange(Pixel(frame, picture.center()))) << "the second clue's picture went";
  EXPECT_FALSE(Grass(Pixel(frame, kGrass))) << "the first clue's picture over the second clue's";
  EXPECT_EQ(Words("InstructionText"), "Find the disc");
}

// ---- the day of show ----

class BadShowConnection : public BadConnection, public ::testing::WithParamInterface<Fault> {
 protected:
  // The show's configuration, its first two badges with the sponsor's logo on their popups.
  std::string ShowConfig() {
    std::string config = ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id");
    for (const char* badge : {"GALA-1", "GALA-2"}) {
      const std::string trigger = std::string(R"("dos_trigger_id":")") + badge + "\",";
      config = Replaced(config, trigger, trigger + R"("sponsor_image_url":"${DEMO_URL})" + kSponsor + "\",");
    }
    return config;
  }
  // The show's download taken and the scanner opened.
  void ToTheScanner() {
    Start(ShowConfig());
    Say({HostState("screen_dos"), "@seconds 1.5"});
    ASSERT_EQ(State(), "MandatoryDownload");
    Press("PacksDownloadButton");
    ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed("DOSIntroContinueButton"); }, 600)) << State();
    Press("DOSIntroContinueButton");
    Say("@seconds 1.5");
    ASSERT_EQ(State(), "DayOfShow");
  }
  // The badge's code read: its popup, once the sponsor's logo has been asked for again.
  void ReadTheBadge(const std::string& code) {
    const std::size_t before = Asked(kSponsor);
    Say(std::vector<std::string>{"@qr " + code, "@seconds 1"});
    ASSERT_TRUE(RunUntil([&] { return Asked(kSponsor) > before; })) << "the sponsor's logo asked for";
    Say("@seconds 2");
    ASSERT_TRUE(Listed("ViewBadgesButton"));
  }
};

// The badge popup's sponsor logo answered with an error, a web page, cut short or stalled: the popup opens
// all the same with View Badges in reach, the badges' chain goes on back to the scanner, and once the
// connection is back the next badge's popup shows the logo.
TEST_P(BadShowConnection, TheBadgePopupOpensWithoutTheSponsorsLogoAndTheChainGoesOn) {
  const Fault& fault = GetParam();
  ToTheScanner();
  if (HasFatalFailure()) return;
  Break(kSponsor, fault);
  ReadTheBadge("GALA-1");
  if (HasFatalFailure()) return;
  const auto popup = Frame(std::string("bad-dos-badge-") + fault.name);
  ExpectDrawn(popup, {"ViewBadgesButton", "Message"});
  // Where the logo goes, neither the logo's yellow nor a broken picture's checkerboard (a confetti flake
  // may fall across it).
  const engine::Rect place = ScreenRectOf("SponsorImage");
  const auto share = [&](const engine::image::Texture& frame, bool (*colour)(const std::array<int, 4>&)) {
    int in = 0, all = 0;
    for (float y = place.y + 2.0f; y < place.yMax() - 2.0f; y += 3.0f)
      for (float x = place.x + 2.0f; x < place.xMax() - 2.0f; x += 3.0f, ++all)
        if (colour(Pixel(frame, Vec2(x, y)))) ++in;
    return all > 0 ? static_cast<double>(in) / all : 0.0;
  };
  constexpr auto magenta = [](const std::array<int, 4>& p) { return p[0] > 200 && p[1] < 80 && p[2] > 200; };
  constexpr auto yellow = [](const std::array<int, 4>& p) { return p[0] > 230 && p[1] > 190 && p[2] < 110; };
  EXPECT_LT(share(popup, magenta), 0.05) << "a broken picture";
  EXPECT_LT(share(popup, yellow), 0.05) << "the logo";
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  ExpectDrawn(Frame(std::string("bad-dos-collection-") + fault.name), {"CurrentCollectionContinueButton"});
  Press("CurrentCollectionContinueButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DayOfShow");
  EXPECT_EQ(Buttons(), std::vector<std::string>{"DOSBackButton"});

  Mend(kSponsor, fault);
  Say("@seconds 1");
  ReadTheBadge("GALA-2");
  if (HasFatalFailure()) return;
  const auto logo = Locate("SponsorImage");
  ASSERT_TRUE(logo);
  const auto mended = Frame(std::string("bad-dos-badge-mended-") + fault.name);
  ExpectDrawn(mended, {"ViewBadgesButton", "SponsorImage"});
  EXPECT_GT(share(mended, yellow), 0.5) << "the logo";
  Press("ViewBadgesButton");
  Say("@seconds 1.5");
  EXPECT_TRUE(Listed("CurrentCollectionContinueButton"));
}

INSTANTIATE_TEST_SUITE_P(Faults, BadShowConnection, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A badge's sprite sheet stalls halfway through the show's download: the progress panel stays up while it
// waits, and once the connection comes back the download finishes whole and goes on to the show's intro.
TEST_F(BadShowConnection, TheShowsDownloadStalledMidFileFinishesWholeOnceTheConnectionIsBack) {
  Start(ShowConfig());
  Say({HostState("screen_dos"), "@seconds 1.5"});
  ASSERT_EQ(State(), "MandatoryDownload");
  Say("@server " + kSheet + " pause 100");
  Press("PacksDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Asked(kSheet) == 1; })) << State();
  Say("@seconds 3");
  EXPECT_EQ(State(), "MandatoryDownload");
  ExpectDrawn(Frame("bad-dos-download-stalled"), {"PacksProgress", "PacksProgressBar"});
  EXPECT_FALSE(Listed("PacksDownloadButton"));
  EXPECT_EQ(Say("@server release " + kSheet), "");
  ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowIntro" && Listed("DOSIntroContinueButton"); }, 600)) << State();
  EXPECT_EQ(Asked(kSheet), 1u) << "the stalled file was asked for again";
  EXPECT_EQ(Unfinished(), std::vector<fs::path>{});
  ExpectDrawn(Frame("bad-dos-download-released"), {"DOSIntroContinueButton"});
}

// ---- no network at all ----

// The device has no network from the start: the configuration's pack pictures are not fetched and nothing
// claims them cached, yet the packs menu shows the pack's button; its download warns of the connection, and
// the warning's OK asks again. With the network back the same question downloads the stickers, and the
// host's next configuration fetches the pack's picture.
TEST_F(BadConnection, WithNoNetworkThePacksMenuStillOffersThePackAndEverythingComesOnceTheNetworkIsBack) {
  Say("@server offline");
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  Start(config);
  ToThePacksMenu();
  ASSERT_EQ(State(), "Packs");
  ExpectDrawn(Frame("bad-offline-packs"), {"PackButton_demo_pack"});
  EXPECT_EQ(Asked(kBackground), 0u);
  EXPECT_NE(engine::prefs::GetInt("downloaded_PackImage_demo_pack"), 1) << "the pack's picture called cached";
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Listed("StickersInternetOKButton"); })) << State();
  ExpectDrawn(Frame("bad-offline-warning"), {"StickersInternetSettingsButton", "StickersInternetOKButton"});
  Press("StickersInternetOKButton");
  Say("@seconds 1");
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
  ExpectDrawn(Frame("bad-offline-asked-again"), {"StickersDownloadButton", "StickersNotNowButton"});

  Say("@server online");
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "EvergreenIntro"; })) << State();
  EXPECT_EQ(Tracks("AR Sticker Download").size(), 3u);
  EXPECT_EQ(Unfinished(), std::vector<fs::path>{});

  // A later visit: the host configures the app again, which fetches the pack's picture.
  Say({config, "@seconds 2"});
  EXPECT_TRUE(RunUntil([&] { return engine::prefs::GetInt("downloaded_PackImage_demo_pack") == 1; })) << "the picture";
  EXPECT_EQ(Asked(kBackground), 1u);
  ToThePacksMenu();
  ASSERT_EQ(State(), "Packs");
  ExpectDrawn(Frame("bad-offline-then-packs"), {"PackButton_demo_pack"});
}

// On a train: the pack was downloaded at home, and the app starts again with no network. The host's
// configuration cannot be checked against the server, yet the packs menu shows the pack with its cached
// picture, and its stickers open and place as before.
TEST_F(BadConnection, StartedAgainWithNoNetworkTheDownloadedPackOpensWithItsPicture) {
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  Start(config);
  ToThePacksMenu();
  ASSERT_EQ(State(), "Packs");
  ASSERT_TRUE(RunUntil([&] { return engine::prefs::GetInt("downloaded_PackImage_demo_pack") == 1; }));
  const auto button = Locate("PackButton_demo_pack");
  ASSERT_TRUE(button);
  const auto home = Frame("bad-train-home-packs");
  DownloadPackToTheIntro("demo_pack");

  Restart();
  device->SetDemoUrl(server.BaseUrl());
  device->SetDemoServer(&server);
  Say("@server offline");
  server.ResetStats();
  Say({"@permission camera granted", "@camera-feed " + (scratch.path() / "feed.png").string(), "@seconds 1", config,
       "@seconds 1.5"});
  ToThePacksMenu();
  ASSERT_EQ(State(), "Packs");
  const auto train = Frame("bad-train-packs");
  ExpectDrawn(train, {"PackButton_demo_pack"});
  EXPECT_EQ(Pixel(train, *button), Pixel(home, *button)) << "the pack's picture";
  EXPECT_EQ(Asked(kBackground), 0u);
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EvergreenIntro");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
  EXPECT_EQ(State(), "Stickers");
  ExpectDrawn(Frame("bad-train-sticker"), {"Sticker_sticker_demo_sunset", "StickersBackButton"});
  EXPECT_EQ(Asked(kBackground), 0u);
}

// A slow server: the connection check behind Download is held. The progress panel shows while it waits,
// with no question to press twice; once it answers, the stickers download and the intro opens.
TEST_F(BadConnection, ADownloadBehindASlowConnectionCheckShowsItsProgressUntilTheCheckAnswers) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("sticker_demo_sunset"), "@frames 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  server.ResetStats();
  Say("@server /probe.txt hold");
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Asked("/probe.txt") == 1; }));
  Say("@seconds 2");
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
  ExpectDrawn(Frame("bad-slow-probe"), {"StickersProgress", "StickersProgressBar"});
  EXPECT_FALSE(Listed("StickersDownloadButton"));
  EXPECT_EQ(Tracks("AR Sticker Download").size(), 0u);
  Say("@server release /probe.txt");
  ASSERT_TRUE(RunUntil([&] { return State() == "EvergreenIntro"; })) << State();
  EXPECT_EQ(Tracks("AR Sticker Download").size(), 3u);
  EXPECT_EQ(Asked("/probe.txt"), 1u);
}

// The sticker screen's sponsor logo answered with a server error or a web page: nothing shows in its corner
// and a touch there reaches nothing that would send the child to the sponsor's page; once the server is
// back, the next sticker placed brings the logo, which then takes the touch.
class BadSponsorLogo : public BadConnection, public ::testing::WithParamInterface<Fault> {};

TEST_P(BadSponsorLogo, TakesNoTouchAndComesWithTheNextSticker) {
  Break(kSponsor, GetParam());
  PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 700), "sticker_demo_sunset");
  if (HasFatalFailure()) return;
  Say("@seconds 1");
  EXPECT_FALSE(Listed("SponsorButton"));
  const auto corner = Locate("SponsorButton");
  ASSERT_TRUE(corner) << "the logo's place";
  EXPECT_NE(Reach(*corner), "SponsorButton");
  EXPECT_TRUE(ShowsFeed(Frame(std::string("bad-sponsor-missing-") + GetParam().name), *corner))
      << "something over the camera in the logo's place";

  Say("@server clear");
  Press("Sticker_sticker_demo_meadow");
  Say({"@seconds 1", "@tap 540 900", "@seconds 3"});
  ASSERT_TRUE(RunUntil([&] { return Listed("SponsorButton"); })) << State();
  EXPECT_EQ(Reach(*corner), "SponsorButton");
  ExpectDrawn(Frame(std::string("bad-sponsor-mended-") + GetParam().name), {"SponsorButton"});
}

INSTANTIATE_TEST_SUITE_P(Faults, BadSponsorLogo, ::testing::Values(kFaults[0], kFaults[1]),
                         [](const auto& info) { return std::string(info.param.name); });

// The clue hunt's lobby tile pictures answered with a server error: the lobby's clue-hunt tile still shows
// and takes the touch, no record calls a picture cached, and the host's next configuration once the server
// is back fetches the pictures, which the tile then shows.
TEST_F(BadConnection, TheClueHuntTilesPicturesComeWithTheNextConfigurationOnceTheServerIsBack) {
  std::string tiles;
  for (const char* key : {"default_tile_image", "live_tile_image", "medal_tile_image"})
    tiles += std::string("\"") + key + "\":\"${DEMO_URL}" + kClue + "\",";
  const std::string config =
      Replaced(ExampleLine("clue_hunt.session", R"({"action":"config")"), R"("is_live":true,)", R"("is_live":true,)" + tiles);
  Say("@server " + kClue + " status 500");
  Start(config);
  Say({HostState("menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  ASSERT_TRUE(RunUntil([&] { return Asked(kClue) >= 1; }));
  Say("@seconds 1");
  const engine::Rect tile = ScreenRectOf("HuntTheHintButton");
  const auto grassOnTheTile = [&](const engine::image::Texture& frame) {
    for (float y = tile.y; y < tile.yMax(); y += 4.0f)
      for (float x = tile.x; x < tile.xMax(); x += 4.0f)
        if (Grass(Pixel(frame, Vec2(x, y)))) return true;
    return false;
  };
  const auto lobby = Frame("bad-tiles-lobby");
  ExpectDrawn(lobby, {"HuntTheHintButton", "StickersButton"});
  EXPECT_FALSE(grassOnTheTile(lobby)) << "a picture on the tile";
  EXPECT_TRUE(Listed("HuntTheHintButton"));
  for (const char* flag : {"downloaded_ButtonImage_default", "downloaded_ButtonImage_live", "downloaded_ButtonImage_medal"})
    EXPECT_NE(engine::prefs::GetInt(flag), 1) << flag << " calls a picture cached that did not come";
  EXPECT_EQ(Unfinished(), std::vector<fs::path>{});

  Say("@server clear");
  Say({config, "@seconds 2"});
  EXPECT_TRUE(RunUntil([&] { return engine::prefs::GetInt("downloaded_ButtonImage_live") == 1; })) << "the pictures";
  Say({HostState("menu"), "@seconds 2"});
  ASSERT_EQ(State(), "EverGreen");
  EXPECT_TRUE(RunUntil([&] { return grassOnTheTile(Screen()); }, 120)) << "the tile's picture";
  ExpectDrawn(Frame("bad-tiles-lobby-mended"), {"HuntTheHintButton"});
  EXPECT_TRUE(Listed("HuntTheHintButton"));
}

// ---- a picture late for its configuration ----

// How the host's second configuration, sent while the demo pack's picture is still on its way, lists the
// packs: a new pack before the demo pack, or the new pack alone.
struct LateFor {
  const char* name;
  bool keepsTheDemoPack;
  int width, height;
};
void PrintTo(const LateFor& c, std::ostream* os) { *os << c.name; }

class LatePackPicture : public BadConnection, public ::testing::WithParamInterface<LateFor> {
 protected:
  // The demo pack made a second pack with its own picture, the clue's, and stickers of its own.
  static std::string SecondPack(std::string pack) {
    pack = Replaced(pack, R"("id":"demo_pack")", R"("id":"second_pack")");
    pack = Replaced(pack, R"("title":"Demo pack")", R"("title":"Second pack")");
    pack = Replaced(pack, kBackground, kClue);
    for (std::size_t at = pack.find("sticker_demo_"); at != std::string::npos; at = pack.find("sticker_demo_", at))
      pack.replace(at, 13, "sticker_second_");
    return pack;
  }
  // The top left of a pack's button, inside its picture.
  static Vec2 PictureCorner(const std::string& pack) {
    const engine::Rect rect = ScreenRectOf("PackButton_" + pack);
    return {rect.x + 12.0f, rect.yMax() - 12.0f};
  }
  static bool Near(const std::array<int, 4>& got, const std::array<int, 3>& want) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(got[i] - want[i]) > 4) return false;
    return true;
  }
};

// The skies of the two pictures, at their top left.
constexpr std::array<int, 3> kDemoSky{120, 200, 250};
constexpr std::array<int, 3> kClueSky{110, 170, 230};

// The demo pack's picture stalls mid-file; the host sends a new configuration, and the packs menu is opened
// on it while the new pack's picture is held too. Once the old picture comes in whole it lands on the demo
// pack's own button, wherever the new configuration put it, or nowhere when it dropped the pack, never on
// the button that now stands in its place; the new pack keeps its title until its own picture comes, and
// then shows that one.
TEST_P(LatePackPicture, LandsOnItsOwnPacksButtonOrNone) {
  const LateFor& late = GetParam();
  Turn(late.width, late.height);
  const std::string first = ExampleLine("demo.session", R"({"action":"config")");
  const std::string open = R"("packs":[)";
  const std::size_t from = first.find(open) + open.size(), to = first.rfind("]}}");
  ASSERT_LT(from, to);
  const std::string demo = first.substr(from, to - from);
  const std::string packs = SecondPack(demo) + (late.keepsTheDemoPack ? "," + demo : "");
  const std::string second = first.substr(0, from) + packs + first.substr(to);

  Say("@server " + kBackground + " pause 300");
  Start(first);
  ASSERT_TRUE(RunUntil([&] { return Asked(kBackground) == 1; }));
  Say("@server " + kClue + " hold");
  Say({second, "@seconds 1.5"});
  ASSERT_TRUE(RunUntil([&] { return Asked(kClue) >= 1; }));
  ToThePacksMenu();
  ASSERT_EQ(State(), "Packs");
  const std::vector<std::string> buttons =
      late.keepsTheDemoPack ? std::vector<std::string>{"PackButton_second_pack", "PackButton_demo_pack"}
                            : std::vector<std::string>{"PackButton_second_pack"};

  Say("@server release " + kBackground);
  ASSERT_TRUE(RunUntil([&] { return engine::prefs::GetInt("downloaded_PackImage_demo_pack") == 1; }));
  Say("@seconds 1");
  const auto landed = Frame(std::string("late-picture-landed-") + late.name);
  ExpectDrawn(landed, buttons);
  EXPECT_FALSE(Near(Pixel(landed, PictureCorner("second_pack")), kDemoSky)) << "the demo pack's picture";
  if (late.keepsTheDemoPack) {
    EXPECT_TRUE(Near(Pixel(landed, PictureCorner("demo_pack")), kDemoSky)) << "not the demo pack's picture";
  }

  Say("@server release " + kClue);
  ASSERT_TRUE(RunUntil([&] { return engine::prefs::GetInt("downloaded_PackImage_second_pack") == 1; }));
  Say("@seconds 1");
  const auto mended = Frame(std::string("late-picture-mended-") + late.name);
  EXPECT_TRUE(Near(Pixel(mended, PictureCorner("second_pack")), kClueSky)) << "not the new pack's own picture";
  if (late.keepsTheDemoPack) {
    EXPECT_TRUE(Near(Pixel(mended, PictureCorner("demo_pack")), kDemoSky));
  }
  for (const auto& button : buttons) {
    const auto at = Locate(button);
    ASSERT_TRUE(at) << button;
    EXPECT_EQ(Reach(*at), button);
  }
  EXPECT_EQ(Unfinished(), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(Configurations, LatePackPicture,
                         ::testing::Values(LateFor{"reordered", true, 1080, 1920},
                                           LateFor{"reordered_sideways", true, 1920, 1080},
                                           LateFor{"dropped", false, 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
