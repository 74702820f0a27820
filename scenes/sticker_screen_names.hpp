#pragma once
// Object names of the sticker screen and the sticker-unlocked popup that sessions and tests
// press or find. The screen and its rail keep the names the data manager finds them by
// ("Stickers", "StickersCarousel"); the rail's cells are named after their stickers (StickerCellName).
#include <string_view>

namespace com::kelvane::glowtide::sticker_screen_names {

inline constexpr std::string_view kStickersPanel = "StickersPanel";
inline constexpr std::string_view kPackTitle = "PackTitle";
inline constexpr std::string_view kStickersHeaderBand = "StickersHeaderBand";
inline constexpr std::string_view kBackButton = "StickersBackButton";
inline constexpr std::string_view kRailContent = "Content";
inline constexpr std::string_view kRailCellTemplate = "StickerCarouselItem";
inline constexpr std::string_view kEmptyMessage = "NoStickersMessage";
// Where the capture screen puts its photo/video selector.
inline constexpr std::string_view kInstructions = "StickersInstructions";
inline constexpr std::string_view kTouchBlocker = "StickersTouchBlocker";
inline constexpr std::string_view kDownloadArea = "StickersDownloadArea";

inline constexpr std::string_view kStickerUnlockPopup = "StickerUnlock";
inline constexpr std::string_view kStickerUnlockPanel = "StickerUnlockPanel";
inline constexpr std::string_view kStickerUnlockStickerButton = "StickerUnlockStickerButton";
inline constexpr std::string_view kStickerUnlockFeedButton = "StickerUnlockFeedButton";

}  // namespace com::kelvane::glowtide::sticker_screen_names
