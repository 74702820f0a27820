#pragma once
// Stored settings and object names the mole game shares with the rest of the app.
#include <string_view>

namespace Tessaloom::Whack_A_Mole::mole_keys {
inline constexpr std::string_view kHighScore = "WAM_high_score";
inline constexpr std::string_view kSponsorImage = "whackamoleSponsorImage";
inline constexpr std::string_view kSponsorUrl = "whackamoleSponsorUrl";
inline constexpr std::string_view kSponsorTitle = "whackamoleSponsorTitle";
inline constexpr std::string_view kSelectedGame = "selectedGame";
inline constexpr std::string_view kGameId = "evergreen_whackamole";
}  // namespace Tessaloom::Whack_A_Mole::mole_keys
