// @reach: what a finger put down at a screen point reaches, UI first, then the world.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "tests/support/command_device_fixture.hpp"

using namespace engine;

namespace {

class ReachCommand : public test_support::CommandDeviceTest {
 protected:
  void SetUp() override {
    CommandDeviceTest::SetUp();
    canvas = World::Create("Canvas")->AddComponent<ui::Canvas>();
    World::Create("EventSystem")->AddComponent<ui::EventSystem>();
    auto* eye = World::Create("Main Camera");
    eye->tag = std::string(kMainCameraTag);
    eye->AddComponent<Camera>();
    // A box straight ahead of the camera, behind the screen's centre.
    auto* box = World::Create("Crate");
    box->transform().localPosition = Vec3(0, 0, 5);
    box->AddComponent<physics::BoxCollider>();
  }
  template <typename T>
  T* Box(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
    auto* go = World::Create(name, parent != nullptr ? parent : &canvas->gameObject());
    T* c = go->AddComponent<T>();
    auto& rt = ui::RectTransform::Ensure(*go);
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(centre);
    return c;
  }
  ui::Canvas* canvas = nullptr;
};

TEST_F(ReachCommand, AnswersTheUiObjectThatTakesThePressElseTheWorldElseNothing) {
  auto* play = Box<ui::Button>("Play", Vec2(300, 300), Vec2(200, 100));
  play->gameObject().AddComponent<ui::Image>();
  // The button's own label passes the press on to it.
  Box<ui::Text>("PlayLabel", Vec2(100, 50), Vec2(200, 100), &play->gameObject());
  // A picture of another screen lying over a second button takes its touches.
  auto* back = Box<ui::Button>("Back", Vec2(800, 300), Vec2(200, 100));
  back->gameObject().AddComponent<ui::Image>();
  Box<ui::Image>("Score", Vec2(800, 300), Vec2(400, 80));
  auto* quiet = Box<ui::Image>("Backdrop", Vec2(540, 1700), Vec2(400, 200));
  quiet->raycastTarget = false;

  EXPECT_EQ(Run({"@reach 300 300", "@reach 800 300"}), "@reach 300 300 Play\n@reach 800 300 Score\n");
  // A picture that takes no raycasts lets the touch through to nothing; the screen's centre sees the crate.
  EXPECT_EQ(Run({"@reach 540 1700", "@reach 540 960"}), "@reach 540 1700 none\n@reach 540 960 world Crate\n");
  World::Find("Score")->SetActive(false);
  EXPECT_EQ(Run("@reach 800 300"), "@reach 800 300 Back\n");
}

TEST_F(ReachCommand, MalformedPointsAreReported) {
  for (const char* line : {"@reach 10", "@reach -1 5", "@reach a b", "@reach 1 2 3"})
    EXPECT_EQ(Run(line), "@error malformed command: " + std::string(line) + " (usage: @reach X Y)\n");
}

}  // namespace
