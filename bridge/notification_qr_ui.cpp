#include "bridge/notification_qr_ui.hpp"

#include "bridge/deep_linker.hpp"
#include "framework/ui/animator_utils.hpp"

namespace com::kelvane::glowtide {

void NotificationQrUI::Start() {
  ConnectButtons([this] { OnContinueButtonPress(); });
}

void NotificationQrUI::ShowNotification(const std::string& message) {
  SetMessage(message);
  Show();
  if (engine::GameObject* overlay = dosInstructionUI.get())
    com::kelvane::animation::AnimatorUtils::HideAnimationsInObject(overlay, nullptr);
}

void NotificationQrUI::OnContinueButtonPress() {
  HideThen([] {
    if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToQrCodeReader();
  });
  if (engine::GameObject* button = dosCloseButton.get()) button->SetActive(true);
  if (engine::GameObject* panel = dosInstructions.get()) panel->SetActive(true);
  RearmScanners();
}

void NotificationQrUI::GoToMainMenu() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToLobby();
}

}  // namespace com::kelvane::glowtide
