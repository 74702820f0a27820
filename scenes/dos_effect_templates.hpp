#pragma once
// The day-of-show effect sequences' templates (each the only template of its asset bundle, named by the
// bundle's asset) and the effect videos kept with the managers.
#include <string_view>

#include "engine/object.hpp"

namespace com::kelvane::glowtide {

namespace dos_effect_names {
inline constexpr std::string_view kShowerTemplate = "DosBasketballShower";
inline constexpr std::string_view kBadgeTemplate = "DosSlimeBadge";
inline constexpr std::string_view kShooterTemplate = "DosSlimeShooter";
inline constexpr std::string_view kBlobTemplate = "DosSlimeBlob";
// The blob's animator controller, authored in its bundle.
inline constexpr std::string_view kBlobController = "DosSlimeBlob";
inline constexpr std::string_view kBadgeSound = "SLIME_BADGE";
inline constexpr std::string_view kShooterSound = "SLIME_SHOOTER";
// The effect videos, in the read-only data folder.
inline constexpr std::string_view kBadgeVideoFile = "Videos/slime_badge.mp4";
inline constexpr std::string_view kEvergreenVideoFile = "Videos/evergreen_slime.mp4";
inline constexpr int kShowerPoolSize = 6;
}  // namespace dos_effect_names

void RegisterDosEffectTemplates();
// AppVideoClips on `managers`, holding the two effect videos.
void AddAppVideoClips(engine::GameObject& managers);

}  // namespace com::kelvane::glowtide
