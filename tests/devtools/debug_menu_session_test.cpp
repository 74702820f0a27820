// The shipped debug-menu session through the glowtide program: the toggle slides the panel into view, and
// its buttons change the state and turn the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = GLOWTIDE_SOURCE_DIR;

TEST(DebugMenuSession, TheToggleShowsThePanelWhoseButtonsChangeTheStateAndTheScreen) {
  glowtide::testing::ScratchDir scratch;
  const std::string errFile = (scratch.path() / "stderr.txt").string();
  int status = -1;
  {
    app_test::ChildProcess child({GLOWTIDE_BINARY, "--script", (kSource / "examples" / "debug_menu.session").string(),
                                  "--data-dir", (scratch.path() / "data").string()},
                                 errFile);
    ASSERT_TRUE(child.started());
    child.CloseStdin();
    while (child.ReadLine()) {
    }
    status = child.Wait();
  }
  std::ifstream in(errFile);
  std::stringstream s;
  s << in.rdbuf();
  const std::string err = s.str();
  EXPECT_EQ(status, 0);
  // In order: the panel out of view, then shown, then slid up after the mode button; the state button; the
  // two orientations; the toggle gone with the menu.
  const std::vector<std::string> expected = {
      "\n@locate DebugToggle 95 1690\n", "\n@locate DebugMode offscreen\n", "\n@locate DebugMode 800 1205\n",
      "\n@locate DebugMode offscreen\n",  "\n@changed EverGreen\n",          "\n@state EverGreen Iddle\n",
      "\n@screen 1920 1080 LandscapeLeft\n", "\n@screen 1080 1920 Portrait\n", "\n@locate DebugToggle none\n",
  };
  std::size_t from = 0;
  for (const std::string& line : expected) {
    const std::size_t at = err.find(line, from);
    ASSERT_NE(at, std::string::npos) << line << err;
    from = at + 1;
  }
}

}  // namespace
