/*
 * Fades the game's screens in and out through their canvas groups and picks which end screen
 * shows. Screens are looked up by type, and the fades are step sequences that do nothing until a
 * caller advances them. Three canvas group values change separately: alpha by the fades, button
 * presses at a fade's start or end, and touch blocking by the calls that name a screen. InitUI
 * puts the screens in their hidden starting state, so it belongs before the first fade.
 */
#include "games/baseball/screens_ui.hpp"

#include "engine/input.hpp"
#include "games/baseball/game_parameters.hpp"
#include "games/baseball/inning_animation.hpp"
#include "games/baseball/tutorial_ui.hpp"

namespace BaseballGame::UI {

using Helper::RoutineHelper;

void EndGameUI::DiableAll() {
  for (auto& screen : screens)
    if (screen.endGameScreen) screen.endGameScreen->SetActive(false);
}

// With no entry for the type, every end screen stays off; with duplicates, only the first is
// shown.
void EndGameUI::SetActive(EndGameType type) {
  DiableAll();
  for (auto& screen : screens)
    if (screen.endGameType == type) {
      if (screen.endGameScreen) screen.endGameScreen->SetActive(true);
      return;
    }
}

// Null for a type that isn't listed, so callers test the result before using it.
engine::ui::CanvasGroup* ScreensTransitionsUI::GetCanvasGroup(ScreenType type) const {
  for (const UIScreen& screen : screens)
    if (screen.screenType == type) return screen.CanvasGroup();
  return nullptr;
}

void ScreensTransitionsUI::SetBlocking(ScreenType type, bool blocks) {
  if (auto* group = GetCanvasGroup(type)) group->blocksRaycasts = blocks;
}

void ScreensTransitionsUI::InitUI() {
  if (inningAnimation) inningAnimation->DisableAll();
  for (UIScreen& screen : screens)
    if (screen.canvasGroup) screen.canvasGroup->alpha = 0.0f;
  SetBlocking(ScreenType::EndGame, false);
  SetBlocking(ScreenType::StartGame, false);
  // The tutorial pages are found only if their component sits on the start screen's own canvas
  // group object.
  if (auto* start = GetCanvasGroup(ScreenType::StartGame))
    if (auto* tutorial = start->gameObject().GetComponent<ListOfText>()) tutorial->Init();
}

// A panel faded out may go on blocking touches, but the buttons on it no longer show, so they take no press
// until it shows again.
engine::StepSequence ScreensTransitionsUI::ShowCanvasGroup(engine::Weak<engine::ui::CanvasGroup> group, float time) {
  // Set before the fade, so buttons already take presses while the panel is still appearing.
  if (group) group->interactable = true;
  auto fade = RoutineHelper::TimerRoutine(time, [group](float p) {
    if (group) group->alpha = p;
  });
  co_yield std::move(fade);
  // Ends on exactly 1 whatever the last timer step gave; IsEndRoundUIOn depends on alpha passing
  // 0.99.
  if (group) group->alpha = 1.0f;
}

engine::StepSequence ScreensTransitionsUI::HideCanvasGroup(engine::Weak<engine::ui::CanvasGroup> group, float time) {
  auto fade = RoutineHelper::TimerRoutine(time, [group](float p) {
    if (group) group->alpha = 1.0f - p;
  });
  co_yield std::move(fade);
  if (group) {
    group->alpha = 0.0f;
    group->interactable = false;
  }
}

// Leaves touch blocking as it was, unlike ShowStartGameUI and ShowPlayAgain, which turn it on
// first.
engine::StepSequence ScreensTransitionsUI::ShowScreen(ScreenType screenType, float transitionTime) {
  co_yield ShowCanvasGroup(GetCanvasGroup(screenType), transitionTime);
}

engine::StepSequence ScreensTransitionsUI::HideScreen(ScreenType screenType, float transitionTime) {
  co_yield HideCanvasGroup(GetCanvasGroup(screenType), transitionTime);
}

engine::StepSequence ScreensTransitionsUI::ShowStartGameUI(float transitionTime) {
  SetBlocking(ScreenType::StartGame, true);
  co_yield ShowCanvasGroup(GetCanvasGroup(ScreenType::StartGame), transitionTime);
}

engine::StepSequence ScreensTransitionsUI::ShowPlayAgain(float transitionTime, EndGameType endGameType) {
  engine::ui::CanvasGroup* group = GetCanvasGroup(ScreenType::EndGame);
  if (group != nullptr) {
    group->blocksRaycasts = true;
    // Chosen before the fade, while the panel is still at its earlier alpha, so the right end
    // screen fades in.
    if (auto* end = group->gameObject().GetComponent<EndGameUI>()) end->SetActive(endGameType);
  }
  co_yield ShowCanvasGroup(group, transitionTime);
}

engine::StepSequence ScreensTransitionsUI::ShowInningAnimation() {
  if (inningAnimation) co_yield inningAnimation->NewInningAnimation();
}

// Counts as on only near full alpha: 0.5 in mid-fade gives false, the final 1 gives true.
bool ScreensTransitionsUI::IsEndRoundUIOn() const {
  const engine::ui::CanvasGroup* group = GetCanvasGroup(ScreenType::EndInning);
  return group != nullptr && group->alpha > 0.99f;
}

void ScreensTransitionsUI::InvokeAction(Action& action) {
  // Emptied before the call, so an action runs once, and one that it stores here while running is
  // kept for next time.
  Action once = std::exchange(action, nullptr);
  Helper::NullChecker::ActionCheckAndFire(once);
}

// Without an inning animation the callback is dropped and the token is 0.
std::uint64_t ScreensTransitionsUI::SubscribeOnInningCountDown(std::function<void()> callback) {
  return inningAnimation ? inningAnimation->OnStartInningCountDown.Subscribe(std::move(callback)) : 0;
}

void ScreensTransitionsUI::UnsubscribeOnInningCountDown(std::uint64_t token) {
  if (inningAnimation) inningAnimation->OnStartInningCountDown.Unsubscribe(token);
}

void ScreensTransitionsUI::Vibrate() { engine::input::Vibrate(); }

}  // namespace BaseballGame::UI
