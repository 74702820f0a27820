#pragma once
// A booted system with the host channel and the log captured, and stored
// settings in a file of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "devtools/debug_menu_ui.hpp"
#include "engine/android.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"

namespace bridge_test {

namespace names = com::kelvane::glowtide::scene_names;

// The host's side: records every static call, or fails each one when asked.
struct CaptureChannel : engine::host::Channel {
  struct Call {
    std::string className, method, text;
  };
  std::vector<Call> calls;
  bool fail = false;
  std::function<void(const std::string&)> onCall;

  void CallStatic(const std::string& class_name, const std::string& method, const std::string& text) override {
    if (onCall) onCall(text);
    if (fail) throw std::runtime_error("host bridge class missing");
    calls.push_back({class_name, method, text});
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.text);
    return out;
  }
};

inline std::string Reply(const std::string& action) {
  return R"({"action":"log","data":["Action Received",")" + action + R"("]})";
}

class BridgeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::log::SetSink(sink);
    engine::host::SetChannel(channel);
    engine::host::SetIsEditor(false);
    engine::host::Analytics() = {};
    engine::screen::SetOrientation(engine::screen::Orientation::Portrait);
    dir = std::filesystem::temp_directory_path() /
          ("bridge_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::prefs::Open(SettingsFile());
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::prefs::Close();
    engine::host::SetChannel(nullptr);
    engine::log::SetSink(nullptr);
    std::filesystem::remove_all(dir);
  }

  // Loads the first scene and runs the start-up up to its camera check's answer: on a device (a fresh
  // install without the camera permission) the request screen, after the host has had "ready".
  void Boot() {
    com::kelvane::glowtide::RegisterScenes();
    ASSERT_TRUE(engine::Scenes::Load(std::string(names::kBootScene)));
    engine::GameObject* go = engine::World::Find(names::kNativeBridgeObject);
    ASSERT_NE(go, nullptr);
    bridge = go->GetComponent<NativeBridge>();
    ASSERT_NE(bridge, nullptr);
    using com::kelvane::utils::State;
    auto* machine = com::kelvane::utils::StateMachine::Instance();
    constexpr int kMaxStartUpFrames = 20;
    for (int i = 0; i < kMaxStartUpFrames && (machine->IsCurrentState(State::Init) ||
                                               machine->IsCurrentState(State::AllowCameraCheck));
         ++i)
      engine::Runtime::Step();
    const bool granted = engine::android::IsPermissionGranted(engine::android::kPermissionCamera);
    ASSERT_TRUE(machine->IsCurrentState(granted ? State::Iddle : State::AllowCameraAsk));
    channel->calls.clear();
    sink->Clear();
  }

  std::string SettingsFile() const { return (dir / "settings.db").string(); }
  // Reads a setting back from the file, so only saved values count.
  int SavedInt(const std::string& key) {
    engine::prefs::Close();
    engine::prefs::Open(SettingsFile());
    return engine::prefs::GetInt(key);
  }
  engine::GameObject& MenuObject() { return bridge->debugMenuUI->gameObject(); }

  std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
  std::shared_ptr<CaptureChannel> channel = std::make_shared<CaptureChannel>();
  std::filesystem::path dir;
  NativeBridge* bridge = nullptr;
};

}  // namespace bridge_test
