#pragma once
// The goal-kicking game's template placed in a bare scene: a main camera 1.4 m above the floor looking
// along +z, an event system for the screens, the host's messages kept one per line, and frames stepped
// at the fixed step.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/stream_host.hpp"
#include "engine/camera.hpp"
#include "engine/host.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world.hpp"
#include "games/football/football_common.hpp"
#include "games/football/game_controller.hpp"
#include "games/game_templates.hpp"
#include "scenes/scene_names.hpp"
#include "tests/support/device_fixture.hpp"

namespace football_test {

namespace fb = FootballGame;
using fb::Common;
using fb::State;

inline std::vector<std::string> LinesWith(const std::string& all, std::string_view text) {
  std::vector<std::string> found;
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);)
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

class FootballScene : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    engine::host::SetChannel(std::make_shared<com::kelvane::glowtide::app::LineChannel>(out));
    engine::screen::SetSize(1080, 1920);
    com::kelvane::glowtide::RegisterFootballTemplates();
    fb::Common::ResetProcess();
    camera = engine::World::Create("Main Camera");
    camera->tag = std::string(engine::kMainCameraTag);
    camera->AddComponent<engine::Camera>();
    camera->transform().localPosition = engine::Vec3(0.0f, 1.4f, 0.0f);
    engine::World::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
  }
  void TearDown() override {
    DeviceTest::TearDown();
    engine::host::SetChannel(nullptr);
  }

  // The game as the content loader places it; `levels` replaces the authored ones when given.
  engine::GameObject* Place(std::vector<fb::Level> levels = {}) {
    game =
        engine::Templates::Instantiate(std::string(com::kelvane::glowtide::scene_names::kFootballTemplate));
    controller = game->GetComponent<fb::GameController>();
    if (!levels.empty()) controller->lvlHolder.levels = std::move(levels);
    engine::Runtime::Steps(2);
    return game;
  }
  static void Frames(int n) { engine::Runtime::Steps(n); }
  static void Seconds(double s) { engine::Runtime::RunSeconds(s); }
  static engine::GameObject* Named(std::string_view name) {
    return engine::World::FindIncludingInactive(name);
  }
  static bool Shown(std::string_view name) {
    auto* go = engine::World::FindIncludingInactive(name);
    return go != nullptr && go->activeInHierarchy();
  }
  // The tutorial's play button, pressed as the user would.
  void Play() {
    ASSERT_TRUE(engine::ui::EventSystem::PressAndRelease("TutorialPlay"));
    Frames(3);
  }
  // The lines the host received that contain `text`.
  std::vector<std::string> HostLines(std::string_view text) const { return LinesWith(out.str(), text); }
  static fb::Level MakeLevel(int index, int time, int score = 10) {
    return {"L" + std::to_string(index + 1), index, time, score, 0.5f, engine::Vec2(40.0f, 200.0f)};
  }

  std::ostringstream out;
  engine::GameObject* camera = nullptr;
  engine::GameObject* game = nullptr;
  fb::GameController* controller = nullptr;
};

}  // namespace football_test
