#pragma once
// One medal collection of the clue hunt; only available medals are kept.
#include <string>
#include <vector>

#include "content/medal_config.hpp"
#include "engine/json.hpp"

namespace com::kelvane::glowtide {

class MedalCollectionConfig {
 public:
  MedalCollectionConfig(const engine::json::Node& json, int index);

  int collectionIndex = 0;
  std::string hth_collection_medal_name;
  std::vector<MedalConfig> collectionConfigMedals;
  bool gameMode = false;
};

}  // namespace com::kelvane::glowtide
