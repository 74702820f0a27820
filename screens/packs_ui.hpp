#pragma once
// The sticker-pack menu (state Packs): the pack buttons with their marks, opening a tapped pack on the
// sticker screen or, when it still has stickers to download, in the download check; the close button
// back to the lobby, or once after each configuration to a pending mandatory download.
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::animation {
class ButtonAnimator;
}

namespace com::kelvane::glowtide {

class PacksUI : public engine::Component {
 public:
  engine::Weak<animation::ButtonAnimator> closeButton;
  // Carries the pack button list.
  engine::Weak<engine::GameObject> menu;

  void OnStateChange(ApplicationStates::State s);
  void Show();
  void Hide();
  void StickersButtonPress(int packId);
  void GoToStickers();
  void GoToDownload();
  void OnCloseButtonPress();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void MarkButtons();
  engine::Connection stateChange_;
  engine::Connection close_;
};

}  // namespace com::kelvane::glowtide
