#include "bridge/notification_qr_sender.hpp"

#include "engine/log.hpp"

namespace com::kelvane::glowtide {

void NotificationQrSender::SendNotifcation(const std::string& message) {
  engine::log::Error("NotificationQrUI is NULL and not defined");
  engine::log::Info("=>NotificationQrSender::SendNotifcation, message[" + message + "]");
}

}  // namespace com::kelvane::glowtide
