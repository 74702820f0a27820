/*
 * Holds the one picture shown as the camera's feed, falling back to a generated test pattern while
 * none is set. Loading from disk ends in the same setter as a picture handed over directly, and an
 * empty picture clears the feed. Each change of picture raises a version number, which the
 * compositor compares to know when its scaled copy is stale.
 */
#include "engine/render/camera_feed.hpp"

#include <optional>
#include <utility>

#include "engine/log.hpp"
#include "engine/runtime.hpp"

namespace engine::render {

namespace {

constexpr int kPatternWidth = 640;
constexpr int kPatternHeight = 480;
constexpr int kPatternCell = 40;

// A checker of two greys with a colour bar at the bottom: recognisable in a screenshot, never a code.
image::Texture MakePattern() {
  image::Texture t;
  t.width = kPatternWidth;
  t.height = kPatternHeight;
  t.pixels.resize(static_cast<std::size_t>(t.width) * t.height * 4);
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
      if (y >= t.height - kPatternCell) {
        // Integer division splits the width into six bars: at 640 wide, x = 106 gives 0, x = 107
        // gives 1 and x = 639 gives 5, so the index stays inside kBars.
        const int band = x * 6 / t.width;
        static constexpr std::uint8_t kBars[6][3] = {{200, 40, 40},  {200, 200, 40}, {40, 200, 40},
                                                     {40, 200, 200}, {40, 40, 200},  {200, 40, 200}};
        p[0] = kBars[band][0];
        p[1] = kBars[band][1];
        p[2] = kBars[band][2];
      } else {
        const bool light = ((x / kPatternCell) + (y / kPatternCell)) % 2 == 0;
        p[0] = p[1] = p[2] = light ? 150 : 110;
      }
      p[3] = 255;
    }
  }
  return t;
}

struct FeedState {
  std::optional<image::Texture> picture;
  // Starts at 1 so that a cache whose version starts at 0 misses on its first look.
  std::uint64_t version = 1;
};

// The first call also registers the reset handler, once; a runtime reset then drops the picture.
FeedState& State() {
  static FeedState state;
  static const bool reset_registered = [] {
    Runtime::AddResetHandler([] {
      if (state.picture) {
        state.picture.reset();
        ++state.version;
      }
    });
    return true;
  }();
  (void)reset_registered;
  return state;
}

const image::Texture& Pattern() {
  static const image::Texture pattern = MakePattern();
  return pattern;
}

}  // namespace

void SetCameraFeed(image::Texture picture) {
  if (picture.Empty()) {
    ClearCameraFeed();
    return;
  }
  State().picture = std::move(picture);
  ++State().version;
}

bool LoadCameraFeed(const std::filesystem::path& path) {
  std::optional<image::Texture> decoded;
  {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      image::Texture t = image::DecodeFile(path);
      // A result with both sides at the placeholder's size counts as a failed decode, leaving the
      // current feed untouched.
      if (t.height != image::kPlaceholderSize || t.width != image::kPlaceholderSize) decoded = std::move(t);
    }
  }
  if (!decoded) {
    log::Error("=>CameraFeed::Load, cannot read a PNG or JPEG picture at [" + path.string() + "]");
    return false;
  }
  SetCameraFeed(std::move(*decoded));
  return true;
}

void ClearCameraFeed() {
  // With nothing set the version stays put, so cached copies of the pattern remain valid.
  if (!State().picture) return;
  State().picture.reset();
  ++State().version;
}

// The reference to a set picture lasts only until the feed is cleared.
const image::Texture& CameraFeed() { return State().picture ? *State().picture : Pattern(); }

std::uint64_t CameraFeedVersion() { return State().version; }

}  // namespace engine::render
