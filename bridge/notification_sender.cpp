/*
 * Passes a day-of-show notice to the popup together with the content id for its deep link; with no
 * popup it returns before the text is logged.
 */
#include "bridge/notification_sender.hpp"

#include "engine/log.hpp"

namespace com::kelvane::glowtide {

void NotificationSender::SendNotifcation(const std::string& description, const std::string& contentId) {
  NotificationUI* popup = notificationUI.get();
  if (popup == nullptr) {
    engine::log::Error("notificationUI is NULL and not defined");
    return;
  }
  engine::log::Error("NotificationUI=>::SendNotifcation, message[" + description + "] deeplink[" + contentId + "]");
  popup->ShowNotificationWithDeepLink(description, contentId);
}

}  // namespace com::kelvane::glowtide
