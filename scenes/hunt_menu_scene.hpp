#pragma once
// The clue hunt's screens outside the markers scene: the landing screen in the lobby scene; the medal
// menu with its score bars and rows, and the medals tooltip, kept across loads.
#include "engine/math.hpp"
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
// Keeps `go`, placed `at` from the centre of the 1080 x 1920 reference, as far from its parent's top edge
// (`edge` 1) or foot (`edge` 0) on every screen: the medal menu's header stays at the top, over the rows
// that hang from there, and its play button at the foot, however tall the screen.
void KeepToEdge(engine::GameObject* go, engine::Vec2 at, float edge);

}  // namespace com::kelvane::glowtide::hunt_menu_scene
