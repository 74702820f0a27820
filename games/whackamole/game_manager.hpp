#pragma once
// The mole game's flow: a seven-state machine that runs the rounds, keeps score and strikes and reports to
// analytics; and the touch input that turns a new touch into a ray at the board.
#include <memory>
#include <optional>
#include <string>

#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/state_machine.hpp"
#include "games/whackamole/round_manager.hpp"
#include "games/whackamole/ui_manager.hpp"

namespace Tessaloom::Whack_A_Mole {

class Mallet;
class MoleHole;
struct HoleHitEventArgs;

class GameManager : public engine::Component {
 public:
  enum class States { Init, Scanning, BoardInitialize, BetweenRounds, GamePlay, GameOver, Quitting };

  static GameManager* Instance() { return instance_.get(); }
  static std::optional<States> GameState();
  // The round and score of the last game placed in this run, read once it has gone too (0, 0 for none).
  static int lastRound() { return lastRound_; }
  static int lastScore() { return lastScore_; }

  std::unique_ptr<engine::StateMachine<States>> fsm;
  std::shared_ptr<RoundManager> roundManager;
  int currentRound = 0;
  int score = 0;
  int strikes = 0;
  int pointsThisRound = 0;
  bool TestingSeparately = false;
  float timeFactor = 1;
  engine::Weak<UIManager> uiManager;
  engine::Weak<Mallet> mallet;
  float roundTimer = 0;
  float slimeCooldownTimer = 0;

  void OnButtonPushed(ButtonTypes button);
  void StartNextRound() { fsm->ChangeState(States::GamePlay); }
  void BetweenRounds() { fsm->ChangeState(States::BetweenRounds); }
  void BoardInitializationComplete() { fsm->ChangeState(States::BetweenRounds); }
  void PlaneSelected();
  void AddStrike(MoleHole* strikeHole);
  void OnHitTargetEvent(Mallet* sender, const HoleHitEventArgs& e);
  void ResolveHitCompletion(bool goodHit, MoleHole* holeHit);
  void OnMissedTargetEvent();
  void OnCharacterSlimedEvent();
  void OnBalloonPop() { slimeCooldownTimer = 0; }
  void OnCharacterPopEvent(const std::string& characterTemplate, float popSpeed, float popHoldTime);
  void UpdateScoreboard();
  bool SlimeCooldown();
  static void RemoveMallet();
  void StartNewGame();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Configure();
  void Keep();
  void InitEnter();
  void BoardInitializeEnter();
  void BetweenRoundsEnter();
  engine::Routine BetweenRoundsExit();
  engine::Routine GamePlayEnter();
  void GamePlayUpdate();
  void GamePlayExit();
  void GameOverEnter();
  engine::Routine GameOverExit();
  void Panel(const engine::Weak<AnimationActivator> UIManager::*panel, AnimationTrigger trigger);

  inline static engine::Weak<GameManager> instance_;
  inline static int lastRound_ = 0;
  inline static int lastScore_ = 0;
  engine::Connection hit_, button_, pop_, slimed_, missed_, balloon_;
};

class TouchController : public engine::Component {
 public:
  void CheckTouches();
  bool TapItem(engine::Vec2 screenPoint);

 protected:
  void Update() override { CheckTouches(); }
};

}  // namespace Tessaloom::Whack_A_Mole
