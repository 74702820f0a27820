// QR reading of one 1280 x 720 camera-like picture (an unevenly lit, noisy scene with a grey-on-grey code
// turned a little, off the centre), through the engine and through ZXing-cpp's ReadBarcodes on the same
// pixels, and a million random draws, through the engine's generator and through the standard distributions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include "engine/qr/decoder.hpp"
#include "engine/random.hpp"
#include "tests/support/qr_fixture.hpp"

namespace {

// What a phone camera sees of a printed code: light falling off across the frame, sensor noise, and the
// code's own black and white reaching the sensor as dark and light greys, turned by 8 degrees and away from
// the centre.
engine::image::Texture CameraPicture() {
  constexpr int kWidth = 1280, kHeight = 720;
  const engine::image::Texture code = glowtide::testing::QrPicture("pellam", 400, 400, 8);
  engine::image::Texture t;
  t.width = kWidth;
  t.height = kHeight;
  t.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::mt19937 noise(7);
  std::uniform_int_distribution<int> grain(-14, 14);
  const float turn = 8.0f * 3.14159265f / 180.0f, c = std::cos(turn), s = std::sin(turn);
  const float cx = 760.0f, cy = 330.0f;  // where the code's centre lands
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // A warm room lit from the upper left, with a darker band like a table edge.
      const float light = 0.55f + 0.45f * (1.0f - (0.6f * x / kWidth + 0.4f * y / kHeight));
      float r = 150 * light, g = 130 * light, b = 110 * light;
      if (y > 560 && y < 600) r *= 0.6f, g *= 0.6f, b *= 0.6f;
      const float u = c * (x - cx) + s * (y - cy) + code.width / 2.0f;
      const float v = -s * (x - cx) + c * (y - cy) + code.height / 2.0f;
      if (u >= 0 && v >= 0 && u < code.width && v < code.height) {
        const bool dark = code.pixels[(static_cast<std::size_t>(v) * code.width + static_cast<std::size_t>(u)) * 4] < 128;
        const float paper = dark ? 45.0f : 205.0f;
        r = g = b = paper * light;
      }
      std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
      const int n = grain(noise);
      p[0] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(r) + n, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(g) + n, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(b) + n, 0, 255));
      p[3] = 255;
    }
  return t;
}

const engine::image::Texture& Picture() {
  static const engine::image::Texture picture = CameraPicture();
  return picture;
}

void BM_DecodeQr_Engine(benchmark::State& state) {
  const auto& picture = Picture();
  for (auto _ : state) {
    auto text = engine::qr::DecodeQr(picture);
    if (!text || *text != "pellam") state.SkipWithError("no code read");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_DecodeQr_Engine)->Unit(benchmark::kMillisecond);

void BM_DecodeQr_ZXingDirect(benchmark::State& state) {
  const auto& picture = Picture();
  for (auto _ : state) {
    const ZXing::ImageView view(picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::RGBX);
    auto results = ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (results.empty() || !results.front().isValid() || results.front().text() != "pellam")
      state.SkipWithError("no code read");
    benchmark::DoNotOptimize(results);
  }
}
BENCHMARK(BM_DecodeQr_ZXingDirect)->Unit(benchmark::kMillisecond);

constexpr int kDraws = 1000000;

void BM_MillionDraws_Engine(benchmark::State& state) {
  engine::random::InitState(1);
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += engine::random::Range(-1.0f, 1.0f);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MillionDraws_Engine)->Unit(benchmark::kMillisecond);

void BM_MillionDraws_StdDistribution(benchmark::State& state) {
  std::mt19937 generator(1);
  std::uniform_real_distribution<float> draw(-1.0f, 1.0f);
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += draw(generator);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MillionDraws_StdDistribution)->Unit(benchmark::kMillisecond);

void BM_MillionIntegerDraws_Engine(benchmark::State& state) {
  engine::random::InitState(1);
  for (auto _ : state) {
    long sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += engine::random::Range(0, 6);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MillionIntegerDraws_Engine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
