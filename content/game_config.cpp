#include "content/game_config.hpp"

#include "content/config_reading.hpp"
#include "content/content_keys.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace keys = com::kelvane::glowtide::keys;
using com::kelvane::glowtide::IsGiven;

GameConfig::GameConfig(const engine::json::Node& json) {
  id = json["id"].AsText();
  if (!HasUsableId()) {
    engine::log::Error("=>GameConfig::GameConfig, id[" + id + "] is shorter than " +
                       std::to_string(keys::kGameIdPrefixLength) + " characters; the game is skipped");
    return;
  }
  idCrop = id.substr(keys::kGameIdPrefixLength);
  const std::string titleKey = keys::Join(idCrop, keys::kSponsorTitleSuffix);
  const std::string imageKey = keys::Join(idCrop, keys::kSponsorImageSuffix);
  const std::string urlKey = keys::Join(idCrop, keys::kSponsorUrlSuffix);

  if (IsGiven(json["is_sponsored"]) && json["is_sponsored"].AsBool()) {
    isSponsored = true;
    if (auto n = json["sponsor_title"]; IsGiven(n)) {
      sponsorTitle = n.AsText();
      engine::prefs::SetString(titleKey, sponsorTitle);
    }
    if (auto n = json["sponsor_image"]; IsGiven(n)) {
      sponsorImage = n.AsText();
      engine::prefs::SetString(imageKey, sponsorImage);
    }
    if (auto n = json["sponsor_clickthrough"]; IsGiven(n)) {
      sponsorClickthrough = n.AsText();
      engine::prefs::SetString(urlKey, sponsorClickthrough);
    } else {
      engine::prefs::SetString(urlKey, "");
    }
    engine::prefs::Save();
  } else {
    isSponsored = false;
    engine::prefs::SetString(titleKey, "");
    engine::prefs::SetString(imageKey, "");
    engine::prefs::SetString(urlKey, "");
    engine::prefs::Save();
  }
}

bool GameConfig::HasUsableId() const { return id.size() >= keys::kGameIdPrefixLength; }
