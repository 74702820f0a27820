/*
 * Plays the mole game's sounds by type: PlayMoleSound goes to the manager if there is one,
 * PlaySound picks a clip and puts it on a new audio source, and a routine run by the manager
 * removes that source when the clip has ended.
 */
#include "games/whackamole/sound_manager.hpp"

#include <array>

#include "engine/random.hpp"
#include "engine/routine.hpp"
#include "engine/world.hpp"

namespace {
// Indexed by SoundType's value, so order and count must match the enum: miss has value 7 and finds
// the eighth name.
constexpr std::array<std::string_view, 19> kNames = {
    "holeAppears", "menuScreen", "ready",  "start",   "almostTime", "hammerStrike", "characterHit",
    "miss",        "missLast",   "point",  "pointBonus", "newRound", "popUp",       "popDown",
    "balloonUp",   "balloonDown", "balloonPop", "gameOver", "go"};

// Watches its source and removes it once it has gone quiet.
engine::Routine RemoveWhenQuiet(engine::Weak<engine::AudioSource> source) {
  while (source && source->isPlaying()) co_await engine::NextFrame{};
  // The source may already have gone along with its emitter, which also ends the wait above.
  if (source) engine::World::Destroy(source.get());
}
}  // namespace

std::string_view SoundTypeName(SoundType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kNames.size() ? kNames[i] : std::string_view("unknown");
}

void SoundManager::PlaySound(engine::GameObject* emitter, SoundType soundType) {
  const Sound* first = nullptr;
  for (const Sound& s : sounds) {
    if (s.soundType != soundType) continue;
    // One muted entry silences its whole type, even after an unmuted match, so the loop can't stop
    // at the first.
    if (s.mute) return;
    if (first == nullptr) first = &s;
  }
  if (first == nullptr || first->clips.empty()) return;
  engine::GameObject& on = emitter ? *emitter : gameObject();
  auto* source = on.AddComponent<engine::AudioSource>();
  source->clip = first->clips[static_cast<std::size_t>(engine::random::Range(0, static_cast<int>(first->clips.size())))];
  source->Play();
  StartRoutine(RemoveWhenQuiet(source), "SoundManager");
}

void PlayMoleSound(SoundType soundType, engine::GameObject* emitter) {
  if (SoundManager* manager = SoundManager::Instance()) manager->PlaySound(emitter, soundType);
}
