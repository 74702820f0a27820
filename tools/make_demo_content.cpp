// Writes the demo content that `glowtide --demo-content` serves: one small pack of three 2D stickers,
// each in a folder named by its 36-character asset id with its two thumbnails, its sprite sheet and its
// sound, the pack's background and sponsor images, the connectivity probe's file, and the picture of an
// on-site event's QR code that the demo session puts in front of the camera. The output is
// committed; run tools/make_demo_content.sh after changing this program.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "tests/support/qr_fixture.hpp"

namespace fs = std::filesystem;

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr int kThumbSize = 64;
constexpr int kFrameSize = 64;
constexpr int kFrames = 4;
constexpr int kSampleRate = 22050;
constexpr double kSoundSeconds = 0.25;
constexpr double kPi = 3.14159265358979323846;

// A disc of `fill` on a transparent or `ground` square; the disc starts `start` of a frame's width from its
// left edge and moves right from frame to frame.
engine::image::Texture Picture(int width, int height, int frames, Rgb fill, const Rgb* ground, double start = 0.3) {
  engine::image::Texture t{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 0)};
  const int frameWidth = width / frames;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int frame = x / frameWidth;
      const double cx = frameWidth * start + frame * frameWidth * 0.1;
      const double dx = (x % frameWidth) - cx, dy = y - height * 0.5;
      const bool inside = dx * dx + dy * dy < (height * 0.3) * (height * 0.3);
      std::uint8_t* p = &t.pixels[static_cast<std::size_t>((y * width + x) * 4)];
      if (inside) {
        p[0] = fill.r, p[1] = fill.g, p[2] = fill.b, p[3] = 255;
      } else if (ground != nullptr) {
        p[0] = ground->r, p[1] = ground->g, p[2] = ground->b, p[3] = 255;
      }
    }
  }
  return t;
}

// A rail cell's ground: the sticker's colour mixed with white, plain, so that nothing of the thumbnail's
// disc shows while the thumbnail fades out for the capture mode's icon.
Rgb Pale(Rgb colour) {
  auto mix = [](std::uint8_t c) { return static_cast<std::uint8_t>(255 - (255 - c) * 3 / 5); };
  return {mix(colour.r), mix(colour.g), mix(colour.b)};
}

bool WriteTone(const fs::path& path, double hertz) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const int count = static_cast<int>(kSampleRate * kSoundSeconds);
  std::vector<short> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    samples[static_cast<std::size_t>(i)] = static_cast<short>(8000.0 * std::sin(2.0 * kPi * hertz * i / kSampleRate));
  const bool written = sf_write_short(file, samples.data(), count) == count;
  return sf_close(file) == 0 && written;
}

struct Sticker {
  const char* assetId;
  Rgb colour;
  double hertz;
};

constexpr Sticker kStickers[] = {
    {"5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01", {240, 90, 60}, 440.0},
    {"5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02", {70, 180, 90}, 554.37},
    {"5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e03", {60, 120, 230}, 659.25},
};
constexpr const char* kPackBackgroundId = "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb0";
constexpr const char* kSponsorId = "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb1";
// The trigger id the demo session's first badge carries.
constexpr const char* kEventCode = "GALA-1";

bool Check(bool ok, const fs::path& path) {
  if (!ok) std::fprintf(stderr, "make_demo_content: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_content OUTPUT_DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  bool ok = true;
  const Rgb white{255, 255, 255};
  for (const Sticker& s : kStickers) {
    const fs::path dir = root / s.assetId;
    fs::create_directories(dir);
    // The thumbnail's disc in the middle of the cell, where the round shutter frames the selected one.
    ok &= Check(engine::image::WritePng(Picture(kThumbSize, kThumbSize, 1, s.colour, nullptr, 0.5),
                                        dir / "thumb_foreground.png"),
                dir / "thumb_foreground.png");
    const Rgb ground = Pale(s.colour);
    ok &= Check(engine::image::WritePng(Picture(kThumbSize, kThumbSize, 1, ground, &ground), dir / "thumb_background.png"),
                dir / "thumb_background.png");
    ok &= Check(engine::image::WritePng(Picture(kFrameSize * kFrames, kFrameSize, kFrames, s.colour, nullptr),
                                        dir / "sprite_sheet.png"),
                dir / "sprite_sheet.png");
    ok &= Check(WriteTone(dir / "sound.wav", s.hertz), dir / "sound.wav");
  }
  const Rgb sky{120, 200, 250}, sun{250, 210, 60};
  fs::create_directories(root / kPackBackgroundId);
  ok &= Check(engine::image::WritePng(Picture(128, 128, 1, sun, &sky), root / kPackBackgroundId / "background.png"),
              root / kPackBackgroundId / "background.png");
  fs::create_directories(root / kSponsorId);
  ok &= Check(engine::image::WritePng(Picture(64, 32, 1, white, &sun), root / kSponsorId / "sponsor.png"),
              root / kSponsorId / "sponsor.png");
  std::ofstream(root / "probe.txt") << "ok\n";
  ok &= Check(engine::image::WritePng(glowtide::testing::QrPicture(kEventCode, 640, 480), root / "event_code.png"),
              root / "event_code.png");

  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      std::printf("%8ju %s\n", static_cast<std::uintmax_t>(entry.file_size()), fs::relative(entry.path(), root).c_str());
  return ok ? 0 : 1;
}
