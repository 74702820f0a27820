#pragma once
// Sender of the day-of-show notice. A notice sent while no popup is set is
// logged and lost; nothing is queued.
#include <string>

#include "bridge/notification_ui.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class NotificationSender : public KelvaneKit::Singleton<NotificationSender> {
 public:
  // Set by the scene.
  engine::Weak<NotificationUI> notificationUI;

  // The method name is spelled so by every sender.
  void SendNotifcation(const std::string& description, const std::string& contentId);
};

}  // namespace com::kelvane::glowtide
