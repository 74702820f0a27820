// One frame of the AR scene (the lobby's anchor controller, tick, loader, camera and light) with a placed 2D
// sticker playing its sprite sheet, composing excluded, against the same scene with nothing placed.
//   BM_ArFrameWithAnimatingSticker vs BM_ArFrameEmpty. Target: under 50 us.
// What a frame costs per placed sticker, and the frame in which a touch begins:
//   BM_LobbyFrame/N: a plain frame with N more blank stickers placed on the anchor; the slope of its CPU time
//   over N = 0, 10, 100 and 1,000 (a least-squares line through the four) is the cost each sticker adds to a
//   frame. Target: at most 2 us a sticker.
//   BM_LobbyTouchBeganFrame/N vs BM_LobbyFrame/N: the frame where a finger goes down on the screen's centre.
//   Target: at most 1.2x the plain frame at 1,000 stickers.
// BM_LobbyTapFrameAmongPlain/N: the frame where a finger goes down on the one placed sticker's scene, with N
//   plain objects (no components) elsewhere in the world; flat in N = 100, 1,000 and 10,000.
// BM_GamesMenuFrame: a frame of the lobby's games menu at rest, its rail and the two strips that follow it
//   being scroll views.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ar/ar_anchor_controller.hpp"
#include "ar/ar_object_loader.hpp"
#include "content/bundle_meta.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/state/state_machine.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace gt = com::kelvane::glowtide;

class QuietSink : public engine::LogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

// The lobby scene in the sticker state with its anchor on the floor and, when asked, a sticker placed and
// past its intro; then `more` blank stickers on a grid under the anchor stage, every one with its touch
// target and pinch, twist and move handlers.
void BuildScene(const glowtide::testing::ScratchDir& dir, bool withSticker, int more = 0) {
  engine::Runtime::Reset();
  engine::log::SetSink(std::make_shared<QuietSink>());
  engine::screen::SetSize(1080, 1920);
  engine::paths::SetStreamingAssetsPath(std::string(GLOWTIDE_SOURCE_DIR) + "/data");
  engine::paths::SetPersistentDataPath(dir.path().string());
  engine::prefs::Open((dir.path() / "settings.db").string());
  gt::RegisterScenes();
  engine::Scenes::Load(std::string(gt::scene_names::kLobbyScene));
  engine::ar::device::FindFloor(0);
  engine::Runtime::Steps(5);
  auto* machine = com::kelvane::utils::StateMachine::Instance();
  machine->ChangeState(com::kelvane::utils::State::EverGreen);
  engine::Runtime::Steps(2);
  machine->ChangeState(com::kelvane::utils::State::Stickers);
  engine::Runtime::Steps(2);
  auto* controller = com::kelvane::utils::ApplicationController::Instance()->arAnchorController.get();
  const auto hit = engine::ar::device::HitTest({540, 960});
  controller->SetAnchorWithResult(&*hit, false);
  if (withSticker) {
    auto meta = std::make_shared<gt::BundleMeta>();
    meta->id = "sticker_bench";
    meta->state = "unlocked";
    meta->type = static_cast<int>(gt::Content::Types::Content2D);
    meta->objectTemplate = std::string(gt::scene_names::kBlankStickerTemplate);
    meta->imageUrl =
        std::string(GLOWTIDE_SOURCE_DIR) + "/data/demo/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01/sprite_sheet.png";
    meta->scaleInit = 1;
    meta->frameWidth = meta->frameHeight = 64;
    meta->numFrames = 4;
    meta->framerate = 12;
    engine::World::FindFirst<com::kelvane::ar::ARObjectLoader>()->CheckAssetLoaded(meta);
  }
  engine::Runtime::RunSeconds(3);
  engine::GameObject* stage = controller->anchorStage.get();
  const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(more)))));
  for (int i = 0; i < more; ++i) {
    engine::GameObject* sticker =
        engine::Templates::Instantiate(std::string(gt::scene_names::kBlankStickerTemplate), stage);
    sticker->transform().localPosition = {0.4f * static_cast<float>(i % side - side / 2), 0.0f,
                                          0.4f * static_cast<float>(i / side)};
  }
  if (more > 0) engine::Runtime::RunSeconds(1);
}

struct Scene {
  Scene(bool withSticker, int more) { BuildScene(dir, withSticker, more); }
  ~Scene() {
    engine::Runtime::Reset();
    engine::prefs::Close();
    engine::log::SetSink(nullptr);
  }
  glowtide::testing::ScratchDir dir;
};

void RunFrames(benchmark::State& state, bool withSticker) {
  Scene scene(withSticker, 0);
  for (auto _ : state) engine::Runtime::Step();
}

void BM_ArFrameWithAnimatingSticker(benchmark::State& state) { RunFrames(state, true); }
void BM_ArFrameEmpty(benchmark::State& state) { RunFrames(state, false); }

void BM_LobbyFrame(benchmark::State& state) {
  Scene scene(false, static_cast<int>(state.range(0)));
  for (auto _ : state) engine::Runtime::Step();
}

void BM_GamesMenuFrame(benchmark::State& state) {
  Scene scene(false, 0);
  com::kelvane::utils::StateMachine::Instance()->ChangeState(com::kelvane::utils::State::Games);
  engine::Runtime::RunSeconds(3);
  for (auto _ : state) engine::Runtime::Step();
}

// Times the frame a finger comes down in the middle of the screen; the lift's frame is not timed.
void TimeTouchBeganFrames(benchmark::State& state) {
  for (auto _ : state) {
    engine::input::FingerDown(0, {540, 960});
    engine::Runtime::Step();
    state.PauseTiming();
    engine::input::FingerUp(0);
    engine::Runtime::Step();
    state.ResumeTiming();
  }
}

void BM_LobbyTouchBeganFrame(benchmark::State& state) {
  Scene scene(false, static_cast<int>(state.range(0)));
  TimeTouchBeganFrames(state);
}

void BM_LobbyTapFrameAmongPlain(benchmark::State& state) {
  Scene scene(true, 0);
  // The event system the boot scene gives the app, so the tap is hit-tested against the screens.
  engine::World::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
  for (int i = 0; i < state.range(0); ++i) engine::World::Create("plain");
  engine::Runtime::Step();
  TimeTouchBeganFrames(state);
}

}  // namespace

BENCHMARK(BM_ArFrameWithAnimatingSticker);
BENCHMARK(BM_ArFrameEmpty);
BENCHMARK(BM_LobbyFrame)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LobbyTouchBeganFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LobbyTapFrameAmongPlain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamesMenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
