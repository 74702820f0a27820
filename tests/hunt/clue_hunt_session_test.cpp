// The shipped clue-hunt session through the glowtide program, on the shipped demo content: the printed
// code in the camera feed is decoded for real, the hotspot is hit by a tap and the points are stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/shipped_session.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ClueHuntSession, TheCodeOpensItsClueAndATapOnTheHotspotWinsThePoints) {
  glowtide::testing::ScratchDir scratch;
  const fs::path dataDir = scratch.path() / "data";
  app_test::SessionRun run;
  ASSERT_TRUE(app_test::RunShippedSession("clue_hunt.session", "data/demo/clue_code.png", scratch.path(), dataDir, run));
  const std::vector<std::string>& out = run.out;
  std::stringstream err(run.err);
  EXPECT_EQ(run.status, 0);
  const auto track = [](const std::string& page, const std::string& contentName) {
    return R"({"action":"track","data":[")" + page + R"(","{\"contentName\":\")" + contentName + R"(\"}"]})";
  };
  const std::vector<std::string> expected = {
      track("AR Successful Trigger", "AR Success_Lamp Finder"),
      track("Activation Challenge Interacted", "Activation Challenge Interacted_Find the lamp_incorrect"),
      track("Activation Challenge Interacted", "Activation Challenge Interacted_Find the lamp_correct"),
      track("Activation Challenge End Screen", "Activation Challenge End Screen_Lamp Finder"),
      track("Activation Challenge End Screen Interacted", "Activation Challenge End Screen Interacted_Catch More Codes"),
  };
  auto from = out.begin();
  for (const std::string& line : expected) {
    from = std::find(from, out.end(), line);
    ASSERT_NE(from, out.end()) << line << "\n" << err.str();
  }
  // 100 basic points, then the 1000 bonus less one miss's 200.
  EXPECT_NE(err.str().find("message[Lamp Finder] bonusXp[900]"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("\n@state HTHQRCapture HTHCongrats\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(dataDir / "clue-hunt-hit.png"));
}

}  // namespace
