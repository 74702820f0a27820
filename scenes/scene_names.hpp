#pragma once
// Scene paths and the object names and tags that code and scenes agree on.
#include <string_view>

#include "engine/camera.hpp"

namespace com::kelvane::glowtide::scene_names {

// Scenes, by the path they are registered under. The boot scene is loaded once, at start.
inline constexpr std::string_view kBootScene = "Scenes/Boot";
inline constexpr std::string_view kLobbyScene = "Scenes/Lobby";
inline constexpr std::string_view kMarkersScene = "Scenes/Markers";
inline constexpr std::string_view kDayOfShowScene = "Scenes/DayOfShow";
inline constexpr std::string_view kIdleScene = "Scenes/Idle";

// The host sends its messages to this object; the name is agreed with the host.
inline constexpr std::string_view kNativeBridgeObject = "NativeBridge";
inline constexpr std::string_view kDebugMenuObject = "DebugMenu";
inline constexpr std::string_view kMainCameraObject = "Main Camera";
inline constexpr std::string_view kMainCameraTag = engine::kMainCameraTag;
inline constexpr std::string_view kLightObject = "Directional Light";

// Boot scene objects: the managers kept across loads, and the start-up chain (not kept).
inline constexpr std::string_view kManagersObject = "Managers";
inline constexpr std::string_view kSoundPlayerObject = "SoundPlayer";
inline constexpr std::string_view kStartUpObject = "StartUp";
inline constexpr std::string_view kIdleModeObject = "IdleMode";

// The permission screens, kept across loads. Sessions and tests press their buttons by these names.
inline constexpr std::string_view kPermissionCanvas = "PermissionCanvas";
inline constexpr std::string_view kAllowCameraObject = "AllowCamera";
inline constexpr std::string_view kAllowSaveObject = "AllowSave";
inline constexpr std::string_view kPermissionPanel = "Panel";
inline constexpr std::string_view kAllowMessage = "AllowMsg";
inline constexpr std::string_view kErrorMessage = "ErrorMsg";
inline constexpr std::string_view kContinueButton = "Continue";
inline constexpr std::string_view kCancelButton = "Cancel";
inline constexpr std::string_view kSettingsButton = "Settings";

// Object templates of the authored content, named by the asset bundles' template assets.
inline constexpr std::string_view kWhackAMoleTemplate = "WhackAMoleGame";
inline constexpr std::string_view kBaseballTemplate = "BaseballGame";
inline constexpr std::string_view kFootballTemplate = "FootballGame";
inline constexpr std::string_view kBasketballTemplate = "BasketballGame";
inline constexpr std::string_view kBasketballDosTemplate = "BasketballDosGame";
inline constexpr std::string_view kAuthoredStickerTemplate = "AuthoredSticker";

}  // namespace com::kelvane::glowtide::scene_names
