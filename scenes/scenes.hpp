#pragma once
// Registers every scene builder with the engine by its path, and the object templates of the authored
// content by their names.
namespace com::kelvane::glowtide {

void RegisterScenes();
// The first scene: the bridge, the managers kept across loads, the permission screens, the start-up
// chain and a camera.
void RegisterBootScene();
// The lobby, markers, day-of-show and idle scenes.
void RegisterAppScenes();
// Placeholder roots of the games, day-of-show items and authored stickers that the asset bundles name.
void RegisterContentTemplates();
// The slime effects: gold shower, green badge, sprinkler and the screen splat image.
void RegisterEffectTemplates();

}  // namespace com::kelvane::glowtide
