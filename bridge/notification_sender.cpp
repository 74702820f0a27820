#include "bridge/notification_sender.hpp"

#include "engine/log.hpp"

namespace com::kelvane::glowtide {

void NotificationSender::SendNotifcation(const std::string& description, const std::string& contentId) {
  engine::log::Error("notificationUI is NULL and not defined");
  engine::log::Info("=>NotificationSender::SendNotifcation, message[" + description + "] contentId[" + contentId + "]");
}

}  // namespace com::kelvane::glowtide
