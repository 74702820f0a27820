// The shot inputs the game does not read: the hold-to-charge button's pulse and force, the catapult
// gesture's force and the trajectory step.
#include "engine/physics/physics.hpp"
#include "engine/ui/rect_transform.hpp"
#include "games/basketball/spare_inputs.hpp"
#include "tests/games/basketball/basketball_fixture.hpp"

namespace {

using namespace basketball_test;

TEST_F(BasketballFixture, AHeldButtonPulsesItsFillAndReleasesWithTheFillTimesMaxPower) {
  engine::GameObject* go = engine::World::Create("TestHoldInput");
  auto* input = go->AddComponent<TouchHoldInput>();
  engine::GameObject* root = engine::World::Create("TestHoldButton", go);
  engine::ui::RectTransform::Ensure(*root);
  input->buttonRoot = root->AddComponent<engine::ui::Button>();
  engine::GameObject* fill = engine::World::Create("TestHoldFill", root);
  engine::ui::RectTransform::Ensure(*fill);
  input->buttonFill = fill->AddComponent<engine::ui::Image>();
  Lines({"@frames 1"});
  EXPECT_EQ(fill->transform().localScale, engine::Vec3(0.0f));
  // 0.01 a frame: full after 100 frames, then back down for about 51 more.
  Lines({"@hold 100 200 2.5"});
  EXPECT_EQ(root->transform().localPosition, engine::Vec3(100.0f, 200.0f, 0.0f));
  EXPECT_NEAR(input->force, 0.49f * 8.5f, 0.03f * 8.5f);
  EXPECT_FALSE(input->userIsHolding);
  EXPECT_EQ(input->curScale, 0.0f);
  EXPECT_EQ(fill->transform().localScale, engine::Vec3(0.0f));
}

TEST_F(BasketballFixture, TheCatapultGestureAndTheTrajectoryStepFollowTheCameraAndGravity) {
  Place();
  auto* gesture = engine::World::Create("TestGesture")->AddComponent<CatapultGesture>();
  gesture->Movement(850.0f);  // the camera looks level along +z
  EXPECT_NEAR(gesture->RequireForce.x, 0.0f, 1e-4f);
  EXPECT_NEAR(gesture->RequireForce.y, 8.5f, 1e-4f);
  EXPECT_NEAR(gesture->RequireForce.z, 8.5f, 1e-4f);

  const float h = 0.1f;
  const engine::Vec3 p{1.0f, 2.0f, 3.0f}, v{1.0f, 4.0f, -2.0f};
  const engine::Vec3 g = engine::physics::Physics::gravity();
  engine::Vec3 nextP, nextV;
  gt::AutoAim::HeunsIntegration(h, p, v, nextP, nextV);
  // Under constant gravity the step is the exact flight.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(nextP[i], p[i] + v[i] * h + 0.5f * g[i] * h * h, 1e-5f);
    EXPECT_NEAR(nextV[i], v[i] + g[i] * h, 1e-5f);
  }
}

}  // namespace
