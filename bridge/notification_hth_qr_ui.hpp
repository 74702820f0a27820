#pragma once
// The clue-hunt notice. Continue re-arms the scanners and opens the clue-hunt
// scanner; close only hides, and so does entering a clue-hunt menu.
#include <string>

#include "bridge/notification_popup.hpp"
#include "engine/event.hpp"

namespace com::kelvane::glowtide {

class NotificationHthQrUI : public NotificationPopup {
 public:
  void ShowNotification(const std::string& message);
  void OnContinueButtonPress();
  void GoToMainMenu();

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Connection stateConnection_;
};

}  // namespace com::kelvane::glowtide
