// Image targets driven by the device side: what the camera sees reaches each target of that name at the next
// frame, on a change only, and the default handling shows or hides what the target carries.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/device.hpp"
#include "engine/ar/image_target.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/world.hpp"
#include "tests/support/command_device_fixture.hpp"

using com::kelvane::glowtide::app::Device;
using namespace engine;

namespace {

// A handler that adds to the default one and notes what it saw of its children when called.
struct NotingHandler : ar::DefaultTrackableEventHandler {
  std::vector<std::string> calls;
  render::SpriteRenderer* watched = nullptr;
  void OnTrackingFound() override {
    DefaultTrackableEventHandler::OnTrackingFound();
    calls.push_back(watched && watched->enabled() ? "found, shown" : "found, hidden");
  }
  void OnTrackingLost() override {
    DefaultTrackableEventHandler::OnTrackingLost();
    calls.push_back(watched && watched->enabled() ? "lost, shown" : "lost, hidden");
  }
};

class ImageTargets : public test_support::CommandDeviceTest {
 protected:
  // A target carrying a sprite, a collider on an inactive child and a canvas, all switched off.
  NotingHandler* AddTarget(const std::string& name) {
    GameObject* go = World::Create(name);
    auto* handler = go->AddComponent<NotingHandler>();
    handler->targetName = name;
    GameObject* child = World::Create("Content");
    child->transform().SetParent(&go->transform());
    handler->watched = child->AddComponent<render::SpriteRenderer>();
    handler->watched->SetEnabled(false);
    GameObject* hidden = World::Create("Hidden");
    hidden->transform().SetParent(&child->transform());
    hidden->AddComponent<physics::BoxCollider>()->SetEnabled(false);
    hidden->SetActive(false);
    go->AddComponent<ui::Canvas>()->SetEnabled(false);
    return handler;
  }
  static bool AllEnabled(GameObject& go, bool enabled) {
    for (auto* r : go.GetComponentsInChildren<render::Renderer>(true))
      if (r->enabled() != enabled) return false;
    for (auto* c : go.GetComponentsInChildren<physics::Collider>(true))
      if (c->enabled() != enabled) return false;
    for (auto* c : go.GetComponentsInChildren<ui::Canvas>(true))
      if (c->enabled() != enabled) return false;
    return true;
  }
};

}  // namespace

TEST_F(ImageTargets, TargetsToggleTheirChildrenAtTheNextFrameOnAChangeOnly) {
  NotingHandler* pellam = AddTarget("Pellam_Brackwater");
  NotingHandler* other = AddTarget("Other");
  Run({"@frames 1"});

  EXPECT_EQ(Run({"@target found Pellam_Brackwater 1 2 3"}), "");
  EXPECT_TRUE(pellam->calls.empty()) << "told at the next frame";
  Run({"@frames 1"});
  EXPECT_EQ(pellam->calls, (std::vector<std::string>{"found, shown"}));
  EXPECT_TRUE(pellam->isTracked());
  EXPECT_TRUE(AllEnabled(pellam->gameObject(), true));
  EXPECT_EQ(pellam->transform().position(), Vec3(1, 2, 3));
  EXPECT_TRUE(other->calls.empty());
  EXPECT_TRUE(AllEnabled(other->gameObject(), false));

  // Seen again: no second notification, but the new pose is taken.
  Run({"@target found Pellam_Brackwater 4 5 6", "@frames 2"});
  EXPECT_EQ(pellam->calls.size(), 1u);
  EXPECT_EQ(pellam->transform().position(), Vec3(4, 5, 6));

  // Lost and found again within one frame is no change.
  Run({"@target lost Pellam_Brackwater", "@target found Pellam_Brackwater", "@frames 1"});
  EXPECT_EQ(pellam->calls.size(), 1u);

  Run({"@target lost Pellam_Brackwater", "@frames 1", "@target lost Pellam_Brackwater", "@frames 1"});
  EXPECT_EQ(pellam->calls, (std::vector<std::string>{"found, shown", "lost, hidden"}));
  EXPECT_TRUE(AllEnabled(pellam->gameObject(), false));
  EXPECT_EQ(pellam->transform().position(), Vec3(4, 5, 6));
}

TEST_F(ImageTargets, EveryTargetOfTheNameHearsAndOneMadeLaterHearsAtItsFirstFrame) {
  NotingHandler* first = AddTarget("Card");
  NotingHandler* second = AddTarget("Card");
  Run({"@target found Card", "@frames 1"});
  EXPECT_EQ(first->calls.size(), 1u);
  EXPECT_EQ(second->calls.size(), 1u);
  NotingHandler* late = AddTarget("Card");
  Run({"@frames 1"});
  EXPECT_EQ(late->calls, (std::vector<std::string>{"found, shown"}));
  EXPECT_EQ(first->calls.size(), 1u);
}

TEST_F(ImageTargets, MalformedTargetCommandsAreRefused) {
  for (const char* bad : {"@target", "@target found", "@target seen Card", "@target found Card 1 2",
                          "@target found Card 1 2 x", "@target lost Card 1 2 3"})
    EXPECT_NE(Run({bad}).find("@error malformed command"), std::string::npos) << bad;
}
