/*
 * Plays sound effects by id. A constant table ties each id to the AudioManager member that holds
 * its clip; PlayOneShot looks the id up through ClipFor and hands the clip to the audio source.
 * The named shortcuts and RandomSplat pass fixed or picked ids down the same path.
 */
#include "framework/audio/audio_manager.hpp"

#include <array>
#include <string>
#include <utility>

#include "engine/log.hpp"
#include "engine/random.hpp"
#include "framework/audio/sound_ids.hpp"

namespace com::kelvane::glowtide {

namespace {
using Field = AudioManager::Clip AudioManager::*;
namespace ids = sound_ids;

// Holds pointers to members, not clips, so one table serves any instance and sees clips assigned
// later. A new sound needs a row here and a matching count: with too few rows, the rest would be
// empty ids with null member pointers.
constexpr std::array<std::pair<std::string_view, Field>, 24> kClips{{
    {ids::kButtonPress, &AudioManager::buttonPress},
    {ids::kButtonRelease, &AudioManager::buttonRelease},
    {ids::kDosNotification, &AudioManager::dosNotification},
    {ids::kScreenTransition, &AudioManager::screenTransition},
    {ids::kStickerUnlocked, &AudioManager::stickerUnlocked},
    {ids::kBasketballCrowd, &AudioManager::basketballCrowd},
    {ids::kBasketballBounce, &AudioManager::basketballBounce},
    {ids::kBasketballThud, &AudioManager::basketballThud},
    {ids::kBasketballBuzzer, &AudioManager::basketballBuzzer},
    {ids::kBasketballCatapult, &AudioManager::basketballCatapult},
    {ids::kBasketballFire, &AudioManager::basketballFire},
    {ids::kBasketballLightning, &AudioManager::basketballLightning},
    {ids::kBasketballGameOver, &AudioManager::basketballGameOver},
    {ids::kBasketballGameStart, &AudioManager::basketballGameStart},
    {ids::kBasketballNetSwish, &AudioManager::basketballNetSwish},
    {ids::kBasketballRimBounce, &AudioManager::basketballRimBounce},
    {ids::kBasketballScoreboard, &AudioManager::basketballScoreboard},
    {ids::kBasketballWhoosh, &AudioManager::basketballWhoosh},
    {ids::kPlaceSticker, &AudioManager::placeSticker},
    {ids::kRemoveSticker, &AudioManager::removeSticker},
    {ids::kSingleSplat001, &AudioManager::singleSplat001},
    {ids::kSingleSplat002, &AudioManager::singleSplat002},
    {ids::kSingleSplat003, &AudioManager::singleSplat003},
    {ids::kSingleSplat004, &AudioManager::singleSplat004},
}};

// Each id here also needs its row in kClips, or picking it plays nothing.
constexpr std::array<std::string_view, 4> kSplats{ids::kSingleSplat001, ids::kSingleSplat002, ids::kSingleSplat003,
                                                  ids::kSingleSplat004};
}  // namespace

// Returns the address of the slot, which may itself hold no clip, or null for an unknown id.
AudioManager::Clip* AudioManager::ClipFor(std::string_view soundID) {
  for (const auto& [id, field] : kClips)
    if (id == soundID) return &(this->*field);
  return nullptr;
}

void AudioManager::PlayOneShot(std::string_view soundID) {
  Clip* clip = ClipFor(soundID);
  // Unknown ids and unassigned clips are skipped silently. Testing this first means a missing
  // audio source is reported only when there is something to play.
  if (!clip || !*clip) return;
  if (!audioSource) {
    engine::log::Error("AudioManager has no audio source to play " + std::string(soundID));
    return;
  }
  audioSource->PlayOneShot(*clip);
}

// Plays the press sound; the release sound has no shortcut and is played by its id.
void AudioManager::ButtonClick() { PlayOneShot(ids::kButtonPress); }
void AudioManager::DOSNotification() { PlayOneShot(ids::kDosNotification); }
void AudioManager::ScreenTransition() { PlayOneShot(ids::kScreenTransition); }
void AudioManager::StickerUnlock() { PlayOneShot(ids::kStickerUnlocked); }

void AudioManager::RandomSplat() {
  // The engine's seeded generator: runs repeat exactly.
  PlayOneShot(kSplats[static_cast<std::size_t>(engine::random::Range(0, static_cast<int>(kSplats.size())))]);
}

}  // namespace com::kelvane::glowtide
