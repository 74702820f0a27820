#pragma once
// Scene paths and the object names and tags that code and scenes agree on.
#include <string_view>

namespace com::kelvane::glowtide::scene_names {

inline constexpr std::string_view kBootScene = "Scenes/Boot";

// The host sends its messages to this object; the name is agreed with the host.
inline constexpr std::string_view kNativeBridgeObject = "NativeBridge";
inline constexpr std::string_view kDebugMenuObject = "DebugMenu";
inline constexpr std::string_view kMainCameraObject = "Main Camera";
inline constexpr std::string_view kMainCameraTag = "MainCamera";

}  // namespace com::kelvane::glowtide::scene_names
