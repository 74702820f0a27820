#pragma once
// Authored HUD behaviour: while a round's play is starting and the mallet is not yet ready, the game-play
// panel reads "Ready", "Set", then "Go!", so the player knows taps are about to count.
#include <string>

#include "engine/object.hpp"
#include "engine/time.hpp"
#include "engine/ui/text.hpp"
#include "games/whackamole/game_manager.hpp"
#include "games/whackamole/mallet.hpp"

namespace Tessaloom::Whack_A_Mole {

class ReadySetGoCue : public engine::Component {
 public:
  engine::Weak<engine::ui::Text> text;
  engine::Weak<Mallet> mallet;

 protected:
  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow() {
    const bool starting = GameManager::GameState() == GameManager::States::GamePlay && mallet &&
                          mallet->State() == Mallet::States::Hidden;
    shown_ = starting ? shown_ + static_cast<float>(engine::time::DeltaTime()) : 0.0f;
    if (!text) return;
    text->gameObject().SetActive(starting);
    text->text = shown_ < 0.9f ? "Ready" : shown_ < 1.6f ? "Set" : "Go!";
  }
  float shown_ = 0.0f;
};

}  // namespace Tessaloom::Whack_A_Mole
