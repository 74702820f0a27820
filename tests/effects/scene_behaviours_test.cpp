// The board effect's completion, the wobble, facing the camera and the stored setting written at start.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/scene_behaviours.hpp"
#include "effects/simple_board_fx.hpp"
#include "engine/camera.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using engine::World;

// Runs the board effect, the camera-facing behaviour, the wobble and the stored setting on small
// hand-built objects and checks what each leaves behind. The fixture supplies what they share: a
// settings store in a scratch directory and a camera tagged as the main one at the world's origin,
// both in place before a test body starts. The wobble and the camera-facing behaviour are driven
// by engine steps, while the board effect and the setting are called directly, so no frame has to
// pass for them.
class SceneBehaviours : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The store opens only after the base set-up and is closed only after the base tear-down, so
    // it stays open while the base fixture takes its world down.
    engine::prefs::Open((scratch.path() / "settings.db").string());
    auto* camera = World::Create("Main Camera");
    camera->tag = std::string(engine::kMainCameraTag);
    camera->AddComponent<engine::Camera>();
    camera->transform().SetPosition({0, 0, 0});
  }
  void TearDown() override {
    DeviceTest::TearDown();
    engine::prefs::Close();
  }
  glowtide::testing::ScratchDir scratch;
};

TEST_F(SceneBehaviours, TwoCompletionsAskedBeforeTheClipEndsRunOnlyTheSecondOnce) {
  auto* fx = World::Create("FX")->AddComponent<com::kelvane::fx::SimpleBoardFX>();
  int first = 0, second = 0;
  fx->ShowFXWithOnComplete([&] { ++first; });
  fx->ShowFXWithOnComplete([&] { ++second; });
  // Calling the handler by hand stands in for the clip's end. The second call shows that the
  // callback is spent after one run: the count stays at 1.
  fx->OnAnimationComplete();
  fx->OnAnimationComplete();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(SceneBehaviours, FacingTheCameraFromAboveTurnsOnlyAboutTheVerticalAxis) {
  auto* go = World::Create("Face");
  go->transform().SetPosition({2, 3, 2});
  go->AddComponent<com::kelvane::utils::AutoFaceCamera>();
  engine::Runtime::Step();
  const engine::Vec3 euler = go->transform().eulerAngles();
  EXPECT_NEAR(euler.x, 0, 1e-3);
  EXPECT_NEAR(euler.z, 0, 1e-3);
  // From (2, 3, 2) the camera lies along (-2, -3, -2). With the height dropped that is (-2, 0,
  // -2), hence a level forward vector with negative x and z.
  const engine::Vec3 forward = go->transform().forward();
  EXPECT_NEAR(forward.y, 0, 1e-5);
  EXPECT_LT(forward.x, 0);
  EXPECT_LT(forward.z, 0);
}

TEST_F(SceneBehaviours, AWobbleOnAnUnknownAxisLeavesTheRotationAlone) {
  auto* go = World::Create("Wobble");
  go->transform().SetLocalEulerAngles({0, 45, 0});
  auto* wobble = go->AddComponent<DizzyWobble>();
  wobble->wobbleAxis = static_cast<DizzyWobble::WobbleAxis>(5);
  engine::Runtime::Steps(10);
  EXPECT_NEAR(go->transform().localEulerAngles().y, 45, 1e-3);
  wobble->wobbleAxis = DizzyWobble::WobbleAxis::WorldZ;
  engine::Runtime::Steps(10);
  // The 45 degrees about y are gone once a known axis is set, so the wobble replaces the local
  // rotation instead of adding to it.
  EXPECT_NEAR(go->transform().localEulerAngles().y, 0, 1e-3);
  EXPECT_GT(std::fabs(go->transform().localEulerAngles().z), 0.0f);
}

TEST_F(SceneBehaviours, AStoredSettingIsWrittenWhenItParses) {
  struct Case {
    SetStoredSetting::SettingType type;
    const char* value;
    bool written;
  };
  // "4x" starts with a digit and still must not be written: the whole text has to parse, not just
  // its beginning.
  const Case cases[] = {{SetStoredSetting::SettingType::Float, "1.5", true},
                        {SetStoredSetting::SettingType::Int, "42", true},
                        {SetStoredSetting::SettingType::Int, "4x", false},
                        {SetStoredSetting::SettingType::Float, "", false},
                        {SetStoredSetting::SettingType::String, "hello", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Each row gets its own key from its index, so the reads after the loop depend on the table's
    // order: "42" is row 1 and is read back as setting1.
    const std::string key = "setting" + std::to_string(n++);
    auto* setting = World::Create(key)->AddComponent<SetStoredSetting>();
    setting->setMode = SetStoredSetting::SetMode::Script;
    setting->settingType = c.type;
    setting->settingKey = key;
    setting->settingValue = c.value;
    setting->SetSetting();
    EXPECT_EQ(engine::prefs::HasKey(key), c.written);
  }
  EXPECT_EQ(engine::prefs::GetFloat("setting0"), 1.5f);
  EXPECT_EQ(engine::prefs::GetInt("setting1"), 42);
  EXPECT_EQ(engine::prefs::GetString("setting4"), "hello");
  EXPECT_TRUE(sink->Contains("is not a number of the chosen type"));
}

}  // namespace
