// The glowtide program ending right after a large settings save: the commit runs beside the frames, and
// whether the session quits or its input ends, the next run finds every setting that save made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "tests/app/child_process.hpp"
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

TEST(SettingsAtQuit, ASessionEndingRightAfterALargeSaveLeavesEverySettingItMadeForTheNextRun) {
  constexpr int kPacks = 40, kPerPack = 100;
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
    app.Write("@permission camera granted\n@seconds 1\n" + Configuration(kPacks, kPerPack) + "\n" + e.ending);
    app.CloseStdin();
    app.ReadAll();
    ASSERT_EQ(app.Wait(), 0);

    engine::Runtime::Reset();
    engine::prefs::Open((dataDir / "settings.db").string());
    int missing = 0;
    for (int p = 0; p < kPacks; ++p)
      for (int i = 0; i < kPerPack; ++i) missing += engine::prefs::HasKey(StickerId(p, i)) ? 0 : 1;
    EXPECT_EQ(missing, 0) << "of " << kPacks * kPerPack << " stickers' settings";
    engine::prefs::Close();
  }
}

}  // namespace
