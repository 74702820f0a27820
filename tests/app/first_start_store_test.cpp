// On a first start the settings store has no file yet: the program makes it with its first save, and what
// a first start to the lobby saved is there for the next start, whether that start quit or was killed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/child_process.hpp"
#include "tests/app/kill_sweep.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/stored_rows.hpp"

namespace {

namespace fs = std::filesystem;
using Rows = glowtide::testing::StoredRows;

Rows RowsOf(const fs::path& dataDir) { return glowtide::testing::RowsInFile((dataDir / "settings.db").string()); }

constexpr const char* kToTheLobby =
    "@permission camera granted\n"
    "@seconds 1\n"
    "{\"action\":\"state\",\"data\":{\"id\":\"screen_menu\"}}\n"
    "@seconds 1\n"
    "@state\n"
    "@quit\n";

// What a first start to the lobby keeps: the flags of the permission popup, the lobby, the host's download
// prompt and the debug menu.
const Rows kLobbyRows = {
    {"notnowmandatorydownload", "0"}, {"returnFromHTHQRCapture", "0"}, {"showDebug", "0"}, {"showpopup", "0"}};

TEST(FirstStartStore, AFirstStartToTheLobbyLeavesItsSettingsForTheNextStartWhichFindsThemWhole) {
  glowtide::testing::ScratchDir scratch;
  const fs::path dataDir = scratch.path() / "data";
  const fs::path script = scratch.Write("lobby.session", kToTheLobby);
  for (const char* start : {"first", "second"}) {
    SCOPED_TRACE(start);
    const fs::path log = scratch.path() / (std::string(start) + ".err");
    app_test::ChildProcess app({GLOWTIDE_BINARY, "--script", script.string(), "--data-dir", dataDir.string()},
                               log.string());
    ASSERT_TRUE(app.started());
    app.ReadAll();
    ASSERT_EQ(app.Wait(), 0);
    EXPECT_EQ(RowsOf(dataDir), kLobbyRows);
    const std::string err = app_test::ReadWhole(log);
    EXPECT_NE(err.find("@state EverGreen Iddle"), std::string::npos) << err;
    EXPECT_EQ(err.find("prefs:"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dataDir / "settings.db.corrupt"));
  }
}

TEST(FirstStartStore, AFirstStartKilledAfterItsFirstCommitLeavesAStoreWithThatSaveWhole) {
  glowtide::testing::ScratchDir scratch;
  const fs::path script = scratch.Write("lobby.session", kToTheLobby);
  const fs::path dataDir = scratch.path() / "data";
  auto app = app_test::StartKillingAfter(script, dataDir, 1);
  ASSERT_TRUE(app->started());
  ASSERT_EQ(app_test::FinishRun(*app), -1);
  // The permission popup's flag is saved as the boot scene is built, before any frame.
  EXPECT_EQ(RowsOf(dataDir), (Rows{{"showpopup", "0"}}));

  auto restart = app_test::StartKillingAfter(script, dataDir, 0);
  ASSERT_TRUE(restart->started());
  ASSERT_EQ(app_test::FinishRun(*restart), 0);
  EXPECT_EQ(RowsOf(dataDir), kLobbyRows);
}

}  // namespace
