#pragma once
// Authored HUD behaviour of the game-play panel beside the Ready-Set-Go cue: the slimed banner that a
// popped balloon puts up, and the timer's look in a round's last seconds.
#include "engine/object.hpp"
#include "engine/time.hpp"
#include "engine/ui/text.hpp"
#include "games/whackamole/game_manager.hpp"
#include "games/whackamole/targets.hpp"
#include "games/whackamole/ui_manager.hpp"

namespace Tessaloom::Whack_A_Mole {

// A popped balloon puts the banner up for `showFor` seconds, so the player sees why the slimed characters
// scored double; it goes by itself, or sooner when the round's play ends, as nothing hides it from outside.
class SlimedBanner : public engine::Component {
 public:
  engine::Weak<engine::GameObject> banner;
  float showFor = 2.0f;

 protected:
  void Awake() override {
    pop_ = Balloon::RaiseBalloonPopEvent.Connect(Life(), [this] { shown_ = 0.0f; });
  }
  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow() {
    const bool playing = GameManager::GameState() == GameManager::States::GamePlay;
    if (shown_ >= 0.0f) shown_ += static_cast<float>(engine::time::DeltaTime());
    if (!playing || shown_ >= showFor) shown_ = -1.0f;
    const bool show = shown_ >= 0.0f;
    if (banner && banner->activeSelf() != show) banner->SetActive(show);
  }
  float shown_ = -1.0f;
  engine::Connection pop_;
};

// The time reads in the warning colour from the round's ten-second warning until the next round panel.
class TimerWarningLook : public engine::Component {
 public:
  engine::Weak<engine::ui::Text> text;
  engine::Color normal;
  engine::Color warning;

 protected:
  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow() {
    const UIManager* ui = UIManager::Instance();
    if (text) text->color = ui != nullptr && ui->timeWarningThisRound ? warning : normal;
  }
};

}  // namespace Tessaloom::Whack_A_Mole
