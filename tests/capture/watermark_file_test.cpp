// The watermark file is read when the first photo needs it: a session runs to a placed sticker without it,
// and the photo carries the picture the file holds when the shutter is pressed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "engine/json.hpp"
#include "tests/app/child_process.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = GLOWTIDE_SOURCE_DIR;

using app_test::DemoUpToThePlacedSticker;

// Runs `lines` and returns the output up to the answer of the @vibrations that follows them.
std::string RunUntilAnswered(app_test::ChildProcess& app, const std::string& lines) {
  app.Write(lines + "@vibrations\n");
  std::string output;
  while (auto line = app.ReadLine()) {
    output += *line + "\n";
    if (line->starts_with("@vibrations ")) break;
  }
  return output;
}

std::vector<std::string> GalleryPaths(const std::string& output) {
  std::vector<std::string> paths;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"addtogallery\"") == std::string::npos) continue;
    if (auto doc = engine::json::Document::Parse(line))
      for (engine::json::Node item : doc->Root()["data"].Elements()) paths.push_back(item.AsText());
  }
  return paths;
}

TEST(WatermarkFile, IsReadAtTheFirstPhotoWhichCarriesThePictureTheFileThenHolds) {
  glowtide::testing::ScratchDir scratch;
  const fs::path readonly = scratch.path() / "readonly";
  fs::copy(kSource / "data", readonly, fs::copy_options::recursive);
  const fs::path markFile = readonly / "Images" / "watermark.png";
  fs::remove(markFile);

  app_test::ChildProcess app({GLOWTIDE_BINARY, "--demo-content", (kSource / "data" / "demo").string(), "--readonly-dir",
                              readonly.string(), "--data-dir", (scratch.path() / "data").string()},
                             app_test::kStderrToStdout);
  ASSERT_TRUE(app.started());
  const std::string placed = RunUntilAnswered(app, DemoUpToThePlacedSticker());
  ASSERT_NE(placed.find("@vibrations "), std::string::npos) << placed;
  EXPECT_EQ(placed.find("watermark"), std::string::npos) << placed;

  // A watermark of one colour, in the shipped picture's size, put in place only now.
  constexpr int kMarkW = 400, kMarkH = 160;
  engine::image::Texture mark{kMarkW, kMarkH, std::vector<std::uint8_t>(kMarkW * kMarkH * 4)};
  for (std::size_t i = 0; i < mark.pixels.size(); i += 4) {
    mark.pixels[i] = 255;
    mark.pixels[i + 1] = 0;
    mark.pixels[i + 2] = 255;
    mark.pixels[i + 3] = 255;
  }
  ASSERT_TRUE(engine::image::WritePng(mark, markFile));
  const std::string photographed = RunUntilAnswered(app, "@press Shutter\n@frames 8\n@media-wait\n@seconds 1\n");
  app.CloseStdin();
  app.ReadAll();
  EXPECT_EQ(app.Wait(), 0);
  EXPECT_EQ(photographed.find("watermark"), std::string::npos) << photographed;

  const std::vector<std::string> photos = GalleryPaths(photographed);
  ASSERT_EQ(photos.size(), 1u) << photographed;
  const engine::image::Texture shot = engine::image::DecodeFile(photos[0]);
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  // The mark: 0.3 of the 1080-pixel screen's width, 15 screen pixels from its bottom and right edges.
  const double w = std::lround(1080 * 0.3), h = w * kMarkH / kMarkW;
  const int cx = static_cast<int>((1080 - 15 - w / 2) / 2), cy = static_cast<int>((1920 - 15 - h / 2) / 2);
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = &shot.pixels[(static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  auto magenta = [](const std::vector<int>& c) { return c[0] > 220 && c[1] < 40 && c[2] > 220; };
  EXPECT_TRUE(magenta(pixel(cx, cy)));
  EXPECT_FALSE(magenta(pixel(cx - static_cast<int>(w / 2) - 6, cy)));
}

}  // namespace
