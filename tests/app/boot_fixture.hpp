#pragma once
// The headless device started on the shipped data, as the glowtide program starts it: session lines go to
// the device, host messages are captured one per line, logs and command answers are kept. Restart() starts
// the app again over the same data directory and stored settings.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/device.hpp"
#include "app/stream_host.hpp"
#include "engine/host.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "tests/support/scratch_dir.hpp"

namespace app_test {

class BootFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::log::SetSink(sink);
    engine::host::SetChannel(std::make_shared<com::kelvane::glowtide::app::LineChannel>(out));
    engine::host::SetIsEditor(false);
    engine::paths::SetStreamingAssetsPath(std::string(GLOWTIDE_SOURCE_DIR) + "/data");
    engine::paths::SetPersistentDataPath(scratch.path().string());
    Start();
  }
  void TearDown() override {
    device.reset();
    engine::Runtime::Reset();
    engine::prefs::Close();
    engine::host::SetChannel(nullptr);
    engine::log::SetSink(nullptr);
  }

  void Start() {
    engine::prefs::Open((scratch.path() / "settings.db").string());
    com::kelvane::glowtide::RegisterScenes();
    ASSERT_TRUE(engine::Scenes::Load(std::string(com::kelvane::glowtide::scene_names::kBootScene)));
    device = std::make_unique<com::kelvane::glowtide::app::Device>(answers);
  }
  // A new process over the same settings file: the OS forgets its permission answers too.
  void Restart() {
    device.reset();
    engine::Runtime::Reset();
    engine::prefs::Close();
    out.str("");
    answers.str("");
    sink->Clear();
    Start();
  }

  void Lines(const std::vector<std::string>& lines) {
    for (const auto& l : lines) device->HandleLine(l);
  }
  // The actions the host received, in order.
  std::vector<std::string> HostActions() const {
    std::vector<std::string> actions;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      auto doc = engine::json::Document::Parse(line);
      actions.push_back(doc ? doc->Root()["action"].AsText() : "?" + line);
    }
    return actions;
  }
  std::string Answers() const { return answers.str(); }
  // How many times the host received exactly this line.
  int Sent(const std::string& line) const {
    int n = 0;
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) n += l == line;
    return n;
  }
  static std::string Track(const std::string& page, const std::string& contentName) {
    return R"({"action":"track","data":[")" + page + R"(","{\"contentName\":\")" + contentName + R"(\"}"]})";
  }

  glowtide::testing::ScratchDir scratch;
  std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
  std::ostringstream out;
  std::ostringstream answers;
  std::unique_ptr<com::kelvane::glowtide::app::Device> device;
};

}  // namespace app_test
