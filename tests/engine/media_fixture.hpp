#pragma once
// A device whose writable data directory is a scratch folder, with the recorder driven as the capture screens
// drive it: a clock, a recorder and a camera input over the frame loop.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/video_player.hpp"
#include "engine/media/video_recorder.hpp"
#include "engine/paths.hpp"
#include "engine/runtime.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/support/device_fixture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace media_test {

inline constexpr int kBitRate = 2'000'000;

class MediaTest : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    previous_data_path = engine::paths::PersistentDataPath();
    engine::paths::SetPersistentDataPath(dir.path().string());
  }
  void TearDown() override {
    engine::media::WaitForRecorders();
    engine::media::WaitForVideoDecoders();
    engine::paths::SetPersistentDataPath(previous_data_path);
    DeviceTest::TearDown();
  }

  // Records `seconds` of frames from `source`, finishes, and returns what the completion gave, once it came.
  std::optional<std::string> Record(engine::media::VideoRecorder& recorder, double seconds,
                                    engine::media::CameraInput::FrameSource source) {
    engine::media::CameraInput input(recorder, engine::media::RecordingClock(), std::move(source));
    engine::Runtime::RunSeconds(seconds);
    input.Dispose();
    return Finish(recorder);
  }
  std::optional<std::string> Finish(engine::media::VideoRecorder& recorder) {
    std::optional<std::string> result;
    int calls = 0;
    recorder.FinishWriting([&](std::string path) {
      result = std::move(path);
      ++calls;
    });
    engine::media::WaitForRecorders();
    EXPECT_FALSE(result) << "the completion must wait for the main thread";
    engine::Runtime::Steps(2);
    EXPECT_LE(calls, 1);
    return result;
  }
  // Names of the files in the recorder's folder.
  std::vector<std::string> VideoFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(dir.path() / engine::media::VideoRecorder::kFolder, ec))
      names.push_back(entry.path().filename().string());
    return names;
  }

  glowtide::testing::ScratchDir dir;
  std::string previous_data_path;
};

// Frame n of the source is a solid picture whose red level is RedOfFrame(n).
inline int RedOfFrame(int n) { return 40 + 3 * n; }
inline engine::media::CameraInput::FrameSource CountingSource(int width, int height, int* calls) {
  return [=](engine::image::Texture& out) {
    out = Solid(width, height, static_cast<std::uint8_t>(RedOfFrame(*calls)), 90, 160);
    ++*calls;
    return true;
  };
}

}  // namespace media_test
