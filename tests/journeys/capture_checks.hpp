#pragma once
// What every photo and video carries: the watermark in the bottom-right corner and the sponsor's logo near
// the top, in the demo content's colours; the demo sticker's disc.
#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/image.hpp"
#include "engine/math.hpp"
#include "tests/app/demo_server_fixture.hpp"

namespace journeys {

// The watermark sits in the bottom-right corner of photos and videos, its middle an orange bar that the
// app's screens and the demo stickers do not use.
inline bool WatermarkShows(const engine::image::Texture& picture) {
  for (int row = picture.height * 4 / 5; row < picture.height; ++row)
    for (int col = picture.width / 2; col < picture.width; ++col) {
      const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + col) * 4];
      if (p[0] > 200 && p[1] > 80 && p[1] < 160 && p[2] < 60) return true;
    }
  return false;
}

// The sponsor logo's box in a picture's top quarter, where photos, videos and the sticker screen show it: the
// bounds of the demo logo's yellow, which neither the feed nor the sticker screen's top uses. Empty without.
inline engine::Rect LogoBox(const engine::image::Texture& picture) {
  int left = picture.width, right = -1, top = picture.height, bottom = -1;
  for (int row = 0; row < picture.height / 4; ++row)
    for (int col = 0; col < picture.width; ++col) {
      const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + col) * 4];
      if (p[0] < 220 || p[1] < 180 || p[2] > 110) continue;
      left = std::min(left, col), right = std::max(right, col), top = std::min(top, row), bottom = std::max(bottom, row);
    }
  if (right < 0) return {};
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
          static_cast<float>(bottom - top + 1)};
}
// The demo sticker's green disc's box in a picture's upper three quarters (below them lie the sticker rail's,
// the shutter's and the watermark's greens and the camera pattern's bands; the journeys' own feed is nowhere
// bluer than 84). Empty without.
inline engine::Rect StickerDiscBox(const engine::image::Texture& picture) {
  int left = picture.width, right = -1, top = picture.height, bottom = -1;
  for (int row = 0; row < picture.height * 3 / 4; ++row)
    for (int col = 0; col < picture.width; ++col) {
      const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + col) * 4];
      if (p[0] < 40 || p[0] > 110 || p[1] < 150 || p[2] < 84 || p[2] > 130) continue;
      left = std::min(left, col), right = std::max(right, col), top = std::min(top, row), bottom = std::max(bottom, row);
    }
  if (right < 0) return {};
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
          static_cast<float>(bottom - top + 1)};
}
// The logo shows in its picture's shape: its box's width over height is the served picture's within 5 %.
inline void ExpectLogoInItsShape(const engine::image::Texture& picture) {
  static const engine::image::Texture served =
      engine::image::DecodeFile(app_test::kDemoContent / "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb1" / "sponsor.png");
  ASSERT_GT(served.height, 0);
  const engine::Rect box = LogoBox(picture);
  ASSERT_GT(box.height, 8.0f) << "no logo";
  const float want = static_cast<float>(served.width) / static_cast<float>(served.height);
  EXPECT_NEAR(box.width / box.height, want, want * 0.05f) << "a logo of " << box.width << " x " << box.height;
}

}  // namespace journeys
