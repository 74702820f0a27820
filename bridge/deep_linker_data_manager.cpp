#include "bridge/deep_linker_data_manager.hpp"

#include "engine/log.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide::deep_link_data_manager {

void GoToDownload() {
  using com::kelvane::utils::StateMachine;
  if (StateMachine* machine = StateMachine::Instance())
    machine->ChangeState(ApplicationStates::State::DownloadStickerPackCheck);
  else
    engine::log::Error("=>DataManager::GoToDownload, no state machine");
}

}  // namespace com::kelvane::glowtide::deep_link_data_manager
