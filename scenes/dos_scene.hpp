#pragma once
// The day-of-show objects of the scenes. The senders and the collection popups with their tiles and
// openers are kept across loads (a target found in the lobby opens its popup there); each scene sets its
// own screens on them as it loads. Sessions and tests press the buttons by these names.
#include <string_view>

#include "engine/object.hpp"

class CamConfetti;

namespace com::kelvane::glowtide {

class DataManager;

namespace dos_names {
// Kept: the collection popups, on the kept screens' canvas.
inline constexpr std::string_view kCollectionPopups = "CollectionPopups";
inline constexpr std::string_view kPackCollectionUI = "PackCollectionUI";
inline constexpr std::string_view kPackCollectionOverlay = "PackCollectionOverlay";
inline constexpr std::string_view kCollectedBadge = "CollectedBadge";
inline constexpr std::string_view kBadgeContinueButton = "BadgeContinueButton";
inline constexpr std::string_view kViewBadgesButton = "ViewBadgesButton";
inline constexpr std::string_view kCurrentCollectionOpener = "CurrentCollectionOpener";
inline constexpr std::string_view kPackCurrentCollectionUI = "PackCurrentCollectionUI";
inline constexpr std::string_view kCurrentCollectionContinueButton = "CurrentCollectionContinueButton";
inline constexpr std::string_view kBadgeSlot = "BadgeSlot";
inline constexpr std::string_view kPackBadgesCompleteRedeemUI = "PackBadgesCompleteRedeemUI";
inline constexpr std::string_view kCompleteRedeemContinueButton = "CompleteRedeemContinueButton";
inline constexpr std::string_view kPackCollectedUI = "PackCollectedUI";
inline constexpr std::string_view kPackStickerCollectedOpener = "PackStickerCollectedOpener";
inline constexpr std::string_view kPackStickerCollectionUI = "PackStickerCollectionUI";
inline constexpr std::string_view kPackOverviewContinueButton = "PackOverviewContinueButton";
inline constexpr std::string_view kPack3DAwardUI = "Pack3DAwardUI";
inline constexpr std::string_view kAwardContinueButton = "AwardContinueButton";
inline constexpr std::string_view kCamConfetti = "CamConfetti";
// The lobby: the mode tiles and the intro, marker and end screens.
inline constexpr std::string_view kDosCanvas = "DOSCanvas";
// The lobby's place for the show-mode tiles; made here when the lobby has none.
inline constexpr std::string_view kModeTiles = "DosModeTiles";
inline constexpr std::string_view kPreModeTile = "PreModeTile";
inline constexpr std::string_view kDayModeTile = "DayModeTile";
inline constexpr std::string_view kLiveModeTile = "LiveModeTile";
inline constexpr std::string_view kLiveCheckItButton = "DOSLiveCheckItButton";
inline constexpr std::string_view kGleamcupTitle = "GleamcupTitle";
inline constexpr std::string_view kGlimmerDashTitle = "GlimmerDashTitle";
inline constexpr std::string_view kComingSoon = "ComingSoon";
inline constexpr std::string_view kDosIntroUI = "DOSIntroUI";
inline constexpr std::string_view kDosIntroContinue = "DOSIntroContinueButton";
inline constexpr std::string_view kDosIntroCancel = "DOSIntroCancelButton";
inline constexpr std::string_view kDosEndScreenUI = "DOSEndScreenUI";
inline constexpr std::string_view kDosFeedButton = "DOSFeedButton";
inline constexpr std::string_view kMarkersIntroUI = "MarkersIntroUI";
inline constexpr std::string_view kMarkersIntroContinue = "MarkersIntroContinueButton";
inline constexpr std::string_view kMarkersIntroCancel = "MarkersIntroCancelButton";
inline constexpr std::string_view kMarkersInstructionsUI = "MarkersInstructionsUI";
inline constexpr std::string_view kMarkersBackButton = "MarkersBackButton";
inline constexpr std::string_view kPellamTarget = "Pellam_Brackwater";
// The day-of-show scene: the scanner, the instructions and the main overlay.
inline constexpr std::string_view kQrCodeReader = "QRCodeReader";
inline constexpr std::string_view kScanLine = "ScanLine";
inline constexpr std::string_view kScanLineGreen = "ScanLineGreen";
inline constexpr std::string_view kDosInstructionsUI = "DOSInstructionsUI";
inline constexpr std::string_view kDosInstructionsPanel = "Instructions";
inline constexpr std::string_view kDosBackButton = "DOSBackButton";
inline constexpr std::string_view kDosMainUI = "DOSMainUI";
inline constexpr std::string_view kDosCloseButton = "CloseButton";
}  // namespace dos_names

// The kept collection popups under `canvas`, set on their senders; the award popup also on `dm`. Answers
// the confetti they start.
CamConfetti* BuildCollectionPopups(engine::GameObject* canvas, DataManager& dm);
// The lobby's day-of-show objects: the mode tiles (set on DosModes) and the intro, marker and end screens.
void BuildDosLobby();
// The day-of-show scene's scanner and overlays, set on the on-site notice, the sender and the popups.
void BuildDosScanner();

}  // namespace com::kelvane::glowtide
