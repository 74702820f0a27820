// The sticker phases and the one-file fetch they and the image routines share.
#include <algorithm>

#include "content/download/download_records.hpp"
#include "content/download/downloader_model.hpp"
#include "content/download/online_downloader.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace com::quenbury::glowtide {

using com::kelvane::glowtide::ApplicationData;

// What a phase works on, fixed when it starts.
struct OnlineDownloader::Phase {
  bool packs = false;              // the pack download's combined list, else one pack's entry
  int pack = -1;                   // the pack of a single-pack phase
  BundleMetaListRef entry;         // that pack's entry as it was
  BundleMetaList stickers;         // the stickers walked, as listed at the start
  ApplicationData::PerPackLists configuration;  // the model's lists: new lists mean a new configuration
};

// Keeps the chunk listener attached while a phase runs; safe when the downloader is gone first.
struct OnlineDownloader::ProgressGuard {
  engine::Weak<OnlineDownloader> downloader;
  explicit ProgressGuard(OnlineDownloader* d) : downloader(d) { d->AttachProgress(); }
  ProgressGuard(const ProgressGuard&) = delete;
  ProgressGuard& operator=(const ProgressGuard&) = delete;
  ~ProgressGuard() {
    if (OnlineDownloader* d = downloader.get()) d->DetachProgress();
  }
};

namespace {

// A file in flight: unless settled as stored, its record is reset, and a
// request left behind by an ended routine is cancelled.
class PendingFile {
 public:
  PendingFile(engine::http::RequestPtr request, std::string flagKey)
      : request_(std::move(request)), flagKey_(std::move(flagKey)) {}
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile() {
    if (settled_) return;
    if (request_ && request_->IsSent() && !request_->IsDone()) request_->Cancel();
    ResetRecord();
  }
  void Settle(bool stored) {
    settled_ = true;
    if (!stored) ResetRecord();
  }

 private:
  void ResetRecord() const {
    if (flagKey_.empty()) return;
    engine::prefs::SetInt(flagKey_, 0);
    engine::prefs::Save();
  }
  engine::http::RequestPtr request_;
  std::string flagKey_;
  bool settled_ = false;
};

bool ShouldFetch(const BundleMeta& meta, std::string_view type) {
  if (type == OnlineDownloader::SPRITE_SHEET) return !meta.spriteSheetDownloadURL.empty();
  if (type == OnlineDownloader::SOUND) return !meta.soundFileDownloadURL.empty();
  return true;
}

}  // namespace

engine::Routine OnlineDownloader::FetchFile(engine::http::RequestPtr request, std::string savePath, std::string assetId,
                                            std::string flagKey, bool& stored) {
  stored = false;
  PendingFile pending(request, std::move(flagKey));
  if (!request || savePath.empty()) {
    engine::log::Error("=>OnlineDownloader::FetchFile, nothing to fetch for asset[" + assetId + "]");
    pending.Settle(false);
    co_return;
  }
  auto handler = std::make_shared<AssetDownloadHandler>();
  handler->SavePath = std::move(savePath);
  handler->AssetID = std::move(assetId);
  downloadHandler = handler;
  handler->AttachTo(*request);
  // The records describing this file are stored, in one commit, before it is asked for.
  engine::prefs::Save();
  request->Send();
  // A named awaiter: g++ 12 destroys a temporary awaiter's captures twice.
  engine::WaitUntil finished([request] { return request->IsDone(); });
  co_await finished;
  stored = request->Succeeded() && handler->Stored();
  if (!stored) {
    const std::string& why = request->Succeeded() ? handler->Failure() : request->Error();
    engine::log::Error("=>OnlineDownloader::FetchFile, url[" + request->Url() + "] error[" + why + "]");
  }
  pending.Settle(stored);
}

engine::Routine OnlineDownloader::DownloadData(std::array<std::string, 2> dataType) {
  return RunPhase(false, std::move(dataType));
}

engine::Routine OnlineDownloader::DownloadPacksData(std::array<std::string, 2> dataType) {
  return RunPhase(true, std::move(dataType));
}

engine::Routine OnlineDownloader::RunPhase(bool packs, std::array<std::string, 2> dataType) {
  ProgressGuard progress(this);
  const bool assets = dataType[0] == SPRITE_SHEET;
  if (assets) {
    IsDownloadingAssets = true;
    OnAssetsDownloadStarted.Raise();
  } else {
    IsDownloadingThumbnails = true;
  }

  Phase phase;
  phase.packs = packs;
  const ApplicationData& model = downloader_model::Model();
  phase.configuration = model.stickersToBeDownloaded;
  if (packs) {
    phase.stickers = TotalPackDataToBeDownloaded;
  } else {
    phase.pack = model.currentPackId;
    if (phase.pack >= 0 && static_cast<std::size_t>(phase.pack) < DataToBeDownloaded.size())
      phase.entry = DataToBeDownloaded[static_cast<std::size_t>(phase.pack)];
    if (phase.entry) phase.stickers = *phase.entry;
  }

  for (const BundleMetaRef& meta : phase.stickers) {
    // A phase whose pack or configuration changed meanwhile ends at once.
    if (!IsCurrent(phase)) break;
    if (!meta) continue;
    if (assets && (packs || !meta->imageUrl.empty())) OnAssetDownloadStarted.Raise(meta);
    // A sticker's download begins with its thumbnails: earlier results no longer hold.
    if (!assets) {
      failedStickers_.erase(meta->id);
      fetchedStickers_.erase(meta->id);
    }
    bool ended = false;
    for (std::size_t i = 0; i < dataType.size(); ++i) {
      const std::string& type = dataType[i];
      if (!ShouldFetch(*meta, type)) continue;
      if (!IsCurrent(phase)) {
        ended = true;
        break;
      }
      engine::http::RequestPtr request = WebRequestForAssetMeta(*meta, type);
      const std::string savePath = SavePathForAssetMeta(*meta, type);
      bool stored = false;
      co_await FetchFile(request, savePath, meta->uniqueId, records::Downloaded(meta->id), stored);
      if (!stored) {
        failedStickers_.insert(meta->id);
        continue;
      }
      fetchedStickers_.insert(meta->id);
      if (!assets && i == 0) {
        meta->thumb = savePath;
      } else if (!assets) {
        meta->thumbsDownloaded = true;
        meta->background = savePath;
        OnThumbnailDownloadCompleted.Raise(meta);
      } else if (i == 0) {
        meta->imageUrl = savePath;
      } else {
        meta->soundUrl = savePath;
        meta->assetsDownloaded = true;
        OnAssetDownloadCompleted.Raise(meta);
      }
    }
    // Every file of the sticker is in the cache: from now on it counts as
    // cached (committed with the next file's records or the phase's end).
    if (assets && !ended && fetchedStickers_.contains(meta->id) && !failedStickers_.contains(meta->id))
      engine::prefs::SetInt(records::Downloaded(meta->id), 1);
  }
  engine::prefs::Save();
  fetchedNothing_ = std::none_of(phase.stickers.begin(), phase.stickers.end(),
                                 [this](const BundleMetaRef& m) { return m && fetchedStickers_.contains(m->id); });
  EndPhase(phase, assets);
}

bool OnlineDownloader::IsCurrent(const Phase& phase) const {
  const ApplicationData& model = downloader_model::Model();
  if (model.stickersToBeDownloaded != phase.configuration) return false;
  if (phase.packs) return true;
  const auto p = static_cast<std::size_t>(phase.pack);
  return model.currentPackId == phase.pack && p < DataToBeDownloaded.size() && DataToBeDownloaded[p] == phase.entry;
}

void OnlineDownloader::EndPhase(const Phase& phase, bool assets) {
  if (assets)
    IsDownloadingAssets = false;
  else
    IsDownloadingThumbnails = false;

  if (!IsCurrent(phase)) {
    engine::log::Warning(std::string("=>OnlineDownloader::EndPhase, the ") + (phase.packs ? "pack download" : "pack") +
                         (phase.packs ? "" : "[" + std::to_string(phase.pack) + "]") +
                         " or the configuration changed during the download; its completion is not reported");
    // Leave nothing of the old download behind for the next pack download to walk.
    if (phase.packs && TotalPackDataToBeDownloaded == phase.stickers) TotalPackDataToBeDownloaded.clear();
    return;
  }
  if (!assets) {
    (phase.packs ? OnPacksThumbnailsDownloadCompleted : OnThumbnailsDownloadCompleted).Raise();
    return;
  }
  if (phase.packs) {
    OnPacksAssetsDownloadCompleted.Raise();
    TotalPackDataToBeDownloaded.clear();
    return;
  }
  OnAssetsDownloadCompleted.Raise();
  // A download that fetched nothing keeps the pack's list for another try.
  if (fetchedNothing_) return;
  const auto p = static_cast<std::size_t>(phase.pack);
  if (p < DataToBeDownloaded.size() && DataToBeDownloaded[p] == phase.entry) DataToBeDownloaded[p] = nullptr;
}

}  // namespace com::quenbury::glowtide
