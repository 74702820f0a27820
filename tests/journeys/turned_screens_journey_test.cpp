// The phone turned while a screen is up: the screen lays itself out for its new shape as it does when it
// opens in that shape, its words whole, its buttons in reach of a touch at their centre, nothing cut at an
// edge, and a touch on it lands where the finger is.
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/fonts.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

enum class Screen { ClueSearch, ClueScanner };

struct TurnRow {
  const char* name;
  Screen screen;
  Shape from, to;
};
void PrintTo(const TurnRow& row, std::ostream* os) { *os << row.name; }

bool Sunny(const std::array<int, 4>& p) { return p[0] > 220 && p[1] > 170 && p[2] < 80; }

class TurnedScreenJourney : public ShapesJourney, public ::testing::WithParamInterface<TurnRow> {
 protected:
  // The clue hunt's scanner, its tooltip up for a user with no points yet; with `search`, on to the clue's
  // search, its picture in.
  void Open(bool search) {
    Start(ExampleLine("clue_hunt.session", R"({"action":"config")"));
    Say({HostState("hth-qr"), "@seconds 1.5"});
    ASSERT_EQ(State(), "HTHQRCapture");
    if (search) {
      ASSERT_NO_FATAL_FAILURE(OpenTheSearch());
    }
  }
  // From the scanner: the clue's code read, its popup's Hunt This Hint, the picture shown.
  void OpenTheSearch() {
    Say(std::vector<std::string>{"@qr CLUE-DEMO", "@seconds 2.5"});
    ASSERT_EQ(State(), "HTHClueDetected");
    Press("HuntThisHintButton");
    Say("@seconds 1");
    ASSERT_EQ(State(), "HTHFindTheClue");
    ASSERT_TRUE(RunUntil([&] { return Sunny(Pixel(Screen(), Lamp())); }, 300)) << "the clue's lamp";
  }
  // The lamp, in the middle of the picture's top-left quarter.
  static Vec2 Lamp() {
    const engine::Rect picture = ScreenRectOf("ClueImage");
    return {picture.x + 0.25f * picture.width, picture.y + 0.75f * picture.height};
  }
  static bool OnScreen(const engine::Rect& r) {
    return r.width > 0 && r.height > 0 && r.x >= -0.5f && r.y >= -0.5f &&
           r.xMax() <= engine::screen::Width() + 0.5f && r.yMax() <= engine::screen::Height() + 0.5f;
  }
  static std::vector<engine::Rect> BoxesOf(const std::vector<std::string>& names) {
    std::vector<engine::Rect> boxes;
    for (const auto& name : names) boxes.push_back(ScreenRectOf(name));
    return boxes;
  }
  // Each stands where it stood in `boxes`, as large, to half a pixel.
  static void ExpectWhereTheyWere(const std::vector<std::string>& names, const std::vector<engine::Rect>& boxes) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const engine::Rect r = ScreenRectOf(names[i]);
      EXPECT_NEAR(r.x, boxes[i].x, 0.5f) << names[i];
      EXPECT_NEAR(r.y, boxes[i].y, 0.5f) << names[i];
      EXPECT_NEAR(r.width, boxes[i].width, 0.5f) << names[i];
      EXPECT_NEAR(r.height, boxes[i].height, 0.5f) << names[i];
    }
  }
  // Each is wholly on the screen; a text shows every line its words take.
  static void ExpectWhole(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      const engine::Rect r = ScreenRectOf(name);
      EXPECT_TRUE(OnScreen(r)) << name << " is cut off: " << r.x << " " << r.y << " " << r.width << "x" << r.height;
      engine::GameObject* go = engine::World::Find(name);
      if (auto* text = go != nullptr ? go->GetComponent<engine::ui::Text>() : nullptr) {
        const auto lines = engine::render::LinesOnScreen(*text);
        EXPECT_EQ(lines.shown, lines.needed) << name << " loses lines";
        EXPECT_TRUE(lines.wordsWhole) << name << " breaks a word";
      }
    }
  }
};

// The clue's search turned either way: its clue, the points to win and the picture stand whole in their
// bar and frame, clear of the back button, which a touch at its centre presses; a miss marks the spot under
// the finger; turned back it shows as it did; and left and opened again in the new shape it stands exactly
// where it stood turned. The scanner turned to a wide phone: the camera's picture still covers the whole
// screen and the first-time tooltip stands whole under the viewfinder, clear of the screen's foot.
TEST_P(TurnedScreenJourney, TheScreenLaysItselfOutForItsNewShape) {
  const TurnRow& row = GetParam();
  const bool search = row.screen == Screen::ClueSearch;
  Turn(row.from.width, row.from.height);
  ASSERT_NO_FATAL_FAILURE(Open(search));
  const auto before = Frame(std::string("turned-") + row.name + "-before");
  const std::vector<std::string> pieces =
      search ? std::vector<std::string>{"Header", "InstructionText", "BonusText", "SnapshotImage", "HTHBackButton"}
             : std::vector<std::string>{"TooltipText", "TooltipArrow", "FrameMask", "ScannerInstructionText",
                                        "HTHBackButton"};

  Turn(row.to.width, row.to.height);
  const auto turned = Frame(std::string("turned-") + row.name);
  ExpectWhole(pieces);
  const engine::Rect back = ScreenRectOf("HTHBackButton");
  EXPECT_EQ(Reach(back.center()), "HTHBackButton");
  if (!search) {
    const float w = static_cast<float>(row.to.width), h = static_cast<float>(row.to.height);
    for (const Vec2 corner : {Vec2(6.0f, 6.0f), Vec2(w - 6.0f, 6.0f), Vec2(6.0f, h - 6.0f), Vec2(w - 6.0f, h - 6.0f)})
      EXPECT_TRUE(ShowsScannerView(turned, corner)) << "the camera at " << corner.x << " " << corner.y;
    const engine::Rect tip = ScreenRectOf("TooltipText");
    EXPECT_TRUE(Apart(tip, ScreenRectOf("FrameMask"))) << "the tooltip over the viewfinder";
    EXPECT_GE(tip.y, tip.height / 4.0f) << "the tooltip's foot at the screen's: " << tip.y;
    return;
  }
  EXPECT_EQ(Words("InstructionText"), "Find the lamp");
  const engine::Rect header = ScreenRectOf("Header"), picture = ScreenRectOf("SnapshotImage");
  for (const char* words : {"InstructionText", "BonusText"}) {
    const engine::Rect r = ScreenRectOf(words);
    EXPECT_TRUE(header.Contains(r.center())) << words << " out of its bar";
    EXPECT_TRUE(Apart(r, back)) << words << " under the back button";
  }
  EXPECT_TRUE(Apart(picture, back)) << "the picture under the back button";
  EXPECT_TRUE(Sunny(Pixel(turned, Lamp()))) << "the lamp drawn where the picture lies";
  const std::vector<engine::Rect> boxes = BoxesOf(pieces);

  Turn(row.from.width, row.from.height);
  EXPECT_LT(test_support::ShareDiffering(before, Frame(std::string("turned-") + row.name + "-back")), 0.001)
      << "turned back";
  Turn(row.to.width, row.to.height);
  const Vec2 miss(picture.x + 0.75f * picture.width, picture.y + 0.25f * picture.height);
  Say({"@tap " + std::to_string(miss.x) + " " + std::to_string(miss.y), "@frames 2"});
  const auto cross = Locate("Cross");
  ASSERT_TRUE(cross) << "no mark of the miss";
  EXPECT_NEAR(cross->x, miss.x, 1.5f);
  EXPECT_NEAR(cross->y, miss.y, 1.5f);

  Say("@seconds 2.5");
  Press("HTHBackButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HTHQRCapture");
  ASSERT_NO_FATAL_FAILURE(OpenTheSearch());
  ExpectWhereTheyWere(pieces, boxes);
  EXPECT_LT(test_support::ShareDiffering(turned, Frame(std::string("turned-") + row.name + "-opened")), 0.001)
      << "opened in that shape";
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedScreenJourney,
    ::testing::Values(TurnRow{"search_upright_to_sideways", Screen::ClueSearch, {1080, 1920}, {1920, 1080}},
                      TurnRow{"search_upright_to_wide_sideways", Screen::ClueSearch, {1080, 1920}, {2340, 1080}},
                      TurnRow{"search_sideways_to_upright", Screen::ClueSearch, {1920, 1080}, {1080, 1920}},
                      TurnRow{"scanner_upright_to_wide_sideways", Screen::ClueScanner, {1080, 1920}, {2340, 1080}},
                      TurnRow{"scanner_upright_to_20_9_sideways", Screen::ClueScanner, {1080, 1920}, {2400, 1080}},
                      TurnRow{"scanner_upright_to_21_9_sideways", Screen::ClueScanner, {1080, 1920}, {2520, 1080}}),
    [](const auto& info) { return std::string(info.param.name); });

using TurnedMarkJourney = TurnedScreenJourney;

// The phone turned while the search marks a tap: the miss's cross, and after it the hit's tick, stay on the
// spot of the picture they mark, the same share of its width and height in from its corner, each as large
// against the picture as before the turn.
TEST_P(TurnedMarkJourney, TheSearchsMarksStayOnTheSpotTheyMarkWhenTheScreenTurns) {
  const TurnRow& row = GetParam();
  Turn(row.from.width, row.from.height);
  ASSERT_NO_FATAL_FAILURE(Open(true));
  struct Mark {
    const char* name;
    Vec2 share;  // of the picture, from its lower-left corner
  };
  const auto expectOnItsSpot = [&](const Mark& mark, float side) {
    const engine::Rect picture = ScreenRectOf("ClueImage"), shown = ScreenRectOf(mark.name);
    const Vec2 spot(picture.x + mark.share.x * picture.width, picture.y + mark.share.y * picture.height);
    EXPECT_NEAR(shown.center().x, spot.x, 1.5f) << mark.name;
    EXPECT_NEAR(shown.center().y, spot.y, 1.5f) << mark.name;
    EXPECT_NEAR(shown.width / picture.width, side, 0.002f) << mark.name << " against the picture";
  };
  // A miss in the picture's lower-right quarter, then, once its cross has gone, the lamp hit, each put down
  // in one shape and looked at in the other.
  const Mark miss{"Cross", Vec2(0.75f, 0.25f)}, hit{"Tick", Vec2(0.25f, 0.75f)};
  for (const auto& [mark, there] : {std::pair{miss, row.to}, std::pair{hit, row.from}}) {
    SCOPED_TRACE(mark.name);
    const engine::Rect picture = ScreenRectOf("ClueImage");
    const Vec2 at(picture.x + mark.share.x * picture.width, picture.y + mark.share.y * picture.height);
    Say({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@frames 2"});
    const float side = ScreenRectOf(mark.name).width / picture.width;
    ASSERT_NO_FATAL_FAILURE(expectOnItsSpot(mark, side));
    const auto colour = Pixel(Screen(), at);
    Turn(there.width, there.height);
    expectOnItsSpot(mark, side);
    const auto turned = Frame(std::string("turned-mark-") + row.name + "-" + mark.name);
    EXPECT_EQ(Pixel(turned, ScreenRectOf(mark.name).center()), colour) << "the mark drawn where it stands";
    Say("@seconds 2.5");
  }
  EXPECT_EQ(State(), "HTHCongrats") << "the hit found the clue";
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedMarkJourney,
    ::testing::Values(TurnRow{"upright_to_sideways", Screen::ClueSearch, {1080, 1920}, {1920, 1080}},
                      TurnRow{"upright_to_wide_sideways", Screen::ClueSearch, {1080, 1920}, {2340, 1080}},
                      TurnRow{"upright_to_square_sideways", Screen::ClueSearch, {1080, 1920}, {1440, 1080}},
                      TurnRow{"sideways_to_upright", Screen::ClueSearch, {1920, 1080}, {1080, 1920}}),
    [](const auto& info) { return std::string(info.param.name); });

using TurnedScannerJourney = TurnedScreenJourney;

// The clue scanner turned while it is up looks as it does opened in its new shape: the viewfinder, its scan
// line and the code hint at the size that shape opens them at, the first-time tooltip under them likewise.
TEST_P(TurnedScannerJourney, TheScannerTurnedLooksAsItDoesOpenedInTheNewShape) {
  const TurnRow& row = GetParam();
  const std::vector<std::string> pieces{"FrameMask", "ScanLineOrange", "ScanLineQRCode", "TooltipText", "TooltipArrow"};
  Turn(row.from.width, row.from.height);
  ASSERT_NO_FATAL_FAILURE(Open(false));
  Turn(row.to.width, row.to.height);
  const auto turned = Frame(std::string("turned-scanner-") + row.name);
  const std::vector<engine::Rect> turnedBoxes = BoxesOf(pieces);

  // Out to the clue hunt's landing screen, and the scanner opened again, now in the new shape.
  Press("HTHBackButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "HuntTheHint");
  Say({HostState("hth-qr"), "@seconds 1.5", "@frames 2"});
  ASSERT_EQ(State(), "HTHQRCapture");
  ExpectWhereTheyWere(pieces, turnedBoxes);
  EXPECT_LT(test_support::ShareDiffering(turned, Frame(std::string("turned-scanner-") + row.name + "-opened")), 0.001)
      << "opened in that shape";
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedScannerJourney,
    ::testing::Values(TurnRow{"upright_to_sideways", Screen::ClueScanner, {1080, 1920}, {1920, 1080}},
                      TurnRow{"upright_to_square_sideways", Screen::ClueScanner, {1080, 1920}, {1440, 1080}},
                      TurnRow{"sideways_to_upright", Screen::ClueScanner, {1920, 1080}, {1080, 1920}},
                      TurnRow{"wide_sideways_to_upright", Screen::ClueScanner, {2340, 1080}, {1080, 1920}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys

namespace journeys {
namespace {

struct PreviewTurn {
  const char* name;
  Shape from, to;  // the photo taken and its preview opened in `from`, then the phone turned to `to`
  Vec2 floor;      // a tap on the floor in `from`
};
void PrintTo(const PreviewTurn& row, std::ostream* os) { *os << row.name; }

class TurnedPreviewJourney : public ShapesJourney, public ::testing::WithParamInterface<PreviewTurn> {};

// A photo's full-screen preview opened and the phone turned: the preview stands on the new screen with its
// close button wholly on it, a touch at the button's centre presses it, and the preview shrinks back onto
// the thumbnail where the thumbnail stands in the new shape.
TEST_P(TurnedPreviewJourney, ThePhotosPreviewTurnedOpenClosesOntoItsThumbnail) {
  const PreviewTurn& row = GetParam();
  Turn(row.from.width, row.from.height);
  ASSERT_NO_FATAL_FAILURE(
      PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), row.floor, "sticker_demo_sunset"));
  ASSERT_NO_FATAL_FAILURE(OpenThePhotosPreview());

  Turn(row.to.width, row.to.height);
  const auto turned = Frame(std::string("preview-turned-") + row.name);
  const engine::Rect back = ScreenRectOf("PreviewBack");
  EXPECT_TRUE(Inside(back, row.to.width, row.to.height))
      << "the close button is cut off: " << back.x << " " << back.y << " " << back.width << "x" << back.height;
  EXPECT_TRUE(Inside(ScreenRectOf("FullScreenPicturePreview"), row.to.width, row.to.height) ||
              row.from.width > row.from.height)
      << "an upright photo fits any shape";
  ExpectDrawn(turned, {"PreviewBack"});
  EXPECT_EQ(Buttons(), std::vector<std::string>{"PreviewBack"}) << "the preview is all there is to press";

  Press("PreviewBack");
  engine::Rect shrunk;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (State() == "PictureEnd") return true;
        shrunk = ScreenRectOf("FullScreenPicturePreview");
        return false;
      },
      120))
      << "the preview never closed";
  Say("@seconds 1");
  const engine::Rect thumb = ScreenRectOf("PicturePreviewThumb");
  // Its last frame before it closed, all but at the end of its way.
  EXPECT_NEAR(shrunk.center().x, thumb.center().x, 10.0f) << "the preview shrank to somewhere else";
  EXPECT_NEAR(shrunk.center().y, thumb.center().y, 10.0f) << "the preview shrank to somewhere else";
  EXPECT_TRUE(Listed("PicturePreviewThumb"));
  ExpectDrawn(Frame(std::string("preview-closed-") + row.name), {"PicturePreviewThumb", "Shutter"});
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedPreviewJourney,
    ::testing::Values(PreviewTurn{"sideways_to_upright", {1920, 1080}, {1080, 1920}, {960, 400}},
                      PreviewTurn{"upright_to_sideways", {1080, 1920}, {1920, 1080}, {540, 700}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys

namespace journeys {
namespace {

struct StickerScreenTurn {
  const char* name;
  Shape from, to;  // the sticker placed (and a photo taken) in `from`, then the phone turned to `to`
  Vec2 floor;      // a tap on the floor in `from`
};
void PrintTo(const StickerScreenTurn& row, std::ostream* os) { *os << row.name; }

class TurnedStickerScreenJourney : public ShapesJourney, public ::testing::WithParamInterface<StickerScreenTurn> {
 protected:
  // The rail's cells that are active, with where they lie on the screen.
  static std::vector<std::pair<std::string, engine::Rect>> Cells() {
    std::vector<std::pair<std::string, engine::Rect>> cells;
    for (auto* rect : engine::World::FindAll<engine::ui::RectTransform>())
      if (rect->gameObject().name.rfind("Sticker_", 0) == 0 && rect->gameObject().activeInHierarchy())
        cells.emplace_back(rect->gameObject().name, rect->ScreenRect());
    return cells;
  }
  // Taps the cell next right of the shutter until none is left there.
  void SettleOnTheLastSticker() {
    for (int tap = 0; tap < 12; ++tap) {
      const auto shutter = Locate("Shutter");
      ASSERT_TRUE(shutter);
      std::optional<Vec2> next;
      for (const auto& [name, cell] : Cells())
        if (cell.center().x > shutter->x + 10.0f && cell.center().x < engine::screen::Width() &&
            (!next || cell.center().x < next->x))
          next = cell.center();
      if (!next) return;
      Say({"@tap " + std::to_string(next->x) + " " + std::to_string(next->y), "@seconds 2"});
    }
    FAIL() << "the rail never settled on its last sticker";
  }
  // The outer edge of the photo thumbnail's print border, as drawn.
  static engine::Rect ThumbnailDrawn() {
    const engine::Rect left = ScreenRectOf("RimLeft"), right = ScreenRectOf("RimRight");
    const engine::Rect bottom = ScreenRectOf("RimBottom"), top = ScreenRectOf("RimTop");
    return {left.x, bottom.y, right.xMax() - left.x, top.yMax() - bottom.y};
  }
};

// The demo pack grown to nine stickers, three rounds of the demo's three, each round's with ids and titles
// of their own but the same files: once those are cached, each has a cell of its own on the rail.
std::string NineStickerPack() {
  const std::string config = ExampleLine("demo.session", R"({"action":"config")");
  const std::string open = R"("stickers":[)";
  const auto from = config.find(open) + open.size(), to = config.find("]", from);
  const std::string three = config.substr(from, to - from);
  std::string stickers;
  for (int round = 0; round < 3; ++round) {
    std::string copy = three;
    for (const char* title : {"Sunset", "Meadow", "Lagoon"}) {
      const std::string id = std::string("sticker_demo_") + static_cast<char>(std::tolower(title[0])) + (title + 1);
      const std::string own = round == 0 ? "" : " " + std::to_string(round + 1);
      copy = Replaced(copy, R"("id":")" + id + R"(","title":")" + title + "\"",
                      R"("id":")" + id + (round == 0 ? "" : "_" + std::to_string(round)) + R"(","title":")" + title +
                          own + "\"");
    }
    stickers += (round > 0 ? "," : "") + copy;
  }
  return config.substr(0, from) + stickers + config.substr(to);
}

using TurnedThumbnailJourney = TurnedStickerScreenJourney;

// A long pack's rail settled on its last sticker, so that its cells run out to the screen's left edge, and a
// photo taken: turned, no cell on the screen lies under the photo's thumbnail, which is drawn over the rail
// and would take a touch meant for the cell; a touch at each cell's centre reaches it and one at the
// thumbnail's reaches the thumbnail, wholly on the screen.
TEST_P(TurnedThumbnailJourney, NoRailCellLiesUnderThePhotosThumbnail) {
  const StickerScreenTurn& row = GetParam();
  Turn(row.from.width, row.from.height);
  const std::string config = NineStickerPack();
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(config, row.floor));
  // Configured again with the files cached: every sticker has its cell now.
  Say({config, "@frames 8", HostState("demo_pack"), "@seconds 1"});
  Press("IntroOkayButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Stickers");
  ASSERT_NO_FATAL_FAILURE(SettleOnTheLastSticker());
  Say("@permission storage granted");
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  ASSERT_EQ(State(), "PictureEnd");
  Turn(row.to.width, row.to.height);
  Frame(std::string("thumbnail-over-rail-") + row.name);

  const engine::Rect thumb = ThumbnailDrawn();
  EXPECT_TRUE(Inside(thumb, row.to.width, row.to.height)) << "the thumbnail is cut off";
  EXPECT_EQ(Reach(ScreenRectOf("PicturePreviewThumb").center()), "PicturePreviewThumb");
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  int cells = 0;
  for (const auto& [name, cell] : Cells()) {
    if (cell.xMax() <= 0.0f || cell.x >= static_cast<float>(row.to.width)) continue;  // off the screen
    if (cell.Contains(*shutter)) continue;  // the selected one, behind the shutter
    ++cells;
    EXPECT_TRUE(Apart(cell, thumb)) << name << " at " << cell.center().x << " lies under the thumbnail";
    if (cell.center().x >= 0.0f) {
      EXPECT_EQ(Reach(cell.center()), name) << "a touch at its centre";
    }
  }
  EXPECT_GE(cells, 2) << "the rail's cells left of the selected one";
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedThumbnailJourney,
    ::testing::Values(StickerScreenTurn{"upright_to_sideways", {1080, 1920}, {1920, 1080}, {540, 700}},
                      StickerScreenTurn{"upright_to_wide_sideways", {1080, 1920}, {2340, 1080}, {540, 700}},
                      StickerScreenTurn{"upright_to_square_sideways", {1080, 1920}, {1440, 1080}, {540, 700}},
                      StickerScreenTurn{"sideways_to_upright", {1920, 1080}, {1080, 1920}, {960, 400}}),
    [](const auto& info) { return std::string(info.param.name); });

using WhatsNewBubbleJourney = TurnedStickerScreenJourney;

// The what's-new bubble over the first sticker screen, the phone turned: it stands whole on the screen, its
// words whole and drawn 20 pixels to the em and more, clear of the mode switch it tells of, the shutter and
// the rail's strip, and a touch on it reaches it; once put away, where it stood shows only the camera's
// picture, not the sticker it would have hidden.
TEST_P(WhatsNewBubbleJourney, TheWhatsNewBubbleStandsClearOfTheStickerAndTheControls) {
  const StickerScreenTurn& row = GetParam();
  Turn(row.from.width, row.from.height);
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), row.floor));
  Turn(row.to.width, row.to.height);
  Frame(std::string("whats-new-") + row.name);

  const engine::Rect bubble = ScreenRectOf("NewTooltip");
  EXPECT_TRUE(Inside(bubble, row.to.width, row.to.height))
      << "the bubble is cut off: " << bubble.x << " " << bubble.y << " " << bubble.width << "x" << bubble.height;
  engine::GameObject* words = engine::World::Find("TooltipText");
  ASSERT_NE(words, nullptr);
  const auto lines = engine::render::LinesOnScreen(*words->GetComponentInChildren<engine::ui::Text>());
  EXPECT_GE(lines.pixelSize, 20);
  EXPECT_EQ(lines.shown, lines.needed);
  EXPECT_TRUE(lines.wordsWhole);
  for (const char* control : {"CaptureModeSelector", "Shutter", "StickersCarousel"})
    EXPECT_TRUE(Apart(bubble, ScreenRectOf(control))) << "the bubble over " << control;
  EXPECT_EQ(Reach(bubble.center()), "NewTooltip");

  Say({"@tap " + std::to_string(bubble.center().x) + " " + std::to_string(bubble.center().y), "@seconds 1"});
  ASSERT_FALSE(Locate("TooltipText")) << "put away";
  const auto away = Frame(std::string("whats-new-away-") + row.name);
  int hidden = 0;
  for (float y = bubble.y + 1.0f; y < bubble.yMax() - 1.0f; y += 2.0f)
    for (float x = bubble.x + 1.0f; x < bubble.xMax() - 1.0f; x += 2.0f) hidden += !ShowsFeed(away, Vec2(x, y));
  EXPECT_EQ(hidden, 0) << "what the bubble hid besides the camera's picture";
}

INSTANTIATE_TEST_SUITE_P(
    Turns, WhatsNewBubbleJourney,
    ::testing::Values(StickerScreenTurn{"upright", {1080, 1920}, {1080, 1920}, {540, 700}},
                      StickerScreenTurn{"sideways", {1920, 1080}, {1920, 1080}, {960, 400}},
                      StickerScreenTurn{"sideways_placed_low", {1920, 1080}, {1920, 1080}, {960, 360}},
                      StickerScreenTurn{"upright_to_sideways", {1080, 1920}, {1920, 1080}, {540, 700}},
                      StickerScreenTurn{"upright_to_wide_sideways", {1080, 1920}, {2340, 1080}, {540, 700}},
                      StickerScreenTurn{"upright_to_square_sideways", {1080, 1920}, {1440, 1080}, {540, 700}},
                      StickerScreenTurn{"sideways_to_upright", {1920, 1080}, {1080, 1920}, {960, 400}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
