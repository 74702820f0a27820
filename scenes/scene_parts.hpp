#pragma once
// Pieces several scene builders share.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {
class DataManager;
}

namespace com::kelvane::glowtide::scene_parts {

// "Main Camera", tagged main, with its camera.
engine::GameObject* AddMainCamera();
// The permission screens on a canvas of their own, kept across loads.
void AddPermissionScreens();
// The screens kept across loads on a canvas of their own, with the objects `dataManager` holds set on it.
void AddKeptScreens(DataManager& dataManager);

}  // namespace com::kelvane::glowtide::scene_parts
