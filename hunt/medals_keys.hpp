#pragma once
// Stored settings of the clue hunt's progress and navigation, and of the medal picture cache.
#include <string>
#include <string_view>

namespace com::kelvane::glowtide::hunt_keys {
inline constexpr std::string_view kCurrentUserXp = "currentUserXp";
inline constexpr std::string_view kPreviousUserXp = "previousUserXp";
inline constexpr std::string_view kHthToMedals = "hthToMedals";
inline constexpr std::string_view kHasLoadedHTHQRCapture = "hasLoadedHTHQRCapture";
inline constexpr std::string_view kReturnFromHTHQRCapture = "returnFromHTHQRCapture";

inline std::string CurrentMedalXp(std::string_view medalId) { return "currentMedalXp" + std::string(medalId); }
inline std::string MedalCount(std::string_view medalId) { return "medalCount" + std::string(medalId); }

// The four records of one cached medal picture; `active` picks the active or the default picture.
struct MedalImageKeys {
  std::string flag;      // int 1: cached (or being fetched) under `fileName`
  std::string uniqueId;  // the cache id
  std::string source;    // the address the file was fetched from
  std::string fileName;  // cache id + ".png"
};
inline MedalImageKeys MedalImage(std::string_view medalId, bool active) {
  const std::string X = active ? "Active" : "Default";
  const std::string x = active ? "active" : "default";
  const std::string id(medalId);
  return {"downloaded_" + X + "MedalImage_" + id, "uniqueid_" + X + "MedalImage_" + id,
          "downloaded_" + X + "MedalImage_" + id + "_" + x + "MedalImage", "downloaded_" + id + "_" + x + "MedalImageUrl"};
}
}  // namespace com::kelvane::glowtide::hunt_keys
