/*
 * Declares engine components that are driven by enable, disable and per-frame callbacks, by game
 * events and by button clicks. Scene objects are held as engine::Weak handles, which do not own
 * them and are tested before use. A component with a Listening member keeps its subscriptions
 * there between OnEnable and OnDisable. Handlers that need waiting time, such as those for the
 * level announcement, only start a private routine and return.
 */
#pragma once
// The goal-kicking game's screens: score, time, lives and the power slider; the level announcement with
// its 3-2-1; the finished level's result; the added points; the step-back warning; the tutorial pages; the
// end screen with its play-again button.
#include <memory>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/render/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "games/football/football_events.hpp"

namespace FootballGame {

// One life icon. It never looks at the life count itself: UIController calls Init with the outcome
// for its position in the row.
class HitPointUI : public engine::Component {
 public:
  std::shared_ptr<engine::ui::Sprite> healthSpr, deathSpr;
  // The tint of a kept and of a lost life, so the two read apart while their sprites carry no artwork.
  engine::Color healthColour{1.0f, 1.0f, 1.0f, 1.0f}, deathColour{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Weak<engine::ui::Image> _image;
  engine::Weak<engine::render::Animator> _animator;
  void Init(bool alive);
};

class UIController : public engine::Component {
 public:
  engine::Weak<engine::ui::Slider> powerSlider;
  engine::Weak<engine::ui::Text> scoreCurrentTxt, timeTxt;
  engine::Weak<engine::GameObject> roundScorePanel;
  engine::Weak<engine::ui::Text> roundScoreNameTxt, roundScoreTxt;
  engine::Weak<engine::GameObject> levelPanel, levelImg;
  engine::Weak<engine::ui::Text> levelTxt, countDownTxt;
  // Order matters: the position in this list is compared with the remaining lives, so icons are
  // lost from the end.
  std::vector<engine::Weak<HitPointUI>> livesImgList;
  float showLevelDelay = 1.0f;
  // Seconds, used twice: how long a level's result stays up, and how long the play-again button is
  // held back on the end screen.
  float totalScoreScreenDelay = 5.0f;
  engine::Weak<engine::ui::Text> scoreTimeOverTxt;
  engine::Weak<engine::GameObject> scorePanel, playAgainBtn;

  void OnTutorialPlay();
  void OnClickPlayAgain();
  void UpdateScoreTxt();
  void UpdateTimeUI();
  void UpdateLivesUI();
  void UpdateScoreReplayTxt();
  void UpdateTotalScoreScreen() { StartRoutine(SetTotalScoreScreen(), "SetTotalScoreScreen"); }
  // The slider's final value is not needed, since the routine reads the slider itself.
  void EndSliderInput(float /*value*/) { StartRoutine(ResetSlider(), "ResetSlider"); }
  void UpdateLevelUI() { StartRoutine(ShowLevelInfo(), "ShowLevelInfo"); }
  // Sets all four parts at once, so each phase of the announcement states its full picture and
  // nothing lingers from the one before.
  void InitLevelInfo(bool isLevelPanel, bool isLevelImg, bool isCountDownTxt, bool isLevelTxt);

  // "000" and "00.0" (one decimal, halves to even).
  static std::string ScoreText(int score);
  static std::string TimeText(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Routine SetTotalScoreScreen();
  engine::Routine ResetSlider();
  engine::Routine ShowLevelInfo();
  Listening listening_;
};

class TutorialUI : public engine::Component {
 public:
  // One text per page; entry i belongs to dot i in tutorialPoints.
  std::vector<std::string> tutorialInfo;
  std::vector<engine::Weak<engine::ui::Image>> tutorialPoints;
  engine::Weak<engine::ui::Text> tutorialTxt;
  engine::Weak<engine::GameObject> pointParent;
  std::shared_ptr<engine::ui::Sprite> activeSprite, inactiveSprite;
  engine::Weak<engine::ui::Button> rightBtn, leftBtn;

  int Index() const { return index_; }
  void SetIndex(int value);
  void OnClickRightArrow();
  void OnClickLeftArrow();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateCurrentItem();
  // Changed only by SetIndex after its range check, and kept across a disable, though enabling
  // asks for page 0 again.
  int index_ = 0;
};

class ScorePanel : public engine::Component {
 public:
  engine::Weak<engine::render::Animator> _animator;
  // Key under which SetState hands its number to the animator.
  std::string _key = "state";
  void StartBounce() { SetState(1); }
  void SetState(int state);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Listening listening_;
};

// Shows gained points for a short while. The timer counts up, and the panel is visible exactly
// while it is below timeToHide.
class AddedScoreUI : public engine::Component {
 public:
  engine::Weak<engine::GameObject> scorePanel;
  engine::Weak<engine::ui::Text> scoreTxt;
  float timeToHide = 1.5f;

  float Timer() const { return timer_; }
  void SetTimer(float value);
  void ShowScore(float points);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float timer_ = 0;
  Listening listening_;
};

class StepBackUI : public engine::Component {
 public:
  engine::Weak<engine::GameObject> stepBackPanel;
  void ChangePanelActivity(bool value);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Listening listening_;
};

// Picks the end screen's heading each time it is enabled: gameOver when no lives remain, otherwise
// finalScore. The lives must therefore be settled before the object is activated.
class TotalScoreText : public engine::Component {
 public:
  engine::Weak<engine::ui::Text> _txt;
  std::string gameOver, finalScore;
  void UpdateText();

 protected:
  void OnEnable() override { UpdateText(); }
};

}  // namespace FootballGame
