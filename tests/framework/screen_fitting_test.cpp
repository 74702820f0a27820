// The safe-area fit of a full-screen panel and the density rules of the canvas scaler and the drag threshold.
#include <gtest/gtest.h>

#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/utils/density_rules.hpp"
#include "framework/utils/screen_utils.hpp"
#include "framework/utils/ui_safe_area.hpp"
#include "tests/support/device_fixture.hpp"

namespace {

using com::kelvane::utils::UISafeArea;
using engine::Vec2;
using engine::World;

class ScreenFitting : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    engine::screen::SetSize(1080, 1920);
    engine::screen::SetSafeArea({});
    engine::screen::SetDpi(420);
  }
  void TearDown() override {
    engine::screen::SetSafeArea({});
    engine::screen::SetDpi(420);
    DeviceTest::TearDown();
  }
  // A full-screen overlay canvas at scale 1 with a stretched panel that follows the safe area.
  UISafeArea* Panel(bool ignoreTop) {
    auto* canvas = World::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>()->Layout();
    auto* panel = World::Create("Panel", canvas);
    auto& rect = engine::ui::RectTransform::Ensure(*panel);
    rect.Stretch();
    rect.SetOffsetMax({0, 7});  // a previous top offset
    auto* fit = panel->AddComponent<UISafeArea>();
    fit->ignoreTop = ignoreTop;
    return fit;
  }
};

TEST_F(ScreenFitting, APanelTakesTheSafeAreaWithItsIgnoredSidesLeftAlone) {
  struct Case {
    engine::Rect safe;
    bool ignoreTop;
    Vec2 min, max;  // the panel's offsets after the fit
  };
  const Case cases[] = {
      {{}, false, {0, 0}, {0, 7}},                                // the whole screen: nothing is written
      {{0, 0, 1080, 1820}, false, {0, 0}, {0, -100}},             // a 100-pixel notch at the top
      {{0, 0, 1080, 1820}, true, {0, 0}, {0, 7}},                 // the top keeps its offset
      {{30, 40, 1000, 1820}, true, {30, 40}, {-50, 7}},           // the other three sides still follow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.safe.height) + (c.ignoreTop ? " ignore top" : ""));
    engine::screen::SetSafeArea(c.safe);
    UISafeArea* fit = Panel(c.ignoreTop);
    auto* rect = fit->rectTransform.get();
    engine::Runtime::Steps(2);
    EXPECT_EQ(rect->offsetMin(), c.min);
    EXPECT_EQ(rect->offsetMax(), c.max);
    World::DestroyImmediate(&fit->transform().root()->gameObject());
  }
}

TEST_F(ScreenFitting, DensityRulesSwitchAbove401Dpi) {
  struct Case {
    float dpi;
    float match;
    int threshold;
  };
  for (const Case& c : {Case{401, 1.0f, 10}, Case{402, 0.5f, 20}}) {
    SCOPED_TRACE(c.dpi);
    engine::screen::SetDpi(c.dpi);
    auto* go = World::Create("UI");
    go->AddComponent<engine::ui::Canvas>();
    go->AddComponent<engine::ui::CanvasScaler>();
    go->AddComponent<engine::ui::EventSystem>();
    go->AddComponent<com::kelvane::ui::CanvasAutoSizer>();
    go->AddComponent<com::kelvane::utils::DragManager>();
    EXPECT_EQ(go->GetComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight, c.match);
    EXPECT_EQ(go->GetComponent<engine::ui::EventSystem>()->pixelDragThreshold, c.threshold);
    World::DestroyImmediate(go);
  }
}

TEST_F(ScreenFitting, WithoutAnEventSystemNothingIsUnderThePointer) {
  EXPECT_FALSE(com::kelvane::utils::ScreenUtils::IsPointerOverUIObject());
  EXPECT_FALSE(com::kelvane::utils::ScreenUtils::IsLandscape());
  engine::screen::SetSize(1920, 1080);
  EXPECT_TRUE(com::kelvane::utils::ScreenUtils::IsLandscape());
}

}  // namespace
