#pragma once
// Sender of the on-site notice popup. Until the popup exists the notice is
// only logged.
#include <string>

#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class NotificationQrSender : public KelvaneKit::Singleton<NotificationQrSender> {
 public:
  void SendNotifcation(const std::string& message);
};

}  // namespace com::kelvane::glowtide
