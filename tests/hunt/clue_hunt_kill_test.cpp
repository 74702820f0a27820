// The shipped clue-hunt session through the glowtide program, killed right after each of its settings
// commits in turn and then run again on the same data directory: whatever the kill left is a whole
// step of the hunt, and the second run ends with the clean run's points, never fewer and never twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/cache_id.hpp"
#include "tests/app/kill_sweep.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct Progress {
  int userXp = 0;
  int medalXp = 0;
  int scanned = 0;
  int captured = 0;
  bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
  return out << "{points " << p.userXp << ", medal " << p.medalXp << ", scanned " << p.scanned << ", captured "
             << p.captured << "}";
}

Progress Stored(const fs::path& dataDir) {
  const std::vector<int> v = app_test::StoredInts(
      dataDir, {"currentUserXp", "currentMedalXpmedal_lamp", "qrcode_CLUE-DEMO", "qrcode_CLUE-DEMO_clueCaptured"});
  return {v[0], v[1], v[2], v[3]};
}

// What may stand between two steps of the session's hunt: nothing yet, the code scanned with its 100
// basic points, or the clue found with its 800 more.
constexpr Progress kBefore{0, 0, 0, 0};
constexpr Progress kScanned{100, 100, 1, 0};
constexpr Progress kFound{900, 900, 1, 1};

TEST(ClueHuntKill, AKillAfterAnySettingsCommitLeavesWholeStepsAndTheNextRunEndsWithTheCleanRunsPoints) {
  glowtide::testing::ScratchDir scratch;
  const fs::path script =
      app_test::WriteShippedSession("clue_hunt.session", {"data/demo/clue_code.png"}, {}, scratch.path());
  {
    const fs::path clean = scratch.path() / "clean";
    auto app = app_test::StartKillingAfter(script, clean, 0);
    ASSERT_TRUE(app->started());
    ASSERT_EQ(app_test::FinishRun(*app), 0);
    ASSERT_EQ(Stored(clean), kFound);
  }
  const auto dataDir = [&](int n) { return scratch.path() / ("kill-" + std::to_string(n)); };
  const int killed = app_test::SweepKills(script, dataDir);
  ASSERT_GT(killed, 10) << "the session's hunt makes more commits than this";
  // The second runs, side by side too.
  constexpr int kRunsPerRound = 6;
  for (int first = 1; first <= killed; first += kRunsPerRound) {
    std::vector<std::unique_ptr<app_test::ChildProcess>> runs;
    for (int n = first; n < first + kRunsPerRound && n <= killed; ++n) {
      const Progress left = Stored(dataDir(n));
      EXPECT_TRUE(left == kBefore || left == kScanned || left == kFound) << "killed after commit " << n << ": " << left;
      runs.push_back(app_test::StartKillingAfter(script, dataDir(n), 0));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const int n = first + static_cast<int>(i);
      EXPECT_EQ(app_test::FinishRun(*runs[i]), 0) << "run again after commit " << n;
      EXPECT_EQ(Stored(dataDir(n)), kFound) << "run again after commit " << n;
    }
  }
}

TEST(ClueHuntKill, NoSettingsCommitLeavesTheMedalPictureMarkedCachedWithoutItsFile) {
  glowtide::testing::ScratchDir scratch;
  const fs::path script =
      app_test::WriteShippedSession("clue_hunt.session", {"data/demo/clue_code.png"}, {}, scratch.path());
  // Where the medal's active picture is cached: its records name it before its fetch is sent.
  const std::string picture =
      com::kelvane::glowtide::cache_id::ForURL("/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6ec1/medal.png") + ".png";
  const auto dataDir = [&](int n) { return scratch.path() / ("kill-" + std::to_string(n)); };
  const int killed = app_test::SweepKills(script, dataDir);
  ASSERT_GT(killed, 10) << "the session's hunt makes more commits than this";
  int cached = 0;
  for (int n = 1; n <= killed; ++n) {
    if (app_test::StoredInts(dataDir(n), {"downloaded_ActiveMedalImage_medal_lamp"})[0] != 1) continue;
    ++cached;
    EXPECT_TRUE(fs::is_regular_file(dataDir(n) / picture)) << "killed after commit " << n;
  }
  EXPECT_GT(cached, 0) << "the picture is cached before the session's last commit";
}

}  // namespace
