#pragma once
// What the basketball game shows: the lives icons and counter, the day-of-show countdown and the two end
// screens. They read the controller's shared integer variables directly.
#include <memory>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/kit/value_assets.hpp"

namespace basketball_screens {
using IntVarRef = std::shared_ptr<KelvaneKit::IntVar>;
// `value` in decimal digits, with leading "0"s up to `digits` characters.
std::string PadDigits(int value, int digits);
}  // namespace basketball_screens

// Icon i shows exactly while i < the lives left.
class Lives : public engine::Component {
 public:
  basketball_screens::IntVarRef lifeCount;
  std::vector<engine::Weak<engine::ui::Image>> lives;

 protected:
  void Update() override;
};

// The lives left in two digits; pops in every time it is shown.
class LivesDisplay : public engine::Component {
 public:
  basketball_screens::IntVarRef livesVar;
  engine::Weak<engine::ui::TextPro> livesText;
  engine::Weak<engine::ui::RectTransform> _rectTransform;

  void ShowDisplay();
  void HideDisplay();
  void UpdateDisplay();
  void SetLifeCount(int val);
  void ExtraLife() {}

 protected:
  void OnEnable() override { ShowDisplay(); }
  void Update() override { UpdateDisplay(); }
};

namespace com::kelvane::glowtide {

// Counts the round time down once a second and raises `OnTimerEnded` when it runs out or is stopped.
class CountDownTimer : public engine::Component {
 public:
  std::string seconds;
  bool isTimerStarted = false;
  basketball_screens::IntVarRef countdownTimerValue;
  engine::Weak<engine::ui::TextMesh> timerText;
  engine::Event<> OnTimerEnded;

  void StartTimer();
  void StopTimer();
  void LoseTime();
  float GetRemainingTime() const;

 protected:
  void Awake() override;
  // A timer that never ran, or already stopped, ends nothing when it goes.
  void OnDestroy() override;

 private:
  void Show();
};

}  // namespace com::kelvane::glowtide

// The evergreen end screen: the score counted up and the high score.
class EvergreenBasketballEndScreen : public engine::Component {
 public:
  engine::Weak<engine::ui::TextPro> scoreText;
  engine::Weak<engine::ui::TextPro> highScoreText;
  engine::Weak<engine::ui::Text> scoreTextSTD;
  engine::Weak<engine::ui::Text> hiScoreTextSTD;
  basketball_screens::IntVarRef scoreVar;
  basketball_screens::IntVarRef highScore;

  void SetScore(int score);
  void SetHighScoreValue();
  void ReplayButtonClicked();

 protected:
  void OnEnable() override;

 private:
  void WriteScore(int count);
  engine::tween::Handle count_;
};

// The day-of-show end screen: the score in three digits and the way back to the host app.
class DOSBasketballEndScreen : public engine::Component {
 public:
  engine::Weak<engine::ui::TextPro> scoreText;
  basketball_screens::IntVarRef GameScore;

  void SetScore(int score);
  void GoToFeedButtonClicked();

 protected:
  void OnEnable() override;

 private:
  engine::tween::Handle count_;
};
