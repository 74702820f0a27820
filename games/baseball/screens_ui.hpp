/*
 * Ties each panel and end screen variant to an enum value, so callers name a screen and never hold
 * its objects. ScreensTransitionsUI hands out step sequences for the fades and keeps the two
 * button callbacks, while EndGameUI, looked up on the end panel's own object, picks the variant
 * shown there. References to scene objects are weak and may become empty at any time.
 */
#pragma once
// The catching game's four panels and their fades, the Play and Play Again actions, and the end screen's
// two variants.
#include <functional>
#include <vector>

#include "engine/object.hpp"
#include "engine/step_sequence.hpp"
#include "engine/ui/canvas_group.hpp"

namespace BaseballGame::UI {

// Only a weak handle to it is held here, so the name is enough; the source file includes the
// definition it needs to call it.
class InningAnimation;

enum class ScreenType { StartGame = 0, Gameplay = 1, EndInning = 2, EndGame = 3 };
enum class EndGameType { GameOver = 0, FinalScore = 1 };

struct UIScreen {
  ScreenType screenType;
  engine::Weak<engine::ui::CanvasGroup> canvasGroup;
  // Null once the panel is gone.
  engine::ui::CanvasGroup* CanvasGroup() const { return canvasGroup.get(); }
};

struct EndGameScreen {
  EndGameType endGameType;
  engine::Weak<engine::GameObject> endGameScreen;
};

class EndGameUI : public engine::Component {
 public:
  std::vector<EndGameScreen> screens;
  void SetActive(EndGameType type);
  void DiableAll();
};

class ScreensTransitionsUI : public engine::Component {
 public:
  using Action = std::function<void()>;
  engine::Weak<InningAnimation> inningAnimation;
  std::vector<UIScreen> screens;

  void InitUI();
  engine::StepSequence ShowScreen(ScreenType screenType, float transitionTime);
  engine::StepSequence HideScreen(ScreenType screenType, float transitionTime);
  engine::StepSequence ShowStartGameUI(float transitionTime);
  engine::StepSequence ShowPlayAgain(float transitionTime, EndGameType endGameType);
  engine::StepSequence ShowInningAnimation();
  bool IsEndRoundUIOn() const;
  // Replaces an action stored earlier; since a run uses it up, it must be set again for each new
  // game.
  void SetOnPlayGame(Action callback) { onPlayGame = std::move(callback); }
  void SetOnPlayAgain(Action callback) { onPlayAgain = std::move(callback); }
  // The buttons' actions: each runs its stored action at most once.
  void PlayGame() { InvokeAction(onPlayGame); }
  void PlayAgain() { InvokeAction(onPlayAgain); }
  std::uint64_t SubscribeOnInningCountDown(std::function<void()> callback);
  void UnsubscribeOnInningCountDown(std::uint64_t token);
  void Vibrate();
  engine::ui::CanvasGroup* GetCanvasGroup(ScreenType type) const;
  // Static and given a weak handle by value, so a running fade needs no owner and simply stops
  // having an effect if the panel is destroyed.
  static engine::StepSequence ShowCanvasGroup(engine::Weak<engine::ui::CanvasGroup> group, float time);
  static engine::StepSequence HideCanvasGroup(engine::Weak<engine::ui::CanvasGroup> group, float time);

 private:
  static void InvokeAction(Action& action);
  void SetBlocking(ScreenType type, bool blocks);
  Action onPlayAgain;
  Action onPlayGame;
};

}  // namespace BaseballGame::UI
