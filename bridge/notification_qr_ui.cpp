#include "bridge/notification_qr_ui.hpp"

#include "bridge/deep_linker.hpp"
#include "collection/collection_popup.hpp"
#include "showday/dos_screens.hpp"

namespace com::kelvane::glowtide {

void NotificationQrUI::Start() {
  ConnectButtons([this] { OnContinueButtonPress(); }, [this] { OnCloseButtonPressed(); });
}

void NotificationQrUI::ShowNotification(const std::string& message) {
  SetMessage(message);
  Show();
  if (DOSIntructionsUI* instructions = dOSIntructionsUI.get()) instructions->Hide();
}

void NotificationQrUI::OnContinueButtonPress() {
  HideThen([] {
    if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToQrCodeReader();
  });
  SetCloseButton(dosMainUI.get(), true);
  SetInstructions(dOSIntructionsUI.get(), true);
  RearmScanners();
}

// The notice hid the scanning instructions and their back button, and the scanner has put its view away: a
// close that only hid the notice left a screen with nothing to press. The back button comes back, the
// instructions stay off (scanning stays paused until the scanner opens again, as the flags say).
void NotificationQrUI::OnCloseButtonPressed() {
  if (DOSIntructionsUI* instructions = dOSIntructionsUI.get()) {
    SetInstructions(instructions, false);
    instructions->Show();
  }
}

void NotificationQrUI::GoToMainMenu() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToLobby();
}

}  // namespace com::kelvane::glowtide
