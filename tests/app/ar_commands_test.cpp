/*
 * Feeds "@ar" and "@anchor" lines to the device through Run, then checks the returned text or the
 * state they left in device and TrackingEngine. The valid commands run as one sequence, each step
 * starting from the state the step before it left. The malformed ones run back to back, and the
 * state is checked once after the last, so a change made by one of them and not undone by another
 * shows there.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/device.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/screen.hpp"
#include "tests/support/command_device_fixture.hpp"

using com::kelvane::glowtide::app::Device;
using namespace engine::ar;

namespace {

class ArCommands : public test_support::CommandDeviceTest {};

TEST_F(ArCommands, SetTheFloorThePoseThePauseAndTheAnchorAnswer) {
  EXPECT_EQ(Run("@ar floor found"), "");
  EXPECT_EQ(device::FloorHeight(), 0.0f);
  Run("@ar floor found -0.25");
  EXPECT_EQ(device::FloorHeight(), -0.25f);
  Run("@ar floor lost");
  // The floor was at -0.25 just before, so this shows that "lost" clears a height that had been
  // set.
  EXPECT_FALSE(device::FloorHeight());
  Run("@ar camera 1 1.5 -2 40 -90");
  EXPECT_EQ(device::GetPose().position, engine::Vec3(1, 1.5f, -2));
  EXPECT_EQ(device::GetPose().pitch, 40);
  EXPECT_EQ(device::GetPose().yaw, -90);
  Run("@ar pause");
  EXPECT_TRUE(TrackingEngine::IsPaused());
  Run("@ar resume");
  EXPECT_FALSE(TrackingEngine::IsPaused());
  Run("@ar anchors refuse");
  EXPECT_FALSE(device::AnchorsAccepted());
  Run("@ar anchors accept");
  EXPECT_TRUE(device::AnchorsAccepted());

  EXPECT_EQ(Run("@anchor"), "@anchor none\n");
  TrackingEngine::Initialize();
  Run("@frames 1");
  TrackerManager::GetDeviceTracker()->CreatePlaneAnchor("a", {{0.12345f, 0, -2.0004f}, {}});
  // Coordinates are printed with three decimals: 0.12345 becomes 0.123 and -2.0004 becomes -2.000.
  EXPECT_EQ(Run("@anchor"), "@anchor 0.123 0.000 -2.000\n");
}

TEST_F(ArCommands, BadArgumentsAreReportedAndChangeNothing) {
  const char* bad[] = {"@ar",          "@ar floor",          "@ar floor found high", "@ar floor found 1 2",
                       "@ar dance",    "@ar anchors maybe",  "@ar camera 1 2 3 4",   "@ar camera 1 2 3 4 nan",
                       "@ar pause now", "@anchor please"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // rfind with position 0 can match only at the start, so the result is 0 for an answer that
    // begins with the prefix and npos for any other.
    EXPECT_EQ(Run(line).rfind("@error malformed command: ", 0), 0u);
  }
  EXPECT_FALSE(device::FloorHeight());
  // One bad camera line has four usable numbers before its "nan"; the position must not have taken
  // the first three.
  EXPECT_EQ(device::GetPose().position, engine::Vec3(0, 1.4f, 0));
  EXPECT_FALSE(TrackingEngine::IsPaused());
  EXPECT_TRUE(device::AnchorsAccepted());
}

}  // namespace
