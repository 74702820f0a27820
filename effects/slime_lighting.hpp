#pragma once
// The lighting the slime effects switch to while they exist: the scene light moved and turned, the effect's
// skybox as the sun-lit environment, and back again when the effect goes.
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/lighting.hpp"

namespace com::kelvane::glowtide::slime {

struct LightingSwap {
  engine::render::MaterialRef skyboxMaterial;
  engine::Weak<engine::render::ReflectionProbe> reflectionProbe;
  engine::Vec3 lightPosition{0.0f};
  engine::Quat lightRotation = engine::QuatIdentity();
};

// The scene light of the live application controller; none without one (never creates the controller, so
// it is safe from destruction hooks).
engine::Light* SceneLight();

// Saves the scene light's pose into originalPosition and originalRotation, then applies the swap.
void ApplyLighting(const LightingSwap& swap, engine::Vec3& originalPosition, engine::Quat& originalRotation);
// Puts the light back, clears the skybox and the sun.
void RestoreLighting(const LightingSwap& swap, engine::Vec3 originalPosition, engine::Quat originalRotation);

}  // namespace com::kelvane::glowtide::slime
