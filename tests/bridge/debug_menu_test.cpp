#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/ui/canvas_group.hpp"
#include "tests/bridge/bridge_fixture.hpp"

namespace {

class DebugMenuTest : public bridge_test::BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    Boot();
  }
  void FingersDown(int count) {
    for (int i = 0; i < count; ++i) engine::input::FingerDown(i, {100.0f * static_cast<float>(i + 1), 500.0f});
    engine::Runtime::Step();
  }
  void LiftFingers(int count) {
    for (int i = 0; i < count; ++i) engine::input::FingerUp(i);
    engine::Runtime::Steps(2);  // the lift is reported, then the touches are gone
  }
  void RunGameSeconds(double seconds) {
    const double start = engine::time::Time();
    while (engine::time::Time() - start < seconds - 1e-9) engine::Runtime::Step();
  }
  void Hold(int fingers, double seconds) {
    FingersDown(fingers);
    RunGameSeconds(seconds);
    LiftFingers(fingers);
  }
  bool MenuShown() { return MenuObject().activeSelf(); }
};

}  // namespace

TEST_F(DebugMenuTest, MoreThanThreeFingersHeldSixSecondsOpenTheMenuOnRelease) {
  struct Case {
    int fingers;
    double seconds;
    bool opens;
  };
  const std::vector<Case> cases = {{4, 5.9, false}, {4, 6.0, true}, {5, 6.5, true}, {3, 10.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fingers) + " fingers for " + std::to_string(c.seconds) + " s");
    bridge->HideDebugMenu();
    Hold(c.fingers, c.seconds);
    EXPECT_EQ(MenuShown(), c.opens);
    EXPECT_EQ(SavedInt("showDebug"), c.opens ? 1 : 0);
  }

  bridge->HideDebugMenu();
  FingersDown(4);
  RunGameSeconds(8.0);
  EXPECT_FALSE(MenuShown());  // not while the fingers are still down
  LiftFingers(4);
  EXPECT_TRUE(MenuShown());
}

TEST_F(DebugMenuTest, HoldCountsScaledGameTimeOnly) {
  FingersDown(4);
  RunGameSeconds(3.0);
  engine::time::SetTimeScale(0.0f);
  engine::Runtime::Steps(300);  // five unscaled seconds
  engine::time::SetTimeScale(1.0f);
  RunGameSeconds(2.8);
  LiftFingers(4);
  EXPECT_FALSE(MenuShown());
}

TEST_F(DebugMenuTest, ShortcutDisabledByTheHostWhileShowDebugStillWorks) {
  bridge->OnNativeMessage(R"({"action":"disabledebugmenushortcut","data":{}})");
  Hold(4, 7.0);
  EXPECT_FALSE(MenuShown());
  EXPECT_FALSE(bridge->debugIsEnabled);

  auto* group = MenuObject().GetComponent<engine::ui::CanvasGroup>();
  group->alpha = 0.0f;
  bridge->OnNativeMessage(R"({"action":"showdebug","data":{}})");
  EXPECT_TRUE(MenuShown());
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(SavedInt("showDebug"), 1);

  bridge->OnNativeMessage(R"({"action":"hidedebug","data":{}})");
  EXPECT_FALSE(MenuShown());
  EXPECT_EQ(SavedInt("showDebug"), 0);
}

namespace {
class BridgeStartupTest : public bridge_test::BridgeFixture {};
}  // namespace

TEST_F(BridgeStartupTest, OnADeviceStartHidesTheMenuInTheEditorItStaysAsItWas) {
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor" : "device");
    engine::Runtime::Reset();
    engine::host::SetIsEditor(editor);
    engine::prefs::SetInt("showDebug", 1);
    engine::prefs::Save();
    Boot();
    EXPECT_EQ(MenuObject().activeSelf(), editor);
    EXPECT_EQ(SavedInt("showDebug"), editor ? 1 : 0);
  }
}

TEST_F(BridgeStartupTest, CreationSwitchesEngineAnalyticsOffAndTheBridgeSurvivesSceneLoads) {
  Boot();
  const auto& analytics = engine::host::Analytics();
  EXPECT_TRUE(analytics.limitUserTracking);
  EXPECT_FALSE(analytics.deviceStatsEnabled);
  EXPECT_FALSE(analytics.enabled);
  EXPECT_NE(engine::World::FindWithTag(bridge_test::names::kMainCameraTag), nullptr);

  engine::Scenes::Register("Scenes/Empty", [] {});
  engine::Scenes::LoadAsync("Scenes/Empty");
  engine::Runtime::Step();
  EXPECT_EQ(engine::Scenes::ActivePath(), "Scenes/Empty");
  EXPECT_EQ(engine::World::FindWithTag(bridge_test::names::kMainCameraTag), nullptr);
  EXPECT_EQ(NativeBridge::Instance(), bridge);
  ASSERT_TRUE(bridge->debugMenuUI);
  bridge->OnNativeMessage(R"({"action":"showdebug","data":{}})");
  EXPECT_TRUE(MenuObject().activeInHierarchy());
}
