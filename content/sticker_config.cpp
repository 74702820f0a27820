#include "content/sticker_config.hpp"

#include <array>
#include <string_view>
#include <type_traits>

#include "content/cache_id.hpp"
#include "content/config_reading.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide {

namespace {

enum Key : std::size_t {
  kId,
  kState,
  kTitle,
  kDosTriggerId,
  kDosBonusContentId,
  kFrameSizeX,
  kFrameSizeY,
  kFramesCount,
  kAssetSize,
  kType,
  kAssetThumbnail,
  kAssetThumbnailBg,
  kAssetSpriteSheet,
  kAssetSound,
  kIsLocked,
  kFrameRate,
  kScaleDefault,
  kScaleMax,
  kScaleMin,
  kDropShadow,
  kSponsorTitle,
  kSponsorImageUrl,
  kSponsorClickthroughUrl,
  kKeyCount
};

constexpr engine::json::KeySet kKeys(std::array<std::string_view, kKeyCount>{
    "id",
    "state",
    "title",
    "dos_trigger_id",
    "dos_bonus_content_id",
    "frame_size_x",
    "frame_size_y",
    "frames_count",
    "asset_size",
    "type",
    "asset_thumbnail",
    "asset_thumbnail_bg",
    "asset_sprite_sheet",
    "asset_sound",
    "is_locked",
    "frame_rate",
    "scale_default",
    "scale_max",
    "scale_min",
    "drop_shadow",
    "sponsor_title",
    "sponsor_image_url",
    "sponsor_clickthrough_url",
});

}  // namespace

StickerConfig::StickerConfig(const engine::json::Node& json) { Assign(json); }

void StickerConfig::Assign(const engine::json::Node& json) {
  // Back to the defaults first: moving from a new record copies its short
  // texts into this one's buffers rather than freeing them.
  cache_id::JoinedURLsMemo memo = std::move(uniqueIdMemo_);
  *this = StickerConfig();
  uniqueIdMemo_ = std::move(memo);
  std::array<engine::json::Node, kKeyCount> n;
  json.Read(kKeys, n);
  id.assign(n[kId].TextView());
  state.assign(n[kState].TextView());
  title.assign(n[kTitle].TextView());
  dosTriggerId.assign(n[kDosTriggerId].TextView());
  dosBonusContentId.assign(n[kDosBonusContentId].TextView());
  frame_size_x = n[kFrameSizeX].AsInt();
  frame_size_y = n[kFrameSizeY].AsInt();
  frames_count = n[kFramesCount].AsInt();
  asset_size = n[kAssetSize].AsFloat();

  auto text = [&](Key key, std::string& field) {
    if (IsGiven(n[key])) field.assign(n[key].TextView());
  };
  auto number = [&](Key key, auto& field) {
    if (!IsGiven(n[key])) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
      field = n[key].AsInt();
    } else {
      field = n[key].AsFloat();
    }
  };
  auto flag = [&](Key key, bool& field) {
    if (IsGiven(n[key])) field = n[key].AsBool();
  };
  text(kType, type);
  text(kAssetThumbnail, asset_thumbnail);
  text(kAssetThumbnailBg, asset_thumbnail_bg);
  text(kAssetSpriteSheet, asset_sprite_sheet);
  text(kAssetSound, asset_sound);
  flag(kIsLocked, is_locked);
  number(kFrameRate, frame_rate);
  number(kScaleDefault, scale_default);
  number(kScaleMax, scale_max);
  number(kScaleMin, scale_min);
  flag(kDropShadow, drop_shadow);
  text(kSponsorTitle, sponsor_title);
  text(kSponsorImageUrl, sponsor_image_url);
  text(kSponsorClickthroughUrl, sponsor_clickthrough_url);

  if (!IsGiven(n[kAssetThumbnail]) || !IsGiven(n[kAssetThumbnailBg])) {
    engine::log::Warning("=>StickerConfig::StickerConfig, id[" + id +
                         "] has no thumbnail address; its cache id is taken from an empty text");
  }
}

std::string StickerConfig::UniqueId() const {
  return cache_id::ForJoinedURLs(asset_thumbnail, asset_thumbnail_bg, uniqueIdMemo_);
}

bool StickerConfig::AssetsHasChanged(const std::string& idToCompare) const {
  return type == "2d" && UniqueId() != idToCompare;
}

std::string StickerConfig::CloudfrontIdForURL(std::string_view url) { return cache_id::CloudfrontIdForURL(url); }
std::string StickerConfig::CalculateMD5Hash(std::string_view input) { return cache_id::CalculateMD5Hash(input); }

}  // namespace com::kelvane::glowtide
