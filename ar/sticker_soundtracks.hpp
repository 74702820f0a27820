#pragma once
// The AR scene's soundtrack player: one clip per content id, one at a time on one source.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio.hpp"
#include "engine/object.hpp"

class StickerSoundtracks : public engine::Component {
 public:
  engine::Weak<engine::AudioSource> audioSource;
  // Created empty in the first frame; nothing fills it, so every soundtrack request is a logged warning.
  std::optional<std::map<std::string, std::shared_ptr<engine::AudioClip>>> soundLib;

  void PlayStickerSoundtrack(const std::string& clipId);
  void StopStickerSoundtrack();

 protected:
  void Start() override { soundLib.emplace(); }
};
