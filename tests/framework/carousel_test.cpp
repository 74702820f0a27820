/*
 * Checks how a horizontal carousel picks, scales and announces its cells, by running the engine
 * frame by frame. The fixture builds a canvas with a view as wide as one cell, and Build fills it
 * and calls Init, which has to come before a test scrolls, drags or looks up a cell. Scrolls run
 * as tweens over several frames, so tests let them settle before reading the selection. The tween
 * flag and the deep linker are shared beyond a single carousel, which is why some tests check what
 * is left in them afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/deep_linker.hpp"
#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/tween.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/world.hpp"
#include "framework/ui/carousel.hpp"
#include "framework/ui/carousel_item.hpp"

using namespace engine;
using namespace engine::ui;
using com::kelvane::glowtide::BundleMeta;
using com::kelvane::glowtide::BundleMetaRef;
using com::kelvane::glowtide::DeepLinker;
using com::kelvane::glowtide::BundleMetaList;
using com::kelvane::ui::Carousel;
using com::kelvane::ui::CarouselBase;
using com::kelvane::ui::CarouselItem;
using com::kelvane::ui::CarouselState;

namespace {

// Records when it announces a selection, and whether a scroll tween was still running then.
class RecordingCarousel : public Carousel {
 public:
  std::vector<int> selected;
  std::vector<bool> tweeningWhenSelected;
  // Records instead of calling the base version, so a test sees one entry for each announcement.
  // The two vectors grow together: entry i of one belongs to entry i of the other.
  void DispatchOnItemSelected() override {
    selected.push_back(GetSelectedId());
    tweeningWhenSelected.push_back(CarouselBase::isTweening);
  }
};

class CarouselTest : public ::testing::Test {
 protected:
  static constexpr Vec2 kCentre{540.0f, 960.0f};

  void SetUp() override {
    Runtime::Reset();
    screen::SetSize(1080, 1920);
    auto* canvas = World::Create("Canvas")->AddComponent<Canvas>();
    World::Create("EventSystem")->AddComponent<EventSystem>();
    // The carousel finds its cell by this name through itemTemplate. The CanvasGroup is there for
    // the alpha that the falloff test reads back.
    Templates::Register("CarouselTestCell", [](GameObject& root) {
      RectTransform::Ensure(root);
      root.AddComponent<CanvasGroup>();
      root.AddComponent<Image>();
      root.AddComponent<CarouselItem>();
    });
    // A one-cell-wide view in the screen's centre.
    auto* view = World::Create("Rail", &canvas->gameObject());
    view->AddComponent<Image>();
    auto& viewRect = RectTransform::Ensure(*view);
    // With both anchors at zero the position counts from the canvas corner, so kCentre can serve
    // both as the view's place and as the touch point.
    viewRect.anchorMin = viewRect.anchorMax = Vec2(0.0f);
    viewRect.sizeDelta = Vec2(100.0f, 100.0f);
    viewRect.SetAnchoredPosition(kCentre);
    scroll_ = view->AddComponent<ScrollRect>();
    scroll_->vertical = false;
    auto* content = World::Create("Content", view)->AddComponent<RectTransform>();
    content->Stretch();
    scroll_->content = content;
    carousel_ = view->AddComponent<RecordingCarousel>();
    carousel_->content = content;
    carousel_->itemTemplate = "CarouselTestCell";
  }
  void TearDown() override { Runtime::Reset(); }

  // Gives the records the ids s0, s1 and so on, which the deep link tests rely on. Padding and
  // items are set before Init; with zero cells Init gets an empty list.
  void Build(int cells, float padding = 0.0f) {
    BundleMetaList items;
    for (int i = 0; i < cells; ++i) {
      auto meta = std::make_shared<BundleMeta>();
      meta->id = "s" + std::to_string(i);
      items.push_back(meta);
    }
    carousel_->itemPadding = padding;
    carousel_->items = items;
    carousel_->Init();
  }
  // Takes child i of the content as cell i, so it is valid only after Build and for an index below
  // the cell count.
  CarouselItem* Cell(int i) const {
    return carousel_->content->transform().GetChild(i)->gameObject().GetComponent<CarouselItem>();
  }
  void SettleTweens() {
    // Waits for both the carousel's flag and the engine's tweens. The limit of 240 frames makes a
    // scroll that never ends fail the test's checks rather than hang the run.
    for (int i = 0; i < 240 && (CarouselBase::isTweening || tween::ActiveCount() > 0); ++i) Runtime::Step();
  }

  ScrollRect* scroll_ = nullptr;
  RecordingCarousel* carousel_ = nullptr;
};

struct FalloffCase {
  int cells;
  float padding;
  float position;
  int selected;
  float scale0;  // of cell 0
  float alpha0;
};

// The expected values follow from the scroll range, which is the content's width less the 100 unit
// view. Five cells give 400 units, so 0.0625 is 25 units off centre, half of the 50 unit falloff:
// scale 1 - 0.3 * 0.5 = 0.85 and alpha 1 - 0.5 * 0.5 = 0.75. Three cells with padding 20 give 240
// units, so 0.2 is 48 units: scale 1 - 0.3 * 0.96 = 0.712 and alpha 0.52.
TEST_F(CarouselTest, FalloffAndSnapFollowTheScrollPosition) {
  const std::vector<FalloffCase> cases = {
      {5, 0, 0.0f, 0, 1.0f, 1.0f},      // cell 0 centred: full size
      {5, 0, 0.0625f, 0, 0.85f, 0.75f}, // a quarter cell off: halfway down the falloff
      {5, 0, 0.125f, 0, 0.7f, 0.5f},    // half a cell off: halfway goes to the even index, at the minimum
      {5, 0, 0.15f, 1, 0.7f, 0.5f},     // past half a cell: the next one
      {5, 0, 1.0f, 4, 0.7f, 0.5f},
      {2, 0, 0.5f, 0, 0.7f, 0.5f},      // two cells, halfway: the even (first) one
      {2, 0, 0.75f, 1, 0.7f, 0.5f},
      {3, 20, 0.5f, 1, 0.7f, 0.5f},     // padding widens the step
      {3, 20, 0.2f, 0, 0.712f, 0.52f},  // 48 units off: 2 units inside half a cell (the gap does not count)
  };
  for (const FalloffCase& c : cases) {
    // Each case gets a fresh world, on top of the SetUp and TearDown the test framework runs
    // itself. SetUp starts with a Reset and replaces both pointers, so repeating it leaves nothing
    // of the case before.
    SetUp();
    Build(c.cells, c.padding);
    Runtime::Step();
    scroll_->SetNormalizedPosition(Vec2(c.position, 0.0f));
    // No frame runs between setting the position and the checks, so the falloff is applied by this
    // direct call.
    carousel_->UpdateItemsForPosition(scroll_->normalizedPosition());
    SCOPED_TRACE(std::to_string(c.cells) + " cells at " + std::to_string(c.position));
    EXPECT_EQ(carousel_->GetItemsCount(), c.cells);
    EXPECT_EQ(carousel_->GetSelectedId(), c.selected);
    EXPECT_NEAR(Cell(0)->transform().localScale.x, c.scale0, 1e-4f);
    EXPECT_NEAR(Cell(0)->gameObject().GetComponent<CanvasGroup>()->alpha, c.alpha0, 1e-4f);
    TearDown();
  }
}

TEST_F(CarouselTest, ADragPastHalfACellSettlesOnTheNextAndSelectsItOnceAfterTheTween) {
  Build(5);
  Runtime::Step();
  input::FingerDown(1, kCentre);
  Runtime::Step();
  // Slowly, so the release is below the snapping speed.
  for (int x = 1; x <= 70; ++x) {
    input::FingerMove(1, Vec2(kCentre.x - static_cast<float>(x), kCentre.y));
    Runtime::Step();
  }
  input::FingerUp(1);
  Runtime::Step();
  SettleTweens();
  // Extra frames after settling give a wrongly repeated announcement time to show up in the list.
  Runtime::Steps(5);
  EXPECT_EQ(carousel_->GetSelectedId(), 1);
  // Cell 1 of five lies 100 units into the 400 unit range, hence 0.25.
  EXPECT_NEAR(scroll_->normalizedPosition().x, 0.25f, 1e-3f);
  EXPECT_TRUE(carousel_->IsCurrentState(CarouselState::Selected));
  // Has to stop the test on a mismatch, since front() below needs a non-empty vector.
  ASSERT_EQ(carousel_->selected, std::vector<int>{1});
  EXPECT_FALSE(carousel_->tweeningWhenSelected.front());
  EXPECT_NEAR(Cell(1)->transform().localScale.x, 1.0f, 1e-3f);
}

TEST_F(CarouselTest, SteppingWrapsAroundBothEnds) {
  Build(4);
  // Moves without announcing: the list at the end holds only the two steps, 0 and then 3.
  carousel_->MoveToItem(3);
  carousel_->ScrollToNextItem();
  SettleTweens();
  EXPECT_EQ(carousel_->GetSelectedId(), 0);
  carousel_->ScrollToPreviousItem();
  SettleTweens();
  EXPECT_EQ(carousel_->GetSelectedId(), 3);
  EXPECT_EQ(carousel_->selected, (std::vector<int>{0, 3}));
}

TEST_F(CarouselTest, AnEmptyCarouselHasNoSelectionAndIgnoresSteppingAndSnapping) {
  Build(0);
  EXPECT_EQ(carousel_->GetItemsCount(), 0);
  EXPECT_EQ(carousel_->FindNearestTo(Vec2(0.5f, 0.0f)), -1);
  EXPECT_EQ(carousel_->GetSelectedItem(), nullptr);
  carousel_->ScrollToNextItem();
  carousel_->ScrollToPreviousItem();
  PointerEventData data;
  // Letting go normally snaps to the nearest cell; with none, it must neither start a tween nor
  // leave the Selected state.
  carousel_->OnPointerUp(data);
  SettleTweens();
  EXPECT_FALSE(CarouselBase::isTweening);
  EXPECT_TRUE(carousel_->IsCurrentState(CarouselState::Selected));
  EXPECT_TRUE(carousel_->selected.empty());
}

TEST_F(CarouselTest, ACarouselDestroyedMidScrollLeavesNoScrollUnderWay) {
  Build(3);
  carousel_->ScrollToItem(2, true);
  Runtime::Step();
  ASSERT_TRUE(CarouselBase::isTweening);
  World::Destroy(&carousel_->gameObject());
  // The object is gone after the next step, so the pointer is dropped to keep later code from
  // using it.
  carousel_ = nullptr;
  Runtime::Step();
  // The flag belongs to the class, so one left set would make the next carousel look as if it were
  // scrolling.
  EXPECT_FALSE(CarouselBase::isTweening);
}

// One 100 unit cell in a 100 unit view leaves no distance to scroll. The tween must still end and
// bring the state to Selected.
TEST_F(CarouselTest, ASingleCellStaysCentredAndItsScrollCompletes) {
  Build(1);
  carousel_->ScrollToItem(0, true);
  SettleTweens();
  EXPECT_FALSE(CarouselBase::isTweening);
  EXPECT_TRUE(carousel_->IsItemSelected(0));
  EXPECT_NEAR(Cell(0)->transform().localScale.x, 1.0f, 1e-4f);
  EXPECT_TRUE(carousel_->IsCurrentState(CarouselState::Selected));
}

TEST_F(CarouselTest, APendingDeepLinkStartsTheCarouselOnItsCellAndIsConsumed) {
  Build(4);
  DeepLinker* linker = DeepLinker::Instance();
  // Another object with the same id, as after a new configuration: matched by id.
  auto linked = std::make_shared<BundleMeta>();
  linked->id = "s2";
  linker->contentId = "s2";
  linker->contentMeta = linked;
  std::vector<BundleMetaRef> deepLinked, preloaded;
  // The connections are declared after the vectors their callbacks write to, so they are destroyed
  // first. OnFirstPreloaded belongs to the class, not to this carousel.
  auto a = carousel_->OnContentDeepLinked.Connect([&](BundleMetaRef m) { deepLinked.push_back(m); });
  auto b = Carousel::OnFirstPreloaded.Connect([&](BundleMetaRef m) { preloaded.push_back(m); });
  carousel_->LoadFirst();
  SettleTweens();
  EXPECT_EQ(carousel_->GetSelectedId(), 2);
  EXPECT_EQ(carousel_->selected, std::vector<int>{2});
  ASSERT_EQ(deepLinked.size(), 1u);
  // Compares pointers: the listener gets the carousel's own record, not the linked object that
  // merely has the same id.
  EXPECT_EQ(deepLinked.front(), carousel_->items[2]);
  EXPECT_TRUE(preloaded.empty());
  EXPECT_TRUE(linker->contentId.empty());
  EXPECT_EQ(linker->contentMeta, nullptr);
}

TEST_F(CarouselTest, ADeepLinkOfAnotherKindStaysPendingAndTheSelectedRecordIsPreloaded) {
  Build(3);
  DeepLinker* linker = DeepLinker::Instance();
  auto game = std::make_shared<BundleMeta>();
  game->id = "s1";
  // The id matches cell 1, so only the content type keeps the carousel from taking this link. The
  // selection stays on cell 0, and that record is the one preloaded.
  game->contentType = 1;
  linker->contentId = "s1";
  linker->contentMeta = game;
  std::vector<BundleMetaRef> preloaded;
  auto b = Carousel::OnFirstPreloaded.Connect([&](BundleMetaRef m) { preloaded.push_back(m); });
  carousel_->LoadFirst();
  SettleTweens();
  ASSERT_EQ(preloaded.size(), 1u);
  EXPECT_EQ(preloaded.front(), carousel_->items[0]);
  EXPECT_TRUE(carousel_->hasPreloadedFirst);
  EXPECT_EQ(linker->contentId, "s1");
  EXPECT_EQ(linker->contentMeta, game);
}

}  // namespace
