#pragma once
// The mole game's screens: the round-one, between-rounds, game-play and game-over panels driven through
// their activators, the buttons' event to the flow, the instruction pages and the stored high score.
#include <array>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "games/whackamole/animation_activator.hpp"

namespace Tessaloom::Whack_A_Mole {

enum class ButtonTypes { Check, Play, PlayAgain };

class PaginationDots : public engine::Component {
 public:
  engine::Color activeDotColor{1, 1, 1, 1};
  engine::Color inactiveDotColor{1, 1, 1, 0.4f};
  std::vector<engine::Weak<engine::ui::Image>> dots;
  void SetDot(int index);
};

// The instruction pages' words, in their order.
inline constexpr std::array<const char*, 3> kInstructionPages = {
    "Smash as many as you can in 30 seconds!", "Three strikes and you're out!",
    "Slime balloons clear the board and DOUBLE your points!"};

class UIManager : public engine::Component {
 public:
  engine::Weak<AnimationActivator> round1Activator, gamePlayActivator, betweenRoundsActivator, gameOverActivator;
  inline static engine::Event<ButtonTypes> ButtonPushedEvent;
  engine::Weak<engine::ui::Text> betweenRoundsTextField, scoreTextField, timeTextField, roundTextField,
      highScoreTextField, gameOverScoreTextField, instructionsTextField;
  engine::Weak<engine::GameObject> leftInstructionButton, rightInstructionButton;
  std::string highScoreKey = "WAM_high_score";
  int highScore = 0;
  int instructionIndex = 0;
  bool timeWarningThisRound = false;
  engine::Weak<PaginationDots> paginationDots;

  static UIManager* Instance() { return instance_.get(); }

  void ShowRoundOne(bool show);
  void ShowNextRound(bool show);
  void ShowScoreboard(bool show);
  void ShowGameOver(bool show);
  void MarkStrike();
  void ClearStrikes();
  void UpdateScore(int newScore);
  void UpdateTimer(int newTime);
  void UpdateRound(int round);
  void UpdateHighScore(int newScore);
  void PlacementCheckButtonPushed();
  void PlayButtonPushed();
  void PlayAgainButtonPushed();
  void LeftInstructionButtonPushed();
  void RightInstructionButtonPushed();
  void InitializeInstructions();
  void UpdateInstructions();
  void OnBalloonPopEvent();
  void ShowReadySetGo(bool show);
  void ShowStrikeBoard(bool show);
  void ShowSlimed(bool show);
  // Holds the slimed banner for 2 s, then hides it.
  engine::Routine SlimeDisplayHold();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Run(const engine::Weak<AnimationActivator>& panel, AnimationTrigger trigger);
  inline static engine::Weak<UIManager> instance_;
  engine::Connection balloonPop_;
};

// "HIGH: " and the score with at least two digits.
std::string HighScoreText(int highScore);

}  // namespace Tessaloom::Whack_A_Mole
