#pragma once
// One medal of a clue-hunt collection, with its levels and clue codes.
#include <string>
#include <vector>

#include "content/medal_level_config.hpp"
#include "content/medal_qr_code_config.hpp"
#include "engine/json.hpp"

namespace com::kelvane::glowtide {

class MedalConfig {
 public:
  explicit MedalConfig(const engine::json::Node& json);

  std::string name;
  std::string id;
  bool is_available = false;
  std::string defaultMedalImageUrl;
  std::string activeMedalImageUrl;
  std::vector<MedalLevelConfig> medalLevels;  // by requiredXp, ascending, stable
  std::vector<MedalQRCodeConfig> medalQRCodes;
  std::string description;
  std::string shortDescription;
  std::string uniqueIdDefault;
  std::string uniqueIdActive;

  // Cache ids of the two image addresses, computed on each read.
  std::string UniqueIdDefault() const;
  std::string UniqueIdActive() const;

  static std::string CloudfrontIdForURL(std::string_view url);
  static std::string CalculateMD5Hash(std::string_view input);
};

}  // namespace com::kelvane::glowtide
