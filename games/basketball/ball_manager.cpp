/*
 * Moves each ball round a loop: CreateBalls fills the ready list, GetBall takes a ball out of its
 * list for the hand, LaunchBall puts it in play, and Update, RemoveExcessBalls or Cleanup appends
 * it to the ready list again. ReturnBall is the short way back for a ball that was never thrown.
 * The lists hold weak handles, so destroyed balls are dropped before a front entry is used.
 * GetBall clears didScore and didFireEvent for each new shot, and the floor handler and Update
 * read them to choose what to raise.
 */
#include "games/basketball/ball_manager.hpp"

#include <algorithm>

#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "games/basketball/hoop_reactions.hpp"

namespace com::kelvane::glowtide {

void BallShadow::SetAlpha(float alpha) {
  if (shadowRenderer) shadowRenderer->material().SetFloat("_Alpha", alpha);
}

// The survivors keep their order, which the callers need because they take the front as the
// oldest.
void BallManager::DropDestroyed(std::vector<engine::Weak<ARBasketball>>& balls) {
  balls.erase(
      std::remove_if(balls.begin(), balls.end(), [](const engine::Weak<ARBasketball>& b) { return !b; }),
      balls.end());
}

// Uses find rather than the index operator so that a lookup adds no entry. Null means that the
// ball got no shadow or that its shadow is gone.
engine::GameObject* BallManager::ShadowOf(const ARBasketball* ball) const {
  const auto found = ballShadowDict.find(ball);
  return found != ballShadowDict.end() ? found->second.get() : nullptr;
}

void BallManager::CreateBalls() {
  for (int i = 0; i < maxBalls; ++i) {
    engine::GameObject* ballObject = engine::Templates::Instantiate(ballTemplateName, &gameObject());
    ARBasketball* ball = ballObject != nullptr ? ballObject->GetComponent<ARBasketball>() : nullptr;
    if (ball == nullptr) {
      engine::log::Error("BallManager: the ball template [" + ballTemplateName + "] makes no basketball");
      if (ballObject != nullptr) engine::World::DestroyImmediate(ballObject);
      return;
    }
    ballObject->SetActive(false);
    deadBalls.emplace_back(ball);
    // Runs once per ball, not once per shot, so the scene's bindings serve every reuse of it.
    if (bindBall) bindBall(*ball);
    if (engine::GameObject* shadow = engine::Templates::Instantiate(shadowTemplateName, &gameObject())) {
      shadow->SetActive(false);
      ballShadowDict[ball] = shadow;
    }
  }
  if (shadowTemplate) shadowTemplate->SetActive(false);
}

ARBasketball* BallManager::GetBall(bool) {
  DropDestroyed(deadBalls);
  DropDestroyed(liveBalls);
  ARBasketball* ball = nullptr;
  if (!deadBalls.empty()) {
    ball = deadBalls.front().get();
    deadBalls.erase(deadBalls.begin());
    ball->gameObject().SetActive(true);
  } else if (!liveBalls.empty()) {
    // No ball is ready, so the oldest one in play is pulled back. It is already active and only
    // has to leave its list.
    ball = liveBalls.front().get();
    liveBalls.erase(liveBalls.begin());
  }
  if (ball == nullptr) return nullptr;
  if (engine::GameObject* shadow = ShadowOf(ball)) shadow->SetActive(false);
  ball->didScore = false;
  ball->didFireEvent = false;
  // The first use of a ball creates its entry. The Connected tests keep a reused ball from being
  // subscribed twice, which would bounce the rim or handle a landing twice for one hit.
  Reactions& reactions = reactions_[ball];
  if (!reactions.rim.Connected())
    reactions.rim = ball->OnRimCollide.Connect(Life(), [this](ARBasketball* b, float v) {
      if (riggedHoop) riggedHoop->BounceRim(b, v);
    });
  if (!reactions.floor.Connected())
    reactions.floor = ball->OnFloorCollide.Connect(
        Life(), [this](ARBasketball* b, float v) { HandleFloorCollision(b, v); });
  return ball;
}

void BallManager::LaunchBall(ARBasketball* ball, bool isEvergreen) {
  if (ball == nullptr) return;
  // Appending keeps the list oldest first, the order in which the cap retires balls.
  liveBalls.emplace_back(ball);
  if (isEvergreen)
    if (engine::GameObject* shadow = ShadowOf(ball)) shadow->SetActive(true);
}

void BallManager::Update() {
  DropDestroyed(liveBalls);
  const float floorY = transform().position().y;
  // Retiring a ball changes the list: walk a copy, oldest first.
  const std::vector<engine::Weak<ARBasketball>> live = liveBalls;
  for (const auto& weak : live) {
    ARBasketball* ball = weak.get();
    if (ball == nullptr) continue;
    const engine::Vec3 at = ball->transform().position();
    if (engine::GameObject* shadow = ShadowOf(ball)) {
      shadow->transform().SetPosition({at.x, floorY, at.z});
      // The shadow shrinks as the ball rises: at world height 0.25 the scale is 0.4 * 0.75 = 0.3,
      // at 0 or below it is 0.4, and from 1 upwards it is 0.
      const float s = 0.4f * std::clamp(1.0f - at.y, 0.0f, 1.0f);
      shadow->transform().localScale = {s, 1.0f, s};
    }
    if (at.y >= kFallOutHeight) continue;
    liveBalls.erase(std::find(liveBalls.begin(), liveBalls.end(), weak));
    deadBalls.push_back(weak);
    reactions_[ball].rim.Reset();
    ball->gameObject().SetActive(false);
    if (engine::GameObject* shadow = ShadowOf(ball)) shadow->SetActive(false);
    // Raised last, when the ball is already back in the ready list, so a handler that calls
    // GetBall can be given this one. A ball that has landed has didFireEvent set and is not
    // reported again.
    if (!ball->didScore && !ball->didFireEvent) OnBallMiss.Raise();
  }
  // Runs after the loop so that balls which have just fallen out no longer count towards the cap.
  RemoveExcessBalls();
}

// The caller must already have taken the ball out of `liveBalls`; this only adds it to the ready
// list. It raises no event.
void BallManager::Retire(ARBasketball& ball) {
  ball.gameObject().SetActive(false);
  deadBalls.emplace_back(&ball);
  if (engine::GameObject* shadow = ShadowOf(&ball)) {
    auto* app = com::kelvane::utils::ApplicationController::Instance();
    engine::Camera* camera = app != nullptr ? app->cameraMain() : nullptr;
    const engine::Vec3 under =
        camera != nullptr ? camera->transform().position() : shadow->transform().position();
    shadow->transform().SetPosition({under.x, transform().position().y, under.z});
  }
}

void BallManager::RemoveExcessBalls() {
  DropDestroyed(liveBalls);
  // With six balls in play the loop runs twice and retires the two at the front.
  while (liveBalls.size() > kMaxLiveBalls) {
    ARBasketball* ball = liveBalls.front().get();
    liveBalls.erase(liveBalls.begin());
    Retire(*ball);
  }
}

void BallManager::Cleanup() {
  DropDestroyed(liveBalls);
  const std::vector<engine::Weak<ARBasketball>> live = std::move(liveBalls);
  // A moved-from vector has unspecified contents, so it is emptied explicitly before any ball is
  // retired.
  liveBalls.clear();
  for (const auto& weak : live) Retire(*weak);
}

void BallManager::ReturnBall(ARBasketball* ball) {
  if (ball == nullptr) return;
  ball->_inHoldingState = false;
  // A tween still running on the held ball would go on changing it inside the pool.
  engine::tween::Kill(ball->gameObject());
  ball->transform().SetParent(&transform(), true);
  ball->gameObject().SetActive(false);
  if (engine::GameObject* shadow = ShadowOf(ball)) shadow->SetActive(false);
  deadBalls.emplace_back(ball);
}

void BallManager::HandleFloorCollision(ARBasketball* target, float) {
  // Only the first landing of a shot counts; later bounces stop here until GetBall clears the
  // flag.
  if (target == nullptr || target->didFireEvent) return;
  target->ShowPuffFX();
  target->didFireEvent = true;
  if (target->didScore)
    OnBallDead.Raise();
  else
    OnBallMiss.Raise();
}

void BallManager::SetHoopController(HoopReactions* hoop) { riggedHoop = hoop; }

void BallManager::DestroyBalls() {
  // A ball in the player's hand is in neither list, so the game has to destroy that one itself.
  for (auto* list : {&deadBalls, &liveBalls})
    for (const auto& weak : *list)
      if (weak) engine::World::Destroy(&weak->gameObject());
  deadBalls.clear();
  liveBalls.clear();
  reactions_.clear();
  if (ballTemplate) engine::World::Destroy(ballTemplate.get());
}

void BallManager::OnDestroy() { DestroyBalls(); }

}  // namespace com::kelvane::glowtide
