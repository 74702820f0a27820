#pragma once
// The clue hunt's screens outside the markers scene: the landing screen in the lobby scene; the medal
// menu with its score bars and rows, and the medals tooltip, kept across loads. Also the builders of the
// scanner's back button and first-time tooltip, for the scene that holds the scanner.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {
class DataManager;
}

namespace com::kelvane::glowtide::hunt_menu_scene {

// The landing screen, on a canvas of its own in the loaded scene.
void AddHuntLanding();
// The medal menu and the medals tooltip under the kept `canvas`; the menu is set on the bridge and its
// row list on the data manager.
void AddMedalMenu(engine::GameObject* canvas, DataManager& dataManager);
// The back button of the scanner and hotspot screens, and the scanner's first-time tooltip.
void AddCaptureBack(engine::GameObject* canvas);
void AddCodeReaderTooltip(engine::GameObject* canvas);

}  // namespace com::kelvane::glowtide::hunt_menu_scene
