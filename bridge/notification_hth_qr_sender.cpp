/*
 * Hands a clue-hunt notice straight to the popup, checking on each send that the popup still
 * exists.
 */
#include "bridge/notification_hth_qr_sender.hpp"

#include "engine/log.hpp"

namespace com::kelvane::glowtide {

void NotificationHthQrSender::SendNotifcation(const std::string& message) {
  if (NotificationHthQrUI* popup = notificationUI.get())
    popup->ShowNotification(message);
  else
    engine::log::Error("NotificationHthQrUI is NULL and not defined");
}

}  // namespace com::kelvane::glowtide
