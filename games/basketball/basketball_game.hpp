#pragma once
// The basketball game's controller, for both variants: the evergreen one with lives, extra lives, a game-over
// text and a stored high score, and the day-of-show one with a new ball after every shot and no lives. It
// keeps score and lives in shared integer variables that the screens read, and never changes the app state.
// `ARGameBasketball` is the template's root: it keeps the hoop at least 2 m away, turned away from the
// camera, and raises the evergreen board to its playing height.
#include <memory>

#include "ar/ar_game.hpp"
#include "effects/simple_board_fx.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/slider.hpp"
#include "framework/kit/value_assets.hpp"
#include "games/basketball/ar_basketball.hpp"
#include "games/basketball/ball_manager.hpp"
#include "games/basketball/hoop_reactions.hpp"

class BasketballGame : public engine::Component {
 public:
  using IntVarRef = std::shared_ptr<KelvaneKit::IntVar>;
  using ARBasketball = com::kelvane::glowtide::ARBasketball;

  IntVarRef GameScore;
  IntVarRef CountdownTimerValue;
  IntVarRef GameHighScore;
  IntVarRef GameLives;
  IntVarRef ExtraLifeScore;
  IntVarRef HighScore;
  engine::Weak<engine::GameObject> GameLivesDisplay;
  engine::Weak<com::kelvane::glowtide::BallManager> ballManager;
  engine::Weak<engine::GameObject> ball;
  engine::Weak<engine::GameObject> backboard;
  engine::Weak<com::kelvane::glowtide::HoopReactions> hoopController;
  engine::Weak<engine::GameObject> GameOverTextGO;
  engine::Weak<engine::GameObject> boardShadow;
  bool isEvergreen = true;
  engine::Weak<engine::GameObject> DOSBoard;
  engine::Weak<engine::GameObject> EvergreenBoard;
  engine::Weak<engine::GameObject> FloorCollider;
  engine::Event<> OnGameStart;
  engine::Event<> OnGameEndEventsEvergreen;
  engine::Event<> OnGameEndEventsDOS;
  engine::Weak<com::kelvane::fx::SimpleBoardFX> firework1;
  engine::Weak<com::kelvane::fx::SimpleBoardFX> firework2;
  engine::Weak<engine::ui::Slider> catapultSlider;

  bool isGameStarted() const { return _isGameStarted; }
  // A round runs and a ball is in the player's hand.
  bool canShoot() const { return _isGameStarted && static_cast<bool>(activeBall); }
  ARBasketball* heldBall() const { return activeBall.get(); }

  void GameStart();
  void Shoot(float force);
  void PrepareBall();
  void IncrementScore(ARBasketball* bb);
  void LoseLife();
  void AddLife();
  void OnGameEnd();
  void SetBasketHeight(float yPosition);
  void DestroyGame();
  void RepositionGame(engine::Vec3 position, engine::Quat rotation);
  void RepositionGame(const engine::GameObject& obj);
  void OnTutorialStart();
  void OnTutorialEnd();
  int GetScore() const;
  int GetHighScore() const;
  void SaveHighScore(int score);
  void CheckHighScore();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine AfterUnscaled(double seconds, std::function<void()> step);
  void StoreScore();

  bool _isGameStarted = false;
  engine::Weak<ARBasketball> activeBall;
};

namespace com::kelvane::glowtide {

class ARGameBasketball : public ARGame {
 public:
  float minDistance = 2.0f;
  engine::Weak<BasketballGame> basketballGame;

  void OnStateChange(State currentState) override;
  void PositionAtAnchor() override;
  // The base turn, then half a turn more: the template's forward points away from the camera.
  void FaceCamera() override;
};

}  // namespace com::kelvane::glowtide
