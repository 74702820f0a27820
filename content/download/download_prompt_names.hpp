#pragma once
// Object names the download prompts, their scene builder and the data manager
// agree on.
#include <string_view>

namespace com::quenbury::glowtide::prompt_names {

// The prompt components' objects; each sits under a prompt group of its own.
inline constexpr std::string_view kDownloadPacks = "DownloadPacks";
inline constexpr std::string_view kDownloadStickers = "DownloadStickers";
inline constexpr std::string_view kDownloadPacksGroup = "DownloadPacksGroup";
inline constexpr std::string_view kDownloadStickersGroup = "DownloadStickersGroup";

// Screens the data manager finds by name.
inline constexpr std::string_view kStickers = "Stickers";
inline constexpr std::string_view kStickersCarousel = "StickersCarousel";

// Panels and buttons, prefixed in the scene with the prompt's short name
// ("Packs" or "Stickers") so that each name is unique. Only the button that
// starts a download has "Download" in its name.
inline constexpr std::string_view kPacksPrefix = "Packs";
inline constexpr std::string_view kStickersPrefix = "Stickers";

inline constexpr std::string_view kQuestionPanel = "Question";
inline constexpr std::string_view kRemainingPanel = "RemainingButton";
inline constexpr std::string_view kLargeDownloadPanel = "LargeSizeWarning";
inline constexpr std::string_view kInternetWarningPanel = "NoInternetWarning";
inline constexpr std::string_view kProgressPanel = "Progress";
inline constexpr std::string_view kProgressBar = "ProgressBar";
inline constexpr std::string_view kLargeDownloadDescription = "LargeSizeDescription";
inline constexpr std::string_view kRemainingLabel = "RemainingCount";

inline constexpr std::string_view kDownloadButton = "DownloadButton";
inline constexpr std::string_view kNotNowButton = "NotNowButton";
inline constexpr std::string_view kWiFiProceedButton = "WiFiProceedButton";
inline constexpr std::string_view kWiFiCancelButton = "WiFiCancelButton";
inline constexpr std::string_view kInternetSettingsButton = "InternetSettingsButton";
inline constexpr std::string_view kInternetOKButton = "InternetOKButton";

}  // namespace com::quenbury::glowtide::prompt_names
