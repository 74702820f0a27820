#pragma once
// A camera-facing animated effect sprite played at a point; its clip's last animation event reports the end.
#include <functional>
#include <string>

#include "engine/object.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/renderer.hpp"

namespace com::kelvane::fx {

class SimpleBoardFX : public engine::Component {
 public:
  using Callback = std::function<void()>;

  engine::Weak<engine::render::Animator> animator;
  engine::Weak<engine::GameObject> lookTarget;
  bool ignoreLookTarget = false;
  engine::Weak<engine::render::Renderer> mRenderer;
  float scale = 1.0f;
  float animStartTime = 0.0f;
  bool doScaleUp = false;
  float startScale = 0.0f;
  float endScale = 0.0f;
  float scaleTime = 0.0f;
  bool randomiseRotation = false;
  std::string animState = "fxanim";
  Callback onComplete;

  void PlayFX();
  void ShowFX() { PlayFX(); }
  void ShowFX(engine::Vec3 worldPos);
  void ShowFX(engine::Vec3 worldPos, float fxScale);
  void ShowFXLocal(engine::Vec3 localPos);
  void ShowFXWithOnComplete(Callback callback);
  void StopFX();
  void HideFX() {}
  // The clip's end event.
  void OnAnimationComplete();

 protected:
  void Awake() override;
  void Update() override;
};

// Lets the effects' clips call OnAnimationComplete and StopFX.
void RegisterSimpleBoardFXEvents();

}  // namespace com::kelvane::fx
