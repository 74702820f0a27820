/*
 * Runs two overlays that follow the application state and a canvas that fades itself in. The intro
 * shows in EvergreenIntro, and its continue button first plays the hide animation and then steps
 * back to the previous state, which lets the games menu go on. The tooltip shows in Stickers when
 * the current pack has stickers and the settings do not yet record it as seen; a touch on it makes
 * that record. The canvas starts invisible and untouchable, and its two fades share one tween
 * handle so that a new fade replaces the old.
 */
#include "screens/lobby_overlays.hpp"

#include "content/application_data.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "engine/ui/canvas_group.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/settings/settings.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_base.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/button_animator.hpp"

namespace com::kelvane::glowtide {

using animation::AnimatorUtils;
using State = ApplicationStates::State;
using utils::StateMachine;

void EvergreenIntroUI::Awake() {
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
}

void EvergreenIntroUI::Start() {
  // The scene sets the button after the component is created.
  if (okayButton) okay_ = okayButton->OnClickFinished.Connect(Life(), [this] { OnContinueButtonPress(); });
}

void EvergreenIntroUI::OnDestroy() {
  stateChange_.Reset();
  okay_.Reset();
}

void EvergreenIntroUI::OnStateChange(State s) {
  if (s == State::EvergreenIntro)
    Show();
  else
    Hide();
}

void EvergreenIntroUI::OnContinueButtonPress() {
  // The state changes from the animation's callback, not from the press itself. The component may
  // be destroyed before then, so the callback holds a weak reference and does nothing once it is
  // gone.
  AnimatorUtils::HideAnimationsInObject(&gameObject(), [self = engine::Weak<EvergreenIntroUI>(this)] {
    if (self) self->ShowPrevious();
  });
}

void EvergreenIntroUI::ShowPrevious() {
  // Coming from the games menu, this re-enters GameInstructions, where GamesUI finds its intro
  // flag set and moves on to placement.
  if (auto* machine = StateMachine::Instance()) machine->ChangeToPreviousState();
}

void EvergreenIntroUI::Show() { AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr); }

void EvergreenIntroUI::Hide() { AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr); }

void MainUICanvas::Awake() {
  _canvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>();
  // Unseen, and out of reach, until it fades in.
  if (_canvasGroup) {
    _canvasGroup->alpha = 0.0f;
    _canvasGroup->blocksRaycasts = false;
  }
  // The newest canvas wins; the warning appears when another one is still alive.
  if (Instance && Instance.get() != this) engine::log::Warning("MainUICanvas already present, overriding...");
  Instance = this;
}

void MainUICanvas::Start() { FadeIn(1.0f, 0.5f); }

void MainUICanvas::FadeIn(float fadeTime, float delay) {
  engine::ui::CanvasGroup* group = _canvasGroup.get();
  if (group == nullptr) return;
  // An earlier fade left running would keep writing the same alpha and work against this one.
  fade_.Kill();
  fade_ = engine::tween::Fade(*group, 1.0f, fadeTime).SetEase(engine::kDefaultEase).SetDelay(delay);
  // The lobby's buttons under it take a touch only once they can be seen.
  animation::GateTouchesUntilSeen(fade_, *group, *group);
}

void MainUICanvas::FadeOut(float fadeTime) {
  engine::ui::CanvasGroup* group = _canvasGroup.get();
  if (group == nullptr) return;
  // A fade-in still running would give the touches back.
  fade_.Kill();
  // Touches stop at once, not at the end of the fade, and stay off until a later FadeIn gives them
  // back.
  group->blocksRaycasts = false;
  fade_ = engine::tween::Fade(*group, 0.0f, fadeTime).SetEase(engine::kDefaultEase);
}

void NewTooltipUI::Awake() {
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  Hide();
}

void NewTooltipUI::OnDestroy() { stateChange_.Reset(); }

void NewTooltipUI::OnStateChange(State s) {
  if (s != State::Stickers) {
    Hide();
    return;
  }
  // It tells of the video mode by the capture controls, which come up only over a pack with stickers: over
  // an empty rail it would point at nothing.
  const ApplicationData& model = ApplicationData::Shared();
  const BundleMetaList* stickers = ApplicationData::PackList(model.stickersList, model.currentPackId);
  // A pack with no list and a pack with an empty list are treated alike.
  if (stickers == nullptr || stickers->empty()) {
    Hide();
    return;
  }
  auto* settings = utils::Settings::Instance();
  // Without settings there is no way to tell whether it was seen, so it is not shown.
  if (settings != nullptr && !settings->HasShownTooltipNewVideoFeature()) Show();
}

void NewTooltipUI::SetObjectsActive(bool active) {
  for (auto& go : toolTipObjects)
    if (go) go->SetActive(active);
}

void NewTooltipUI::Show() {
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
  SetObjectsActive(true);
}

void NewTooltipUI::Hide() {
  AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr);
  SetObjectsActive(false);
}

void NewTooltipUI::OnPointerDown(engine::ui::PointerEventData&) {
  if (auto* audio = AudioManager::Instance()) audio->PlayOneShot(sound_ids::kButtonPress);
  Hide();
  // The record is made on touch and not on showing: a user who leaves Stickers without touching
  // the tooltip gets it again next time.
  if (auto* settings = utils::Settings::Instance()) settings->SetHasShownTooltipNewVideoFeature(true);
}

}  // namespace com::kelvane::glowtide
