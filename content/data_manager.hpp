#pragma once
// Owner of the configured content: the pack records, the clue-hunt lists,
// per-pack flags, sticker record creation and the saving of the app data file.
//
// Only the parts the configuration and the content model use are here; the
// download flows, prompts and pack-menu badges join with their screens.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/application_data.hpp"
#include "content/medal_collection_config.hpp"
#include "content/pack_config.hpp"
#include "content/user_level_config.hpp"
#include "framework/kit/singleton.hpp"
#include "hunt/button_ui_config.hpp"

namespace com::kelvane::glowtide {

class MedalCollectionScrollableList;

class DataManager : public KelvaneKit::Singleton<DataManager> {
 public:
  static constexpr int HTH_COPY_PLAY_BTN = 0;
  static constexpr int HTH_COPY_SCANNING_INSTRUCTION = 1;
  static constexpr int HTH_COPY_SCANNING_SUCCESS = 2;
  static constexpr int HTH_COPY_SCANNING_REPEAT = 3;
  static constexpr int HTH_COPY_SCANNING_POPUP_POSITIVE = 4;
  static constexpr std::string_view DOS_LIVE = "dos_live";

  // Scene references (templates by registered name).
  ApplicationData* applicationData = &ApplicationData::Shared();
  std::string blankStickerTemplate;
  bool hasBeenClickedOn = false;
  std::string ballStickerTemplate;
  std::string slimeStickerTemplate;
  std::string blimpStickerTemplate;
  std::string wendricStickerTemplate;
  std::string pellamStickerTemplate;
  std::int32_t AllowedDownloadSizeInKB = 0;
  std::vector<bool> NewStickersAvailable;
  std::vector<bool> CreatedNewStickers;
  std::int32_t CumulativeAssetsDownloadedSize = 0;
  bool packsDownload = false;
  std::int32_t numPacks = 0;
  std::int32_t collectablePackIndex = 0;
  std::string collectableStickerId;
  engine::Weak<MedalCollectionScrollableList> medalCollectionScrollableList;
  std::vector<PackConfigRef> configsPacks;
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
  void SetNumberOfPacks(int packAmount);
  BundleMetaRef CreateSticker(const StickerConfig& config);
  // The same, with the configuration's cache id already taken.
  BundleMetaRef CreateSticker(const StickerConfig& config, std::string uniqueId);
  void ProcessData();
  void DownloadCheckForPackImages();
  void DownloadCheckForHTHButtonImages();

  // Unlocking; a successful unlock saves the app data file.
  void UnlockContentId(const std::string& contentId, std::function<void()> onComplete, bool silent);
  void UnlockContentId(const std::string& contentId);
  void UnlockContentIdSilently(const std::string& contentId);

  // Storage: the file is written at once, onComplete runs at the end of the frame.
  void SaveApplicationData();
  void SaveApplicationData(std::function<void()> onComplete);
  std::filesystem::path GetDataPath() const;

  // The pack record of configured pack `p`; null when there is none.
  PackConfig* ConfiguredPack(int p) const;

  // While a batch is open, a save without a completion takes the model's JSON
  // at once and the file is written when the batch closes, holding exactly
  // what the last of those saves took: a configuration of many packs writes
  // the file once instead of once per pack.
  class SaveBatch {
   public:
    explicit SaveBatch(DataManager& dm) : dm_(dm) { ++dm_.saveBatchDepth_; }
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    DataManager& dm_;
  };

 private:
  engine::Routine SaveData(std::function<void()> onComplete);
  int saveBatchDepth_ = 0;
  std::optional<std::string> pendingSave_;
};

}  // namespace com::kelvane::glowtide
