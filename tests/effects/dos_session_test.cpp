// The shipped effects session through the glowtide program: the shower placed from its content id shoots
// balls that the screenshot shows in the air, and the shooter placed after it plays its video on its plane,
// then ends on the end screen, whose feed button closes the camera view.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "tests/app/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(DosEffectsSession, TheShowerThrowsBallsAndTheShootersVideoShowsThenItEndsOnTheEndScreensClose) {
  glowtide::testing::ScratchDir scratch;
  const fs::path data = scratch.path() / "data";
  std::vector<std::string> out;
  {
    app_test::ChildProcess child({GLOWTIDE_BINARY, "--script",
                                  (fs::path(GLOWTIDE_SOURCE_DIR) / "examples" / "effects.session").string(),
                                  "--data-dir", data.string()});
    ASSERT_TRUE(child.started());
    child.CloseStdin();
    while (auto line = child.ReadLine()) out.push_back(*line);
    EXPECT_EQ(child.Wait(), 0);
  }
  auto interaction = [](const std::string& params) {
    return R"({"action":"track","data":["RU Devo Interaction",")" + params + R"("]})";
  };
  // What the host hears once the lobby is up, in order.
  const std::vector<std::string> expected = {
      interaction(R"({\"contentName\":\"RUDevo_bballunlockdos\"})"),
      R"({"action":"log","data":["Action Received","state"]})",
      interaction(R"({\"contentName\":\"RUDevo_dos_slime\"})"),
      interaction("{}"),
      R"({"action":"close","data":[]})",
      interaction("{}"),
      R"({"action":"sleep","data":[]})",
  };
  ASSERT_GE(out.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(out.end() - static_cast<long>(expected.size()), out.end()), expected);

  // Orange balls in the air above the floor's horizon (the upper half of the view).
  const engine::image::Texture shot = engine::image::DecodeFile((data / "effects-shower.png").string());
  ASSERT_FALSE(shot.Empty());
  int orange = 0;
  for (int y = 0; y < shot.height / 2; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = &shot.pixels[(static_cast<std::size_t>(y) * shot.width + x) * 4];
      orange += p[0] > 200 && p[1] > 80 && p[1] < 160 && p[2] < 80;
    }
  EXPECT_GT(orange, 100);

  // The shooter's video on its plane behind the spot, facing the player: the clip's dark ground and gold
  // disc fill much of the upper half, where the camera feed has only greys.
  const engine::image::Texture video = engine::image::DecodeFile((data / "effects-shooter.png").string());
  ASSERT_FALSE(video.Empty());
  int dark = 0, gold = 0;
  for (int y = 0; y < video.height / 2; ++y)
    for (int x = 0; x < video.width; ++x) {
      const std::uint8_t* p = &video.pixels[(static_cast<std::size_t>(y) * video.width + x) * 4];
      dark += p[0] < 40 && p[1] < 40 && p[2] < 40;
      gold += p[0] > 140 && p[0] > p[1] + 20 && p[1] > 100 && p[2] < 70;
    }
  const int half = video.width * video.height / 2;
  EXPECT_GT(dark, half / 5);
  EXPECT_GT(gold, half / 40);
}

// Runs side by side, each on a data directory of its own, write the same shooter picture: the video frame it
// shows is the one its time asks for, however fast each run's decoder opened and decoded it.
TEST(DosEffectsSession, RunsSideBySideShowTheSameVideoFrameInTheShootersPicture) {
  glowtide::testing::ScratchDir scratch;
  constexpr int kRuns = 3;
  std::vector<std::unique_ptr<app_test::ChildProcess>> runs;
  for (int i = 0; i < kRuns; ++i) {
    runs.push_back(std::make_unique<app_test::ChildProcess>(std::vector<std::string>{
        GLOWTIDE_BINARY, "--script", (fs::path(GLOWTIDE_SOURCE_DIR) / "examples" / "effects.session").string(),
        "--data-dir", (scratch.path() / std::to_string(i)).string()}));
    ASSERT_TRUE(runs.back()->started());
    runs.back()->CloseStdin();
  }
  for (auto& run : runs) {
    while (run->ReadLine()) {
    }
    EXPECT_EQ(run->Wait(), 0);
  }
  const auto first = engine::image::DecodeFile((scratch.path() / "0" / "effects-shooter.png").string());
  ASSERT_FALSE(first.Empty());
  for (int i = 1; i < kRuns; ++i) {
    const auto other = engine::image::DecodeFile((scratch.path() / std::to_string(i) / "effects-shooter.png").string());
    EXPECT_TRUE(other.pixels == first.pixels) << "run " << i << " against run 0";
  }
}

}  // namespace
