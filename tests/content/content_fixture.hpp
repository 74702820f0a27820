#pragma once
// A fresh process for each content test: world, settings, log capture and a
// private writable data directory, with the data manager placed in a scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/app_data_file.hpp"
#include "content/application_data.hpp"
#include "content/config_parser.hpp"
#include "content/data_manager.hpp"
#include "engine/host.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "tests/support/scratch_dir.hpp"

namespace content_test {

using namespace com::kelvane::glowtide;
using State = ApplicationStates::State;

// The host's side of the channel: keeps every message the system sends.
struct HostChannel : engine::host::Channel {
  std::vector<std::string> texts;
  void CallStatic(const std::string&, const std::string&, const std::string& text) override { texts.push_back(text); }
};

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::prefs::DeleteAll();
    sink = std::make_shared<engine::CaptureSink>();
    engine::log::SetSink(sink);
    scratch = std::make_unique<glowtide::testing::ScratchDir>();
    dataDir = scratch->path();
    engine::paths::SetPersistentDataPath(dataDir.string());
    engine::host::SetIsEditor(false);
    dm = engine::World::Create("DataManager")->AddComponent<DataManager>();
    model = dm->applicationData;
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::prefs::DeleteAll();
    engine::log::SetSink(nullptr);
    scratch.reset();
  }

  static engine::json::Document Parse(std::string_view text) {
    auto doc = engine::json::Document::Parse(text);
    EXPECT_TRUE(doc.has_value()) << text;
    return doc ? std::move(*doc) : *engine::json::Document::Parse("{}");
  }

  // Applies a configuration data object given as JSON text.
  void Configure(std::string_view dataJson, bool cameraPermission = true) {
    engine::json::Document doc = Parse(dataJson);
    ParseConfig(doc.Root(), cameraPermission, {gameConfigList, isHTHLive, mandatoryDownloadCheck});
  }

  // The app data file once every save handed to its writer has landed, so
  // that what a test reads or changes there is what those saves left.
  std::filesystem::path AppDataFile() const {
    app_data_file::Flush();
    return dataDir / "Data" / "glowTideData.json";
  }
  std::string ReadAppDataFile() const {
    std::ifstream in(AppDataFile(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::shared_ptr<engine::CaptureSink> sink;
  std::unique_ptr<glowtide::testing::ScratchDir> scratch;
  std::filesystem::path dataDir;
  DataManager* dm = nullptr;
  ApplicationData* model = nullptr;
  std::vector<std::string> gameConfigList;
  bool isHTHLive = false;
  bool mandatoryDownloadCheck = false;
};

}  // namespace content_test
