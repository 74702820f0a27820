#pragma once
// Switches scenes with the application state. It must hear every state change of the process, so it
// lives on an object that survives scene loads.
#include <memory>
#include <string>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "framework/boot/scene_list.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

class SceneNavigation : public engine::Component {
 public:
  using State = com::kelvane::utils::State;

  std::shared_ptr<const SceneList> sceneList;

  explicit SceneNavigation(std::shared_ptr<const SceneList> list = nullptr) : sceneList(std::move(list)) {}

  void OnStateChange(State currentState);
  // Loads the scene unless it is the active one.
  void ChangeScene(const std::string& scenePath);
  engine::Routine LoadSceneAsync(std::string scenePath);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Connection stateChange_;
};

}  // namespace com::kelvane::glowtide
