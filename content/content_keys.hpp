#pragma once
// Stored-setting keys and configuration texts of the content area.
#include <string>
#include <string_view>

namespace com::kelvane::glowtide::keys {

// Per-visit flags written by every configuration.
inline constexpr std::string_view kAlreadyCollected = "alreadyCollected";
inline constexpr std::string_view kBeenAskedMandatoryDownload = "beenAskedMandatoryDownload";
inline constexpr std::string_view kHasShownEvergreenIntro = "hasShownEvergreenIntro";

// "collected" + pack id: 1 once the badge pack has been collected.
inline constexpr std::string_view kPackCollectedPrefix = "collected";

// Game id from character kGameIdPrefixLength on (UTF-16 code units, as the host counts), followed by one
// of these.
inline constexpr std::size_t kGameIdPrefixLength = 10;
inline constexpr std::string_view kSponsorTitleSuffix = "SponsorTitle";
inline constexpr std::string_view kSponsorImageSuffix = "SponsorImage";
inline constexpr std::string_view kSponsorUrlSuffix = "SponsorUrl";

// Download records of a sticker: "downloaded_" + sticker id (+ suffix).
inline constexpr std::string_view kDownloadedPrefix = "downloaded_";
inline constexpr std::string_view kThumbForegroundURLSuffix = "_thumbForegroundURL";
inline constexpr std::string_view kThumbBackgroundURLSuffix = "_thumbBackgroundURL";
inline constexpr std::string_view kSpriteSheetURLSuffix = "_spriteSheetURL";
inline constexpr std::string_view kSoundURLSuffix = "_soundURL";
inline constexpr std::string_view kThumbPathSuffix = "_thumb";
inline constexpr std::string_view kBackgroundPathSuffix = "_background";
inline constexpr std::string_view kImageUrlPathSuffix = "_imageUrl";
inline constexpr std::string_view kSoundUrlPathSuffix = "_soundUrl";

inline std::string Join(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string s;
  s.reserve(a.size() + b.size() + c.size());
  s.append(a).append(b).append(c);
  return s;
}

}  // namespace com::kelvane::glowtide::keys

namespace com::kelvane::glowtide::keys {
// Download size threshold when the configuration gives none.
inline constexpr int kStickerDownloadThresholdInKB = 20000;
}  // namespace com::kelvane::glowtide::keys
