/*
 * Puts the world a slime effect needs in place before each test body runs. SetUp runs the base
 * fixture's set-up first, then registers the effect templates and adds the slime bundles' animator
 * controllers to the engine's registry, so that both exist before a test instantiates anything. It
 * then creates a tagged camera and a light, and leaves the light and the state machine in members
 * for derived tests to use.
 */
#pragma once
// A device with the slime effects' templates registered, the slime bundle's controllers loaded, a main
// camera, the scene light and the application state.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/bundles.hpp"
#include "engine/camera.hpp"
#include "engine/render/animator_controller.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/state/state_machine.hpp"
#include "scenes/scenes.hpp"
#include "tests/support/device_fixture.hpp"

namespace test_support {

class EffectsTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    com::kelvane::glowtide::RegisterEffectTemplates();
    LoadSlimeControllers();
    auto* cameraObject = engine::World::Create("Main Camera");
    cameraObject->tag = std::string(engine::kMainCameraTag);
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform().localPosition = engine::Vec3(0, 1.5f, -6);
    lightObject = engine::World::Create("Directional Light");
    light = lightObject->AddComponent<engine::Light>();
    lightObject->transform().localPosition = engine::Vec3(1, 5, 1);
    lightObject->transform().SetLocalEulerAngles(engine::Vec3(50, -30, 0));
    // The light is handed over explicitly, so it has to exist with its component before this call.
    com::kelvane::utils::ApplicationController::Instance()->SetLightMain(light);
    states = com::kelvane::utils::StateMachine::Instance();
  }

  // The shipped slime bundles' controllers, read as the bundle manager reads them.
  static void LoadSlimeControllers() {
    for (const char* name : {"dos_goldslime", "dos_greenslime", "dos_slimesprinkler"}) {
      const std::filesystem::path file =
          std::filesystem::path(GLOWTIDE_SOURCE_DIR) / "data" / "AssetBundles" / (std::string(name) + ".bundle");
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      std::string error;
      auto bundle = engine::bundles::Bundle::Parse(name, text.str(), error);
      // A bundle that does not parse ends this helper only, and SetUp goes on; the fatal failure
      // then keeps the test body from running.
      ASSERT_TRUE(bundle) << error;
      for (const auto& controller : bundle->controllers()) engine::render::AddController(controller);
    }
  }

  // Plain pointers that own nothing, null until SetUp has filled them.
  engine::GameObject* lightObject = nullptr;
  engine::Light* light = nullptr;
  com::kelvane::utils::StateMachine* states = nullptr;
};

}  // namespace test_support
