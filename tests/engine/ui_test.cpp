/*
 * Touches, rectangles and widgets are checked on a canvas set up afresh for each test. Input calls
 * set a finger's state and Runtime::Step lets the event system turn it into down, drag, up and
 * click, so a finger action needs a frame before its result can be read. RaycastAll, rectangles
 * and direct event execution answer at once from the current state. Scroll views lie between the
 * two: a new position is there immediately, its change event comes with the next Step. Callbacks
 * and recorders collect what happened, in order, for the test to compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// Record the pointer events they receive.
struct PressRecorder : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler {
  std::vector<std::string> seen;
  void OnPointerDown(PointerEventData&) override { seen.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { seen.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { seen.push_back("click"); }
};
// Having the drag interfaces makes this object a drag target itself; PressRecorder leaves them
// out, so a drag begun on it can go to a scroll view above.
struct Recorder : PressRecorder, BeginDragHandler, DragHandler, EndDragHandler {
  void OnBeginDrag(PointerEventData&) override { seen.push_back("begin"); }
  void OnDrag(PointerEventData&) override { seen.push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { seen.push_back("end"); }
};

class Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    screen::SetSize(1080, 1920);
    canvas_ = World::Create("Canvas")->AddComponent<Canvas>();
    World::Create("EventSystem")->AddComponent<EventSystem>();
  }
  void TearDown() override {
    Runtime::Reset();
    screen::SetSize(1080, 1920);
  }

  // A box whose centre sits at `centre` from its parent's lower-left corner.
  template <typename T = Image>
  T* Box(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
    auto* go = World::Create(name, parent ? parent : &canvas_->gameObject());
    T* c = go->AddComponent<T>();
    auto& rt = RectTransform::Ensure(*go);
    // With both anchors in one point, sizeDelta is the full size and the position is measured from
    // the parent's lower-left corner. The anchors are set first because SetAnchoredPosition counts
    // from them.
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(centre);
    return c;
  }

  // A 400-unit view in the screen's centre over content three times as wide, its left edges aligned.
  ScrollRect* HorizontalScroll() {
    auto* view = Box<Image>("View", Vec2(540, 960), Vec2(400, 400));
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    auto* content = World::Create("Content", &view->gameObject())->AddComponent<RectTransform>();
    // 1200 - 400 leaves 800 units of travel: content x runs from 0 at the start to -800 at the
    // end.
    content->sizeDelta = Vec2(1200, 400);
    content->pivot = Vec2(0, 0.5f);
    content->anchorMin = content->anchorMax = Vec2(0, 0.5f);
    scroll->content = content;
    scroll->vertical = false;
    return scroll;
  }

  static GameObject* TopHit(Vec2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
  }

  // One finger: down, moves, up, each on its own frame.
  static void Tap(Vec2 at, std::vector<Vec2> moves = {}, int finger = 1) {
    input::FingerDown(finger, at);
    Runtime::Step();
    for (Vec2 m : moves) {
      input::FingerMove(finger, m);
      Runtime::Step();
    }
    // The release carries no position, so it happens where the last move left the finger.
    input::FingerUp(finger);
    Runtime::Step();
  }

  Canvas* canvas_ = nullptr;
};

}  // namespace

TEST_F(Ui, RectsFollowAnchorsScalerAndScreen) {
  auto* scaler = canvas_->gameObject().AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // 1080 / 540 and 1920 / 960 are both 2, so width and height agree on the factor.
  scaler->referenceResolution = Vec2(540, 960);
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 2.0f);
  Rect cr = canvas_->rectTransform().rect();
  EXPECT_FLOAT_EQ(cr.width, 540);
  EXPECT_FLOAT_EQ(cr.height, 960);

  auto* panel = World::Create("Panel", &canvas_->gameObject())->AddComponent<RectTransform>();
  panel->Stretch();
  panel->SetOffsetMin(Vec2(10, 20));
  panel->SetOffsetMax(Vec2(-30, -40));
  Rect r = panel->ScreenRect();
  // Offsets are in canvas units and ScreenRect in pixels, so they double: 10 becomes 20, 30 from
  // the right becomes 60.
  EXPECT_FLOAT_EQ(r.x, 20);
  EXPECT_FLOAT_EQ(r.y, 40);
  EXPECT_FLOAT_EQ(r.xMax(), 1080 - 60);
  EXPECT_FLOAT_EQ(r.yMax(), 1920 - 80);

  // Pinned to the top-right corner, 5 units in.
  auto* corner = World::Create("Corner", &canvas_->gameObject())->AddComponent<RectTransform>();
  corner->anchorMin = corner->anchorMax = corner->pivot = Vec2(1, 1);
  corner->sizeDelta = Vec2(100, 50);
  corner->SetAnchoredPosition(Vec2(-5, -5));
  EXPECT_FLOAT_EQ(corner->ScreenRect().x, 1080 - 10 - 200);
  EXPECT_FLOAT_EQ(corner->ScreenRect().yMax(), 1920 - 10);

  // A landscape screen keeps it in its corner.
  screen::SetSize(1920, 1080);
  // Width and height now ask for different factors, so the expected value uses the canvas's own.
  // No frame is run: the rectangle follows the screen size at once.
  EXPECT_FLOAT_EQ(corner->ScreenRect().xMax(), 1920 - 5 * canvas_->scaleFactor());
  EXPECT_EQ(corner->anchoredPosition(), Vec2(-5, -5));

  // Moving the transform itself moves the anchored position by the same amount.
  corner->transform().localPosition.x -= 20;
  // localPosition is in canvas units as well: -5 - 20 = -25, with no scale factor applied.
  EXPECT_EQ(corner->anchoredPosition(), Vec2(-25, -5));
}

TEST_F(Ui, RaycastsFindTheTopmostGraphicThatTakesThem) {
  // A covers 400 to 600 and B 450 to 650 on both axes, so (520, 520) lies in both, (420, 420) in A
  // and (10, 10) in neither.
  auto* a = Box("A", Vec2(500, 500), Vec2(200, 200));
  auto* b = Box("B", Vec2(550, 550), Vec2(200, 200));
  const Vec2 both(520, 520);
  EXPECT_EQ(TopHit(both), &b->gameObject());  // the later sibling draws on top
  EXPECT_EQ(RaycastAll(both).size(), 2u);
  EXPECT_EQ(TopHit(Vec2(420, 420)), &a->gameObject());
  EXPECT_EQ(TopHit(Vec2(10, 10)), nullptr);

  // Each row makes one change to B or its group, names the object the ray should then hit, and
  // undoes the change so the next row starts from the same state.
  struct Case {
    const char* what;
    std::function<void()> change, undo;
    GameObject* expected;
  };
  auto* group = b->gameObject().AddComponent<CanvasGroup>();
  // A is expected where B stops taking rays. Not being interactable or being transparent doesn't
  // count: B still blocks what lies behind it.
  std::vector<Case> cases = {
      {"not a raycast target", [&] { b->raycastTarget = false; }, [&] { b->raycastTarget = true; }, &a->gameObject()},
      {"inactive", [&] { b->gameObject().SetActive(false); }, [&] { b->gameObject().SetActive(true); },
       &a->gameObject()},
      {"disabled", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }, &a->gameObject()},
      {"group lets rays through", [&] { group->blocksRaycasts = false; }, [&] { group->blocksRaycasts = true; },
       &a->gameObject()},
      {"group not interactable still blocks", [&] { group->interactable = false; },
       [&] { group->interactable = true; }, &b->gameObject()},
      {"transparent colour still blocks", [&] { b->color.a = 0; }, [&] { b->color.a = 1; }, &b->gameObject()},
  };
  for (auto& c : cases) {
    c.change();
    EXPECT_EQ(TopHit(both), c.expected) << c.what;
    c.undo();
  }

  // A second overlay canvas with a higher sorting order lies above; a camera canvas below.
  auto* top = World::Create("Top")->AddComponent<Canvas>();
  top->sortingOrder = 1;
  auto* cover = World::Create("Cover", &top->gameObject())->AddComponent<Image>();
  cover->rectTransform().Stretch();
  auto* camera = World::Create("Cam")->AddComponent<Canvas>();
  camera->renderMode = RenderMode::ScreenSpaceCamera;
  // Higher than the order of the overlay canvases and still below them: the render mode is
  // compared before the sorting order.
  camera->sortingOrder = 5;
  World::Create("Back", &camera->gameObject())->AddComponent<Image>()->rectTransform().Stretch();
  auto hits = RaycastAll(both);
  // From the top: Cover, B, A, Back. An ASSERT, because the indexing below needs all four.
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].gameObject.get(), &cover->gameObject());
  EXPECT_EQ(hits[1].gameObject.get(), &b->gameObject());
  EXPECT_EQ(hits[3].gameObject->name, "Back");
}

TEST_F(Ui, ATapClicksTheButtonUnderItsChildOnlyWhenReleasedOverIt) {
  auto* button = Box<Button>("Play", Vec2(540, 960), Vec2(300, 100));
  button->gameObject().AddComponent<Image>();
  auto* label = World::Create("Label", &button->gameObject())->AddComponent<Text>();
  label->rectTransform().Stretch();
  int clicks = 0;
  auto c = button->onClick.Connect([&] { ++clicks; });

  Tap(Vec2(540, 960));
  EXPECT_EQ(clicks, 1);
  // Released away from it (no drag handler here): pressed, but no click.
  Tap(Vec2(540, 960), {Vec2(100, 100)});
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  Tap(Vec2(540, 960));
  EXPECT_EQ(clicks, 1);
  button->interactable = true;
  // The button's own flag is on again, so it is the group alone that stops this click.
  button->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  Tap(Vec2(540, 960));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, DragStartsOnlyPastTheThresholdAndThenTakesThePressFromTheButton) {
  auto* scroll = HorizontalScroll();
  RectTransform* content = scroll->content.get();
  // At x = 200 in the content, which starts at the view's left edge of 340, so the item stands at
  // 540 on the screen, within the view.
  auto* item = Box<Button>("Item", Vec2(200, 200), Vec2(100, 100), &content->gameObject());
  item->gameObject().AddComponent<Image>();
  auto* rec = item->gameObject().AddComponent<PressRecorder>();
  int clicks = 0;
  auto c = item->onClick.Connect([&] { ++clicks; });
  const Vec2 at = item->rectTransform().ScreenRect().center();

  Tap(at, {at + Vec2(-9, 0)});  // under the 10-pixel threshold
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);

  rec->seen.clear();
  // A move of exactly 10 starts the drag, one of 9 does not. The next 50 pixels then move the
  // content.
  Tap(at, {at + Vec2(-10, 0), at + Vec2(-60, 0)});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"down", "up"}));  // released early by the drag
  // The content follows the finger from where the drag began (10 pixels in), then coasts on.
  EXPECT_LT(content->anchoredPosition().x, -50);

  EventSystem::current()->pixelDragThreshold = 20;
  rec->seen.clear();
  // Without this the content could keep coasting during the tap, and before would no longer match.
  scroll->StopMovement();
  const float before = content->anchoredPosition().x;
  const Vec2 moved = item->rectTransform().ScreenRect().center();
  Tap(moved, {moved + Vec2(-15, 0)});
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, before);
}

TEST_F(Ui, SliderFollowsTheFingerFromTheFirstMovement) {
  auto* slider = Box<Slider>("Power", Vec2(540, 960), Vec2(1000, 50));
  slider->gameObject().AddComponent<Image>();
  std::vector<float> values;
  auto c = slider->onValueChanged.Connect([&](float v) { values.push_back(v); });
  input::FingerDown(1, Vec2(540, 960));
  Runtime::Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  input::FingerMove(1, Vec2(541, 960));
  Runtime::Step();
  // The slider spans 40 to 1040, so 541 is 501 / 1000. One pixel is enough: the drag threshold of
  // 10 doesn't hold a slider back.
  EXPECT_FLOAT_EQ(slider->value(), 0.501f);
  input::FingerMove(1, Vec2(2000, 960));
  Runtime::Step();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  input::FingerUp(1);
  Runtime::Step();
  // Press, first move and last move each changed the value; the release did not.
  EXPECT_EQ(values.size(), 3u);
  slider->SetWholeNumbers(true);
  slider->SetMaxValue(10);
  slider->SetValueWithoutNotify(3.4f);
  // 3.4 is rounded to a whole number without an event. The two settings before it raise none
  // either, as the value 1 already fits them.
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_EQ(values.size(), 3u);
}

TEST_F(Ui, SliderDirectionsPutTheMinimumAtTheirStart) {
  struct Case {
    Slider::Direction direction;
    Vec2 press;  // in a 200 x 400 slider centred at (540, 960)
    float value;
  };
  // The slider spans x 440 to 640 and y 760 to 1160: 490 is (490 - 440) / 200 = 0.25 from the
  // left, 860 is 100 / 400 = 0.25 from the bottom. The reversed directions give 1 - 0.25.
  const std::vector<Case> cases = {
      {Slider::Direction::LeftToRight, Vec2(490, 960), 0.25f},
      {Slider::Direction::RightToLeft, Vec2(490, 960), 0.75f},
      {Slider::Direction::BottomToTop, Vec2(540, 860), 0.25f},
      {Slider::Direction::TopToBottom, Vec2(540, 860), 0.75f},
  };
  int finger = 1;
  for (const auto& c : cases) {
    auto* slider = Box<Slider>("Slider", Vec2(540, 960), Vec2(200, 400));
    slider->gameObject().AddComponent<Image>();
    slider->direction = c.direction;
    input::FingerDown(finger, c.press);
    Runtime::Step();
    EXPECT_FLOAT_EQ(slider->value(), c.value) << static_cast<int>(c.direction);
    input::FingerUp(finger++);
    // The release is handled before the slider is destroyed; the next one stands on the same spot
    // and gets a new finger.
    Runtime::Steps(2);
    World::DestroyImmediate(&slider->gameObject());
  }
}

TEST_F(Ui, EventsCanBeExecutedOnAnotherObjectAndUpItsHierarchy) {
  auto* parent = World::Create("Parent", &canvas_->gameObject());
  auto* rec = parent->AddComponent<Recorder>();
  auto* child = World::Create("Child", parent);
  PointerEventData data;
  // Execute asks the child alone, which has no handler; ExecuteHierarchy climbs and returns the
  // object that handled it.
  EXPECT_FALSE(ExecuteEvents::Execute(child, data, PointerEvent::Down));
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(child, data, PointerEvent::Down), parent);
  EXPECT_EQ(ExecuteEvents::GetEventHandler(child, PointerEvent::EndDrag), parent);
  // A disabled component counts as no handler, so the climb finds nobody.
  rec->SetEnabled(false);
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(child, data, PointerEvent::Down), nullptr);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"down"}));
}

TEST_F(Ui, ScrollViewPositionsInertiaAndValueEvents) {
  auto* scroll = HorizontalScroll();
  RectTransform* content = scroll->content.get();
  content->SetAnchoredPosition(Vec2(-200, 0));
  std::vector<Vec2> changes;
  auto c = scroll->onValueChanged.Connect([&](Vec2 p) { changes.push_back(p); });
  Runtime::Step();
  // The position was set before the first frame, which takes it as its starting point and reports
  // no change.
  EXPECT_TRUE(changes.empty());
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().x, 0.25f);
  scroll->SetHorizontalNormalizedPosition(1.0f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, -800);
  Runtime::Step();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FLOAT_EQ(changes[0].x, 1.0f);

  // A fast swipe to the right keeps going after release, slows down, and the view reports it.
  scroll->SetHorizontalNormalizedPosition(0.5f);
  Runtime::Step();
  Vec2 at(540, 960);
  input::FingerDown(1, at);
  Runtime::Step();
  for (int i = 1; i <= 4; ++i) {
    input::FingerMove(1, at + Vec2(20.0f * i, 0));
    Runtime::Step();
  }
  input::FingerUp(1);
  Runtime::Step();
  const float released = content->anchoredPosition().x;
  const float speed = scroll->velocity().x;
  EXPECT_GT(speed, 100);
  Runtime::Step();
  EXPECT_GT(content->anchoredPosition().x, released);
  EXPECT_LT(scroll->velocity().x, speed);
  scroll->StopMovement();
  // Counted once the view is stopped: five still frames must add no event.
  const std::size_t count = changes.size();
  Runtime::Steps(5);
  EXPECT_EQ(changes.size(), count);
}

TEST_F(Ui, AScrollViewAtRestStillAnswersChangesMadeAroundIt) {
  auto* scroll = HorizontalScroll();
  RectTransform* content = scroll->content.get();
  content->SetAnchoredPosition(Vec2(-400, 0));
  Runtime::Steps(3);
  std::vector<Vec2> changes;
  auto c = scroll->onValueChanged.Connect([&](Vec2 p) { changes.push_back(p); });
  Runtime::Steps(3);
  EXPECT_TRUE(changes.empty());
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().x, 0.5f);

  // The view widens: the same content position is now the far end.
  RectTransform::Of(scroll->gameObject())->sizeDelta = Vec2(800, 400);
  Runtime::Step();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FLOAT_EQ(changes[0].x, 1.0f);

  // The content's transform is pushed past the start: the view pulls it back and reports the way.
  content->transform().localPosition += Vec3(500, 0, 0);
  Runtime::RunSeconds(4);
  EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 1.0f);
  EXPECT_GT(changes.size(), 2u);
  const std::size_t count = changes.size();
  Runtime::Steps(5);
  EXPECT_EQ(changes.size(), count);
}

TEST_F(Ui, DeviceHelpersPressByNameAndListReachableButtons) {
  auto* play = Box<Button>("Play", Vec2(300, 300), Vec2(200, 100));
  play->gameObject().AddComponent<Image>();
  auto* hidden = Box<Button>("Hidden", Vec2(700, 300), Vec2(200, 100));
  hidden->gameObject().AddComponent<Image>();
  // Lies over the whole of Hidden and was created later, so a ray meets it first.
  Box<Image>("Blocker", Vec2(700, 300), Vec2(300, 300));
  auto* off = Box<Button>("Off", Vec2(300, 800), Vec2(200, 100));
  off->gameObject().AddComponent<Image>();
  off->interactable = false;
  auto* gone = Box<Button>("Gone", Vec2(300, 1200), Vec2(200, 100));
  gone->gameObject().AddComponent<Image>();
  gone->gameObject().SetActive(false);

  EXPECT_EQ(EventSystem::PressableButtons(), (std::vector<std::string>{"Play"}));
  int clicks = 0;
  auto c = play->onClick.Connect([&] { ++clicks; });
  ASSERT_TRUE(EventSystem::PressAndRelease("Play"));
  Runtime::Steps(2);
  EXPECT_EQ(clicks, 1);

  auto sink = std::make_shared<CaptureSink>();
  // SetSink swaps the sink for the engine's log, so the former one is put back right after the
  // call; the captured messages stay readable through the local pointer.
  auto previous = log::SetSink(sink);
  EXPECT_FALSE(EventSystem::PressAndRelease("Gone"));
  log::SetSink(previous);
  EXPECT_TRUE(sink->Contains(LogLevel::Error, "Gone"));
}
