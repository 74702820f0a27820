#pragma once
// The pool of basketballs and their floor shadows: every ball is made once when the game starts and is then
// either ready (`deadBalls`), in play (`liveBalls`) or in the player's hand, oldest first in both lists.
// The pool follows the balls in play, retires those that fall out or pass the cap of four, and reports
// misses and landed baskets; a shot reports at most one of them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"
#include "games/basketball/ar_basketball.hpp"

namespace com::kelvane::glowtide {

class HoopReactions;

class BallShadow : public engine::Component {
 public:
  engine::Weak<engine::render::Renderer> shadowRenderer;
  // Sets "_Alpha" on the renderer's material.
  void SetAlpha(float alpha);
};

class BallManager : public engine::Component {
 public:
  // Balls below this world height have left play.
  static constexpr float kFallOutHeight = -10.0f;
  // Balls in play beyond this many are retired, oldest first.
  static constexpr std::size_t kMaxLiveBalls = 4;

  // The scene's ball and shadow objects the copies stand for, and the templates they are copied from.
  engine::Weak<engine::GameObject> ballTemplate;
  engine::Weak<engine::GameObject> shadowTemplate;
  std::string ballTemplateName;
  std::string shadowTemplateName;
  int maxBalls = 4;
  engine::Event<> OnBallDead;
  engine::Event<> OnBallMiss;
  std::vector<engine::Weak<ARBasketball>> deadBalls;
  std::vector<engine::Weak<ARBasketball>> liveBalls;
  std::map<const ARBasketball*, engine::Weak<engine::GameObject>> ballShadowDict;
  engine::Weak<HoopReactions> riggedHoop;
  // The scene's bindings of a new ball's events.
  std::function<void(ARBasketball&)> bindBall;

  void CreateBalls();
  // The oldest ready ball, else the oldest in play; none when the pool is empty.
  ARBasketball* GetBall(bool isEvergreen);
  void LaunchBall(ARBasketball* ball, bool isEvergreen);
  // Ends a round: every ball in play is retired.
  void Cleanup();
  void RemoveExcessBalls();
  void DestroyBalls();
  void HandleFloorCollision(ARBasketball* target, float velocity);
  void SetHoopController(HoopReactions* hoop);
  // Takes back a ball from the player's hand, hidden and ready.
  void ReturnBall(ARBasketball* ball);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct Reactions {
    engine::Connection rim;
    engine::Connection floor;
  };
  engine::GameObject* ShadowOf(const ARBasketball* ball) const;
  void Retire(ARBasketball& ball);
  static void DropDestroyed(std::vector<engine::Weak<ARBasketball>>& balls);

  std::map<const ARBasketball*, Reactions> reactions_;
};

}  // namespace com::kelvane::glowtide
