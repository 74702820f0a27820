#pragma once
// The lobby's part in the mandatory pack download, until the lobby screen
// joins: in MandatoryDownload it asks the pack prompt's question, in EverGreen
// it hides the prompt. Lives in the lobby scene, like the lobby.
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/application_states.hpp"

namespace com::quenbury::glowtide {
class DownloadPacksUI;
}

namespace com::kelvane::glowtide {

class PacksPromptSwitch : public engine::Component {
 public:
  // Found when the component starts: the prompt of the scene object "DownloadPacks".
  engine::Weak<com::quenbury::glowtide::DownloadPacksUI> downloadPacksUI;

  void OnStateChange(ApplicationStates::State currentState);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Connection stateChange_;
};

}  // namespace com::kelvane::glowtide
