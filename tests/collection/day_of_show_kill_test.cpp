// The shipped day-of-show session, its first badge carrying another badge as bonus content, through the
// glowtide program killed right after each of its settings commits in turn: a kill never leaves the
// bonus collected without the badge that brought it, nor the badge without its bonus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/kill_sweep.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

// The collected flags of the scanned badge and of its bonus badge.
std::vector<int> Collected(const fs::path& dataDir) {
  return app_test::StoredInts(dataDir, {"sticker_demo_sunset", "sticker_demo_meadow"});
}

TEST(DayOfShowKill, AKillAfterAnySettingsCommitLeavesTheBadgeAndItsBonusCollectedTogetherOrNeither) {
  glowtide::testing::ScratchDir scratch;
  const fs::path script = app_test::WriteShippedSession(
      "day_of_show.session", {"data/demo/event_code.png"},
      {{R"("dos_trigger_id":"GALA-1",)", R"("dos_trigger_id":"GALA-1","dos_bonus_content_id":"sticker_demo_meadow",)"}},
      scratch.path());
  // The stickers' files are fetched once, by the session up to the scan; every kill run starts from a
  // copy of that data directory, so that its commits are the collection's and few others.
  const fs::path prepared = scratch.path() / "prepared";
  {
    const std::string session = app_test::ReadWhole(script);
    const auto scan = session.find("@camera-feed");
    ASSERT_NE(scan, std::string::npos);
    const fs::path upToScan = scratch.path() / "up_to_scan.session";
    std::ofstream(upToScan) << session.substr(0, scan) << "@quit\n";
    auto app = app_test::StartKillingAfter(upToScan, prepared, 0);
    ASSERT_EQ(app_test::FinishRun(*app), 0);
    ASSERT_EQ(Collected(prepared), (std::vector<int>{0, 0}));
  }
  {
    const fs::path clean = scratch.path() / "clean";
    fs::copy(prepared, clean, fs::copy_options::recursive);
    auto app = app_test::StartKillingAfter(script, clean, 0);
    ASSERT_EQ(app_test::FinishRun(*app), 0);
    ASSERT_EQ(Collected(clean), (std::vector<int>{1, 1})) << "the clean run collects the badge and its bonus";
  }
  const auto dataDir = [&](int n) { return scratch.path() / ("kill-" + std::to_string(n)); };
  const int killed =
      app_test::SweepKills(script, dataDir, [&](int n) { fs::copy(prepared, dataDir(n), fs::copy_options::recursive); });
  ASSERT_GT(killed, 0);
  for (int n = 1; n <= killed; ++n) {
    const std::vector<int> left = Collected(dataDir(n));
    EXPECT_EQ(left[0], left[1]) << "killed after commit " << n << ": badge " << left[0] << ", bonus " << left[1];
  }
}

}  // namespace
