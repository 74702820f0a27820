#pragma once
// The day-of-show notice: the host published a day-of-show tile while the user
// is elsewhere. Continue takes the day-of-show route; close only hides.
#include <string>

#include "bridge/notification_popup.hpp"

namespace com::kelvane::glowtide {

class NotificationUI : public NotificationPopup {
 public:
  // Stored with the notice; continue takes the day-of-show route whatever it holds.
  std::string deepLinkContentId;

  void ShowNotificationWithDeepLink(const std::string& message, const std::string& contentId);
  void Show();
  void OnContinueButtonPress();

 protected:
  void Start() override;
};

}  // namespace com::kelvane::glowtide
