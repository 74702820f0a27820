// Texts in frames at a phone's screen size (1080 x 1920), with the ratios printed at the end of the run, of
// wall time and of the whole process's CPU time (the engine draws a frame in bands on several threads).
//   Busy screen: twenty labels (the strings below, 28 to 64 pixels) over a plain background.
//     BM_LabelsEngine/0: the screen composed with its labels (the same texts every frame);
//     BM_LabelsEngine/1: the same with every text changed every frame (a counter in each);
//     BM_LabelsDirect/0 and /1: the same strings drawn by hand: HarfBuzz shapes each string, FreeType
//     rasterises missing glyphs into a pixman glyph cache, pixman_composite_glyphs draws them on a frame that
//     is first cleared the same way. Target: engine within 1.5x of direct.
//     BM_EmptyEngine / BM_EmptyDirect: the frames without texts, for the texts' own share.
//   Lobby: the app's lobby after a configuration, with its texts, and with them switched off.
//     Target: with texts at most 1.5x without.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <pixman.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/device.hpp"
#include "app/stream_host.hpp"
#include "engine/camera.hpp"
#include "engine/host.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/fonts.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"

using namespace engine;

namespace {

// Times frames full of text drawn by the engine against the same strings drawn with HarfBuzz,
// FreeType and pixman, and an app screen with its texts on and off. Each engine case resets the
// runtime, builds its world once outside the timed loop, then composes into one reused frame and
// resets again. The direct cases keep fonts, glyph cache and pixels in one Direct object per run
// and clear the frame before drawing. The reporter keeps each result by function name and
// arguments, and prints the ratios once all runs are over, so renaming a benchmark or changing its
// arguments means changing the names looked up there.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

const char* const kStrings[20] = {
    "Sticker packs",        "Play the game",          "Hunt the hint",       "Day of show",
    "Your score: 1250",     "High score: 4800",       "Tap to place",        "Point your device at the floor",
    "Lights on? Space to play?", "Continue",          "Cancel",              "Settings",
    "Collect them all!",    "New sticker",            "+100 POINTS",         "Photo",
    "Video",                "Save to Camera Roll",    "Medals: 3/12",        "Café crème à l'été",
};
// The factor and the remainder spread the sizes without repeats: for i from 0 to 19 they run from
// 28 (i = 0) to 63 (i = 5), and i = 6 wraps to 28 + 42 % 37 = 33.
int SizeOf(int i) { return 28 + (i * 7) % 37; }
// The frame number at the end makes every string new in each frame, such as "Photo 12" and then
// "Photo 13", while most of its glyphs stay the same.
std::string TextOf(int i, bool changing, std::int64_t frame) {
  return changing ? std::string(kStrings[i]) + " " + std::to_string(frame) : std::string(kStrings[i]);
}

// Without labels it returns after the camera and canvas, so the empty frame differs from the busy
// one only by the labels and can be subtracted from it.
void BusyScreen(bool labels) {
  Runtime::Reset();
  screen::SetSize(kWidth, kHeight);
  World::Create("Main Camera")->AddComponent<Camera>()->backgroundColor = {0.2f, 0.3f, 0.45f, 1};
  auto* canvas = World::Create("Canvas")->AddComponent<ui::Canvas>();
  canvas->Layout();
  if (!labels) return;
  for (int i = 0; i < 20; ++i) {
    auto* go = World::Create("Label", &canvas->gameObject());
    auto& rt = ui::RectTransform::Ensure(*go);
    rt.sizeDelta = {900.0f, 90.0f};
    // Rows are 92 apart and 90 high, so the label boxes do not overlap; the last one sits at 900 -
    // 92 * 19 = -848.
    rt.SetAnchoredPosition({0.0f, 900.0f - 92.0f * i});
    auto* text = go->AddComponent<ui::Text>();
    text->text = kStrings[i];
    text->fontSize = SizeOf(i);
    text->color = {1.0f, 1.0f - 0.03f * i, 0.8f, 1.0f};
    // Cycles through the enumerators with the values 3, 4 and 5, so it depends on the numbering of
    // TextAnchor.
    text->alignment = static_cast<ui::TextAnchor>(3 + i % 3);
  }
}

void BM_LabelsEngine(benchmark::State& state) {
  BusyScreen(true);
  const bool changing = state.range(0) != 0;
  // Collected once, outside the timing; the loop changes only the strings, and the pointers are
  // not used after the reset below.
  std::vector<ui::Text*> texts = World::FindAll<ui::Text>();
  image::Texture frame;
  std::int64_t n = 0;
  for (auto _ : state) {
    if (changing)
      for (std::size_t i = 0; i < texts.size(); ++i) texts[i]->text = TextOf(static_cast<int>(i), true, n);
    render::ComposeScreen(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
    ++n;
  }
  Runtime::Reset();
}
// With UseRealTime the wall time decides how many iterations run; the CPU time summed over the
// band threads would otherwise do so.
BENCHMARK(BM_LabelsEngine)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EmptyEngine(benchmark::State& state) {
  BusyScreen(false);
  image::Texture frame;
  for (auto _ : state) {
    render::ComposeScreen(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  Runtime::Reset();
}
BENCHMARK(BM_EmptyEngine)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The same work by hand, on the libraries alone.
struct Direct {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = hb_buffer_create();
  pixman_glyph_cache_t* cache = pixman_glyph_cache_create();
  // Must stay declared before frame, which wraps this memory when it is initialised; resizing the
  // vector later would leave the image pointing at freed pixels.
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(std::size_t(kWidth) * kHeight);
  pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);

  // The file is opened twice, by FreeType for the glyph pictures and by HarfBuzz for shaping. The
  // font holds its own reference to the HarfBuzz face and the face to the blob, so both local
  // references can be dropped here.
  Direct() {
    FT_Init_FreeType(&library);
    FT_New_Face(library, render::FontFile().c_str(), 0, &face);
    hb_blob_t* blob = hb_blob_create_from_file(render::FontFile().c_str());
    hb_face_t* hbFace = hb_face_create(blob, 0);
    font = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
  }
  // The image does not own its pixels, so the vector frees them afterwards. The FreeType face goes
  // before its library, which would otherwise destroy it first.
  ~Direct() {
    pixman_image_unref(frame);
    pixman_glyph_cache_destroy(cache);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  // The colour is the busy screen's background in 16 bits: 0.2, 0.3 and 0.45 times 65535, rounded.
  // SRC replaces the previous frame instead of blending over it.
  void Clear() {
    const pixman_color_t c = {13107, 19661, 29491, 65535};
    const pixman_box32_t all = {0, 0, kWidth, kHeight};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, frame, &c, 1, &all);
  }
  // Returns the cached glyph for a pixel size and glyph index, rasterising it on a miss. Null
  // means nothing to draw: loading failed, or the bitmap is empty as for a space. Nulls are not
  // cached, so such glyphs go through FreeType at each use. Call it only while the cache is
  // frozen, since pixman refuses inserts otherwise.
  const void* Glyph(int px, unsigned index) {
    void* fontKey = reinterpret_cast<void*>(std::uintptr_t(px));
    // One is added so that glyph index 0 does not become a null key.
    void* glyphKey = reinterpret_cast<void*>(std::uintptr_t(index) + 1);
    if (const void* g = pixman_glyph_cache_lookup(cache, fontKey, glyphKey)) return g;
    // One face serves all sizes, so the size is set again before each rasterising.
    FT_Set_Pixel_Sizes(face, 0, px);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
      return nullptr;
    const FT_Bitmap& b = face->glyph->bitmap;
    if (b.width == 0 || b.rows == 0) return nullptr;
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8, int(b.width), int(b.rows), nullptr, 0);
    auto* bits = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(image));
    // Copied row by row because FreeType's pitch and the stride pixman chose can differ.
    for (unsigned y = 0; y < b.rows; ++y)
      std::copy(b.buffer + y * b.pitch, b.buffer + y * b.pitch + b.width, bits + y * pixman_image_get_stride(image));
    // The origin is the point of the bitmap that lands on the pen position. With bitmap_left 2 and
    // bitmap_top 20 it is (-2, 20), so the picture starts 2 pixels right of the pen and 20 above
    // the baseline.
    const void* g = pixman_glyph_cache_insert(cache, fontKey, glyphKey, -face->glyph->bitmap_left,
                                              face->glyph->bitmap_top, image);
    // The cache has made its own copy, so this reference is no longer needed.
    pixman_image_unref(image);
    return g;
  }
  // Shapes the string, turns glyph positions into whole pixels, and composites all glyphs in one
  // call; y is the baseline.
  void Draw(const std::string& text, int px, int x, int y, pixman_color_t colour) {
    hb_buffer_reset(buffer);
    hb_buffer_add_utf8(buffer, text.data(), int(text.size()), 0, int(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    // Positions come out in 1/64 pixel, which the rounding by 32 and 64 below relies on: a pen at
    // 680 gives (680 + 32) / 64 = 11 pixels.
    hb_font_set_scale(font, px * 64, px * 64);
    hb_shape(font, buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    std::vector<pixman_glyph_t> glyphs;
    int pen = 0;
    // Frozen until after compositing, so that no insert can evict a glyph whose pointer is already
    // in the list.
    pixman_glyph_cache_freeze(cache);
    for (unsigned i = 0; i < n; ++i) {
      if (const void* g = Glyph(px, info[i].codepoint))
        glyphs.push_back({x + (pen + pos[i].x_offset + 32) / 64, y - (pos[i].y_offset + 32) / 64, g});
      // Advances for undrawn glyphs too, or spaces would vanish. The pen keeps its fractions, so
      // rounding errors do not add up along the line.
      pen += pos[i].x_advance;
    }
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    pixman_box32_t box;
    pixman_glyph_get_extents(cache, int(glyphs.size()), glyphs.data(), &box);
    // Mask and destination start at the same corner, which keeps the glyph positions in frame
    // pixels and limits the work to the text's own box.
    pixman_composite_glyphs(PIXMAN_OP_OVER, solid, frame, PIXMAN_a8, 0, 0, box.x1, box.y1, box.x1, box.y1,
                            box.x2 - box.x1, box.y2 - box.y1, cache, int(glyphs.size()), glyphs.data());
    pixman_image_unref(solid);
    pixman_glyph_cache_thaw(cache);
  }
};

// Each run starts with an empty glyph cache, so its first frame also pays for rasterising.
void BM_LabelsDirect(benchmark::State& state) {
  Direct direct;
  const bool changing = state.range(0) != 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    direct.Clear();
    for (int i = 0; i < 20; ++i)
      direct.Draw(TextOf(i, changing, n), SizeOf(i), 90, 120 + 92 * i, {65535, 65535, 52428, 65535});
    benchmark::DoNotOptimize(direct.pixels.data());
    ++n;
  }
}
BENCHMARK(BM_LabelsDirect)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EmptyDirect(benchmark::State& state) {
  Direct direct;
  for (auto _ : state) {
    direct.Clear();
    benchmark::DoNotOptimize(direct.pixels.data());
  }
}
BENCHMARK(BM_EmptyDirect)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The app's lobby after a configuration, as the glowtide program shows it.
void Lobby(std::ostream& out, std::unique_ptr<com::kelvane::glowtide::app::Device>& device) {
  Runtime::Reset();
  // Made once per process, so later runs open the same settings file. mkdtemp writes the name into
  // its argument, hence the local array.
  static const std::filesystem::path dir = [] {
    char pattern[] = "/tmp/glowtide-bench-text-XXXXXX";
    return std::filesystem::path(mkdtemp(pattern));
  }();
  log::SetSink(std::make_shared<CaptureSink>());
  host::SetChannel(std::make_shared<com::kelvane::glowtide::app::LineChannel>(out));
  host::SetIsEditor(false);
  paths::SetStreamingAssetsPath(std::string(GLOWTIDE_SOURCE_DIR) + "/data");
  paths::SetPersistentDataPath(dir.string());
  prefs::Open((dir / "settings.db").string());
  com::kelvane::glowtide::RegisterScenes();
  Scenes::Load(std::string(com::kelvane::glowtide::scene_names::kBootScene));
  device = std::make_unique<com::kelvane::glowtide::app::Device>(out);
  // The order matters, as each line acts on the state the earlier ones left. The two raw strings
  // of the config message have no comma between them and join into one line.
  for (const char* line :
       {"@permission camera granted", "@seconds 1",
        R"({"action":"config","data":{"games":[{"id":"evergreen_basketball"},{"id":"evergreen_football"}],)"
        R"("packs":[{"id":"demo_pack","title":"Demo pack","state":"active","stickers":[]}]}})",
        "@frames 3", "@press Continue", "@seconds 1.5", R"({"action":"state","data":{"id":"screen_menu"}})",
        "@seconds 1"})
    device->HandleLine(line);
}

void BM_LobbyFrame(benchmark::State& state) {
  std::ostringstream out;
  std::unique_ptr<com::kelvane::glowtide::app::Device> device;
  Lobby(out, device);
  int shown = 0;
  // Counts the visible, non-empty texts before switching any off, so both variants count them the
  // same way.
  for (ui::Text* t : World::FindAll<ui::Text>()) {
    if (!t->gameObject().activeInHierarchy() || t->text.empty()) continue;
    ++shown;
    if (state.range(0) == 0) t->SetEnabled(false);
  }
  state.counters["texts"] = shown;
  image::Texture frame;
  for (auto _ : state) {
    render::ComposeScreen(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  // The device goes while its world still exists, and the channel is dropped before the stream it
  // writes to leaves scope.
  device.reset();
  Runtime::Reset();
  prefs::Close();
  host::SetChannel(nullptr);
  log::SetSink(nullptr);
}
BENCHMARK(BM_LobbyFrame)->Arg(1)->Arg(0)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Prints the runs as usual, then the ratios the targets are about.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Individual runs are stored as they come; a median reported after them overwrites their entry,
  // and other aggregates are left out.
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, the medians.
    for (const Run& r : runs)
      if (r.aggregate_name.empty() || r.aggregate_name == "median") {
        // Built from the parts because the full name also carries suffixes for the timing options.
        const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
        times_[name] = r.GetAdjustedRealTime();
        cpu_[name] = r.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("%-56s %10s %10s\n", "ratio", "real time", "cpu time");
    // Prints nothing when either real time is not positive, as for a benchmark filtered out of the
    // run or a difference lost in noise.
    auto ratio = [&](const char* what, std::pair<double, double> a, std::pair<double, double> b) {
      if (a.first > 0 && b.first > 0)
        std::printf("%-56s %9.2fx %9.2fx\n", what, a.first / b.first, a.second / b.second);
    };
    auto t = [&](const std::string& name) {
      return times_.count(name) ? std::pair{times_[name], cpu_[name]} : std::pair{0.0, 0.0};
    };
    // Takes the empty frame off: 5 ms less 2 ms against 3 ms less 1 ms gives a ratio of 1.50x for
    // the labels alone.
    auto minus = [](std::pair<double, double> a, std::pair<double, double> b) {
      return std::pair{a.first - b.first, a.second - b.second};
    };
    ratio("labels frame, same texts: engine / direct", t("BM_LabelsEngine/0"), t("BM_LabelsDirect/0"));
    ratio("labels frame, changing texts: engine / direct", t("BM_LabelsEngine/1"), t("BM_LabelsDirect/1"));
    ratio("labels alone, same texts: engine / direct", minus(t("BM_LabelsEngine/0"), t("BM_EmptyEngine")),
          minus(t("BM_LabelsDirect/0"), t("BM_EmptyDirect")));
    ratio("labels alone, changing texts: engine / direct", minus(t("BM_LabelsEngine/1"), t("BM_EmptyEngine")),
          minus(t("BM_LabelsDirect/1"), t("BM_EmptyDirect")));
    ratio("lobby frame: with texts / without", t("BM_LobbyFrame/1"), t("BM_LobbyFrame/0"));
  }

 private:
  std::map<std::string, double> times_, cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The font must be there before any benchmark runs, since Direct opens its file by path.
  if (std::string error; !render::EnsureFont(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
