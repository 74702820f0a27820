// Reference pictures: each NAME.session in this folder is run through the glowtide program on the demo
// content and its screenshot NAME.png is compared with the NAME.png kept here. A look changed on purpose is
// written anew with `cmake --build build --target write-references` (GLOWTIDE_WRITE_REFERENCES=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

fs::path Folder() { return fs::path(GLOWTIDE_SOURCE_DIR) / "tests" / "reference"; }

std::vector<std::string> Screens() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder()))
    if (entry.path().extension() == ".session") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Writing() {
  const char* v = std::getenv("GLOWTIDE_WRITE_REFERENCES");
  return v != nullptr && std::string(v) == "1";
}

// Runs the screen's session; its screenshot's path, empty (with a failure) when there is none.
fs::path Shoot(const std::string& name, const fs::path& scratch, const std::string& run) {
  const fs::path data = scratch / run;
  const std::string errFile = (scratch / (run + "-stderr.txt")).string();
  // Sessions name the shipped camera pictures from the source folder, as the examples do.
  std::string session = app_test::ReadWhole(Folder() / (name + ".session"));
  const std::string feed = "@camera-feed data/", absolute = "@camera-feed " + std::string(GLOWTIDE_SOURCE_DIR) + "/data/";
  for (std::size_t at = session.find(feed); at != std::string::npos; at = session.find(feed, at + absolute.size()))
    session.replace(at, feed.size(), absolute);
  const fs::path script = scratch / (run + "-" + name + ".session");
  std::ofstream(script) << session;
  app_test::ChildProcess child({GLOWTIDE_BINARY, "--script", script.string(),
                                "--demo-content", (fs::path(GLOWTIDE_SOURCE_DIR) / "data" / "demo").string(),
                                "--data-dir", data.string()},
                               errFile);
  EXPECT_TRUE(child.started());
  child.CloseStdin();
  while (auto line = child.ReadLine()) EXPECT_EQ(line->rfind("@error", 0), std::string::npos) << *line;
  EXPECT_EQ(child.Wait(), 0) << app_test::ReadWhole(errFile);
  const fs::path shot = data / (name + ".png");
  EXPECT_TRUE(fs::exists(shot)) << name << ".session writes no " << name << ".png";
  return fs::exists(shot) ? shot : fs::path();
}

// Pixels that differ by more than a little in some channel: a font or codec update moves edges a little,
// a changed look moves much more.
constexpr int kChannelTolerance = 24;
constexpr double kDifferentShare = 0.002;

class ReferencePictures : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferencePictures, TheScreenLooksAsItsReferencePicture) {
  const std::string name = GetParam();
  glowtide::testing::ScratchDir scratch;
  const fs::path shot = Shoot(name, scratch.path(), "run");
  if (shot.empty()) return;
  const fs::path reference = Folder() / (name + ".png");
  if (Writing()) {
    fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
    return;
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference " << reference
                                     << ": write it with cmake --build build --target write-references";
  const engine::image::Texture want = engine::image::DecodeFile(reference);
  const engine::image::Texture got = engine::image::DecodeFile(shot);
  const fs::path kept = fs::temp_directory_path() / ("glowtide-reference-" + name + ".png");
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  long different = 0;
  for (std::size_t i = 0; i < got.pixels.size(); i += 4) {
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(got.pixels[i + c]) - int(want.pixels[i + c])));
    different += most > kChannelTolerance;
  }
  const double share = double(different) / double(got.width * got.height);
  if (share > kDifferentShare) fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
  EXPECT_LE(share, kDifferentShare) << different << " pixels differ from " << reference << "; this run's picture is "
                                    << kept << " (a look changed on purpose: cmake --build build --target "
                                       "write-references)";
}

INSTANTIATE_TEST_SUITE_P(Screens, ReferencePictures, ::testing::ValuesIn(Screens()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The lobby, and the hotspot search, whose clue picture arrives over HTTP and which still shows the confetti
// of the popup before it.
TEST(ReferencePictureRuns, TheSameSessionGivesTheSameBytesInEveryRun) {
  for (const std::string name : {"lobby", "hotspot_search"}) {
    SCOPED_TRACE(name);
    glowtide::testing::ScratchDir scratch;
    const fs::path first = Shoot(name, scratch.path(), "first");
    const fs::path second = Shoot(name, scratch.path(), "second");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(app_test::ReadWhole(first) == app_test::ReadWhole(second));
  }
}

}  // namespace
