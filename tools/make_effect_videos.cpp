// Writes the two day-of-show effect videos shipped in data/Videos/ through the engine's recorder: short,
// small H.264 clips of a green slime swell over a dark ground (the badge) and a gold one (the shooter).
// Usage: make_effect_videos DATA_FOLDER
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/image.hpp"
#include "engine/media/video_recorder.hpp"
#include "engine/paths.hpp"
#include "engine/runtime.hpp"

namespace fs = std::filesystem;

namespace {
constexpr int kSide = 96;
constexpr float kFps = 12;
constexpr double kSeconds = 2.0;

engine::image::Texture Frame(int n, int frames, const std::uint8_t colour[3]) {
  engine::image::Texture t;
  t.width = t.height = kSide;
  t.pixels.resize(static_cast<std::size_t>(kSide) * kSide * 4);
  const float radius = kSide * (0.15f + 0.35f * static_cast<float>(n) / static_cast<float>(frames));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const bool in = std::hypot(x - kSide / 2.0f, y - kSide / 2.0f) < radius;
      std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * kSide + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = in ? colour[c] : 20;
      p[3] = 255;
    }
  return t;
}

bool Write(const fs::path& to, const std::uint8_t colour[3]) {
  engine::media::VideoRecorder recorder(kSide, kSide, kFps, 0, 0, 400'000, 1);
  const int frames = static_cast<int>(kSeconds * kFps);
  // A full queue holds the commit until the encoder takes a frame: none is lost.
  for (int n = 0; n < frames; ++n) recorder.CommitFrame(Frame(n, frames, colour), n / kFps);
  std::string written;
  recorder.FinishWriting([&](std::string path) { written = std::move(path); });
  engine::media::WaitForRecorders();
  engine::Runtime::Steps(2);
  if (written.empty()) return false;
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  fs::rename(written, to, ec);
  if (ec) fs::copy_file(written, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path scratch = fs::temp_directory_path() / "glowtide-effect-videos";
  fs::create_directories(scratch);
  engine::paths::SetPersistentDataPath(scratch.string());
  const std::uint8_t green[3] = {90, 230, 50};
  const std::uint8_t gold[3] = {240, 190, 40};
  const fs::path videos = fs::path(argv[1]) / "Videos";
  bool ok = Write(videos / "slime_badge.mp4", green);
  ok &= Write(videos / "evergreen_slime.mp4", gold);
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
