// A list lays out its active children on a grid, in a row or in a column, again when they change; a label
// is a text that no touch lands on, and a rectangle scaled to nothing takes no touches.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/list_layout.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// Puts one canvas on a 1080 x 1920 screen under a fresh runtime. Positions in these tests are
// anchored positions, which for list items count from the list's centre with y upwards.
class UiLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    screen::SetSize(1080, 1920);
    canvas = World::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override { Runtime::Reset(); }

  ListLayout* MakeList(ListLayout::Kind kind, Vec2 size) {
    GameObject* go = World::Create("List", canvas);
    RectTransform::Ensure(*go).sizeDelta = size;
    auto* list = go->AddComponent<ListLayout>();
    // Changed after AddComponent, as are the other settings in the tests; positions are read after
    // a Step, which is when the list arranges its children.
    list->kind = kind;
    return list;
  }
  static GameObject* Item(ListLayout* list, Vec2 size = Vec2(10.0f)) {
    GameObject* go = World::Create("Item", &list->gameObject());
    // A grid replaces this size with its cellSize; a row or column lays the item out by it.
    RectTransform::Ensure(*go).sizeDelta = size;
    return go;
  }
  static Vec2 At(GameObject* go) { return RectTransform::Of(*go)->anchoredPosition(); }

  GameObject* canvas = nullptr;
};

TEST_F(UiLayoutTest, AGridFillsRowsAndCentresAShortLastRow) {
  ListLayout* list = MakeList(ListLayout::Kind::Grid, Vec2(400.0f));
  list->cellSize = Vec2(100.0f);
  list->spacing = Vec2(20.0f);
  list->columns = 2;
  std::vector<GameObject*> items = {Item(list), Item(list), Item(list)};
  Runtime::Step();
  // Cell plus gap is 120, so two columns and two rows centre on -60 and 60. The third item is
  // alone in its row and moves to x = 0.
  EXPECT_EQ(At(items[0]), Vec2(-60.0f, 60.0f));
  EXPECT_EQ(At(items[1]), Vec2(60.0f, 60.0f));
  EXPECT_EQ(At(items[2]), Vec2(0.0f, -60.0f));
  EXPECT_EQ(RectTransform::Of(*items[2])->sizeDelta, Vec2(100.0f));
}

TEST_F(UiLayoutTest, ItemsAddedOrHiddenLaterTakeTheirPlaces) {
  ListLayout* list = MakeList(ListLayout::Kind::Grid, Vec2(400.0f));
  list->cellSize = Vec2(30.0f);
  list->spacing = Vec2(30.0f, 0.0f);
  GameObject* first = Item(list);
  Runtime::Step();
  EXPECT_EQ(At(first), Vec2(0.0f));
  GameObject* second = Item(list);
  GameObject* third = Item(list);
  Runtime::Step();
  // Cell plus gap is 60 and no column count is set: three cells take 150 of the 400 units and
  // share one row.
  EXPECT_EQ(At(first), Vec2(-60.0f, 0.0f));
  EXPECT_EQ(At(second), Vec2(0.0f));
  EXPECT_EQ(At(third), Vec2(60.0f, 0.0f));
  second->SetActive(false);
  Runtime::Step();
  // A hidden child leaves no gap: two cells of 30 with 30 between them are centred at -30 and 30.
  EXPECT_EQ(At(first), Vec2(-30.0f, 0.0f));
  EXPECT_EQ(At(third), Vec2(30.0f, 0.0f));
}

TEST_F(UiLayoutTest, ARowAndAColumnKeepTheirItemsSizes) {
  ListLayout* row = MakeList(ListLayout::Kind::Row, Vec2(400.0f, 100.0f));
  row->spacing = Vec2(20.0f);
  GameObject* wide = Item(row, Vec2(100.0f, 50.0f));
  GameObject* narrow = Item(row, Vec2(40.0f, 50.0f));
  ListLayout* column = MakeList(ListLayout::Kind::Column, Vec2(100.0f, 400.0f));
  column->spacing = Vec2(20.0f);
  GameObject* tall = Item(column, Vec2(50.0f, 100.0f));
  GameObject* low = Item(column, Vec2(50.0f, 40.0f));
  Runtime::Step();
  // The row is centred as a block: 100 + 20 + 40 = 160 starts at -80, so the centres are -80 + 50
  // and 40 + 20.
  EXPECT_EQ(At(wide), Vec2(-30.0f, 0.0f));
  EXPECT_EQ(At(narrow), Vec2(60.0f, 0.0f));
  // Downwards from the column's top edge.
  EXPECT_EQ(At(tall), Vec2(0.0f, 150.0f));
  // 200 - 100 - 20 = 80 is the top of the second item, and half its height of 40 below that is 60.
  EXPECT_EQ(At(low), Vec2(0.0f, 60.0f));
  EXPECT_EQ(RectTransform::Of(*narrow)->sizeDelta, Vec2(40.0f, 50.0f));
}

// A label over a button: the touch at the button's centre reaches the button.
TEST_F(UiLayoutTest, ALabelTakesNoTouchesUnlessMadeARaycastTarget) {
  GameObject* button = World::Create("Button", canvas);
  RectTransform::Ensure(*button).sizeDelta = Vec2(100.0f);
  button->AddComponent<Image>();
  // Created after the button at the same centre and wider, so it would be hit first if it took
  // touches.
  GameObject* label = World::Create("Label", canvas);
  RectTransform::Ensure(*label).sizeDelta = Vec2(400.0f, 80.0f);
  auto* text = label->AddComponent<Text>();
  EXPECT_FALSE(label->AddComponent<TextPro>()->raycastTarget);
  const Vec2 centre = RectTransform::Of(*button)->ScreenRect().center();
  ASSERT_FALSE(RaycastAll(centre).empty());
  EXPECT_EQ(RaycastAll(centre).front().gameObject.get(), button);
  text->raycastTarget = true;
  EXPECT_EQ(RaycastAll(centre).front().gameObject.get(), label);
}

TEST_F(UiLayoutTest, AScreenScaledToNothingTakesNoTouches) {
  GameObject* screen = World::Create("Screen", canvas);
  RectTransform::Ensure(*screen).Stretch();
  GameObject* button = World::Create("Button", screen);
  RectTransform::Ensure(*button).sizeDelta = Vec2(100.0f);
  button->AddComponent<Image>();
  const Vec2 centre(540.0f, 960.0f);
  ASSERT_FALSE(RaycastAll(centre).empty());
  // The button keeps its own scale of 1: the zero comes down from its parent, and takes effect
  // without a Step.
  screen->transform().localScale = Vec3(0.0f);
  EXPECT_TRUE(RaycastAll(centre).empty());
}

}  // namespace
