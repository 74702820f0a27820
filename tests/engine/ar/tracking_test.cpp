/*
 * Checks AR tracking against a simulated device whose pose, floor and willingness to accept
 * anchors are set through device:: calls. Initialize takes effect at the next frame; from then on
 * each unpaused frame with a floor in view gives an active plane finder an automatic result, and
 * PerformHitTest asks for one interactive result at the next frame. The fixture collects the two
 * kinds in separate vectors for the tests to count and compare. device::HitTest answers at once
 * from the same pose and floor, so it serves as the reference for results that arrive through
 * frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/ar/tracking.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;
using namespace engine::ar;

namespace {

// Checks each axis on its own, within a millimetre by default. gtest reports the failing line in
// here, not the caller's, so the label tells which component was off.
void ExpectNear(const Vec3& actual, const Vec3& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x";
  EXPECT_NEAR(actual.y, expected.y, eps) << "y";
  EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

// The default pose is 1.4 m up and pitched 35 degrees down, so the centre ray drops 1.4 m over a
// distance d with tan(35) = 1.4 / d, giving d = 1.4 / 0.7002.
const float kCentreDistance = 1.4f / std::tan(glm::radians(35.0f));  // 1.9994 m

class ArTracking : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // Pixel positions in the tests depend on this size: half of 1080 by 1920 is the (540, 960) of
    // Centre(), and y grows toward the top edge.
    screen::SetSize(1080, 1920);
  }
  Vec2 Centre() const { return {540, 960}; }
  // An initialised engine and a plane finder recording its results.
  PlaneFinder* StartWithFinder() {
    TrackingEngine::Initialize();
    // Finishes initialisation before the finder exists, so this frame leaves nothing in the result
    // vectors.
    Runtime::Step();
    GameObject* go = World::Create("controller");
    PlaneFinder* finder = go->AddComponent<PlaneFinder>();
    finder->OnInteractiveHitTest.Subscribe([this](const HitTestResult& r) { interactive.push_back(r); });
    finder->OnAutomaticHitTest.Subscribe([this](const HitTestResult& r) { automatic.push_back(r); });
    return finder;
  }
  std::vector<HitTestResult> interactive;
  std::vector<HitTestResult> automatic;
};

TEST_F(ArTracking, InitialisationCompletesOnTheNextFrameAndNotifiesEachTime) {
  int started = 0;
  std::uint64_t token = TrackingEngine::RegisterStartedCallback([&] { ++started; });
  EXPECT_EQ(TrackingEngine::GetInitState(), InitState::NotInitialized);
  TrackingEngine::Initialize();
  // A second call while initialisation is still under way is absorbed: one frame later the
  // callback has run once, not twice.
  TrackingEngine::Initialize();
  EXPECT_EQ(TrackingEngine::GetInitState(), InitState::Initializing);
  EXPECT_EQ(TrackerManager::GetDeviceTracker(), nullptr);
  Runtime::Step();
  EXPECT_EQ(TrackingEngine::GetInitState(), InitState::Initialized);
  EXPECT_EQ(started, 1);
  EXPECT_NE(TrackerManager::GetDeviceTracker(), nullptr);
  // Plain frames must not repeat the notification; only another Initialize does.
  Runtime::Steps(3);
  EXPECT_EQ(started, 1);
  TrackingEngine::Initialize();  // re-initialisation
  Runtime::Step();
  EXPECT_EQ(started, 2);
  TrackingEngine::UnregisterStartedCallback(token);
  TrackingEngine::Initialize();
  Runtime::Step();
  EXPECT_EQ(started, 2);
}

TEST_F(ArTracking, PausedNotificationFollowsTheDeviceAndStopsResults) {
  PlaneFinder* finder = StartWithFinder();
  std::vector<bool> seen;
  TrackingEngine::RegisterPausedCallback([&](bool p) { seen.push_back(p); });
  device::FindFloor(0);
  device::SetPaused(true);
  // Repeating the same state sends no notification, so the list ends as true, false rather than
  // true, true, false.
  device::SetPaused(true);
  finder->PerformHitTest(Centre());
  Runtime::Steps(2);
  EXPECT_TRUE(interactive.empty());
  EXPECT_TRUE(automatic.empty());
  device::SetPaused(false);
  Runtime::Step();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // The two paused frames are not made up for: the single frame after resuming brings a single
  // result.
  EXPECT_EQ(automatic.size(), 1u);
}

TEST_F(ArTracking, ScreenCentreFromTheDefaultPoseMeetsTheFloorTwoMetresAhead) {
  device::FindFloor(0);
  auto hit = device::HitTest(Centre());
  ASSERT_TRUE(hit);
  ExpectNear(hit->position, {0, 0, kCentreDistance});
  EXPECT_NEAR(hit->position.z, 2.0f, 1e-3f);
  // Turned about world up only, facing back toward the camera.
  ExpectNear(hit->rotation * Vec3(0, 1, 0), {0, 1, 0});
  ExpectNear(hit->rotation * Vec3(0, 0, 1), {0, 0, -1});
}

TEST_F(ArTracking, HitsFollowTheFloorHeightAndTheDevicePose) {
  device::FindFloor(0.5f);
  auto raised = device::HitTest(Centre());
  ASSERT_TRUE(raised);
  // Only the height above the floor counts: 1.4 - 0.5 leaves 0.9 m, and 0.9 / 0.7002 is about
  // 1.285 m ahead.
  ExpectNear(raised->position, {0, 0.5f, 0.9f / std::tan(glm::radians(35.0f))});
  device::FindFloor(0);
  // Pitch 45 from a height of 1 reaches the floor 1 m ahead, and yaw 90 turns ahead into +x, so
  // (1, 1, 1) leads to (2, 0, 1). The hit faces back along -x.
  device::SetPose({{1, 1, 1}, 45, 90});
  auto turned = device::HitTest(Centre());
  ASSERT_TRUE(turned);
  ExpectNear(turned->position, {2, 0, 1});
  ExpectNear(turned->rotation * Vec3(0, 0, 1), {-1, 0, 0});
  // Straight down: the hit faces the side the screen's bottom edge is on.
  device::SetPose({{0, 1, 0}, 90, 0});
  auto below = device::HitTest(Centre());
  ASSERT_TRUE(below);
  ExpectNear(below->position, {0, 0, 0});
  // A vertical ray has no horizontal part to face back along, so the screen's orientation decides;
  // at yaw 0 its bottom edge points to -z.
  ExpectNear(below->rotation * Vec3(0, 0, 1), {0, 0, -1});
}

TEST_F(ArTracking, OnlyRaysThatMeetTheFloorInFrontHitIt) {
  struct Case {
    const char* what;
    device::Pose pose;
    std::optional<float> floor;
    Vec2 screen;
    // False by default, so only a row that expects a hit has to say so.
    bool hit = false;
  };
  // With a 60 degree vertical field of view the top edge looks 30 degrees above the centre. At
  // pitch 35 that is still 5 degrees below the horizon and lands about 16 m away; at pitch 10, y =
  // 1900 looks roughly 19.5 degrees above it and misses. In the last row the floor at 2.0 is over
  // the camera at 1.4, so a downward ray could only meet it behind its origin.
  const Case cases[] = {
      {"no floor detected", {}, std::nullopt, {540, 960}},
      {"above the horizon", {{0, 1.4f, 0}, 10, 0}, 0.0f, {540, 1900}},
      {"top edge from the default pose is just below it", {}, 0.0f, {540, 1920}, true},
      {"parallel to the floor", {{0, 1.4f, 0}, 0, 0}, 0.0f, {540, 960}},
      {"floor behind the camera", {{0, 1.4f, 0}, -35, 0}, 0.0f, {540, 960}},
      {"floor above a camera looking down", {}, 2.0f, {540, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device::SetPose(c.pose);
    if (c.floor) {
      device::FindFloor(*c.floor);
    } else {
      // The floor outlives a row, so a row without one has to remove it explicitly to be
      // independent of the order of the table.
      device::LoseFloor();
    }
    auto hit = device::HitTest(c.screen);
    EXPECT_EQ(hit.has_value(), c.hit);
    if (hit) {
      // Near the horizon the distance comes from dividing by a very small slope; this catches an
      // infinite or NaN position reported as a hit.
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(hit->position[i]));
    }
  }
}

TEST_F(ArTracking, RequestedHitTestArrivesOnTheNextFrameOnlyOverAFloor) {
  PlaneFinder* finder = StartWithFinder();
  EXPECT_TRUE(finder->PerformHitTest(Centre()));
  Runtime::Step();
  EXPECT_TRUE(interactive.empty());  // no floor yet: nothing arrives
  device::FindFloor(0);
  // The earlier request must not have been kept for later: once the floor exists, exactly one
  // result arrives, for this call.
  finder->PerformHitTest(Centre());
  EXPECT_TRUE(interactive.empty());
  Runtime::Step();
  ASSERT_EQ(interactive.size(), 1u);
  ExpectNear(interactive[0].position, {0, 0, kCentreDistance});
  // A request is used up by its result, so another frame adds nothing.
  Runtime::Step();
  EXPECT_EQ(interactive.size(), 1u);
  // The finder starts in Automatic mode, and the request above was served all the same.
  EXPECT_EQ(finder->GetHitTestMode(), HitTestMode::Automatic);
  finder->SetHitTestMode(HitTestMode::Interactive);
  EXPECT_EQ(static_cast<int>(finder->GetHitTestMode()), 1);
}

TEST_F(ArTracking, AutomaticResultsArriveEveryFrameAndMoveThePlaneIndicator) {
  PlaneFinder* finder = StartWithFinder();
  GameObject* indicator = World::Create("indicator");
  finder->planeIndicator = indicator;
  Runtime::Step();
  EXPECT_TRUE(automatic.empty());
  device::FindFloor(0);
  Runtime::Steps(3);
  EXPECT_EQ(automatic.size(), 3u);
  ExpectNear(indicator->transform().position(), {0, 0, kCentreDistance});
  // Same height and pitch, turned a quarter: the distance stays the same and moves from +z to +x.
  device::SetPose({{0, 1.4f, 0}, 35, 90});
  Runtime::Step();
  ExpectNear(indicator->transform().position(), {kCentreDistance, 0, 0});
  device::LoseFloor();
  Runtime::Step();
  // Three frames with a floor plus one after the turn make 4; the frame without a floor adds none.
  EXPECT_EQ(automatic.size(), 4u);
  ExpectNear(indicator->transform().position(), {kCentreDistance, 0, 0});  // stays at the last result
  finder->gameObject().SetActive(false);
  device::FindFloor(0);
  // An inactive finder refuses the request outright, and the next frame brings no automatic result
  // either, although the floor is back.
  EXPECT_FALSE(finder->PerformHitTest(Centre()));
  Runtime::Step();
  EXPECT_EQ(automatic.size(), 4u);
}

TEST_F(ArTracking, NothingArrivesBeforeTheEngineIsInitialised) {
  GameObject* go = World::Create("controller");
  PlaneFinder* finder = go->AddComponent<PlaneFinder>();
  int results = 0;
  finder->OnInteractiveHitTest.Subscribe([&](const HitTestResult&) { ++results; });
  finder->OnAutomaticHitTest.Subscribe([&](const HitTestResult&) { ++results; });
  // The floor is present, so the missing initialisation is the only thing holding back either kind
  // of result.
  device::FindFloor(0);
  finder->PerformHitTest(Centre());
  Runtime::Steps(2);
  EXPECT_EQ(results, 0);
}

TEST_F(ArTracking, DeviceTrackerCreatesAnchorsUnlessTheDeviceRefuses) {
  // Called for the initialised engine only; without it GetDeviceTracker returns null.
  StartWithFinder();
  PositionalDeviceTracker* tracker = TrackerManager::GetDeviceTracker();
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(CurrentAnchorObject(), nullptr);
  // Half a turn about the vertical makes the anchor face -z, which shows that the rotation is
  // taken over as well as the position.
  HitTestResult result{{1, 0, 2}, QuatFromEuler({0, 180, 0})};
  PlaneAnchor* anchor = tracker->CreatePlaneAnchor("a-guid", result);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->gameObject().name, "a-guid");
  ExpectNear(anchor->transform().position(), {1, 0, 2});
  ExpectNear(anchor->transform().forward(), {0, 0, -1});
  // With no source installed, the created anchor's object is the current one.
  EXPECT_EQ(CurrentAnchorObject(), &anchor->gameObject());
  device::SetAnchorsAccepted(false);
  EXPECT_EQ(tracker->CreatePlaneAnchor("refused", result), nullptr);
  EXPECT_TRUE(sink->Contains(LogLevel::Warning, "refused"));
  // A refusal must leave nothing behind, so inactive objects are searched too.
  EXPECT_EQ(World::FindIncludingInactive("refused"), nullptr);
  // The app's anchor owner can say which object is current.
  GameObject* owned = World::Create("owned");
  SetCurrentAnchorSource([owned] { return owned; });
  EXPECT_EQ(CurrentAnchorObject(), owned);
}

// Adds a listener that turns a finger going down into a hit test request on the finder beside it.
class ArTapListener : public ArTracking {
 protected:
  void SetUp() override {
    ArTracking::SetUp();
    finder = StartWithFinder();
    listener = finder->gameObject().AddComponent<AnchorInputListener>();
    // The floor has to be there before any touch, because a request without one yields no result
    // to count.
    device::FindFloor(0);
    Runtime::Step();
    // The frame above has already delivered an automatic result, so the list is emptied for the
    // tests.
    automatic.clear();
  }
  // Down at `from`, moved to `to` over `frames` frames, then up; then two frames for the result.
  void Touch(Vec2 from, Vec2 to, int frames) {
    input::FingerDown(7, from);
    Runtime::Step();
    for (int i = 1; i <= frames; ++i) {
      // The cast avoids integer division, which would hold the finger at the start until the last
      // step. At i == frames the factor is 1 and the finger is exactly at `to`; a drag of 160
      // pixels over 10 frames moves 16 per frame. With zero frames no move is sent.
      input::FingerMove(7, from + (to - from) * (static_cast<float>(i) / frames));
      Runtime::Step();
    }
    input::FingerUp(7);
    // One frame handles the release and two more leave room for a late or extra result.
    Runtime::Steps(3);
  }
  PlaneFinder* finder = nullptr;
  AnchorInputListener* listener = nullptr;
};

TEST_F(ArTapListener, AFingerGoingDownAsksOnceAtWhereItWentDownHoweverLongItStays) {
  struct Case {
    const char* name;
    Vec2 to;
    int frames;
  };
  // A slight wobble, a long hold and a 160 pixel drag must all give the same single result, taken
  // from the point of first contact.
  for (const Case& c : {Case{"tap", {545, 962}, 5}, Case{"hold", {540, 960}, 90}, Case{"drag", {700, 960}, 10}}) {
    SCOPED_TRACE(c.name);
    interactive.clear();
    Touch({540, 960}, c.to, c.frames);
    ASSERT_EQ(interactive.size(), 1u);
    ExpectNear(interactive[0].position, device::HitTest({540, 960})->position);
  }
}

TEST_F(ArTapListener, ADisabledListenerAsksNothingAndASecondFingerAsksForItself) {
  listener->SetEnabled(false);
  Touch({540, 960}, {540, 960}, 1);
  EXPECT_TRUE(interactive.empty());
  listener->SetEnabled(true);
  input::FingerDown(1, {540, 960});
  Runtime::Step();
  // The second finger lands a frame later while the first is still down, so the order is known:
  // index 0 belongs to the first finger, index 1 to the second.
  input::FingerDown(2, {300, 1200});
  Runtime::Step();
  input::FingerUp(1);
  input::FingerUp(2);
  Runtime::Steps(3);
  ASSERT_EQ(interactive.size(), 2u);
  ExpectNear(interactive[1].position, device::HitTest({300, 1200})->position);
}

TEST_F(ArTracking, CameraBehaviourFollowsTheDevicePoseOnceInitialised) {
  GameObject* go = World::Create("ar camera");
  Camera* camera = go->AddComponent<Camera>();
  // Differs from the device's 60, so the check below proves that the behaviour overwrites it.
  camera->fieldOfView = 40;
  go->AddComponent<CameraBehaviour>();
  Runtime::Step();
  ExpectNear(go->transform().position(), {0, 0, 0});
  TrackingEngine::Initialize();
  Runtime::Step();
  ExpectNear(go->transform().position(), {0, 1.4f, 0});
  ExpectNear(go->transform().eulerAngles(), {35, 0, 0});
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
  // The camera's own ray through the screen centre meets the floor where the tracker's does.
  Ray ray = camera->ScreenPointToRay({540, 960, 0});
  // Solves origin.y + d * direction.y = 0 for the floor at height 0. With a unit direction that is
  // 1.4 / sin(35), about 2.441 m along the ray, or 1.9994 m measured along the floor.
  float d = -ray.origin.y / ray.direction.y;
  ExpectNear(ray.GetPoint(d), {0, 0, kCentreDistance});
  go->GetComponent<CameraBehaviour>()->SetEnabled(false);
  // With the behaviour disabled the object keeps its last pose while the device moves on.
  device::SetPose({{3, 1, 0}, 0, 0});
  Runtime::Step();
  ExpectNear(go->transform().position(), {0, 1.4f, 0});
}

TEST_F(ArTracking, ResetForgetsTheDeviceAndTheRuntime) {
  TrackingEngine::Initialize();
  // Each value set here differs from its default, so the checks after Reset can only pass if it
  // was really restored.
  device::FindFloor(1);
  device::SetAnchorsAccepted(false);
  device::SetPose({{5, 5, 5}, 0, 0});
  Runtime::Step();
  Runtime::Reset();
  EXPECT_EQ(TrackingEngine::GetInitState(), InitState::NotInitialized);
  // The height is optional, and this tests for its absence; a floor at height 0 would still count
  // as present.
  EXPECT_FALSE(device::FloorHeight());
  EXPECT_TRUE(device::AnchorsAccepted());
  ExpectNear(device::GetPose().position, {0, 1.4f, 0});
}

}  // namespace
