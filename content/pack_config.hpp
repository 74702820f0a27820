#pragma once
// One sticker pack of the host's configuration, with its stickers.
#include <memory>
#include <string>
#include <vector>

#include "content/cache_id.hpp"
#include "content/collectable_config.hpp"
#include "content/sticker_config.hpp"
#include "engine/json.hpp"

namespace com::kelvane::glowtide {

class PackConfig {
 public:
  explicit PackConfig(const engine::json::Node& json);
  // The same, with the stickers read over the records of `spare`, a list that
  // nothing else holds (a new one when null).
  // New long sticker texts are made in `arena` when one is given.
  PackConfig(const engine::json::Node& json, std::shared_ptr<StickerConfigList> spare,
             engine::SharedTextArena* arena = nullptr);

  // Becomes what PackConfig(json, spare) would be, keeping this record's
  // storage (its texts and its collected flags' records). Every field added
  // below must be set here.
  void Assign(const engine::json::Node& json, std::shared_ptr<StickerConfigList> spare,
              engine::SharedTextArena* arena = nullptr);

  std::string title;
  std::string state;
  std::string id;
  std::string btnSize;
  std::string dosTrigger;
  std::string packImage_bg;
  std::string packImage_bgPath;
  std::string uniqueId;
  bool packImageDownloaded = false;
  bool packHasBeenCollected = false;
  bool mandatoryDownloadRequired = false;
  bool containsSponsorImage = false;
  bool containsSponsorURL = false;
  std::string sponsorTitle = "sponsor title";
  std::string sponsorClickThroughURL;
  std::string sponsorImage_bg;
  std::string sponsorImage_bgPath;
  std::string sponsorUniqueId;
  bool sponsorImageDownloaded = false;
  // Never null; the content model keeps this very list as the pack's last configuration.
  std::shared_ptr<StickerConfigList> stickers = std::make_shared<StickerConfigList>();
  std::vector<CollectableConfig> collectableData;

  // Stores "collected" + id = 1 and marks this pack collected.
  void SetPackCollected(const std::string& collectedId);

  // Cache ids of the background and the sponsor image, computed on each read.
  std::string UniqueId() const;
  std::string SponsorUniqueId() const;

  static std::string CloudfrontIdForURL(std::string_view url);
  static std::string CalculateMD5Hash(std::string_view input);

 private:
  // Kept by Assign: read over with the same images, the record takes their
  // cache ids without new digests.
  cache_id::JoinedURLsMemo uniqueIdMemo_;
  cache_id::JoinedURLsMemo sponsorUniqueIdMemo_;
};

using PackConfigRef = std::shared_ptr<PackConfig>;

}  // namespace com::kelvane::glowtide
