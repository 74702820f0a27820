#pragma once
// Small behaviours that scenes and templates carry, each working from its scene values: confetti on the
// camera, a colour from a shared colour asset, facing the camera, a bob, a wobble, a stored setting written
// at start, and the render order of an object's materials.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/particle_system.hpp"

class CamConfetti : public engine::Component {
 public:
  std::vector<engine::Weak<engine::render::ParticleSystem>> confetti;

  void ConfettiStart();
  // Starts it for as long as `shown` holds (what it celebrates is on the screen): from the first frame that it
  // does not, the confetti is cleared.
  void ConfettiStartWhile(std::function<bool()> shown);
  // While it is started that way, its flakes fall behind `shown` (a popup's words and buttons).
  void FallBehind(std::vector<engine::Weak<engine::GameObject>> shown);
  // Systems stop emitting; particles in the air finish.
  void ConfettiStop();
  // Systems stop emitting and the particles in the air go.
  void ConfettiClear();

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  std::function<bool()> shown_;
};

namespace com::kelvane::utils {

// A data asset holding one colour.
struct ColorVariable {
  engine::Color color{1, 1, 1, 1};
};

class ApplicationAutoColor : public engine::Component {
 public:
  std::shared_ptr<ColorVariable> colorVar;
  bool seeBehind = false;

 protected:
  void Start() override { Apply(); }
  // Editing aid: repeats the colour every frame in the editor only.
  void Update() override;

 private:
  void Apply();
};

class AutoFaceCamera : public engine::Component {
 protected:
  void Update() override;
};

}  // namespace com::kelvane::utils

namespace com::kelvane::glowtide {

class Bob : public engine::Component {
 public:
  engine::Vec3 initialPos{0.0f};
  float amplitude = 0.0f;
  float timeFrequencyMultiplier = 0.0f;

 protected:
  void Start() override { initialPos = transform().localPosition; }
  void Update() override;
};

}  // namespace com::kelvane::glowtide

class DizzyWobble : public engine::Component {
 public:
  enum class WobbleAxis { WorldX = 0, WorldY = 1, WorldZ = 2 };
  float wobbleIntensity = 4.0f;
  float wobbleSpeed = 6.0f;
  WobbleAxis wobbleAxis = WobbleAxis::WorldX;

 protected:
  // The scene's load: the object is created with it.
  void Awake() override;
  void Update() override;

 private:
  double loadedAt_ = 0;
};

class SetStoredSetting : public engine::Component {
 public:
  enum class SetMode { OnCreate = 0, OnStart = 1, Script = 2 };
  enum class SettingType { Float = 0, Int = 1, String = 2 };
  SetMode setMode = SetMode::OnCreate;
  SettingType settingType = SettingType::Float;
  std::string settingKey;
  std::string settingValue;

  // A value that does not parse as the chosen number type writes nothing (logged).
  void SetSetting();

 protected:
  void Awake() override {
    if (setMode == SetMode::OnCreate) SetSetting();
  }
  void Start() override {
    if (setMode == SetMode::OnStart) SetSetting();
  }
};

class SetRenderQueue : public engine::Component {
 public:
  int queue = 3002;
  bool zAdjust = false;
  bool zTestAlways = false;

 protected:
  void Start() override;
};
