#include "content/pack_config.hpp"

#include "content/cache_id.hpp"
#include "content/config_reading.hpp"
#include "content/content_keys.hpp"
#include "engine/prefs.hpp"

namespace com::kelvane::glowtide {

PackConfig::PackConfig(const engine::json::Node& json) : PackConfig(json, nullptr) {}

PackConfig::PackConfig(const engine::json::Node& json, std::shared_ptr<StickerConfigList> spare)
    : stickers(spare ? std::move(spare) : std::make_shared<StickerConfigList>()) {
  title = json["title"].AsText();
  id = json["id"].AsText();
  state = json["state"].AsText();
  if (state == "collectable" && engine::prefs::GetInt(keys::Join(keys::kPackCollectedPrefix, id), 0) == 1) {
    packHasBeenCollected = true;
  }
  if (auto n = json["background"]; IsGiven(n)) {
    packImage_bg = n.AsText();
    uniqueId = UniqueId();
  }
  if (auto n = json["dos_trigger_id"]; IsGiven(n)) dosTrigger = n.AsText();
  if (auto n = json["size"]; IsGiven(n)) btnSize = n.AsText();
  if (auto n = json["sponsor_image_url"]; IsGiven(n)) {
    containsSponsorImage = true;
    sponsorImage_bg = n.AsText();
    sponsorUniqueId = SponsorUniqueId();
  } else {
    containsSponsorImage = false;
  }
  if (auto n = json["sponsor_clickthrough_url"]; IsGiven(n)) {
    sponsorClickThroughURL = n.AsText();
    containsSponsorURL = true;
  } else {
    containsSponsorURL = false;
  }
  sponsorTitle = IsGiven(json["sponsor_title"]) ? json["sponsor_title"].AsText() : "sponsor title";

  const auto list = json["stickers"];
  StickerConfigList& out = *stickers;
  out.reserve(list.Size());
  collectableData.reserve(list.Size());
  std::size_t count = 0;
  for (const auto& element : list.Elements()) {
    StickerConfig& sticker = count < out.size() ? out[count] : out.emplace_back();
    // The next record's texts are on their way while this one is compared.
    if (count + 1 < out.size()) out[count + 1].PrefetchTexts();
    sticker.Assign(element);
    ++count;
    collectableData.emplace_back(sticker.id, sticker.state);
  }
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(count), out.end());
}

void PackConfig::SetPackCollected(const std::string& collectedId) {
  engine::prefs::SetInt(keys::Join(keys::kPackCollectedPrefix, collectedId), 1);
  engine::prefs::Save();
  packHasBeenCollected = true;
}

std::string PackConfig::UniqueId() const { return cache_id::ForURL(packImage_bg); }
std::string PackConfig::SponsorUniqueId() const { return cache_id::ForURL(sponsorImage_bg); }
std::string PackConfig::CloudfrontIdForURL(std::string_view url) { return cache_id::CloudfrontIdForURL(url); }
std::string PackConfig::CalculateMD5Hash(std::string_view input) { return cache_id::CalculateMD5Hash(input); }

}  // namespace com::kelvane::glowtide
