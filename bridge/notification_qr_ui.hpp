#pragma once
// The on-site notice: the content model refused a scanned on-site QR code.
// Continue re-arms the scanners and goes back to the day-of-show scanner;
// close hides it and gives the scanner's back button back.
#include <string>

#include "bridge/notification_popup.hpp"

namespace com::kelvane::glowtide {

class DOSIntructionsUI;
class DOSMainUI;

class NotificationQrUI : public NotificationPopup {
 public:
  // Set by the day-of-show scene as it loads: the scanning instructions
  // (hidden when the notice opens, their instructions object switched back on
  // by Continue) and the main overlay, whose close button Continue restores.
  engine::Weak<DOSIntructionsUI> dOSIntructionsUI;
  engine::Weak<DOSMainUI> dosMainUI;
  // Nothing sets it.
  std::string deepLinkContentId;

  void ShowNotification(const std::string& message);
  void OnContinueButtonPress();
  void OnCloseButtonPressed();
  void GoToMainMenu();

 protected:
  void Start() override;
};

}  // namespace com::kelvane::glowtide
