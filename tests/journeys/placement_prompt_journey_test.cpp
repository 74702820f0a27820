// The placement screen, on the sticker screen before its first sticker and under a game before it stands
// on the floor, in the shapes of a large and a small phone each way round and of a tablet: the words asking
// the child for the tap show over the camera, read, stand clear of every button, and let the tap through to
// the floor; the tap that places takes them away, and the screen left after it shows none.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/fonts.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

constexpr const char* kPromptWords = "Point your device and tap to place";

enum class Road { StickerScreen, Game };

struct PlacementRow {
  const char* name;
  Road road;
  Shape shape;
};
void PrintTo(const PlacementRow& row, std::ostream* os) { *os << row.name; }

class PlacementPromptJourney : public ShapesJourney, public ::testing::WithParamInterface<PlacementRow> {
 protected:
  // From a fresh start on the row's screen to its placement screen, the floor found 1.4 m below a camera
  // looking down at it; the name of the screen's back button.
  std::string ToThePlacement(const PlacementRow& row) {
    Turn(row.shape.width, row.shape.height);
    const std::vector<std::string> floorFound{"@seconds 1.5", "@ar floor found -1.4", "@ar camera 0 0 0 35 0",
                                              "@seconds 1.2"};
    if (row.road == Road::Game) {
      Start(R"({"action":"config","data":{"games":[{"id":"evergreen_basketball"}],"packs":[]}})");
      Say({HostState("screen_games"), "@seconds 1"});
      Press("Start_evergreen_basketball");
      Say("@seconds 1");
      Press("IntroOkayButton");
      Say(floorFound);
      EXPECT_EQ(State(), "GameInstructions");
      return "GamesBackButton";
    }
    Start(ExampleLine("demo.session", R"({"action":"config")"));
    Say({HostState("demo_pack"), "@frames 2"});
    Press("StickersDownloadButton");
    Say("@seconds 5");
    Press("IntroOkayButton");
    Say(floorFound);
    EXPECT_EQ(State(), "StickersInstructions");
    return "StickersBackButton";
  }

  static engine::Rect RectOf(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    return go != nullptr ? engine::ui::RectTransform::Ensure(*go).ScreenRect() : engine::Rect{};
  }

  // The pixels of the screen now that the prompt's words draw: those that change when they are off.
  static int InkOfThePrompt(engine::ui::Text& text) {
    const engine::image::Texture with = Screen();
    text.SetEnabled(false);
    const engine::image::Texture without = Screen();
    text.SetEnabled(true);
    const engine::Rect box = text.rectTransform().ScreenRect();
    int ink = 0;
    for (float y = box.y; y < box.yMax(); y += 1.0f)
      for (float x = box.x; x < box.xMax(); x += 1.0f) ink += Pixel(with, Vec2(x, y)) != Pixel(without, Vec2(x, y));
    return ink;
  }
};

TEST_P(PlacementPromptJourney, TheWordsAskingForTheTapShowUntilItPlacesAndLetItThroughToTheFloor) {
  const PlacementRow& row = GetParam();
  const std::string back = ToThePlacement(row);
  const bool small = std::min(row.shape.width, row.shape.height) < 768;

  engine::GameObject* words = engine::World::Find("PlacementPromptText");
  ASSERT_NE(words, nullptr) << "no prompt on the placement screen";
  auto* text = words->GetComponent<engine::ui::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, kPromptWords);
  const engine::image::Texture before = Frame(std::string("placement-prompt-") + row.name);
  EXPECT_GT(InkOfThePrompt(*text), 200) << "the words are not drawn";
  EXPECT_GE(TextContrast(before, LinesOf(before, *text)), 4.5) << "the words do not stand out from their plate";
  const auto lines = engine::render::LinesOnScreen(*text);
  EXPECT_GE(lines.pixelSize, small ? 14 : 20) << "pixels to the em";
  EXPECT_EQ(lines.shown, lines.needed) << "lines shown";

  const engine::Rect plate = RectOf("PlacementPrompt");
  EXPECT_TRUE(Inside(plate, row.shape.width, row.shape.height));
  const std::vector<std::string> buttons = Buttons();
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), back), buttons.end());
  EXPECT_EQ(Reach(RectOf(back).center()), back);
  for (const std::string& button : buttons)
    EXPECT_TRUE(Apart(plate, RectOf(button))) << "the prompt lies over " << button;

  // Nothing on the screen takes a finger on the words, on the plate's corner or on the ring in the middle:
  // the tracker's tap listener has it, for the floor under it.
  const Vec2 middle(row.shape.width / 2.0f, row.shape.height / 2.0f);
  for (const Vec2 at : {plate.center(), Vec2(plate.x + 4, plate.y + 4), middle})
    EXPECT_EQ(Reach(at), "none") << "a touch at " << at.x << " " << at.y;

  // The tap on the words themselves places on the floor seen through them.
  Say({"@tap " + std::to_string(plate.center().x) + " " + std::to_string(plate.center().y), "@seconds 3"});
  EXPECT_EQ(State(), row.road == Road::Game ? "GameStarted" : "Stickers") << "the tap through the prompt placed";
  Frame(std::string("placement-prompt-placed-") + row.name);
  EXPECT_EQ(Locate("PlacementPromptText"), std::nullopt) << "the prompt stays once placed";

  Press(back);
  Say("@seconds 1.5");
  EXPECT_EQ(State(), row.road == Road::Game ? "Games" : "Packs");
  Frame(std::string("placement-prompt-left-") + row.name);
  EXPECT_EQ(Locate("PlacementPromptText"), std::nullopt) << "the prompt shows on the screen left for";
}

// The ring on the floor marks where a tap would place: with the floor lost, or the device turned up from it,
// no tap places, so the ring goes while the words asking for the tap and the back button stay; it comes back
// with the floor under the screen's centre, and the tap then places there.
TEST_P(PlacementPromptJourney, TheRingGoesWhileNoFloorLiesUnderTheCentreAndTheWordsAndBackStay) {
  const PlacementRow& row = GetParam();
  const std::string back = ToThePlacement(row);
  const std::string waiting = State();
  const Vec2 middle(row.shape.width / 2.0f, row.shape.height / 2.0f);
  ASSERT_TRUE(Locate("PlaneIndicator")) << "no ring over the found floor";

  struct Away {
    const char* name;
    std::vector<std::string> lines;
  };
  for (const Away& away : {Away{"lost", {"@ar floor lost", "@frames 2"}},
                           Away{"turned-up", {"@ar floor found -1.4", "@ar camera 0 0 0 -20 0", "@frames 2"}}}) {
    SCOPED_TRACE(away.name);
    Say(away.lines);
    Frame(std::string("placement-ring-") + away.name + "-" + row.name);
    EXPECT_EQ(Locate("PlaneIndicator"), std::nullopt) << "the ring marks a floor no tap reaches";
    EXPECT_TRUE(Locate("PlacementPromptText")) << "the words asking for the tap went";
    EXPECT_EQ(Reach(RectOf(back).center()), back);
    Say({"@tap " + std::to_string(middle.x) + " " + std::to_string(middle.y), "@seconds 2"});
    EXPECT_EQ(State(), waiting) << "a tap placed with no floor under it";
    EXPECT_EQ(Say("@anchor"), "@anchor none\n");
  }

  Say({"@ar floor found -1.4", "@ar camera 0 0 0 35 0", "@frames 2"});
  const auto ring = Locate("PlaneIndicator");
  ASSERT_TRUE(ring) << "the ring does not come back with the floor";
  EXPECT_LT(glm::length(*ring - middle), 4.0f) << "the ring stands away from the screen's centre";
  Frame(std::string("placement-ring-found-again-") + row.name);
  Say({"@tap " + std::to_string(middle.x) + " " + std::to_string(middle.y), "@seconds 3"});
  EXPECT_EQ(State(), row.road == Road::Game ? "GameStarted" : "Stickers") << "the tap on the floor found again";
}

// Before a placement the only mark over the camera is the ring under the screen's centre: the confirming
// ring that flashes with the tick once a tap has placed stays away, whether the phone is held level on the
// first placement or a game is placed a second time where the first one stood.
TEST_P(PlacementPromptJourney, BeforeATapOnlyTheRingUnderTheCentreMarksTheFloor) {
  const PlacementRow& row = GetParam();
  const std::string back = ToThePlacement(row);
  // Pixels, on a grid, that show neither the camera feed nor the placement screen's own back button, words
  // and ring under the centre.
  auto stray = [&](const engine::image::Texture& frame) {
    const auto ring = Locate("PlaneIndicator");
    const engine::Rect around = ring ? engine::Rect{ring->x - 200.0f, ring->y - 120.0f, 400.0f, 240.0f} : engine::Rect{};
    // The plates' edges soften a pixel or two past their rectangles.
    auto padded = [](engine::Rect r) { return engine::Rect{r.x - 3.0f, r.y - 3.0f, r.width + 6.0f, r.height + 6.0f}; };
    std::vector<engine::Rect> own{padded(RectOf(back)), padded(RectOf("PlacementPrompt")), around};
    int count = 0;
    for (float y = 2.0f; y < row.shape.height; y += 8.0f)
      for (float x = 2.0f; x < row.shape.width; x += 8.0f) {
        const Vec2 at(x, y);
        if (std::none_of(own.begin(), own.end(), [&](const engine::Rect& r) { return r.Contains(at); }) &&
            !ShowsFeed(frame, at))
          ++count;
      }
    return count;
  };
  Say(std::vector<std::string>{"@ar camera 0 0 0 10 0", "@frames 2"});
  EXPECT_EQ(stray(Frame(std::string("placement-held-level-") + row.name)), 0) << "marks over the camera, held level";
  if (row.road != Road::Game) return;

  const Vec2 middle(row.shape.width / 2.0f, row.shape.height / 2.0f);
  Say({"@ar camera 0 0 0 35 0", "@tap " + std::to_string(middle.x) + " " + std::to_string(middle.y), "@seconds 3"});
  ASSERT_EQ(State(), "GameStarted");
  Press(back);
  Say("@seconds 1.5");
  Press("Start_evergreen_basketball");
  Say("@seconds 1");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar camera 0 0 0 35 25", "@seconds 1.2"});
  ASSERT_EQ(State(), "GameInstructions");
  ASSERT_TRUE(Locate("PlaneIndicator"));
  EXPECT_EQ(stray(Frame(std::string("placement-second-game-") + row.name)), 0)
      << "marks over the camera where the first game stood";
}

INSTANTIATE_TEST_SUITE_P(
    RoadsAndShapes, PlacementPromptJourney,
    ::testing::Values(PlacementRow{"StickerScreenUpright", Road::StickerScreen, {1080, 1920}},
                      PlacementRow{"StickerScreenSideways", Road::StickerScreen, {1920, 1080}},
                      PlacementRow{"StickerScreenSmallUpright", Road::StickerScreen, {720, 1280}},
                      PlacementRow{"StickerScreenSmallSideways", Road::StickerScreen, {1280, 720}},
                      PlacementRow{"StickerScreenTablet", Road::StickerScreen, {1536, 2048}},
                      PlacementRow{"GameUpright", Road::Game, {1080, 1920}},
                      PlacementRow{"GameSideways", Road::Game, {1920, 1080}},
                      PlacementRow{"GameSmallUpright", Road::Game, {720, 1280}},
                      PlacementRow{"GameSmallSideways", Road::Game, {1280, 720}},
                      PlacementRow{"GameTablet", Road::Game, {1536, 2048}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
