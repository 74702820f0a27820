#pragma once
// The mole game's sound player: each call plays one clip of its type on a short-lived source of its own, so
// sounds overlap freely. Outside any namespace, as the game's authored sound tables expect.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/object.hpp"

enum class SoundType {
  holeAppears, menuScreen, ready, start, almostTime, hammerStrike, characterHit, miss, missLast, point,
  pointBonus, newRound, popUp, popDown, balloonUp, balloonDown, balloonPop, gameOver, go,
};
std::string_view SoundTypeName(SoundType type);

struct Sound {
  SoundType soundType = SoundType::holeAppears;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  bool mute = false;
};

class SoundManager : public engine::Component {
 public:
  std::vector<Sound> sounds;

  static SoundManager* Instance() { return instance_.get(); }
  void PlaySound(SoundType soundType) { PlaySound(nullptr, soundType); }
  // On the emitter's object (the manager's own when none).
  void PlaySound(engine::GameObject* emitter, SoundType soundType);

 protected:
  void Awake() override { instance_ = this; }

 private:
  inline static engine::Weak<SoundManager> instance_;
};

// Plays a sound of the running game when one exists; a game part may outlive the manager by a frame.
void PlayMoleSound(SoundType soundType, engine::GameObject* emitter = nullptr);

class SoundTrigger : public engine::Component {
 public:
  SoundType soundA = SoundType::ready;
  SoundType soundB = SoundType::go;
  void PlaySoundA() { PlayMoleSound(soundA); }
  void PlaySoundB() { PlayMoleSound(soundB); }
};
