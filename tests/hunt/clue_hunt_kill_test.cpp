// The shipped clue-hunt session through the glowtide program, killed right after each of its settings
// commits in turn and then run again on the same data directory: whatever the kill left is a whole
// step of the hunt, and the second run ends with the clean run's points, never fewer and never twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "tests/app/child_process.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = GLOWTIDE_SOURCE_DIR;

// The session file with its camera picture named from the source folder.
fs::path WriteSession(const fs::path& scratch) {
  std::string session = app_test::ReadWhole(kSource / "examples" / "clue_hunt.session");
  const std::string picture = "data/demo/clue_code.png";
  const auto at = session.find(picture);
  if (at != std::string::npos) session.replace(at, picture.size(), (kSource / picture).string());
  const fs::path script = scratch / "clue_hunt.session";
  std::ofstream(script) << session;
  return script;
}

// The program on the session and `dataDir`, killing itself after its `killAfter`th settings commit
// (0: never). Started, not waited for.
std::unique_ptr<app_test::ChildProcess> Start(const fs::path& script, const fs::path& dataDir, int killAfter) {
  return std::make_unique<app_test::ChildProcess>(std::vector<std::string>{
      "/usr/bin/env", "GLOWTIDE_KILL_AFTER_SAVES=" + std::to_string(killAfter), GLOWTIDE_BINARY, "--script",
      script.string(), "--demo-content", (kSource / "data" / "demo").string(), "--data-dir", dataDir.string()});
}

// Exit status: 0 for a run to its end, -1 for one that was killed.
int Finish(app_test::ChildProcess& app) {
  app.CloseStdin();
  app.ReadAll();
  return app.Wait();
}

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
  engine::Runtime::Reset();
  engine::prefs::Open((dataDir / "settings.db").string());
  const Progress p{engine::prefs::GetInt("currentUserXp"), engine::prefs::GetInt("currentMedalXpmedal_lamp"),
                   engine::prefs::GetInt("qrcode_CLUE-DEMO"), engine::prefs::GetInt("qrcode_CLUE-DEMO_clueCaptured")};
  engine::prefs::Close();
  return p;
}

// What may stand between two steps of the session's hunt: nothing yet, the code scanned with its 100
// basic points, or the clue found with its 800 more.
constexpr Progress kBefore{0, 0, 0, 0};
constexpr Progress kScanned{100, 100, 1, 0};
constexpr Progress kFound{900, 900, 1, 1};

TEST(ClueHuntKill, AKillAfterAnySettingsCommitLeavesWholeStepsAndTheNextRunEndsWithTheCleanRunsPoints) {
  glowtide::testing::ScratchDir scratch;
  const fs::path script = WriteSession(scratch.path());
  {
    const fs::path clean = scratch.path() / "clean";
    auto app = Start(script, clean, 0);
    ASSERT_TRUE(app->started());
    ASSERT_EQ(Finish(*app), 0);
    ASSERT_EQ(Stored(clean), kFound);
  }
  // Kill points in rounds of runs side by side, until one round has a run that got to its end: every
  // commit the session makes has then been a kill point.
  constexpr int kRunsPerRound = 6;
  int killed = 0;
  for (int first = 1; killed == first - 1; first += kRunsPerRound) {
    std::vector<std::unique_ptr<app_test::ChildProcess>> runs;
    for (int n = first; n < first + kRunsPerRound; ++n)
      runs.push_back(Start(script, scratch.path() / ("kill-" + std::to_string(n)), n));
    for (int i = 0; i < kRunsPerRound; ++i) {
      if (Finish(*runs[static_cast<std::size_t>(i)]) != -1) break;  // the session ended before this commit
      killed = first + i;
    }
    ASSERT_LT(killed, 400) << "the session never ends";
  }
  ASSERT_GT(killed, 10) << "the session's hunt makes more commits than this";
  // The second runs, side by side too.
  for (int first = 1; first <= killed; first += kRunsPerRound) {
    std::vector<std::unique_ptr<app_test::ChildProcess>> runs;
    for (int n = first; n < first + kRunsPerRound && n <= killed; ++n) {
      const fs::path dataDir = scratch.path() / ("kill-" + std::to_string(n));
      const Progress left = Stored(dataDir);
      EXPECT_TRUE(left == kBefore || left == kScanned || left == kFound) << "killed after commit " << n << ": " << left;
      runs.push_back(Start(script, dataDir, 0));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const int n = first + static_cast<int>(i);
      EXPECT_EQ(Finish(*runs[i]), 0) << "run again after commit " << n;
      EXPECT_EQ(Stored(scratch.path() / ("kill-" + std::to_string(n))), kFound) << "run again after commit " << n;
    }
  }
}

}  // namespace
