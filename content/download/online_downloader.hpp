#pragma once
// The content downloader: fetches the media files of the configured stickers
// into the cache, one file at a time per routine, in two phases (thumbnails,
// then sprite sheets and sounds), for one pack or for every pack that needs a
// mandatory download. It reports only through the process-wide events below;
// the data manager chains the phases and moves the stickers afterwards.
//
// A phase fixes its pack, its list and the configuration when it starts: a
// phase whose pack or configuration changed meanwhile ends without its
// completion event, so it never completes, or chains into, another pack's
// download; it stops before its next file, and when another pack was opened
// its file in flight is cancelled on the wire as well. A sticker's download record says
// cached only once every one of its files is stored, so a failed file, a
// phase ended early or a run that ends mid-download leaves it to be fetched
// again. Each file's records are committed in one save before its request.
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/bundle_meta.hpp"
#include "content/download/asset_download_handler.hpp"
#include "content/pack_config.hpp"
#include "engine/event.hpp"
#include "engine/http.hpp"
#include "engine/routine.hpp"
#include "framework/kit/singleton.hpp"
#include "hunt/button_ui_config.hpp"

namespace com::quenbury::glowtide {

using com::kelvane::glowtide::BundleMeta;
using com::kelvane::glowtide::BundleMetaList;
using com::kelvane::glowtide::BundleMetaListRef;
using com::kelvane::glowtide::BundleMetaRef;
using com::kelvane::glowtide::PackConfig;
using com::kelvane::glowtide::PackConfigRef;

class OnlineDownloader : public KelvaneKit::Singleton<OnlineDownloader> {
 public:
  // The asset types, each also the stem of the cached file's name.
  static constexpr std::string_view THUMB_FOREGROUND = "thumb_foreground";
  static constexpr std::string_view THUMB_BACKGROUND = "thumb_background";
  static constexpr std::string_view SPRITE_SHEET = "sprite_sheet";
  static constexpr std::string_view SOUND = "sound";

  using AssetDownloadStarted = engine::Event<BundleMetaRef>;
  using AssetDownloadProgress = engine::Event<BundleMetaRef, int>;
  using AssetPacksDownloadProgress = engine::Event<BundleMetaRef, int>;
  using AssetPackImagesDownloadStarted = engine::Event<PackConfigRef>;
  using AssetButtonImagesDownloadStarted = engine::Event<ButtonUIConfig&>;
  using AssetSponsorImagesDownloadStarted = engine::Event<PackConfigRef>;
  using AssetPackImagesDownloadProgress = engine::Event<PackConfigRef, int>;
  using AssetButtonImagesDownloadProgress = engine::Event<ButtonUIConfig&, int>;
  using ButtonImageDownloadCompleted = engine::Event<ButtonUIConfig&>;
  using PackImageDownloadCompleted = engine::Event<PackConfigRef>;
  using SponsorImageDownloadCompleted = engine::Event<PackConfigRef>;
  using AssetDownloadCompleted = engine::Event<BundleMetaRef>;
  using ThumbnailDownloadCompleted = engine::Event<BundleMetaRef>;
  using AssetsDownloadStarted = engine::Event<>;
  using AssetsDownloadCompleted = engine::Event<>;
  using ThumbnailsDownloadCompleted = engine::Event<>;

  // Packs whose background and sponsor images the image routines handle.
  std::vector<PackConfigRef> PackImagesToBeDownloaded;
  // Entry p: the to-download list of pack p (the content model's list itself); null once its asset phase ended.
  std::vector<BundleMetaListRef> DataToBeDownloaded;
  // The combined list of a pack download.
  BundleMetaList TotalPackDataToBeDownloaded;
  // The handler of the latest request of any routine; nothing reads it back.
  std::shared_ptr<AssetDownloadHandler> downloadHandler;
  std::array<std::string, 2> ThumbnailIdentifiers{std::string(THUMB_FOREGROUND), std::string(THUMB_BACKGROUND)};
  std::array<std::string, 2> AssetIdentifiers{std::string(SPRITE_SHEET), std::string(SOUND)};
  bool IsDownloadingThumbnails = false;
  bool IsDownloadingAssets = false;
  bool IsDownloadingHTHButtonBgImages = false;
  bool IsDownloadingPackBgImages = false;
  bool IsDownloadingSponsorImages = false;

  // Process-wide events; each is raised only when it has listeners.
  static inline AssetDownloadStarted OnAssetDownloadStarted;
  static inline AssetDownloadProgress OnAssetDownloadProgress;  // KB of one chunk, truncated
  static inline AssetPacksDownloadProgress OnPacksAssetDownloadProgress;
  static inline AssetPackImagesDownloadStarted OnPackImagesDownloadStarted;
  static inline AssetButtonImagesDownloadStarted OnButtonImagesDownloadStarted;
  static inline AssetSponsorImagesDownloadStarted OnSponsorImagesDownloadStarted;
  static inline AssetPackImagesDownloadProgress OnPackImasgesDownloadProgress;
  static inline AssetButtonImagesDownloadProgress OnButtonImasgesDownloadProgress;
  static inline ButtonImageDownloadCompleted OnButtonImageDownloadCompleted;
  static inline PackImageDownloadCompleted OnPackImageDownloadCompleted;
  static inline SponsorImageDownloadCompleted OnSponsorImageDownloadCompleted;
  static inline AssetDownloadCompleted OnAssetDownloadCompleted;
  static inline ThumbnailDownloadCompleted OnThumbnailDownloadCompleted;
  static inline AssetsDownloadStarted OnAssetsDownloadStarted;
  static inline AssetsDownloadStarted OnButtonBgImageDownloadStarted;
  static inline AssetsDownloadStarted OnPackBgImageDownloadStarted;
  static inline AssetsDownloadStarted OnSponsorImageDownloadStarted;
  static inline AssetsDownloadCompleted OnAssetsDownloadCompleted;
  static inline AssetsDownloadCompleted OnPacksAssetsDownloadCompleted;
  static inline ThumbnailsDownloadCompleted OnThumbnailsDownloadCompleted;
  static inline ThumbnailsDownloadCompleted OnPacksThumbnailsDownloadCompleted;

  // Sticker downloads of the current pack (ApplicationData.currentPackId); nothing when its entry is null or empty.
  void DownloadThumbnails();
  void DownloadAssets();
  // The pack download over every pack whose mandatory download is required.
  void DownloadPacksThumbnails();
  void DownloadPacksAssets();

  // Sizes in KB.
  float GetDownloadSize() const;
  float CalculateTotalPacksDownloadSize() const;
  float GetTotalPacksDownloadSize() const;

  // Listener of AssetDownloadHandler::OnBytesReceived while a sticker phase runs.
  void OnBytesReceived(int numOfBytes, const std::string& assetId);
  // Attached nowhere.
  void OnPacksBytesReceived(int numOfBytes, const std::string& assetId);
  // In constant time per chunk: the list searched is indexed by cache id
  // (the first sticker of each), and indexed again only when it changes.
  BundleMetaRef FindMetaForAssetWithId(const std::string& assetId) const;

  // True when the latest sticker phase to end stored none of its stickers'
  // files in their download (thumbnails included): the data manager then
  // reports the download as failed rather than complete.
  bool LastDownloadFetchedNothing() const { return fetchedNothing_; }
  // Whether a file of this sticker failed in its latest download: such a
  // sticker is not cached and stays waiting for the next one.
  bool StickerFailed(const std::string& id) const { return failedStickers_.contains(id); }
  // Why a file of the latest sticker download could not be stored on this
  // device (no space, no permission); empty when nothing failed so.
  const std::string& LastDownloadLocalFailure() const { return localFailure_; }
  // Why a file of the latest sticker download did not arrive on its way (no
  // connection, a transfer cut short); empty when the server answered every
  // request, even with an error status or a file that is not what it should be.
  const std::string& LastDownloadNetworkFailure() const { return networkFailure_; }
  // Ends at once, on the wire, the transfers of phases whose pack is no
  // longer the current one: nothing of an old pack arrives after a switch.
  void CancelStaleTransfers();

  // One file's GET request (unsent, no handler) and its save path; both write
  // the stored download records. None / "" for an unknown type or a record
  // without a usable cache id.
  engine::http::RequestPtr WebRequestForAssetMeta(BundleMeta& meta, std::string_view assetType);
  std::string SavePathForAssetMeta(BundleMeta& meta, std::string_view assetType);
  std::string SavePathForPackImageMeta(PackConfig& meta);
  std::string SavePathForButtonImageMeta(ButtonUIConfig& meta);
  std::string SavePathForSponsorImageMeta(PackConfig& meta);

  // Pack, sponsor and clue-hunt tile images (defined with the image downloads).
  void DownloadPackBackgrounds();
  void DownloadHTHButtonBackgrounds();

  // One file into the cache: attaches a new handler for savePath and assetId
  // to the unsent request, sends it and waits until it is over. `stored` is
  // true only when the complete file is in place. On any failure, also when
  // the routine ends before the request, the int record `flagKey` (when
  // given) is set to 0 and saved, so the file does not count as cached.
  engine::Routine FetchFile(engine::http::RequestPtr request, std::string savePath, std::string assetId,
                            std::string flagKey, bool& stored);

 protected:
  // Stops listening at once, not when the destroyed component is finally freed.
  void OnDestroy() override;

 private:
  struct Phase;
  struct ProgressGuard;
  struct QueuedFile;
  // The records of the files of phase.stickers[first, first + n) and their
  // unsent requests, written together so that one save commits them all
  // before the first of them is asked for.
  void QueueFiles(const Phase& phase, const std::array<std::string, 2>& dataType, std::size_t first,
                  std::vector<std::array<QueuedFile, 2>>& queued);
  // The next wanted file of the phase after file i of sticker k (sticker and
  // file index), its stickers' records written (queued) when they are not
  // yet; a sticker index past the queue at the phase's end.
  std::pair<std::size_t, std::size_t> NextFile(const Phase& phase, const std::array<std::string, 2>& dataType,
                                               std::size_t k, std::size_t i,
                                               std::vector<std::array<QueuedFile, 2>>& queued);
  // Makes the file's handler and attaches it (once); the sound's analytics
  // event goes with it, as the request is about to be made.
  void PrepareFile(const BundleMeta& meta, std::string_view assetType, QueuedFile& file);
  // FetchFile for a request whose handler is attached; one already sent (after
  // the file before it) is only waited for.
  // `stillWanted`, when given, is asked while the transfer runs: false cancels it.
  engine::Routine AwaitFile(engine::http::RequestPtr request, std::shared_ptr<AssetDownloadHandler> handler,
                            std::string flagKey, bool& stored, std::function<bool()> stillWanted = {});
  // SavePathForAssetMeta without its analytics event, which goes with the request itself.
  std::string WriteAssetRecords(BundleMeta& meta, std::string_view assetType);
  static void TrackStickerDownloaded(const BundleMeta& meta);
  engine::Routine DownloadData(std::array<std::string, 2> dataType);
  engine::Routine DownloadPacksData(std::array<std::string, 2> dataType);
  engine::Routine RunPhase(bool packs, std::array<std::string, 2> dataType);
  void EndPhase(const Phase& phase, bool assets);
  bool IsCurrent(const Phase& phase) const;
  BundleMetaList CollectPacksData() const;
  const BundleMetaList* CurrentEntry() const;
  void AttachProgress();
  void DetachProgress();

  int progressAttachments_ = 0;
  engine::Connection progressConnection_;
  // Stickers with a failed file in their running download: their record stays 0.
  std::set<std::string> failedStickers_;
  // Stickers with at least one file stored in their running download.
  std::set<std::string> fetchedStickers_;
  bool fetchedNothing_ = false;
  bool somethingFailed_ = false;
  std::string localFailure_;
  std::string networkFailure_;
  // Files of the running sticker download that failed, by who is at fault.
  void NoteFailure(const AssetDownloadHandler* handler);
  // The transfers being waited for, each with the check that it is still wanted.
  struct Awaited {
    std::weak_ptr<engine::http::Request> request;
    std::function<bool()> stillWanted;
  };
  std::vector<Awaited> awaited_;

  // The searched list's first sticker per cache id, and what the list looked
  // like when it was indexed.
  struct ProgressIndex {
    const BundleMetaList* list = nullptr;
    const BundleMetaRef* data = nullptr;
    std::size_t size = 0;
    const BundleMeta* front = nullptr;
    const BundleMeta* back = nullptr;
    std::unordered_map<std::string, BundleMetaRef> first;
  };
  mutable ProgressIndex progressIndex_;
};

}  // namespace com::quenbury::glowtide
