#pragma once
// One game of the host's configuration. Building it leaves the game's sponsor
// details in the stored settings, where the games read them.
#include <string>

#include "engine/json.hpp"

class GameConfig {
 public:
  explicit GameConfig(const engine::json::Node& json);

  std::string id;
  std::string idCrop;
  bool isSponsored = false;
  std::string sponsorTitle;
  std::string sponsorImage;
  std::string sponsorClickthrough;

  // An id long enough to crop; a game without one is left out of the
  // configuration and stores nothing.
  bool HasUsableId() const;
};
