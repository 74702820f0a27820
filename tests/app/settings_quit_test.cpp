// The glowtide program ending right after a large settings save: the commit runs beside the frames, and
// whether the session quits or its input ends, the next run finds every setting that save made; killed
// after any of its commits, it leaves that save whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "tests/app/child_process.hpp"
#include "tests/app/kill_sweep.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::string StickerId(int pack, int i) { return "quit_p" + std::to_string(pack) + "_s" + std::to_string(i); }

// A configuration of `packs` packs of `perPack` stickers each; its first run stores a key per sticker.
std::string Configuration(int packs, int perPack) {
  std::string s = R"({"action":"config","data":{"games":[],"packs":[)";
  for (int p = 0; p < packs; ++p) {
    if (p) s += ',';
    s += R"({"id":"quit_pack_)" + std::to_string(p) + R"(","title":"Pack","state":"active","stickers":[)";
    for (int i = 0; i < perPack; ++i) {
      if (i) s += ',';
      s += R"({"id":")" + StickerId(p, i) + R"(","state":"unlocked","title":"Sticker","type":"2d"})";
    }
    s += "]}";
  }
  return s + "]}}";
}

constexpr int kPacks = 40, kPerPack = 100;

std::string Session() { return "@permission camera granted\n@seconds 1\n" + Configuration(kPacks, kPerPack) + "\n"; }

// How many of the configuration's stickers have their setting in the store of `dataDir`, read as the
// next run would.
int StickersStored(const fs::path& dataDir) {
  engine::Runtime::Reset();
  engine::prefs::Open((dataDir / "settings.db").string());
  int stored = 0;
  for (int p = 0; p < kPacks; ++p)
    for (int i = 0; i < kPerPack; ++i) stored += engine::prefs::HasKey(StickerId(p, i)) ? 1 : 0;
  engine::prefs::Close();
  return stored;
}

TEST(SettingsAtQuit, ASessionEndingRightAfterALargeSaveLeavesEverySettingItMadeForTheNextRun) {
  const struct {
    const char* what;
    const char* ending;
  } endings[] = {{"a quit in the same frame", "@quit\n"}, {"the end of the input", ""}};
  for (const auto& e : endings) {
    SCOPED_TRACE(e.what);
    glowtide::testing::ScratchDir scratch;
    const fs::path dataDir = scratch.path() / "data";
    app_test::ChildProcess app({GLOWTIDE_BINARY, "--data-dir", dataDir.string()});
    ASSERT_TRUE(app.started());
    app.Write(Session() + e.ending);
    app.CloseStdin();
    app.ReadAll();
    ASSERT_EQ(app.Wait(), 0);
    EXPECT_EQ(StickersStored(dataDir), kPacks * kPerPack);
  }
}

TEST(SettingsAtQuit, AKillAfterAnySettingsCommitLeavesTheConfigurationsSaveWholeOrNotAtAll) {
  glowtide::testing::ScratchDir scratch;
  const fs::path script = scratch.path() / "config.session";
  std::ofstream(script) << Session() << "@frames 2\n@quit\n";
  const auto dataDir = [&](int n) { return scratch.path() / ("kill-" + std::to_string(n)); };
  const int killed = app_test::SweepKills(script, dataDir);
  ASSERT_GT(killed, 0);
  for (int n = 1; n <= killed; ++n) {
    const int stored = StickersStored(dataDir(n));
    EXPECT_TRUE(stored == 0 || stored == kPacks * kPerPack) << "killed after commit " << n << ": " << stored;
  }
  // The run killed right after the last commit has the configuration's.
  EXPECT_EQ(StickersStored(dataDir(killed)), kPacks * kPerPack);
}

}  // namespace
