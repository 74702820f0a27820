#pragma once
// The content model: what the camera view can offer, the per-pack sticker
// lists built from the host's configuration, the video limits, lookups and
// the day-of-show collection rules. One shared instance for the app.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/bundle_meta.hpp"
#include "content/pack_config.hpp"
#include "content/record_arena.hpp"
#include "content/sticker_config.hpp"
#include "engine/event.hpp"

namespace com::kelvane::glowtide {

class DataManager;

class ApplicationData {
 public:
  static constexpr std::string_view ACTIVE = "active";
  static constexpr std::string_view HIDDEN = "hidden";
  static constexpr std::string_view COMING_SOON = "coming_soon";
  static constexpr std::string_view LOCKED = "locked";
  static constexpr std::string_view BONUS = "bonus";
  static constexpr std::string_view UNLOCKED = "unlocked";
  static constexpr std::string_view COLLECTABLE = "collectable";

  using ContentUnlocked = engine::Event<BundleMetaRef>;
  using ContentUnlockedSilently = engine::Event<BundleMetaRef>;
  using StickerListsReplaced = engine::Event<>;
  using PerPackLists = std::vector<BundleMetaListRef>;

  ApplicationData();
  ApplicationData(const ApplicationData&) = delete;
  ApplicationData& operator=(const ApplicationData&) = delete;

  // The app's one model.
  static ApplicationData& Shared();

  bool forceReset = true;
  std::int32_t videoCaptureQuality = 320;
  std::int32_t maxVideoDuration = 10;
  std::int32_t videoCaptureFPS = 30;
  BundleMetaList content;
  std::string thumbsPath = "Images/Thumbs/";
  std::string herosPath = "Images/Heros/";
  std::string deepLinkId;
  BundleMetaList gamesList;
  std::int32_t currentPackId = 0;
  PerPackLists oldStickersList;
  PerPackLists downloadedStickersList;
  PerPackLists stickersToBeDownloaded;
  PerPackLists stickersList;
  BundleMetaList dayOfShowList;
  BundleMetaList captureOptions;
  ContentUnlocked OnContentUnlocked;
  ContentUnlockedSilently OnContentUnlockedSilently;
  // Raised once a configuration has rebuilt the per-pack sticker lists.
  StickerListsReplaced OnStickerListsReplaced;
  std::vector<std::shared_ptr<StickerConfigList>> lastConfig;

  // Set-up and lists.
  // When the app loads the model: Reset when forceReset, then the photo and
  // video capture options titled from the copy table.
  void OnEnable();
  void Reset();
  // New lists are made in `records` when one is given.
  void InitStickerLists(int packNum, RecordArena* records = nullptr);
  // The lists InitStickerLists replaces are kept until ConfigureStickerList
  // fills that pack again: a pack's old records are then freed just before
  // its new ones are made, and the allocator hands the same blocks straight
  // back instead of merging and splitting them. This frees whatever is left.
  void ReleaseReplacedStickerLists();
  void CloneApplicationData(const ApplicationData& other);
  void Process();
  void AddBundleMetaToListEnd(const BundleMetaRef& meta);
  void AddBundleMetaToListStart(const BundleMetaRef& meta);
  void AppendBundleMetaToList(const BundleMetaRef& meta, bool end);
  static void AddMetaToList(const BundleMetaRef& meta, BundleMetaList& list, bool end);
  // The two capture options (photo, video) titled by their copy texts, added to `list`.
  static void AddCaptureOptions(BundleMetaList& list);
  std::string GetJSON();

  // Per-pack list of pack `p`; null when there is no such pack.
  static BundleMetaList* PackList(const PerPackLists& lists, int p);

  // Unlocking.
  bool UnlockContent(const std::string& contentId, bool silent);
  bool UnlockMeta(const BundleMetaRef& meta);
  void DispatchOnContentUnlocked(const BundleMetaRef& meta);
  void DispatchOnContentUnlockedSilently(const BundleMetaRef& meta);

  // Lookups; "none" answers are empty optionals or null records.
  BundleMetaRef GetBundleMetaFromId(const std::string& id);
  BundleMetaRef GetBundleMetaFromMarkerId(const std::string& markerId) const;
  std::optional<std::string> GetStickerStateFromId(const std::string& id) const;
  std::optional<std::string> GetStickerTitleFromId(const std::string& id) const;
  std::optional<std::string> GetDosTriggerIdFromBadgeId(const std::string& id) const;
  std::int32_t GetPackNumFromStickerId(const std::string& id) const;
  PackConfigRef GetPackConfigFromId(const std::string& id) const;
  std::optional<std::string> GetIdFromDosTriggerId(const std::string& triggerId) const;
  std::optional<std::string> GetSponsorUrlFromId(const std::string& id) const;
  std::optional<std::string> GetDosTriggerIdFromId(const std::string& id) const;
  std::optional<std::string> GetDosBonusContentIdFromId(const std::string& id) const;

  // Collection state.
  bool HasBeenCollected(const std::string& id) const;
  bool HasPackBeenCollected(const std::string& id) const;
  void UnlockCollectableSticker(const std::string& id);
  void UnlockCollectablePack(const std::string& id);
  void ClearCollectableStickers();
  std::int32_t GetAvailableStickers() const;
  std::string GetNext3DStickerToBeAwarded(int count) const;

  // Day-of-show trigger check of a scanned on-site QR text.
  bool CheckDosTrigger(const std::string& id);

  // Per-pack sticker lists from the configuration.
  void ConfigureStickerList(const std::shared_ptr<StickerConfigList>& configs, int packid);
  // The same with the data manager at hand (null for none): a configuration's
  // pass over its packs looks it up once, not once per pack. The entries'
  // cache ids are best worked out beforehand, every pack's together (a pack
  // read unchanged keeps its own); one not known yet is worked out alone.
  void ConfigureStickerList(const std::shared_ptr<StickerConfigList>& configs, int packid, DataManager* dm);
  BundleMetaRef FindStickerWithConfigInList(const StickerConfig& config, const BundleMetaList& list) const;
  BundleMetaRef FindOldStickerWithConfig(const StickerConfig& config) const;
  BundleMetaRef FindStickerThatHasBeenDownloadedWithConfig(const StickerConfig& config) const;
  BundleMetaRef FindStickerToBeDownloadedWithConfig(const StickerConfig& config) const;
  void ProcessDownloadedStickers();
  void OrderStickers();
  // Orders pack `pack`'s shown stickers as its last configuration lists them,
  // in time linear in the pack's stickers; a list that does not match the
  // configuration keeps its order, and the answer says why.
  enum class StickerOrder { Ordered, CountDiffers, NotFound, NoList };
  StickerOrder OrderPackStickers(int pack);
  BundleMetaList FindDownloadedStickersNotPresentInTheConfig(const StickerConfigList& configList) const;

 private:
  // Per pack, the lists InitStickerLists replaced (see ReleaseReplacedStickerLists).
  std::vector<std::vector<BundleMetaListRef>> replacedLists_;
  void ReleaseReplacedStickerLists(int packid);

  BundleMetaRef FindInPackList(const StickerConfig& config, const std::string& uniqueId, const PerPackLists& lists) const;
  BundleMetaRef FindInList(const StickerConfig& config, const std::string& uniqueId, const BundleMetaList& list) const;
};

}  // namespace com::kelvane::glowtide
