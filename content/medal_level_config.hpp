#pragma once
// One level of a clue-hunt medal.
#include <string>

#include "engine/json.hpp"

namespace com::kelvane::glowtide {

class MedalLevelConfig {
 public:
  explicit MedalLevelConfig(const engine::json::Node& json);

  std::string name;
  int requiredXp = 0;
  std::string colour;
};

}  // namespace com::kelvane::glowtide
