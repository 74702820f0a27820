/*
 * Holds the scene-wide environment settings and gives lights and cameras extra settings through a
 * helper component on their object. Setters add that component on first use, while getters only
 * look for it. A reset handler puts the shared statics back to their starting values.
 */
#include "engine/render/lighting.hpp"

#include "engine/runtime.hpp"

namespace engine::render {

namespace {

int environment_updates = 0;
constexpr Color kDefaultAmbient{0.45f, 0.45f, 0.45f, 1};

// Lives on the light's or camera's object, so the settings go with it.
class LightingExtras : public Component {
 public:
  LightShadows shadows = LightShadows::None;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
};

LightingExtras& ExtrasOf(const Component& c) {
  GameObject& go = c.gameObject();
  if (auto* extras = go.GetComponent<LightingExtras>()) return *extras;
  return *go.AddComponent<LightingExtras>();
}

// The variable exists for its initialiser, which registers the handler during static
// initialisation.
const bool reset_registered = [] {
  Runtime::AddResetHandler([] {
    RenderSettings::skybox.reset();
    RenderSettings::sun.reset();
    RenderSettings::ambientLight = kDefaultAmbient;
    environment_updates = 0;
  });
  return true;
}();

}  // namespace

MaterialRef RenderSettings::skybox;
Weak<Light> RenderSettings::sun;
Color RenderSettings::ambientLight = kDefaultAmbient;

void UpdateEnvironment() { ++environment_updates; }
int EnvironmentUpdateCount() { return environment_updates; }

LightShadows GetShadows(const Light& light) {
  // Reading adds no component, so the fallback has to match the field's default in LightingExtras.
  const auto* extras = light.gameObject().GetComponent<LightingExtras>();
  return extras ? extras->shadows : LightShadows::None;
}

void SetShadows(Light& light, LightShadows shadows) { ExtrasOf(light).shadows = shadows; }

CameraClearFlags GetClearFlags(const Camera& camera) {
  const auto* extras = camera.gameObject().GetComponent<LightingExtras>();
  return extras ? extras->clearFlags : CameraClearFlags::Skybox;
}

void SetClearFlags(Camera& camera, CameraClearFlags flags) { ExtrasOf(camera).clearFlags = flags; }

}  // namespace engine::render
