// QR reading of one 1280 x 720 camera picture, through the engine and through ZXing-cpp called directly,
// and a million random draws, through the engine's generator and through the standard distributions.
#include <benchmark/benchmark.h>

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

const engine::image::Texture& Picture() {
  static const engine::image::Texture picture = glowtide::testing::QrPicture("pellam", 1280, 720, 10);
  return picture;
}

void BM_DecodeQr_Engine(benchmark::State& state) {
  const auto& picture = Picture();
  for (auto _ : state) {
    auto text = engine::qr::DecodeQr(picture);
    if (!text) state.SkipWithError("no code read");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_DecodeQr_Engine)->Unit(benchmark::kMillisecond);

void BM_DecodeQr_ZXingDirect(benchmark::State& state) {
  const auto& picture = Picture();
  for (auto _ : state) {
    const ZXing::ImageView view(picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::RGBX);
    auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid()) state.SkipWithError("no code read");
    benchmark::DoNotOptimize(result);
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
