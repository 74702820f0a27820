#pragma once
// Registers every scene builder with the engine by its path.
namespace com::kelvane::glowtide {

void RegisterScenes();
// The first scene: the host bridge with the developer menu, and the camera.
void RegisterBootScene();

}  // namespace com::kelvane::glowtide
