#pragma once
// Scene lighting settings that content changes while an effect runs: the skybox material and the sun,
// environment lighting updates, reflection probes rendered by script, a light's shadow type and what a
// camera clears before it draws. The compositor lights meshes by the scene's light (the sun when it is set,
// else the first active light) shining along its forward axis, and the ambient light; the rest are values.
#include "engine/camera.hpp"
#include "engine/object.hpp"
#include "engine/render/material.hpp"

namespace engine::render {

enum class LightShadows { None, Hard, Soft };
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct RenderSettings {
  static MaterialRef skybox;
  static Weak<Light> sun;
  // What a face turned away from the light still shows of its colour, per channel.
  static Color ambientLight;
};

// Re-derives the ambient and reflection lighting from the skybox; counts the updates.
void UpdateEnvironment();
int EnvironmentUpdateCount();

class ReflectionProbe : public Component {
 public:
  // Renders the probe once now.
  void RenderProbe() { ++renders_; }
  int renderCount() const { return renders_; }

 private:
  int renders_ = 0;
};

// Settings kept beside the light and the camera; an object that never had them set reads the defaults
// (no shadows, skybox clear).
LightShadows GetShadows(const Light& light);
void SetShadows(Light& light, LightShadows shadows);
CameraClearFlags GetClearFlags(const Camera& camera);
void SetClearFlags(Camera& camera, CameraClearFlags flags);

}  // namespace engine::render
