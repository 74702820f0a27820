#include "framework/boot/scene_navigation.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide {

void SceneNavigation::Awake() {
  if (!sceneList) engine::log::Warning("sceneList not set");
  stateChange_ =
      com::kelvane::utils::StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
}

void SceneNavigation::OnDestroy() { stateChange_.Reset(); }

void SceneNavigation::OnStateChange(State currentState) {
  if (!sceneList) return;
  switch (currentState) {
    case State::EverGreen:
    case State::Games:
    case State::StickersInstructions:
    case State::Packs:
    case State::DayOfShowIntro:
    case State::EvergreenIntro:
      ChangeScene(sceneList->everGreenScene);
      break;
    case State::HTHLoad:
      engine::log::Info("=>SceneNavigation::ChangeScene: " + sceneList->markersScene);
      ChangeScene(sceneList->markersScene);
      break;
    case State::DayOfShow:
    case State::DayOfShowStarted:
      ChangeScene(sceneList->dayOfShowScene);
      break;
    case State::Iddle:
      ChangeScene(sceneList->idleScence);
      break;
    default:
      break;
  }
}

void SceneNavigation::ChangeScene(const std::string& scenePath) {
  if (scenePath.empty()) {
    engine::log::Warning("Scene not set");
    return;
  }
  if (engine::Scenes::ActivePath() == scenePath) return;
  StartRoutine(LoadSceneAsync(scenePath), "LoadSceneAsync");
}

engine::Routine SceneNavigation::LoadSceneAsync(std::string scenePath) {
  const auto load = engine::Scenes::LoadAsync(scenePath);
  while (!load->isDone) co_await engine::NextFrame{};
}

}  // namespace com::kelvane::glowtide
