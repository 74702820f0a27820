// A sticker download ended part-way through by the program's end, clean
// (@quit) or by a kill: the next run over the same data directory fetches what
// is missing and opens the sticker whole, and no half-written file remains.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/loopback_server.hpp"
#include "tests/acceptance/demo_download.hpp"
#include "tests/app/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace acceptance_test;

std::vector<fs::path> PartFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().extension() == ".part") found.push_back(e.path());
  return found;
}

class InterruptedDownload : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_GT(server.Start(), 0); }

  std::string Config() const { return DemoConfig(server.BaseUrl()); }
  // Up to the press on the download check's Download button for the meadow sticker.
  std::string UpToTheDownload() const {
    return "@permission camera granted\n@watch\n@seconds 1\n" + Config() +
           "\n@frames 3\n@press Continue\n@seconds 1.5\n"
           R"({"action":"state","data":{"id":"sticker_demo_meadow","mode":"pre"}})"
           "\n@seconds 0.5\n@press StickersDownloadButton\n";
  }
  std::vector<std::string> Args() const {
    return {GLOWTIDE_BINARY, "--data-dir", dataDir.string(), "--probe-primary", server.BaseUrl() + "/probe.txt",
            "--url-scheme", "http"};
  }
  static std::string SheetPath(int sticker) { return std::string("/") + kAssetIds[sticker] + "/sprite_sheet.png"; }
  fs::path Cached(int sticker, const char* file) const { return StickerFolder(dataDir, sticker) / file; }

  glowtide::testing::ScratchDir scratch;
  fs::path dataDir = scratch.path() / "data";
  glowtide::app::LoopbackServer server{kDemoContent};
};

TEST_P(InterruptedDownload, TheNextRunFetchesWhatIsMissingAndOpensTheStickerWhole) {
  const bool killed = GetParam();
  // The first sprite sheet arrives in part and then never: the run ends while it is being written.
  server.SetRoute(SheetPath(0), {.stall = true, .stall_after_bytes = 100});
  {
    app_test::ChildProcess first(Args(), (scratch.path() / "first.txt").string());
    ASSERT_TRUE(first.started());
    first.Write(UpToTheDownload());
    if (killed) {
      first.Write("@seconds 60\n");
      ASSERT_TRUE(server.WaitForRequest(SheetPath(0)));
      // Killed once the sheet's first bytes have reached its file; the guard only bounds a hung run.
      const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (PartFiles(dataDir).empty() && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_FALSE(PartFiles(dataDir).empty());
    } else {
      // A few frames at a time, so that the quit comes while the sheet is being written.
      bool asked = false;
      for (int i = 0; i < 600 && !asked; ++i) {
        first.Write("@frames 2\n");
        asked = server.WaitForRequest(SheetPath(0), 0.1);
      }
      ASSERT_TRUE(asked);
    }
    if (killed) {
      first.Signal(SIGKILL);
    } else {
      first.Write("@quit\n");
      first.CloseStdin();
    }
    first.ReadAll();
    const int status = first.Wait();
    EXPECT_EQ(status, killed ? -1 : 0);
  }
  // The thumbnails of every sticker arrived; no sprite sheet or sound did.
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(fs::exists(Cached(s, kFiles[0]))) << s;
  EXPECT_FALSE(fs::exists(Cached(0, "sprite_sheet.png")));
  EXPECT_EQ(PartFiles(dataDir).empty(), !killed);

  server.ClearRoutes();
  server.ResetStats();
  app_test::ChildProcess second(Args(), (scratch.path() / "second.txt").string());
  ASSERT_TRUE(second.started());
  second.Write(UpToTheDownload() + "@seconds 5\n@state\n@quit\n");
  second.CloseStdin();
  second.ReadAll();
  EXPECT_EQ(second.Wait(), 0);
  const std::string log = ReadFile(scratch.path() / "second.txt");

  // Asked again: the download check, then every sticker's sprite sheet and sound.
  EXPECT_NE(log.find("@changed DownloadStickerPackCheck"), std::string::npos) << log;
  // The sticker screen opens; the first time after the configuration it hands over to the intro.
  EXPECT_NE(log.find("\n@state EvergreenIntro StickersInstructions\n"), std::string::npos) << log;
  const std::vector<std::string> asked = server.RequestLog();
  for (int s = 0; s < 3; ++s)
    for (const char* file : {"sprite_sheet.png", "sound.wav"}) {
      const std::string path = std::string("/") + kAssetIds[s] + "/" + file;
      EXPECT_NE(std::find(asked.begin(), asked.end(), path), asked.end()) << path;
    }
  for (int s = 0; s < 3; ++s)
    for (const char* file : kFiles) {
      SCOPED_TRACE(std::to_string(s) + " " + file);
      ASSERT_TRUE(fs::is_regular_file(Cached(s, file)));
      EXPECT_EQ(ReadFile(Cached(s, file)), ReadFile(kDemoContent / kAssetIds[s] / file));
    }
  EXPECT_TRUE(PartFiles(dataDir).empty());
}

INSTANTIATE_TEST_SUITE_P(EndedBy, InterruptedDownload, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Kill" : "Quit"; });

}  // namespace
