/*
 * Connects the clue-hunt popup to its buttons, the application state and the deep linker, with the
 * state watch made in Awake and the buttons wired in Start.
 */
#include "bridge/notification_hth_qr_ui.hpp"

#include "bridge/deep_linker.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

void NotificationHthQrUI::Awake() {
  using com::kelvane::utils::StateMachine;
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](ApplicationStates::State state) {
    if (state == ApplicationStates::State::HuntTheHint || state == ApplicationStates::State::HTHMainMenu) Hide();
  });
}

void NotificationHthQrUI::Start() {
  ConnectButtons([this] { OnContinueButtonPress(); });
}

void NotificationHthQrUI::ShowNotification(const std::string& message) {
  SetMessage(message);
  Show();
}

void NotificationHthQrUI::OnContinueButtonPress() {
  HideThen([] {
    if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToHTH();
  });
  // Kept out of the hide callback, so the flags are reset even if the popup is gone before the
  // animation ends.
  RearmScanners();
}

void NotificationHthQrUI::GoToMainMenu() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToLobby();
}

}  // namespace com::kelvane::glowtide
