// The road of a sticker request through the glowtide program: the shipped demo session on the shipped demo
// content, then a second run over the same data directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/cache_id.hpp"
#include "engine/image.hpp"
#include "engine/json.hpp"
#include "tests/app/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace cache_id = com::kelvane::glowtide::cache_id;

const fs::path kSource = GLOWTIDE_SOURCE_DIR;
const fs::path kDemoContent = kSource / "data" / "demo";
const fs::path kDemoSession = kSource / "examples" / "demo.session";

// The pack's stickers and the asset ids their files are served under.
struct DemoSticker {
  const char* id;
  const char* assetId;
};
constexpr DemoSticker kStickers[] = {
    {"sticker_demo_sunset", "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01"},
    {"sticker_demo_meadow", "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02"},
    {"sticker_demo_lagoon", "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e03"},
};
constexpr const char* kStickerFiles[] = {"thumb_foreground.png", "thumb_background.png", "sprite_sheet.png",
                                         "sound.wav"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Track(const std::string& page, const std::string& event) {
  return R"({"action":"track","data":[")" + page + R"(",")" + event + "\"]}";
}
std::string StickerDownload(const std::string& sticker) {
  return Track("AR Sticker Download", R"({\"contentName\":\"Sticker_)" + sticker + R"(\"})");
}
const std::string kNewStickersPopUp =
    Track("New Stickers Pop Up", R"({\"contentName\":\"Sticker Menu Screen\",\"sourceName\":\"Sticker Menu Screen\"})");

class StickerRoad : public ::testing::Test {
 protected:
  struct Run {
    std::vector<std::string> out;  // host messages
    std::string err;               // logs and command answers
    int status = -1;
  };

  Run Glowtide(const fs::path& session) {
    const std::string errFile = (scratch.path() / "stderr.txt").string();
    Run run;
    {
      app_test::ChildProcess child({GLOWTIDE_BINARY, "--script", session.string(), "--demo-content",
                                    kDemoContent.string(), "--data-dir", dataDir.string()},
                                   errFile);
      EXPECT_TRUE(child.started());
      child.CloseStdin();
      while (auto line = child.ReadLine()) run.out.push_back(*line);
      run.status = child.Wait();
    }
    run.err = ReadFile(errFile);
    return run;
  }
  static int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  glowtide::testing::ScratchDir scratch;
  fs::path dataDir = scratch.path() / "data";
};

TEST_F(StickerRoad, DemoSessionDownloadsThePackAndTheNextRunOpensTheStickerAtOnce) {
  const Run first = Glowtide(kDemoSession);
  EXPECT_EQ(first.status, 0);
  EXPECT_GE(Count(first.out, R"({"action":"ready","data":[]})"), 1);
  // One configuration; the sticker asked for, then the lobby and the sticker again once it is cached; then
  // the lobby once more, for the walk through its menus.
  constexpr std::pair<const char*, int> kReceived[] = {{"config", 1}, {"state", 4}};
  for (const auto& [action, times] : kReceived)
    EXPECT_EQ(Count(first.out, R"({"action":"log","data":["Action Received",")" + std::string(action) + "\"]}"),
              times)
        << action;
  // The download check asks once; the downloader reports each sticker as its sound is requested, in order.
  EXPECT_EQ(Count(first.out, kNewStickersPopUp), 1);
  std::vector<std::string> downloads;
  for (const auto& line : first.out)
    if (Has(line, "\"AR Sticker Download\"")) downloads.push_back(line);
  std::vector<std::string> expected;
  for (const DemoSticker& s : kStickers) expected.push_back(StickerDownload(s.id));
  EXPECT_EQ(downloads, expected);

  EXPECT_TRUE(Has(first.err, "\n@state DownloadStickerPackCheck Iddle\n@button StickersDownloadButton\n")) << first.err;
  // The lobby scene's AR objects log between the two lines.
  EXPECT_TRUE(Has(first.err, "\n@changed StickersInstructions\n")) << first.err;
  // The first opening of the sticker screen after the configuration hands over to the intro.
  EXPECT_TRUE(Has(first.err, "\n@state EvergreenIntro StickersInstructions\n")) << first.err;

  // Every file in the cache folder of its sticker, as served.
  for (const DemoSticker& s : kStickers) {
    const std::string folder = std::string("/") + s.assetId + "/";
    const std::string uniqueId =
        cache_id::ForJoinedURLs(folder + kStickerFiles[0], folder + kStickerFiles[1]);
    for (const char* file : kStickerFiles) {
      SCOPED_TRACE(std::string(s.id) + " " + file);
      const fs::path cached = dataDir / uniqueId / file;
      ASSERT_TRUE(fs::is_regular_file(cached));
      EXPECT_EQ(ReadFile(cached), ReadFile(kDemoContent / s.assetId / file));
    }
  }
  // Then the floor is found, a tap places the anchor and the sticker pops up at it, over the camera feed.
  EXPECT_EQ(Count(first.out, R"({"action":"track","data":["AR Sticker Placement","{\"contentName\":\"Sticker_sticker_demo_meadow\"}"]})"), 1);
  // The placed sticker's cell lies under the shutter, its neighbours beside it; a drag that starts on the
  // shutter settles the rail on the next sticker, which takes the first one's place.
  EXPECT_TRUE(Has(first.err, "\n@button Sticker_sticker_demo_sunset\n@button Sticker_sticker_demo_lagoon\n")) << first.err;
  EXPECT_FALSE(Has(first.err, "\n@button Sticker_sticker_demo_meadow\n")) << first.err;
  EXPECT_TRUE(Has(first.err, "\n@button Shutter\n")) << first.err;
  EXPECT_EQ(Count(first.out, R"({"action":"track","data":["AR Sticker Placement","{\"contentName\":\"Sticker_sticker_demo_lagoon\"}"]})"), 1);
  EXPECT_TRUE(Has(first.err, "\n@state Stickers ")) << first.err;
  EXPECT_TRUE(Has(first.err, "\n@state Stickers StickersInstructions\n@anchor 0.000 0.000 ")) << first.err;
  const engine::image::Texture shot = engine::image::DecodeFile(dataDir / "demo-sticker.png");
  EXPECT_EQ(shot.width, 1080);
  EXPECT_EQ(shot.height, 1920);
  // Then a photo and a video of the AR view reach the host's gallery, each a complete file.
  std::vector<fs::path> added;
  for (const auto& line : first.out)
    if (auto doc = engine::json::Document::Parse(line); doc && doc->Root()["action"].AsText() == "addtogallery")
      for (engine::json::Node path : doc->Root()["data"].Elements()) added.emplace_back(path.AsText());
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].extension(), ".jpg");
  EXPECT_EQ(engine::image::DecodeFile(added[0]).width, 540);
  EXPECT_EQ(added[1].extension(), ".mp4");
  EXPECT_GT(fs::file_size(added[1]), 0u);
  const auto appData = engine::json::Document::Parse(ReadFile(dataDir / "Data" / "glowTideData.json"));
  ASSERT_TRUE(appData.has_value());
  EXPECT_TRUE(appData->Root().IsObject());

  // The host sends the same configuration again (the addresses of the first run) and asks for the same
  // sticker: it is cached, so it opens at once, with nothing asked and nothing fetched.
  std::size_t at = first.err.find("served at ");
  ASSERT_NE(at, std::string::npos);
  at += std::string("served at ").size();
  const std::string firstUrl = first.err.substr(at, first.err.find('\n', at) - at);
  std::string session = "@permission camera granted\n@watch\n@seconds 1\n";
  for (std::string line : Lines(ReadFile(kDemoSession))) {
    if (!line.starts_with("{\"action\":\"config\"") && !line.starts_with("{\"action\":\"state\"")) continue;
    // Not the closing walk through the lobby's menus.
    if (line.find("screen_menu") != std::string::npos) continue;
    for (std::size_t p = line.find("${DEMO_URL}"); p != std::string::npos; p = line.find("${DEMO_URL}", p))
      line.replace(p, std::string("${DEMO_URL}").size(), firstUrl);
    session += line + "\n@frames 3\n";
  }
  session += "@seconds 1\n@state\n";
  const Run second = Glowtide(scratch.Write("again.session", session));
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(Count(second.out, R"({"action":"log","data":["Action Received","state"]})"), 3);
  EXPECT_EQ(Count(second.out, kNewStickersPopUp), 0);
  for (const auto& line : second.out) EXPECT_FALSE(Has(line, "\"AR Sticker Download\"")) << line;
  EXPECT_FALSE(Has(second.err, "@changed DownloadStickerPackCheck")) << second.err;
  EXPECT_TRUE(Has(second.err, "\n@changed StickersInstructions\n")) << second.err;
}

}  // namespace
