// A photo on a 1080 x 1920 screen: from the shutter tap, through the save check and the capture of the next
// rendered frame with its watermark, to the 540 x 960 JPEG in place on disk; against encoding that same
// captured frame with TurboJPEG directly and writing it to a new file, as the app writes each photo, on one
// thread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <algorithm>

#include "app/device.hpp"
#include "app/stream_host.hpp"
#include "capture/photo_saver.hpp"
#include "content/application_data.hpp"
#include "content/bundle_meta.hpp"
#include "engine/host.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/media/file_writer.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "framework/state/state_machine.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using com::kelvane::utils::State;

// The app on the shipped data, in the AR scene's sticker screen with a one-sticker pack.
struct App {
  glowtide::testing::ScratchDir dir;
  std::ostringstream out, answers;
  std::unique_ptr<com::kelvane::glowtide::app::Device> device;

  App() {
    engine::Runtime::Reset();
    engine::log::SetSink(std::make_shared<engine::CaptureSink>());
    engine::host::SetChannel(std::make_shared<com::kelvane::glowtide::app::LineChannel>(out));
    engine::host::SetIsEditor(false);
    engine::paths::SetStreamingAssetsPath(std::string(GLOWTIDE_SOURCE_DIR) + "/data");
    engine::paths::SetPersistentDataPath(dir.path().string());
    engine::prefs::Open((dir.path() / "settings.db").string());
    com::kelvane::glowtide::RegisterScenes();
    engine::Scenes::Load(std::string(com::kelvane::glowtide::scene_names::kBootScene));
    device = std::make_unique<com::kelvane::glowtide::app::Device>(answers);
    for (const char* line : {"@screen 1080 1920", "@permission camera granted", "@permission storage granted",
                             "@seconds 1", R"({"action":"state","data":{"id":"stickers"}})", "@seconds 0.5",
                             "@ar floor found"})
      device->HandleLine(line);
    auto sticker = std::make_shared<com::kelvane::glowtide::BundleMeta>();
    sticker->id = sticker->title = "sunset";
    sticker->state = "unlocked";
    auto& model = com::kelvane::glowtide::ApplicationData::Shared();
    model.stickersList = {std::make_shared<com::kelvane::glowtide::BundleMetaList>(
        com::kelvane::glowtide::BundleMetaList{sticker})};
    model.currentPackId = 0;
    Enter(State::EverGreen);
    Enter(State::Stickers);
    device->HandleLine("@seconds 1");
  }
  ~App() {
    engine::media::WaitForFileWrites();
    device.reset();
    engine::Runtime::Reset();
    engine::prefs::Close();
    engine::host::SetChannel(nullptr);
    engine::log::SetSink(nullptr);
  }
  void Enter(State s) {
    com::kelvane::utils::StateMachine::Instance()->ChangeState(s);
    device->RunFrames(1);
  }
  // Photos announced to the host so far. Called every frame of the measure, so it reads the host's text in
  // place and only what came since the last call: a copy and a scan of the whole session each frame would be
  // the bench's own cost, growing with every photo.
  std::size_t Photos() {
    const std::string_view text = out.view();
    for (std::size_t at = text.find("addtogallery", scanned); at != std::string_view::npos;
         at = text.find("addtogallery", at + 1))
      ++announced, scanned = at + 1;
    // A word cut at the end of the text is found whole next time.
    scanned = std::max(scanned, text.size() >= 11 ? text.size() - 11 : 0);
    return announced;
  }
  std::size_t announced = 0, scanned = 0;
};

void BM_ShutterTapToJpegWritten540x960(benchmark::State& state) {
  App app;
  std::size_t taken = 0;
  long frames = 0, waited = 0;
  for (auto _ : state) {
    app.device->HandleLine("@press Shutter");
    // Frames until the capture has handed its bytes to the writer and the written file is announced; a
    // write still going then is waited for, and the next frame announces it.
    for (int frame = 0; frame < 30 && app.Photos() == taken; ++frame, ++frames) app.device->RunFrames(1);
    if (app.Photos() == taken) {
      engine::media::WaitForFileWrites();
      app.device->RunFrames(1);
      ++frames;
      ++waited;
    }
    state.PauseTiming();
    if (app.Photos() != ++taken) state.SkipWithError("no photo written");
    app.device->HandleLine("@seconds 1");
    app.Enter(State::Sticker);
    app.device->HandleLine("@seconds 0.5");
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  // The share of photos whose write outlasted the 30 frames and was waited for.
  state.counters["waited"] = benchmark::Counter(static_cast<double>(waited), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShutterTapToJpegWritten540x960)->Unit(benchmark::kMillisecond)->UseRealTime();

// The share of the first benchmark that is the app's frame loop itself: as many frames on the sticker screen
// without a capture.
void BM_StickerScreenFrames(benchmark::State& state) {
  App app;
  const long frames = state.range(0);
  for (auto _ : state) app.device->RunFrames(frames);
}
BENCHMARK(BM_StickerScreenFrames)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame the capture holds for that screen: half size, with the watermark drawn in.
engine::image::Texture CapturedFrame(App& app) {
  app.device->HandleLine("@press Shutter");
  app.device->HandleLine("@frames 8");
  engine::media::WaitForFileWrites();
  fs::path photo;
  for (const auto& e : fs::directory_iterator(app.dir.path()))
    if (e.path().extension() == ".jpg") photo = e.path();
  return engine::image::DecodeFile(photo);
}

// TurboJPEG encoding that frame into a new file; `durable` also does what the app does so that a photo
// it names is whole after a power loss: a temporary name synced, renamed, and the folder synced.
void TurboJpegDirect(benchmark::State& state, bool durable) {
  App app;
  const engine::image::Texture frame = CapturedFrame(app);
  const fs::path folder = app.dir.path() / "direct";
  fs::create_directories(folder);
  long written = 0;
  tjhandle handle = tjInitCompress();
  for (auto _ : state) {
    const fs::path target = folder / ("photo_" + std::to_string(written++) + ".jpg");
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, frame.pixels.data(), frame.width, 0, frame.height, TJPF_RGBA, &buffer, &size, TJSAMP_420, 75,
                0);
    if (!durable) {
      std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(buffer),
                                                    static_cast<std::streamsize>(size));
    } else {
      const fs::path temporary = target.string() + ".tmp";
      const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, buffer, size) != static_cast<ssize_t>(size) || ::fsync(fd) != 0) state.SkipWithError("write");
      if (fd >= 0) ::close(fd);
      fs::rename(temporary, target);
      const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
    }
    tjFree(buffer);
  }
  tjDestroy(handle);
}

void BM_TurboJpegDirect540x960(benchmark::State& state) { TurboJpegDirect(state, false); }
BENCHMARK(BM_TurboJpegDirect540x960)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TurboJpegDirectDurable540x960(benchmark::State& state) { TurboJpegDirect(state, true); }
BENCHMARK(BM_TurboJpegDirectDurable540x960)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
