#pragma once
// The games menu screen (scene object "Games"): the game list in Games; a chosen game walked through the
// intro and the placement instructions (GameInstructions) to GameStarted, where only the back button
// stays over the game. OnGameSelected announces the game that may start now; the content loader places it.
#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "framework/state/application_states.hpp"

namespace engine::ui {
class Text;
}
namespace com::kelvane::animation {
class AnimatorBase;
class ButtonAnimator;
}  // namespace com::kelvane::animation

namespace com::kelvane::glowtide {

class GamesUI : public engine::Component {
 public:
  using State = ApplicationStates::State;
  using GameSelected = engine::Event<BundleMetaRef>;

  engine::Weak<animation::AnimatorBase> backButtonAnimator;
  engine::Weak<animation::ButtonAnimator> backButton;
  engine::Weak<engine::GameObject> gamesCarousel;
  engine::Weak<engine::GameObject> gamesHeroCarousel;
  engine::Weak<engine::GameObject> gamesIndicatorCarousel;
  engine::Weak<engine::GameObject> instructions;
  engine::Weak<engine::GameObject> touchBlocker;
  BundleMetaRef selectedMeta;
  bool hasShownEvergreenIntro = false;
  inline static GameSelected OnGameSelected;

  void OnStateChange(State currentState);
  void OnItemSelected(BundleMetaRef meta);
  void OnAnchorChanged(engine::GameObject* anchor);
  engine::Routine SwitchToGamesFromGameInstructions();
  void ShouldShowInstructions();
  void DispatchOnGameSelected();
  void ShowGames();
  void ShowGame();
  void ShowInstructions();
  void Hide();
  void HideContent();
  void RemoveMallet();
  void RemoveMitt();
  void OnBackButtonPress();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ReportGameEnded();

  engine::Connection stateChange_;
  engine::Connection anchorChanged_;
  engine::Connection heroSelected_;
  engine::Connection back_;
};

// The selected game's instruction text, shown between OnGameSelected and the next state change.
class InstructionsGameUI : public engine::Component {
 public:
  engine::Weak<engine::GameObject> instructions;
  engine::Weak<engine::GameObject> instructionsBkg;

  void OnStateChange(ApplicationStates::State s);
  void OnGameSelected(BundleMetaRef meta);
  void SetIntructionsText(const std::string& t);
  void Hide();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::ui::Text* Text() const;
  engine::Connection stateChange_;
  engine::Connection gameSelected_;
};

}  // namespace com::kelvane::glowtide
