#include "content/sticker_config.hpp"

#include <type_traits>

#include "content/cache_id.hpp"
#include "content/config_reading.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide {

StickerConfig::StickerConfig(const engine::json::Node& json) {
  id = json["id"].AsText();
  state = json["state"].AsText();
  title = json["title"].AsText();
  dosTriggerId = json["dos_trigger_id"].AsText();
  dosBonusContentId = json["dos_bonus_content_id"].AsText();
  frame_size_x = json["frame_size_x"].AsInt();
  frame_size_y = json["frame_size_y"].AsInt();
  frames_count = json["frames_count"].AsInt();
  asset_size = json["asset_size"].AsFloat();

  auto text = [&](const char* key, std::string& field) {
    if (auto n = json[key]; IsGiven(n)) field = n.AsText();
  };
  auto number = [&](const char* key, auto& field) {
    if (auto n = json[key]; IsGiven(n)) {
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
        field = n.AsInt();
      } else {
        field = n.AsFloat();
      }
    }
  };
  auto flag = [&](const char* key, bool& field) {
    if (auto n = json[key]; IsGiven(n)) field = n.AsBool();
  };
  text("type", type);
  text("asset_thumbnail", asset_thumbnail);
  text("asset_thumbnail_bg", asset_thumbnail_bg);
  text("asset_sprite_sheet", asset_sprite_sheet);
  text("asset_sound", asset_sound);
  flag("is_locked", is_locked);
  number("frame_rate", frame_rate);
  number("scale_default", scale_default);
  number("scale_max", scale_max);
  number("scale_min", scale_min);
  flag("drop_shadow", drop_shadow);
  text("sponsor_title", sponsor_title);
  text("sponsor_image_url", sponsor_image_url);
  text("sponsor_clickthrough_url", sponsor_clickthrough_url);

  if (!IsGiven(json["asset_thumbnail"]) || !IsGiven(json["asset_thumbnail_bg"])) {
    engine::log::Warning("=>StickerConfig::StickerConfig, id[" + id +
                         "] has no thumbnail address; its cache id is taken from an empty text");
  }
}

std::string StickerConfig::UniqueId() const {
  return cache_id::ForJoinedURLs(asset_thumbnail, asset_thumbnail_bg);
}

bool StickerConfig::AssetsHasChanged(const std::string& idToCompare) const {
  return type == "2d" && UniqueId() != idToCompare;
}

std::string StickerConfig::CloudfrontIdForURL(std::string_view url) { return cache_id::CloudfrontIdForURL(url); }
std::string StickerConfig::CalculateMD5Hash(std::string_view input) { return cache_id::CalculateMD5Hash(input); }

}  // namespace com::kelvane::glowtide
