/*
 * Drives small scene effects that do not depend on one another. Confetti is the one with a
 * lifecycle: starting it drops any earlier condition, a new condition may then be stored, and
 * LateUpdate polls that until it fails or the particles are done. The bob and the wobble work out
 * their pose afresh from the clock, so no error builds up between frames. Missing colours, cameras
 * and particle systems are skipped silently, while a setting that cannot be parsed is logged.
 */
#include "effects/scene_behaviours.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ar/ar_object.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/render/renderer.hpp"
#include "engine/time.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"

void CamConfetti::Awake() { engine::World::DontDestroyOnLoad(&gameObject()); }

// Drops the condition and fall-behind list of an earlier run first, so a plain start is not cut
// short by them.
void CamConfetti::ConfettiStart() {
  shown_ = nullptr;
  FallBehind({});
  for (auto& system : confetti)
    if (system) system->Play();
}

// The condition is stored after ConfettiStart because that call resets shown_; in the other order
// it would be lost.
void CamConfetti::ConfettiStartWhile(std::function<bool()> shown) {
  ConfettiStart();
  shown_ = std::move(shown);
}

void CamConfetti::FallBehind(std::vector<engine::Weak<engine::GameObject>> shown) {
  for (auto& system : confetti)
    if (system) system->renderer.fallsBehind = shown;
}

// Leaves shown_ in place, so a conditional run is still watched while its last flakes fall.
void CamConfetti::ConfettiStop() {
  for (auto& system : confetti)
    if (system && system->isEmitting()) system->Stop();
}

void CamConfetti::ConfettiClear() {
  shown_ = nullptr;
  FallBehind({});
  for (auto& system : confetti)
    if (system) system->Stop(true, engine::render::StopBehavior::StopEmittingAndClear);
}

void CamConfetti::LateUpdate() {
  if (!shown_) return;
  if (!shown_()) {
    ConfettiClear();
    return;
  }
  // Once the last flake has landed there is nothing left to fall behind.
  if (std::all_of(confetti.begin(), confetti.end(), [](const auto& s) { return !s || s->isStopped(); })) {
    shown_ = nullptr;
    FallBehind({});
  }
}

namespace com::kelvane::utils {

void ApplicationAutoColor::Apply() {
  if (!colorVar) return;
  if (auto* text = gameObject().GetComponent<engine::ui::Text>()) text->color = colorVar->color;
  if (auto* image = gameObject().GetComponent<engine::ui::Image>()) image->color = colorVar->color;
}

void ApplicationAutoColor::Update() {
  if (!engine::host::IsEditor()) return;
  // Apply rewrites the whole colour, alpha included, so the half alpha of seeBehind has to come
  // after it.
  Apply();
  if (seeBehind)
    if (auto* image = gameObject().GetComponent<engine::ui::Image>()) image->color.a = 0.5f;
}

void AutoFaceCamera::Update() {
  auto* app = ApplicationController::Instance();
  engine::Camera* camera = app != nullptr ? app->cameraMain() : nullptr;
  if (camera == nullptr) return;
  ar::FaceHorizontally(transform(), camera->transform().position());
}

}  // namespace com::kelvane::utils

namespace com::kelvane::glowtide {

void Bob::Update() {
  const float t = static_cast<float>(engine::time::Time());
  // Offsets from the stored start, not the current position: with amplitude 0.5 and multiplier 2,
  // the sine peaks at t ≈ 0.785 and y is 0.5 above initialPos.
  transform().localPosition = initialPos + engine::Vec3(0, 1, 0) * amplitude * std::sin(timeFrequencyMultiplier * t);
}

}  // namespace com::kelvane::glowtide

void DizzyWobble::Awake() { loadedAt_ = engine::time::Time(); }

void DizzyWobble::Update() {
  const double t = engine::time::Time() - loadedAt_;
  // With the defaults the angle swings between -4 and 4 about every 1.05 seconds (2π ÷ 6),
  // starting from 0 at Awake.
  const float angle = static_cast<float>(std::sin(t * wobbleSpeed)) * wobbleIntensity;
  switch (wobbleAxis) {
    case WobbleAxis::WorldX: transform().SetLocalEulerAngles({angle, 0, 0}); break;
    case WobbleAxis::WorldY: transform().SetLocalEulerAngles({0, angle, 0}); break;
    case WobbleAxis::WorldZ: transform().SetLocalEulerAngles({0, 0, angle}); break;
    default: break;
  }
}

void SetStoredSetting::SetSetting() {
  const char* first = settingValue.data();
  const char* last = first + settingValue.size();
  switch (settingType) {
    case SettingType::Float: {
      float value = 0;
      const auto [end, error] = std::from_chars(first, last, value);
      // The whole string must be consumed: "12abc" stops early and falls through to the error
      // below, as does an empty value.
      if (error != std::errc() || end != last) break;
      engine::prefs::SetFloat(settingKey, value);
      return;
    }
    case SettingType::Int: {
      int value = 0;
      const auto [end, error] = std::from_chars(first, last, value);
      if (error != std::errc() || end != last) break;
      engine::prefs::SetInt(settingKey, value);
      return;
    }
    case SettingType::String:
      engine::prefs::SetString(settingKey, settingValue);
      return;
  }
  engine::log::Error("=>SetStoredSetting::SetSetting, key[" + settingKey + "] value[" + settingValue +
                     "] is not a number of the chosen type");
}

void SetRenderQueue::Start() {
  for (auto* renderer : gameObject().GetComponentsInChildren<engine::render::Renderer>()) {
    engine::render::Material& material = renderer->material();
    material.renderQueue = queue;
    if (zAdjust) material.SetInt("_ZWrite", 0);
    if (zTestAlways) material.SetInt("_ZTest", 0);
  }
}
