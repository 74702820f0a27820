#pragma once
// The clue hunt's screens outside the markers scene: the landing screen in the lobby scene; the medal
// menu with its score bars and rows, and the medals tooltip, kept across loads.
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

}  // namespace com::kelvane::glowtide::hunt_menu_scene
