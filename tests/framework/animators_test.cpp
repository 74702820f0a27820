/*
 * Steps the scale, fade and slide animators through simulated frames and checks where they end,
 * when their callbacks run and whether their objects stay active. A test makes objects with Make,
 * usually puts them in the hidden state with a reset, starts a show or hide, and advances the
 * clock with Run. The group helpers in AnimatorUtils are tested on a parent object whose children
 * carry the animators. The world and clock are global, so the runtime is reset before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/scale_animator.hpp"
#include "framework/ui/ui_fade_animator.hpp"
#include "framework/ui/ui_slide_animator.hpp"

using namespace engine;
using namespace com::kelvane::animation;

namespace {
class Animators : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }

  template <typename T = ScaleAnimator>
  T* Make(const std::string& name, GameObject* parent = nullptr) {
    return World::Create(name, parent)->AddComponent<T>();
  }
  // Frames of 1/60 s in `seconds`.
  static void Run(double seconds) { Runtime::Steps(static_cast<int>(seconds * 60 + 0.5)); }
};
}  // namespace

TEST_F(Animators, AFreshAnimatorCountsAsShownAndHidesToDeactivated) {
  auto* a = Make("Panel");
  int shown = 0, hidden = 0;
  a->SetOnShowComplete([&] { ++shown; });
  a->SetOnHideComplete([&] { ++hidden; });
  // The animator starts out as shown, so this request has nothing to do and the show callback must
  // stay silent for the whole second.
  a->ShowDelayed();
  Run(1.0);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(a->transform().localScale, Vec3(1.0f));

  a->HideDelayed();
  // The flag flips as soon as the hide is requested, while the object stays active until the scale
  // reaches 0.5. Code that needs the object gone has to wait for the callback or the active flag,
  // not for isHidden.
  EXPECT_TRUE(a->isHidden);
  Run(0.1);
  EXPECT_TRUE(a->gameObject().activeSelf());
  EXPECT_LT(a->transform().localScale.x, 1.0f);
  Run(0.1);
  EXPECT_EQ(a->transform().localScale, Vec3(0.5f));
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(hidden, 1);
  a->HideDelayed();  // already hidden
  Run(0.5);
  EXPECT_EQ(hidden, 1);
}

TEST_F(Animators, ResetOnInitHidesBeforeTheFirstFrameUnlessShownFirst) {
  auto* root = Make("Screen");
  root->resetOnInit = true;
  auto* child = Make("Title", &root->gameObject());
  child->resetOnInit = true;
  auto* early = Make("Early");
  early->resetOnInit = true;
  early->Show();  // shown before its first frame: keeps its state
  Runtime::Step();
  // The child takes its own hidden scale as well, even though its parent is deactivated in the
  // same frame.
  EXPECT_TRUE(root->isHidden && child->isHidden);
  EXPECT_FALSE(root->gameObject().activeSelf());
  EXPECT_EQ(child->transform().localScale, Vec3(0.5f));
  EXPECT_FALSE(early->isHidden);
  EXPECT_TRUE(early->gameObject().activeSelf());

  // Show: activated at once, ease-out-back overshoots on the way to exactly 1.
  int shown = 0;
  root->SetOnShowComplete([&] { ++shown; });
  root->ShowDelayed();
  EXPECT_TRUE(root->gameObject().activeSelf());
  float peak = 0;
  // Thirty frames are 0.5 s, the whole length of a show. The peak is collected on each frame
  // because the overshoot above 1 is gone again by the end.
  for (int i = 0; i < 30; ++i) {
    Runtime::Step();
    peak = std::max(peak, root->transform().localScale.x);
  }
  EXPECT_GT(peak, 1.0f);
  EXPECT_EQ(root->transform().localScale, Vec3(1.0f));
  EXPECT_EQ(shown, 1);
}

TEST_F(Animators, TheCallbackGoesToTheLastAnimatorWithPositiveDelays) {
  // A show lasts 0.5 s after its delay, so delays of 0.1 and 0.3 end at 0.6 and 0.8. The callback
  // belongs to the later child with a positive delay, not to the one that finishes last: with 0.3
  // then 0.1 it comes at 0.6, while the first child is still moving until 0.8.
  struct Case {
    const char* what;
    std::vector<float> delays;
    double called_at;  // seconds after the show; < 0: never
  };
  const std::vector<Case> cases = {
      {"all zero delays: never", {0.0f, 0.0f}, -1},
      {"0.1 then 0.3: the second, ending last", {0.1f, 0.3f}, 0.8},
      {"0.3 then 0.1: the second, ending first", {0.3f, 0.1f}, 0.6},
      {"no animator", {}, -1},
  };
  for (const Case& c : cases) {
    Runtime::Reset();
    auto* screen = World::Create("Screen");
    for (float d : c.delays) Make("A", screen)->delayShow = d;
    AnimatorUtils::ResetAnimationsInObject(screen);
    screen->SetActive(true);
    int calls = 0;
    double at = -1;
    AnimatorUtils::ShowAnimatonsInObject(screen, [&] {
      ++calls;
      // The clock was reset at the top of the loop and no frame has run since, so the absolute
      // time here equals the seconds since the show.
      at = time::Time();
    });
    Run(2.0);
    if (c.called_at < 0) {
      EXPECT_EQ(calls, 0) << c.what;
    } else {
      EXPECT_EQ(calls, 1) << c.what;
      EXPECT_NEAR(at, c.called_at, 1e-6) << c.what;
    }
    // Already shown: nothing runs again, no callback.
    int againCalls = 0;
    AnimatorUtils::ShowAnimatonsInObject(screen, [&] { ++againCalls; });
    Run(1.0);
    EXPECT_EQ(againCalls, 0) << c.what;
    EXPECT_EQ(calls, c.called_at < 0 ? 0 : 1) << c.what;
    // In the zero-delay case the children reach full scale too; only the callback is missing. A
    // caller cannot take a silent callback to mean that nothing was shown.
    for (AnimatorBase* a : AnimatorUtils::GetAnimators(screen)) EXPECT_EQ(a->transform().localScale, Vec3(1.0f));
  }
}

TEST_F(Animators, HideCallbackPicksByHideDurationAndTheExceptionIsShown) {
  auto* screen = World::Create("Screen");
  auto* first = Make("First", screen);
  auto* zero = Make("Zero", screen);
  zero->speedHide = 0.0f;
  auto* kept = Make("Kept", screen);
  // Hidden beforehand, so that the later call has to bring this one back rather than merely leave
  // it alone.
  kept->Hide();
  Run(0.5);
  // The false asks for hide durations. Kept wins over First although neither has its speed
  // changed, and once Kept is excluded the choice falls on First, because Zero has no duration to
  // wait for even though it comes later.
  EXPECT_EQ(AnimatorUtils::GetLongest(AnimatorUtils::GetAnimators(screen), false), kept);
  EXPECT_EQ(AnimatorUtils::GetLongest(AnimatorUtils::GetAnimators(screen, kept), false), first);

  int hidden = 0;
  AnimatorUtils::HideAnimationsInObjectWithException(screen, [&] { ++hidden; }, kept);
  EXPECT_FALSE(kept->isHidden);
  Run(0.5);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_FALSE(zero->gameObject().activeSelf());
  EXPECT_TRUE(kept->gameObject().activeSelf());
  EXPECT_EQ(kept->transform().localScale, Vec3(1.0f));
}

TEST_F(Animators, AHideDuringAShowScalesDownFromWhereItIsAndDropsTheShowCallback) {
  auto* a = Make("Panel");
  // The reset comes before the callbacks are set and the counters matter, so the single hide
  // counted at the end is the one requested during the show.
  a->ResetState();
  int shown = 0, hidden = 0;
  a->SetOnShowComplete([&] { ++shown; });
  a->SetOnHideComplete([&] { ++hidden; });
  a->Show();
  Run(0.1);
  const float mid = a->transform().localScale.x;
  EXPECT_GT(mid, 0.5f);
  a->Hide();
  // One frame is enough to tell a hide that starts from the current scale from one that first
  // jumps back to full size.
  Runtime::Step();
  EXPECT_LT(a->transform().localScale.x, mid);
  Run(0.3);
  EXPECT_EQ(a->transform().localScale, Vec3(0.5f));
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(hidden, 1);
}

TEST_F(Animators, TimeScaleZeroHoldsAShow) {
  auto* a = Make("Panel");
  a->ResetState();
  a->Show();
  Run(0.1);
  const float held = a->transform().localScale.x;
  // Frames keep running during the next two seconds, but none of them advances the show, so the
  // scale must be exactly equal and not just close. The 0.5 s afterwards covers the 0.4 s still
  // left.
  time::SetTimeScale(0);
  Run(2.0);
  EXPECT_EQ(a->transform().localScale.x, held);
  time::SetTimeScale(1);
  Run(0.5);
  EXPECT_EQ(a->transform().localScale, Vec3(1.0f));
}

TEST_F(Animators, FadeAnimatorFadesItsCanvasGroupAndScalesWhenAsked) {
  auto* fade = Make<UIFadeAnimator>("Popup");
  auto* group = fade->gameObject().AddComponent<ui::CanvasGroup>();
  fade->useScale = true;
  AnimatorUtils::ResetAnimationsInObject(&fade->gameObject());
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(fade->transform().localScale, Vec3(0.5f));
  fade->Show();
  // Half of the 30 frames of a show; the next 15 bring alpha and scale to their exact end values.
  Run(0.25);
  EXPECT_GT(group->alpha, 0.0f);
  Run(0.25);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(fade->transform().localScale, Vec3(1.0f));
  fade->Hide();
  Run(0.2);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(fade->transform().localScale, Vec3(0.5f));
  EXPECT_FALSE(fade->gameObject().activeSelf());

  // Without a canvas group: logged, and the show still ends on time.
  auto sink = std::make_shared<CaptureSink>();
  auto previous = log::SetSink(sink);
  auto* bare = Make<UIFadeAnimator>("Bare");
  bare->ResetState();
  int shown = 0;
  bare->SetOnShowComplete([&] { ++shown; });
  bare->Show();
  Run(0.5);
  // The earlier sink is put back before the checks, so the capture covers just the part without a
  // canvas group.
  log::SetSink(previous);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(sink->Contains(LogLevel::Error, "Bare"));
}

TEST_F(Animators, SlideAnimatorHidesPastItsEdge) {
  World::Create("Canvas")->AddComponent<ui::Canvas>();
  // The bar is 200 by 300. Top hides at 300 + 20 = 320, bottom at -(300 + 120) = -420, and the
  // sides at 200 + 20 = 220 either way. The other axis keeps its 7 or 9.
  struct Case {
    UISlideAnimator::Aligment side;
    Vec2 hidden;
  };
  const std::vector<Case> cases = {
      {UISlideAnimator::Aligment::Top, {7, 320}},
      {UISlideAnimator::Aligment::Bottom, {7, -420}},
      {UISlideAnimator::Aligment::Left, {-220, 9}},
      {UISlideAnimator::Aligment::Right, {220, 9}},
  };
  for (const Case& c : cases) {
    auto* slide = Make<UISlideAnimator>("Bar", World::Find("Canvas"));
    auto& rect = ui::RectTransform::Ensure(slide->gameObject());
    rect.sizeDelta = Vec2(200, 300);
    rect.SetAnchoredPosition(Vec2(7, 9));
    slide->aligment = c.side;
    EXPECT_EQ(slide->HiddenPosition(rect), c.hidden);
    slide->ResetState();
    EXPECT_EQ(rect.anchoredPosition(), c.hidden);
    slide->Show();
    Run(0.5);
    const bool vertical = c.side == UISlideAnimator::Aligment::Top || c.side == UISlideAnimator::Aligment::Bottom;
    // Showing ends at 0 on the sliding axis, not at the position the bar had before: the starting
    // (7, 9) becomes (7, 0) for top and bottom and (0, 9) for left and right.
    EXPECT_EQ(rect.anchoredPosition(), vertical ? Vec2(7, 0) : Vec2(0, 9));
    slide->Hide();
    Run(0.2);
    EXPECT_FALSE(slide->gameObject().activeSelf());
    World::DestroyImmediate(&slide->gameObject());
  }
}
