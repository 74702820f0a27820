#pragma once
// Names the slime effects' templates, controllers and sounds are registered and authored under.
#include <string_view>

namespace com::kelvane::glowtide::effect_names {

inline constexpr std::string_view kGoldShowerTemplate = "GoldSlimeShower";
inline constexpr std::string_view kGreenBadgeTemplate = "GreenSlimeBadge";
inline constexpr std::string_view kSprinklerTemplate = "SlimeSprinkler";
inline constexpr std::string_view kScreenSplatTemplate = "SlimeScreenSplat";

// Animator controllers authored in the slime bundle.
inline constexpr std::string_view kGoldShowerController = "GoldSlimeShower";
inline constexpr std::string_view kGreenBadgeController = "GreenSlimeBadge";
inline constexpr std::string_view kGoldSplatsController = "GoldSlimeSplats";
inline constexpr std::string_view kGreenBlobController = "GreenSlimeBlob";
inline constexpr std::string_view kGreenSplatsController = "GreenSlimeSplats";
inline constexpr std::string_view kSprinklerSplatsController = "SlimeSprinklerSplats";

// The effects' own sounds.
inline constexpr std::string_view kShowerSound = "GOLD_SLIME_SHOWER";
inline constexpr std::string_view kGreenStreamSound = "GREEN_SLIME_STREAM";
inline constexpr std::string_view kMachineHumSound = "SLIME_MACHINE_HUM";

}  // namespace com::kelvane::glowtide::effect_names
