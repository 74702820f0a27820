/*
 * Feeds example stickers through the real thumbnail downloader. TestAssetsDownload turns the
 * example JSON into records, puts them in the current pack's download entry, subscribes to the
 * completion event and starts the download. Each completion adds a cache id to assetsID, which
 * DeleteDownloadedTestData later uses to remove the stored assets.
 */
#include "devtools/assets_download.hpp"

#include <cstddef>
#include <memory>

#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "content/download/online_downloader.hpp"
#include "content/sticker_config.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"

namespace GlowTide::Scripts::Tests {

namespace {
namespace gt = com::kelvane::glowtide;

// Port 9 (discard) on the loopback address: nothing answers, so the test downloads fail at once.
constexpr const char* kExampleJson = R"([
{"id":"devtools_sticker_1","type":"2d","dynamic_id":"devtools_1",
 "asset_thumbnail":"//127.0.0.1:9/devtools/sticker_1_thumb_foreground.png",
 "asset_thumbnail_bg":"//127.0.0.1:9/devtools/sticker_1_thumb_background.png",
 "asset_sprite_sheet":"//127.0.0.1:9/devtools/sticker_1_sprite_sheet.png",
 "asset_sound":"//127.0.0.1:9/devtools/sticker_1_sound.wav","asset_size":120,"drop_shadow":true,
 "frame_rate":24,"frame_size_x":256,"frame_size_y":256,"frames_count":12,"is_locked":false,
 "scale_default":1,"scale_min":0.75,"scale_max":1.5},
{"id":"devtools_sticker_2","type":"2d","dynamic_id":"devtools_2",
 "asset_thumbnail":"//127.0.0.1:9/devtools/sticker_2_thumb_foreground.png",
 "asset_thumbnail_bg":"//127.0.0.1:9/devtools/sticker_2_thumb_background.png",
 "asset_sprite_sheet":"//127.0.0.1:9/devtools/sticker_2_sprite_sheet.png",
 "asset_sound":"//127.0.0.1:9/devtools/sticker_2_sound.wav","asset_size":80,"drop_shadow":false,
 "frame_rate":12,"frame_size_x":128,"frame_size_y":128,"frames_count":6,"is_locked":true,
 "scale_default":1,"scale_min":0.5,"scale_max":2}
])";
}  // namespace

std::string AssetsDownloadTest::ExampleJSONData() { return kExampleJson; }

// Parses the example text anew on each call and has the data manager make one record per array
// element, in order. An empty result means the manager was absent or the text did not parse; the
// error is logged here, so callers need not repeat it.
std::vector<gt::BundleMetaRef> AssetsDownloadTest::PrepareeData() {
  std::vector<gt::BundleMetaRef> metas;
  gt::DataManager* dm = gt::DataManager::Instance();
  auto doc = engine::json::Document::Parse(kExampleJson);
  if (dm == nullptr || !doc) {
    engine::log::Error("AssetsDownloadTest: no data manager or unreadable example data");
    return metas;
  }
  for (const engine::json::Node& item : doc->Root().Elements()) metas.push_back(dm->CreateSticker(gt::StickerConfig(item)));
  return metas;
}

void AssetsDownloadTest::TestAssetsDownload() {
  com::quenbury::glowtide::OnlineDownloader* downloader = com::quenbury::glowtide::OnlineDownloader::Instance();
  if (downloader == nullptr) return;
  // The pack id indexes the download entries directly: with two entries, 0 and 1 pass while -1 and
  // 2 are refused. Checking before PrepareeData means no records are made when there is nowhere to
  // put them.
  const int pack = gt::ApplicationData::Shared().currentPackId;
  if (pack < 0 || static_cast<std::size_t>(pack) >= downloader->DataToBeDownloaded.size()) {
    engine::log::Error("AssetsDownloadTest: the current pack " + std::to_string(pack) + " has no download entry");
    return;
  }
  const std::vector<gt::BundleMetaRef> metas = PrepareeData();
  // Replaces the pack's entry with a new list object instead of appending, so the stickers waiting
  // in the old entry are not part of this run.
  downloader->DataToBeDownloaded[static_cast<std::size_t>(pack)] = std::make_shared<gt::BundleMetaList>(metas);
  // One subscription however often the test runs.
  if (!thumbs_.Connected())
    thumbs_ = com::quenbury::glowtide::OnlineDownloader::OnThumbnailDownloadCompleted.Connect(
        Life(), [this](gt::BundleMetaRef asset) { ThumbsHasBeenDownloaded(asset); });
  // Started last, so that the list is in place and the handler connected before any completion can
  // be raised.
  downloader->DownloadThumbnails();
}

// Runs once per completion event and records the cache id, not the sticker id, because removal
// from storage goes by that. A null asset is ignored.
void AssetsDownloadTest::ThumbsHasBeenDownloaded(const gt::BundleMetaRef& asset) {
  if (!asset) return;
  engine::log::Info("Thumbs for asset hash: " + asset->uniqueId + " has been just downloaded!");
  assetsID.push_back(asset->uniqueId);
}

// Covers only ids recorded by completions; a download that never completed leaves nothing to
// remove here. The ids stay in assetsID afterwards.
void AssetsDownloadTest::DeleteDownloadedTestData() {
  gt::DataManager* dm = gt::DataManager::Instance();
  if (dm == nullptr) return;
  for (const std::string& id : assetsID) dm->RemoveSelfServicedAssetFromStorage(id);
}

}  // namespace GlowTide::Scripts::Tests
