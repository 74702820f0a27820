#pragma once
// The on-site notice: the content model refused a scanned on-site QR code.
// Continue re-arms the scanners and goes back to the day-of-show scanner;
// close only hides.
#include <string>

#include "bridge/notification_popup.hpp"

namespace com::kelvane::glowtide {

class NotificationQrUI : public NotificationPopup {
 public:
  // Set by the scene. The day-of-show overlays join with the day-of-show
  // screens; until then the scene gives the objects this popup touches: the
  // scanning instructions overlay (hidden through its animators), that
  // overlay's instruction panel and the main overlay's close button.
  engine::Weak<engine::GameObject> dosInstructionUI;
  engine::Weak<engine::GameObject> dosInstructions;
  engine::Weak<engine::GameObject> dosCloseButton;
  // Nothing sets it.
  std::string deepLinkContentId;

  void ShowNotification(const std::string& message);
  void OnContinueButtonPress();
  void GoToMainMenu();

 protected:
  void Start() override;
};

}  // namespace com::kelvane::glowtide
