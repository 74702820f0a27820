#pragma once
// One sticker of a pack, as configured by the host.
#include <string>
#include <vector>

#include "content/cache_id.hpp"
#include "engine/json.hpp"

namespace com::kelvane::glowtide {

class StickerConfig {
 public:
  StickerConfig() = default;
  explicit StickerConfig(const engine::json::Node& json);

  // Becomes what StickerConfig(json) would be, keeping this record's storage.
  void Assign(const engine::json::Node& json);

  std::string id;
  std::string title;
  std::string dosTriggerId;
  std::string dosBonusContentId;
  std::string state;
  std::string type = "2d";
  std::string asset_thumbnail;
  std::string asset_thumbnail_bg;
  std::string asset_sprite_sheet;
  std::string asset_sound;
  float asset_size = 0.0f;
  bool is_locked = false;
  int frames_count = 0;
  int frame_size_x = 0;
  int frame_size_y = 0;
  int frame_rate = 24;
  float scale_default = 1.0f;
  float scale_max = 1.5f;
  float scale_min = 0.75f;
  bool drop_shadow = true;
  std::string sponsor_title;
  std::string sponsor_image_url;
  std::string sponsor_clickthrough_url;

  // Asks for the memory of the texts kept outside the record (the long ones).
  void PrefetchTexts() const;

  // Cache id of the two thumbnails' asset ids joined, computed on each read.
  std::string UniqueId() const;
  // The same, as a view valid until this record is next read over or asked.
  std::string_view UniqueIdView() const;
  // A "2d" sticker whose cache id differs; a "3d" one never changes.
  bool AssetsHasChanged(const std::string& idToCompare) const;

  static std::string CloudfrontIdForURL(std::string_view url);
  static std::string CalculateMD5Hash(std::string_view input);

 private:
  // Kept by Assign: read over with the same thumbnails, the record answers
  // UniqueId without a new digest.
  mutable cache_id::JoinedURLsMemo uniqueIdMemo_;
};

// A pack's stickers: one list object, shared by the pack record and the
// content model's last configuration.
using StickerConfigList = std::vector<StickerConfig>;

}  // namespace com::kelvane::glowtide
