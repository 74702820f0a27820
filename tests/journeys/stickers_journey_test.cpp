// A new user's sticker journey: the lobby, the packs menu, a pack downloaded, the intro, a sticker placed on
// the floor, a photo and a video saved; the frames and the saved files show the feed, the sticker and the
// watermark. Also: what a finger on and around a placed 2D or 3D sticker reaches, a pinch, the video
// tooltip put away, a slow download's progress and the remaining-downloads button upright and turned, and a
// placed sticker's sounds, its placement's and its own looping one, however late its sound lands or it shows;
// the rail of stickers that share their thumbnails; a downloaded file spoilt on the disk, fetched again with
// the next configuration.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/json.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/journeys/capture_checks.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/support/frame_checks.hpp"

namespace journeys {
namespace {

// The host's gallery additions, in order.
std::vector<fs::path> GalleryFiles(const std::string& out) {
  std::vector<fs::path> files;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (auto doc = engine::json::Document::Parse(line); doc && doc->Root()["action"].AsText() == "addtogallery")
      for (engine::json::Node path : doc->Root()["data"].Elements()) files.emplace_back(path.AsText());
  return files;
}

TEST_F(Journey, StickersFromTheLobbyToASavedPhotoAndVideo) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  const auto lobby = Frame("stickers-lobby");
  EXPECT_TRUE(ShowsFeed(lobby, {60, 200})) << "the feed behind the lobby";
  ExpectDrawn(lobby, {"StickersButton", "InteractiveButton", "LobbyCloseButton"});
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");
  ExpectDrawn(Frame("stickers-packs"), {"PackButton_demo_pack"});
  ASSERT_NO_FATAL_FAILURE(DownloadPackToTheIntro("demo_pack"));
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  EXPECT_EQ(Tracks("AR Sticker Placement"),
            std::vector<std::string>{"AR Sticker Placement|{\"contentName\":\"Sticker_sticker_demo_sunset\"}"});
  const auto placed = Frame("stickers-placed");
  ExpectDrawn(placed, {"Sprite", "DropShadow", "Shutter"});
  EXPECT_TRUE(ShowsFeed(placed, {60, 1000})) << "the feed behind the sticker";
  const auto sticker = Locate("Sprite");
  ASSERT_TRUE(sticker);
  // The rail's selected cell sits wholly behind the round shutter: just past its edge, across its
  // corners, the feed shows, and the neighbours stand clear beside it.
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  for (const Vec2 corner : {Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1), Vec2(-1, -1)})
    EXPECT_TRUE(ShowsFeed(placed, *shutter + corner * 90.0f))
        << "beside the shutter towards " << corner.x << " " << corner.y;

  KeepAPhotoAndAVideo();
  if (HasFatalFailure()) return;
  EXPECT_EQ(State(), "Sticker");

  const auto saved = GalleryFiles(out.str());
  ASSERT_EQ(saved.size(), 2u);
  ASSERT_EQ(saved[1].extension(), ".mp4");
  const auto photo = engine::image::DecodeFile(saved[0]);
  const auto video = media_test::ProbeVideo(saved[1].string());
  ASSERT_FALSE(video.frames.empty());
  const auto& middle = video.frames[video.frames.size() / 2];
  if (const char* keep = std::getenv("GLOWTIDE_JOURNEY_FRAMES"); keep != nullptr && *keep != '\0')
    engine::image::WritePng(middle, fs::path(keep) / "stickers-video-middle.png");
  for (const engine::image::Texture* picture : {&photo, &middle}) {
    SCOPED_TRACE(picture == &photo ? "photo" : "video");
    ASSERT_GT(picture->width, 0);
    // A picture is the screen scaled down.
    const float scale = static_cast<float>(picture->width) / static_cast<float>(engine::screen::Width());
    EXPECT_TRUE(ShowsFeed(*picture, Vec2(60, 1000) * scale, 24)) << "the feed";
    EXPECT_FALSE(ShowsFeed(*picture, *sticker * scale, 24)) << "the sticker";
    EXPECT_TRUE(WatermarkShows(*picture));
    ExpectLogoInItsShape(*picture);
  }
}

// The host turns the screen to landscape in the lobby. Each screen on the way to a placed sticker keeps its
// buttons on the screen, where a touch at their centre presses them, the close and back buttons in the
// corners included; back in portrait the lobby is whole again over the camera.
TEST_F(Journey, InLandscapeTheLobbyPacksIntroAndStickerScreenKeepEveryButtonInReach) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"orientlandscapeleft","data":{}})", "@frames 2"});
  ASSERT_EQ(Say("@screen"), "@screen 1920 1080 LandscapeLeft\n");
  const fs::path wide = scratch.path() / "feed-landscape.png";
  ASSERT_TRUE(engine::image::WritePng(FeedPicture(1920, 1080), wide));
  Say({"@camera-feed " + wide.string(), "@seconds 1"});
  const auto lobby = Frame("landscape-lobby");
  ExpectDrawn(lobby, {"LobbyCloseButton", "HuntTheHintButton", "InteractiveButton", "StickersButton"});
  for (const Vec2 side : {Vec2(150, 540), Vec2(1770, 540)}) EXPECT_TRUE(ShowsFeed(lobby, side)) << "the camera beside the tiles";
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");
  ExpectDrawn(Frame("landscape-packs"), {"PacksCloseButton", "PackButton_demo_pack"});
  Press("PacksCloseButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EverGreen");
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_NO_FATAL_FAILURE(DownloadPackToTheIntro("demo_pack"));
  ExpectDrawn(Frame("landscape-intro"), {"IntroOkayButton"});
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 960 400", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  ExpectDrawn(Frame("landscape-sticker"), {"StickersBackButton", "Shutter", "Sprite"});
  const auto back = Locate("StickersBackButton");
  ASSERT_TRUE(back);
  EXPECT_LT(back->x, 1920 * 0.15f) << "the back button in the top-left corner, as in the games menu";
  EXPECT_GT(back->y, 1080 * 0.85f);
  for (const char* button : {"PhotoMode", "VideoMode", "Sticker_sticker_demo_meadow"}) EXPECT_TRUE(Listed(button)) << button;
  Press("StickersBackButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");

  Say({R"({"action":"orientportrait","data":{}})", "@frames 2", "@camera-feed " + (scratch.path() / "feed.png").string()});
  ASSERT_EQ(Say("@screen"), "@screen 1080 1920 Portrait\n");
  Press("PacksCloseButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EverGreen");
  const auto again = Frame("landscape-then-portrait-lobby");
  ExpectDrawn(again, {"LobbyCloseButton", "StickersButton"});
  EXPECT_TRUE(ShowsFeed(again, {60, 200})) << "the feed behind the lobby";
}

// The contrast of white words with the lightest of what lies behind them in a strip of the frame (origin
// bottom-left): the strip's pixels are taken darkest first and the glyphs, a small part of it, left out at
// the light end, so one light button passing behind the words is enough to lower it.
float WhiteWordsContrast(const engine::image::Texture& frame, const engine::Rect& strip) {
  std::vector<float> light;
  for (int y = static_cast<int>(strip.y); y < static_cast<int>(strip.yMax()); ++y)
    for (int x = static_cast<int>(strip.x); x < static_cast<int>(strip.xMax()); ++x) {
      const std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(frame.height - 1 - y) * frame.width + x) * 4];
      float l = 0.0f;
      for (int c = 0; c < 3; ++c) {
        const float v = p[c] / 255.0f;
        l += std::array{0.2126f, 0.7152f, 0.0722f}[c] * (v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f));
      }
      light.push_back(l);
    }
  if (light.empty()) return 0.0f;
  std::sort(light.begin(), light.end());
  return 1.05f / (light[light.size() * 4 / 5] + 0.05f);
}

// The demo configuration with its one pack copied into `count` packs of their own ids ("pack_0" on), each
// with stickers of its own.
std::string ManyPacks(const std::string& config, int count) {
  const std::string open = R"("packs":[)";
  const std::size_t from = config.find(open) + open.size();
  const std::size_t to = config.rfind("]}}");
  const std::string pack = config.substr(from, to - from);
  std::string packs;
  for (int k = 0; k < count; ++k) {
    std::string copy = pack;
    const std::string k_ = std::to_string(k);
    for (const auto& [was, now] : {std::pair<std::string, std::string>{R"("id":"demo_pack")", R"("id":"pack_)" + k_ + "\""},
                                   {"sticker_demo_", "sticker_" + k_ + "_"}})
      for (std::size_t at = copy.find(was); at != std::string::npos; at = copy.find(was, at + now.size()))
        copy.replace(at, was.size(), now);
    packs += (k > 0 ? "," : "") + copy;
  }
  return config.substr(0, from) + packs + config.substr(to);
}

// Ten packs do not fit on the screen: the menu's column scrolls up under a finger to the last pack, whose
// button then opens it, and the close button stays in reach over the column.
TEST_F(Journey, APacksMenuOfMorePacksThanTheScreenHoldsScrollsToTheLastPack) {
  Start(ManyPacks(ExampleLine("demo.session", R"({"action":"config")"), 10));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "Packs");
  EXPECT_TRUE(Listed("PackButton_pack_0"));
  EXPECT_FALSE(Listed("PackButton_pack_9")) << "below the screen's foot";
  Say(std::vector<std::string>{"@drag 540 400 540 1500 1", "@seconds 1"});
  const auto scrolled = Frame("packs-scrolled");
  ExpectDrawn(scrolled, {"PackButton_pack_9", "PacksCloseButton"});
  const auto close = Locate("PacksCloseButton");
  ASSERT_TRUE(close);
  EXPECT_EQ(Reach(*close), "PacksCloseButton");
  // The title reads over the buttons that went up under it, and a finger there presses none of them.
  EXPECT_GE(WhiteWordsContrast(scrolled, {300.0f, close->y - 50.0f, 480.0f, 100.0f}), 4.5f) << "the title";
  EXPECT_EQ(Reach({100.0f, close->y}), "PacksHeaderBand");
  Press("PackButton_pack_9");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
}

class PackScrollJourney : public Journey, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Upright, sideways and on a tablet: a finger that sets off on a pack button and swipes up scrolls the
// column and opens no pack, neither while the column moves nor once it stands at its end and only stretches;
// a tap afterwards still opens the pack it lands on.
TEST_P(PackScrollJourney, ASwipeThatSetsOffOnAPackButtonScrollsTheMenuAndOpensNoPack) {
  const auto [width, height] = GetParam();
  Say({"@screen " + std::to_string(width) + " " + std::to_string(height), "@frames 2"});
  Start(ManyPacks(ExampleLine("demo.session", R"({"action":"config")"), 10));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "Packs");
  // The lowest pack button wholly above the screen's lower tenth: a swipe up from it has room to travel.
  auto lowestButton = [&]() -> std::pair<std::string, Vec2> {
    std::pair<std::string, Vec2> lowest{"", Vec2(0.0f, static_cast<float>(height))};
    for (int k = 0; k < 10; ++k) {
      const std::string name = "PackButton_pack_" + std::to_string(k);
      if (const auto at = Locate(name); at && at->y > height * 0.1f && at->y < lowest.second.y && Reach(*at) == name)
        lowest = {name, *at};
    }
    return lowest;
  };
  for (const char* swipe : {"down the column", "to its end", "past its end"}) {
    SCOPED_TRACE(swipe);
    const auto [button, at] = lowestButton();
    ASSERT_FALSE(button.empty());
    const Vec2 to = at + Vec2(0.0f, height * 0.5f);
    Say({"@drag " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(to.x) + " " +
             std::to_string(to.y) + " 1",
         "@seconds 1.5"});
    EXPECT_EQ(State(), "Packs");
    EXPECT_TRUE(Tracks("Sticker Pack Selection").empty()) << out.str();
    if (swipe == std::string("down the column")) {
      const auto moved = Locate(button);
      EXPECT_TRUE(!moved || moved->y > at.y + 100.0f) << button << " went up with the finger";
    }
  }
  const auto shown = Frame("packs-swiped-" + std::to_string(width) + "x" + std::to_string(height));
  ExpectDrawn(shown, {"PackButton_pack_9", "PacksCloseButton"});
  Press("PackButton_pack_9");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
}

INSTANTIATE_TEST_SUITE_P(Held, PackScrollJourney,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{1080, 1440}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

struct Link {
  const char* id;     // the host's "state" id
  const char* state;  // where it leads
  std::vector<std::string> buttons;  // drawn there, each pressed by a touch at its centre
};

class DeepLinkJourney : public Journey, public ::testing::WithParamInterface<Link> {};

// With the demo pack downloaded, the host sends the user from the lobby to a screen or a piece of content:
// each id leads to its screen, whose buttons are drawn and in reach, a way out among them. An id that names
// nothing known ends on the first pack's stickers, not on the bare camera.
TEST_P(DeepLinkJourney, TheHostsLinkOpensItsScreenWithItsButtonsInReach) {
  const Link& link = GetParam();
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("demo_pack"), "@seconds 1.5"});
  Press("StickersDownloadButton");
  Say("@seconds 5");
  ASSERT_EQ(State(), "EvergreenIntro");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", HostState("menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  Say({HostState(link.id), "@seconds 2.5"});
  ASSERT_EQ(State(), link.state);
  const auto frame = Frame(std::string("link-") + link.id);
  ExpectDrawn(frame, link.buttons);
  for (const auto& button : link.buttons) {
    const auto at = Locate(button);
    if (!at) continue;
    EXPECT_EQ(Reach(*at), button);
    EXPECT_TRUE(Listed(button)) << button;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, DeepLinkJourney,
    ::testing::Values(Link{"screen_packs", "Packs", {"PacksCloseButton", "PackButton_demo_pack"}},
                      Link{"screen_games", "Games", {"GamesBackButton", "Start_evergreen_basketball"}},
                      Link{"hth-qr", "HTHQRCapture", {"HTHBackButton"}},
                      Link{"hth", "HuntTheHint", {"HTHLandingCloseButton", "HTHPlayButton", "HTHMedalsButton"}},
                      Link{"demo_pack", "StickersInstructions", {"StickersBackButton"}},
                      Link{"sticker_demo_lagoon", "StickersInstructions", {"StickersBackButton"}},
                      Link{"marker_detect", "MarkersShowIntro", {"MarkersIntroContinueButton", "MarkersIntroCancelButton"}},
                      Link{"screen_dos", "DayOfShowIntro", {"DOSIntroContinueButton", "DOSIntroCancelButton"}},
                      Link{"no_such_id", "StickersInstructions", {"StickersBackButton"}}),
    [](const auto& info) {
      std::string name = info.param.id;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });



class PhotoJourney : public Journey, public ::testing::WithParamInterface<HeldWay> {
 protected:
  // The host's configuration, the screen turned, the pack downloaded from the host's sticker request, and
  // the sticker placed on the floor.
  void PlaceSticker() {
    const auto& turn = GetParam();
    PlaceStickerTurned(turn.name, turn.message, turn.width, turn.height, turn.floor);
  }
  static bool White(const std::array<int, 4>& p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }
  // Screen pixels per layout point: the two mode buttons' centres stand 200 points apart.
  float LayoutScale() {
    const auto photoMode = Locate("PhotoMode"), videoMode = Locate("VideoMode");
    EXPECT_TRUE(photoMode && videoMode);
    return photoMode && videoMode ? (videoMode->x - photoMode->x) / 200.0f : 1.0f;
  }
  static bool Near(const std::array<int, 4>& a, const std::array<int, 4>& b, int tolerance = 30) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(a[c] - b[c]) > tolerance) return false;
    return true;
  }
};

// Upright and turned: a quick second tap on the shutter while its photo is being taken takes no second
// photo, and while the gallery is still answering, the thumbnail (in the photo's shape) and the full-screen
// preview show that photo, not a blank picture. The photo holds the feed, the sticker and the watermark.
TEST_P(PhotoJourney, ADoubleTapTakesOnePhotoThatTheThumbnailAndPreviewShowAtOnce) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  const auto shutter = Locate("Shutter");
  const auto sticker = Locate("Sprite");
  ASSERT_TRUE(shutter && sticker);
  ASSERT_EQ(Reach(*shutter), "Shutter");
  const std::string tap = "@tap " + std::to_string(shutter->x) + " " + std::to_string(shutter->y);
  Say({"@permission storage granted", "@gallery notsaved", tap, "@frames 3"});
  EXPECT_NE(State(), "Stickers") << "the first tap takes a photo";
  Say({tap, "@frames 8", "@media-wait", "@seconds 1"});
  ASSERT_EQ(State(), "PictureEnd");

  const auto saved = GalleryFiles(out.str());
  ASSERT_EQ(saved.size(), 1u) << "one photo for two taps";
  ASSERT_TRUE(fs::exists(saved[0]));
  const auto photo = engine::image::DecodeFile(saved[0]);
  ASSERT_GT(photo.width, 0);
  const float scale = static_cast<float>(photo.width) / static_cast<float>(GetParam().width);
  EXPECT_FALSE(ShowsFeed(photo, *sticker * scale, 24)) << "the sticker in the photo";
  EXPECT_TRUE(ShowsFeed(photo, Vec2(60, GetParam().height / 2.0f) * scale, 24)) << "the feed in the photo";
  EXPECT_TRUE(WatermarkShows(photo));
  {
    SCOPED_TRACE("the photo's logo");
    ExpectLogoInItsShape(photo);
  }
  const auto middle = Pixel(photo, Vec2(photo.width / 2.0f, photo.height / 2.0f));

  const auto end = Frame(std::string("photo-end-") + GetParam().name);
  {
    SCOPED_TRACE("the sticker screen's logo");
    ExpectLogoInItsShape(end);
  }
  const auto thumb = Locate("PicturePreviewThumb");
  ASSERT_TRUE(thumb);
  EXPECT_FALSE(White(Pixel(end, *thumb))) << "a blank thumbnail";
  EXPECT_TRUE(Near(Pixel(end, *thumb), middle)) << "the thumbnail's middle is the photo's";
  // The thumbnail takes the photo's shape, its longer side 320 points of its canvas whichever way the photo
  // was taken (sideways the controls along the foot are drawn larger; the thumbnail is not), as it pops up.
  const auto* thumbRect = engine::ui::RectTransform::Of(*engine::World::Find("PicturePreviewThumb"));
  const engine::Rect box = thumbRect->ScreenRect();
  EXPECT_NEAR(box.width / box.height, static_cast<float>(photo.width) / static_cast<float>(photo.height), 0.02f);
  EXPECT_NEAR(std::max(thumbRect->rect().width, thumbRect->rect().height), 320.0f, 1.0f);

  Press("PicturePreviewThumb");
  Say(std::vector<std::string>{"@frames 3", "@seconds 0.5"});
  ASSERT_EQ(State(), "PicturePreview");
  const auto preview = Frame(std::string("photo-preview-") + GetParam().name);
  const auto shown = Locate("FullScreenPicturePreview");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(Near(Pixel(preview, *shown), middle)) << "the preview's middle is the photo's";
  Press("PreviewBack");
  Say("@seconds 1");
  EXPECT_EQ(State(), "PictureEnd");
  EXPECT_TRUE(Listed("PicturePreviewThumb"));
  EXPECT_EQ(GalleryFiles(out.str()).size(), 1u);
  Say("@gallery saved");  // the gallery's next answer ends the photo's save
}

// The host asks for another sticker while the user looks at a photo full screen: the sticker screen comes
// back whole, its camera view not dimmed by the preview's backdrop and its buttons in reach, and the shutter
// takes the next photo.
TEST_P(PhotoJourney, AHostRequestOverTheOpenPreviewLeavesNoBackdropOverTheStickerScreen) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  ASSERT_NO_FATAL_FAILURE(OpenThePhotosPreview());
  Say({HostState("sticker_demo_lagoon", "pre"), "@seconds 2"});
  ASSERT_EQ(State(), "Stickers");
  const auto back = Frame(std::string("preview-left-") + GetParam().name);
  EXPECT_TRUE(ShowsFeed(back, Vec2(60, GetParam().height / 2.0f))) << "the camera view, not dimmed";
  ExpectDrawn(back, {"StickersBackButton", "Shutter"});
  for (const char* button : {"StickersBackButton", "Shutter", "PhotoMode", "VideoMode"})
    EXPECT_TRUE(Listed(button)) << button;
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  EXPECT_EQ(State(), "PictureEnd");
  EXPECT_EQ(GalleryFiles(out.str()).size(), 2u);
}

// The AR engine paused and resumed while a photo is open full screen, on its own or with the whole app:
// the photo and its back button stay up, the only thing to press, and the placed sticker stays where it
// was. Back brings the sticker screen back whole around the same sticker, and its shutter takes the next
// photo.
TEST_P(PhotoJourney, APauseAndResumeOverTheOpenPreviewKeepsItAndItsBackLeadsToTheNextPhoto) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  const std::string placed = Say("@anchor");
  ASSERT_NE(placed, "@anchor none\n");
  struct Pause {
    const char* name;
    std::vector<std::string> lines;
  };
  std::size_t photos = 0;
  for (const Pause& pause : {Pause{"tracker", {"@ar pause", "@frames 2", "@ar resume"}},
                             Pause{"app", {"@pause true", "@pause false"}}}) {
    SCOPED_TRACE(pause.name);
    const std::string label = std::string(pause.name) + "-" + GetParam().name;
    ASSERT_NO_FATAL_FAILURE(OpenThePhotosPreview());
    ++photos;
    Say(pause.lines);
    Say(std::vector<std::string>{"@frames 3", "@seconds 1"});
    EXPECT_EQ(State(), "PicturePreview");
    EXPECT_EQ(Say("@anchor"), placed) << "the sticker stays put";
    ExpectDrawn(Frame("preview-resumed-" + label), {"PreviewBack"});
    EXPECT_EQ(Buttons(), std::vector<std::string>{"PreviewBack"});
    Press("PreviewBack");
    Say("@seconds 1");
    EXPECT_EQ(State(), "PictureEnd");
    EXPECT_EQ(Say("@anchor"), placed);
    ExpectDrawn(Frame("preview-resumed-back-" + label), {"Sprite", "Shutter", "StickersBackButton"});
    for (const char* button : {"StickersBackButton", "Shutter", "PhotoMode", "VideoMode", "PicturePreviewThumb"})
      EXPECT_TRUE(Listed(button)) << button;
  }
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  EXPECT_EQ(State(), "PictureEnd");
  EXPECT_EQ(GalleryFiles(out.str()).size(), photos + 1);
}

// Upright and turned: the shutter's clear middle shows the selected cell's thumbnail, the Meadow's green
// ground, and its title whole, ground between the title's ends and the ring; a switch to video fades the
// thumbnail out for the mode icon in its place, beside which only the ground shows, and a second later it
// is back.
TEST_P(PhotoJourney, TheShutterShowsTheSelectedStickersThumbnailThroughItsMiddle) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  ASSERT_EQ(Reach(*shutter), "Shutter") << "the middle still takes the press";
  const auto ground = engine::image::DecodeFile(app_test::kDemoContent / "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02" /
                                                "thumb_background.png");
  ASSERT_GT(ground.width, 0);
  const auto green = Pixel(ground, Vec2(ground.width / 2.0f, ground.height * 0.1f));
  // Low in the middle, clear of the thumbnail's round foreground and inside the orange band.
  const Vec2 inside = *shutter - Vec2(0, 50.0f * LayoutScale());
  const auto selected = Frame("shutter-thumb-" + std::string(GetParam().name));
  EXPECT_TRUE(Near(Pixel(selected, inside), green)) << "the selected thumbnail's ground under the shutter";
  EXPECT_FALSE(White(Pixel(selected, *shutter))) << "no face over it";
  const engine::GameObject* cell = engine::World::Find("Sticker_sticker_demo_meadow");
  ASSERT_NE(cell, nullptr);
  const engine::Transform* label = cell->transform().Find("Label");
  ASSERT_NE(label, nullptr);
  const engine::Rect title = engine::ui::RectTransform::Of(label->gameObject())->ScreenRect();
  auto orange = [](const std::array<int, 4>& p) { return p[0] > 200 && p[1] > 110 && p[1] < 190 && p[2] < 90; };
  auto texty = [](const std::array<int, 4>& p) { return std::min({p[0], p[1], p[2]}) > 215; };
  int titlePixels = 0;
  for (float y = title.y; y <= title.yMax(); y += 1.0f)
    for (const float step : {-1.0f, 1.0f}) {
      float x = shutter->x;
      while (std::abs(x - shutter->x) < 130.0f * LayoutScale() && !orange(Pixel(selected, Vec2(x, y)))) x += step;
      bool words = false;
      for (float in = 1; in <= 3; ++in) words |= texty(Pixel(selected, Vec2(x - step * in, y)));
      EXPECT_FALSE(words) << "the title runs under the ring at " << x << " " << y;
      for (float at = shutter->x; at != x; at += step) titlePixels += texty(Pixel(selected, Vec2(at, y))) ? 1 : 0;
    }
  EXPECT_GT(titlePixels, 100) << "the title's words in the middle";

  Press("VideoMode");
  Say("@seconds 0.7");
  const auto flashed = Frame("shutter-icon-" + std::string(GetParam().name));
  EXPECT_FALSE(Near(Pixel(flashed, *shutter), Pixel(selected, *shutter))) << "the icon in the thumbnail's place";
  EXPECT_TRUE(Near(Pixel(flashed, *shutter - Vec2(60.0f * LayoutScale(), 0)), green)) << "the ground beside the icon";
  Say("@seconds 1.5");
  const auto back = Frame("shutter-thumb-back-" + std::string(GetParam().name));
  EXPECT_TRUE(Near(Pixel(back, inside), green)) << "the thumbnail faded back in";
}

// Upright and turned: the mode icon after a switch to video shows a movie camera and after the switch back
// a photo camera, dark on the selected cell's ground; while the shutter is held the recording's progress runs
// round the shutter as a ring from the top, leaving the middle and the button's corners clear, and the
// photo/video switch is away, nothing of it drawn or in reach; the sponsor logo the recording carries lies
// clear of the back button and the title.
TEST_P(PhotoJourney, TheModeIconsTheRecordingRingWithoutTheModeSwitchAndTheRecordedLogoReadAsWhatTheyAre) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  const std::string turn = GetParam().name;
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  const float scale = LayoutScale();
  auto dark = [](const std::array<int, 4>& p) { return p[0] < 90 && p[1] < 90 && p[2] < 110; };
  // A point of the 110-point icon, (0, 0) its top-left corner.
  auto onIcon = [&](Vec2 centre, float u, float v) {
    return Vec2(centre.x + (u - 0.5f) * 110.0f * scale, centre.y - (v - 0.5f) * 110.0f * scale);
  };
  struct Icon {
    const char* button;
    const char* frame;
    bool reels;  // the movie camera's reels stand over its body; the photo camera's lens is a ring
  };
  for (const Icon& icon : {Icon{"VideoMode", "mode-icon-video-", true}, Icon{"PhotoMode", "mode-icon-photo-", false}}) {
    SCOPED_TRACE(icon.button);
    Press(icon.button);
    Say("@seconds 0.7");  // the rail cell's thumbnail faded out, the icon faded in
    const auto frame = Frame(icon.frame + turn);
    const auto at = Locate("CaptureModeIcon");
    ASSERT_TRUE(at);
    EXPECT_TRUE(dark(Pixel(frame, onIcon(*at, 0.25f, 0.62f)))) << "the camera's body";
    EXPECT_EQ(dark(Pixel(frame, onIcon(*at, 0.30f, 0.30f))), icon.reels) << "a reel";
    EXPECT_EQ(dark(Pixel(frame, onIcon(*at, 0.615f, 0.56f))), icon.reels) << "the lens's ring";
    EXPECT_FALSE(dark(Pixel(frame, onIcon(*at, 0.5f, 0.06f)))) << "the light ground round the icon";
    Say("@seconds 1");
  }

  Press("VideoMode");
  Say(std::vector<std::string>{"@seconds 1", "@permission storage granted"});
  const auto before = Frame("recording-before-" + turn);
  const auto photoMode = Locate("PhotoMode"), videoMode = Locate("VideoMode");
  ASSERT_TRUE(photoMode && videoMode);
  engine::input::FingerDown(7, *shutter);
  Say("@seconds 4.5");
  ASSERT_EQ(State(), "VideoRecording");
  const auto frame = Frame("recording-" + turn);
  for (const char* mode : {"PhotoMode", "VideoMode"}) EXPECT_FALSE(Listed(mode)) << mode << " while recording";
  for (const Vec2 at : {*photoMode, *videoMode}) {
    EXPECT_FALSE(ShowsFeed(before, at)) << "the switch at " << at.x << " " << at.y << " before the recording";
    EXPECT_TRUE(ShowsFeed(frame, at)) << "the switch at " << at.x << " " << at.y << " while recording";
  }
  engine::input::FingerUp(7);
  Say("@frames 6");
  EXPECT_EQ(State(), "VideoConfirmSave");

  auto red = [](const std::array<int, 4>& p) { return p[0] > 180 && p[1] < 110 && p[2] > 50 && p[2] < 130; };
  const float band = 94.0f * scale;  // the middle of the orange band round the face
  EXPECT_TRUE(red(Pixel(frame, *shutter + Vec2(0, band)))) << "the ring starts at the top";
  EXPECT_TRUE(red(Pixel(frame, *shutter + Vec2(band * 0.7f, band * 0.7f)))) << "and runs clockwise";
  EXPECT_FALSE(red(Pixel(frame, *shutter - Vec2(0, band)))) << "four seconds of the ten the content allows";
  EXPECT_FALSE(red(Pixel(frame, *shutter))) << "the middle stays clear";
  EXPECT_FALSE(red(Pixel(frame, *shutter + Vec2(104, 104) * scale))) << "the button's corner";

  // The logo: the sponsor's yellow, which neither the feed nor the sticker screen shows while recording.
  auto logo = [](const std::array<int, 4>& p) { return p[0] > 230 && p[1] > 190 && p[2] < 70; };
  int logoPixels = 0;
  for (int y = frame.height * 3 / 4; y < frame.height; y += 2)
    for (int x = 0; x < frame.width; x += 2) logoPixels += logo(Pixel(frame, Vec2(x, y))) ? 1 : 0;
  EXPECT_GT(logoPixels, 500) << "the recording carries the logo near the top";
  ExpectLogoInItsShape(frame);
  for (const char* name : {"StickersBackButton", "PackTitle"}) {
    const auto* object = engine::World::Find(name);
    ASSERT_NE(object, nullptr) << name;
    const engine::Rect box = engine::ui::RectTransform::Of(*object)->ScreenRect();
    int under = 0;
    // The box and a margin round it: a logo behind the button shows at its edges.
    for (float y = box.y - 12; y <= box.yMax() + 12; y += 2)
      for (float x = box.x - 12; x <= box.xMax() + 12; x += 2) under += logo(Pixel(frame, Vec2(x, y))) ? 1 : 0;
    EXPECT_EQ(under, 0) << "the logo at " << name;
    EXPECT_EQ(Pixel(frame, box.center()), Pixel(before, box.center())) << name << " as before the recording";
  }
}

// Upright and turned: a recording the user answers "No" to leaves no file behind and the host hears
// nothing of it; the next one, kept, is the one file in the videos folder and reaches the host's gallery.
TEST_P(PhotoJourney, ADeclinedRecordingLeavesNoFileAndAKeptOneReachesTheGallery) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  const fs::path videos = fs::path(engine::paths::PersistentDataPath()) / "Videos";
  auto files = [&videos] {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(videos, ec)) found.push_back(entry.path());
    return found;
  };
  Say("@permission storage granted");
  Press("VideoMode");
  Say("@seconds 1");
  for (const char* answer : {"VideoSaveNo", "VideoSaveYes"}) {
    SCOPED_TRACE(answer);
    Press("Shutter", "2");
    Say(std::vector<std::string>{"@frames 6", "@media-wait", "@seconds 0.5"});
    ASSERT_EQ(State(), "VideoConfirmSave");
    ASSERT_EQ(files().size(), 1u) << "the finished recording, waiting for the answer";
    ExpectDrawn(Frame(std::string("video-confirm-") + GetParam().name), {"VideoSaveYes", "VideoSaveNo"});
    EXPECT_FALSE(Listed("PhotoMode")) << "the photo/video switch under the question";
    Press(answer);
    // The answer's frames, the recorder's and the file worker's results.
    Say({"@seconds 0.5", "@media-wait", "@media-wait", "@frames 2"});
    EXPECT_EQ(State(), "Sticker");
    Say("@seconds 0.5");
    ExpectDrawn(Frame(std::string("video-answered-") + GetParam().name), {"PhotoMode", "VideoMode"});
    EXPECT_TRUE(Listed("PhotoMode")) << "the switch back with the stickers";
    Say("@seconds 1");
  }
  const auto saved = GalleryFiles(out.str());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(files(), std::vector<fs::path>{saved[0]});
  EXPECT_FALSE(media_test::ProbeVideo(saved[0].string()).frames.empty());
}

INSTANTIATE_TEST_SUITE_P(Turns, PhotoJourney,
                         ::testing::Values(HeldWay{"upright", "orientportrait", 1080, 1920, {540, 700}},
                                           HeldWay{"sideways", "orientlandscapeleft", 1920, 1080, {960, 400}},
                                           HeldWay{"tall", "orientportrait", 1080, 2340, {540, 800}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FirstCapture {
  const char* name;
  std::vector<std::string> before;  // said before the host's sticker request
  const char* scene;                // a scene built on the way, or none
};
void PrintTo(const FirstCapture& way, std::ostream* os) { *os << way.name; }

class FirstCaptureJourney : public Journey, public ::testing::WithParamInterface<FirstCapture> {
 protected:
  // The row's way to a sticker placed on the floor, upright.
  void PlaceTheRowsSticker() {
    std::vector<std::string> built;
    const engine::Connection building =
        engine::Scenes::OnBuilding().Connect([&built](const std::string& path) { built.push_back(path); });
    ASSERT_NO_FATAL_FAILURE(
        PlaceStickerTurned(GetParam().name, "orientportrait", 1080, 1920, {540, 700}, GetParam().before));
    if (GetParam().scene != nullptr) {
      EXPECT_NE(std::find(built.begin(), built.end(), GetParam().scene), built.end()) << GetParam().scene;
    }
  }
};

// The first recording of a run, on a sticker the host linked to before any lobby or after a scene of its
// own (the clue scanner's) came and went: its save question shows with both answers, and the kept video
// reaches the gallery.
TEST_P(FirstCaptureJourney, TheFirstRecordingAsksToSaveAndTheKeptVideoReachesTheGallery) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheRowsSticker());
  Say("@permission storage granted");
  Press("VideoMode");
  Say("@seconds 1");
  Press("Shutter", "2");
  Say(std::vector<std::string>{"@frames 6", "@media-wait", "@seconds 0.5"});
  ASSERT_EQ(State(), "VideoConfirmSave");
  ExpectDrawn(Frame(std::string("first-recording-") + GetParam().name), {"VideoSaveYes", "VideoSaveNo"});
  Press("VideoSaveYes");
  Say({"@seconds 0.5", "@media-wait", "@media-wait", "@frames 2"});
  EXPECT_EQ(State(), "Sticker");
  EXPECT_EQ(GalleryFiles(out.str()).size(), 1u);
}

// The first photo of a run, the storage never asked for, on either way: the storage request shows with its
// continue and cancel, and the continue's grant saves the photo to the gallery.
TEST_P(FirstCaptureJourney, TheFirstPhotoAsksForTheStorageAndItsGrantKeepsThePhoto) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheRowsSticker());
  Say("@permission storage grant-on-ask");
  Press("Shutter");
  Say(std::vector<std::string>{"@frames 8", "@seconds 1"});
  ASSERT_EQ(State(), "AllowSaveAsk");
  ExpectDrawn(Frame(std::string("first-storage-request-") + GetParam().name), {"Continue", "Cancel"});
  EXPECT_TRUE(GalleryFiles(out.str()).empty());
  Press("Continue");
  Say({"@seconds 2", "@media-wait", "@seconds 1"});
  EXPECT_EQ(State(), "PictureEnd");
  EXPECT_EQ(GalleryFiles(out.str()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FirstCaptureJourney,
    ::testing::Values(FirstCapture{"linked_before_the_lobby", {}, nullptr},
                      FirstCapture{"after_the_clue_scanner_scene",
                                     {HostState("menu"), "@seconds 1.5", HostState("hth-qr"), "@seconds 2",
                                      HostState("menu"), "@seconds 2"},
                                     "Scenes/Markers"}),
    [](const auto& info) { return std::string(info.param.name); });

class RemainingButtonJourney : public Journey, public ::testing::WithParamInterface<HeldWay> {};

// Upright and turned: the large download cancelled, the button that counts the stickers still to download
// stands wholly on the screen, a touch anywhere on it presses it, and it asks the download question again.
TEST_P(RemainingButtonJourney, TheRemainingDownloadsButtonStandsWhollyOnTheScreen) {
  const HeldWay& turn = GetParam();
  std::string config = ExampleLine("demo.session", R"({"action":"config")");
  const std::string data = R"({"action":"config","data":{)";
  ASSERT_EQ(config.rfind(data, 0), 0u);
  config.insert(data.size(), R"("stickers_download_threshold":1,)");
  Start(config);
  Say({std::string(R"({"action":")") + turn.message + R"(","data":{}})", "@frames 2", HostState("demo_pack"),
       "@frames 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  Say("@seconds 2");
  Press("StickersWiFiCancelButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  engine::GameObject* button = engine::World::Find("StickersRemainingButton");
  ASSERT_NE(button, nullptr);
  const engine::Rect rect = engine::ui::RectTransform::Of(*button)->ScreenRect();
  EXPECT_GE(rect.x, 0.0f);
  EXPECT_GE(rect.y, 0.0f);
  EXPECT_LE(rect.x + rect.width, static_cast<float>(turn.width));
  EXPECT_LE(rect.y + rect.height, static_cast<float>(turn.height));
  const auto frame = Frame(std::string("remaining-") + turn.name);
  for (const Vec2 corner : {Vec2(rect.x + 8, rect.y + 8), Vec2(rect.x + rect.width - 8, rect.y + 8),
                            Vec2(rect.x + 8, rect.y + rect.height - 8),
                            Vec2(rect.x + rect.width - 8, rect.y + rect.height - 8)}) {
    EXPECT_EQ(Reach(corner), "StickersRemainingButton") << corner.x << " " << corner.y;
    EXPECT_FALSE(ShowsFeed(frame, corner)) << "drawn at " << corner.x << " " << corner.y;
  }
  Press("StickersRemainingButton");
  Say("@seconds 1");
  EXPECT_TRUE(Listed("StickersDownloadButton"));
}

INSTANTIATE_TEST_SUITE_P(Turns, RemainingButtonJourney,
                         ::testing::Values(HeldWay{"upright", "orientportrait", 1080, 1920, {540, 700}},
                                           HeldWay{"sideways", "orientlandscapeleft", 1920, 1080, {960, 400}},
                                           HeldWay{"tall", "orientportrait", 1080, 2340, {540, 800}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys

namespace journeys {
namespace {

// The demo configuration with its first sticker made the built-in 3D ball.
std::string WithTheBallFirst(std::string config) {
  for (const auto& [was, now] : {std::pair<std::string, std::string>{R"("id":"sticker_demo_sunset")",
                                                                     R"("id":"sticker_bball_sticker")"},
                                 {R"("type":"2d")", R"("type":"3d")"}})
    if (const auto at = config.find(was); at != std::string::npos) config.replace(at, was.size(), now);
  return config;
}

class PlacedStickerJourney : public Journey {
 protected:
  struct Drawn {
    int left, right, bottom, top;  // screen pixels, origin bottom-left
  };
  // The extent of what is drawn over the feed around `from`, as far as it reaches without crossing the feed.
  static Drawn DrawnAround(const engine::image::Texture& frame, Vec2 from) {
    Drawn box{static_cast<int>(from.x), static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(from.y)};
    std::vector<char> seen(static_cast<std::size_t>(frame.width) * frame.height, 0);
    std::vector<std::pair<int, int>> todo{{box.left, box.bottom}};
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
      char& mark = seen[static_cast<std::size_t>(y) * frame.width + x];
      if (mark != 0) continue;
      mark = 1;
      if (ShowsFeed(frame, Vec2(static_cast<float>(x), static_cast<float>(y)), 3)) continue;
      box = {std::min(box.left, x), std::max(box.right, x), std::min(box.bottom, y), std::max(box.top, y)};
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) todo.emplace_back(x + dx, y + dy);
    }
    return box;
  }
};

struct PlacedKind {
  const char* name;
  bool ball;         // the built-in 3D ball first, else the demo's 2D sprite sheet
  const char* part;  // the object @locate finds on the drawn sticker
};
void PrintTo(const PlacedKind& kind, std::ostream* os) { *os << kind.name; }

class StickerTouchJourney : public PlacedStickerJourney, public ::testing::WithParamInterface<PlacedKind> {};

// A placed sticker takes the touches that land on it, to turn or move it, and no others: a finger on the
// floor beside or above it, farther from it than half its drawn width or its drawn height, reaches the
// floor, where a tap or a hold moves the placement.
TEST_P(StickerTouchJourney, AFingerReachesThePlacedStickerOnlyOnAndRightAroundWhereItIsDrawn) {
  const std::string demo = ExampleLine("demo.session", R"({"action":"config")");
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(GetParam().ball ? WithTheBallFirst(demo) : demo, Vec2(540, 900)));
  const auto on = Locate(GetParam().part);
  ASSERT_TRUE(on);
  const std::string reached = Reach(*on);
  ASSERT_EQ(reached.rfind("world ", 0), 0u) << "a finger on the sticker reaches it, not " << reached;
  const Drawn drawn = DrawnAround(Frame(std::string("sticker-touch-") + GetParam().name), *on);
  const int width = drawn.right - drawn.left, height = drawn.top - drawn.bottom;
  ASSERT_GT(width, 40);
  ASSERT_GT(height, 40);
  ASSERT_LT(width, 900) << "the sticker, not the whole view";
  int reaching = 0;
  for (int y = 700; y < 1700; y += 40)
    for (int x = 20; x < 1080; x += 40) {
      if (Reach(Vec2(static_cast<float>(x), static_cast<float>(y))) != reached) continue;
      ++reaching;
      EXPECT_TRUE(x >= drawn.left - width / 2 && x <= drawn.right + width / 2 && y >= drawn.bottom - height &&
                  y <= drawn.top + height)
          << x << " " << y << " reaches the sticker drawn over " << drawn.left << "-" << drawn.right << " x "
          << drawn.bottom << "-" << drawn.top;
    }
  EXPECT_GT(reaching, 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StickerTouchJourney,
                         ::testing::Values(PlacedKind{"sprite_sheet", false, "Sprite"},
                                           PlacedKind{"ball", true, "Shape"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The demo's 2D sticker placed by a tap stands on the floor there: what it draws (its picture over its
// shadow) ends at the tapped point, nothing of it sunk below, and its foot's margin in the sheet apart,
// it reaches down close to that point.
TEST_F(PlacedStickerJourney, TheTwoDimensionalStickerStandsOnTheTappedPoint) {
  const Vec2 tapped(540, 900);
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), tapped));
  const auto at = Locate("Sprite");
  ASSERT_TRUE(at);
  const Drawn drawn = DrawnAround(Frame("sticker-on-the-floor"), *at);
  const int height = drawn.top - drawn.bottom;
  ASSERT_GT(height, 40);
  EXPECT_GE(drawn.bottom, tapped.y - 6) << "drawn down to " << drawn.bottom;
  EXPECT_LE(drawn.bottom, tapped.y + height / 4) << "drawn down to " << drawn.bottom;
}

// On this 420-dpi phone a finger that slips a little while it taps a sticker on the rail still picks that
// sticker: the rail comes to rest on it and it is the one placed. A longer slide moves the rail instead and
// picks nothing by itself.
TEST_F(PlacedStickerJourney, AStickerTappedOnTheRailWithAFingerThatSlipsALittleIsStillPicked) {
  struct Slip {
    const char* cell;
    float pixels;
    bool picks;
  };
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 900)));
  const auto tip = Locate("NewTooltip");
  ASSERT_TRUE(tip);
  Say({"@tap " + std::to_string(tip->x) + " " + std::to_string(tip->y), "@seconds 1"});
  for (const Slip slip : {Slip{"Sticker_sticker_demo_lagoon", 12, true}, Slip{"Sticker_sticker_demo_meadow", 18, true},
                          Slip{"Sticker_sticker_demo_lagoon", 40, false}}) {
    SCOPED_TRACE(std::string(slip.cell) + " " + std::to_string(slip.pixels));
    const auto cell = Locate(slip.cell);
    ASSERT_TRUE(cell);
    ASSERT_EQ(Reach(*cell), slip.cell);
    const std::size_t placedBefore = Tracks("AR Sticker Placement").size();
    Say({"@drag " + std::to_string(cell->x) + " " + std::to_string(cell->y) + " " + std::to_string(cell->x) + " " +
             std::to_string(cell->y + slip.pixels) + " 0.2",
         "@seconds 3"});
    const auto placed = Tracks("AR Sticker Placement");
    const auto after = Locate(slip.cell);
    ASSERT_TRUE(after);
    if (slip.picks) {
      ASSERT_EQ(placed.size(), placedBefore + 1);
      EXPECT_NE(placed.back().find(slip.cell), std::string::npos) << placed.back();
      EXPECT_NEAR(after->x, 540.0f, 3.0f) << "the rail rests on the tapped sticker";
    } else {
      EXPECT_EQ(placed.size(), placedBefore) << placed.back();
      EXPECT_NEAR(after->x, cell->x, 3.0f) << "the rail stays where it was";
    }
    ExpectDrawn(Frame("rail-slip-" + std::to_string(static_cast<int>(slip.pixels))), {"Shutter", "Sprite", slip.cell});
  }
}

// A second cell of the rail tapped while the rail still scrolls to the first one tapped: the rail comes to
// rest on the second, under the shutter, and that is the sticker drawn on the floor; the sticker already
// placed, tapped on the way back, stays without being placed again.
TEST_F(PlacedStickerJourney, ACellTappedWhileTheRailStillScrollsIsTheOneItRestsOnAndTheOneOnTheFloor) {
  struct QuickTaps {
    const char* first;
    const char* second;
    int frames;      // between the two taps
    int placements;  // new placements; the second's sticker is on the floor after them
  };
  // The demo stickers' pictures by their strongest colour: sunset red, meadow green, lagoon blue.
  const std::map<std::string, int> channel{{"sunset", 0}, {"meadow", 1}, {"lagoon", 2}};
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 900)));
  const auto tip = Locate("NewTooltip");
  ASSERT_TRUE(tip);
  Say({"@tap " + std::to_string(tip->x) + " " + std::to_string(tip->y), "@seconds 1"});
  const auto tap = [this](const std::string& sticker, int frames) {
    const auto at = Locate("Sticker_sticker_demo_" + sticker);
    ASSERT_TRUE(at) << sticker;
    ASSERT_EQ(Reach(*at), "Sticker_sticker_demo_" + sticker) << "clear of the shutter";
    Say({"@tap " + std::to_string(at->x) + " " + std::to_string(at->y), "@frames " + std::to_string(frames)});
  };
  // From sunset: lagoon, two cells on, then meadow on the way; then sunset and lagoon on either side of
  // meadow; then from lagoon on to sunset, and lagoon again once it has left the shutter.
  for (const QuickTaps taps :
       {QuickTaps{"lagoon", "meadow", 6, 1}, {"sunset", "lagoon", 6, 1}, {"sunset", "lagoon", 20, 0}}) {
    SCOPED_TRACE(std::string(taps.first) + " then " + taps.second);
    const std::size_t before = Tracks("AR Sticker Placement").size();
    ASSERT_NO_FATAL_FAILURE(tap(taps.first, taps.frames));
    ASSERT_NO_FATAL_FAILURE(tap(taps.second, 1));
    Say("@seconds 3");
    const std::string cell = std::string("Sticker_sticker_demo_") + taps.second;
    const auto rests = Locate(cell);
    ASSERT_TRUE(rests);
    EXPECT_NEAR(rests->x, 540.0f, 3.0f) << "the rail rests on the second cell tapped";
    const auto placed = Tracks("AR Sticker Placement");
    ASSERT_EQ(placed.size(), before + taps.placements);
    EXPECT_NE(placed.back().find(cell), std::string::npos) << placed.back();
    const auto frame =
        Frame(std::string("quick-taps-") + taps.first + "-" + taps.second + "-" + std::to_string(taps.frames));
    ExpectDrawn(frame, {"Sprite", "Shutter", cell});
    const auto sprite = Locate("Sprite");
    ASSERT_TRUE(sprite);
    const Drawn drawn = DrawnAround(frame, *sprite);
    ASSERT_GT(drawn.right - drawn.left, 40);
    int strongest[3] = {0, 0, 0};
    for (int y = drawn.bottom; y <= drawn.top; y += 2)
      for (int x = drawn.left; x <= drawn.right; x += 2) {
        const auto p = Pixel(frame, Vec2(static_cast<float>(x), static_cast<float>(y)));
        for (int c = 0; c < 3; ++c)
          if (p[c] > p[(c + 1) % 3] + 60 && p[c] > p[(c + 2) % 3] + 60) ++strongest[c];
      }
    const int expected = channel.at(taps.second);
    EXPECT_GT(strongest[expected], 4 * (strongest[(expected + 1) % 3] + strongest[(expected + 2) % 3]))
        << "the floor shows " << taps.second << ": " << strongest[0] << " " << strongest[1] << " " << strongest[2];
  }
}

// Two fingers spread anywhere over the sticker screen grow the placed sticker up to its largest scale and
// drawn together shrink it down to its smallest; the next sticker chosen on the rail pops up at the size
// the user last pinched to.
TEST_F(PlacedStickerJourney, APinchScalesThePlacedStickerWithinItsLimitsAndTheNextStickerStartsThere) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 900)));
  const auto tip = Locate("NewTooltip");
  ASSERT_TRUE(tip);
  Say({"@tap " + std::to_string(tip->x) + " " + std::to_string(tip->y), "@seconds 1"});
  const auto width = [this](const std::string& frame) {
    const auto at = Locate("Sprite");
    if (!at) return 0;
    const Drawn drawn = DrawnAround(Frame(frame), *at);
    return drawn.right - drawn.left;
  };
  const float placed = static_cast<float>(width("pinch-placed"));
  ASSERT_GT(placed, 100.0f);
  Say(std::vector<std::string>{"@pinch 540 1300 200 900 0.5", "@seconds 0.5"});
  EXPECT_NEAR(width("pinch-spread") / placed, 1.5f, 0.12f) << "grown to its largest, 1.5";
  Say(std::vector<std::string>{"@drag 700 160 440 160 1", "@seconds 3"});
  ASSERT_EQ(Tracks("AR Sticker Placement").size(), 2u);
  const float next = static_cast<float>(width("pinch-next"));
  EXPECT_GT(next / placed, 1.3f) << "the next sticker at the pinched size";
  Say(std::vector<std::string>{"@pinch 540 1300 900 100 0.5", "@seconds 0.5"});
  EXPECT_NEAR(width("pinch-drawn-together") / next, 0.5f, 0.08f) << "shrunk to its smallest, 0.75";
  EXPECT_EQ(State(), "Stickers");
}

// The size a pinch leaves lasts as long as the app runs; the app started again places the sticker at the
// size it comes in, drawn as wide as the first start drew it before any pinch.
TEST_F(PlacedStickerJourney, APinchedSizeEndsWithTheRunOfTheAppAndTheNextStartPlacesTheStickerAtItsOwnSize) {
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  const auto width = [this](const std::string& frame) {
    if (const auto tip = Locate("NewTooltip"))
      Say({"@tap " + std::to_string(tip->x) + " " + std::to_string(tip->y), "@seconds 1"});
    const auto at = Locate("Sprite");
    if (!at) return 0.0f;
    const Drawn drawn = DrawnAround(Frame(frame), *at);
    return static_cast<float>(drawn.right - drawn.left);
  };
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(config, Vec2(540, 900)));
  const float placed = width("pinch-restart-placed");
  ASSERT_GT(placed, 100.0f);
  Say(std::vector<std::string>{"@pinch 540 1300 200 900 0.5", "@seconds 0.5"});
  ASSERT_NEAR(width("pinch-restart-spread") / placed, 1.5f, 0.12f) << "grown to its largest, 1.5";

  Restart();
  device->SetDemoUrl(server.BaseUrl());
  device->SetDemoServer(&server);
  Say({"@permission camera granted", "@watch", "@camera-feed " + (scratch.path() / "feed.png").string(),
       "@seconds 1", config, "@seconds 1.5", HostState("demo_pack"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EvergreenIntro") << "the pack kept from the first run";
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 900", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  EXPECT_NEAR(width("pinch-restart-again") / placed, 1.0f, 0.05f) << "at its own size, not the last run's pinch";
}

// A slow download: while one of the pack's files is still on its way the user sees what is happening and
// how much is left, the bar filled part of the way along its whole length; once the file is in, the
// sticker screen's intro opens.
TEST_F(Journey, ASlowStickerDownloadShowsItsProgressUntilItsLastFileArrives) {
  const std::string slow = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e03/sprite_sheet.png";
  glowtide::app::LoopbackRoute held;
  held.hold = true;
  server.SetRoute(slow, held);
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("demo_pack"), "@frames 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  const auto asked = [this, &slow] {
    const auto log = server.RequestLog();
    return std::find(log.begin(), log.end(), slow) != log.end();
  };
  ASSERT_TRUE(RunUntil(asked));
  Say("@seconds 0.5");
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
  const auto frame = Frame("download-slow");
  ExpectDrawn(frame, {"StickersProgressText", "StickersProgressBar"});
  const auto bar = Locate("StickersProgressBar");
  ASSERT_TRUE(bar);
  const auto filled = [&](float along) {
    const auto p = Pixel(frame, Vec2(bar->x + along * 390.0f, bar->y));
    return p[0] > 200 && p[1] > 170 && p[2] < 110;
  };
  EXPECT_TRUE(filled(-1.0f)) << "the bar's start is filled";
  EXPECT_FALSE(filled(1.0f)) << "its end waits for the held file";
  EXPECT_FALSE(ShowsFeed(frame, Vec2(bar->x + 390.0f, bar->y))) << "its whole length shows";
  server.Release(slow);
  EXPECT_TRUE(RunUntil([this] { return State() == "EvergreenIntro"; }));
}

// The phone turned sideways and back while a sticker stands on the floor: it stays placed and drawn, the
// sticker screen's buttons stay in reach, and upright again it stands where it stood.
TEST_F(PlacedStickerJourney, TurningThePhoneWithAStickerPlacedKeepsItOnTheFloorAndTheButtonsInReach) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 900)));
  const auto upright = Locate("Sprite");
  const std::string anchor = Say("@anchor");
  ASSERT_TRUE(upright);
  for (const auto& [message, name] : {std::pair{"orientlandscapeleft", "sideways"}, {"orientportrait", "upright"}}) {
    Say({std::string(R"({"action":")") + message + R"(","data":{}})", "@frames 2", "@seconds 0.5"});
    EXPECT_EQ(State(), "Stickers") << name;
    EXPECT_EQ(Say("@anchor"), anchor) << name;
    const auto frame = Frame(std::string("turned-with-sticker-") + name);
    ExpectDrawn(frame, {"Sprite", "StickersBackButton", "Shutter"});
    for (const char* button : {"StickersBackButton", "Shutter", "PhotoMode", "VideoMode"}) {
      const auto at = Locate(button);
      ASSERT_TRUE(at) << button << " " << name;
      EXPECT_EQ(Reach(*at), button) << name;
    }
  }
  const auto back = Locate("Sprite");
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->x, upright->x, 2.0f);
  EXPECT_NEAR(back->y, upright->y, 2.0f);
}

// The video tooltip over the first sticker screen takes the tap that puts it away, so the sticker behind it
// is not touched; once put away it does not come back on the next visit.
TEST_F(PlacedStickerJourney, TheVideoTooltipTakesTheTapThatPutsItAwayForGood) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 700)));
  const auto tip = Locate("TooltipText");
  ASSERT_TRUE(tip);
  ExpectDrawn(Frame("tooltip-shown"), {"TooltipText"});
  EXPECT_EQ(Reach(*tip), "NewTooltip");
  Say({"@tap " + std::to_string(tip->x) + " " + std::to_string(tip->y), "@seconds 1"});
  EXPECT_FALSE(Locate("TooltipText"));
  EXPECT_NE(Reach(*tip), "NewTooltip") << "the tooltip put away takes no touches";
  EXPECT_EQ(State(), "Stickers");
  Press("StickersBackButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");
  Press("PackButton_demo_pack");
  Say("@seconds 2");
  ASSERT_EQ(State(), "Stickers");
  EXPECT_FALSE(Locate("TooltipText")) << "shown again";
  EXPECT_TRUE(ShowsFeed(Frame("tooltip-gone"), *tip)) << "the camera view where the tooltip was";
}

class TooltipAwayJourney : public PlacedStickerJourney, public ::testing::WithParamInterface<HeldWay> {};

// The tooltip tapped away leaves with its words and bubble together: from the next frame on no wordless
// bubble stands over the camera while its hide runs out.
TEST_P(TooltipAwayJourney, TheTappedTooltipsBubbleGoesWithItsWords) {
  const HeldWay& held = GetParam();
  ASSERT_NO_FATAL_FAILURE(PlaceStickerTurned(held.name, held.message, held.width, held.height, held.floor));
  const auto tip = Locate("TooltipText");
  ASSERT_TRUE(tip);
  const engine::Rect bubble = ScreenRectOf("NewTooltip");
  // A point of the bubble clear of its words and badge gives the bubble's colour.
  const Vec2 corner(bubble.x + 8.0f, bubble.y + 8.0f);
  const auto shown = Frame("tooltip-shown-" + std::string(held.name));
  const auto colour = Pixel(shown, corner);
  const auto bubblePixels = [&](const engine::image::Texture& frame) {
    int count = 0;
    for (int y = static_cast<int>(bubble.y); y < static_cast<int>(bubble.yMax()); y += 4)
      for (int x = static_cast<int>(bubble.x); x < static_cast<int>(bubble.xMax()); x += 4) {
        const auto at = Pixel(frame, Vec2(static_cast<float>(x), static_cast<float>(y)));
        if (std::abs(at[0] - colour[0]) <= 3 && std::abs(at[1] - colour[1]) <= 3 && std::abs(at[2] - colour[2]) <= 3)
          ++count;
      }
    return count;
  };
  ASSERT_GT(bubblePixels(shown), 100) << "the bubble drawn before the tap";
  Say("@tap " + std::to_string(tip->x) + " " + std::to_string(tip->y));
  for (int frame = 1; frame <= 3; ++frame) {
    Say("@frames 1");
    SCOPED_TRACE("frame " + std::to_string(frame) + " after the tap");
    EXPECT_EQ(bubblePixels(Frame("tooltip-away-" + std::string(held.name) + "-" + std::to_string(frame))), 0);
  }
  EXPECT_NE(Reach(*tip), "NewTooltip");
  EXPECT_EQ(State(), "Stickers");
}

INSTANTIATE_TEST_SUITE_P(Held, TooltipAwayJourney,
                         ::testing::Values(HeldWay{"upright", "orientportrait", 1080, 1920, {540, 700}},
                                           HeldWay{"sideways", "orientlandscapeleft", 1920, 1080, {960, 400}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys

namespace journeys {
namespace {

// Whatever a finger can press on the sticker screen is in the device's list of buttons: everything a touch
// anywhere on the screen reaches that takes a press or a click (the rail's strip is dragged), the sponsor's
// logo among them, whose press reaches the sponsor.
TEST_F(PlacedStickerJourney, TheButtonListHoldsEverythingAFingerCanPressOnTheStickerScreen) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 700)));
  const auto listed = Buttons();
  std::set<std::string> reached;
  for (int y = 20; y < engine::screen::Height(); y += 50)
    for (int x = 20; x < engine::screen::Width(); x += 50) {
      const std::string name = Reach(Vec2(static_cast<float>(x), static_cast<float>(y)));
      const engine::GameObject* go = engine::World::Find(name);
      using engine::ui::ExecuteEvents, engine::ui::PointerEvent;
      // The rail's strip is dragged, not pressed.
      if (go != nullptr && !ExecuteEvents::CanHandle(go, PointerEvent::BeginDrag) &&
          (ExecuteEvents::CanHandle(go, PointerEvent::Down) || ExecuteEvents::CanHandle(go, PointerEvent::Click)))
        reached.insert(name);
    }
  for (const auto& name : reached)
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " takes a press, not listed";
  EXPECT_TRUE(reached.count("SponsorButton") != 0) << ::testing::PrintToString(reached);
  Press("SponsorButton");
  Say("@seconds 1");
  EXPECT_EQ(Tracks("Ad Sponsor Logo Tapped").size(), 1u);
  EXPECT_TRUE(Listed("SponsorContinue")) << ::testing::PrintToString(Buttons());
}

// The host links a sticker the pack has locked. Its pack downloads and the rail comes up on it, its cell
// showing the padlock above its title, but nothing stands on the floor; a tap on another sticker of the
// pack places that one.
TEST_F(PlacedStickerJourney, ALinkedLockedStickerShowsItsPadlockOnTheRailAndIsNotPlaced) {
  const std::string config =
      Replaced(ExampleLine("demo.session", R"({"action":"config")"),
               R"("id":"sticker_demo_lagoon","title":"Lagoon","state":"unlocked")",
               R"("id":"sticker_demo_lagoon","title":"Lagoon","state":"locked","is_locked":true)");
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(config, Vec2(540, 900), "sticker_demo_lagoon"));
  EXPECT_EQ(Tracks("AR Sticker Placement"), std::vector<std::string>{});
  EXPECT_FALSE(Locate("Sprite")) << "a locked sticker on the floor";
  const auto railed = Frame("locked-sticker-rail");
  EXPECT_TRUE(ShowsFeed(railed, {540, 900})) << "the floor where the tap was";
  const engine::Rect locked = ScreenRectOf("Sticker_sticker_demo_lagoon");
  ASSERT_GT(locked.width, 0.0f);
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  EXPECT_LT(std::abs(locked.center().x - shutter->x), 2.0f) << "the rail rests on the linked sticker";
  // The padlock's dark body, left of its keyhole, in the cell's upper part above the title plate.
  const auto body = Pixel(railed, locked.center() + Vec2(-locked.width * 0.1f, locked.height * 0.28f));
  EXPECT_TRUE(body[0] < 100 && body[1] < 100 && body[2] < 110 && std::abs(body[2] - body[0]) < 30)
      << body[0] << " " << body[1] << " " << body[2];

  Press("Sticker_sticker_demo_sunset");
  Say("@seconds 3");
  EXPECT_EQ(Tracks("AR Sticker Placement"),
            std::vector<std::string>{R"(AR Sticker Placement|{"contentName":"Sticker_sticker_demo_sunset"})"});
  ExpectDrawn(Frame("locked-sticker-then-sunset"), {"Sprite"});
}

// The selected rail cell's title reads against what it is drawn on, whatever the pack's cell pictures:
// its words stand out from their ground at least as small text must (4.5:1).
TEST_F(PlacedStickerJourney, TheSelectedRailCellsTitleReadsOnItsPicture) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 700)));
  const auto frame = Frame("rail-titles");
  const auto* shutter = engine::World::Find("Shutter");
  ASSERT_NE(shutter, nullptr);
  const Vec2 middle = engine::ui::RectTransform::Of(*shutter)->ScreenRect().center();
  int seen = 0;
  for (const engine::ui::Text* text : engine::World::FindAll<engine::ui::Text>()) {
    const engine::GameObject* go = &text->gameObject();
    if (go->name != "Label" || go->transform().parent() == nullptr ||
        go->transform().parent()->gameObject().name.rfind("Sticker_", 0) != 0)
      continue;
    const engine::Rect box = engine::ui::RectTransform::Of(*go)->ScreenRect();
    if (!box.Contains(middle) && std::abs(box.center().x - middle.x) > 1.0f) continue;  // the selected cell only
    ++seen;
    EXPECT_GE(TextContrast(frame, LinesOf(frame, *text)), 4.5)
        << "the title of " << go->transform().parent()->gameObject().name;
  }
  EXPECT_EQ(seen, 1);
}

// A child points the camera at a white table: the titles drawn over the camera view, the sticker screen's
// pack title and the games menu's title and game name, stand out from what lies behind them by 4.5:1 and
// more, on the dark see-through band or plate under them, even over the whitest picture.
TEST_F(Journey, OverALightCameraPictureTheTitlesOverTheCameraStillRead) {
  const fs::path white = scratch.path() / "white.png";
  engine::image::Texture light{1080, 1920, std::vector<std::uint8_t>(std::size_t{1080} * 1920 * 4, 255)};
  ASSERT_TRUE(engine::image::WritePng(light, white));
  Say("@camera-feed " + white.string());
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_NO_FATAL_FAILURE(DownloadPackToTheIntro("demo_pack"));
  Press("IntroOkayButton");
  Say({"@seconds 1", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  EXPECT_GE(TextContrast(Frame("light-feed-stickers"), ScreenRectOf("PackTitle")), 4.5) << "the pack's title";

  Press("StickersBackButton");
  Say("@seconds 1.5");
  Press("PacksCloseButton");
  Say("@seconds 1.5");
  Press("InteractiveButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Games");
  const auto frame = Frame("light-feed-games");
  const engine::GameObject* panel = engine::World::Find("GamesPanel");
  ASSERT_NE(panel, nullptr);
  const engine::Transform* title = panel->transform().Find("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_GE(TextContrast(frame, engine::ui::RectTransform::Of(title->gameObject())->ScreenRect()), 4.5)
      << "the menu's title";
  EXPECT_EQ(Words("BasketballHero"), "Basketball");
  EXPECT_GE(TextContrast(frame, ScreenRectOf("BasketballHero")), 4.5) << "the game's name";
}

// A quit while the app is paused keeps what the user made and runs nothing the pause held back: the photo
// whose shutter was tapped just before the pause is written whole and handed to the host's gallery, while
// the host's link sent during the pause, which would have left the sticker screen in the frames that
// finish the photo, is never delivered. While paused the app spends no frame: its time stands still, it
// says nothing to the host and its picture does not change.
TEST_F(PlacedStickerJourney, AQuitWhilePausedKeepsThePhotoJustTakenAndDeliversNoLinkThatWaited) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 700)));
  Say(std::vector<std::string>{"@permission storage granted", "@seconds 1"});
  Press("Shutter");
  Say(std::vector<std::string>{"@frames 2", "@pause true"});
  const double time = engine::time::Time();
  const auto paused = Frame("quit-while-paused");
  const std::size_t heard = out.str().size();
  Say({HostState("screen_menu"), "@frames 30", "@seconds 2"});
  EXPECT_EQ(engine::time::Time(), time);
  EXPECT_EQ(test_support::ShareDiffering(paused, Screen()), 0.0);
  EXPECT_EQ(out.str().size(), heard) << "a paused app says nothing";
  Say("@quit");
  device->Finish();
  const std::string after = out.str().substr(heard);
  EXPECT_EQ(after.find(R"("Action Received","state")"), std::string::npos) << "the link reached the app: " << after;
  const auto saved = GalleryFiles(after);
  ASSERT_EQ(saved.size(), 1u) << after;
  const auto photo = engine::image::DecodeFile(saved[0]);
  EXPECT_EQ(photo.width, 540);
  EXPECT_EQ(photo.height, 960);
  EXPECT_TRUE(sink->Contains("host message(s) waiting for the resume are not delivered"));
}

// A tap the user finished just before the program quits (or its input ends) is answered: the lift reaches
// the app ahead of the quit. The shutter's tap takes the photo and the save question's yes keeps the video,
// each handed to the host whole, even when the quit comes in the tap's own frame.
struct LastTap {
  const char* name;
  const char* mode;  // the mode button pressed first
  bool video;        // a video recorded and its question answered with the tap, else the shutter's tap
  int frames;        // frames between the tap and the quit
  bool quit;         // @quit, else the end of the input
};
void PrintTo(const LastTap& tap, std::ostream* os) { *os << tap.name; }

class LastTapJourney : public PlacedStickerJourney, public ::testing::WithParamInterface<LastTap> {};

TEST_P(LastTapJourney, ATapFinishedJustBeforeTheQuitKeepsWhatItMade) {
  const LastTap& tap = GetParam();
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 700)));
  Say("@permission storage granted");
  Press(tap.mode);
  Say("@seconds 0.5");
  const char* button = "Shutter";
  if (tap.video) {
    Press("Shutter", "2.5");
    Say(std::vector<std::string>{"@frames 6", "@seconds 0.5"});
    ASSERT_EQ(State(), "VideoConfirmSave");
    ExpectDrawn(Frame(std::string("last-tap-question-") + tap.name), {"VideoSaveYes", "VideoSaveNo"});
    button = "VideoSaveYes";
  } else {
    ExpectDrawn(Frame(std::string("last-tap-shutter-") + tap.name), {"Shutter"});
  }
  const std::size_t heard = out.str().size();
  Press(button);
  if (tap.frames > 0) Say("@frames " + std::to_string(tap.frames));
  if (tap.quit) Say("@quit");
  device->Finish();
  const auto saved = GalleryFiles(out.str().substr(heard));
  ASSERT_EQ(saved.size(), 1u) << out.str().substr(heard);
  ASSERT_TRUE(fs::exists(saved[0])) << saved[0];
  if (tap.video) {
    EXPECT_EQ(saved[0].extension(), ".mp4");
    EXPECT_EQ(engine::prefs::GetString("videopath"), saved[0].string());
    EXPECT_FALSE(media_test::ProbeVideo(saved[0].string()).frames.empty());
  } else {
    EXPECT_EQ(saved[0].extension(), ".jpg");
    EXPECT_EQ(engine::image::DecodeFile(saved[0]).width, 540);
  }
}

INSTANTIATE_TEST_SUITE_P(
    QuitAfterTap, LastTapJourney,
    ::testing::Values(LastTap{"photo_quit_at_once", "PhotoMode", false, 0, true},
                      LastTap{"photo_input_ends_at_once", "PhotoMode", false, 0, false},
                      LastTap{"video_yes_quit_at_once", "VideoMode", true, 0, true},
                      LastTap{"video_yes_quit_a_frame_later", "VideoMode", true, 1, true},
                      LastTap{"video_yes_input_ends_at_once", "VideoMode", true, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Leaving {
  const char* name;
  const char* mode;                   // the mode button pressed first
  const char* hold;                   // the shutter's hold, none for a tap
  std::set<std::string> during;       // the states of what comes on top
  std::vector<std::string> arriving;  // its buttons, the first of them pressed at the end
};
void PrintTo(const Leaving& leaving, std::ostream* os) { *os << leaving.name; }

class LeavingButtonsJourney : public PlacedStickerJourney, public ::testing::WithParamInterface<Leaving> {};

// From the frame a photo or the video's save question begins, the sticker screen's buttons, fading and
// shrinking away, take no touch: a finger where one was reaches what now lies on top. One drawn as it was
// is still on top and may. The question's answers, fading in, take touches once drawn about half way in
// and in every frame from then on, and each is within reach before the question has settled.
TEST_P(LeavingButtonsJourney, ButtonsOnTheirWayOutTakeNoTouchFromTheFirstFrame) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 700)));
  Say("@permission storage granted");
  Press(GetParam().mode);
  Say("@seconds 1");
  const auto before = Screen();
  std::vector<std::pair<std::string, Vec2>> leaving;
  for (const auto& name : Buttons())
    if (const auto at = Locate(name); at && name != GetParam().mode) leaving.emplace_back(name, *at);
  ASSERT_GE(leaving.size(), 4u);
  Press("Shutter", GetParam().hold);
  ASSERT_TRUE(RunUntil([&] { return State() != "Stickers"; }, 60));
  struct Arriving {
    std::string name;
    Vec2 at;
    std::array<int, 4> pixel;
    bool listed, reached;
  };
  std::vector<Arriving> seen;
  int frame = 0;
  for (; frame < 30 && GetParam().during.count(State()) != 0; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame) + " in " + State());
    const auto shown = Screen();
    const auto listed = Buttons();
    for (const auto& [name, at] : leaving) {
      if (Pixel(shown, at) == Pixel(before, at)) continue;  // still on top as it was (the sponsor's logo)
      EXPECT_EQ(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " listed";
      EXPECT_NE(Reach(at), name) << "a finger on the leaving " << name;
    }
    for (const auto& name : GetParam().arriving)
      if (const auto at = Locate(name))
        seen.push_back({name, *at, Pixel(shown, *at), std::find(listed.begin(), listed.end(), name) != listed.end(),
                        Reach(*at) == name});
    Say("@frames 1");
  }
  EXPECT_GE(frame, 3) << "the first frames of what comes on top, in " << State();
  const auto settled = Screen();
  std::set<std::string> arrived;
  for (const auto& s : seen) {
    EXPECT_EQ(s.listed, s.reached) << s.name;
    // Once within reach, within reach in every frame after.
    if (arrived.count(s.name) != 0) {
      EXPECT_TRUE(s.reached) << s.name << " out of reach again";
    }
    if (!s.reached) continue;
    arrived.insert(s.name);
    // The question fades in over the sticker screen fading out: a button's pixel tells how far it has come
    // only where it stands out from what was there.
    if (const auto share = ShareOfTheWay(Pixel(before, s.at), Pixel(settled, s.at), s.pixel)) {
      EXPECT_GE(*share, 0.4) << "a finger on " << s.name << " drawn only " << *share << " of the way in";
    }
  }
  EXPECT_EQ(arrived, std::set<std::string>(GetParam().arriving.begin(), GetParam().arriving.end()));
  if (GetParam().arriving.empty()) return;
  Press(GetParam().arriving.front());
  Say({"@seconds 0.5", "@media-wait", "@frames 2"});
  EXPECT_EQ(GalleryFiles(out.str()).size(), 1u) << "the answer went through";
}

INSTANTIATE_TEST_SUITE_P(Moments, LeavingButtonsJourney,
                         ::testing::Values(Leaving{"photo", "PhotoMode", "", {"AllowSaveCheck", "PictureStart"}, {}},
                                           Leaving{"video_question", "VideoMode", "2.5",
                                                   {"AllowSaveCheckForVideo", "VideoConfirmSave"},
                                                   {"VideoSaveYes", "VideoSaveNo"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// How far a colour lies from the straight way between two others: what a cross-fade between just those two
// never strays from.
double OffTheWay(const std::array<int, 4>& from, const std::array<int, 4>& to, const std::array<int, 4>& got) {
  double along = 0.0, length = 0.0;
  for (int c = 0; c < 3; ++c) {
    along += static_cast<double>(got[c] - from[c]) * (to[c] - from[c]);
    length += static_cast<double>(to[c] - from[c]) * (to[c] - from[c]);
  }
  const double t = length > 0.0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
  double off = 0.0;
  for (int c = 0; c < 3; ++c) {
    const double d = got[c] - (from[c] + t * (to[c] - from[c]));
    off += d * d;
  }
  return std::sqrt(off);
}

// While the video's save question fades in over the shutter's place, and out again after the answer,
// nothing of the shutter shows through its No: a point of the shutter's orange band under that answer
// shows only the camera feed cross-faded with the answer, in every frame the answer is drawn.
class QuestionFadeJourney : public PhotoJourney {};

TEST_P(QuestionFadeJourney, TheShutterNeverShowsThroughTheVideoQuestionAsItFadesInOrOut) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  Say("@permission storage granted");
  Press("VideoMode");
  Say("@seconds 1");
  const engine::Rect shutter = ScreenRectOf("Shutter");
  const float radius = shutter.width / 2.0f;
  // On the band, left of the answer's caption, above the rail's cell in the shutter's middle.
  const Vec2 band = shutter.center() + Vec2(-0.5f * radius, 0.75f * radius);
  const int width = engine::screen::Width(), height = engine::screen::Height();
  const auto colour = FeedColour(static_cast<int>(band.x), height - 1 - static_cast<int>(band.y), width, height);
  const std::array<int, 4> feed{colour[0], colour[1], colour[2], colour[3]};
  const auto ring = Pixel(Screen(), band);

  std::vector<std::array<int, 4>> fadingIn, fadingOut;
  Press("Shutter", "2.5");
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 6) Frame(std::string("shutter-under-fading-question-") + GetParam().name);
    if (engine::World::Find("VideoSaveNo") != nullptr) fadingIn.push_back(Pixel(Screen(), band));
    Say("@frames 1");
  }
  ASSERT_EQ(State(), "VideoConfirmSave");
  const auto settled = Frame(std::string("shutter-under-settled-question-") + GetParam().name);
  const auto answer = Pixel(settled, band);
  ASSERT_TRUE(ScreenRectOf("VideoSaveNo").Contains(band)) << "the point lies under the No";
  ASSERT_GT(OffTheWay(feed, answer, ring), 40.0) << "the point lies on the shutter's band";
  Press("VideoSaveYes");
  for (int frame = 0; frame < 60; ++frame) {
    if (engine::World::Find("VideoSaveNo") != nullptr) fadingOut.push_back(Pixel(Screen(), band));
    Say("@frames 1");
  }
  // The recorder's finished file, then the hand-over that leaves the save for the stickers.
  Say({"@media-wait", "@frames 2", "@seconds 1"});
  EXPECT_EQ(State(), "Sticker");
  ExpectDrawn(Frame(std::string("shutter-back-after-question-") + GetParam().name), {"Shutter", "PhotoMode", "VideoMode"});
  EXPECT_GT(fadingIn.size(), 5u);
  EXPECT_GT(fadingOut.size(), 5u);
  for (const auto& [name, pixels] : {std::pair{"fading in", &fadingIn}, {"fading out", &fadingOut}})
    for (std::size_t i = 0; i < pixels->size(); ++i) {
      const auto& p = (*pixels)[i];
      EXPECT_LT(OffTheWay(feed, answer, p), 10.0)
          << name << ", frame " << i << ": " << p[0] << " " << p[1] << " " << p[2];
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, QuestionFadeJourney,
                         ::testing::Values(HeldWay{"upright", "orientportrait", 1080, 1920, {540, 700}},
                                           HeldWay{"small_phone", "orientportrait", 720, 1280, {360, 470}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a placed sticker's sounds ----

// Where the user is when the host links to a sticker whose files are still to fetch.
struct SoundRoad {
  const char* name;
  const char* before;       // the host's screen before its link, or none
  bool placedOutOfSight;    // the download's end places the sticker while nothing shows it
};
void PrintTo(const SoundRoad& road, std::ostream* os) { *os << road.name; }

class StickerSoundJourney : public Journey, public ::testing::WithParamInterface<SoundRoad> {
 protected:
  static constexpr const char* kMeadowSound = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02/sound.wav";
  static engine::GameObject* Sticker() { return engine::World::FindIncludingInactive("BlankSticker(Clone)"); }
  static engine::AudioSource* StickerSource() {
    engine::GameObject* sticker = Sticker();
    return sticker != nullptr ? sticker->GetComponent<engine::AudioSource>() : nullptr;
  }
  // What was heard since the last call: the starts of a sticker's loop (every demo sticker's sound is a
  // "sound.wav") and of the placement's one-shot.
  struct Heard {
    int loops = 0;
    int placements = 0;
  };
  Heard Started() {
    const std::string sounds = Say("@sounds");
    const auto count = [&](const std::string& line) {
      int n = 0;
      for (auto at = sounds.find(line); at != std::string::npos; at = sounds.find(line, at + 1)) ++n;
      return n;
    };
    return {count("@sound sound\n"), count("@sound PLACE_STICKER\n")};
  }
};

// The Meadow's sound is held by the server until the rest of the pack is in; once it lands the sticker
// screen opens on the Meadow. From the lobby, whose AR view already runs, the download's end places it at
// once, behind the prompt and with no floor found: silent and unseen through the intro, its placement not
// announced yet. Either way, once a tap on the floor shows it, the placement's sound is heard, once, and the
// sticker's own sound starts, once, and goes on looping.
TEST_P(StickerSoundJourney, ThePlacementSoundAndTheLoopStartWhenTheStickerShowsHoweverLateItsSoundLanded) {
  const SoundRoad& road = GetParam();
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  if (*road.before != '\0') Say({HostState(road.before), "@seconds 1.5"});
  EXPECT_EQ(Say(std::string("@server ") + kMeadowSound + " hold"), "");
  Say({HostState("sticker_demo_meadow", "pre"), "@frames 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  PressOnceReachable("StickersDownloadButton");
  Say("@seconds 5");
  ASSERT_EQ(State(), "DownloadStickerPackCheck") << "the held sound keeps the download going";
  EXPECT_EQ(Sticker(), nullptr);
  Started();

  EXPECT_EQ(Say(std::string("@server release ") + kMeadowSound), "");
  ASSERT_TRUE(RunUntil([&] { return State() == "EvergreenIntro"; }));
  Say("@seconds 1");
  if (road.placedOutOfSight) {
    ASSERT_NE(Sticker(), nullptr) << "the download's end places the linked sticker";
    EXPECT_FALSE(Sticker()->activeInHierarchy());
    ASSERT_NE(StickerSource(), nullptr);
    EXPECT_FALSE(StickerSource()->isPlaying()) << "a sticker out of sight is not heard";
  } else {
    EXPECT_EQ(Sticker(), nullptr);
  }
  const Heard unseen = Started();
  EXPECT_EQ(unseen.loops, 0);
  EXPECT_EQ(unseen.placements, 0) << "a sticker out of sight is not announced";

  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  EXPECT_EQ(Tracks("AR Sticker Placement"),
            std::vector<std::string>{"AR Sticker Placement|{\"contentName\":\"Sticker_sticker_demo_meadow\"}"});
  ExpectDrawn(Frame(std::string("sticker-sound-") + road.name), {"Sprite"});
  ASSERT_NE(StickerSource(), nullptr);
  EXPECT_TRUE(StickerSource()->isPlaying());
  EXPECT_TRUE(StickerSource()->loop);
  const Heard shown = Started();
  EXPECT_EQ(shown.loops, 1);
  EXPECT_EQ(shown.placements, 1);
  Say("@seconds 10");
  EXPECT_TRUE(StickerSource()->isPlaying()) << "the loop goes on";
  const Heard later = Started();
  EXPECT_EQ(later.loops, 0) << "started once";
  EXPECT_EQ(later.placements, 0) << "announced once";
  EXPECT_FALSE(sink->Contains("Can not play a disabled audio source"));
}

INSTANTIATE_TEST_SUITE_P(Roads, StickerSoundJourney,
                         ::testing::Values(SoundRoad{"linked_from_outside", "", false},
                                           SoundRoad{"linked_in_the_lobby", "menu", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One of the Meadow's downloaded files spoilt on the disk after its download, and how.
struct Spoilt {
  const char* name;
  const char* file;  // in the Meadow's cache folder
  const char* how;   // "cut": its first 40 bytes kept; "noise": bytes that are no file; "other": another
                     // kind of file in its place; "empty": no byte
};
void PrintTo(const Spoilt& spoilt, std::ostream* os) { *os << spoilt.name; }

class SpoiltCacheJourney : public PlacedStickerJourney, public ::testing::WithParamInterface<Spoilt> {
 protected:
  static constexpr const char* kMeadow = "/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02/";
  static fs::path MeadowFolder() {
    const std::string sheet = engine::prefs::GetString("downloaded_sticker_demo_meadow_imageUrl");
    EXPECT_FALSE(sheet.empty()) << "the Meadow is downloaded";
    return fs::path(engine::paths::PersistentDataPath()) / fs::path(sheet).parent_path();
  }
  static void Spoil(const fs::path& file, const std::string& how) {
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    std::string bytes;
    if (how == "cut") {
      std::ifstream in(file, std::ios::binary);
      bytes.resize(40);
      in.read(bytes.data(), 40);
    } else if (how == "noise") {
      for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) % 251));
    } else if (how == "other") {
      const fs::path other = file.parent_path() / (file.extension() == ".wav" ? "thumb_foreground.png" : "sound.wav");
      std::ifstream in(other, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::size_t Asked(const std::string& path) const {
    const auto log = server.RequestLog();
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), path));
  }
  // Pixels of the decoder's magenta placeholder, which marks a picture that did not read.
  static int PlaceholderPixels(const engine::image::Texture& frame) {
    int n = 0;
    for (std::size_t at = 0; at + 3 < frame.pixels.size(); at += 4)
      if (frame.pixels[at] > 230 && frame.pixels[at + 1] < 30 && frame.pixels[at + 2] > 230) ++n;
    return n;
  }
};

// A downloaded file of the Meadow is spoilt on the disk. The next visit to the sticker screen finds it so,
// when it places the Meadow or fills the rail; the host's next configuration then counts the Meadow as not
// downloaded: its link asks for the download, the server is asked for that file again, and the Meadow stands
// whole on the floor, its own sound looping, the rail free of the broken-picture mark. Meanwhile the screen's
// way back stays in reach.
TEST_P(SpoiltCacheJourney, IsFetchedAgainWithTheNextConfigurationAndTheStickerShowsWhole) {
  const Spoilt& spoilt = GetParam();
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(config, Vec2(540, 900)));
  ASSERT_NO_FATAL_FAILURE(Spoil(MeadowFolder() / spoilt.file, spoilt.how));

  Say({HostState("menu"), "@seconds 1.5", HostState("sticker_demo_meadow"), "@seconds 1.5", "@ar floor found",
       "@seconds 1.2", "@tap 540 900", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  EXPECT_TRUE(Listed("StickersBackButton"));
  Frame(std::string("spoilt-") + spoilt.name + "-found");

  const std::string path = std::string(kMeadow) + spoilt.file;
  const std::size_t asked = Asked(path);
  Say({config, "@seconds 1", HostState("sticker_demo_meadow", "pre"), "@frames 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck") << "the spoilt file no longer counts as downloaded";
  Press("StickersDownloadButton");
  Say("@seconds 5");
  EXPECT_EQ(Asked(path), asked + 1);
  ASSERT_EQ(State(), "EvergreenIntro");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 900", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  const engine::image::Texture frame = Frame(std::string("spoilt-") + spoilt.name + "-mended");
  const auto sprite = Locate("Sprite");
  ASSERT_TRUE(sprite);
  const Drawn drawn = DrawnAround(frame, *sprite);
  EXPECT_GT(drawn.top - drawn.bottom, 40) << "the Meadow stands drawn";
  EXPECT_EQ(PlaceholderPixels(frame), 0);
  const auto* sticker = engine::World::Find("BlankSticker(Clone)");
  ASSERT_NE(sticker, nullptr);
  const auto* source = sticker->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(Listed("StickersBackButton"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpoiltCacheJourney,
    ::testing::Values(Spoilt{"sheet_cut_short", "sprite_sheet.png", "cut"},
                      Spoilt{"sheet_of_noise", "sprite_sheet.png", "noise"},
                      Spoilt{"sheet_holding_a_sound", "sprite_sheet.png", "other"},
                      Spoilt{"sheet_empty", "sprite_sheet.png", "empty"},
                      Spoilt{"sound_cut_short", "sound.wav", "cut"},
                      Spoilt{"sound_holding_a_picture", "sound.wav", "other"},
                      Spoilt{"thumbnail_cut_short", "thumb_foreground.png", "cut"},
                      Spoilt{"thumbnail_background_of_noise", "thumb_background.png", "noise"}),
    [](const auto& info) { return std::string(info.param.name); });

// The demo pack with its second and third stickers showing the first one's two thumbnails, as a host may
// reuse one picture for several stickers.
std::string PackSharingOnePicture() {
  std::string config = ExampleLine("demo.session", R"({"action":"config")");
  for (const char* own : {"6e02/thumb_", "6e03/thumb_"})
    for (int both = 0; both < 2; ++both) config = Replaced(config, own, "6e01/thumb_");
  return config;
}

// A 2D sticker is known by its two thumbnails, so stickers sharing them are one sticker while it waits for
// its files: the first visit's rail has one cell. Once it is cached, the next configuration lists it for
// every entry: each has its cell showing the shared picture, a touch at a cell's centre reaches it, and
// after selecting the last one every cell still shows.
TEST_F(Journey, StickersSharingTheirThumbnailsEachHaveARailCellShowingThePictureOnceCached) {
  const std::string config = PackSharingOnePicture();
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(config, Vec2(540, 700)));
  const std::string cell = "Sticker_sticker_demo_sunset";
  EXPECT_EQ(LocateAll(cell).size(), 1u) << "one sticker while its files were fetched";

  Say({config, "@frames 8", HostState("sticker_demo_sunset", "pre"), "@seconds 1"});
  Press("IntroOkayButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Stickers");
  const auto served = engine::image::DecodeFile(app_test::kDemoContent / "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01" /
                                                "thumb_foreground.png");
  ASSERT_GT(served.width, 0);
  const std::uint8_t* disc = &served.pixels[(static_cast<std::size_t>(served.height / 2) * served.width + served.width / 2) * 4];
  // Every cell but the selected one, behind the shutter, is reached at its centre and shows the disc.
  const auto expectCellsShowThePicture = [&](const std::string& name, std::size_t selected) {
    const auto frame = Frame(name);
    const auto cells = LocateAll(cell);
    ASSERT_EQ(cells.size(), 3u) << "a cell for each sticker";
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i == selected) continue;
      SCOPED_TRACE("cell " + std::to_string(i));
      EXPECT_EQ(Reach(cells[i]), cell);
      const auto shown = Pixel(frame, cells[i] + Vec2(0, 16));
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], disc[c], 12) << "the picture's disc, channel " << c;
    }
  };
  ASSERT_NO_FATAL_FAILURE(expectCellsShowThePicture("shared-thumbnails-cached", 0));
  const Vec2 last = LocateAll(cell).back();
  Say(std::vector<std::string>{"@tap " + std::to_string(last.x) + " " + std::to_string(last.y), "@seconds 2"});
  expectCellsShowThePicture("shared-thumbnails-last-selected", 2);
}

// A pack whose stickers are none the rail may offer: once its files are fetched from the packs menu, the
// user is back in the lobby with its tiles in reach, not left on an empty rail behind the finished download.
struct NothingToOffer {
  const char* name;
  std::array<const char*, 3> states;
};
void PrintTo(const NothingToOffer& pack, std::ostream* os) { *os << pack.name; }
class NothingToOfferJourney : public Journey, public ::testing::WithParamInterface<NothingToOffer> {};

TEST_P(NothingToOfferJourney, ThePacksDownloadEndsInTheLobby) {
  std::string config = ExampleLine("demo.session", R"({"action":"config")");
  for (const char* state : GetParam().states)
    config = Replaced(config, R"("state":"unlocked")", std::string(R"("state":")") + state + "\"");
  Start(config);
  Say({HostState("screen_menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 1.5");
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  // The download, then the lobby's tiles coming up.
  Say("@seconds 6.5");
  EXPECT_EQ(State(), "EverGreen");
  EXPECT_FALSE(Locate("NoStickersMessage")) << "the empty rail's message";
  ExpectDrawn(Frame(std::string("nothing-to-offer-") + GetParam().name),
              {"HuntTheHintButton", "InteractiveButton", "StickersButton"});
  EXPECT_TRUE(Listed("StickersButton"));
}

INSTANTIATE_TEST_SUITE_P(Packs, NothingToOfferJourney,
                         ::testing::Values(NothingToOffer{"HiddenAndBonus", {"hidden", "bonus", "bonus"}},
                                           NothingToOffer{"BonusNotCollected", {"bonus", "bonus", "bonus"}},
                                           NothingToOffer{"BonusAndUnknownState", {"bonus", "retired", "bonus"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
