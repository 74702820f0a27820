// User levels, medal collections, medals and medal levels of the clue hunt.
#include <algorithm>

#include "content/cache_id.hpp"
#include "content/config_reading.hpp"
#include "content/medal_collection_config.hpp"
#include "content/user_level_config.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide {

namespace {
// Works for any record with a requiredXp. Being stable, it keeps configuration order among equals:
// 100, 0, 100 becomes 0, then the first 100, then the second.
template <typename T>
void SortByRequiredXp(std::vector<T>& list) {
  std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.requiredXp < b.requiredXp; });
}

// A missing address is only logged; the medal is still built with whatever text the node gives.
// The caller must have read the id already, since the warning names it.
std::string ImageUrl(const engine::json::Node& medal, const char* key, const std::string& medalId) {
  const engine::json::Node n = medal[key];
  if (!IsGiven(n)) {
    engine::log::Warning(std::string("=>MedalConfig::MedalConfig, id[") + medalId + "] has no " + key +
                         "; its cache id is taken from an empty text");
  }
  return n.AsText();
}
}  // namespace

UserLevelConfig::UserLevelConfig(const engine::json::Node& json) {
  name = json["name"].AsText();
  requiredXp = json["required_xp"].AsInt();
  engine::log::Info("=>UserLevelConfig:: name[" + name + "] requiredXp[" + std::to_string(requiredXp) + "]");
}

MedalLevelConfig::MedalLevelConfig(const engine::json::Node& json) {
  name = json["name"].AsText();
  requiredXp = json["required_xp"].AsInt();
  colour = json["colour"].AsText();
}

MedalConfig::MedalConfig(const engine::json::Node& json) {
  name = json["name"].AsText();
  id = json["id"].AsText();
  is_available = json["is_available"].AsBool();
  defaultMedalImageUrl = ImageUrl(json, "default_medal_image", id);
  // UniqueIdDefault reads the member address, so it has to run after the line above; called
  // earlier, it would digest an empty text. The active image follows the same order.
  uniqueIdDefault = UniqueIdDefault();
  activeMedalImageUrl = ImageUrl(json, "active_medal_image", id);
  uniqueIdActive = UniqueIdActive();
  description = json["description"].AsText();
  shortDescription = json["short_description"].AsText();
  for (const auto& level : json["levels"].Elements()) medalLevels.emplace_back(level);
  SortByRequiredXp(medalLevels);
  for (const auto& code : json["qr_codes"].Elements()) medalQRCodes.emplace_back(code);
}

// These two work from the address as it stands now, while the fields uniqueIdDefault and
// uniqueIdActive keep the ids taken at construction.
std::string MedalConfig::UniqueIdDefault() const { return cache_id::ForURL(defaultMedalImageUrl); }
std::string MedalConfig::UniqueIdActive() const { return cache_id::ForURL(activeMedalImageUrl); }
std::string MedalConfig::CloudfrontIdForURL(std::string_view url) { return cache_id::CloudfrontIdForURL(url); }
std::string MedalConfig::CalculateMD5Hash(std::string_view input) { return cache_id::CalculateMD5Hash(input); }

MedalCollectionConfig::MedalCollectionConfig(const engine::json::Node& json, int index) : collectionIndex(index) {
  hth_collection_medal_name = json["hth_collection_medal_name"].AsText();
  gameMode = json["hth_game_mode"].AsBool();
  for (const auto& element : json["medals"].Elements()) {
    // The medal is built in full before its availability is known, so one that is dropped still
    // logs its missing images. Those kept stay in configuration order.
    MedalConfig medal(element);
    if (medal.is_available) collectionConfigMedals.push_back(std::move(medal));
  }
}

// Gives code outside this unit access to the sort, whose template is private to the unnamed
// namespace.
void SortUserLevels(std::vector<UserLevelConfig>& levels) { SortByRequiredXp(levels); }

}  // namespace com::kelvane::glowtide
