/*
 * Checks that permission and tooltip flags written through the settings object come back after a
 * simulated relaunch, and which getters and setters log. Each test runs on an emptied store in the
 * temp directory, with a capture sink collecting the log. A relaunch closes and reopens that same
 * store, so a flag read afterwards comes from what was stored.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "framework/settings/settings.hpp"

using com::kelvane::utils::Settings;
using namespace engine;

namespace {
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    sink = std::make_shared<CaptureSink>();
    log::SetSink(sink);
    // The process id keeps test processes running at the same time from sharing one store.
    store = (std::filesystem::temp_directory_path() / ("glowtide_settings_" + std::to_string(::getpid()) + ".db")).string();
    prefs::Open(store);
    prefs::DeleteAll();
    prefs::Save();
  }
  void TearDown() override {
    prefs::DeleteAll();
    prefs::Save();
    prefs::Close();
    // The store's log and index files outlive it when the last connection closes without a checkpoint.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store + suffix);
    Runtime::Reset();
    log::SetSink(nullptr);
  }
  // A new launch: the store is closed without a save of its own and reopened, and the settings object is new.
  Settings* Relaunch() {
    // Callers must take the returned pointer in place of the one they held before the reset.
    prefs::Close();
    Runtime::Reset();
    prefs::Open(store);
    return Settings::Instance();
  }
  std::shared_ptr<CaptureSink> sink;
  std::string store;
};
}  // namespace

TEST_F(SettingsTest, CameraFlagReadsZeroWhenFreshAndSurvivesARelaunch) {
  Settings* s = Settings::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->HasAskedCameraPermission(), 0);
  EXPECT_FALSE(s->HasAskedAndroidCameraPermission());
  s->SetHasAskedCameraPermission(true);
  s = Relaunch();
  EXPECT_EQ(s->HasAskedCameraPermission(), 1);
  EXPECT_TRUE(s->HasAskedAndroidCameraPermission());
  EXPECT_TRUE(sink->Contains("=>Settings::HasAskedCameraPermission, [1]"));
  EXPECT_TRUE(sink->Contains("=>Settings::HasAskedAndroidCameraPermission, [1]"));

  s->SetHasAskedCameraPermission(false);
  EXPECT_TRUE(prefs::HasKey("HasAskedCameraPermission"));
  // The default of -1 tells a stored 0 from a missing key: clearing the flag writes 0 and keeps
  // the key.
  EXPECT_EQ(prefs::GetInt("HasAskedCameraPermission", -1), 0);
}

TEST_F(SettingsTest, SaveAndTooltipFlagsPersistAndLog) {
  Settings* s = Settings::Instance();
  EXPECT_FALSE(s->HasAskedSavePermission());
  EXPECT_FALSE(s->HasShownTooltipNewVideoFeature());
  s->SetHasAskedSavePermission(true);
  s->SetHasShownTooltipNewVideoFeature(true);
  EXPECT_TRUE(sink->Contains("=>Settings::SetHasShownTooltipNewVideoFeature[1]"));
  s = Relaunch();
  // Drops the lines logged so far, so the total of 2 below covers just the three getter calls.
  sink->Clear();
  EXPECT_TRUE(s->HasAskedSavePermission());
  EXPECT_TRUE(s->HasShownTooltipNewVideoFeature());
  EXPECT_TRUE(s->HasShownTooltipNewVideoFeature());
  EXPECT_EQ(sink->Count("=>Settings::HasShownTooltipNewVideoFeature[1]"), 2);
  EXPECT_EQ(sink->Lines().size(), 2u);  // the save flag's getter is silent
}

TEST_F(SettingsTest, AnyNonZeroStoredValueCountsAsSet) {
  // Written straight to the store: the int getter hands back the raw 7, while the bool getters
  // turn 7 and -1 into true.
  prefs::SetInt("HasAskedCameraPermission", 7);
  prefs::SetInt("HasAskedSavePermission", -1);
  Settings* s = Settings::Instance();
  EXPECT_EQ(s->HasAskedCameraPermission(), 7);
  EXPECT_TRUE(s->HasAskedAndroidCameraPermission());
  EXPECT_TRUE(s->HasAskedSavePermission());
}
