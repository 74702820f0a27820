#pragma once
// The lobby and the menus behind it, as scene content.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {
class DataManager;
}

namespace com::kelvane::glowtide::lobby_scene {

// The lobby scene's screens: the lobby with its tiles and close button, the intro overlay, the video
// tooltip and the popups the lobby hides, on the lobby's own canvas that fades in.
void AddLobbyScreens();
// The menus kept across loads, on the kept screens' canvas: the games menu with its rail, hero and
// indicator carousels, and the sticker-pack menu around the pack button list already there.
void AddMenuScreens(engine::GameObject* canvas, DataManager& dataManager);

}  // namespace com::kelvane::glowtide::lobby_scene
