/*
 * Gives the application's states fixed numbers, with conversions to names and from names or plain
 * numbers. The numbers run from 0 to 49 without gaps, which lets the names sit in an array indexed
 * by them. Conversions to a state return an optional, so the caller has to handle unknown input.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace com::kelvane::glowtide {

struct ApplicationStates {
  // The numbers are stored by debug buttons and scene settings: never reorder.
  enum class State : std::int32_t {
    // Also the state machine's start value for both current and previous state; going back does
    // nothing while the previous state is Init.
    Init = 0,
    AllowCameraCheck = 1,
    AllowCameraAsk = 2,
    AllowCameraError = 3,
    JustCameraCheck = 4,
    AllowSaveCheck = 5,
    AllowSaveAsk = 6,
    AllowSaveError = 7,
    EverGreen = 8,
    Games = 9,
    GameInstructions = 10,
    GameStarted = 11,
    GameReposition = 12,
    Reposition = 13,
    StickersInstructions = 14,
    Stickers = 15,
    Sticker = 16,
    DownloadStickerPackCheck = 17,
    Packs = 18,
    MandatoryDownload = 19,
    HuntTheHint = 20,
    HTHLoad = 21,
    HTHMainMenu = 22,
    HTHQRCapture = 23,
    HTHClueDetected = 24,
    HTHFindTheClue = 25,
    HTHCongrats = 26,
    Picture = 27,
    PicturePreCache = 28,
    PictureStart = 29,
    PictureEnd = 30,
    PicturePreview = 31,
    DayOfShow = 32,
    DayOfShowEnd = 33,
    DayOfShowIntro = 34,
    DayOfShowInstructions = 35,
    DayOfShowStarted = 36,
    Iddle = 37,
    StickerUnlock = 38,
    EvergreenIntro = 39,
    MarkersDetect = 40,
    MarkersShowIntro = 41,
    MarkersHideInstructions = 42,
    NewTooltip = 43,
    VideoRecording = 44,
    VideoConvertingPreview = 45,
    VideoPreview = 46,
    // Stands apart from the other save-permission states at 5 to 7, so a range test over those
    // numbers would miss it.
    AllowSaveCheckForVideo = 47,
    VideoConfirmSave = 48,
    VideoSave = 49,
  };
  // Must stay the last number plus one, 49 + 1 here: the bounds checks, the name search and the
  // table size rest on it.
  static constexpr int kCount = 50;

  static std::string_view Name(State s);
  static std::optional<State> FromName(std::string_view name);
  static std::optional<State> FromNumber(long n);
};

}  // namespace com::kelvane::glowtide
