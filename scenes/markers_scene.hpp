#pragma once
// The markers scene's clue-hunt objects. Sessions and tests press the buttons by these names.
#include <string_view>

#include "engine/object.hpp"

class CamConfetti;

namespace com::kelvane::glowtide {

namespace markers_names {
inline constexpr std::string_view kHuntCanvas = "HTHCanvas";
inline constexpr std::string_view kHuntPopupsCanvas = "HTHPopupsCanvas";
inline constexpr std::string_view kScanner = "HTHQRCodeReader";
inline constexpr std::string_view kScanLineOrange = "ScanLineOrange";
inline constexpr std::string_view kScanLineGreen = "ScanLineGreen";
inline constexpr std::string_view kQrHint = "ScanLineQRCode";
inline constexpr std::string_view kScannerInstructions = "ScannerInstructions";
inline constexpr std::string_view kScannerInstructionText = "ScannerInstructionText";
inline constexpr std::string_view kHotspotCamera = "HotspotCamera";
inline constexpr std::string_view kHotspotScreen = "HuntAHintUI";
// A layout's root is this prefix and its index (0 portrait 4:3, 1 portrait 16:9, 2 and 3 landscape).
inline constexpr std::string_view kLayoutPrefix = "Screengrab";
inline constexpr std::string_view kClueFrame = "SnapshotImage";
inline constexpr std::string_view kClueImage = "ClueImage";
inline constexpr std::string_view kTick = "Tick";
inline constexpr std::string_view kCross = "Cross";
inline constexpr std::string_view kBack = "HTHQRCaptureBack";
inline constexpr std::string_view kBackButton = "HTHBackButton";
inline constexpr std::string_view kScannerTooltip = "SQSCodeReaderTooltipUI";
inline constexpr std::string_view kPopupMedal = "PopupMedal";
inline constexpr std::string_view kCodeDetectedPopup = "QRCodeDetectedPopupUI";
inline constexpr std::string_view kHuntThisHintButton = "HuntThisHintButton";
inline constexpr std::string_view kClueFoundPopup = "ClueFoundPopupUI";
inline constexpr std::string_view kClueKeepPlayingButton = "ClueKeepPlayingButton";
inline constexpr std::string_view kClueViewMedalsButton = "ClueViewMedalsButton";
inline constexpr std::string_view kBobCollectedPopup = "BobCollectedPopupUI";
inline constexpr std::string_view kBobKeepPlayingButton = "BobKeepPlayingButton";
inline constexpr std::string_view kBobViewMedalsButton = "BobViewMedalsButton";
// Kept across loads, on the kept screens' canvas: the medal menu's tiles open it in either scene.
inline constexpr std::string_view kMedalDetailPopup = "BobClickedOnPopupUI";
inline constexpr std::string_view kMedalDetailCloseButton = "MedalDetailCloseButton";
}  // namespace markers_names

// The clue hunt's scanner, hotspot screen, back button, tooltip and code popups, set on the sender.
void BuildMarkersHunt();
// The medal-detail popup under the kept `canvas`, starting the kept popups' `confetti`, set on the sender.
void BuildMedalDetailPopup(engine::GameObject* canvas, CamConfetti* confetti);

}  // namespace com::kelvane::glowtide
