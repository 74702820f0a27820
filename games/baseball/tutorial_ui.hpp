#pragma once
// The start screen's tutorial pages with their arrows and dots, and the gameplay overlay's life icons and
// score, which follow the game's counters.
#include <memory>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "games/baseball/game_events.hpp"
#include "games/baseball/game_parameters.hpp"

namespace BaseballGame::UI {

class ListOfTextData {
 public:
  std::vector<std::string> text;
  int TextCount() const { return static_cast<int>(text.size()); }
  int Pointer() const { return pointer; }
  // Wraps: below 0 goes to the last page, past the last to the first.
  void SetPointer(int value);
  std::string GetNextText();
  std::string GetPreviousText();

 private:
  std::string Current() const;
  int pointer = 0;
};

class ListOfText : public engine::Component {
 public:
  std::shared_ptr<GameEvents::GameEventsForAnalytics> eventsForAnalytics;
  std::shared_ptr<ListOfTextData> listOfTextData;
  engine::Weak<engine::GameObject> previousButton;
  engine::Weak<engine::GameObject> nextButton;
  engine::Weak<engine::ui::Image> point;
  Helper::ObjectTemplate pointTemplate;  // the copies of the authored dot
  engine::Weak<engine::ui::Text> tutorialText;
  engine::Color currentTextPointColor{1, 1, 1, 1};
  engine::Color deselectedPoint{0.5f, 0.5f, 0.5f, 1};
  std::vector<engine::Weak<engine::ui::Image>> points;

  void Init();
  void NextText();
  void PreviousText();
  void BroadcastClickArrowOnTutorialGameEvent();
  void InstantiatePoints(int count);
  void SelectPoint(int index);
  void DeselectAllPoints();

 private:
  void ShowPage(const std::string& page);
};

class UILifes : public engine::Component {
 public:
  std::shared_ptr<GameParameters::LifesHolder> lifesHolder;
  engine::Weak<engine::GameObject> lifeGO;
  Helper::ObjectTemplate lifeTemplate;  // the copies of the authored icon
  std::shared_ptr<GameParameters::GameTimings> gameTimings;
  std::vector<engine::Weak<engine::GameObject>> lifes;

  void OnLifeChange();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override { connection_.Reset(); }

 private:
  engine::StepSequence LoseLife(engine::Weak<engine::GameObject> icon);
  engine::Connection connection_;
};

class UIScore : public engine::Component {
 public:
  std::shared_ptr<GameParameters::ScoreHolder> scoreHolder;
  engine::Weak<engine::ui::Text> scoreText;
  void OnScoreUpdate(int newScore);

 protected:
  // Shows the score as it stands once its fields are set.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override { connection_.Reset(); }

 private:
  engine::Connection connection_;
};

}  // namespace BaseballGame::UI
