#pragma once
// Sender of the clue-hunt notice. A notice sent while no popup is set is
// logged and lost; nothing is queued.
#include <string>

#include "bridge/notification_hth_qr_ui.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class NotificationHthQrSender : public KelvaneKit::Singleton<NotificationHthQrSender> {
 public:
  // Set by the scene.
  engine::Weak<NotificationHthQrUI> notificationUI;

  void SendNotifcation(const std::string& message);
};

}  // namespace com::kelvane::glowtide
