#pragma once
// The three notice popups as scene content: one layer each under a canvas,
// with the message and the cancel and continue buttons (made when the popup
// first shows or takes a message), set on their senders.
#include <string_view>

#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class NotificationUI;
class NotificationQrUI;
class NotificationHthQrUI;

namespace notification_popup_names {
inline constexpr std::string_view kNotificationLayer = "NotificationLayer";
inline constexpr std::string_view kNotificationUI = "NotificationUI";
inline constexpr std::string_view kNotificationMessage = "NotificationMessage";
inline constexpr std::string_view kNotificationCancelButton = "NotificationCancelButton";
inline constexpr std::string_view kNotificationContinueButton = "NotificationContinueButton";

inline constexpr std::string_view kNotificationQrLayer = "NotificationQrLayer";
inline constexpr std::string_view kNotificationQrUI = "NotificationQrUI";
inline constexpr std::string_view kNotificationQrMessage = "NotificationQrMessage";
inline constexpr std::string_view kNotificationQrCancelButton = "NotificationQrCancelButton";
inline constexpr std::string_view kNotificationQrContinueButton = "NotificationQrContinueButton";

inline constexpr std::string_view kNotificationHthQrLayer = "NotificationHthQrLayer";
inline constexpr std::string_view kNotificationHthQrUI = "NotificationHthQrUI";
inline constexpr std::string_view kNotificationHthQrMessage = "NotificationHthQrMessage";
inline constexpr std::string_view kNotificationHthQrCancelButton = "NotificationHthQrCancelButton";
inline constexpr std::string_view kNotificationHthQrContinueButton = "NotificationHthQrContinueButton";
}  // namespace notification_popup_names

struct NotificationPopups {
  NotificationUI* notification = nullptr;
  NotificationQrUI* qr = nullptr;
  NotificationHthQrUI* hthQr = nullptr;
};

// Builds the popups, hidden, under `canvas` and sets each on its sender. The
// on-site popup's day-of-show overlay objects are left for the day-of-show
// scene to set.
NotificationPopups BuildNotificationPopups(engine::GameObject* canvas);

}  // namespace com::kelvane::glowtide
