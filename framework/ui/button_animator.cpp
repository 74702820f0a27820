#include "framework/ui/button_animator.hpp"

#include <utility>

#include "framework/ui/animator_base.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/button_sounds.hpp"

namespace com::kelvane::animation {

void ButtonAnimator::OnPointerDown(engine::ui::PointerEventData&) {
  if (!isOK) return;
  engine::tween::Kill(gameObject());  // a pending click included
  pressed_ = true;
  press_ = engine::tween::LocalScale(transform(), scaleDown, speedDown).SetEase(downEase);
  PlayButtonSound(kButtonPressSound);
}

void ButtonAnimator::OnPointerUp(engine::ui::PointerEventData& data) {
  if (!isOK) return;
  engine::tween::Kill(gameObject());
  pressed_ = false;
  engine::tween::LocalScale(transform(), 1.0f, speedUp).SetEase(upEase);
  // A finger that set off on the button and now scrolls the list around it has let go of the button
  // without choosing it: it springs back, and nothing opens.
  const bool handedToAScroll = data.dragging && data.pointerDrag && data.pointerDrag.get() != data.pointerPress.get();
  if (!handedToAScroll) {
    click_ = engine::tween::Timer(speedClick).SetTarget(gameObject()).OnComplete(
        [self = engine::Weak<ButtonAnimator>(this)] {
          if (self && !self->Leaving()) self->DispatchOnClickFinished();
        });
  }
  PlayButtonSound(kButtonReleaseSound);
}

// Two fingers lifted from two buttons of one screen in one frame: the first click sends the screen out, and
// the second, whose button is leaving with it, must not lead anywhere else too. The screen goes out when
// its animators hide, or at the end of the frame in which another screen was asked for.
bool ButtonAnimator::Leaving() const {
  if (const auto* machine = utils::StateMachine::Loaded(); machine != nullptr && machine->ChangePending()) return true;
  for (const engine::Transform* at = &transform(); at != nullptr; at = at->parent())
    for (const AnimatorBase* animator : at->gameObject().GetComponents<AnimatorBase>())
      if (animator->isHidden) return true;
  return false;
}

void ButtonAnimator::DispatchOnClickFinished() {
  if (OnClickFinished.HasListeners()) OnClickFinished.Raise();
}

void ButtonAnimator::OnPointerUpFinished(engine::ui::PointerEventData&) { DispatchOnClickFinished(); }

// Deactivating the button's object loses the click; disabling only this component does not. Destroying
// it loses the click too: the timer's callback no longer finds the button. A press whose release can no
// longer reach the button is over too: shown again, it stands at rest, not shrunk as the finger left it.
void ButtonAnimator::OnDisable() {
  if (gameObject().activeInHierarchy()) return;
  click_.Kill();
  if (std::exchange(pressed_, false)) {
    press_.Kill();
    transform().localScale = engine::Vec3(1.0f);
  }
}

void ButtonAnimator::OnApplicationQuit() {
  if (click_.IsActive()) click_.Kill(true);
}

}  // namespace com::kelvane::animation
