/*
 * Looks up each sound's player at call time, so a missing one means silence.
 */
#include "ar/sticker_audio.hpp"

#include "engine/audio.hpp"
#include "framework/audio/audio_manager.hpp"

void BasketballStickerAudio::PlayAudioClip() {
  if (auto* sounds = com::kelvane::glowtide::AudioManager::Instance()) sounds->PlayOneShot("BASKETBALL_BOUNCE");
}

void SlimeStickerAudio::PlayAudioClip() {
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) source->Play();
}

void SlimeStickerAudio::OnDestroy() {
  // Fetched again because PlayAudioClip keeps no pointer to the source.
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) source->Stop();
}
