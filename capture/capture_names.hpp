/*
 * Gathers the texts by which capture code and scene find the same objects, plus one file path and
 * one settings key. The compiler checks a constant's name but not its text, so a text changed here
 * must also change wherever it is spelled out by hand. All are views of string literals, which
 * live as long as the program, so they can be kept without copying.
 */
#pragma once
// Names the capture screen's code and its scene agree on, and the stored setting of the last video.
#include <string_view>

namespace com::kelvane::glowtide::capture_names {

inline constexpr std::string_view kPicture = "Picture";
inline constexpr std::string_view kShutter = "Shutter";
inline constexpr std::string_view kModeSelector = "CaptureModeSelector";
inline constexpr std::string_view kPhotoMode = "PhotoMode";
inline constexpr std::string_view kVideoMode = "VideoMode";
inline constexpr std::string_view kModeIcon = "CaptureModeIcon";
inline constexpr std::string_view kFlash = "PictureFlash";
inline constexpr std::string_view kThumb = "PicturePreviewThumb";
inline constexpr std::string_view kPreview = "FullScreenPicturePreview";
inline constexpr std::string_view kPreviewOverlay = "PreviewOverlay";
inline constexpr std::string_view kPreviewBack = "PreviewBack";
inline constexpr std::string_view kVideoPreview = "VideoPreview";
inline constexpr std::string_view kVideoPreviewSave = "VideoPreviewSave";
inline constexpr std::string_view kVideoPreviewDismiss = "VideoPreviewDismiss";
inline constexpr std::string_view kVideoConverting = "VideoConverting";
inline constexpr std::string_view kVideoConfirmSave = "VideoConfirmSave";
inline constexpr std::string_view kVideoSaveYes = "VideoSaveYes";
inline constexpr std::string_view kVideoSaveNo = "VideoSaveNo";
// The text differs from the constant's name; a lookup has to match the text.
inline constexpr std::string_view kVideoRecorder = "VideoCaptureDriver";
inline constexpr std::string_view kCaptureCanvas = "CaptureCanvas";
inline constexpr std::string_view kSponsorHolder = "Sponsor LOGO Cam";
inline constexpr std::string_view kSponsorLogoARCam = "SponsorLogoARCam";
inline constexpr std::string_view kSponsorPlanePortrait = "SponsorPlanePortrait";
inline constexpr std::string_view kSponsorPlaneLandscape = "SponsorPlaneLandscape";
inline constexpr std::string_view kWatermarkARCam = "WatermarkARCam";
inline constexpr std::string_view kWatermarkARCamLandscape = "WatermarkARCamLandscape";
inline constexpr std::string_view kSponsoredLogo = "SponsoredLogo";
inline constexpr std::string_view kSponsorButton = "SponsorButton";
inline constexpr std::string_view kSponsorBumper = "SponsorBumper";
inline constexpr std::string_view kSponsorContinue = "SponsorContinue";
// The watermark drawn into every photo, in the read-only data folder.
inline constexpr std::string_view kWatermarkFile = "Images/watermark.png";

// PictureUI reads this key when it saves a video without an open take, and deletes it when it
// holds the path of a declined video. With another text, a path already stored under this one
// would no longer be found.
inline constexpr std::string_view kVideoPathKey = "videopath";

}  // namespace com::kelvane::glowtide::capture_names
