#pragma once
// Names the catching game and its sessions agree on: stored settings, scene objects and the buttons a
// session presses.
#include <string_view>

namespace BaseballGame::names {

inline constexpr std::string_view kSponsorImageKey = "baseballSponsorImage";
inline constexpr std::string_view kSponsorUrlKey = "baseballSponsorUrl";
inline constexpr std::string_view kSponsorTitleKey = "baseballSponsorTitle";
inline constexpr std::string_view kSelectedGameKey = "selectedGame";

// The placed instance of the template "BaseballGame".
inline constexpr std::string_view kGameRootObject = "BaseballGame(Clone)";
inline constexpr std::string_view kSponsorLogoCamObject = "Sponsor LOGO Cam";

inline constexpr std::string_view kPlayButton = "Play";
inline constexpr std::string_view kPlayAgainButton = "PlayAgain";
inline constexpr std::string_view kTutorialNextButton = "TutorialNext";
inline constexpr std::string_view kTutorialPreviousButton = "TutorialPrevious";
inline constexpr std::string_view kSponsorLogoButton = "BaseballSponsorLogo";
inline constexpr std::string_view kWarningScreen = "LowCameraWarning";
inline constexpr std::string_view kEndScoreText = "BaseballEndScore";

}  // namespace BaseballGame::names
