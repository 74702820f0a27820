#pragma once
// Owner of the configured content and driver of the sticker downloads: the
// pack records and clue-hunt lists the configuration fills, per-pack flags
// for the pack menu's badges, sticker record creation, the two download flows
// behind the download prompts (one pack's stickers, and the mandatory
// download of every pack that needs it) with the connectivity probe and the
// size threshold, unlocking and the saving of the app data file.
//
// A download fixes its pack and the configuration when it starts; a
// completion that finds either changed does not mark another pack's stickers
// as downloaded.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/application_data.hpp"
#include "content/data_manager_settings.hpp"
#include "content/medal_collection_config.hpp"
#include "content/pack_config.hpp"
#include "content/user_level_config.hpp"
#include "engine/event.hpp"
#include "framework/kit/singleton.hpp"
#include "framework/state/application_states.hpp"
#include "hunt/button_ui_config.hpp"

class HTHButtonSetup;

namespace com::quenbury::glowtide {
class DownloadPacksUI;
class DownloadStickersUI;
class OnlineDownloader;
}  // namespace com::quenbury::glowtide

namespace com::kelvane::utils {
class StateMachine;
}  // namespace com::kelvane::utils

namespace com::kelvane::glowtide {

class MedalCollectionScrollableList;
class PackButtonScrollableList;
class StickersUI;

class DataManager : public KelvaneKit::Singleton<DataManager> {
 public:
  static constexpr int HTH_COPY_PLAY_BTN = 0;
  static constexpr int HTH_COPY_SCANNING_INSTRUCTION = 1;
  static constexpr int HTH_COPY_SCANNING_SUCCESS = 2;
  static constexpr int HTH_COPY_SCANNING_REPEAT = 3;
  static constexpr int HTH_COPY_SCANNING_POPUP_POSITIVE = 4;
  static constexpr std::string_view DOS_LIVE = "dos_live";

  // Probe requests give up after this long.
  static constexpr double kProbeTimeoutSeconds = 10.0;

  // Scene references (templates by registered name).
  ApplicationData* applicationData = &ApplicationData::Shared();
  std::string blankStickerTemplate;
  bool hasBeenClickedOn = false;
  engine::Weak<engine::GameObject> stickerButton;
  std::string ballStickerTemplate;
  std::string slimeStickerTemplate;
  std::string blimpStickerTemplate;
  std::string wendricStickerTemplate;
  std::string pellamStickerTemplate;
  std::int32_t AllowedDownloadSizeInKB = 0;
  std::vector<bool> NewStickersAvailable;
  engine::Weak<com::quenbury::glowtide::DownloadStickersUI> downloadStickersUI;
  engine::Weak<StickersUI> stickersUI;
  std::vector<bool> CreatedNewStickers;
  std::int32_t CumulativeAssetsDownloadedSize = 0;
  engine::Weak<com::quenbury::glowtide::DownloadPacksUI> downloadPacksUI;
  bool packsDownload = false;
  engine::Weak<engine::GameObject> popup3DStickerAwarded;
  std::int32_t numPacks = 0;
  std::int32_t collectablePackIndex = 0;
  std::string collectableStickerId;
  engine::Weak<PackButtonScrollableList> packBtnList;
  engine::Weak<MedalCollectionScrollableList> medalCollectionScrollableList;
  std::vector<PackConfigRef> configsPacks;
  std::vector<engine::Weak<HTHButtonSetup>> buttonBtnList;
  std::vector<ButtonUIConfig> configHTHButtons;
  std::vector<UserLevelConfig> configUserLevels;
  std::vector<MedalCollectionConfig> configMedalCollections;
  std::string hthDefaultTileImageUrl;
  std::string hthLiveTileImageUrl;
  std::string hthMedalTileImageUrl;
  std::string lockedMedalBgColour;
  std::array<std::string, 5> hthCopy;
  std::vector<std::string> hthClueCatchingCopy;
  bool showResultsPointsHeader = false;
  std::string nextState;

  // Configuration support.
  // New per-pack lists are made in `records` when one is given.
  void SetNumberOfPacks(int packAmount, RecordArena* records = nullptr);
  BundleMetaRef CreateSticker(const StickerConfig& config);
  // The same, with the configuration's cache id already taken.
  // The record shares the configuration's texts (and that cache id).
  BundleMetaRef CreateSticker(const StickerConfig& config, const engine::SharedText& uniqueId);
  void ProcessData();
  void DownloadCheckForPackImages();
  void DownloadCheckForHTHButtonImages();

  // Unlocking; a successful unlock saves the app data file.
  void UnlockContentId(const std::string& contentId, std::function<void()> onComplete, bool silent);
  void UnlockContentId(const std::string& contentId);
  void UnlockContentIdSilently(const std::string& contentId);

  // Navigation after the award popups, and the state requests they end in.
  void GoToStickerPackWithStickerId(int packId, const std::string& stickerId);
  void GoToStickerWithId();
  void GoToStickers();
  void GoToDownload();
  void GoToStickerPack(int packId);

  // Storage: the file is written at once, onComplete runs at the end of the frame.
  void SaveApplicationData();
  void SaveApplicationData(std::function<void()> onComplete);
  std::filesystem::path GetDataPath() const;
  // Deletes the cached folder of a sponsor image. Only a cache id (32
  // upper-case hex digits) is accepted, so nothing outside
  // "Data/SelfServiced" is ever deleted. False when refused, missing or not
  // deletable (logged).
  bool RemoveSelfServicedAssetFromStorage(const std::string& id);
  // Not implemented: logs an error and reads nothing.
  void LoadApplicationData();

  // The connectivity probe: a GET to the primary address, then to the
  // fallback, each with a 10 s time-out; connected as soon as one of them
  // received at least one byte (an error page counts). `action` is called
  // once with the answer, from a routine resumed by the frame loop.
  void CheckInternetConnection(std::function<void(bool)> action);
  // On the device, opens the system's Wi-Fi settings; elsewhere nothing.
  void ShowOsWiFiSettings();

  // Answers to the sticker download prompt.
  void DownloadButtonClicked();
  void NotNowButtonClicked();
  void WiFiProceedButtonClicked();
  void WiFiCancelButtonClicked();
  void InternetWarningSettingsButtonClicked();
  void InternetWarningOKButtonClicked();
  void RemainingButtonClicked();
  // Answers to the mandatory pack download prompt.
  void DownloadPacksButtonClicked();
  void NotNowPacksButtonClicked();
  void WiFiProceedPacksButtonClicked();
  void WiFiCancelPacksButtonClicked();
  void InternetWarningSettingsPacksButtonClicked();
  void InternetWarningOKPacksButtonClicked();
  void RemainingPacksButtonClicked();
  // The downloader's events.
  void OnThumbnailsDownloaded();
  void OnAssetsDownloaded();
  void OnAssetDownloadProgress(const BundleMetaRef& asset, int kbytesDownloaded);
  void OnPacksThumbnailsDownloaded();
  void OnPacksAssetsDownloaded();
  void OnStateChange(ApplicationStates::State currentState);

  // The pack record of configured pack `p`; null when there is none.
  PackConfig* ConfiguredPack(int p) const;
  // Asks for the memory that building configured pack `p`'s sticker lists
  // touches first (its lists, its first entries, the first records its pool
  // hands out again), and for the way to the next two packs': a
  // configuration's pass over many small packs, asking before each pack for
  // the one after it, fetches the next packs while it builds this one.
  void PrefetchPackLists(int p) const;

  // The downloader and the state machine, which a configuration asks for on
  // every pack: while a batch is open each is looked up once (none comes or
  // goes within one), otherwise on every call.
  com::quenbury::glowtide::OnlineDownloader* BatchDownloader();
  com::kelvane::utils::StateMachine* BatchStateMachine();

  // While a batch is open, a save without a completion only notes the pack
  // it was made for; when the batch closes the model's JSON is built once and
  // written, the bytes the last of those saves would have written: a
  // configuration of many packs builds and writes the file once, not per pack.
  class SaveBatch {
   public:
    explicit SaveBatch(DataManager& dm) : dm_(dm) { ++dm_.saveBatchDepth_; }
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    DataManager& dm_;
  };

 protected:
  void Start() override;
  void OnDestroy() override;
  // Its own destruction steps replace the singleton base's.
  bool UsesSingletonDestroyRule() const override { return false; }

 private:
  // The download in progress: what it started on.
  struct RunningDownload {
    bool packs = false;
    int pack = -1;
    std::uint64_t configuration = 0;
    float totalKB = 0.0f;  // the download's size when it started, for the progress of every chunk
  };

  engine::Routine SaveData(std::function<void()> onComplete);
  engine::Routine ProbeConnection(std::function<void(bool)> action);
  void StartStickerDownload();
  void StartPacksDownload();
  // The running download's pack when it is still the current pack of the
  // configuration it started in; none (logged) otherwise.
  std::optional<int> CompletedPack(const char* origin);
  bool SameConfiguration(const char* origin) const;
  bool FetchedNothing(const char* origin) const;
  // Moves the stickers of every pack that needed the pack download to its
  // lists, but for those with a failed file; the number kept waiting.
  std::size_t CompletePacks();
  // Moves pack p's waiting stickers whose files all arrived to its lists; the
  // ones with a failed file stay waiting. The number kept waiting.
  std::size_t MoveStoredStickers(int p);
  // A download that did not get every file: the user is told, and offered
  // the rest again.
  void ReportIncompleteDownload(bool packs, const char* origin);
  void SortPackStickers(int pack);
  void ShowStickerPromptFor(int p, bool inDownloadCheck);
  // `p` indexes both per-pack flag arrays.
  bool IsValidPackIndex(int p) const;
  void ReportNewStickersPopUp() const;
  int DownloaderEntryCount(int p) const;
  void HideThenRun(engine::GameObject* go, void (DataManager::*next)());
  // Makes `packId` the current pack; its to-download list, or null (logged) for no such pack.
  const BundleMetaList* OpenPack(int packId, const char* origin);
  // A sticker record to fill: the previous configuration's record for the
  // current pack when nothing but the pool holds it any more, else a new one
  // (made in the configuration's record arena while its reader's scope is open).
  BundleMetaRef SpareStickerRecord();
  // Moves the sticker records of the model's to-download and downloaded
  // lists that nothing else holds into the packs' pools, as a new
  // configuration replaces those lists.
  void TakeSpareStickerRecords();

  // Per pack, the previous configuration's sticker records, handed out again
  // in order (see SpareStickerRecord). They are moved in from the lists that
  // held them, never copied: letting go of a record and taking it again would
  // touch every record twice, in a sweep over all packs before any is read.
  struct StickerPool {
    BundleMetaList previous;
    std::size_t next = 0;
  };

  int saveBatchDepth_ = 0;
  // What BatchDownloader and BatchStateMachine found in the open batch.
  std::optional<com::quenbury::glowtide::OnlineDownloader*> batchDownloader_;
  std::optional<com::kelvane::utils::StateMachine*> batchStateMachine_;
  std::optional<std::int32_t> pendingSavePack_;  // the current pack of the batch's last save
  std::uint64_t configuration_ = 0;
  std::optional<RunningDownload> running_;
  // The no-internet warning follows a probe that found no connection or a
  // download that did not get every file: its OK and settings buttons offer the question again.
  bool offerAgainPacks_ = false;
  bool offerAgainStickers_ = false;
  std::vector<engine::Connection> connections_;
  std::vector<StickerPool> stickerPools_;
  engine::SharedText templateText_;  // see CreateSticker
  // The downloader's per-pack lists that it alone held when it let go of them,
  // emptied: a new configuration hands these out before making new ones.
  std::vector<BundleMetaListRef> spareDownloadLists_;
  // `list`, emptied, kept for the downloader when nothing else holds it.
  void KeepSpareDownloadList(BundleMetaListRef& list);
};

}  // namespace com::kelvane::glowtide
