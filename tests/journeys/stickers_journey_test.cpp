// A new user's sticker journey: the lobby, the packs menu, a pack downloaded, the intro, a sticker placed on
// the floor, a photo and a video saved; the frames and the saved files show the feed, the sticker and the
// watermark.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/json.hpp"
#include "engine/paths.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

// The watermark sits in the bottom-right corner of photos and videos, its middle an orange bar that the
// app's screens and the demo stickers do not use.
bool WatermarkShows(const engine::image::Texture& picture) {
  for (int row = picture.height * 4 / 5; row < picture.height; ++row)
    for (int col = picture.width / 2; col < picture.width; ++col) {
      const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + col) * 4];
      if (p[0] > 200 && p[1] > 80 && p[1] < 160 && p[2] < 60) return true;
    }
  return false;
}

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

  Say("@permission storage granted");
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  Press("VideoMode");
  Say("@seconds 0.5");
  Press("Shutter", "2.5");
  Say("@frames 6");
  ASSERT_EQ(State(), "VideoConfirmSave");
  Press("VideoSaveYes");
  Say({"@seconds 0.5", "@media-wait", "@frames 2"});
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
  Press("PackButton_pack_9");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
}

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


struct Turn {
  const char* name;
  const char* message;  // the host's orientation message
  int width, height;    // the screen it gives
  Vec2 floor;           // a tap on the floor there
};
void PrintTo(const Turn& turn, std::ostream* os) { *os << turn.name; }

class PhotoJourney : public Journey, public ::testing::WithParamInterface<Turn> {
 protected:
  // The host's configuration, the screen turned, the pack downloaded from the host's sticker request, and
  // the sticker placed on the floor.
  void PlaceSticker() {
    const Turn& turn = GetParam();
    Start(ExampleLine("demo.session", R"({"action":"config")"));
    Say({std::string(R"({"action":")") + turn.message + R"(","data":{}})", "@frames 2"});
    const fs::path feed = scratch.path() / (std::string("feed-") + turn.name + ".png");
    ASSERT_TRUE(engine::image::WritePng(FeedPicture(turn.width, turn.height), feed));
    Say("@camera-feed " + feed.string());
    Say({HostState("sticker_demo_meadow", "pre"), "@frames 2"});
    Press("StickersDownloadButton");
    Say({"@seconds 5", HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"),
         "@frames 2", "@ar floor found", "@seconds 1.2"});
    Say("@tap " + std::to_string(turn.floor.x) + " " + std::to_string(turn.floor.y));
    Say("@seconds 3");
    ASSERT_EQ(State(), "Stickers");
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
  const auto middle = Pixel(photo, Vec2(photo.width / 2.0f, photo.height / 2.0f));

  const auto end = Frame(std::string("photo-end-") + GetParam().name);
  const auto thumb = Locate("PicturePreviewThumb");
  ASSERT_TRUE(thumb);
  EXPECT_FALSE(White(Pixel(end, *thumb))) << "a blank thumbnail";
  EXPECT_TRUE(Near(Pixel(end, *thumb), middle)) << "the thumbnail's middle is the photo's";
  // The thumbnail takes the photo's shape, its longer side 320 points whichever way the photo was taken.
  const engine::Rect box =
      engine::ui::RectTransform::Of(*engine::World::Find("PicturePreviewThumb"))->ScreenRect();
  EXPECT_NEAR(box.width / box.height, static_cast<float>(photo.width) / static_cast<float>(photo.height), 0.02f);
  EXPECT_NEAR(std::max(box.width, box.height), 320.0f * LayoutScale(), 2.0f);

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
  Say("@permission storage granted");
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  Press("PicturePreviewThumb");
  Say(std::vector<std::string>{"@frames 3", "@seconds 0.5"});
  ASSERT_EQ(State(), "PicturePreview");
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

// Upright and turned: the mode icon after a switch to video shows a movie camera and after the switch back
// a photo camera, dark on the shutter's white face; while the shutter is held the recording's progress runs
// round the shutter as a ring from the top, leaving the face and the button's corners clear; the sponsor
// logo the recording carries lies clear of the back button and the title.
TEST_P(PhotoJourney, TheModeIconsTheRecordingRingAndTheRecordedLogoReadAsWhatTheyAre) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  const std::string turn = GetParam().name;
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  const float scale = LayoutScale();
  auto dark = [](const std::array<int, 4>& p) { return p[0] < 90 && p[1] < 90 && p[2] < 110; };
  // A point of the 150-point icon, (0, 0) its top-left corner.
  auto onIcon = [&](Vec2 centre, float u, float v) {
    return Vec2(centre.x + (u - 0.5f) * 150.0f * scale, centre.y - (v - 0.5f) * 150.0f * scale);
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
    EXPECT_TRUE(White(Pixel(frame, onIcon(*at, 0.5f, 0.06f)))) << "the face round the icon";
    Say("@seconds 1");
  }

  Press("VideoMode");
  Say(std::vector<std::string>{"@seconds 1", "@permission storage granted"});
  const auto before = Frame("recording-before-" + turn);
  engine::input::FingerDown(7, *shutter);
  Say("@seconds 4.5");
  ASSERT_EQ(State(), "VideoRecording");
  const auto frame = Frame("recording-" + turn);
  engine::input::FingerUp(7);
  Say("@frames 6");
  EXPECT_EQ(State(), "VideoConfirmSave");

  auto red = [](const std::array<int, 4>& p) { return p[0] > 180 && p[1] < 110 && p[2] > 50 && p[2] < 130; };
  const float band = 94.0f * scale;  // the middle of the orange band round the face
  EXPECT_TRUE(red(Pixel(frame, *shutter + Vec2(0, band)))) << "the ring starts at the top";
  EXPECT_TRUE(red(Pixel(frame, *shutter + Vec2(band * 0.7f, band * 0.7f)))) << "and runs clockwise";
  EXPECT_FALSE(red(Pixel(frame, *shutter - Vec2(0, band)))) << "four seconds of the ten the content allows";
  EXPECT_TRUE(White(Pixel(frame, *shutter))) << "the face stays clear";
  EXPECT_FALSE(red(Pixel(frame, *shutter + Vec2(104, 104) * scale))) << "the button's corner";

  // The logo: the sponsor's yellow, which neither the feed nor the sticker screen shows while recording.
  auto logo = [](const std::array<int, 4>& p) { return p[0] > 230 && p[1] > 190 && p[2] < 70; };
  int logoPixels = 0;
  for (int y = frame.height * 3 / 4; y < frame.height; y += 2)
    for (int x = 0; x < frame.width; x += 2) logoPixels += logo(Pixel(frame, Vec2(x, y))) ? 1 : 0;
  EXPECT_GT(logoPixels, 500) << "the recording carries the logo near the top";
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
    Press(answer);
    // The answer's frames, the recorder's and the file worker's results.
    Say({"@seconds 0.5", "@media-wait", "@media-wait", "@frames 2"});
    EXPECT_EQ(State(), "Sticker");
    Say("@seconds 1");
  }
  const auto saved = GalleryFiles(out.str());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(files(), std::vector<fs::path>{saved[0]});
  EXPECT_FALSE(media_test::ProbeVideo(saved[0].string()).frames.empty());
}

INSTANTIATE_TEST_SUITE_P(Turns, PhotoJourney,
                         ::testing::Values(Turn{"upright", "orientportrait", 1080, 1920, {540, 700}},
                                           Turn{"sideways", "orientlandscapeleft", 1920, 1080, {960, 400}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
