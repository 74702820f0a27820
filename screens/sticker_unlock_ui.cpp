/*
 * Ties the unlock popup to the state machine: an unlock only stores its record and requests a
 * state, and the state change that follows shows the popup or hides it. Both buttons hide the
 * popup first and pass their real action as the hide's callback.
 */
#include "screens/sticker_unlock_ui.hpp"

#include "bridge/deep_linker.hpp"
#include "bridge/native_bridge.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/settings/once_stored.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/button_animator.hpp"

namespace com::kelvane::glowtide {

using com::kelvane::animation::AnimatorUtils;
using utils::State;
using utils::StateMachine;

void StickerUnlockUI::Awake() {
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  if (applicationData != nullptr)
    unlockConnection_ =
        applicationData->OnContentUnlocked.Connect(Life(), [this](BundleMetaRef m) { OnContentUnlocked(m); });
}

void StickerUnlockUI::Start() {
  if (stickerButton)
    stickerConnection_ = stickerButton->OnClickFinished.Connect(Life(), [this] { OnStickerButtonPress(); });
  if (feedButton) feedConnection_ = feedButton->OnClickFinished.Connect(Life(), [this] { OnFeedButtonPress(); });
}

void StickerUnlockUI::OnDestroy() {
  stateConnection_.Reset();
  unlockConnection_.Reset();
  stickerConnection_.Reset();
  feedConnection_.Reset();
}

void StickerUnlockUI::OnContentUnlocked(BundleMetaRef meta) {
  // The user hears of the unlock only once the app data file holding it is written (its save starts right
  // after this event): a kill after the popup never takes back the sticker it announced.
  utils::TellOnceWritten(
      *this,
      [this, meta = std::move(meta)]() mutable {
        // Stored before the state change, since the popup's sticker button reads it. A second
        // unlock replaces the first, so the button opens the later sticker.
        unlockedBundleMeta = std::move(meta);
        if (StateMachine* machine = StateMachine::Instance()) machine->ChangeState(State::StickerUnlock);
      },
      "TellUnlockWritten");
}

void StickerUnlockUI::OnStateChange(State state) {
  // A change between two other states, such as Packs to Stickers, also calls Hide, so Hide must
  // stay harmless while the popup is down.
  if (state == State::StickerUnlock)
    Show();
  else
    Hide();
}

void StickerUnlockUI::Show() {
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), [self = engine::Weak<StickerUnlockUI>(this)] {
    if (self) self->PlayUnlockAudio();
  });
}

void StickerUnlockUI::PlayUnlockAudio() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot(sound_ids::kStickerUnlocked);
}

void StickerUnlockUI::Hide() { AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr); }

void StickerUnlockUI::HideThen(void (StickerUnlockUI::*then)()) {
  // The weak handle is resolved when the callback runs, not at the press, and `then` is copied
  // because HideThen may have returned by that time.
  AnimatorUtils::HideAnimationsInObject(&gameObject(), [self = engine::Weak<StickerUnlockUI>(this), then] {
    if (StickerUnlockUI* popup = self.get()) (popup->*then)();
  });
}

void StickerUnlockUI::OnStickerButtonPress() {
  if (unlockedBundleMeta) HideThen(&StickerUnlockUI::ShowSticker);
}

void StickerUnlockUI::ShowSticker() {
  // Tested again because this runs after the hide. The id is read here too, so an unlock stored
  // during the hide is the one opened.
  if (!unlockedBundleMeta) return;
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkedContentWithId(unlockedBundleMeta->id);
}

// Needs no record, so unlike the sticker button it works before the first unlock.
void StickerUnlockUI::OnFeedButtonPress() { HideThen(&StickerUnlockUI::CloseApp); }

void StickerUnlockUI::CloseApp() {
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->CloseCameraApp();
}

}  // namespace com::kelvane::glowtide
