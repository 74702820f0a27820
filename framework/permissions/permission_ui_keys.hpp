#pragma once
// Stored settings of the permission screens.
#include <string_view>

namespace com::kelvane::glowtide::permission_ui_keys {
// 1 once the camera request screen has been shown (and reported) since the screen was created.
inline constexpr std::string_view kShowPopup = "showpopup";
}  // namespace com::kelvane::glowtide::permission_ui_keys
