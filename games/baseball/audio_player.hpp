#pragma once
// The catching game's sounds: a table of clips by type and a player with a looping background source and
// a one-shot source.
#include <memory>
#include <vector>

#include "engine/audio.hpp"
#include "engine/object.hpp"

namespace BaseballGame::Audio {

enum class AudioType { CrowdBackground = 0, MissBall = 1, Intro = 2, HitBall = 3, CatchBall = 4 };

class AudioData {
 public:
  struct Audio {
    AudioType type;
    std::shared_ptr<engine::AudioClip> clip;
    AudioType Type() const { return type; }
    const std::shared_ptr<engine::AudioClip>& Clip() const { return clip; }
  };
  std::vector<Audio> audioList;
  // None when the table has no entry of that type.
  std::shared_ptr<engine::AudioClip> GetClip(AudioType type) const;
};

class AudioPlayer : public engine::Component {
 public:
  engine::Weak<engine::AudioSource> backgroundAudioSource;
  engine::Weak<engine::AudioSource> soundAudioSource;
  std::shared_ptr<AudioData> audioData;

  void PlayBackground();
  void StopBackground();
  void PlaySound(AudioType type);
};

}  // namespace BaseballGame::Audio
