#pragma once
// The app's short interface and effect sounds, named by fixed ids and played once each on one source.
// Sounds overlap; nothing is queued, looped or stopped here. An unknown id or an unassigned clip is silent.
#include <memory>
#include <string_view>

#include "engine/audio.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class AudioManager : public KelvaneKit::Singleton<AudioManager> {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  // Set by the scene.
  engine::Weak<engine::AudioSource> audioSource;
  Clip buttonPress;
  Clip buttonRelease;
  Clip dosNotification;
  Clip screenTransition;
  Clip stickerUnlocked;
  Clip basketballCrowd;
  Clip basketballBounce;
  Clip basketballThud;
  Clip basketballBuzzer;
  Clip basketballCatapult;
  Clip basketballFire;
  Clip basketballLightning;
  Clip basketballGameOver;
  Clip basketballGameStart;
  Clip basketballNetSwish;
  Clip basketballRimBounce;
  Clip basketballScoreboard;
  Clip basketballWhoosh;
  Clip placeSticker;
  Clip removeSticker;
  Clip singleSplat001;
  Clip singleSplat002;
  Clip singleSplat003;
  Clip singleSplat004;

  // Ids are compared exactly, case included.
  void PlayOneShot(std::string_view soundID);
  void ButtonClick();
  void DOSNotification();
  void ScreenTransition();
  void StickerUnlock();
  // One of the four splat sounds, drawn at random.
  void RandomSplat();

  // The clip field that an id names; none for an id outside the table.
  Clip* ClipFor(std::string_view soundID);
};

}  // namespace com::kelvane::glowtide
