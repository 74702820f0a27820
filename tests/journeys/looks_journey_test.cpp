// What a parent reads on the screens: a pack button's title when its picture never came, the rail's titles
// beside the selected one, the full-screen sheets that cover the camera, none of which lets the view
// beneath show through, the scanner's instructions and viewfinders over a white wall, the placement ring on
// a pale floor, the photo thumbnail over the light room it was taken in, and the names a host gives that are
// longer than their places hold at their usual size.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "collection/badge_popups.hpp"
#include "engine/render/fonts.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/copy/copy_text_lookup.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

const std::string kDemoBackground = "${DEMO_URL}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb0/background.png";

// Small words must stand out from their ground by 4.5:1 and more.
constexpr double kReadable = 4.5;

struct PackPicture {
  const char* name;
  const char* background;  // the pack's "background" address, in place of the demo's picture
};

class PackPictureJourney : public Journey, public ::testing::WithParamInterface<PackPicture> {};

// A pack whose picture did not come, or came as a file that is no picture, still shows its title: the
// plate with the pack's name is drawn along the button's foot, its words reading on it.
TEST_P(PackPictureJourney, APackButtonWithoutItsPictureShowsItsTitle) {
  Start(Replaced(ExampleLine("demo.session", R"({"action":"config")"), kDemoBackground, GetParam().background));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 3");
  ASSERT_EQ(State(), "Packs");
  const auto frame = Frame(std::string("pack-without-picture-") + GetParam().name);
  ExpectDrawn(frame, {"PackButton_demo_pack", "NamePlate"});
  EXPECT_EQ(Words("NamePlate"), "Demo pack");
  const engine::Rect button = ScreenRectOf("PackButton_demo_pack");
  const engine::Rect plate = ScreenRectOf("NamePlate");
  EXPECT_TRUE(button.Contains(plate.center())) << "the title is on its own button";
  EXPECT_GE(TextContrast(frame, plate), kReadable) << "the title's words on their plate";
  EXPECT_EQ(Reach(plate.center()), "PackButton_demo_pack") << "a finger on the title opens the pack";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PackPictureJourney,
    ::testing::Values(PackPicture{"missing", "${DEMO_URL}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb0/gone.png"},
                      PackPicture{"not_a_picture", "${DEMO_URL}/probe.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// Once its picture is in, the picture carries the pack's name: no plate covers its foot.
TEST_F(Journey, APackButtonWhosePictureCameShowsThePictureWithoutThePlate) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 3");
  ASSERT_EQ(State(), "Packs");
  const auto frame = Frame("pack-with-picture");
  ExpectDrawn(frame, {"PackButton_demo_pack"});
  EXPECT_EQ(Locate("NamePlate"), std::nullopt);
  // The picture's sky, not the button's own colour, at the button's foot.
  const engine::Rect button = ScreenRectOf("PackButton_demo_pack");
  const auto foot = Pixel(frame, {button.center().x, button.y + 20.0f});
  EXPECT_GT(foot[2], 200) << "the picture's light blue at the foot";
}

// The titles of the rail's cells, each with its cell's name, that lie on the screen: wholly when `whole`,
// else in part.
std::vector<std::pair<const engine::ui::Text*, std::string>> RailTitlesOnScreen(bool whole) {
  std::vector<std::pair<const engine::ui::Text*, std::string>> titles;
  const float width = static_cast<float>(engine::screen::Width());
  for (const engine::ui::Text* text : engine::World::FindAll<engine::ui::Text>()) {
    const engine::GameObject* go = &text->gameObject();
    const engine::Transform* cell = go->transform().parent();
    if (go->name != "Label" || cell == nullptr || cell->gameObject().name.rfind("Sticker_", 0) != 0) continue;
    const engine::Rect box = engine::ui::RectTransform::Of(*go)->ScreenRect();
    const bool shown = whole ? box.x >= 0.0f && box.xMax() <= width : box.xMax() > 0.0f && box.x < width;
    if (shown) titles.emplace_back(text, cell->gameObject().name);
  }
  return titles;
}

// Every title on the rail reads, the neighbours' as well as the selected one's: beside the shutter they are
// drawn whole, not faded into the camera picture.
TEST_F(Journey, EveryRailTitleReadsBesideTheSelectedOne) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 700)));
  const auto frame = Frame("rail-every-title");
  const auto titles = RailTitlesOnScreen(false);
  for (const auto& [text, cell] : titles) {
    EXPECT_FALSE(text->text.empty()) << cell;
    EXPECT_GE(TextContrast(frame, LinesOf(frame, *text)), kReadable) << "the title of " << cell;
  }
  EXPECT_GE(titles.size(), 3u) << "the selected sticker and a neighbour on each side";
}

// Where a button's words are its only label, they read on its face: white on the orange of what a finger
// presses, on the red of what leaves and on the teal of the lobby's tiles, 4.5:1 and more, as small words
// must (the camera request's and the download question's buttons, the sticker screen's back button and mode
// switch, the placement intro's OK, the lobby's tiles).
TEST_F(Journey, EveryButtonsOnlyLabelReadsOnItsFace) {
  const auto expectReads = [&](const engine::image::Texture& frame, const std::vector<std::string>& buttons) {
    for (const auto& button : buttons) {
      ASSERT_TRUE(Locate(button)) << button << " is not on the screen";
      EXPECT_GE(TextContrast(frame, ScreenRectOf(button)), kReadable) << button;
    }
  };
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  Say({"@seconds 1", config, "@frames 8"});
  ASSERT_TRUE(RunUntil([&] { return Listed("Continue"); }, 30)) << "the camera request";
  Say("@seconds 1");
  expectReads(Frame("label-camera-request"), {"Continue", "Cancel"});
  Press("Continue");
  Say({"@seconds 1.5", HostState("sticker_demo_sunset"), "@seconds 1"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  expectReads(Frame("label-download-question"), {"StickersDownloadButton", "StickersNotNowButton"});
  Press("StickersDownloadButton");
  Say("@seconds 5");
  ASSERT_EQ(State(), "EvergreenIntro");
  expectReads(Frame("label-intro"), {"IntroOkayButton"});
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  expectReads(Frame("label-sticker-screen"), {"StickersBackButton", "PhotoMode"});
  Say({HostState("menu"), "@seconds 1.5"});
  expectReads(Frame("label-lobby"), {"HuntTheHintButton", "InteractiveButton", "StickersButton"});
}

struct CopyLabel {
  const char* button;
  std::string_view key;  // the copy table's key of its words
  const char* words;
};

// Each button says the words the copy table holds for it.
void ExpectCopyLabels(const std::vector<CopyLabel>& labels) {
  for (const CopyLabel& c : labels) {
    engine::GameObject* go = engine::World::Find(c.button);
    ASSERT_NE(go, nullptr) << c.button;
    const auto* text = go->GetComponentInChildren<engine::ui::Text>();
    ASSERT_NE(text, nullptr) << c.button;
    EXPECT_EQ(text->text, c.words) << c.button;
    EXPECT_EQ(com::kelvane::utils::CopyTextFor(c.key, false).value_or("(missing)"), c.words) << c.key;
  }
}

// The placement intro's button and the unlocked-sticker popup's two buttons say their own texts of the copy
// table: the intro's is its placement instructions' button, the popup's those of its sticker and its feed.
TEST_F(Journey, TheIntroAndTheUnlockPopupSayTheirButtonsCopyTexts) {
  namespace keys = com::kelvane::glowtide::copy_keys;
  const std::string config = ConfigWithTheLockedSlimeSticker();
  Start(config);
  Say({HostState("sticker_demo_sunset"), "@frames 2"});
  Press("StickersDownloadButton");
  Say("@seconds 5");
  ASSERT_EQ(State(), "EvergreenIntro");
  ExpectDrawn(Frame("copy-intro"), {"IntroOkayButton"});
  ExpectCopyLabels({{"IntroOkayButton", keys::PLANEFIX_INSTRUCTIONS_BUTTON, "Got It"}});
  Say({HostState("screen_menu"), "@seconds 1.5", "@ar floor found", HostState("dos_slimeunlock"), "@seconds 1"});
  Press("IntroOkayButton");
  Say({"@seconds 1.1", "@tap 540 960", "@seconds 2"});
  ASSERT_EQ(State(), "GameStarted");
  ASSERT_TRUE(RunUntil([&] {
    Say("@media-wait");
    return State() == "StickerUnlock";
  }, 900)) << State();
  Say("@seconds 1");
  ExpectDrawn(Frame("copy-unlock-popup"), {"StickerUnlockStickerButton", "StickerUnlockFeedButton"});
  ExpectCopyLabels({{"StickerUnlockStickerButton", keys::STICKER_BUTTON, "See sticker"},
                    {"StickerUnlockFeedButton", keys::FEED_BUTTON, "Back to feed"}});
}

class LooksJourney : public Journey {
 protected:
  // Where a full-screen sheet is up, only the sheet is seen: along both sides of the screen, where the camera
  // picture beneath runs from dark to light, its colour is one and the same, the picture's nowhere.
  static void ExpectCoversTheCamera(const engine::image::Texture& frame, const std::string& screen) {
    const engine::Vec2 first(8.0f, 200.0f);
    const auto sheet = Pixel(frame, first);
    for (float x : {8.0f, static_cast<float>(frame.width) - 8.0f})
      for (float y = 200.0f; y < static_cast<float>(frame.height) - 200.0f; y += 150.0f) {
        const auto got = Pixel(frame, {x, y});
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(got[c], sheet[c], 1) << screen << " at " << x << " " << y << ", channel " << c;
      }
    EXPECT_FALSE(ShowsFeed(frame, first, 3)) << screen;
  }
};

// Asked from the packs menu over the live camera, the download question and then the placement intro each
// cover the camera whole.
TEST_F(LooksJourney, TheDownloadQuestionAndTheIntroOverTheCameraHideItWhole) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_TRUE(ShowsFeed(Frame("sheet-packs-menu"), Vec2(8.0f, 900.0f))) << "the camera is on beside the packs";
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  ExpectCoversTheCamera(Frame("sheet-download-question"), "the download question");
  Press("StickersDownloadButton");
  Say("@seconds 5");
  ASSERT_EQ(State(), "EvergreenIntro");
  ExpectCoversTheCamera(Frame("sheet-intro"), "the placement intro");
}

// The day of the show's configuration, its badges collectable and none of their files here yet.
std::string ShowConfig() { return ExampleLine("day_of_show.session", R"({"action":"config")", "dos_trigger_id"); }

class ShowJourney : public ShapesJourney {
 protected:
  // From the start, past the badges' download and the on-site intro, to the day of the show's scanner.
  void OpenTheShow() { OpenTheShow(ShowConfig()); }
  void OpenTheShow(const std::string& config) {
    Start(config);
    ASSERT_NO_FATAL_FAILURE(ToTheShowScanner());
  }
};

class WallJourney : public ShowJourney {
 protected:
  void OpenTheClues() {
    Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
    Say({HostState("hth-qr"), "@seconds 1.5"});
    ASSERT_EQ(State(), "HTHQRCapture");
  }
  // The screen at that size, turned as a device of that shape is held, its camera on a white wall.
  void HoldUpToAWhiteWall(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const fs::path white = scratch.path() / ("white-" + size + ".png");
    const engine::image::Texture light{width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height, 244)};
    ASSERT_TRUE(engine::image::WritePng(light, white));
    Say({"@screen " + std::to_string(width) + " " + std::to_string(height), "@camera-feed " + white.string(),
         "@frames 2"});
  }
};

// The day of the show's scanner held up to a white wall, upright and turned: the instructions over the
// camera read on their bar, 4.5:1 and more, as small words must.
TEST_F(WallJourney, TheScannersInstructionsReadOverALightCameraPicture) {
  ASSERT_NO_FATAL_FAILURE(OpenTheShow());
  for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(HoldUpToAWhiteWall(width, height));
    const auto frame = Frame("light-scanner-" + size);
    ASSERT_FALSE(Words("InstructionsText").empty());
    const engine::Rect bar = ScreenRectOf("InstructionsBar");
    EXPECT_TRUE(bar.Contains(ScreenRectOf("InstructionsText").center())) << "the words are on their bar";
    EXPECT_GE(TextContrast(frame, bar), kReadable) << Words("InstructionsText");
  }
}

// A game's placement over a pale floor: the ring that shows where a tap would place stands out from the
// floor it lies on, 3:1 and more, as a mark a user must find has to.
TEST_F(Journey, ThePlacementRingShowsOverALightFloor) {
  const fs::path pale = scratch.path() / "pale-floor.png";
  const int width = engine::screen::Width(), height = engine::screen::Height();
  ASSERT_TRUE(engine::image::WritePng(
      engine::image::Texture{width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height, 244)}, pale));
  Start(R"({"action":"config","data":{"games":[{"id":"evergreen_baseball"}],"packs":[]}})");
  Say({HostState("screen_games"), "@seconds 1"});
  Press("Start_evergreen_baseball");
  Say("@seconds 1");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@camera-feed " + pale.string(), "@ar floor found -1.4", "@ar camera 0 0 0 35 0",
       "@seconds 1.2"});
  const auto ring = Locate("PlaneIndicator");
  ASSERT_TRUE(ring) << "no placement ring over the found floor";
  const auto frame = Frame("placement-ring-pale-floor");
  const engine::Rect around{ring->x - 160.0f, ring->y - 100.0f, 320.0f, 200.0f};
  EXPECT_GE(TextContrast(frame, around), 3.0) << "the ring on the floor";
}


class HeldJourney : public Journey, public ::testing::WithParamInterface<HeldWay> {
 protected:
  // Configured with `config`, the device held as the parameter says in a light room, the linked sticker
  // downloaded and placed on the floor there.
  void PlaceAStickerInALightRoom(const std::string& config) { PlaceAStickerInARoom(config, "light", 244); }
  // Squares across the left and top edges of `shown` stand out from what lies round them, 3:1 and more, as a
  // mark a user must find has to.
  static void ExpectEdgesShow(const engine::image::Texture& frame, const engine::Rect& shown, const std::string& what) {
    const engine::Rect left{shown.x - 30.0f, shown.center().y - 30.0f, 60.0f, 60.0f};
    const engine::Rect top{shown.center().x - 30.0f, shown.yMax() - 30.0f, 60.0f, 60.0f};
    EXPECT_GE(TextContrast(frame, left), 3.0) << what << " left edge";
    EXPECT_GE(TextContrast(frame, top), 3.0) << what << " top edge";
  }
  // The same in a room whose camera picture is grey `level` all over.
  void PlaceAStickerInARoom(const std::string& config, const std::string& room, std::uint8_t level) {
    const HeldWay& held = GetParam();
    Start(config);
    const fs::path picture = scratch.path() / (room + "-room-" + held.name + ".png");
    std::vector<std::uint8_t> pixels(std::size_t{4} * held.width * held.height, level);
    for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255;
    ASSERT_TRUE(engine::image::WritePng(engine::image::Texture{held.width, held.height, std::move(pixels)}, picture));
    Say({"@screen " + std::to_string(held.width) + " " + std::to_string(held.height),
         std::string(R"({"action":")") + held.message + R"(","data":{}})", "@camera-feed " + picture.string(),
         "@frames 2", HostState("sticker_demo_meadow", "pre"), "@frames 2"});
    Press("StickersDownloadButton");
    Say({"@seconds 5", HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"),
         "@frames 2", "@ar floor found", "@seconds 1.2",
         "@tap " + std::to_string(held.floor.x) + " " + std::to_string(held.floor.y), "@seconds 3"});
    ASSERT_EQ(State(), "Stickers");
  }
};
// Upright, sideways and on a tablet.
auto HeldWays() {
  return ::testing::Values(HeldWay{"upright", "orientportrait", 1080, 1920, {540, 700}},
                           HeldWay{"sideways", "orientlandscapeleft", 1920, 1080, {960, 400}},
                           HeldWay{"tablet", "orientportrait", 1080, 1440, {540, 600}});
}

using LightRoomPhotoJourney = HeldJourney;

// A photo taken in a light room, its thumbnail shown over that same room: the thumbnail's edge stands out
// from the camera picture around it, 3:1 and more, as a mark a user must find has to, upright, sideways
// and on a tablet.
TEST_P(LightRoomPhotoJourney, ThePhotoThumbnailsEdgeShowsOverTheRoomItWasTakenIn) {
  const HeldWay& held = GetParam();
  ASSERT_NO_FATAL_FAILURE(PlaceAStickerInALightRoom(ExampleLine("demo.session", R"({"action":"config")")));
  Say("@permission storage granted");
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  ASSERT_EQ(State(), "PictureEnd");
  const auto frame = Frame(std::string("light-room-thumbnail-") + held.name);
  const engine::Rect thumb = ScreenRectOf("PicturePreviewThumb");
  ASSERT_GT(thumb.width, 0.0f);
  // Across the thumbnail's left and top edges, where the photo shows the same light wall as the camera.
  ExpectEdgesShow(frame, thumb, "the thumbnail's");
  EXPECT_EQ(Reach(thumb.center()), "PicturePreviewThumb") << "a finger on it opens the preview";
}

INSTANTIATE_TEST_SUITE_P(Held, LightRoomPhotoJourney, HeldWays(),
                         [](const auto& info) { return std::string(info.param.name); });

using DarkRoomPhotoJourney = HeldJourney;

// A photo taken in a dark room and opened full screen over the dark backdrop: the photo's edge stands out
// from the backdrop round it, 3:1 and more, upright, sideways and on a tablet.
TEST_P(DarkRoomPhotoJourney, TheFullScreenPhotosEdgeShowsOverItsDarkBackdrop) {
  const HeldWay& held = GetParam();
  ASSERT_NO_FATAL_FAILURE(PlaceAStickerInARoom(ExampleLine("demo.session", R"({"action":"config")"), "dark", 12));
  Say("@permission storage granted");
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  Press("PicturePreviewThumb");
  Say(std::vector<std::string>{"@frames 3", "@seconds 1"});
  ASSERT_EQ(State(), "PicturePreview");
  const auto frame = Frame(std::string("dark-room-preview-") + held.name);
  const engine::Rect photo = ScreenRectOf("FullScreenPicturePreview");
  ASSERT_GT(photo.width, 0.0f);
  // Across the photo's left and top edges, where it shows the same dark room as the backdrop dims.
  ExpectEdgesShow(frame, photo, "the photo's");
}

INSTANTIATE_TEST_SUITE_P(Held, DarkRoomPhotoJourney, HeldWays(),
                         [](const auto& info) { return std::string(info.param.name); });

using RailTitleSizeJourney = HeldJourney;

// The rail's titles are drawn large enough for a child to read, 20 pixels to the em and more, each whole,
// upright, sideways and on a tablet, and once more with the phone turned the other way round; the selected
// cell still settles in the shutter's middle, a touch on a neighbour reaches it, and the capture controls
// keep to the screen's lower third, the camera's picture clear above them.
TEST_P(RailTitleSizeJourney, TheRailsTitlesAreDrawnLargeEnoughToRead) {
  const HeldWay& held = GetParam();
  ASSERT_NO_FATAL_FAILURE(PlaceAStickerInALightRoom(ExampleLine("demo.session", R"({"action":"config")")));
  const auto expectReadable = [&](const std::string& frame) {
    SCOPED_TRACE(frame);
    Frame(frame);
    const auto titles = RailTitlesOnScreen(true);
    for (const auto& [text, cell] : titles) {
      const auto lines = engine::render::LinesOnScreen(*text);
      EXPECT_GE(lines.pixelSize, 20) << cell;
      EXPECT_EQ(lines.shown, lines.needed) << cell;
      EXPECT_TRUE(lines.wordsWhole) << cell;
    }
    EXPECT_GE(titles.size(), 3u) << "the selected sticker and its neighbours";
    const auto shutter = Locate("Shutter"), selected = Locate("Sticker_sticker_demo_meadow"),
               neighbour = Locate("Sticker_sticker_demo_lagoon");
    ASSERT_TRUE(shutter && selected && neighbour);
    EXPECT_NEAR(selected->x, shutter->x, 2.0f) << "the selected cell in the shutter's middle";
    EXPECT_EQ(Reach(*shutter), "Shutter");
    EXPECT_EQ(Reach(*neighbour), "Sticker_sticker_demo_lagoon");
    EXPECT_LT(ScreenRectOf("CaptureModeSelector").yMax(), engine::screen::Height() / 3.0f)
        << "the controls reach up the picture";
  };
  expectReadable(std::string("rail-title-size-") + held.name);
  const bool upright = held.height > held.width;
  Say(std::vector<std::string>{upright ? "@screen 1920 1080" : "@screen 1080 1920", "@frames 2"});
  expectReadable(std::string("rail-title-size-") + held.name + "-turned");
}

INSTANTIATE_TEST_SUITE_P(Held, RailTitleSizeJourney, HeldWays(),
                         [](const auto& info) { return std::string(info.param.name); });

using LongPackTitleJourney = HeldJourney;

// A pack whose title is longer than the band over the sticker screen has room for at its usual size: the
// title stays in the band, clear of the back button, reads on it and keeps its last word, which a title
// that differs only in that word shows in its place once the host renames the pack.
TEST_P(LongPackTitleJourney, ALongPackTitleShowsWholeInTheBandBesideTheBackButton) {
  const std::string config = Replaced(ExampleLine("demo.session", R"({"action":"config")"), R"("title":"Demo pack")",
                                      R"("title":"The Really Big Summer Adventure Pack")");
  ASSERT_NO_FATAL_FAILURE(PlaceAStickerInALightRoom(config));
  const auto before = Frame(std::string("long-pack-title-") + GetParam().name);
  const engine::Rect title = ScreenRectOf("PackTitle"), band = ScreenRectOf("StickersHeaderBand");
  EXPECT_TRUE(band.Contains(Vec2(title.x, title.y)) && band.Contains(Vec2(title.xMax(), title.yMax())))
      << "the title is in its band";
  EXPECT_TRUE(Apart(title, ScreenRectOf("StickersBackButton"))) << "the title is clear of the back button";
  EXPECT_GE(TextContrast(before, title), kReadable) << "the title's words on the band";

  Say({Replaced(config, "Adventure Pack", "Adventure Trip"), "@frames 8", HostState("sticker_demo_meadow", "pre"),
       "@seconds 1"});
  Press("IntroOkayButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Stickers");
  ASSERT_EQ(Words("PackTitle"), "The Really Big Summer Adventure Trip");
  const auto after = Frame(std::string("long-pack-title-renamed-") + GetParam().name);
  EXPECT_GT(DifferingPixels(before, title, after, title), 0) << "the title's last word shows";
}

INSTANTIATE_TEST_SUITE_P(Held, LongPackTitleJourney, HeldWays(),
                         [](const auto& info) { return std::string(info.param.name); });


// Two packs whose pictures never came, their titles on the buttons' plates.
constexpr const char* kTwoLongPacks =
    R"({"action":"config","data":{"packs":[)"
    R"({"id":"pack_a","title":"The Really Big Summer Adventure Pack","state":"active","background":"${DEMO_URL}/gone-a.png",)"
    R"("stickers":[{"id":"sticker_a","title":"Sunset","state":"unlocked","type":"2d","asset_size":13,"frames_count":4,)"
    R"("frame_size_x":64,"frame_size_y":64,"frame_rate":12,"asset_thumbnail":"${DEMO_URL}/a/thumb_foreground.png"}]},)"
    R"({"id":"pack_b","title":"The Really Big Summer Adventure Trip","state":"active","background":"${DEMO_URL}/gone-b.png",)"
    R"("stickers":[{"id":"sticker_b","title":"Sunset","state":"unlocked","type":"2d","asset_size":13,"frames_count":4,)"
    R"("frame_size_x":64,"frame_size_y":64,"frame_rate":12,"asset_thumbnail":"${DEMO_URL}/b/thumb_foreground.png"}]}]}})";
// Two rows of the clue hunt's medal menu.
constexpr const char* kTwoLongCollections =
    R"({"action":"config","data":{"packs":[],"hth":{"is_live":true,"locked_medal_background_colour":"#808080",)"
    R"("results_header_points_visibility":"show","play_button_shortcut_copy":"PLAY NOW","user_levels":[{"name":"Rookie","required_xp":100}],"medal_collections":[)"
    R"({"hth_collection_medal_name":"Clues Around The Old Harbour","hth_game_mode":true,"medals":[{"id":"lighthouse",)"
    R"("name":"Golden Harbour Lighthouse","is_available":true,"levels":[{"name":"Bronze","required_xp":100,"colour":"#CD7F32"}]}]},)"
    R"({"hth_collection_medal_name":"Clues Around The Old Market","hth_game_mode":true,"medals":[{"id":"anchor",)"
    R"("name":"Golden Harbour Anchor","is_available":true,"levels":[{"name":"Bronze","required_xp":100,"colour":"#CD7F32"}]}]}]}}})";

// Upright, sideways and on a tablet, as width and height.
constexpr std::pair<int, int> kUprightSidewaysTablet[] = {{1080, 1920}, {1920, 1080}, {1080, 1440}};

class NamesJourney : public ShowJourney {
 public:
  void OpenThePacks() {
    Say({HostState("menu"), "@seconds 1.5"});
    Press("StickersButton");
    Say("@seconds 3");
    ASSERT_EQ(State(), "Packs");
  }
  void OpenTheMedals() {
    ToTheMedalMenu();
    ASSERT_EQ(State(), "HTHMainMenu");
  }
  // On the clue hunt's scanner: the clue's code read, its popup's Hunt This Hint, its search.
  void SearchTheClue(const std::string& code) {
    Say({"@qr " + code, "@seconds 2.5"});
    Press("HuntThisHintButton");
    Say("@seconds 3");
    EXPECT_EQ(State(), "HTHFindTheClue");
  }
};

struct LongNames {
  const char* name;
  std::string (*config)();  // two items whose names differ only in their last word
  const char* caption;  // the object that shows each item's name
  const char* shared;  // the words both names start with
  void (NamesJourney::*open)();  // from the start to the screen
  std::vector<std::string> clearOf;  // the things on the screen no name lies over
};
void PrintTo(const LongNames& names, std::ostream* os) { *os << names.name; }

class LongNamesJourney : public NamesJourney, public ::testing::WithParamInterface<LongNames> {};

// Names the host gives that are longer than their place holds at its usual size, upright, sideways and on
// a tablet: each reads where it is shown, clear of what stands beside it, and keeps its last word, so two
// names that differ only there are drawn differently (the packs' titles on their buttons' plates, the clue
// hunt's rows, one line's worth and two, and medal tiles in the medal menu).
TEST_P(LongNamesJourney, TwoLongNamesThatDifferOnlyInTheirLastWordShowDifferently) {
  Start(GetParam().config());
  ASSERT_NO_FATAL_FAILURE((this->*GetParam().open)());
  for (const auto& [width, height] : kUprightSidewaysTablet) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(Turn(width, height));
    const auto frame = Frame(std::string("long-names-") + GetParam().name + "-" + size);
    std::vector<engine::Rect> shown;
    for (const engine::ui::Text* text : engine::World::FindAll<engine::ui::Text>())
      if (text->gameObject().name == GetParam().caption && text->text.rfind(GetParam().shared, 0) == 0)
        shown.push_back(engine::ui::RectTransform::Of(text->gameObject())->ScreenRect());
    ASSERT_EQ(shown.size(), 2u);
    for (const engine::Rect& box : shown) EXPECT_GE(TextContrast(frame, box), kReadable);
    EXPECT_GT(DifferingPixels(frame, shown[0], frame, shown[1]), 0) << "the last words show";
    for (const engine::ui::Graphic* other : engine::World::FindAll<engine::ui::Graphic>()) {
      const auto& clear = GetParam().clearOf;
      if (!other->gameObject().activeInHierarchy() ||
          std::find(clear.begin(), clear.end(), other->gameObject().name) == clear.end())
        continue;
      for (const engine::Rect& box : shown)
        EXPECT_TRUE(Apart(box, other->rectTransform().ScreenRect())) << "a name over " << other->gameObject().name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LongNamesJourney,
    ::testing::Values(LongNames{"pack_plates", [] { return std::string(kTwoLongPacks); }, "NamePlateCaption",
                                "The Really Big", &LongNamesJourney::OpenThePacks, {}},
                      LongNames{"pack_plates_three_lines",
                                [] {
                                  return Replaced(Replaced(kTwoLongPacks, "The Really Big Summer Adventure Pack",
                                                           "The Really Big Summer Adventure Pack With A Very Long Name Indeed"),
                                                  "The Really Big Summer Adventure Trip",
                                                  "The Really Big Summer Adventure Pack With A Very Long Name Again");
                                },
                                "NamePlateCaption", "The Really Big", &LongNamesJourney::OpenThePacks, {}},
                      LongNames{"clue_rows", [] { return std::string(kTwoLongCollections); }, "CollectionName",
                                "Clues Around", &LongNamesJourney::OpenTheMedals, {"CollectedNumber", "MedalBackground"}},
                      LongNames{"clue_rows_two_lines",
                                [] {
                                  return Replaced(Replaced(kTwoLongCollections, "Clues Around The Old Harbour",
                                                           "Clues Around The Old Harbour Near The Lighthouse"),
                                                  "Clues Around The Old Market",
                                                  "Clues Around The Old Harbour Near The Boatyard");
                                },
                                "CollectionName", "Clues Around", &LongNamesJourney::OpenTheMedals,
                                {"CollectedNumber", "MedalBackground"}},
                      LongNames{"medal_tiles", [] { return std::string(kTwoLongCollections); }, "MedalName",
                                "Golden Harbour", &LongNamesJourney::OpenTheMedals, {"MedalBackground"}},
                      LongNames{"medal_tiles_three_lines",
                                [] {
                                  return Replaced(Replaced(kTwoLongCollections, "Golden Harbour Lighthouse",
                                                           "Golden Harbour Old Lighthouse Lamp Finder"),
                                                  "Golden Harbour Anchor", "Golden Harbour Old Lighthouse Lamp Keeper");
                                },
                                "MedalName", "Golden Harbour", &LongNamesJourney::OpenTheMedals,
                                {"MedalBackground", "CollectionName"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RailTitles {
  const char* name;
  const char* meadow;  // the second sticker's title, in place of "Meadow"
  const char* lagoon;  // the third's, in place of "Lagoon"; both start with `shared`
  const char* shared;
};
void PrintTo(const RailTitles& titles, std::ostream* os) { *os << titles.name; }

class RailTitlesJourney : public NamesJourney, public ::testing::WithParamInterface<RailTitles> {
 public:
  // The rail cells' titles that start with the shared words.
  std::vector<const engine::ui::Text*> SharedTexts() {
    std::vector<const engine::ui::Text*> texts;
    for (const engine::ui::Text* text : engine::World::FindAll<engine::ui::Text>()) {
      const engine::Transform* cell = text->gameObject().transform().parent();
      if (text->gameObject().name == "Label" && cell != nullptr && cell->gameObject().name.rfind("Sticker_", 0) == 0 &&
          text->text.rfind(GetParam().shared, 0) == 0)
        texts.push_back(text);
    }
    return texts;
  }
  // Their boxes, as drawn now.
  std::vector<engine::Rect> SharedTitles() {
    std::vector<engine::Rect> shown;
    for (const engine::ui::Text* text : SharedTexts())
      shown.push_back(engine::ui::RectTransform::Of(text->gameObject())->ScreenRect());
    return shown;
  }
};

// Two stickers whose titles are longer than a rail cell holds at its usual size and differ only in their
// last word, upright, sideways and on a tablet: beside the selected one each title reads on its cell, every
// line of it shown and no word cut, and its white words differ from the other's in more than a sliver of
// the cell's title box; once one of them is selected, its title lies in the shutter's clear middle, none of
// it under the ring, and reads there.
TEST_P(RailTitlesJourney, TwoLongStickerTitlesShowWholeOnTheirRailCells) {
  std::string config = ExampleLine("demo.session", R"({"action":"config")");
  config = Replaced(config, R"("title":"Meadow")", std::string(R"("title":")") + GetParam().meadow + "\"");
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(
      Replaced(config, R"("title":"Lagoon")", std::string(R"("title":")") + GetParam().lagoon + "\""), Vec2(540, 700)));
  for (const auto& [width, height] : kUprightSidewaysTablet) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(Turn(width, height));
    const auto frame = Frame(std::string("long-sticker-titles-") + GetParam().name + "-" + size);
    const std::vector<engine::Rect> shown = SharedTitles();
    ASSERT_EQ(shown.size(), 2u);
    int differing = 0;
    for (float y = 0.0f; y < shown[0].height; y += 1.0f)
      for (float x = 0.0f; x < shown[0].width; x += 1.0f) {
        const auto a = Pixel(frame, {shown[0].x + x, shown[0].y + y}), b = Pixel(frame, {shown[1].x + x, shown[1].y + y});
        differing += (std::min({a[0], a[1], a[2]}) > 200) != (std::min({b[0], b[1], b[2]}) > 200);
      }
    for (const engine::Rect& box : shown) EXPECT_GE(TextContrast(frame, box), kReadable);
    for (const engine::ui::Text* text : SharedTexts()) {
      const auto lines = engine::render::LinesOnScreen(*text);
      EXPECT_EQ(lines.shown, lines.needed) << text->text;
      EXPECT_TRUE(lines.wordsWhole) << text->text;
    }
    // A share, not any pixel: the two cells stand at different fractions of a pixel, which alone moves a few.
    EXPECT_GT(differing, shown[0].width * shown[0].height / 100.0f) << "the last words show";
  }

  // The second sticker, a drag to the left away.
  ASSERT_NO_FATAL_FAILURE(Turn(1080, 1920));
  Say(std::vector<std::string>{"@drag 600 160 440 160 1", "@seconds 3"});
  for (const auto& [width, height] : kUprightSidewaysTablet) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(Turn(width, height));
    const auto frame = Frame(std::string("long-sticker-title-selected-") + GetParam().name + "-" + size);
    const engine::Rect shutter = ScreenRectOf("Shutter");
    const std::vector<engine::Rect> shown = SharedTitles();
    const auto selected = std::find_if(shown.begin(), shown.end(), [&](const engine::Rect& box) {
      return box.x < shutter.center().x && shutter.center().x < box.xMax();
    });
    ASSERT_NE(selected, shown.end()) << "a long title under the shutter";
    // The ring's colour, on its band above the clear middle.
    const auto ring = Pixel(frame, {shutter.center().x, shutter.center().y + shutter.height * 0.45f});
    int underRing = 0;
    for (float y = selected->y; y < selected->yMax(); y += 1.0f)
      for (float x = selected->x; x < selected->xMax(); x += 1.0f) {
        const auto p = Pixel(frame, {x, y});
        underRing += std::abs(p[0] - ring[0]) + std::abs(p[1] - ring[1]) + std::abs(p[2] - ring[2]) < 24;
      }
    EXPECT_EQ(underRing, 0) << "pixels of the title's box under the ring";
    EXPECT_GE(TextContrast(frame, *selected), kReadable) << "the selected title reads";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Titles, RailTitlesJourney,
    ::testing::Values(RailTitles{"two_lines", "Sunny Beach Castle", "Sunny Beach Rocket", "Sunny Beach"},
                      RailTitles{"three_lines", "The Biggest Sandcastle Ever Built", "The Biggest Sandcastle Ever Seen",
                                 "The Biggest"},
                      RailTitles{"four_lines", "The Biggest Sandcastle Ever Built On The Sunny Beach",
                                 "The Biggest Sandcastle Ever Built On The Sunny Pier", "The Biggest"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the points header left hidden, the medal menu's first row shows its title clear of the score bar and
// of the close button, and it reads, upright, sideways and on a tablet.
TEST_F(NamesJourney, WithThePointsHeaderHiddenTheFirstRowsTitleIsClearOfTheScoreBar) {
  Start(Replaced(kTwoLongCollections, R"("results_header_points_visibility":"show",)", ""));
  ASSERT_NO_FATAL_FAILURE(OpenTheMedals());
  for (const auto& [width, height] : kUprightSidewaysTablet) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(Turn(width, height));
    const auto frame = Frame("medal-menu-header-hidden-" + size);
    const engine::ui::Text* first = nullptr;
    for (const engine::ui::Text* text : engine::World::FindAll<engine::ui::Text>())
      if (text->gameObject().name == "CollectionName" && text->text == "Clues Around The Old Harbour") first = text;
    ASSERT_NE(first, nullptr);
    const engine::Rect title = engine::ui::RectTransform::Of(first->gameObject())->ScreenRect();
    EXPECT_TRUE(Apart(title, ScreenRectOf("ScoreBarPortrait"))) << "the title is clear of the score bar";
    EXPECT_TRUE(Apart(title, ScreenRectOf("HTHMainMenuCloseButton"))) << "the title is clear of the close button";
    EXPECT_GE(TextContrast(frame, title), kReadable) << "the title reads";
  }
}

// A clue longer than the search's header holds at its usual size, upright, sideways and on a tablet: it
// reads to its last word, so two clues that differ only there are shown differently.
TEST_F(NamesJourney, ALongClueReadsToItsLastWordOnTheSearch) {
  const std::string one = "Find the old brass lamp hidden somewhere in this picture";
  const std::string other = "Find the old brass lamp hidden somewhere in this garden";
  std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
  const auto from = config.find(R"({"id":"CLUE-DEMO")");
  const auto to = config.find('}', config.find("hotspot_clue_path", from)) + 1;
  ASSERT_NE(from, std::string::npos);
  const std::string code = config.substr(from, to - from);
  config.insert(to, "," + Replaced(Replaced(code, "CLUE-DEMO", "CLUE-B"), "Find the lamp", other));
  Start(Replaced(config, "Find the lamp", one));
  Say({HostState("hth-qr"), "@seconds 2"});
  const auto search = [&](const std::string& clue, const std::string& label) {
    SearchTheClue(clue);
    return Frame(label);
  };
  for (const auto& [width, height] : kUprightSidewaysTablet) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(Turn(width, height));
    const auto first = search("CLUE-DEMO", "long-clue-" + size);
    const engine::Rect words = ScreenRectOf("InstructionText");
    EXPECT_EQ(Words("InstructionText"), one);
    EXPECT_GE(TextContrast(first, words), kReadable);
    Press("HTHBackButton");
    Say("@seconds 1.5");
    const auto second = search("CLUE-B", "long-clue-other-" + size);
    EXPECT_EQ(Words("InstructionText"), other);
    EXPECT_GT(DifferingPixels(first, words, second, ScreenRectOf("InstructionText")), 0) << "the last words show";
    Press("HTHBackButton");
    Say("@seconds 1.5");
  }
}

// The end of the JSON object that starts at `from` in `text`, just past its closing brace.
std::size_t ObjectEnd(const std::string& text, std::size_t from) {
  int depth = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
    if (depth == 0) return i + 1;
  }
  return std::string::npos;
}

// Two medals whose long names differ only in their last word, each with a clue for every screen shape,
// upright, sideways and on a tablet: the popup that praises a found clue reads the medal's name to its last
// word, so the two are shown differently.
TEST_F(NamesJourney, ALongMedalNameReadsToItsLastWordOnTheFoundCluesPopup) {
  const std::string config = ExampleLine("clue_hunt.session", R"({"action":"config")");
  const auto medalAt = config.find(R"({"id":"medal_lamp")");
  ASSERT_NE(medalAt, std::string::npos);
  const std::string medal = config.substr(medalAt, ObjectEnd(config, medalAt) - medalAt);
  const auto clueAt = medal.find(R"({"id":"CLUE-DEMO")");
  ASSERT_NE(clueAt, std::string::npos);
  const std::string clue = medal.substr(clueAt, ObjectEnd(medal, clueAt) - clueAt);
  const auto named = [&](const std::string& id, const std::string& name) {
    std::string clues;
    for (int shape = 0; shape < 3; ++shape)
      clues += (shape > 0 ? "," : "") + Replaced(clue, "CLUE-DEMO", id + std::to_string(shape));
    return Replaced(Replaced(Replaced(medal, "medal_lamp", id), R"("name":"Lamp Finder")", R"("name":")" + name + "\""),
                    clue, clues);
  };
  Start(Replaced(config, medal,
                 named("CLUE-A", "The Great Golden Harbour Lighthouse Lamp Finder") + "," +
                     named("CLUE-B", "The Great Golden Harbour Lighthouse Lamp Keeper")));
  Say({HostState("hth-qr"), "@seconds 2"});
  const auto found = [&](const std::string& code, const std::string& label) {
    SearchTheClue(code);
    // The clue's spot is the picture's upper-left quarter.
    const engine::Rect picture = ScreenRectOf("SnapshotImage");
    Say({"@tap " + std::to_string(picture.x + picture.width * 0.25f) + " " +
             std::to_string(picture.yMax() - picture.height * 0.25f),
         "@seconds 2.5"});
    EXPECT_EQ(State(), "HTHCongrats");
    return Frame(label);
  };
  for (std::size_t shape = 0; shape < std::size(kUprightSidewaysTablet); ++shape) {
    const auto& [width, height] = kUprightSidewaysTablet[shape];
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(Turn(width, height));
    const auto first = found("CLUE-A" + std::to_string(shape), "long-medal-name-" + size);
    const engine::Rect words = ScreenRectOf("Message");
    EXPECT_EQ(Words("Message"), "The Great Golden Harbour Lighthouse Lamp Finder");
    EXPECT_GE(TextContrast(first, words), kReadable);
    Press("ClueKeepPlayingButton");
    Say("@seconds 1.5");
    const auto second = found("CLUE-B" + std::to_string(shape), "long-medal-name-other-" + size);
    EXPECT_EQ(Words("Message"), "The Great Golden Harbour Lighthouse Lamp Keeper");
    EXPECT_GT(DifferingPixels(first, words, second, ScreenRectOf("Message")), 0) << "the last words show";
    Press("ClueKeepPlayingButton");
    Say("@seconds 1.5");
  }
}

// A badge whose title is longer than the day-of-show popup's heading lines and message hold at their usual
// sizes, collected by its code, upright, sideways and on a tablet: each shows every line its words take, each
// word whole on a line, and reads on the popup.
TEST_F(NamesJourney, ALongBadgeTitleKeepsEveryLineOfTheBadgePopupsHeadingAndMessage) {
  const std::string title = "Golden Harbour Lighthouse Lamp On The Pier";
  ASSERT_NO_FATAL_FAILURE(OpenTheShow(Replaced(ShowConfig(), R"("title":"Sunset")", R"("title":")" + title + "\"")));
  Say(std::vector<std::string>{"@qr GALA-1", "@seconds 2.5"});
  const auto* popup = engine::World::FindFirst<com::kelvane::glowtide::PackCollectionUI>();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->messageText.get(), nullptr);
  ASSERT_NE(popup->titleTxtDoubleL1.get(), nullptr);
  ASSERT_NE(popup->titleTxtDoubleL2.get(), nullptr);
  const engine::ui::Text& message = *popup->messageText;
  ASSERT_TRUE(message.gameObject().activeInHierarchy());
  ASSERT_NE(message.text.find(title), std::string::npos) << message.text;
  const struct {
    const char* part;
    const engine::ui::Text& text;
  } parts[] = {{"heading's first line", *popup->titleTxtDoubleL1},
               {"heading's second line", *popup->titleTxtDoubleL2},
               {"message", message}};
  EXPECT_EQ(popup->titleTxtDoubleL2->text, "LIGHTHOUSE LAMP ON THE PIER");
  for (const auto& [width, height] : kUprightSidewaysTablet) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(Turn(width, height));
    const auto frame = Frame("long-badge-title-" + size);
    for (const auto& [part, text] : parts) {
      SCOPED_TRACE(part);
      ASSERT_TRUE(text.gameObject().activeInHierarchy());
      const engine::render::TextLines lines = engine::render::LinesOnScreen(text);
      EXPECT_EQ(lines.shown, lines.needed) << "lines shown at " << lines.pixelSize << " px";
      EXPECT_TRUE(lines.wordsWhole) << "a word broken at " << lines.pixelSize << " px";
      EXPECT_GE(TextContrast(frame, text.rectTransform().ScreenRect()), kReadable);
    }
  }
}

struct Scanner {
  const char* name;
  const char* viewfinder;
  void (WallJourney::*open)();  // from the start to the scanner on the screen
  const char* back;             // its back button
  const char* words;            // the instructions' text on their bar
};
void PrintTo(const Scanner& scanner, std::ostream* os) { *os << scanner.name; }

class ScannerJourney : public WallJourney, public ::testing::WithParamInterface<Scanner> {
 public:
  using WallJourney::OpenTheClues;
  using WallJourney::OpenTheShow;
};

// A scanner held up to a white wall, upright, sideways and on a tablet: the viewfinder a code has to be
// fitted in stands out from the wall seen through it, 3:1 and more, as a mark a user must find has to.
TEST_P(ScannerJourney, TheViewfinderShowsOverAWhiteWall) {
  ASSERT_NO_FATAL_FAILURE((this->*GetParam().open)());
  for (const auto& [width, height] : kUprightSidewaysTablet) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(HoldUpToAWhiteWall(width, height));
    const auto frame = Frame(std::string("white-wall-") + GetParam().name + "-" + size);
    const engine::Rect finder = ScreenRectOf(GetParam().viewfinder);
    ASSERT_GT(finder.width, 0.0f);
    // Along its left side, clear of the scan line across its middle.
    for (const float up : {0.25f, 0.75f}) {
      const engine::Rect edge{finder.x - 20.0f, finder.y + up * finder.height - 20.0f, 40.0f, 40.0f};
      EXPECT_GE(TextContrast(frame, edge), 3.0) << "the left edge, " << up << " of the way up";
    }
  }
}

// HeldWay upright in each shape, the instructions' bar keeps the gap above the viewfinder that sideways it keeps
// beside it (40 of the canvas's units, as many pixels on the reference phone), clear below the back button,
// its words whole on it; the camera shows in that gap.
TEST_P(ScannerJourney, UprightTheInstructionsStandTheColumnsGapAboveTheViewfinder) {
  const Scanner& scanner = GetParam();
  ASSERT_NO_FATAL_FAILURE((this->*scanner.open)());
  for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{720, 1280}, std::pair{1440, 3120},
                                      std::pair{1536, 2048}, std::pair{768, 1024}, std::pair{1200, 1800}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    ASSERT_NO_FATAL_FAILURE(Turn(width, height));
    const auto frame = Frame(std::string("scanner-bar-") + scanner.name + "-" + size);
    const engine::Rect bar = ScreenRectOf("InstructionsBar"), finder = ScreenRectOf(scanner.viewfinder),
                       back = ScreenRectOf(scanner.back);
    // The canvas's units, in pixels: it scales with the screen's area.
    const float unit = std::sqrt(static_cast<float>(width) * static_cast<float>(height) / (1080.0f * 1920.0f));
    EXPECT_GE((bar.y - finder.yMax()) / unit, 39.5f) << "the bar's gap above the viewfinder";
    EXPECT_TRUE(Apart(bar, back)) << "the bar lies over the back button";
    EXPECT_GT(back.y, bar.yMax()) << "the back button above the bar";
    engine::GameObject* words = engine::World::Find(scanner.words);
    ASSERT_NE(words, nullptr);
    const auto* text = words->GetComponent<engine::ui::Text>();
    ASSERT_NE(text, nullptr);
    const auto lines = engine::render::LinesOnScreen(*text);
    EXPECT_EQ(lines.shown, lines.needed) << text->text;
    EXPECT_TRUE(lines.wordsWhole) << text->text;
    const engine::Rect drawn = LinesOf(frame, *text);
    EXPECT_GE(drawn.y, bar.y) << "the words below their bar";
    EXPECT_LE(drawn.yMax(), bar.yMax()) << "the words above their bar";
    const Vec2 gap(finder.center().x, (bar.y + finder.yMax()) / 2.0f);
    EXPECT_TRUE(ShowsScannerView(frame, gap)) << "the camera between the bar and the viewfinder";
  }
}

INSTANTIATE_TEST_SUITE_P(Scanners, ScannerJourney,
                         ::testing::Values(Scanner{"show", "Viewfinder", &ScannerJourney::OpenTheShow, "DOSBackButton",
                                                   "InstructionsText"},
                                           Scanner{"clues", "FrameMask", &ScannerJourney::OpenTheClues, "HTHBackButton",
                                                   "ScannerInstructionText"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One way into the lobby: lines said before the start, then the steps from the camera check's Continue on,
// each a host message or device command, "press NAME" for a user's press, or "config" for the host's
// configuration again.
struct LobbyRoad {
  const char* name;
  std::vector<std::string> beforeStart;
  std::vector<std::string> steps;
};

class LobbyRoadJourney : public Journey, public ::testing::WithParamInterface<LobbyRoad> {};

// However the lobby is entered (the first link after the camera check, again after closing it, back from a
// screen it leads to, the developer menu's state button from the idle view), once it has settled its tiles show just as on the
// lobby's reference picture: no fade, show or press is left part-way on any of them.
TEST_P(LobbyRoadJourney, OnceSettledTheLobbysTilesLookTheSameWhicheverWayItWasEntered) {
  const LobbyRoad& road = GetParam();
  if (!road.beforeStart.empty()) Say(road.beforeStart);
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  Start(config);
  for (const std::string& step : road.steps) {
    if (step.rfind("press ", 0) == 0)
      Press(step.substr(6));
    else if (step == "config")
      Say({config, "@frames 3"});
    else
      Say(step);
  }
  // Past the lobby's canvas fade, which ends 1.5 s after its scene starts.
  Say("@seconds 2");
  ASSERT_EQ(State(), "EverGreen");
  const auto frame = Frame(std::string("lobby-road-") + road.name);
  const auto reference = engine::image::DecodeFile(fs::path(GLOWTIDE_SOURCE_DIR) / "tests/reference/lobby.png");
  ASSERT_EQ(reference.width, frame.width);
  ASSERT_EQ(reference.height, frame.height);
  for (const std::string tile : {"HuntTheHintButton", "InteractiveButton", "StickersButton"}) {
    // Inside its edges, which blend with the camera picture behind.
    engine::Rect inside = ScreenRectOf(tile);
    inside = {inside.x + 4.0f, inside.y + 4.0f, inside.width - 8.0f, inside.height - 8.0f};
    ASSERT_GT(inside.width, 0.0f) << tile;
    EXPECT_EQ(Pixel(frame, inside.center()), Pixel(reference, inside.center())) << tile << "'s centre";
    EXPECT_EQ(DifferingPixels(frame, inside, reference, inside), 0) << tile;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, LobbyRoadJourney,
    ::testing::Values(
        LobbyRoad{"first_link", {}, {HostState("menu"), "@seconds 1.5"}},
        // The configuration sent while the camera request is up is dropped; the host sends it again after
        // the next "ready".
        LobbyRoad{"camera_asked_at_first_start",
                  {"@permission camera grant-on-ask"},
                  {"config", HostState("menu"), "@seconds 1.5"}},
        LobbyRoad{"show_link", {}, {HostState("screen_menu", "dos"), "@seconds 1.5"}},
        LobbyRoad{"link_twice", {}, {HostState("menu"), "@seconds 1.5", HostState("menu"), "@seconds 1.5"}},
        LobbyRoad{"again_after_close",
                  {},
                  {HostState("menu"), "@seconds 1.5", "press LobbyCloseButton", "@seconds 1.5", HostState("menu"),
                   "@seconds 1.5"}},
        LobbyRoad{"back_from_games",
                  {},
                  {HostState("menu"), "@seconds 1.5", "press InteractiveButton", "@seconds 1.5", "press GamesBackButton",
                   "@seconds 1.5"}},
        LobbyRoad{"back_from_packs",
                  {},
                  {HostState("menu"), "@seconds 1.5", "press StickersButton", "@seconds 1.5", "press PacksCloseButton",
                   "@seconds 1.5"}},
        LobbyRoad{"back_from_the_clue_hunt",
                  {},
                  {HostState("menu"), "@seconds 1.5", "press HuntTheHintButton", "@seconds 1.5",
                   "press HTHLandingCloseButton", "@seconds 1.5"}},
        LobbyRoad{"developer_menu",
                  {},
                  {R"({"action":"showdebug","data":{}})", "@frames 2", "press DebugToggle", "@seconds 0.5",
                   "press DebugStateEverGreen", "@seconds 1.5"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
