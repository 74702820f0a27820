// The glowtide program ending right after a change of its app data file, whose write runs beside the
// frames: whether the session quits or its input ends, the file holds the change; killed inside that
// write, it leaves the previous file or the new one, whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.hpp"
#include "tests/app/child_process.hpp"
#include "tests/app/kill_sweep.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

// A configuration whose one pack has a sticker still to fetch, so that it writes the file, with the
// video quality it stores there.
std::string Configuration(int quality) {
  return R"({"action":"config","data":{"video_capturing_quality":)" + std::to_string(quality) +
         R"(,"games":[],"packs":[{"id":"data_pack","title":"Pack","state":"active","stickers":[)"
         R"({"id":"data_sticker","state":"unlocked","title":"Sticker","type":"2d"}]}]}})";
}

std::string Session(int quality) {
  return "@permission camera granted\n@seconds 1\n" + Configuration(quality) + "\n";
}

fs::path DataFile(const fs::path& dataDir) { return dataDir / "Data" / "glowTideData.json"; }

// The quality the file of `dataDir` holds; -1 when it is missing or not one whole JSON object.
int StoredQuality(const fs::path& dataDir) {
  if (!fs::exists(DataFile(dataDir))) return -1;
  const auto doc = engine::json::Document::Parse(app_test::ReadWhole(DataFile(dataDir)));
  if (!doc || !doc->Root().IsObject()) return -1;
  return doc->Root()["videoCaptureQuality"].AsInt();
}

int RunToItsEnd(const fs::path& dataDir, const std::string& session) {
  app_test::ChildProcess app({GLOWTIDE_BINARY, "--data-dir", dataDir.string()});
  if (!app.started()) return -2;
  app.Write(session);
  return app_test::FinishRun(app);
}

TEST(DataFileAtQuit, ASessionEndingRightAfterAChangeLeavesItInTheFile) {
  const struct {
    const char* what;
    const char* ending;
  } endings[] = {{"a quit in the same frame", "@quit\n"}, {"the end of the input", ""}};
  for (const auto& e : endings) {
    SCOPED_TRACE(e.what);
    glowtide::testing::ScratchDir scratch;
    const fs::path dataDir = scratch.path() / "data";
    ASSERT_EQ(RunToItsEnd(dataDir, Session(640) + e.ending), 0);
    EXPECT_EQ(StoredQuality(dataDir), 640);
    EXPECT_FALSE(fs::exists(DataFile(dataDir).string() + ".tmp"));
  }
}

TEST(DataFileAtQuit, AKillInsideTheWriteLeavesThePreviousFileOrTheNewOneWhole) {
  glowtide::testing::ScratchDir scratch;
  // A data directory holding the file of a first configuration; each run then writes it once anew.
  const fs::path prepared = scratch.path() / "prepared";
  ASSERT_EQ(RunToItsEnd(prepared, Session(400) + "@quit\n"), 0);
  ASSERT_EQ(StoredQuality(prepared), 400);
  const std::string before = app_test::ReadWhole(DataFile(prepared));

  const fs::path script = scratch.path() / "change.session";
  std::ofstream(script) << Session(800) << "@frames 2\n@quit\n";
  const fs::path clean = scratch.path() / "clean";
  fs::copy(prepared, clean, fs::copy_options::recursive);
  ASSERT_EQ(app_test::FinishRun(*app_test::StartKillingAfter(script, clean, 0, app_test::kDataFileWrites)), 0);
  ASSERT_EQ(StoredQuality(clean), 800);
  const std::string after = app_test::ReadWhole(DataFile(clean));

  const auto dataDir = [&](int n) { return scratch.path() / ("kill-" + std::to_string(n)); };
  const int killed = app_test::SweepKills(
      script, dataDir, [&](int n) { fs::copy(prepared, dataDir(n), fs::copy_options::recursive); },
      app_test::kDataFileWrites);
  // Its temporary file on the disk, then the file replaced.
  ASSERT_GE(killed, 2);
  for (int n = 1; n <= killed; ++n) {
    const std::string left = app_test::ReadWhole(DataFile(dataDir(n)));
    EXPECT_TRUE(left == before || left == after) << "killed at point " << n << ": " << left.size() << " bytes";
  }
  EXPECT_EQ(app_test::ReadWhole(DataFile(dataDir(1))), before) << "killed before the file was replaced";
  EXPECT_EQ(app_test::ReadWhole(DataFile(dataDir(killed))), after) << "killed once the file was replaced";
}

}  // namespace
