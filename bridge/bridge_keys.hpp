#pragma once
// Texts the bridge and the host agree on, and the stored settings it writes.
#include <string_view>

namespace com::kelvane::glowtide::bridge_keys {

// Outgoing host actions.
inline constexpr std::string_view kReady = "ready";
inline constexpr std::string_view kSleep = "sleep";
inline constexpr std::string_view kClose = "close";
inline constexpr std::string_view kAddToGallery = "addtogallery";
inline constexpr std::string_view kTrack = "track";
inline constexpr std::string_view kLog = "log";
// First text of the reply to every handled message.
inline constexpr std::string_view kActionReceived = "Action Received";

// Stored settings.
inline constexpr std::string_view kShowDebug = "showDebug";
inline constexpr std::string_view kNotNowMandatoryDownload = "notnowmandatorydownload";

}  // namespace com::kelvane::glowtide::bridge_keys
