#pragma once
// Sender of the day-of-show notice popup. Until the popup exists the notice is
// only logged.
#include <string>

#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class NotificationSender : public KelvaneKit::Singleton<NotificationSender> {
 public:
  // The method name is spelled so by every sender.
  void SendNotifcation(const std::string& description, const std::string& contentId);
};

}  // namespace com::kelvane::glowtide
