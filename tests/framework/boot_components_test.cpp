/*
 * Checks two components that run from start-up: the idle mode, which tells the host when to sleep
 * and when the app is ready, and the controller that watches the screen and finds the main camera
 * and light. The host side is a recording channel, so messages are compared as exact JSON text in
 * the order sent. Time moves by frames of 1/60 s, which lets the tests pin a delay to a single
 * frame. Channel, analytics and screen orientation are global and are set back around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "engine/camera.hpp"
#include "engine/host.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/boot/idle_mode.hpp"

namespace gt = com::kelvane::glowtide;
using com::kelvane::utils::ApplicationController;

namespace {

struct Calls : engine::host::Channel {
  std::vector<std::string> texts;
  // Keeps the message text and ignores the first two arguments, so a change of call target would
  // not show up in these tests.
  void CallStatic(const std::string&, const std::string&, const std::string& text) override { texts.push_back(text); }
};

class BootComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::host::SetChannel(host);
    engine::host::Analytics() = {};
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::host::SetChannel(nullptr);
    engine::screen::SetOrientation(engine::screen::Orientation::Portrait);
  }
  std::shared_ptr<Calls> host = std::make_shared<Calls>();
};

const std::string kSleep = R"({"action":"sleep","data":[]})";
const std::string kReady = R"({"action":"ready","data":[]})";

}  // namespace

TEST_F(BootComponentsTest, IdleModeSleepsOnStartAndSaysReadyAQuarterSecondAfterEachFocusRegain) {
  engine::World::Create("NativeBridge")->AddComponent<NativeBridge>();
  // Reset again after the bridge exists, so the flag checked below does not depend on what
  // creating the bridge did to it.
  engine::host::Analytics() = {};
  auto* idle = engine::World::Create("Idle")->AddComponent<gt::IdleMode>();
  // Analytics is off as soon as the component is added, while the sleep message waits for the
  // first frame.
  EXPECT_FALSE(engine::host::Analytics().enabled);
  EXPECT_TRUE(host->texts.empty());
  engine::Runtime::Step();
  EXPECT_EQ(host->texts, std::vector<std::string>{kSleep});

  // Unscaled time: a frozen game clock does not hold the calls back.
  engine::time::SetTimeScale(0.0f);
  engine::Runtime::DeliverFocus(false);
  engine::Runtime::DeliverFocus(true);
  // The second regain comes 6 frames after the first. Each has its own 15-frame wait, so the
  // messages are due at frames 15 and 21; the later regain neither replaces nor delays the earlier
  // one. The 6 and 8 steps make 14, one short of the first.
  engine::Runtime::Steps(6);
  engine::Runtime::DeliverFocus(true);
  // Not tied to the idle object: leaving the idle scene does not cancel them.
  engine::World::Destroy(&idle->gameObject());
  engine::Runtime::Steps(8);
  EXPECT_EQ(host->texts, std::vector<std::string>{kSleep});
  engine::Runtime::Step();  // 15 frames, 0.25 s, after the first regain
  EXPECT_EQ(host->texts, (std::vector<std::string>{kSleep, kReady}));
  engine::Runtime::Steps(5);
  EXPECT_EQ(host->texts, (std::vector<std::string>{kSleep, kReady}));
  engine::Runtime::Step();
  EXPECT_EQ(host->texts, (std::vector<std::string>{kSleep, kReady, kReady}));
}

TEST_F(BootComponentsTest, ApplicationControllerWatchesTheScreenAndFindsTheMainCameraAndLight) {
  engine::Scenes::Register("T/A", [] {
    auto* cam = engine::World::Create("Main Camera");
    cam->tag = std::string(engine::kMainCameraTag);
    cam->AddComponent<engine::Camera>();
    engine::World::Create("Light")->AddComponent<engine::Light>();
  });
  engine::Scenes::Load("T/A");
  auto* go = engine::World::Create("Managers");
  // The controller has to survive the second scene load, which destroys the first camera.
  engine::World::DontDestroyOnLoad(go);
  auto* controller = go->AddComponent<ApplicationController>();
  int changes = 0;
  auto connection = controller->EventOrientationChanged.Connect([&] { ++changes; });

  // The first frame must not report the starting size as a change.
  engine::Runtime::Step();
  EXPECT_EQ(changes, 0);
  engine::screen::SetOrientation(engine::screen::Orientation::LandscapeLeft);
  // Three frames but one event: the new size is remembered once it has been reported.
  engine::Runtime::Steps(3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(controller->lastWidth, engine::screen::Width());

  engine::Camera* first = controller->cameraMain();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(controller->cameraMain(), first);
  ASSERT_NE(controller->lightMain(), nullptr);
  EXPECT_FALSE(controller->arAnchorController);

  // A new scene's camera replaces the destroyed one.
  engine::Scenes::LoadAsync("T/A");
  engine::Runtime::Step();
  engine::Camera* second = controller->cameraMain();
  ASSERT_NE(second, nullptr);
  // Compared with the current main camera and not with the first pointer, since a new object may
  // be given the address of the destroyed one.
  EXPECT_EQ(second, engine::Camera::main());
}
