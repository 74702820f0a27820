// A day-of-show code accepted by the prize rule and its badge popup opened, on the app booted with a
// configuration of 100 packs x 100 stickers whose files are all cached: the content model's check over
// the prize pack, then the collection sender's steps through to the badge-collected popup's show. The
// collected guard is cleared outside the timing, as the end of a chain would.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/device.hpp"
#include "app/stream_host.hpp"
#include "collection/dos_flags.hpp"
#include "collection/pack_collection_sender.hpp"
#include "content/application_data.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "tests/support/cached_sticker.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace gt = com::kelvane::glowtide;

class DiscardSink : public engine::LogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

constexpr int kPacks = 100;
constexpr int kPerPack = 100;

std::string StickerId(int pack, int i) { return "badge_p" + std::to_string(pack) + "_" + std::to_string(i); }

std::string Config() {
  std::string s = R"({"action":"config","data":{"games":[],"packs":[)";
  for (int p = 0; p < kPacks; ++p) {
    if (p) s += ',';
    s += R"({"id":"pack_)" + std::to_string(p) + R"(","title":"Pack )" + std::to_string(p) +
         R"(","state":"active","stickers":[)";
    for (int i = 0; i < kPerPack; ++i) {
      if (i) s += ',';
      s += R"({"id":")" + StickerId(p, i) + R"(","title":"Badge number )" + std::to_string(i) +
           R"(","state":"collectable","type":"3d","dos_trigger_id":"QR-)" + std::to_string(p * kPerPack + i) +
           R"(","dos_bonus_content_id":"pack_0"})";
    }
    s += "]}";
  }
  return s + "]}}";
}

void BM_DosCodeAcceptedAndBadgePopupOpened(benchmark::State& state) {
  glowtide::testing::ScratchDir dir;
  std::ostringstream out, answers;
  engine::Runtime::Reset();
  engine::log::SetSink(std::make_shared<DiscardSink>());
  engine::host::SetChannel(std::make_shared<gt::app::LineChannel>(out));
  engine::host::SetIsEditor(false);
  engine::paths::SetStreamingAssetsPath(std::string(GLOWTIDE_SOURCE_DIR) + "/data");
  engine::paths::SetPersistentDataPath(dir.path().string());
  engine::prefs::Open((dir.path() / "settings.db").string());
  // Every badge's download records name the same four cached files, written once.
  glowtide::testing::StoreCachedSticker(StickerId(0, 0));
  for (int p = 0; p < kPacks; ++p)
    for (int i = 0; i < kPerPack; ++i) {
      const std::string id = StickerId(p, i);
      engine::prefs::SetInt("downloaded_" + id, 1);
      for (const char* record : {"_thumb", "_background", "_imageUrl", "_soundUrl"})
        engine::prefs::SetString("downloaded_" + id + record,
                                 engine::prefs::GetString("downloaded_" + StickerId(0, 0) + record));
    }
  gt::RegisterScenes();
  if (!engine::Scenes::Load(std::string(gt::scene_names::kBootScene))) {
    state.SkipWithError("the boot scene did not load");
    return;
  }
  {
    gt::app::Device device(answers);
    for (const std::string& line : {std::string("@permission camera granted"), std::string("@seconds 1"), Config(),
                                    std::string("@frames 3"), std::string("@press Continue"),
                                    std::string("@seconds 1.5"), std::string(R"({"action":"state","data":{"id":"dos"}})"),
                                    std::string("@seconds 1"), std::string("@press DOSIntroContinueButton"),
                                    std::string("@seconds 1.5")})
      device.HandleLine(line);
    // A badge of the prize pack (the last one), not the prize itself.
    const std::string code = "QR-" + std::to_string((kPacks - 1) * kPerPack);
    gt::ApplicationData& model = gt::ApplicationData::Shared();
    gt::PackCollectionSender* sender = gt::PackCollectionSender::Instance();
    if (!model.CheckDosTrigger(code)) {
      state.SkipWithError("the prize rule refused the code");
      return;
    }
    for (auto _ : state) {
      state.PauseTiming();
      gt::dos_flags::StoreInt(gt::dos_flags::kAlreadyCollected, 0);
      state.ResumeTiming();
      const bool accepted = model.CheckDosTrigger(code);
      if (accepted) sender->SendNotificationMessage(code);
      benchmark::DoNotOptimize(accepted);
    }
  }
  engine::Runtime::Reset();
  engine::prefs::Close();
  engine::host::SetChannel(nullptr);
  engine::log::SetSink(nullptr);
}

}  // namespace

BENCHMARK(BM_DosCodeAcceptedAndBadgePopupOpened)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
