/*
 * Translates states to names and back through one table indexed by the state's number. Input out
 * of range or unknown gives "Unknown" or an empty optional.
 */
#include "framework/state/application_states.hpp"

#include <array>

namespace com::kelvane::glowtide {

namespace {
// Entry i must name the state numbered i, as "Iddle" does at 37. A new state needs its name at the
// same position and a larger kCount; too few names would still compile and leave empty ones at the
// end.
constexpr std::array<std::string_view, ApplicationStates::kCount> kNames = {
    "Init", "AllowCameraCheck", "AllowCameraAsk", "AllowCameraError", "JustCameraCheck", "AllowSaveCheck",
    "AllowSaveAsk", "AllowSaveError", "EverGreen", "Games", "GameInstructions", "GameStarted", "GameReposition",
    "Reposition", "StickersInstructions", "Stickers", "Sticker", "DownloadStickerPackCheck", "Packs",
    "MandatoryDownload", "HuntTheHint", "HTHLoad", "HTHMainMenu", "HTHQRCapture", "HTHClueDetected",
    "HTHFindTheClue", "HTHCongrats", "Picture", "PicturePreCache", "PictureStart", "PictureEnd", "PicturePreview",
    "DayOfShow", "DayOfShowEnd", "DayOfShowIntro", "DayOfShowInstructions", "DayOfShowStarted", "Iddle",
    "StickerUnlock", "EvergreenIntro", "MarkersDetect", "MarkersShowIntro", "MarkersHideInstructions", "NewTooltip",
    "VideoRecording", "VideoConvertingPreview", "VideoPreview", "AllowSaveCheckForVideo", "VideoConfirmSave",
    "VideoSave"};
}  // namespace

std::string_view ApplicationStates::Name(State s) {
  auto i = static_cast<int>(s);
  // A cast can put a number without a state into State, so the range is tested before indexing; 50
  // gives "Unknown".
  if (i < 0 || i >= kCount) return "Unknown";
  return kNames[i];
}

// Whole names are compared, case included: "Sticker" passes over "Stickers" at 15 and gives 16.
std::optional<ApplicationStates::State> ApplicationStates::FromName(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (kNames[i] == name) return static_cast<State>(i);
  return std::nullopt;
}

std::optional<ApplicationStates::State> ApplicationStates::FromNumber(long n) {
  // The test is made on the long, before the narrowing cast, so a huge number cannot wrap round to
  // a valid state.
  if (n < 0 || n >= kCount) return std::nullopt;
  return static_cast<State>(n);
}

}  // namespace com::kelvane::glowtide
