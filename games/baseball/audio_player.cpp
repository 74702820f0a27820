/*
 * Finds clips by type in a table and plays them on two separate sources, so a short sound does not
 * replace the background clip. Playing does nothing when the source or the table is unset.
 */
#include "games/baseball/audio_player.hpp"

#include <string>

#include "engine/log.hpp"

namespace BaseballGame::Audio {

std::shared_ptr<engine::AudioClip> AudioData::GetClip(AudioType type) const {
  // The first entry of a type wins; later duplicates are not reached.
  for (const Audio& audio : audioList)
    if (audio.type == type) return audio.clip;
  engine::log::Error("=>AudioData::GetClip, no clip of type " + std::to_string(static_cast<int>(type)));
  return nullptr;
}

void AudioPlayer::PlayBackground() {
  if (!backgroundAudioSource || !audioData) return;
  backgroundAudioSource->clip = audioData->GetClip(AudioType::CrowdBackground);
  backgroundAudioSource->Play();
}

void AudioPlayer::StopBackground() {
  if (backgroundAudioSource) backgroundAudioSource->Stop();
}

void AudioPlayer::PlaySound(AudioType type) {
  if (!soundAudioSource || !audioData) return;
  // GetClip has already logged a missing clip, so it is just skipped here.
  if (auto clip = audioData->GetClip(type)) soundAudioSource->PlayOneShot(clip);
}

}  // namespace BaseballGame::Audio
