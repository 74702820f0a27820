#pragma once
// Applies the host's configuration message: video limits, download threshold,
// games, packs with their sticker lists, the mandatory-download decision, and
// the clue-hunt settings, step by step in a fixed order.
#include <string>
#include <vector>

#include "engine/json.hpp"

namespace com::huntthehint {
class MainMenu;
}

namespace com::kelvane::glowtide {

class GamesUI;

// The host bridge's fields that a configuration sets and the screens it updates.
struct ConfigBridgeFields {
  std::vector<std::string>& gameConfigList;
  bool& isHTHLive;
  bool& mandatoryDownloadCheck;
  GamesUI* gamesUI = nullptr;
  com::huntthehint::MainMenu* hthMainMenuUI = nullptr;
};

// `data` is the message's data node (absent when the message has none).
// Without the camera permission the message is ignored entirely. Once the
// packs are read, what is inside data's "packs" may read as anything (its
// memory is handed back); everything else in the document reads as before.
void ParseConfig(const engine::json::Node& data, bool hasCameraPermission, ConfigBridgeFields bridge);

// Leaves `nState` as the data manager's next state; true when a configured
// pack that is "active" or "collectable" still needs its mandatory download.
bool CheckForMandatoryDownload(const std::string& nState);

}  // namespace com::kelvane::glowtide
