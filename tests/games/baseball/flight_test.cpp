// A ball's flight against the mitt hung on the camera, and the mitt's place and warning.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/baseball/balls.hpp"
#include "games/baseball/game_parameters.hpp"
#include "games/baseball/mitt.hpp"
#include "tests/support/device_fixture.hpp"

namespace {

using BaseballGame::BallsGenerator::Ball;
using BaseballGame::MittLogic::MittController;
using BaseballGame::MittLogic::MittTrigger;
using engine::Vec3;
using engine::World;

// Builds a camera, a mitt with a glove box and the controller. The score and lives holders are
// shared by the trigger and the thrown balls, so a test reads the outcome of a flight from them.
class BaseballFlight : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    camera = World::Create("Main Camera");
    camera->tag = std::string(engine::kMainCameraTag);
    camera->AddComponent<engine::Camera>();
    controller = World::Create("Game")->AddComponent<MittController>();
    engine::GameObject* mitt = World::Create("Mitt");
    trigger = mitt->AddComponent<MittTrigger>();
    trigger->scoreHolder = score;
    trigger->lifesHolder = lifes;
    auto* box = World::Create("Glove", mitt)->AddComponent<engine::physics::BoxCollider>();
    box->isTrigger = true;
    // With the mitt at z = 1 the box reaches from 0.8 to 1.2 on each flight path below that runs
    // through it.
    box->size = Vec3(0.4f);
    trigger->trigger = box;
    controller->mitt = mitt;
    controller->mittTrigger = trigger;
    controller->warningScreen = World::Create("Warning");
    // The two calibrations pair a field of view with a position. Tests that need the mitt on the
    // flight path overwrite the position after Init.
    controller->mittPositionsScope = {{40.0f, Vec3(0, 0, 1)}, {80.0f, Vec3(0, -1, 3)}};
    lifes->SetLifes(3);
    engine::Runtime::Step();
  }
  // The frame length and time scale outlive the runtime's reset.
  void TearDown() override {
    engine::time::SetFixedStep(1.0 / 60.0);
    engine::time::SetTimeScale(1.0f);
    DeviceTest::TearDown();
  }
  // A straight path along z through the mitt at z = 1 in front of the camera at the origin.
  Ball* Throw(float speed, float fromZ = 10.0f, int points = 100) {
    std::vector<Vec3> path;
    // With the defaults the points run from z = 9.88 down to -2, 0.12 apart, so the path ends
    // behind the camera. With zero points the loop does not run and the path stays empty.
    for (int k = 1; k <= points; ++k) path.push_back(Vec3(0, 0, fromZ - (fromZ + 2.0f) * k / points));
    auto* ball = World::Create("Ball")->AddComponent<Ball>();
    // The holders must be set before ThrowBall, which moves the ball at once and, for an empty
    // path, already counts the miss.
    ball->scoreHolder = score;
    ball->lifesHolder = lifes;
    ball->ThrowBall(path, speed, trigger);
    return ball;
  }
  engine::GameObject* camera = nullptr;
  MittController* controller = nullptr;
  MittTrigger* trigger = nullptr;
  std::shared_ptr<BaseballGame::GameParameters::ScoreHolder> score =
      std::make_shared<BaseballGame::GameParameters::ScoreHolder>();
  std::shared_ptr<BaseballGame::GameParameters::LifesHolder> lifes =
      std::make_shared<BaseballGame::GameParameters::LifesHolder>();
};

TEST_F(BaseballFlight, TheMittHangsByTheFieldOfViewBetweenItsCalibrations) {
  struct Case {
    float fov;
    Vec3 position;
  };
  // 30 and 90 lie outside the calibrated range and take the nearer end. 60 lies halfway between 40
  // and 80, so the position is halfway too: (0, -0.5, 2).
  for (const Case c : {Case{30, Vec3(0, 0, 1)}, Case{90, Vec3(0, -1, 3)}, Case{60, Vec3(0, -0.5f, 2)}}) {
    camera->GetComponent<engine::Camera>()->fieldOfView = c.fov;
    controller->Init();
    EXPECT_EQ(controller->mitt->transform().parent(), &camera->transform());
    const Vec3 at = controller->mitt->transform().localPosition;
    EXPECT_NEAR(glm::distance(at, c.position), 0.0f, 1e-5f) << c.fov;
  }
  // Equal calibrations: the first position, never a division by zero.
  controller->mittPositionsScope = {{50.0f, Vec3(1, 2, 3)}, {50.0f, Vec3(4, 5, 6)}};
  controller->Init();
  EXPECT_EQ(controller->mitt->transform().localPosition, Vec3(1, 2, 3));
}

TEST_F(BaseballFlight, AtASteadyStepTheBallFliesBySpeedTimesTimeAndIsCaughtInTheMitt) {
  controller->Init();
  // Init has made the mitt a child of the camera, so this position is relative to it. It has to
  // come after Init, which would otherwise overwrite it.
  controller->mitt->transform().localPosition = Vec3(0, 0, 1);
  Ball* ball = Throw(6.0f);
  const float firstPoint = 10.0f - 12.0f / 100;
  engine::Runtime::Step();
  // From the first point, one step at once and one in the next frame: two steps of speed times the frame.
  EXPECT_NEAR(firstPoint - ball->transform().position().z, 2 * 6.0f * engine::time::FixedStep(), 1e-4f);
  // At 0.1 a frame the ball needs under 90 frames to reach the box, so 120 are enough. A catch
  // adds a point, a shot and one vibration, and leaves the lives alone.
  engine::Runtime::Steps(120);
  EXPECT_EQ(score->Score(), 1);
  EXPECT_EQ(score->ShotCounter(), 1);
  EXPECT_EQ(lifes->Lifes(), 3);
  EXPECT_EQ(engine::input::VibrationCount(), 1);
}

TEST_F(BaseballFlight, ALongFrameIsTestedAlongItsMoveAndAZeroFrameKeepsTheBallInPlace) {
  controller->Init();
  controller->mitt->transform().localPosition = Vec3(0, 0, 1);
  Ball* ball = Throw(6.0f);
  engine::Runtime::Step();
  const Vec3 before = ball->transform().position();
  engine::time::SetTimeScale(0.0f);
  engine::Runtime::Steps(3);
  EXPECT_EQ(ball->transform().position(), before);
  // While time stands still the throw is still open: it has been counted neither as a catch nor as
  // a miss.
  EXPECT_EQ(score->ShotCounter(), 0);
  // Two seconds in one frame: 12 m, past the mitt and most of the path at once; the ray test catches it.
  engine::time::SetTimeScale(1.0f);
  // Both engine settings go into the distance of a single frame: 6 * 2 = 12. The ball starts near
  // z = 9.7, so it would end well behind a box that is only 0.4 deep.
  engine::time::SetFixedStep(2.0);
  engine::Runtime::Step();
  EXPECT_EQ(score->Score(), 1);
  EXPECT_EQ(score->ShotCounter(), 1);
}

TEST_F(BaseballFlight, AMissPastTheEndCostsALifeAndAPathOfNoPointsIsMissedAtOnce) {
  controller->Init();
  controller->mitt->transform().localPosition = Vec3(5, 0, 1);  // off the path
  // 120 frames at 12 units a second cover 24 units, about twice the path, so the ball is sure to
  // run off its end.
  Throw(12.0f);
  engine::Runtime::Steps(120);
  EXPECT_EQ(score->Score(), 0);
  EXPECT_EQ(score->ShotCounter(), 1);
  EXPECT_EQ(lifes->Lifes(), 2);
  Throw(2.0f, 10.0f, 0);
  // No frame is stepped after the throw, so the miss must be settled inside ThrowBall.
  EXPECT_EQ(lifes->Lifes(), 1);
  EXPECT_EQ(score->ShotCounter(), 2);
}

TEST_F(BaseballFlight, BelowTheWarningHeightACatchCostsALifeYetStillEndsAsACatch) {
  controller->Init();
  controller->SetInGameplayState(true);
  struct Case {
    float height;
    bool warned;
  };
  // The limit itself is still allowed: 0.7 does not warn, 0.69 does. The last row checks that
  // rising again clears the warning and restores catching.
  for (const Case c : {Case{0.7f, false}, Case{0.69f, true}, Case{1.2f, false}}) {
    camera->transform().localPosition = Vec3(0, c.height, 0);
    engine::Runtime::Step();
    EXPECT_EQ(controller->warningScreen->activeSelf(), c.warned) << c.height;
    EXPECT_EQ(trigger->CouldCatch, !c.warned) << c.height;
  }
  camera->transform().localPosition = Vec3(0, 0.5f, 0);
  engine::Runtime::Step();
  // The camera is at height 0.5 and the mitt hangs from it, so -0.5 brings the mitt back to world
  // height 0, where the ball flies.
  controller->mitt->transform().localPosition = Vec3(0, -0.5f, 1);  // back on the path's line
  Throw(6.0f);
  engine::Runtime::Steps(120);
  // The catch gives no point and takes a life, from 3 to 2. The shot count and the single
  // vibration show that the throw still ended once, as a catch.
  EXPECT_EQ(score->Score(), 0);
  EXPECT_EQ(lifes->Lifes(), 2);
  EXPECT_EQ(score->ShotCounter(), 1);
  EXPECT_EQ(engine::input::VibrationCount(), 1);
  // Leaving play hides the warning; low cameras outside play warn of nothing.
  controller->SetInGameplayState(false);
  // The camera is still at 0.5 here, so only leaving play can have lifted the warning.
  engine::Runtime::Step();
  EXPECT_FALSE(controller->warningScreen->activeSelf());
  EXPECT_TRUE(trigger->CouldCatch);
}

TEST_F(BaseballFlight, TheHitEventReleasesABallAfterPitchingStoppedAndAnInningOffTheListPitchesNothing) {
  controller->Init();
  engine::GameObject* machine = World::Create("Machine");
  auto* hit = World::Create("Model", machine)->AddComponent<BaseballGame::BallsGenerator::HitEffect>();
  auto* thrower = machine->AddComponent<BaseballGame::BallsGenerator::BallThrower>();
  thrower->hitEffect = hit;
  thrower->mittTrigger = trigger;
  thrower->inningsData = std::make_shared<BaseballGame::GameParameters::InningsData>();
  thrower->inningsData->roundsData = {BaseballGame::GameParameters::InningData(2.0f, 0.9f, 0.2f, 5.0f)};
  thrower->throwPoint = World::Create("ThrowPoint", machine);
  thrower->throwPoint->transform().localPosition = Vec3(0, 0, 7);
  thrower->endPoint = World::Create("EndPoint");
  // The thrower calls this to equip a new ball object. The holders have to be set here, since
  // nothing else in the test reaches the ball.
  thrower->ballTemplate = [this](engine::GameObject& go) {
    auto* ball = go.AddComponent<Ball>();
    ball->scoreHolder = score;
    ball->lifesHolder = lifes;
  };
  engine::Runtime::Step();
  // Balls become children of the machine, so its own two children, Model and ThrowPoint, are taken
  // off. EndPoint stands outside the machine and does not count.
  auto balls = [&] { return machine->transform().childCount() - 2; };

  // A hit animation already under way when pitching stops still lets its ball go.
  thrower->StartBallsGeneration();
  thrower->StopBallsGeneration();
  hit->StartHitEffect();
  EXPECT_EQ(balls(), 1);

  // The list has one entry, at index 0, so inning 3 has no data. The hit effect must then release
  // nothing, and the count stays at 1.
  thrower->inningsData->SetInningNumber(3);
  thrower->StartBallsGeneration();
  hit->StartHitEffect();
  EXPECT_EQ(balls(), 1);
  // The loop notices at its next check, after the interval.
  engine::Runtime::RunSeconds(6);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "inning 3 is not in the list"));
}

}  // namespace
