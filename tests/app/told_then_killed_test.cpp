// The shipped sessions through the glowtide program, killed from outside the moment the host hears of
// something the app stores (a badge collected, a clue scanned with its points, a clue found): what the
// host was told is in the settings store the next run opens. Killed the moment the unlock popup shows, the
// app data file is whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.hpp"
#include "tests/app/kill_sweep.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct Told {
  const char* session;
  const char* picture;  // the camera picture the session shows
  const char* heard;    // a text of the host's line that tells of it
  std::vector<std::string_view> keys;  // the stored ints that must then be set
};

class ToldThenKilled : public ::testing::TestWithParam<Told> {};

TEST_P(ToldThenKilled, WhatTheHostHeardIsStoredForTheNextRun) {
  const Told& told = GetParam();
  glowtide::testing::ScratchDir scratch;
  const fs::path script = app_test::WriteShippedSession(told.session, {told.picture}, {}, scratch.path());
  const fs::path dataDir = scratch.path() / "data";
  auto app = app_test::StartKillingAfter(script, dataDir, 0);
  ASSERT_TRUE(app->started());
  bool heard = false;
  while (const std::optional<std::string> line = app->ReadLine()) {
    if (line->starts_with("{\"action\":") && line->find(told.heard) != std::string::npos) {
      app->Signal(SIGKILL);
      heard = true;
      break;
    }
  }
  ASSERT_TRUE(heard) << told.heard;
  EXPECT_EQ(app_test::FinishRun(*app), -1) << "killed";
  const std::vector<int> stored = app_test::StoredInts(dataDir, told.keys);
  for (std::size_t i = 0; i < told.keys.size(); ++i)
    EXPECT_GT(stored[i], 0) << told.keys[i] << " after a kill at the host's " << told.heard;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedSessions, ToldThenKilled,
    ::testing::Values(Told{"day_of_show.session", "data/demo/event_code.png", "AR Success_sticker_demo_sunset",
                           {"sticker_demo_sunset", "alreadyCollected"}},
                      Told{"clue_hunt.session", "data/demo/clue_code.png", "AR Success_Lamp Finder",
                           {"qrcode_CLUE-DEMO", "currentUserXp"}},
                      Told{"clue_hunt.session", "data/demo/clue_code.png", "Find the lamp_correct",
                           {"qrcode_CLUE-DEMO_clueCaptured"}}),
    [](const auto& info) {
      const std::string_view heard = info.param.heard;
      return heard.find("sunset") != std::string_view::npos ? std::string("BadgeCollected")
             : heard.find("correct") != std::string_view::npos ? std::string("ClueFound")
                                                                : std::string("ClueScanned");
    });

// The unlock session killed the moment its popup comes up: the app data file is there, whole, as that
// moment's save wrote it, with no temporary copy beside it. The popup comes only once that save has landed.
TEST(UnlockToldThenKilled, TheAppDataFileIsWholeTheMomentThePopupShows) {
  glowtide::testing::ScratchDir scratch;
  const fs::path dataDir = scratch.path() / "data";
  const fs::path source = GLOWTIDE_SOURCE_DIR;
  app_test::ChildProcess app({GLOWTIDE_BINARY, "--script", (source / "examples" / "unlock.session").string(),
                              "--demo-content", (source / "data" / "demo").string(), "--data-dir", dataDir.string()},
                             app_test::kStderrToStdout);
  ASSERT_TRUE(app.started());
  bool shown = false;
  while (const std::optional<std::string> line = app.ReadLine()) {
    if (*line == "@changed StickerUnlock") {
      app.Signal(SIGKILL);
      shown = true;
      break;
    }
  }
  ASSERT_TRUE(shown) << "the popup never came up";
  EXPECT_EQ(app_test::FinishRun(app), -1) << "killed";
  const fs::path file = dataDir / "Data" / "glowTideData.json";
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
  auto doc = engine::json::Document::Parse(app_test::ReadWhole(file));
  ASSERT_TRUE(doc) << "the app data file is not whole JSON";
  std::vector<std::string> days;
  for (engine::json::Node m : doc->Root()["dayOfShowList"].Elements()) days.push_back(m["id"].AsText());
  EXPECT_NE(std::find(days.begin(), days.end(), "dos_slimeunlock"), days.end()) << "the slime badge's content";
  EXPECT_EQ(doc->Root()["deepLinkId"].AsText(), "");
}

}  // namespace
