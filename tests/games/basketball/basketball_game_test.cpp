// The basketball controller on the placed evergreen game: placement and the board's rise, extra lives, the
// end of a round, the high score, leaving for the games menu, the application's pause and the delayed steps.
#include <glm/geometric.hpp>

#include "engine/camera.hpp"
#include "engine/prefs.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "games/basketball/basketball_keys.hpp"
#include "tests/games/basketball/basketball_fixture.hpp"
#include "tests/support/frame_checks.hpp"

namespace {

using namespace basketball_test;
namespace keys = gt::basketball_keys;

TEST_F(BasketballFixture, TheGameStandsAtLeastTwoMetresAwayAndRaisesItsBoard) {
  Place();
  auto* root = game->transform().parent();
  struct Case {
    float distance, placed;
  };
  // An anchor 1.2 away is pushed out to 2 along the same direction, while one 3 away is used as it
  // is.
  for (const Case c : {Case{1.2f, 2.0f}, Case{3.0f, 3.0f}}) {
    SCOPED_TRACE(c.distance);
    // The camera stands at the origin; the anchor lies ahead and to the right, on the floor.
    const engine::Vec3 direction = glm::normalize(engine::Vec3(0.6f, 0.0f, 0.8f));
    engine::GameObject* anchor = engine::World::Create("TestAnchor");
    anchor->transform().SetPosition(direction * c.distance + engine::Vec3(0, -1.4f, 0));
    auto* arGame = root->gameObject().GetComponent<gt::ARGameBasketball>();
    arGame->anchorTransform = anchor;
    // Called directly on the game already placed, so each case starts the board's rise afresh.
    arGame->PositionAtAnchor();
    const engine::Vec3 at = root->position();
    EXPECT_NEAR(at.y, -1.4f, 1e-5f);
    // The height is set to 0 first, so only the distance along the floor is measured.
    EXPECT_NEAR(glm::length(engine::Vec3(at.x, 0, at.z)), c.placed, 1e-5f);
    EXPECT_NEAR(glm::dot(glm::normalize(engine::Vec3(at.x, 0, at.z)), direction), 1.0f, 1e-5f);
    // The board pops in from nothing and rises to (anchor y + 1.7) / 0.7 in 2 s; the rim bounces 0.5 s on.
    auto* board = Named(names::kEvergreenBoard);
    EXPECT_NEAR(board->transform().localScale.x, 0.001f, 1e-6f);
    // Counted before the wait, since the placement and the earlier case have already played the
    // sound.
    const int bounces = Played("BASKETBALL_RIM_BOUNCE");
    Lines({"@seconds 0.45"});
    EXPECT_EQ(Played("BASKETBALL_RIM_BOUNCE"), bounces);
    // 0.45 + 0.1 = 0.55 s, so the two checks close in on the bounce at 0.5 s from either side.
    Lines({"@seconds 0.1"});
    EXPECT_EQ(Played("BASKETBALL_RIM_BOUNCE"), bounces + 1);
    Lines({"@seconds 1.5"});
    // (-1.4 + 1.7) / 0.7 = 0.3 * 1.4285715 = 0.42857, read after 2.05 s, when the rise has ended.
    // The hoop must reach the same height.
    EXPECT_NEAR(board->transform().position().y, (-1.4f + 1.7f) * 1.4285715f, 1e-4f);
    EXPECT_NEAR(Named(names::kHoop)->transform().position().y, 0.4286f, 1e-4f);
    EXPECT_NEAR(board->transform().localScale.x, 1.0f, 1e-4f);
  }
}

TEST_F(BasketballFixture, BasketsEarnExtraLivesOnTheStepUpToTen) {
  Place();
  FinishTutorial(2);
  struct Case {
    int step, livesBefore, scoreBefore, livesAfter;
  };
  // With step 2 the new scores 2 and 4 give a life and 1 doesn't. With step 1 the score 2 gives
  // one, but the very first basket doesn't.
  const Case cases[] = {
      {2, 5, 0, 5},  {2, 5, 1, 6},   {2, 5, 3, 6},  // scores 1, 2, 4
      {1, 5, 0, 5},                                 // the first basket with step 1
      {1, 5, 1, 6},  {0, 5, 3, 5},                  // step 0 never gives one
      {2, 9, 3, 10}, {2, 10, 3, 10},                // never past ten
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " lives " << c.livesBefore << " score "
                                    << c.scoreBefore + 1);
    // All three values are written before the basket, so no case depends on what the one before it
    // left behind.
    game->ExtraLifeScore->Value = c.step;
    game->GameLives->Value = c.livesBefore;
    game->GameScore->Value = c.scoreBefore;
    const int lightning = Played("BASKETBALL_LIGHTNING");
    game->IncrementScore(nullptr);
    EXPECT_EQ(game->GameLives->Value, c.livesAfter);
    // The difference in lives is 0 or 1, so the lightning must sound exactly once for a life
    // gained and not at all otherwise.
    EXPECT_EQ(Played("BASKETBALL_LIGHTNING") - lightning, c.livesAfter - c.livesBefore);
    EXPECT_EQ(engine::prefs::GetInt(keys::kBasketballGameScore), c.scoreBefore + 1);
  }
}

TEST_F(BasketballFixture, TenMissesEndTheRoundWithTheGameOverTextThenTheEndScreen) {
  Place();
  FinishTutorial(2);
  // One basket first, so the round's report has to carry a score other than 0. The score of 1
  // gives no extra life, so ten misses still end the round.
  game->IncrementScore(nullptr);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(game->canShoot()) << i;
    Shoot(1.0f);
    // Time for the miss to land and take its life. Shoot itself waits one second more for the next
    // ball to settle in the hand.
    Lines({"@seconds 1.5"});
  }
  EXPECT_EQ(game->GameLives->Value, 0);
  EXPECT_FALSE(game->isGameStarted());
  EXPECT_EQ(game->heldBall(), nullptr);
  EXPECT_EQ(Played("BASKETBALL_BUZZER"), 1);
  // The event's details are a JSON text inside the JSON line, hence the escaped quotes, and the
  // score in them is a text too.
  EXPECT_TRUE(Sent(
      R"({"action":"track","data":["RU Devo Round Completed","{\"contentName\":\"RUDevo_evergreen_basketball_round1\",\"score\":\"1\"}"]})"));
  EXPECT_TRUE(pool->liveBalls.empty());
  auto* text = Named(names::kGameOverText);
  auto* end = Named(names::kEndScreen);
  EXPECT_TRUE(text->activeSelf());
  EXPECT_FALSE(end->activeSelf());
  // Popped in over 1 s (the last miss landed within the 1.5 s above), then 1 s more.
  Lines({"@seconds 1"});
  EXPECT_NEAR(text->transform().localScale.x, 1.0f, 1e-4f);
  EXPECT_FALSE(end->activeSelf());
  // 2.1 s after the check that found the end screen hidden, past both the text's pop-in and the
  // second that follows it.
  Lines({"@seconds 1.1"});
  EXPECT_TRUE(end->activeSelf());
  // Play again: a new round with full lives and a ball in hand.
  Lines({"@press " + std::string(names::kPlayAgain), "@frames 2"});
  EXPECT_TRUE(Sent(
      R"({"action":"track","data":["RU Devo Replay","{\"contentName\":\"RUDevo_evergreen_basketball\"}"]})"));
  EXPECT_TRUE(game->canShoot());
  EXPECT_EQ(game->GameLives->Value, 10);
  // The stored score goes back to 0 with the new round, not only the one on display.
  EXPECT_EQ(engine::prefs::GetInt(keys::kBasketballGameScore), 0);
}

TEST_F(BasketballFixture, TheHighScoreReadsZeroWhenAbsentAndOnlyGrows) {
  // Makes sure that nothing is stored yet; otherwise the 0 read below would say nothing about a
  // missing key.
  ASSERT_FALSE(engine::prefs::HasKey(keys::kEvergreenHighScore));
  Place();
  FinishTutorial(2);
  EXPECT_EQ(game->GetHighScore(), 0);
  EXPECT_EQ(game->HighScore->Value, 0);
  game->IncrementScore(nullptr);
  EXPECT_EQ(engine::prefs::GetInt(keys::kEvergreenHighScore), 1);
  EXPECT_EQ(game->HighScore->Value, 1);
  // Puts a higher record in place behind the game's back. The second basket makes the score 2,
  // which must leave the stored 5 alone and bring the displayed value up to it.
  engine::prefs::SetInt(keys::kEvergreenHighScore, 5);
  game->IncrementScore(nullptr);
  EXPECT_EQ(engine::prefs::GetInt(keys::kEvergreenHighScore), 5);
  EXPECT_EQ(game->HighScore->Value, 5);
}

TEST_F(BasketballFixture, LeavingForTheGamesMenuWithABallInFlightRemovesEveryBall) {
  Place();
  FinishTutorial(2);
  Shoot(3.0f);
  // Ten frames after the shot the ball is still on its way, so the game is left with one ball live
  // and the others in the pool or the hand.
  Lines({"@frames 10"});
  ASSERT_EQ(pool->liveBalls.size(), 1u);
  Enter(State::Games);
  Lines({"@frames 2"});
  EXPECT_TRUE(engine::World::FindAll<gt::ARBasketball>(true).empty());
  EXPECT_EQ(engine::World::FindFirst<BasketballGame>(true), nullptr);
}

TEST_F(BasketballFixture, APauseReturnsTheHeldBallAndAResumeHandsOneBack) {
  Place();
  FinishTutorial(2);
  gt::ARBasketball* held = game->heldBall();
  ASSERT_NE(held, nullptr);
  // The game's own answer to the application's pause and resume, delivered to it alone: the device's
  // pause also pauses the tracking, whose resume ends a game in progress (the games journeys).
  engine::Runtime::DeliverPause(true);
  Lines({"@frames 1"});
  EXPECT_FALSE(game->canShoot());
  EXPECT_FALSE(held->gameObject().activeSelf());
  EXPECT_EQ(pool->deadBalls.size(), 4u);
  engine::Runtime::DeliverPause(false);
  Lines({"@frames 1"});
  EXPECT_TRUE(game->canShoot());
  EXPECT_EQ(pool->deadBalls.size() + pool->liveBalls.size(), 3u);
  Shoot(3.0f);
  EXPECT_EQ(pool->liveBalls.size(), 1u);
}

TEST_F(BasketballFixture, DelayedStepsEndWithTheGame) {
  Place();
  FinishTutorial(2);
  // A basket's fireworks and a fresh placement's rim bounce are pending when the game goes.
  game->IncrementScore(nullptr);
  // Starts the board's rise again and with it the half-second wait for the rim bounce.
  game->SetBasketHeight(0.0f);
  const int bounces = Played("BASKETBALL_RIM_BOUNCE");
  Enter(State::Games);
  // Longer than the waits set off above, so a step that outlived the game would have run by now
  // and raised the count.
  Lines({"@seconds 1.5"});
  EXPECT_EQ(Played("BASKETBALL_RIM_BOUNCE"), bounces);
  EXPECT_EQ(engine::World::FindFirst<BasketballGame>(true), nullptr);
}

TEST_F(BasketballFixture, ABasketsFireworksBurstOverTheRimAndAreGoneAfterTheirSecond) {
  Place();
  FinishTutorial(2);
  auto* first = Named(names::kFirework1)->GetComponent<engine::render::ParticleSystem>();
  auto* second = Named(names::kFirework2)->GetComponent<engine::render::ParticleSystem>();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->particleCount() + second->particleCount(), 0);
  game->IncrementScore(nullptr);
  // The burst comes with a delay: no particles at 0.4 s, some from both fireworks at 0.9 s.
  Lines({"@seconds 0.4"});
  EXPECT_EQ(first->particleCount(), 0);
  Lines({"@seconds 0.5"});
  EXPECT_GT(first->particleCount(), 0);
  EXPECT_GT(second->particleCount(), 0);
  test_support::Frame("basketball_fireworks");
  for (const auto& p : first->particles()) EXPECT_LE(p.startSize, 0.04f);
  // 2.9 s after the basket the particles must be gone and both the first system and the second
  // one's animator stopped, so nothing keeps running unseen.
  Lines({"@seconds 2"});
  EXPECT_EQ(first->particleCount() + second->particleCount(), 0);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_FALSE(Named(names::kFirework2)->GetComponent<engine::render::Animator>()->enabled());
  // The log must hold no complaint about an animation event that found nobody to handle it.
  EXPECT_FALSE(sink->Contains("has no receiver"));
}

TEST_F(BasketballFixture, TheRimTheBoardTheNetAndTheHeldBallAreDrawnWhereTheyStand) {
  Place();
  FinishTutorial(2);
  // Gives the held ball time to settle at the bottom of the view before its place is checked.
  Lines({"@seconds 1"});
  test_support::Frame("basketball_play");
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*Named(names::kEvergreenBoard)));
  // The net half-way down; the rim at its front, nearest the player (seen from level with it, the rim's
  // middle shows its far side).
  engine::GameObject* net = Named(names::kNetBone);
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*net, net->transform().TransformPoint(engine::Vec3(0.0f, -0.15f, 0.0f))));
  engine::GameObject* rim = Named(names::kRimBone);
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*rim, rim->transform().TransformPoint(engine::Vec3(0.0f, 0.0f, -0.21f))));
  ASSERT_NE(game->heldBall(), nullptr);
  EXPECT_TRUE(test_support::DrawnAtItsPlace(game->heldBall()->gameObject()));
}

TEST_F(BasketballFixture, TheDayOfShowBoardIsDrawnInItsOwnColours) {
  Place(true);
  // The special board goes through the same two tutorial arrows, so the picture shows the round in
  // play.
  FinishTutorial(2);
  Lines({"@seconds 1"});
  test_support::Frame("basketball_dos");
  ASSERT_TRUE(Named(names::kDosBoard)->activeInHierarchy());
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*Named(names::kDosBoard)));
}

TEST_F(BasketballFixture, TheGameLoadsBehindAPreloaderDrawnOverTheAnchor) {
  // The steps of Place are repeated by hand because Place runs on until the game exists, and by
  // then the preloader has done its work.
  Lines({"@ar floor found -1.4", "@ar camera 0 0 0 35 0"});
  Enter(State::GameInstructions);
  Lines({"@seconds 1.1"});
  Tap({540, 960});
  Lines({"@seconds 1"});
  gt::GamesUI::OnGameSelected.Raise(Meta(false));
  Enter(State::GameStarted);
  engine::GameObject* indicator = engine::World::FindIncludingInactive("Indicator");
  ASSERT_NE(indicator, nullptr);
  // The indicator grows in, so the picture waits until it is practically full size, for at most
  // 120 frames.
  for (int k = 0; k < 120 && indicator->transform().localScale.x < 0.99f; ++k) device->RunFrames(1);
  ASSERT_GE(indicator->transform().localScale.x, 0.99f);
  test_support::Frame("placement_preloader");
  engine::GameObject* ball = engine::World::Find("PreloaderBall");
  ASSERT_NE(ball, nullptr);
  // The indicator is looked for at the ball's position, not at its own origin.
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*indicator, ball->transform().position()));
}

}  // namespace
