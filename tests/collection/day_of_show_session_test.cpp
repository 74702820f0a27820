// The shipped day-of-show session through the glowtide program, on the shipped demo content: the printed
// code in the camera feed is decoded for real and its badge collected.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
std::string Track(const std::string& page, const std::string& contentName) {
  return R"({"action":"track","data":[")" + page + R"(","{\"contentName\":\")" + contentName + R"(\"}"]})";
}

TEST(DayOfShowSession, ThePrintedCodeCollectsItsBadgeAndTheChainReturnsToTheScanner) {
  glowtide::testing::ScratchDir scratch;
  const fs::path dataDir = scratch.path() / "data";
  app_test::SessionRun run;
  ASSERT_TRUE(app_test::RunShippedSession("day_of_show.session", "data/demo/event_code.png", scratch.path(), dataDir, run));
  const std::vector<std::string>& out = run.out;
  const std::string& err = run.err;
  EXPECT_EQ(run.status, 0);
  // In order: the intro and its Continue, the badge of the code, View Badges, the collection and its Continue.
  const std::vector<std::string> expected = {
      Track("On-Site Event Notification Screen_OozeGala 2020", "On-Site Event Notification Screen_OozeGala 2020"),
      Track("On-Site Event Notification Screen Interacted",
            "On-Site Event Notification Screen Interacted_Continue_OozeGala 2020"),
      Track("AR Successful Trigger", "AR Success_sticker_demo_sunset"),
      Track("AR Successful Trigger Interacted_demo_pack", "AR SuccessOverlay_View Badges"),
      Track("AR Badge Collection Screen", "AR Badge Collection Screen"),
      Track("AR Badge Collection Screen Interacted", "AR Badge Collection Screen Interacted_Continue"),
  };
  auto from = out.begin();
  for (const std::string& line : expected) {
    from = std::find(from, out.end(), line);
    ASSERT_NE(from, out.end()) << line << "\n" << err;
  }
  EXPECT_EQ(std::count(out.begin(), out.end(), expected[2]), 1);
  EXPECT_NE(err.find("text[GALA-1]"), std::string::npos);
  EXPECT_NE(err.find("You collected 1/2 Badges!"), std::string::npos);
  EXPECT_NE(err.find("\n@state DayOfShow DayOfShow\n"), std::string::npos) << err;
  const engine::image::Texture shot = engine::image::DecodeFile(dataDir / "day-of-show.png");
  EXPECT_EQ(shot.width, 1080);
  EXPECT_EQ(shot.height, 1920);
}

}  // namespace
