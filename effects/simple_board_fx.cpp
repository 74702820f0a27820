/*
 * Plays a sprite effect on its own object, which stays hidden until it is played. The ShowFX
 * variants set place, size or callback and then go through PlayFX, which turns on renderer and
 * animator; the clip's events later call StopFX or OnAnimationComplete through the registered
 * names.
 */
#include "effects/simple_board_fx.hpp"

#include "engine/random.hpp"
#include "engine/tween.hpp"
#include "framework/boot/application_controller.hpp"

namespace com::kelvane::fx {

void RegisterSimpleBoardFXEvents() {
  engine::render::RegisterAnimationMethod("OnAnimationComplete", &SimpleBoardFX::OnAnimationComplete);
  engine::render::RegisterAnimationMethod("StopFX", &SimpleBoardFX::StopFX);
}

void SimpleBoardFX::Awake() {
  animator = gameObject().GetComponent<engine::render::Animator>();
  if (!mRenderer) mRenderer = gameObject().GetComponent<engine::render::Renderer>();
  if (!lookTarget)
    if (auto* app = utils::ApplicationController::Instance())
      if (engine::Camera* camera = app->cameraMain()) lookTarget = &camera->gameObject();
  if (mRenderer) mRenderer->SetEnabled(false);
  transform().localScale = engine::Vec3(scale);
}

void SimpleBoardFX::Update() {
  if (!ignoreLookTarget && lookTarget) transform().LookAt(lookTarget->transform().position());
}

void SimpleBoardFX::PlayFX() {
  if (mRenderer) mRenderer->SetEnabled(true);
  if (randomiseRotation) {
    // Turns from the current angle, so repeated plays add up instead of each starting upright.
    transform().Rotate({0, 0, engine::random::Range(-30.0f, 30.0f)});
  }
  if (animator) animator->SetEnabled(true);
  if (animator && animator->HasState(0, animState)) animator->Play(animState, 0, animStartTime);
  if (!doScaleUp) return;
  // A replay during an earlier scale-up would otherwise leave two tweens driving the same scale.
  engine::tween::Kill(gameObject());
  transform().localScale = engine::Vec3(startScale);
  engine::tween::LocalScale(transform(), endScale, scaleTime);
}

void SimpleBoardFX::ShowFX(engine::Vec3 worldPos) {
  transform().SetPosition(worldPos);
  PlayFX();
}

void SimpleBoardFX::ShowFX(engine::Vec3 worldPos, float fxScale) {
  // Lasts only without doScaleUp; with it, PlayFX puts startScale in its place.
  transform().localScale = engine::Vec3(fxScale);
  ShowFX(worldPos);
}

void SimpleBoardFX::ShowFXLocal(engine::Vec3 localPos) {
  transform().localPosition = localPos;
  PlayFX();
}

void SimpleBoardFX::ShowFXWithOnComplete(Callback callback) {
  onComplete = std::move(callback);
  PlayFX();
}

void SimpleBoardFX::StopFX() {
  if (animator) animator->SetEnabled(false);
  if (mRenderer) mRenderer->SetEnabled(false);
}

void SimpleBoardFX::OnAnimationComplete() {
  // Moved out and cleared before the call, so it fires once and the callback may set a new
  // onComplete, for instance by replaying this effect, without losing it.
  Callback callback = std::move(onComplete);
  onComplete = nullptr;
  if (callback) callback();
}

}  // namespace com::kelvane::fx
