// The sticker phases and the one-file fetch they and the image routines share.
#include <algorithm>
#include <array>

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

// A file of a phase, its records written, waiting for its turn. One sent
// ahead of its turn (after the file before it) and left behind by a phase
// that ended is cancelled.
struct OnlineDownloader::QueuedFile {
  engine::http::RequestPtr request;
  std::shared_ptr<AssetDownloadHandler> handler;
  std::string savePath;
  bool wanted = false;

  QueuedFile() = default;
  QueuedFile(QueuedFile&&) = default;
  QueuedFile& operator=(QueuedFile&&) = delete;
  ~QueuedFile() {
    if (request && request->IsSent() && !request->IsDone()) request->Cancel();
  }
  // Both the request and a save path: something that can be fetched.
  bool Fetchable() const { return request && !savePath.empty(); }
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

// Stickers whose files' records one save commits ahead of their requests: a
// save per file (its records, then the next sticker's) costs a settings
// commit each, and a phase that ends early leaves at most this many
// stickers' records written for files not asked for (never marked cached).
constexpr std::size_t kStickersQueuedPerSave = 16;

bool ShouldFetch(const BundleMeta& meta, std::string_view type) {
  if (type == OnlineDownloader::SPRITE_SHEET) return !meta.spriteSheetDownloadURL.empty();
  if (type == OnlineDownloader::SOUND) return !meta.soundFileDownloadURL.empty();
  return true;
}

std::shared_ptr<AssetDownloadHandler> AttachedHandler(engine::http::Request& request, std::string savePath,
                                                      std::string assetId) {
  auto handler = std::make_shared<AssetDownloadHandler>();
  handler->SavePath = std::move(savePath);
  handler->AssetID = std::move(assetId);
  handler->AttachTo(request);
  return handler;
}

}  // namespace

engine::Routine OnlineDownloader::FetchFile(engine::http::RequestPtr request, std::string savePath, std::string assetId,
                                            std::string flagKey, bool& stored) {
  if (!request || savePath.empty()) {
    stored = false;
    PendingFile pending(request, std::move(flagKey));
    engine::log::Error("=>OnlineDownloader::FetchFile, nothing to fetch for asset[" + assetId + "]");
    pending.Settle(false);
    co_return;
  }
  auto handler = AttachedHandler(*request, std::move(savePath), std::move(assetId));
  downloadHandler = handler;
  co_await AwaitFile(std::move(request), std::move(handler), std::move(flagKey), stored);
}

engine::Routine OnlineDownloader::AwaitFile(engine::http::RequestPtr request,
                                            std::shared_ptr<AssetDownloadHandler> handler, std::string flagKey,
                                            bool& stored, std::function<bool()> stillWanted) {
  stored = false;
  PendingFile pending(request, std::move(flagKey));
  // The records describing this file (written with those of the files queued
  // beside it) are stored, in one commit, before it is asked for. One already
  // on its way had them stored before the transfer it was sent after ended;
  // this save then commits what changed since (the last sticker's cached
  // record) while it is in flight.
  engine::prefs::Save();
  if (!request->IsSent()) request->Send();
  if (stillWanted) awaited_.push_back({request, stillWanted});
  // A named awaiter: g++ 12 destroys a temporary awaiter's captures twice.
  engine::WaitUntil finished([request, stillWanted] {
    if (!request->IsDone() && stillWanted && !stillWanted()) request->Cancel();
    return request->IsDone();
  });
  co_await finished;
  std::erase_if(awaited_, [](const Awaited& a) {
    const engine::http::RequestPtr r = a.request.lock();
    return !r || r->IsDone();
  });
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

  // Shared with the check that a file sent ahead makes before it goes out.
  const auto shared = std::make_shared<Phase>();
  Phase& phase = *shared;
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

  if (!assets) {
    localFailure_.clear();
    networkFailure_.clear();
  }
  // A file of this phase is no longer asked for once its pack or configuration changed.
  const std::function<bool()> wanted = [self = engine::Weak<OnlineDownloader>(this), shared] {
    const OnlineDownloader* d = self.get();
    return d != nullptr && d->IsCurrent(*shared);
  };
  // One on its way is ended when another pack is opened: nothing of the old
  // pack may arrive after that. (A new configuration lets it finish: its
  // sticker is usually in the new one too, under the same cache id.)
  const std::function<bool()> samePack = [self = engine::Weak<OnlineDownloader>(this), shared] {
    if (self.get() == nullptr) return false;
    const ApplicationData& now = downloader_model::Model();
    return shared->packs || now.stickersToBeDownloaded != shared->configuration || now.currentPackId == shared->pack;
  };

  std::vector<std::array<QueuedFile, 2>> queued;
  queued.reserve(phase.stickers.size());
  for (std::size_t k = 0; k < phase.stickers.size(); ++k) {
    const BundleMetaRef& meta = phase.stickers[k];
    // A phase whose pack or configuration changed meanwhile ends at once.
    if (!IsCurrent(phase)) break;
    if (!meta) {
      if (k == queued.size()) queued.emplace_back();
      continue;
    }
    if (assets && (packs || !meta->imageUrl.empty())) OnAssetDownloadStarted.Raise(meta);
    // A sticker's download begins with its thumbnails: earlier results no longer hold.
    if (!assets) {
      failedStickers_.erase(meta->id);
      fetchedStickers_.erase(meta->id);
    }
    if (k == queued.size()) QueueFiles(phase, dataType, k, queued);
    bool ended = false;
    for (std::size_t i = 0; i < dataType.size(); ++i) {
      if (!queued[k][i].wanted) continue;
      if (!IsCurrent(phase)) {
        ended = true;
        break;
      }
      QueuedFile& file = queued[k][i];
      const std::string savePath = file.savePath;
      bool stored = false;
      if (!file.Fetchable()) {
        if (dataType[i] == SOUND) TrackStickerDownloaded(*meta);
        co_await FetchFile(std::move(file.request), savePath, meta->uniqueId, records::Downloaded(meta->id), stored);
      } else {
        PrepareFile(*meta, dataType[i], file);
        // The next file goes out the moment this one's transfer ends, while
        // this one is still being settled (renamed into place, its records
        // committed): its own records are all written by now and are
        // committed by the save below, before this transfer can end. In the
        // asset phase a sticker's last file is not followed so: the sticker
        // is stored as cached before anything else is asked for.
        const auto [nk, ni] = NextFile(phase, dataType, k, i, queued);
        if (nk < queued.size() && (!assets || nk == k)) {
          QueuedFile& next = queued[nk][ni];
          if (next.Fetchable() && !next.request->IsSent()) {
            PrepareFile(*phase.stickers[nk], dataType[ni], next);
            // Not asked for once the phase's pack or configuration changed.
            next.request->SendAfter(*file.request, wanted);
          }
        }
        // Also commits what changed since the last request: the previous
        // sticker's cached record, so a finished sticker is never lost to a kill.
        co_await AwaitFile(std::move(file.request), file.handler, records::Downloaded(meta->id), stored, samePack);
      }
      if (!stored) {
        failedStickers_.insert(meta->id);
        NoteFailure(file.handler.get());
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
    // cached (committed by the save before the next request or at the phase's end).
    if (assets && !ended && fetchedStickers_.contains(meta->id) && !failedStickers_.contains(meta->id))
      engine::prefs::SetInt(records::Downloaded(meta->id), 1);
  }
  // Files sent ahead for a phase that ended early are cancelled.
  queued.clear();
  engine::prefs::Save();
  fetchedNothing_ = std::none_of(phase.stickers.begin(), phase.stickers.end(),
                                 [this](const BundleMetaRef& m) { return m && fetchedStickers_.contains(m->id); });
  somethingFailed_ = std::any_of(phase.stickers.begin(), phase.stickers.end(),
                                 [this](const BundleMetaRef& m) { return m && failedStickers_.contains(m->id); });
  EndPhase(phase, assets);
}

void OnlineDownloader::NoteFailure(const AssetDownloadHandler* handler) {
  // A file without an address to ask reached no server: the content is at fault, not the network.
  if (handler == nullptr) return;
  using Cause = AssetDownloadHandler::Cause;
  const Cause cause = handler->FailureCause();
  std::string* first = cause == Cause::Local                              ? &localFailure_
                       : cause == Cause::Network || cause == Cause::None ? &networkFailure_
                                                                           : nullptr;
  if (first == nullptr || !first->empty()) return;
  *first = handler->Failure().empty() ? std::string("the request did not complete") : handler->Failure();
}

void OnlineDownloader::QueueFiles(const Phase& phase, const std::array<std::string, 2>& dataType, std::size_t first,
                                  std::vector<std::array<QueuedFile, 2>>& queued) {
  const std::size_t end = std::min(phase.stickers.size(), first + kStickersQueuedPerSave);
  for (std::size_t k = first; k < end; ++k) {
    std::array<QueuedFile, 2>& files = queued.emplace_back();
    const BundleMetaRef& meta = phase.stickers[k];
    if (!meta) continue;
    for (std::size_t i = 0; i < dataType.size(); ++i) {
      if (!ShouldFetch(*meta, dataType[i])) continue;
      files[i].wanted = true;
      files[i].request = WebRequestForAssetMeta(*meta, dataType[i]);
      files[i].savePath = WriteAssetRecords(*meta, dataType[i]);
    }
  }
}

std::pair<std::size_t, std::size_t> OnlineDownloader::NextFile(const Phase& phase,
                                                                const std::array<std::string, 2>& dataType,
                                                                std::size_t k, std::size_t i,
                                                                std::vector<std::array<QueuedFile, 2>>& queued) {
  for (std::size_t j = i + 1; k < phase.stickers.size(); ++k, j = 0) {
    if (k == queued.size()) QueueFiles(phase, dataType, k, queued);
    for (; j < dataType.size(); ++j)
      if (queued[k][j].wanted) return {k, j};
  }
  return {SIZE_MAX, 0};
}

void OnlineDownloader::PrepareFile(const BundleMeta& meta, std::string_view assetType, QueuedFile& file) {
  if (file.handler) return;
  if (assetType == SOUND) TrackStickerDownloaded(meta);
  file.handler = AttachedHandler(*file.request, file.savePath, meta.uniqueId);
  // A file sent ahead is prepared while the one before it is on the wire: its
  // cached copy is read then, not when its own first bytes come in.
  file.handler->ReadAhead();
  downloadHandler = file.handler;
}

void OnlineDownloader::CancelStaleTransfers() {
  std::erase_if(awaited_, [](const Awaited& a) {
    const engine::http::RequestPtr request = a.request.lock();
    if (!request || request->IsDone()) return true;
    if (a.stillWanted()) return false;
    request->Cancel();
    return true;
  });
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
  // A download that did not get every file keeps the pack's list (what the
  // data manager left in it: the stickers that failed) for another try.
  if (fetchedNothing_ || somethingFailed_) return;
  const auto p = static_cast<std::size_t>(phase.pack);
  if (p < DataToBeDownloaded.size() && DataToBeDownloaded[p] == phase.entry) DataToBeDownloaded[p] = nullptr;
}

}  // namespace com::quenbury::glowtide
