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

// The screen of BM_ComposeScreen: sprites, images, whether the sprites are turned.
void BuildScreen(int sprites, int images, bool turned) {
  Runtime::Reset();
  screen::SetSize(kWidth, kHeight);
  render::SetCameraFeed(Capture());
  auto* cameraObject = World::Create("Main Camera");
  cameraObject->tag = std::string(kMainCameraTag);
  cameraObject->AddComponent<Camera>();
  cameraObject->AddComponent<ar::VideoBackground>();
  for (int i = 0; i < sprites; ++i) {
    auto* r = World::Create("Sprite")->AddComponent<render::SpriteRenderer>();
    r->sprite = render::Sprite::Create(Blob(256, {1, 0.3f + 0.07f * i, 0.2f, 1}), {0, 0, 256, 256});
    r->transform().localPosition = {-1.5f + 0.35f * i, -1.0f + 0.2f * i, 4.0f + 0.5f * i};
    // About a metre across: 200 to 430 pixels wide on the screen, like stickers and effects in the AR view.
    r->transform().localScale = Vec3(0.4f);
    if (turned) r->transform().SetLocalEulerAngles({0, 20.0f * i, 5.0f * i});
    r->sortingOrder = i % 3;
  }
  auto* canvas = World::Create("Canvas")->AddComponent<ui::Canvas>();
  canvas->Layout();
  for (int i = 0; i < images; ++i) {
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
}

void BM_ComposeScreen(benchmark::State& state) {
  BuildScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  image::Texture frame;
  for (auto _ : state) {
    render::ComposeScreen(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  Runtime::Reset();
}
// Arguments: sprites, images, whether the sprites are turned (under perspective) or face the camera.
BENCHMARK(BM_ComposeScreen)->Args({10, 5, 1})->Args({0, 0, 1})->Args({10, 0, 1})->Args({10, 0, 0})->Args({0, 5, 1})->Unit(benchmark::kMillisecond);

// Bands as the compositor cuts a frame: about 64 K pixels each.
int BandCount() { return std::clamp(kWidth * kHeight / (64 * 1024), 1, kHeight); }

using PixPtr = std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)>;
PixPtr Pix(pixman_image_t* image) { return PixPtr(image, &pixman_image_unref); }

// A texture as a premultiplied a8r8g8b8 picture, as a pixman program keeps it.
struct Picture {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  explicit Picture(const image::Texture& t) : pixels(std::size_t(t.width) * t.height), width(t.width), height(t.height) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::uint8_t* p = &t.pixels[i * 4];
      const std::uint32_t a = p[3];
      pixels[i] = a << 24 | (p[0] * a + 127) / 255 << 16 | (p[1] * a + 127) / 255 << 8 | (p[2] * a + 127) / 255;
    }
  }
  PixPtr Image() { return Pix(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels.data(), width * 4)); }
};

// The map from frame pixels to picture pixels for a flat picture seen in perspective, from three of its
// corners (frame x, y and depth) and their picture coordinates: s/z, t/z and 1/z are affine on the frame.
bool PerspectiveMap(const std::array<Vec3, 3>& at, const std::array<Vec2, 3>& st, pixman_transform_t& out) {
  pixman_f_transform_t rows, rowsInverse, values, m;
  for (int i = 0; i < 3; ++i) {
    rows.m[i][0] = at[i].x, rows.m[i][1] = at[i].y, rows.m[i][2] = 1;
    values.m[i][0] = st[i].x / at[i].z, values.m[i][1] = st[i].y / at[i].z, values.m[i][2] = 1 / at[i].z;
  }
  if (!pixman_f_transform_invert(&rowsInverse, &rows)) return false;
  pixman_f_transform_multiply(&m, &rowsInverse, &values);
  pixman_f_transform_t t;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.m[r][c] = m.m[c][r] / m.m[2][2];
  return pixman_transform_from_pixman_f_transform(&out, &t);
}

// A world point in frame pixels (y down) and metres in front of the camera.
Vec3 OnFrame(const Camera& camera, Vec3 world) {
  const Vec3 s = camera.WorldToScreenPoint(world);
  return {s.x, kHeight - s.y, s.z};
}

// The baseline of BM_ComposeScreen/10/5/1: the same picture by pixman called directly, in bands on the same
// threads. Work a pixman program would do once (the feed scaled to cover the frame, premultiplied pictures,
// each quad's map) is done before timing, as the compositor caches its feed and pictures.
void BM_ComposeScreenPixmanDirect(benchmark::State& state) {
  BuildScreen(10, 5, true);
  const Camera* camera = Camera::main();
  // The feed scaled to cover the frame (both are 1080 x 1920 here: as it is).
  Picture feed(render::CameraFeed());
  struct Quad {
    std::shared_ptr<Picture> picture;
    pixman_transform_t map;
    pixman_box32_t box;
    int order;
    float depth;
  };
  std::vector<Quad> quads;
  for (render::SpriteRenderer* r : World::FindAll<render::SpriteRenderer>()) {
    const auto local = r->LocalCorners();  // bottom-left, top-left, top-right, bottom-right
    const Transform& t = r->transform();
    std::array<Vec3, 4> c;
    for (int i = 0; i < 4; ++i) c[i] = OnFrame(*camera, t.TransformPoint(local[i]));
    Quad q{std::make_shared<Picture>(*r->sprite->texture), {}, {}, r->sortingOrder,
           glm::dot(r->bounds().center - camera->transform().position(), camera->transform().forward())};
    const float w = float(q.picture->width), h = float(q.picture->height);
    if (!PerspectiveMap({c[1], c[2], c[0]}, {Vec2(0, 0), Vec2(w, 0), Vec2(0, h)}, q.map)) continue;
    float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
    for (const Vec3& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    q.box = {std::max(0, int(std::floor(x0))), std::max(0, int(std::floor(y0))), std::min(kWidth, int(std::ceil(x1))),
             std::min(kHeight, int(std::ceil(y1)))};
    quads.push_back(std::move(q));
  }
  std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) {
    return a.order != b.order ? a.order < b.order : a.depth > b.depth;
  });
  struct Panel {
    std::shared_ptr<Picture> picture;  // none: a plain colour
    pixman_color_t colour;
    pixman_box32_t box;
  };
  std::vector<Panel> panels;
  for (ui::Image* image : World::FindAll<ui::Image>()) {
    const auto corners = ui::RectTransform::Of(image->gameObject())->GetWorldCorners();
    const int x0 = int(std::lround(corners[0].x)), x1 = int(std::lround(corners[2].x));
    const int y0 = kHeight - int(std::lround(corners[1].y)), y1 = kHeight - int(std::lround(corners[0].y));
    const float a = image->color.a;
    Panel p{nullptr, {std::uint16_t(image->color.r * a * 65535), std::uint16_t(image->color.g * a * 65535),
                      std::uint16_t(image->color.b * a * 65535), std::uint16_t(a * 65535)},
            {x0, y0, x1, y1}};
    if (image->sprite) p.picture = std::make_shared<Picture>(*image->sprite->texture);
    panels.push_back(std::move(p));
  }
  std::vector<std::uint32_t> frame(std::size_t(kWidth) * kHeight);
  const int bands = BandCount();
  for (auto _ : state) {
    render::detail::ForEachBand(bands, [&](int band) {
      const int y0 = kHeight * band / bands, y1 = kHeight * (band + 1) / bands;
      std::memcpy(frame.data() + std::size_t(y0) * kWidth, feed.pixels.data() + std::size_t(y0) * kWidth,
                  std::size_t(y1 - y0) * kWidth * 4);
      PixPtr target = Pix(pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4));
      pixman_region32_t clip;
      pixman_region32_init_rect(&clip, 0, y0, kWidth, unsigned(y1 - y0));
      pixman_image_set_clip_region32(target.get(), &clip);
      for (const Quad& q : quads) {
        if (q.box.y2 <= y0 || q.box.y1 >= y1) continue;
        PixPtr source = q.picture->Image();
        pixman_image_set_transform(source.get(), &q.map);
        pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_OVER, source.get(), nullptr, target.get(), q.box.x1, q.box.y1, 0, 0,
                                 q.box.x1, q.box.y1, q.box.x2 - q.box.x1, q.box.y2 - q.box.y1);
      }
      for (const Panel& p : panels) {
        if (p.box.y2 <= y0 || p.box.y1 >= y1) continue;
        if (!p.picture) {
          pixman_image_fill_boxes(p.colour.alpha == 0xffff ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, target.get(), &p.colour, 1,
                                  &p.box);
          continue;
        }
        PixPtr source = p.picture->Image();
        pixman_transform_t scale;
        pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(p.picture->width) / (p.box.x2 - p.box.x1)),
                                    pixman_double_to_fixed(double(p.picture->height) / (p.box.y2 - p.box.y1)));
        pixman_image_set_transform(source.get(), &scale);
        pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_OVER, source.get(), nullptr, target.get(), 0, 0, 0, 0, p.box.x1,
                                 p.box.y1, p.box.x2 - p.box.x1, p.box.y2 - p.box.y1);
      }
      pixman_region32_fini(&clip);
    });
    benchmark::DoNotOptimize(frame.data());
  }
  Runtime::Reset();
}
BENCHMARK(BM_ComposeScreenPixmanDirect)->Unit(benchmark::kMillisecond);

// A game frame: a light and ten shapes of about 500 triangles (spheres and capsules) across the view.
void BuildShapes() {
  Runtime::Reset();
  screen::SetSize(kWidth, kHeight);
  auto* cameraObject = World::Create("Main Camera");
  cameraObject->tag = std::string(kMainCameraTag);
  cameraObject->AddComponent<Camera>()->backgroundColor = {0.2f, 0.3f, 0.45f, 1};
  auto* light = World::Create("Light");
  light->AddComponent<Light>();
  light->transform().SetLocalEulerAngles({50, -30, 0});
  for (int i = 0; i < 10; ++i) {
    auto* go = World::Create("Shape");
    render::AddPrimitive(*go, i % 2 ? render::PrimitiveType::Capsule : render::PrimitiveType::Sphere,
                         {0.5f, 0.6f + 0.05f * i, 0.5f}, {0.9f - 0.07f * i, 0.3f + 0.05f * i, 0.4f, 1});
    go->transform().localPosition = {-0.7f + 0.35f * (i % 5), -1.0f + 0.5f * (i / 2), 3.0f + 0.3f * i};
    go->transform().SetLocalEulerAngles({15.0f * i, 30.0f * i, 0});
  }
}

void BM_ShadedShapes(benchmark::State& state) {
  BuildShapes();
  image::Texture frame;
  for (auto _ : state) {
    render::ComposeScreen(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  Runtime::Reset();
}
BENCHMARK(BM_ShadedShapes)->Unit(benchmark::kMillisecond);

// The triangles a frame of BuildShapes shows, in frame pixels, far to near, each with its shade
// (premultiplied), worked out the way any renderer would: front faces only, flat light plus ambient.
struct ShadedTriangle {
  pixman_triangle_t triangle;
  pixman_color_t colour;
  int top, bottom;
  float depth;
};
std::vector<ShadedTriangle> ShapeTriangles() {
  const Camera& camera = *Camera::main();
  const Vec3 eye = camera.transform().position();
  const Vec3 towardsLight = -World::FindFirst<Light>()->transform().forward();
  const Color ambient = render::RenderSettings::ambientLight;
  std::vector<ShadedTriangle> out;
  for (render::MeshRenderer* r : World::FindAll<render::MeshRenderer>()) {
    const render::Mesh& mesh = *r->gameObject().GetComponent<render::MeshFilter>()->mesh;
    const Color base = r->sharedMaterial()->color;
    std::vector<Vec3> world, frame;
    for (const Vec3& v : mesh.vertices) {
      world.push_back(r->transform().TransformPoint(v));
      frame.push_back(OnFrame(camera, world.back()));
    }
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
      const int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
      const Vec3 n = glm::cross(world[b] - world[a], world[c] - world[a]);
      if (glm::dot(n, eye - world[a]) <= 0 || glm::length(n) < 1e-12f) continue;
      const float diffuse = std::max(0.0f, glm::dot(glm::normalize(n), towardsLight));
      auto channel = [&](float colour, float amb) {
        const float v = std::clamp(colour * (amb + (1 - amb) * diffuse), 0.0f, 1.0f);
        return std::uint16_t(std::lround(v * 255) * 257);
      };
      auto fixed = [](const Vec3& p) { return pixman_point_fixed_t{pixman_double_to_fixed(p.x), pixman_double_to_fixed(p.y)}; };
      ShadedTriangle t{{fixed(frame[a]), fixed(frame[b]), fixed(frame[c])},
                       {channel(base.r, ambient.r), channel(base.g, ambient.g), channel(base.b, ambient.b), 0xffff},
                       int(std::floor(std::min({frame[a].y, frame[b].y, frame[c].y}))),
                       int(std::ceil(std::max({frame[a].y, frame[b].y, frame[c].y}))) + 1,
                       (frame[a].z + frame[b].z + frame[c].z) / 3};
      out.push_back(t);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const ShadedTriangle& a, const ShadedTriangle& b) { return a.depth > b.depth; });
  return out;
}

// pixman_composite_triangles with the same triangles, one call per triangle in its shade: in one thread
// (argument 0) or in the compositor's bands on its threads (argument 1).
void BM_ShadedShapesPixmanDirect(benchmark::State& state) {
  BuildShapes();
  const std::vector<ShadedTriangle> triangles = ShapeTriangles();
  // The camera's clear colour as pixman takes it.
  auto wide = [](float v) { return std::uint16_t(std::lround(v * 65535)); };
  const pixman_color_t background = {wide(0.2f), wide(0.3f), wide(0.45f), 0xffff};
  std::vector<std::uint32_t> frame(std::size_t(kWidth) * kHeight);
  auto draw = [&](int y0, int y1) {
    PixPtr target = Pix(pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4));
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, 0, y0, kWidth, unsigned(y1 - y0));
    pixman_image_set_clip_region32(target.get(), &clip);
    const pixman_box32_t rows{0, y0, kWidth, y1};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target.get(), &background, 1, &rows);
    for (const ShadedTriangle& t : triangles) {
      if (t.bottom <= y0 || t.top >= y1) continue;
      PixPtr solid = Pix(pixman_image_create_solid_fill(&t.colour));
      pixman_composite_triangles(PIXMAN_OP_OVER, solid.get(), target.get(), PIXMAN_a1, 0, 0, 0, 0, 1, &t.triangle);
    }
    pixman_region32_fini(&clip);
  };
  const int bands = state.range(0) ? BandCount() : 1;
  auto frameOnce = [&] {
    render::detail::ForEachBand(bands, [&](int band) { draw(kHeight * band / bands, kHeight * (band + 1) / bands); });
  };
  // How far the direct picture is from the compositor's.
  frameOnce();
  image::Texture composed;
  render::ComposeScreen(composed);
  int differing = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::uint8_t* p = &composed.pixels[i * 4];
    const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    differing += (frame[i] & 0xffffff) != rgb;
  }
  state.counters["differing"] = differing;
  state.counters["triangles"] = double(triangles.size());
  for (auto _ : state) {
    frameOnce();
    benchmark::DoNotOptimize(frame.data());
  }
  Runtime::Reset();
}
BENCHMARK(BM_ShadedShapesPixmanDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
