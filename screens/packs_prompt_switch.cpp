/*
 * Shows or hides the pack prompt as the application state changes. Awake subscribes to the
 * changes, Start looks up the scene object that carries the prompt, and OnStateChange acts on two
 * states and leaves the prompt alone in the others.
 */
#include "screens/packs_prompt_switch.hpp"

#include <string>

#include "content/download/download_prompt_names.hpp"
#include "content/download/download_prompts.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

using com::quenbury::glowtide::DownloadPacksUI;
using State = ApplicationStates::State;

void PacksPromptSwitch::Awake() {
  stateChange_ =
      com::kelvane::utils::StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
}

void PacksPromptSwitch::Start() {
  namespace names = com::quenbury::glowtide::prompt_names;
  engine::GameObject* go = engine::World::Find(names::kDownloadPacks);
  downloadPacksUI = go != nullptr ? go->GetComponent<DownloadPacksUI>() : nullptr;
  if (!downloadPacksUI) engine::log::Error("=>PacksPromptSwitch, no DownloadPacksUI on [" + std::string(names::kDownloadPacks) + "]");
}

void PacksPromptSwitch::OnDestroy() { stateChange_.Reset(); }

void PacksPromptSwitch::OnStateChange(State currentState) {
  DownloadPacksUI* prompt = downloadPacksUI.get();
  // A change that comes before Start has found the prompt, or after the prompt is gone, is
  // ignored.
  if (prompt == nullptr) return;
  if (currentState == State::MandatoryDownload)
    prompt->ShowPacksDialog();
  else if (currentState == State::EverGreen)
    prompt->HideUI();
}

}  // namespace com::kelvane::glowtide
