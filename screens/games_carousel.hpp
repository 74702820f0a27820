#pragma once
// The games menu's rail. Its cells join with the games menu.
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class GamesCarousel : public engine::Component {
 public:
  void SetContent() { engine::log::Info("=>GamesCarousel::SetContent()"); }
  // The configured order of the games, which the rail's cells take.
  std::vector<std::string> gamesOrder;
  void OrganizeListOfGames(const std::vector<std::string>& configuredGamesList) { gamesOrder = configuredGamesList; }
};

}  // namespace com::kelvane::glowtide
