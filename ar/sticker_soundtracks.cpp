/*
 * Swaps clips from soundLib onto one shared source, stopping whatever is playing first.
 */
#include "ar/sticker_soundtracks.hpp"

#include "engine/log.hpp"

void StickerSoundtracks::PlayStickerSoundtrack(const std::string& clipId) {
  // The optional is tested first: before Start() runs there is no map to search.
  if (!soundLib || !soundLib->contains(clipId)) {
    engine::log::Warning("=>StickerSoundtracks::PlayStickerSoundtrack, no soundtrack for [" + clipId + "]");
    return;
  }
  if (!audioSource) return;
  if (audioSource->isPlaying()) audioSource->Stop();
  audioSource->clip = soundLib->at(clipId);
  audioSource->Play();
}

void StickerSoundtracks::StopStickerSoundtrack() {
  if (audioSource && audioSource->isPlaying()) audioSource->Stop();
}
