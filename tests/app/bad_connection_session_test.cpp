// The shipped bad-connection session through the glowtide program: its @server lines make the demo server
// go offline, come back and stall a file mid-way until released, and the user's download goes the way the
// session's comments say.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/child_process.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(BadConnectionSession, OfflineThenAStalledFileReleasedEndsWithTheWholeDownloadAndTheIntro) {
  glowtide::testing::ScratchDir scratch;
  const fs::path source = GLOWTIDE_SOURCE_DIR;
  const fs::path dataDir = scratch.path() / "data";
  const std::string errFile = (scratch.path() / "stderr.txt").string();
  int status = -1;
  {
    app_test::ChildProcess child({GLOWTIDE_BINARY, "--script", (source / "examples" / "bad_connection.session").string(),
                                  "--demo-content", (source / "data" / "demo").string(), "--data-dir", dataDir.string()},
                                 errFile);
    ASSERT_TRUE(child.started());
    child.CloseStdin();
    while (child.ReadLine()) {
    }
    status = child.Wait();
  }
  EXPECT_EQ(status, 0);
  std::vector<std::string> answers;
  {
    std::istringstream err(app_test::ReadWhole(errFile));
    for (std::string line; std::getline(err, line);)
      if (line.starts_with("@state") || line.starts_with("@button") || line.starts_with("@error")) answers.push_back(line);
  }
  const std::vector<std::string> expected = {
      // No connection: the warning, whose OK asks again.
      "@state DownloadStickerPackCheck Iddle", "@button StickersInternetSettingsButton", "@button StickersInternetOKButton",
      "@button StickersDownloadButton", "@button StickersNotNowButton",
      // The stalled file keeps the download waiting; released, it ends on the intro.
      "@state DownloadStickerPackCheck Iddle", "@state EvergreenIntro StickersInstructions"};
  EXPECT_EQ(answers, expected);
  const fs::path served = source / "data" / "demo" / "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02" / "sprite_sheet.png";
  std::size_t sheets = 0;
  for (const auto& e : fs::recursive_directory_iterator(dataDir)) {
    EXPECT_NE(e.path().extension(), ".part") << e.path();
    if (e.path().filename() == "sprite_sheet.png" && app_test::ReadWhole(e.path()) == app_test::ReadWhole(served)) ++sheets;
  }
  EXPECT_EQ(sheets, 1u) << "the stalled sprite sheet kept whole";
  EXPECT_TRUE(fs::is_regular_file(dataDir / "bad-connection-stalled.png"));
}

}  // namespace
