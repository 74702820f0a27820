/*
 * Gives each shared name a single spelling as a compile-time view of a string literal, valid for
 * the whole run. Code that needs a std::string has to build one explicitly.
 */
#pragma once
// Names the mole game's template and its parts agree on: templates, controllers and the buttons sessions
// press.
#include <string_view>

namespace Tessaloom::Whack_A_Mole::mole_names {
// The text is what gets matched, not the constant's name: a constant can be renamed freely, but a
// changed string must change in the matching asset too.
inline constexpr std::string_view kCharacterATemplate = "WhackAMoleCharacterA";
inline constexpr std::string_view kCharacterBTemplate = "WhackAMoleCharacterB";
inline constexpr std::string_view kBalloonTemplate = "WhackAMoleBalloon";
inline constexpr std::string_view kSlimeTemplate = "WhackAMoleSlime";
inline constexpr std::string_view kDizzyStarsTemplate = "WhackAMoleDizzyStars";
inline constexpr std::string_view kPointsTemplate = "WhackAMolePoints";
inline constexpr std::string_view kStrikeMarkerTemplate = "WhackAMoleStrikeMarker";
inline constexpr std::string_view kPanelController = "WhackAMolePanel";
inline constexpr std::string_view kHoleController = "WhackAMoleHole";
inline constexpr std::string_view kFlashController = "WhackAMoleFlash";
inline constexpr std::string_view kMalletController = "WhackAMoleMallet";
inline constexpr std::string_view kCharacterController = "WhackAMoleCharacter";
// This name and the next have no game prefix, so a search by name alone could meet another object
// called the same.
inline constexpr std::string_view kBoardObject = "Board";
inline constexpr std::string_view kHitSpotObject = "HitSpot";
inline constexpr std::string_view kCanvasObject = "WhackAMoleCanvas";
inline constexpr std::string_view kPlayButton = "Play";
inline constexpr std::string_view kPlayAgainButton = "PlayAgain";
inline constexpr std::string_view kLeftInstructionButton = "LeftInstructionButton";
inline constexpr std::string_view kRightInstructionButton = "RightInstructionButton";
// The text ends in Image although the constant ends in Button; search for the text when tracing
// it.
inline constexpr std::string_view kSponsorLogoButton = "SponsorLogoImage";
}  // namespace Tessaloom::Whack_A_Mole::mole_names
