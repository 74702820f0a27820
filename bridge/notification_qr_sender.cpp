/*
 * Logs each on-site notice before looking for the popup, so its text is on record even when there
 * is none to show it.
 */
#include "bridge/notification_qr_sender.hpp"

#include "engine/log.hpp"

namespace com::kelvane::glowtide {

void NotificationQrSender::SendNotifcation(const std::string& message) {
  engine::log::Info("=>NotificationQrSender::SendNotifcation, message[" + message + "]");
  if (NotificationQrUI* popup = notificationUI.get())
    popup->ShowNotification(message);
  else
    engine::log::Error("NotificationQrUI is NULL and not defined");
}

}  // namespace com::kelvane::glowtide
