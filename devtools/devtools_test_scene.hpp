#pragma once
// The test scene that holds each test component, and the full-screen video player's template. No
// application state leads to the scene; tools and tests load it by name.
#include <string_view>

namespace com::kelvane::glowtide {

inline constexpr std::string_view kDevToolsTestScene = "Scenes/DevToolsTest";
inline constexpr std::string_view kFullScreenVideoTemplate = "DevToolsFullScreenVideo";
// The shipped test video, inside the read-only data folder.
inline constexpr std::string_view kTestVideoFile = "Videos/devtools_test.mp4";

void RegisterDevToolsTestScene();

}  // namespace com::kelvane::glowtide
