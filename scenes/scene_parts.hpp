#pragma once
// Pieces several scene builders share.
#include <cstddef>
#include <string_view>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {
class DataManager;
}

namespace com::kelvane::glowtide::scene_parts {

// "Main Camera", tagged main, with its camera.
engine::GameObject* AddMainCamera();
// The frame capture on the AR camera and the capture screen with its panels and the video recorder driver.
void AddCaptureObjects(engine::GameObject& arCamera);
// Drawing order of the kept canvases: the screens, then the popups (over every scene's screens too), then
// the permission screens, then the notices on top.
inline constexpr int kScreensSortingOrder = 0;
inline constexpr int kPopupsSortingOrder = 50;
inline constexpr int kPermissionSortingOrder = 100;
inline constexpr int kNoticesSortingOrder = 200;
// A root canvas kept across loads, scaled from the app's reference resolution, drawn in `sortingOrder`.
engine::GameObject* AddKeptCanvas(std::string_view name, int sortingOrder);
// The permission screens on a canvas of their own, kept across loads.
void AddPermissionScreens();
// The screens kept across loads on a canvas of their own, with the objects `dataManager` holds set on it.
void AddKeptScreens(DataManager& dataManager);
// The sticker screen and the sticker-unlocked popup under `canvas`.
void AddStickerScreens(engine::GameObject* canvas);
// A clue-hunt tile's picture at `position` on its parent, taking no touches, shown once its picture has
// loaded; it fills the data manager's entry `slot` (default 0, live 1, medal 2), which hands it its record.
void AddHthTile(std::size_t slot, engine::GameObject* parent, engine::Vec2 position, engine::Vec2 size);
// The medal tile, heading the medal menu's panel `menu` in its top corner.
void AddMedalTile(engine::GameObject* menu);

}  // namespace com::kelvane::glowtide::scene_parts
