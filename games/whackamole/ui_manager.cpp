/*
 * Turns calls about the game's progress into animator triggers on four panels and fills their
 * texts, partly from arguments and partly from the flow's own counters. The play buttons raise
 * ButtonPushedEvent and leave the outcome to its listeners, while the arrow buttons only turn the
 * instruction pages here. Start has to run before the first UpdateHighScore: until then highScore
 * is 0, and a lower score would be saved over the stored best. Panels, texts and arrows are tested
 * before use, so an unset one is skipped.
 */
#include "games/whackamole/ui_manager.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "bridge/zizedarurer.hpp"
#include "engine/prefs.hpp"
#include "games/whackamole/game_manager.hpp"
#include "games/whackamole/mole_keys.hpp"
#include "games/whackamole/sound_manager.hpp"
#include "games/whackamole/targets.hpp"

namespace Tessaloom::Whack_A_Mole {

namespace {
void SetText(const engine::Weak<engine::ui::Text>& field, const std::string& text) {
  if (field) field->text = text;
}
// Takes a pointer to the tracker's member function, so each button handler picks its own event;
// without a tracker nothing is sent.
void Report(void (com::kelvane::glowtide::Zizedarurer::*event)(const std::string&)) {
  if (auto* tracker = com::kelvane::glowtide::Zizedarurer::Instance()) (tracker->*event)(std::string(mole_keys::kGameId));
}
// These three read 0 while no game manager exists, so a panel can still be filled.
int FlowRound() { return GameManager::Instance() ? GameManager::Instance()->currentRound : 0; }
int FlowScore() { return GameManager::Instance() ? GameManager::Instance()->score : 0; }
int FlowStrikes() { return GameManager::Instance() ? GameManager::Instance()->strikes : 0; }
}  // namespace

std::string HighScoreText(int highScore) {
  char digits[16];
  // Pads to two digits and never cuts: 7 gives "07", 123 stays "123". Sixteen bytes hold any
  // 32-bit int with its sign.
  std::snprintf(digits, sizeof digits, "%02d", highScore);
  return std::string("HIGH: ") + digits;
}

void PaginationDots::SetDot(int index) {
  // Dims every dot before lighting one, so an index outside the list leaves them all dim.
  for (auto& dot : dots)
    if (dot) dot->color = inactiveDotColor;
  if (index >= 0 && index < static_cast<int>(dots.size()) && dots[static_cast<std::size_t>(index)])
    dots[static_cast<std::size_t>(index)]->color = activeDotColor;
}

void UIManager::Awake() {
  instance_ = this;
  balloonPop_ = Balloon::RaiseBalloonPopEvent.Connect(Life(), [this] { OnBalloonPopEvent(); });
}

void UIManager::Start() {
  highScore = engine::prefs::GetInt(highScoreKey);
  // The dots are built under panel content that starts inactive, so this search has to reach
  // inactive children.
  paginationDots = gameObject().GetComponentInChildren<PaginationDots>(true);
}

void UIManager::Run(const engine::Weak<AnimationActivator>& panel, AnimationTrigger trigger) {
  if (panel) panel->RunAnimationTrigger(trigger);
}

void UIManager::ShowRoundOne(bool show) {
  if (!show) return Run(round1Activator, AnimationTrigger::Hide);
  timeWarningThisRound = false;
  // Back to the first page before the panel appears; hiding returns earlier and leaves the page as
  // it was.
  instructionIndex = 0;
  UpdateInstructions();
  Run(round1Activator, AnimationTrigger::Appear);
  PlayMoleSound(SoundType::menuScreen, &gameObject());
}

void UIManager::ShowNextRound(bool show) {
  if (!show) return Run(betweenRoundsActivator, AnimationTrigger::Hide);
  timeWarningThisRound = false;
  // Undoes the last round's TimerWarning, as the flag cleared above lets UpdateTimer warn again.
  Run(gamePlayActivator, AnimationTrigger::TimerNormal);
  SetText(betweenRoundsTextField, std::to_string(FlowRound()));
  Run(betweenRoundsActivator, AnimationTrigger::Appear);
  PlayMoleSound(SoundType::newRound, &gameObject());
}

void UIManager::ShowScoreboard(bool show) {
  // Drops a show or hide request still pending, so it can't fire after the newer one. In the
  // template's panel controller these two triggers show and hide the whole game-play panel.
  if (gamePlayActivator) {
    gamePlayActivator->ClearTrigger(AnimationTrigger::ScoreAppear);
    gamePlayActivator->ClearTrigger(AnimationTrigger::ScoreHide);
  }
  Run(gamePlayActivator, show ? AnimationTrigger::ScoreAppear : AnimationTrigger::ScoreHide);
}

void UIManager::ShowGameOver(bool show) {
  if (!show) return Run(gameOverActivator, AnimationTrigger::Hide);
  Run(gamePlayActivator, AnimationTrigger::TimerNormal);
  PlayMoleSound(SoundType::gameOver);
  SetText(gameOverScoreTextField, std::to_string(FlowScore()));
  Run(gameOverActivator, AnimationTrigger::Appear);
}

void UIManager::MarkStrike() {
  // Reads the flow's count, so the flow must add the strike before calling this.
  if (gamePlayActivator) gamePlayActivator->RunAnimationValue(AnimationInteger::Strike, FlowStrikes());
}

void UIManager::ClearStrikes() {
  if (gamePlayActivator) gamePlayActivator->RunAnimationValue(AnimationInteger::Strike, 0);
  Run(gamePlayActivator, AnimationTrigger::StrikesClear);
}

void UIManager::UpdateScore(int newScore) {
  SetText(scoreTextField, std::to_string(newScore));
  Run(gamePlayActivator, AnimationTrigger::ScoreFlair);
  UpdateHighScore(newScore);
}

void UIManager::UpdateTimer(int newTime) {
  SetText(timeTextField, std::to_string(newTime));
  // Warns once a round: 11 does nothing, 10 warns, 9 finds the flag set. A timer jumping from 11
  // to 9 still warns.
  if (newTime <= 10 && !timeWarningThisRound) {
    timeWarningThisRound = true;
    Run(gamePlayActivator, AnimationTrigger::TimerWarning);
    PlayMoleSound(SoundType::almostTime);
  }
}

void UIManager::UpdateRound(int round) { SetText(roundTextField, std::to_string(round)); }

void UIManager::UpdateHighScore(int newScore) {
  // Saved only when it rises, so a new best survives the app being killed.
  if (newScore > highScore) {
    highScore = newScore;
    engine::prefs::SetInt(highScoreKey, highScore);
    engine::prefs::Save();
  }
  // Refreshed even without a new best, so the stored score shows after the first update.
  SetText(highScoreTextField, HighScoreText(highScore));
}

void UIManager::PlacementCheckButtonPushed() { ButtonPushedEvent.Raise(ButtonTypes::Check); }

void UIManager::PlayButtonPushed() {
  PlayMoleSound(SoundType::start);
  ButtonPushedEvent.Raise(ButtonTypes::Play);
}

void UIManager::PlayAgainButtonPushed() {
  Report(&com::kelvane::glowtide::Zizedarurer::ReplayGame);
  PlayMoleSound(SoundType::start);
  ButtonPushedEvent.Raise(ButtonTypes::PlayAgain);
}

void UIManager::LeftInstructionButtonPushed() {
  Report(&com::kelvane::glowtide::Zizedarurer::ToggleGameInstruction);
  // Stops at the ends instead of wrapping: 0 - 1 is held at 0. The press is reported even then.
  instructionIndex = std::clamp(instructionIndex - 1, 0, 2);
  UpdateInstructions();
}

void UIManager::RightInstructionButtonPushed() {
  Report(&com::kelvane::glowtide::Zizedarurer::ToggleGameInstruction);
  instructionIndex = std::clamp(instructionIndex + 1, 0, 2);
  UpdateInstructions();
}

void UIManager::InitializeInstructions() {
  instructionIndex = 0;
  UpdateInstructions();
}

void UIManager::UpdateInstructions() {
  if (instructionIndex >= 0 && instructionIndex <= 2) {
    SetText(instructionsTextField, kInstructionPages[static_cast<std::size_t>(instructionIndex)]);
    if (leftInstructionButton) leftInstructionButton->SetActive(instructionIndex != 0);
    if (rightInstructionButton) rightInstructionButton->SetActive(instructionIndex != 2);
  } else {
    // An index out of range blanks the words and dims all dots, but the arrows keep their last
    // state.
    SetText(instructionsTextField, "");
  }
  if (paginationDots) paginationDots->SetDot(instructionIndex);
}

void UIManager::OnBalloonPopEvent() { Run(gamePlayActivator, AnimationTrigger::SlimedAppear); }

void UIManager::ShowReadySetGo(bool show) {
  Run(gamePlayActivator, show ? AnimationTrigger::ReadySetGoAppear : AnimationTrigger::ReadySetGoHide);
}
void UIManager::ShowStrikeBoard(bool show) {
  Run(gamePlayActivator, show ? AnimationTrigger::StrikesAppear : AnimationTrigger::StrikesHide);
}
void UIManager::ShowSlimed(bool show) {
  Run(gamePlayActivator, show ? AnimationTrigger::SlimedAppear : AnimationTrigger::SlimedHide);
}

// Doesn't show the banner itself; SlimedAppear has to be triggered separately. Run tests the panel
// after the wait, so one destroyed meanwhile is skipped.
engine::Routine UIManager::SlimeDisplayHold() {
  co_await engine::WaitForSeconds(2.0);
  Run(gamePlayActivator, AnimationTrigger::SlimedHide);
}

}  // namespace Tessaloom::Whack_A_Mole
