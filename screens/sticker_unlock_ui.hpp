#pragma once
// The popup that announces a newly unlocked sticker: every unlock of the content model is remembered and
// switches the app to StickerUnlock, where the popup shows and then plays the unlock sound. Its sticker
// button opens the unlocked sticker as a host deep link would; its feed button hands the user back to
// the host app.
#include "content/application_data.hpp"
#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::animation {
class ButtonAnimator;
}

namespace com::kelvane::glowtide {

class StickerUnlockUI : public engine::Component {
 public:
  ApplicationData* applicationData = &ApplicationData::Shared();
  engine::Weak<com::kelvane::animation::ButtonAnimator> stickerButton;
  engine::Weak<com::kelvane::animation::ButtonAnimator> feedButton;
  // The last record unlocked; none until the first unlock.
  BundleMetaRef unlockedBundleMeta;

  void OnContentUnlocked(BundleMetaRef meta);
  void OnStateChange(utils::State state);
  void Show();
  void PlayUnlockAudio();
  void Hide();
  void OnStickerButtonPress();
  void ShowSticker();
  void OnFeedButtonPress();
  void CloseApp();

 protected:
  void Awake() override;
  // The scene sets the buttons after creation, so they are wired on the first frame.
  void Start() override;
  void OnDestroy() override;

 private:
  // Hides every animator under the popup and runs `then` once hidden, unless the popup is gone.
  void HideThen(void (StickerUnlockUI::*then)());

  engine::Connection stateConnection_;
  engine::Connection unlockConnection_;
  engine::Connection stickerConnection_;
  engine::Connection feedConnection_;
};

}  // namespace com::kelvane::glowtide
