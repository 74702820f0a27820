#pragma once
// One user level of the clue hunt.
#include <string>
#include <vector>

#include "engine/json.hpp"

namespace com::kelvane::glowtide {

class UserLevelConfig {
 public:
  explicit UserLevelConfig(const engine::json::Node& json);

  std::string name;
  int requiredXp = 0;
};

}  // namespace com::kelvane::glowtide

namespace com::kelvane::glowtide {
// By requiredXp, ascending; equal values keep their order.
void SortUserLevels(std::vector<UserLevelConfig>& levels);
}  // namespace com::kelvane::glowtide
