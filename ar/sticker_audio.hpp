#pragma once
// Sounds that sticker templates play on their animation events.
#include "engine/object.hpp"

class BasketballStickerAudio : public engine::Component {
 public:
  // "BASKETBALL_BOUNCE" through the sound player.
  void PlayAudioClip();
};

class SlimeStickerAudio : public engine::Component {
 public:
  // The audio source on its own object; stopped when the component goes.
  void PlayAudioClip();

 protected:
  void OnDestroy() override;
};
