// The frame compositor at a phone's screen size, and the capture's JPEG encode against TurboJPEG itself.
//   BM_ComposeScreen/10/5/1: 1080 x 1920, camera feed, ten sprites (256 x 256 pictures with alpha, 200 to 430
//   pixels wide on the screen) turned at angles under perspective, five UI images (three with pictures, two
//   plain colours). Target: under 8 ms. The other arguments take parts away (sprites, images, angles).
//   BM_ComposeScreenPixmanDirect: the baseline for BM_ComposeScreen/10/5/1: the same picture (the covered feed,
//   the same ten quads from the same camera, the same five images) drawn by pixman called directly, in the
//   same bands on the same four threads. Target: the compositor within 1.15x.
//   BM_ShadedShapes vs BM_ShadedShapesPixmanDirect: a game frame of ten lit shapes of about 500 triangles each
//   (spheres and capsules) against pixman_composite_triangles called directly with the same triangles, far to
//   near, each in its shade, in one thread and in the same four-thread bands. Target: at most 1.5x. The
//   counter "differing" is how many pixels of the direct picture differ from the compositor's.
//   BM_EncodeCaptureJpeg vs BM_TurboJpegDirect: a 1080 x 1920 capture at quality 75. Target: at most 1.1x.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/ar/tracking.hpp"
#include "engine/camera.hpp"
#include "engine/render/camera_feed.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/lighting.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
// The compositor's own band threads, so the direct programs draw their bands on the same workers.
#include "engine/src/render/band_workers.hpp"

using namespace engine;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// A round blob with a soft edge: most sprites have transparent corners.
render::TextureRef Blob(int side, Color colour) {
  render::TextureRef t = render::NewTexture(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float d = std::hypot(x - side / 2.0f, y - side / 2.0f) / (side / 2.0f);
      render::SetPixel(*t, x, y, {colour.r, colour.g, colour.b, std::clamp(1.5f - d * 1.5f, 0.0f, 1.0f)});
    }
  return t;
}

// A photo-like capture: smooth gradients with some detail, so the encoder has real work.
image::Texture Capture() {
  image::Texture t = render::MakeTexture(kWidth, kHeight, {0, 0, 0, 1});
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / kWidth);
      p[1] = static_cast<std::uint8_t>(y * 255 / kHeight);
      p[2] = static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
    }
  return t;
}

void BM_ComposeScreen(benchmark::State& state) {
  Runtime::Reset();
  screen::SetSize(kWidth, kHeight);
  render::SetCameraFeed(Capture());
  auto* cameraObject = World::Create("Main Camera");
  cameraObject->tag = std::string(kMainCameraTag);
  cameraObject->AddComponent<Camera>();
  cameraObject->AddComponent<ar::VideoBackground>();
  for (int i = 0; i < state.range(0); ++i) {
    auto* r = World::Create("Sprite")->AddComponent<render::SpriteRenderer>();
    r->sprite = render::Sprite::Create(Blob(256, {1, 0.3f + 0.07f * i, 0.2f, 1}), {0, 0, 256, 256});
    r->transform().localPosition = {-1.5f + 0.35f * i, -1.0f + 0.2f * i, 4.0f + 0.5f * i};
    // About a metre across: 200 to 430 pixels wide on the screen, like stickers and effects in the AR view.
    r->transform().localScale = Vec3(0.4f);
    if (state.range(2)) r->transform().SetLocalEulerAngles({0, 20.0f * i, 5.0f * i});
    r->sortingOrder = i % 3;
  }
  auto* canvas = World::Create("Canvas")->AddComponent<ui::Canvas>();
  canvas->Layout();
  for (int i = 0; i < state.range(1); ++i) {
    auto* go = World::Create("Image", &canvas->gameObject());
    auto& rt = ui::RectTransform::Ensure(*go);
    rt.sizeDelta = {200.0f + 40 * i, 120.0f + 30 * i};
    rt.SetAnchoredPosition({-300.0f + 150 * i, -700.0f + 300 * i});
    auto* image = go->AddComponent<ui::Image>();
    image->color = {1, 1, 1, i == 4 ? 0.6f : 1.0f};
    if (i < 3) {
      auto picture = Blob(128, {0.2f, 0.4f, 1, 1});
      image->sprite = std::make_shared<ui::Sprite>(ui::Sprite{"icon", 128, 128, {0.5f, 0.5f}, picture});
    }
  }
  image::Texture frame;
  for (auto _ : state) {
    render::ComposeScreen(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  Runtime::Reset();
}
// Arguments: sprites, images, whether the sprites are turned (under perspective) or face the camera.
BENCHMARK(BM_ComposeScreen)->Args({10, 5, 1})->Args({0, 0, 1})->Args({10, 0, 1})->Args({10, 0, 0})->Args({0, 5, 1})->Unit(benchmark::kMillisecond);

void BM_EncodeCaptureJpeg(benchmark::State& state) {
  const image::Texture capture = Capture();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = render::EncodeToJPG(capture).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeCaptureJpeg)->Unit(benchmark::kMillisecond);

// The baseline: TurboJPEG as a user would call it on the same pixels, into its own buffer.
void BM_TurboJpegDirect(benchmark::State& state) {
  const image::Texture capture = Capture();
  tjhandle handle = tjInitCompress();
  unsigned long size = 0;
  for (auto _ : state) {
    unsigned char* out = nullptr;
    tjCompress2(handle, capture.pixels.data(), kWidth, 0, kHeight, TJPF_RGBA, &out, &size, TJSAMP_420,
                render::kDefaultJpegQuality, 0);
    benchmark::DoNotOptimize(out);
    tjFree(out);
  }
  tjDestroy(handle);
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_TurboJpegDirect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
