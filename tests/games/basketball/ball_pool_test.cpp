// The ball pool and the hoop on the placed game: handing balls out oldest first, the scoring volumes, what a
// shot reports, the fall-out height, the floor shadows and the release of a ball.
#include <glm/geometric.hpp>

#include "engine/physics/physics.hpp"
#include "engine/tween.hpp"
#include "tests/games/basketball/basketball_fixture.hpp"

namespace {

using namespace basketball_test;
using gt::ARBasketball;
using gt::BallManager;

// A shot with this force doesn't reach the hoop; the tests use it wherever a ball just has to
// land.
constexpr float kMiss = 1.0f;

// Starts each test with the round running and a ball in hand, and counts the pool's two landing
// events: `missed` for a ball that landed without a basket, `landed` for one that had scored.
class BallPool : public BasketballFixture {
 protected:
  void SetUp() override {
    BasketballFixture::SetUp();
    Place();
    FinishTutorial(2);
    misses = pool->OnBallMiss.Connect([this] { ++missed; });
    dead = pool->OnBallDead.Connect([this] { ++landed; });
  }
  static engine::physics::Collider& Volume(std::string_view name) {
    return *Named(name)->GetComponent<engine::physics::Collider>();
  }
  int missed = 0;
  int landed = 0;
  engine::Connection misses, dead;
};

// The pool has four balls. After the fourth shot none is ready, so the oldest one, shot[0], is
// taken out of liveBalls and put in the hand, which leaves three lying. The fifth shot adds it
// again at the back, as the newest.
TEST_F(BallPool, AFifthShotWithFourRestingTakesTheOldestAndHidesNoBallInPlay) {
  std::vector<ARBasketball*> shot;
  for (int i = 0; i < 4; ++i) {
    // Noted before the shot, because afterwards heldBall is the next ball.
    shot.push_back(game->heldBall());
    Shoot(kMiss);
    Lines({"@seconds 2"});
  }
  EXPECT_EQ(missed, 4);
  EXPECT_TRUE(pool->deadBalls.empty());
  ASSERT_EQ(pool->liveBalls.size(), 3u);
  EXPECT_EQ(game->heldBall(), shot[0]);
  Shoot(kMiss);
  ASSERT_EQ(pool->liveBalls.size(), 4u);
  EXPECT_EQ(pool->liveBalls.back().get(), shot[0]);
  Lines({"@frames 2"});
  for (const auto& ball : pool->liveBalls) EXPECT_TRUE(ball->gameObject().activeSelf());
}

TEST_F(BallPool, ABasketCountsOnlyOnEnteringTheSecondVolumeWhileInsideTheFirst) {
  ARBasketball* ball = game->heldBall();
  // The handlers are called directly, without physics, to fix the order: entering the first volume
  // and leaving it again must not count once the second is entered.
  ball->OnTriggerEnter(Volume(names::kPointCollider1));
  ball->OnTriggerExit(Volume(names::kPointCollider1));
  ball->OnTriggerEnter(Volume(names::kPointCollider2));
  EXPECT_EQ(game->GameScore->Value, 0);
  // Every passage counts, a second one in the same shot too.
  for (int i = 1; i <= 2; ++i) {
    // The second time round the ball enters the first volume without having left it, and the
    // passage still counts.
    ball->OnTriggerEnter(Volume(names::kPointCollider1));
    ball->OnTriggerEnter(Volume(names::kPointCollider2));
    EXPECT_EQ(game->GameScore->Value, i);
  }
}

TEST_F(BallPool, ABallEnteringBothVolumesInOneStepScores) {
  ARBasketball* ball = game->heldBall();
  Shoot(kMiss);
  auto* body = ball->rb_projectile.get();
  // Kinematic and without gravity, the ball stays exactly where it is put instead of flying on.
  body->isKinematic = true;
  body->useGravity = false;
  Lines({"@frames 2"});
  // 0.12 below the middle of the second volume, a spot inside both. The ball jumps there in one
  // go, so both entries fall in one physics step and the score must not hang on which is handled
  // first.
  const engine::Vec3 overlap =
      Named(names::kPointCollider2)->transform().position() + engine::Vec3(0, -0.12f, 0);
  ball->transform().SetPosition(overlap);
  Lines({"@frames 1"});
  EXPECT_EQ(game->GameScore->Value, 1);
  EXPECT_TRUE(ball->didScore);
}

TEST_F(BallPool, EachShotReportsAtMostOneOutcome) {
  // A miss lands: one miss.
  Shoot(kMiss);
  Lines({"@seconds 3"});
  EXPECT_EQ(missed, 1);
  EXPECT_EQ(game->GameLives->Value, 9);
  // A basket that then lands: the landing, not a miss.
  ARBasketball* ball = game->heldBall();
  // The basket is marked on the ball while it is still held. The shot then lands it, which raises
  // OnBallDead in place of OnBallMiss and costs no life.
  ball->OnTriggerEnter(Volume(names::kPointCollider1));
  ball->OnTriggerEnter(Volume(names::kPointCollider2));
  Shoot(kMiss);
  Lines({"@seconds 3"});
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(missed, 1);
  EXPECT_EQ(game->GameLives->Value, 9);
}

TEST_F(BallPool, ShadowsFollowTheHeightOfTheirBall) {
  ARBasketball* ball = game->heldBall();
  Shoot(kMiss);
  ball->rb_projectile->isKinematic = true;
  engine::GameObject* shadow = pool->ballShadowDict.at(ball).get();
  ASSERT_TRUE(shadow->activeSelf());
  struct Case {
    float y, width;
  };
  // The width is 0.4 * (1 - y), held between 0 and 0.4: y 0.5 gives 0.2, while y -0.5 stays at 0.4
  // and y 2 at 0.
  for (const Case c :
       {Case{-0.5f, 0.4f}, Case{0.0f, 0.4f}, Case{0.5f, 0.2f}, Case{1.0f, 0.0f}, Case{2.0f, 0.0f}}) {
    SCOPED_TRACE(c.y);
    ball->transform().SetPosition({0.3f, c.y, 2.0f});
    Lines({"@frames 1"});
    EXPECT_NEAR(shadow->transform().localScale.x, c.width, 1e-5f);
    EXPECT_NEAR(shadow->transform().localScale.z, c.width, 1e-5f);
    EXPECT_NEAR(shadow->transform().position().x, 0.3f, 1e-5f);
    EXPECT_NEAR(shadow->transform().position().y, pool->transform().position().y, 1e-5f);
  }
}

// What a shower of balls relies on: the same release for a ball from the player's hand and for one that was
// never held, with no pool list touched.
TEST_F(BallPool, ALaunchFreesTheBallWithExactlyItsVelocity) {
  engine::GameObject* holder = engine::World::Create("LaunchHolder");
  holder->transform().SetPosition({1.0f, 2.0f, 3.0f});
  engine::GameObject* fresh = engine::Templates::Instantiate(std::string(names::kBallTemplate), holder);
  // The ball's world position is (1.5, 2, 3) through its holder. A launch that dropped the parent
  // without keeping the world position would throw it back to (0.5, 0, 0).
  fresh->transform().localPosition = {0.5f, 0.0f, 0.0f};
  struct Case {
    const char* what;
    ARBasketball* ball;
  };
  for (const Case c : {Case{"held", game->heldBall()}, Case{"never held", fresh->GetComponent<ARBasketball>()}}) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.ball, nullptr);
    engine::Transform& t = c.ball->transform();
    const engine::Vec3 at = t.position();
    // Both sizes are noted before the launch: moving the ball between the lists is left to the
    // caller.
    const std::size_t live = pool->liveBalls.size(), ready = pool->deadBalls.size();
    const int whooshes = Played("BASKETBALL_WHOOSH");
    c.ball->Launch({1.0f, 4.0f, 2.0f});
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_NEAR(glm::length(t.position() - at), 0.0f, 1e-5f);
    EXPECT_EQ(t.localScale, engine::Vec3(0.5f));
    EXPECT_FALSE(c.ball->_inHoldingState);
    EXPECT_FALSE(engine::tween::IsTweening(c.ball->gameObject()));
    EXPECT_FALSE(c.ball->rb_projectile->isKinematic);
    // Compared exactly: nothing may be added from the hand's movement or from an earlier velocity.
    EXPECT_EQ(c.ball->rb_projectile->velocity(), engine::Vec3(1.0f, 4.0f, 2.0f));
    EXPECT_EQ(Played("BASKETBALL_WHOOSH"), whooshes + 1);
    EXPECT_EQ(pool->liveBalls.size(), live);
    EXPECT_EQ(pool->deadBalls.size(), ready);
  }
}

}  // namespace
