/*
 * Makes a notice's panel on demand, then fills, shows, hides and wires it. Show and SetMessage
 * both pass through EnsurePanel, so whichever comes first builds the panel. Wiring needs both the
 * panel and the handlers from ConnectButtons, and whichever of the two arrives last triggers it.
 * Steps that wait for an animation hold the popup weakly and do nothing if it has gone by then.
 */
#include "bridge/notification_popup.hpp"

#include <utility>

#include "bridge/notification_keys.hpp"
#include "bridge/zizedarurer.hpp"
#include "content/content_keys.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/ui/animator_utils.hpp"

namespace com::kelvane::glowtide {

using com::kelvane::animation::AnimatorUtils;

void NotificationPopup::EnsurePanel() {
  if (!buildPanel) return;
  const Callback build = std::move(buildPanel);
  // A moved-from std::function may still hold something, so it is emptied explicitly: EnsurePanel
  // and ConnectButtons both read an empty buildPanel as "panel made".
  buildPanel = nullptr;
  build();
  // Before the popup's first frame the panel's own first frame is still to come, as it was for a panel made
  // with the popup. After it, the panel is put as that frame would have left it: reset, hidden, wired.
  if (!started_) return;
  for (com::kelvane::animation::AnimatorBase* animator : AnimatorUtils::GetAnimators(&gameObject()))
    animator->FirstFrameReset();
  WireButtons();
}

void NotificationPopup::Show() {
  EnsurePanel();
  engine::Weak<NotificationPopup> self(this);
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), [self] {
    if (self) self->OnShow();
  });
}

void NotificationPopup::Hide() { AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr); }

void NotificationPopup::OnShow() {
  if (Zizedarurer* tracker = Zizedarurer::Instance())
    tracker->Track(Zizedarurer::AR_PROMPT, {{"contentName", Zizedarurer::AR_PROMPT2}});
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot(sound_ids::kDosNotification);
  if (engine::Transform* layer = transform().parent()) layer->SetAsLastSibling();
}

void NotificationPopup::SetMessage(const std::string& message) {
  EnsurePanel();
  if (engine::ui::Text* text = messageText.get())
    text->text = message;
  else
    engine::log::Warning("=>" + gameObject().name + ", messageText not set");
}

void NotificationPopup::HideThen(Callback then) {
  engine::Weak<NotificationPopup> self(this);
  AnimatorUtils::HideAnimationsInObject(&gameObject(), [self, then = std::move(then)] {
    if (self && then) then();
  });
}

void NotificationPopup::OnCloseButtonPress() {
  Hide();
  // Runs at once, without waiting for the hide animation as a step given to HideThen does.
  if (onClose_) onClose_();
}

void NotificationPopup::ConnectButtons(Callback onContinue, Callback onClose) {
  onClose_ = std::move(onClose);
  onContinue_ = std::move(onContinue);
  // Set even while the panel is unbuilt, so that a later EnsurePanel resets and wires it instead
  // of leaving that to a first frame already past.
  started_ = true;
  // A panel still to make is wired when it is made.
  if (!buildPanel) WireButtons();
}

void NotificationPopup::WireButtons() {
  if (auto* button = closeButton.get())
    closeConnection_ = button->OnClickFinished.Connect([this] { OnCloseButtonPress(); });
  else
    engine::log::Warning("=>" + gameObject().name + ", closeButton not set");
  if (auto* button = continueButton.get())
    continueConnection_ = button->OnClickFinished.Connect(onContinue_);
  else
    engine::log::Warning("=>" + gameObject().name + ", continueButton not set");
}

void NotificationPopup::RearmScanners() {
  for (std::string_view key : {keys::kAlreadyCollected, notification_keys::kIgnoreScanning}) {
    engine::prefs::SetInt(key, 0);
    engine::prefs::Save();
  }
}

}  // namespace com::kelvane::glowtide
