/*
 * Runs a chain of callbacks after a placement: OnAnchorSet shows the tick and the ring, the end of
 * the tick's showing starts hiding both, and the end of its hiding raises OnAnchorTickComplete
 * with the stored anchor. State changes switch the whole object on or off.
 */
#include "ar/ar_tick.hpp"

#include "ar/ar_anchor_controller.hpp"
#include "engine/tween.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

ARTick::AnchorTickComplete ARTick::OnAnchorTickComplete;

void ARTick::Awake() {
  anchorSetConnection_ = ar::ARAnchorController::OnAnchorSet.Connect(
      [this](engine::GameObject* placed) { OnAnchorSet(placed); });
  // Start hides the object, so its return depends on this connection and not on Update.
  stateConnection_ = utils::StateMachine::OnStateChange.Connect([this](State state) { OnStateChange(state); });
}

void ARTick::OnDestroy() {
  anchorSetConnection_.Reset();
  stateConnection_.Reset();
}

void ARTick::OnStateChange(State state) {
  if (state == State::GameInstructions || state == State::GameReposition || state == State::StickersInstructions)
    Show();
  else
    Hide();
}

void ARTick::OnAnchorSet(engine::GameObject* placed) {
  // Held weakly until the chain ends, so listeners can get null if the anchor is gone by then.
  anchor = placed;
  FaceCamera();
  if (tick) {
    // Set before the showing starts, so the callback is in place whenever it ends.
    tick->SetOnShowComplete([self = engine::Weak<ARTick>(this)] {
      if (self) self->OnShowtick();
    });
    tick->ShowDelayed();
  }
  ShowTarget();
}

void ARTick::ShowTarget() {
  if (!target) return;
  // The ring lies as the plane indicator does; without one it keeps its own rotation.
  if (planeFinder && planeFinder->planeIndicator)
    target->transform().SetRotation(planeFinder->planeIndicator->transform().rotation());
  target->transform().localScale = engine::Vec3(1.0f);
}

void ARTick::HideTarget() {
  if (!target) return;
  // With the default delay and speed the ring is gone half a second after the tick has finished
  // showing.
  engine::tween::Value(engine::Vec3(1.0f), engine::Vec3(0.0f), speedHide,
                       [self = engine::Weak<ARTick>(this)](engine::Vec3 scale) {
                         if (self) self->UpdateTargetScale(scale);
                       })
      .SetDelay(delayHide)
      .SetTarget(gameObject());
}

void ARTick::ReseTarget() {
  if (target) target->transform().localScale = engine::Vec3(0.0f);
}

void ARTick::UpdateTargetScale(engine::Vec3 scale) {
  if (target) target->transform().localScale = scale;
}

void ARTick::OnShowtick() {
  if (tick) {
    tick->SetOnHideComplete([self = engine::Weak<ARTick>(this)] {
      if (self) self->OnHideTick();
    });
    tick->HideDelayed();
  }
  HideTarget();
}

void ARTick::OnHideTick() { DispatchOnAnchorTickComplete(); }

void ARTick::DispatchOnAnchorTickComplete() {
  if (OnAnchorTickComplete.HasListeners()) OnAnchorTickComplete.Raise(anchor.get());
}

void ARTick::Show() { gameObject().SetActive(true); }

void ARTick::Hide() {
  // The kill comes first, since a shrink still under way could write its scale over the zero that
  // ReseTarget sets.
  engine::tween::Kill(gameObject());
  gameObject().SetActive(false);
  if (tick) tick->ResetState();
  ReseTarget();
}

}  // namespace com::kelvane::glowtide
