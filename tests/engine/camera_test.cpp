/*
 * Checks rotations, transforms and camera projection against results worked out by hand, in a
 * world where +x is right, +y is up and +z is forward. One fixture resets the runtime and fixes
 * the screen size, and the projection tests build on it with a helper that makes a posed camera.
 * They go from world points to pixels and back, so the two directions are checked against each
 * other as well as against known values. Further tests cover which cameras are listed, in what
 * order, and which one counts as the main camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/world.hpp"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x";
  EXPECT_NEAR(actual.y, expected.y, eps) << "y";
  EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

class Conventions : public ::testing::Test {
 protected:
  // The screen size is set again for each test because the pixel values below depend on 1080 by
  // 1920.
  void SetUp() override {
    Runtime::Reset();
    screen::SetSize(1080, 1920);
  }
  void TearDown() override { Runtime::Reset(); }
};

const Vec3 kForward(0, 0, 1), kRight(1, 0, 0), kUp(0, 1, 0);

// With {30, 90, 0}, pitch takes forward to (0, -0.5, 0.866) and yaw then turns that to (0.866,
// -0.5, 0). The last case fixes roll before pitch: roll turns +x to +y and pitch takes +y to +z,
// while the opposite order would end at +y.
TEST_F(Conventions, EulerAnglesAreDegreesAppliedZThenXThenY) {
  struct Case {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
  };
  const float c30 = std::cos(glm::radians(30.0f)), s30 = 0.5f;
  const Case cases[] = {
      {{0, 90, 0}, kForward, kRight},           // yaw right: forward turns to +x
      {{90, 0, 0}, kForward, {0, -1, 0}},       // pitch: positive looks down
      {{0, 0, 90}, kRight, kUp},                // roll: positive turns +x to +y
      {{30, 90, 0}, kForward, {c30, -s30, 0}},  // pitched down, then yawed
      {{90, 0, 90}, kRight, kForward},          // roll first, then pitch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectNear(QuatFromEuler(c.euler) * c.input, c.expected);
  }
}

TEST_F(Conventions, EulerAnglesReadBackInZeroTo360) {
  ExpectNear(EulerFromQuat(QuatFromEuler({35, 200, 10})), {35, 200, 10}, 1e-2f);
  // Negative angles come back wrapped by a full turn: -20 reads as 340 and -90 as 270.
  ExpectNear(EulerFromQuat(QuatFromEuler({-20, -90, 0})), {340, 270, 0}, 1e-2f);
}

TEST_F(Conventions, LookRotationPointsPlusZAlongForwardAndKeepsUp) {
  Quat q = LookRotation({1, 0, 0});
  ExpectNear(q * kForward, kRight);
  ExpectNear(q * kUp, kUp);
  ExpectNear(q * kRight, {0, 0, -1});
  // Straight down: forward is exact, right stays the world's right, nothing is NaN.
  Quat down = LookRotation({0, -3, 0});
  ExpectNear(down * kForward, {0, -1, 0});
  ExpectNear(down * kRight, kRight);
  // A zero direction cannot be normalized, so the result has to fall back to facing +z.
  ExpectNear(LookRotation({0, 0, 0}) * kForward, kForward);
}

TEST_F(Conventions, LookAtAgreesWithLookRotation) {
  GameObject* go = World::Create("looker");
  go->transform().localPosition = {1, 2, 3};
  go->transform().LookAt({1, 2, 10});
  ExpectNear(go->transform().forward(), kForward);
  go->transform().LookAt({4, 2, 3});
  ExpectNear(go->transform().forward(), kRight);
  ExpectNear(go->transform().up(), kUp);
}

TEST_F(Conventions, RotateAroundTurnsPositionAndRotationAboutAWorldAxis) {
  GameObject* go = World::Create("orbiter");
  go->transform().localPosition = {2, 1, 0};
  go->transform().RotateAround({1, 0, 0}, kUp, 90);
  // The offset from the pivot is (1, 1, 0). A 90 degree yaw takes +x to -z, giving (0, 1, -1), and
  // adding the pivot (1, 0, 0) gives the expected point. The object's own rotation turns by the
  // same angle.
  ExpectNear(go->transform().position(), {1, 1, -1});
  ExpectNear(go->transform().forward(), kRight);
  // Under a parent, the axis and the point stay in world space.
  GameObject* parent = World::Create("parent");
  parent->transform().localPosition = {0, 0, 5};
  parent->transform().SetEulerAngles({0, 90, 0});
  GameObject* child = World::Create("child", parent);
  child->transform().SetPosition({0, 0, 6});
  child->transform().RotateAround({0, 0, 5}, kUp, -90);
  // The child starts one unit along +z from the pivot and inherits the parent's yaw, so it faces
  // +x. Turning by -90 carries the offset to -x and cancels the yaw, so it ends up facing +z.
  ExpectNear(child->transform().position(), {-1, 0, 5});
  ExpectNear(child->transform().forward(), kForward);
}

class CameraProjection : public Conventions {
 protected:
  Camera* MakeCamera(Vec3 position, Vec3 euler) {
    GameObject* go = World::Create("camera");
    go->transform().localPosition = position;
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraProjection, ScreenOriginIsBottomLeftInPixelsAndZIsDepth) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // Half of a 60 degree vertical field of view: at depth 5 the view reaches 5 * tan30, about 2.89,
  // above the centre and 2.89 * 0.5625, about 1.62, to each side.
  const float tan30 = std::tan(glm::radians(30.0f));
  const float aspect = 1080.0f / 1920.0f;
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {540, 960, 5}, 1e-2f);
  ExpectNear(cam->WorldToScreenPoint({0, 5 * tan30, 5}), {540, 1920, 5}, 1e-2f);   // top edge
  ExpectNear(cam->WorldToScreenPoint({-5 * tan30 * aspect, -5 * tan30, 5}), {0, 0, 5}, 1e-2f);
  EXPECT_NEAR(cam->aspect(), aspect, 1e-6f);
}

TEST_F(CameraProjection, PointsBehindOrBesideTheCameraStayFinite) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  Vec3 behind = cam->WorldToScreenPoint({0, 1, -2});
  EXPECT_FLOAT_EQ(behind.z, -2);
  // This point lies at depth 0, where a plain perspective divide would not give a finite result.
  Vec3 beside = cam->WorldToScreenPoint({1, 0, 0});
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isfinite(behind[i]));
    EXPECT_TRUE(std::isfinite(beside[i]));
  }
}

TEST_F(CameraProjection, ScreenPointToRayStartsOnTheNearPlane) {
  Camera* cam = MakeCamera({1, 2, 3}, {0, 90, 0});
  Ray centre = cam->ScreenPointToRay({540, 960, 0});
  // The near plane is 0.3 in front of the camera, so from x = 1 and facing +x the ray starts at x
  // = 1.3.
  ExpectNear(centre.origin, {1.3f, 2, 3});
  ExpectNear(centre.direction, kRight);
  Ray corner = cam->ScreenPointToRay({0, 0, 0});
  EXPECT_NEAR(glm::length(corner.direction), 1.0f, 1e-5f);
  EXPECT_LT(corner.direction.y, 0);
  EXPECT_GT(corner.direction.z, 0);  // the screen's left is the world's +z for a camera facing +x
  // The ray passes through the point the screen point shows.
  Vec3 shown = cam->ScreenToWorldPoint({100, 1500, 7});
  Vec3 s = cam->WorldToScreenPoint(shown);
  ExpectNear(s, {100, 1500, 7}, 1e-2f);
  Ray r = cam->ScreenPointToRay({100, 1500, 0});
  Vec3 to_point = glm::normalize(shown - r.origin);
  ExpectNear(to_point, r.direction);
}

TEST_F(CameraProjection, ViewportAndScreenPointsRoundTripFromAnyPose) {
  Camera* cam = MakeCamera({0.5f, 1.4f, -2}, {35, 20, 5});
  Vec3 world = cam->ViewportToWorldPoint({0.25f, 0.75f, 3});
  ExpectNear(cam->WorldToViewportPoint(world), {0.25f, 0.75f, 3});
  // The same viewport point in pixels: 0.25 * 1080 = 270 and 0.75 * 1920 = 1440.
  ExpectNear(cam->ScreenToWorldPoint({270, 1440, 3}), world);
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 2}), cam->transform().position() + 2.0f * cam->transform().forward());
}

TEST_F(CameraProjection, MatricesProjectLikeWorldToScreenPoint) {
  Camera* cam = MakeCamera({0.5f, 1.4f, -2}, {35, 20, 5});
  cam->SetTargetSize(640, 480);
  const Vec3 world(1, 0.2f, 3);
  Vec4 view = cam->worldToCameraMatrix() * Vec4(world, 1);
  Vec4 clip = cam->projectionMatrix() * view;
  Vec3 ndc = Vec3(clip) / clip.w;
  Vec3 screen = cam->WorldToScreenPoint(world);
  EXPECT_NEAR((ndc.x + 1) * 0.5f * 640, screen.x, 1e-2f);
  EXPECT_NEAR((ndc.y + 1) * 0.5f * 480, screen.y, 1e-2f);
  // The camera looks down -z in view space, so the depth is the negated z.
  EXPECT_NEAR(-view.z, screen.z, 1e-4f);
  EXPECT_GT(ndc.z, -1);
  EXPECT_LT(ndc.z, 1);
}

TEST_F(CameraProjection, RenderTargetSizeReplacesTheScreenUntilCleared) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->SetTargetSize(200, 100);
  EXPECT_EQ(cam->pixelWidth(), 200);
  EXPECT_EQ(cam->pixelHeight(), 100);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 1}), {100, 50, 1}, 1e-3f);
  cam->SetTargetSize(0, 0);
  EXPECT_EQ(cam->pixelWidth(), 1080);
  EXPECT_EQ(cam->pixelHeight(), 1920);
}

TEST_F(CameraProjection, AllCamerasAreTheLiveOnesInDepthThenCreationOrder) {
  Camera* a = MakeCamera({}, {});
  Camera* b = MakeCamera({}, {});
  Camera* c = MakeCamera({}, {});
  Camera* off = MakeCamera({}, {});
  Camera* hidden = MakeCamera({}, {});
  a->depth = 1;
  b->depth = -1;
  c->depth = 1;
  off->SetEnabled(false);
  hidden->gameObject().SetActive(false);
  // b leads with depth -1, while a and c tie at 1 and keep their creation order. The disabled
  // camera and the one on an inactive object are left out.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
}

}  // namespace

namespace {
Camera* TaggedCamera(const char* name, bool tagged = true) {
  GameObject* go = World::Create(name);
  if (tagged) go->tag = std::string(kMainCameraTag);
  return go->AddComponent<Camera>();
}
}  // namespace

TEST_F(Conventions, TheMainCameraIsTheFirstEnabledOneOnAnActiveObjectTaggedForIt) {
  EXPECT_EQ(Camera::main(), nullptr);
  TaggedCamera("untagged", false);
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* disabled = TaggedCamera("disabled");
  disabled->SetEnabled(false);
  Camera* hidden = TaggedCamera("hidden");
  hidden->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  // Among several, the earliest made object's, even when its camera came last.
  GameObject* early = World::Create("early");
  early->tag = std::string(kMainCameraTag);
  Camera* late = TaggedCamera("late");
  EXPECT_EQ(Camera::main(), late);
  Camera* earlyCamera = early->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), earlyCamera);
  disabled->SetEnabled(true);
  EXPECT_EQ(Camera::main(), disabled);

  World::DestroyImmediate(&disabled->gameObject());
  EXPECT_EQ(Camera::main(), earlyCamera);
  // Only the component goes; the object early keeps its tag but has no camera, so the search moves
  // on to late.
  World::DestroyImmediate(earlyCamera);
  EXPECT_EQ(Camera::main(), late);
  hidden->gameObject().SetActive(true);
  // hidden was made before late, so it takes over as soon as its object is active.
  EXPECT_EQ(Camera::main(), hidden);
  Runtime::Step();  // the destroyed ones are freed
  EXPECT_EQ(Camera::main(), hidden);
}
