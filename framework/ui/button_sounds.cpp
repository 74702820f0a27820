#include "framework/ui/button_sounds.hpp"

#include <exception>

#include "engine/log.hpp"
#include "framework/audio/audio_manager.hpp"

namespace com::kelvane::animation {
namespace {
// The app's sound player, when there is one; a destroyed or missing one leaves the buttons silent.
void PlayThroughAudioManager(const std::string& soundID) {
  if (auto* audio = com::kelvane::glowtide::AudioManager::Instance()) audio->PlayOneShot(soundID);
}
ButtonSoundPlayer& Player() {
  static ButtonSoundPlayer player = PlayThroughAudioManager;
  return player;
}
}  // namespace

ButtonSoundPlayer SetButtonSoundPlayer(ButtonSoundPlayer player) {
  auto previous = std::move(Player());
  Player() = std::move(player);
  return previous;
}

void PlayButtonSound(const std::string& soundID) {
  // Copy: the player may replace itself.
  ButtonSoundPlayer player = Player();
  if (!player) return;
  try {
    player(soundID);
  } catch (const std::exception& e) {
    engine::log::Warning("Button sound " + soundID + " not played: " + e.what());
  } catch (...) {
    engine::log::Warning("Button sound " + soundID + " not played");
  }
}

}  // namespace com::kelvane::animation
