#pragma once
// Pieces several scene builders share.
#include "engine/object.hpp"

namespace com::kelvane::glowtide::scene_parts {

// "Main Camera", tagged main, with its camera.
engine::GameObject* AddMainCamera();
// The permission screens on a canvas of their own, kept across loads.
void AddPermissionScreens();

}  // namespace com::kelvane::glowtide::scene_parts
