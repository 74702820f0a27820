/*
 * Swaps the scene light's pose, the skybox and the sun for an effect and later undoes it.
 * ApplyLighting hands the old pose to the caller, who keeps it for RestoreLighting; both change
 * the settings first and then refresh camera, environment and probe.
 */
#include "effects/slime_lighting.hpp"

#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"

namespace com::kelvane::glowtide::slime {

namespace {

using engine::render::RenderSettings;

// The camera draws over the AR video, so it clears depth only, whichever skybox is set.
void Refresh(const LightingSwap& swap) {
  if (engine::Camera* camera = engine::Camera::main())
    engine::render::SetClearFlags(*camera, engine::render::CameraClearFlags::Depth);
  engine::render::UpdateEnvironment();
  // Comes last so that the probe renders with the new environment in place.
  if (auto* probe = swap.reflectionProbe.get()) probe->RenderProbe();
}

}  // namespace

engine::Light* SceneLight() {
  auto* controller = engine::World::FindFirst<utils::ApplicationController>(true);
  return controller ? controller->lightMain() : nullptr;
}

void ApplyLighting(const LightingSwap& swap, engine::Vec3& originalPosition, engine::Quat& originalRotation) {
  engine::Light* light = SceneLight();
  if (light) {
    // Read before the light moves: a second apply without a restore between would save the swapped
    // pose. Without a light, the outputs keep the caller's values.
    originalPosition = light->transform().position();
    originalRotation = light->transform().rotation();
    light->transform().SetPosition(swap.lightPosition);
    light->transform().SetRotation(swap.lightRotation);
  }
  RenderSettings::skybox = swap.skyboxMaterial;
  RenderSettings::sun = light;
  Refresh(swap);
}

void RestoreLighting(const LightingSwap& swap, engine::Vec3 originalPosition, engine::Quat originalRotation) {
  if (engine::Light* light = SceneLight()) {
    light->transform().SetPosition(originalPosition);
    light->transform().SetRotation(originalRotation);
  }
  RenderSettings::skybox.reset();
  RenderSettings::sun.reset();
  Refresh(swap);
}

}  // namespace com::kelvane::glowtide::slime
