// The glowtide program killed while a video is being finished and a photo written: whatever it left names
// only complete files.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/image.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "tests/app/child_process.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = GLOWTIDE_SOURCE_DIR;

// The demo session up to the placed sticker, then a recording, then a photo while the video is finished.
std::string CaptureSession() {
  std::ifstream in(kSource / "examples" / "demo.session");
  std::string session;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("@screenshot")) break;
    session += line + "\n";
  }
  return session +
         "@permission storage granted\n@press VideoMode\n@seconds 0.5\n@press Shutter 1.5\n@frames 6\n"
         "@press VideoSaveNo\n@seconds 1.5\n@press PhotoMode\n@seconds 0.5\n@press Shutter\n@frames 8\n@seconds 30\n";
}

TEST(CaptureKill, AKillAsThePhotoIsAnnouncedLeavesNoRecordOfAMissingOrPartialFile) {
  glowtide::testing::ScratchDir scratch;
  const fs::path dataDir = scratch.path() / "data";
  const fs::path session = scratch.Write("capture.session", CaptureSession());
  {
    app_test::ChildProcess app({GLOWTIDE_BINARY, "--script", session.string(), "--demo-content",
                                (kSource / "data" / "demo").string(), "--data-dir", dataDir.string()},
                               (scratch.path() / "stderr.txt").string());
    ASSERT_TRUE(app.started());
    bool announced = false;
    while (auto line = app.ReadLine())
      if (line->find("\"addtogallery\"") != std::string::npos) {
        announced = true;
        break;
      }
    ASSERT_TRUE(announced);
    app.Signal(SIGKILL);
    app.ReadAll();
    EXPECT_EQ(app.Wait(), -1);
  }
  // Every photo under its own name is whole.
  for (const auto& entry : fs::directory_iterator(dataDir)) {
    if (entry.path().extension() != ".jpg") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(engine::image::TryDecode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())))
        << entry.path();
  }
  // The stored video path, when there is one, names a finished MP4.
  engine::Runtime::Reset();
  engine::prefs::Open((dataDir / "settings.db").string());
  const std::string video = engine::prefs::GetString("videopath");
  engine::prefs::Close();
  if (!video.empty()) {
    const media_test::Probe probe = media_test::ProbeVideo(video);
    EXPECT_TRUE(probe.opened) << video;
    EXPECT_FALSE(probe.frames.empty()) << video;
  }
}

}  // namespace
