#pragma once
// Sender of the on-site notice. A notice sent while no popup is set is logged
// and lost; nothing is queued.
#include <string>

#include "bridge/notification_qr_ui.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class NotificationQrSender : public KelvaneKit::Singleton<NotificationQrSender> {
 public:
  // Set by the scene.
  engine::Weak<NotificationQrUI> notificationUI;

  void SendNotifcation(const std::string& message);
};

}  // namespace com::kelvane::glowtide
