#pragma once
// Switches scenes with the application state. It must hear every state change of the process, so it
// lives on an object that survives scene loads.
//
// A scene loads after the state that asked for it was announced, so the state listeners the load creates
// missed it. Once the new scene's objects have had their first frame, those listeners (and only those) are
// given, once and in order, the states announced from the one that started the load until the scene was
// built, as if they had heard them; screens that are not in their state then start hidden, with no hide
// animation. No component of a loaded scene catches up on its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  // The scene a state shows, or none when the state keeps the current one.
  const std::string* SceneFor(State state) const;
  void OnSceneBuilding(const std::string& path);
  void OnSceneFirstFrame(const std::string& path);

  engine::Connection stateChange_, building_, firstFrame_;
  // The load in flight and the states announced since it was asked for; once built, the first listener
  // id the build gave out.
  std::string loading_;
  std::vector<State> missed_;
  std::uint64_t builtFrom_ = 0;
  int loadsStarted_ = 0;
};

}  // namespace com::kelvane::glowtide
