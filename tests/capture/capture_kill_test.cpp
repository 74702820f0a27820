// The glowtide program killed or quitting between the shutter and the end of a save: after a kill nothing it
// named (to the host, in its settings) is missing or partial, and the next start sweeps what the kill left
// half-written; after a quit or the end of its input every photo and video the user took or confirmed is
// whole, handed to the host and stored.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/leftover_sweep.hpp"
#include "engine/image.hpp"
#include "engine/json.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "tests/app/child_process.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = GLOWTIDE_SOURCE_DIR;

using app_test::DemoUpToThePlacedSticker;

// A tap is reported over two frames: its press, then its release.
constexpr const char* kPhoto = "@press Shutter\n@frames 2\n";
// Held 2.5 s, then the save question answered with yes.
constexpr const char* kVideoStopped = "@press VideoMode\n@seconds 0.5\n@press Shutter 2.5\n@frames 6\n";
constexpr const char* kVideoConfirmed = "@press VideoSaveYes\n@frames 2\n";

std::vector<std::string> Args(const fs::path& dataDir, const fs::path* script = nullptr) {
  std::vector<std::string> args{GLOWTIDE_BINARY, "--demo-content", (kSource / "data" / "demo").string(), "--data-dir",
                                dataDir.string()};
  if (script != nullptr) args.insert(args.end(), {"--script", script->string()});
  return args;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The paths of the "addtogallery" messages among `output`'s lines.
std::vector<std::string> GalleryPaths(const std::string& output) {
  std::vector<std::string> paths;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"addtogallery\"") == std::string::npos) continue;
    auto doc = engine::json::Document::Parse(line);
    if (!doc) continue;
    for (engine::json::Node item : doc->Root()["data"].Elements()) paths.push_back(item.AsText());
  }
  return paths;
}

std::string StoredVideoPath(const fs::path& dataDir) {
  engine::Runtime::Reset();
  engine::prefs::Open((dataDir / "settings.db").string());
  const std::string video = engine::prefs::GetString("videopath");
  engine::prefs::Close();
  return video;
}

// A whole photo decodes; a whole video opens and has frames.
::testing::AssertionResult IsWhole(const std::string& path) {
  if (path.ends_with(".mp4")) {
    const media_test::Probe probe = media_test::ProbeVideo(path);
    if (probe.opened && !probe.frames.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " is not a whole video";
  }
  const std::string bytes = Read(path);
  if (!bytes.empty() &&
      engine::image::TryDecode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " is not a whole picture";
}

// The temporary files of the app's own kinds under `dataDir`.
std::vector<std::string> Leftovers(const fs::path& dataDir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dataDir))
    if (com::kelvane::glowtide::app::IsLeftoverName(entry.path().filename().string()))
      found.push_back(fs::relative(entry.path(), dataDir).string());
  return found;
}

// The demo session up to the placed sticker, then a recording, then a photo while the video is finished.
std::string CaptureSession() {
  return DemoUpToThePlacedSticker() +
         "@press VideoMode\n@seconds 0.5\n@press Shutter 1.5\n@frames 6\n"
         "@press VideoSaveNo\n@seconds 1.5\n@press PhotoMode\n@seconds 0.5\n@press Shutter\n@frames 8\n@seconds 30\n";
}

TEST(CaptureKill, AKillAsThePhotoIsAnnouncedLeavesNoRecordOfAMissingOrPartialFile) {
  glowtide::testing::ScratchDir scratch;
  const fs::path dataDir = scratch.path() / "data";
  {
    app_test::ChildProcess app(Args(dataDir), (scratch.path() / "stderr.txt").string());
    ASSERT_TRUE(app.started());
    // The session comes on its input, left open, then a frame at a time until the photo is announced: the
    // program never comes to its end by itself, so the kill lands on a running program however long the
    // photo's save takes on a loaded machine.
    app.Write(CaptureSession());
    bool announced = false;
    for (int frame = 0; frame < 2000 && !announced; ++frame) {
      app.Write("@frames 1\n@vibrations\n");
      while (auto line = app.ReadLine()) {
        if (line->find("\"addtogallery\"") != std::string::npos) {
          announced = true;
          break;
        }
        if (line->starts_with("@vibrations ")) break;
      }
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
  const std::string video = StoredVideoPath(dataDir);
  if (!video.empty()) {
    const media_test::Probe probe = media_test::ProbeVideo(video);
    EXPECT_TRUE(probe.opened) << video;
    EXPECT_FALSE(probe.frames.empty()) << video;
  }
}

// What the user has done with the file at that point.
enum class Made { Stopped, Confirmed };

struct KillPoint {
  const char* name;
  std::string steps;  // the user's steps after the placed sticker
  int frames;         // frames run after them before the kill or the quit
  Made made;
};

// Runs the steps on the real program, kills it once the given frames have run, and checks what it named;
// then starts it again on the same data directory and checks what is left.
void KillAt(const KillPoint& point) {
  SCOPED_TRACE(std::string(point.name) + " + " + std::to_string(point.frames) + " frames");
  glowtide::testing::ScratchDir scratch;
  const fs::path dataDir = scratch.path() / "data";
  std::string output;
  {
    app_test::ChildProcess app(Args(dataDir), app_test::kStderrToStdout);
    ASSERT_TRUE(app.started());
    // The answer to @vibrations comes once every line before it has run: the kill lands at that frame,
    // wherever the workers are.
    app.Write(DemoUpToThePlacedSticker() + point.steps + "@frames " + std::to_string(point.frames) + "\n@vibrations\n");
    bool reached = false;
    while (auto line = app.ReadLine()) {
      output += *line + "\n";
      if (line->starts_with("@vibrations ")) {
        reached = true;
        break;
      }
    }
    ASSERT_TRUE(reached) << output;
    app.Signal(SIGKILL);
    output += app.ReadAll();
    EXPECT_EQ(app.Wait(), -1);
  }
  std::vector<std::string> named = GalleryPaths(output);
  if (const std::string video = StoredVideoPath(dataDir); !video.empty()) named.push_back(video);
  for (const std::string& path : named) EXPECT_TRUE(IsWhole(path));

  const fs::path quit = scratch.Write("quit.session", "@quit\n");
  app_test::ChildProcess again(Args(dataDir, &quit), (scratch.path() / "again.txt").string());
  ASSERT_TRUE(again.started());
  again.ReadAll();
  EXPECT_EQ(again.Wait(), 0);
  EXPECT_EQ(Leftovers(dataDir), std::vector<std::string>{});
  for (const std::string& path : named) EXPECT_TRUE(IsWhole(path));
}

// Points from the shutter to the end of the save: the photo's tap, the video's stop, the video's yes.
std::vector<KillPoint> SavePoints() {
  const std::string confirmed = std::string(kVideoStopped) + kVideoConfirmed;
  std::vector<KillPoint> points;
  for (int frames : {0, 1, 2, 4, 8}) points.push_back({"photo", kPhoto, frames, Made::Confirmed});
  for (int frames : {0, 3}) points.push_back({"video stopped", kVideoStopped, frames, Made::Stopped});
  for (int frames : {0, 2}) points.push_back({"video confirmed", confirmed, frames, Made::Confirmed});
  return points;
}

TEST(CaptureKill, AKillBetweenTheShutterAndTheEndOfASaveNamesNoMissingOrPartialFile) {
  for (const KillPoint& point : SavePoints()) KillAt(point);
}

TEST(CaptureQuit, AQuitBetweenTheShutterAndTheEndOfASaveLeavesEveryTakenFileWholeAndNamed) {
  for (const KillPoint& point : SavePoints()) {
    const bool video = point.steps.find("VideoMode") != std::string::npos;
    SCOPED_TRACE(std::string(point.name) + " + " + std::to_string(point.frames) + " frames");
    glowtide::testing::ScratchDir scratch;
    const fs::path dataDir = scratch.path() / "data";
    app_test::ChildProcess app(Args(dataDir), (scratch.path() / "stderr.txt").string());
    ASSERT_TRUE(app.started());
    app.Write(DemoUpToThePlacedSticker() + point.steps + "@frames " + std::to_string(point.frames) + "\n@quit\n");
    const std::string output = app.ReadAll();
    EXPECT_EQ(app.Wait(), 0);
    const std::vector<std::string> gallery = GalleryPaths(output);
    // A stopped video not yet confirmed is finished and stored, and not handed to the host.
    ASSERT_EQ(gallery.size(), point.made == Made::Confirmed ? 1u : 0u) << output;
    for (const std::string& path : gallery) EXPECT_TRUE(IsWhole(path));
    if (video) {
      const std::string stored = StoredVideoPath(dataDir);
      EXPECT_TRUE(IsWhole(stored));
      if (!gallery.empty()) {
        EXPECT_EQ(stored, gallery[0]);
      }
    }
    EXPECT_EQ(Leftovers(dataDir), std::vector<std::string>{});
  }
}

TEST(CaptureQuit, AQuitOrTheEndOfInputRightAfterTheShutterFinishesEveryConfirmedFileTheSameWay) {
  struct Case {
    const char* name;
    std::string steps;
    bool video;
  };
  const std::string confirmed = std::string(kVideoStopped) + kVideoConfirmed;
  const Case cases[] = {{"photo, quit", std::string(kPhoto) + "@quit\n", false},
                        {"photo, end of input", kPhoto, false},
                        {"video, quit", confirmed + "@quit\n", true},
                        {"video, end of input", confirmed, true}};
  std::vector<std::string> videos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glowtide::testing::ScratchDir scratch;
    const fs::path dataDir = scratch.path() / "data";
    const fs::path session = scratch.Write("capture.session", DemoUpToThePlacedSticker() + c.steps);
    app_test::ChildProcess app(Args(dataDir, &session), (scratch.path() / "stderr.txt").string());
    ASSERT_TRUE(app.started());
    const std::string output = app.ReadAll();
    EXPECT_EQ(app.Wait(), 0);
    const std::vector<std::string> gallery = GalleryPaths(output);
    ASSERT_EQ(gallery.size(), 1u) << output;
    EXPECT_TRUE(IsWhole(gallery[0]));
    EXPECT_EQ(fs::path(gallery[0]).extension(), c.video ? ".mp4" : ".jpg");
    if (c.video) {
      EXPECT_EQ(StoredVideoPath(dataDir), gallery[0]);
      videos.push_back(Read(gallery[0]));
    }
    EXPECT_EQ(Leftovers(dataDir), std::vector<std::string>{});
  }
  // The same session gives the same video, however the program came to its end.
  ASSERT_EQ(videos.size(), 2u);
  EXPECT_FALSE(videos[0].empty());
  EXPECT_TRUE(videos[0] == videos[1]);
}

}  // namespace
