#include "bridge/notification_qr_ui.hpp"

#include "bridge/deep_linker.hpp"
#include "collection/collection_popup.hpp"
#include "showday/dos_screens.hpp"

namespace com::kelvane::glowtide {

void NotificationQrUI::Start() {
  ConnectButtons([this] { OnContinueButtonPress(); });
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

void NotificationQrUI::GoToMainMenu() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToLobby();
}

}  // namespace com::kelvane::glowtide
