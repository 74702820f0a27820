#include "framework/boot/scene_navigation.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "framework/ui/animator_base.hpp"

namespace com::kelvane::glowtide {

using com::kelvane::utils::StateMachine;

void SceneNavigation::Awake() {
  if (!sceneList) engine::log::Warning("sceneList not set");
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  building_ = engine::Scenes::OnBuilding().Connect(Life(), [this](const std::string& path) { OnSceneBuilding(path); });
  firstFrame_ =
      engine::Scenes::OnFirstFrame().Connect(Life(), [this](const std::string& path) { OnSceneFirstFrame(path); });
}

void SceneNavigation::OnDestroy() {
  stateChange_.Reset();
  building_.Reset();
  firstFrame_.Reset();
}

const std::string* SceneNavigation::SceneFor(State state) const {
  switch (state) {
    case State::EverGreen:
    case State::Games:
    case State::StickersInstructions:
    case State::Packs:
    case State::DayOfShowIntro:
    case State::EvergreenIntro:
      return &sceneList->everGreenScene;
    case State::MandatoryDownload: {
      // The lobby shows the download question. A configuration asks right after its camera re-check, and it
      // may come while the view sleeps in the idle scene: that keeps sleeping, the host's next route asks.
      auto* machine = StateMachine::Instance();
      const bool fromConfiguration = machine != nullptr && machine->IsPreviousState(State::JustCameraCheck);
      if (fromConfiguration && engine::Scenes::ActivePath() == sceneList->idleScence) return nullptr;
      return &sceneList->everGreenScene;
    }
    case State::HTHLoad:
      engine::log::Info("=>SceneNavigation::ChangeScene: " + sceneList->markersScene);
      return &sceneList->markersScene;
    // The scanner's instructions show over the day-of-show scanner, in its scene, from whichever screen
    // asked for them.
    case State::DayOfShow:
    case State::DayOfShowInstructions:
    case State::DayOfShowStarted:
      return &sceneList->dayOfShowScene;
    case State::Iddle:
      return &sceneList->idleScence;
    default:
      return nullptr;
  }
}

void SceneNavigation::OnStateChange(State currentState) {
  // Until the scene is built; its listeners hear what comes after.
  if (!loading_.empty() && builtFrom_ == 0) missed_.push_back(currentState);
  if (!sceneList) return;
  const std::string* scene = SceneFor(currentState);
  if (scene == nullptr) return;
  const int loadsBefore = loadsStarted_;
  ChangeScene(*scene);
  // A load started now: its listeners will have missed this state and the ones after it.
  if (loadsStarted_ != loadsBefore) missed_ = {currentState};
}

void SceneNavigation::ChangeScene(const std::string& scenePath) {
  if (scenePath.empty()) {
    engine::log::Warning("Scene not set");
    return;
  }
  // The scene on its way counts as the active one: a second load would build it twice, and a state that
  // asks for the scene it replaces (the host's lobby link while the scanner's scene loads) loads that again.
  if ((loading_.empty() ? engine::Scenes::ActivePath() : loading_) == scenePath) return;
  StartRoutine(LoadSceneAsync(scenePath), "LoadSceneAsync");
}

engine::Routine SceneNavigation::LoadSceneAsync(std::string scenePath) {
  const auto load = engine::Scenes::LoadAsync(scenePath);
  if (!load->failed) {
    loading_ = scenePath;
    missed_.clear();
    ++loadsStarted_;
  }
  while (!load->isDone) co_await engine::NextFrame{};
}

void SceneNavigation::OnSceneBuilding(const std::string& path) {
  if (path != loading_) return;
  builtFrom_ = StateMachine::OnStateChange.NextSubscriptionId();
}

void SceneNavigation::OnSceneFirstFrame(const std::string& path) {
  if (path != loading_ || builtFrom_ == 0) return;
  const std::vector<State> missed = std::move(missed_);
  const std::uint64_t from = builtFrom_;
  loading_.clear();
  missed_.clear();
  builtFrom_ = 0;
  const animation::AnimatorBase::StartHidden startHidden;
  for (State s : missed) StateMachine::OnStateChange.RaiseSince(from, s);
}

}  // namespace com::kelvane::glowtide
