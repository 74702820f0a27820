/*
 * Decides from the bridge's pending flag and one saved preference whether a way back to the lobby
 * leads to the mandatory download first. AskOnceOrReturnToLobby repeats the check of AskOnce so
 * that it can log the way before taking it, then leaves the storing and the state change to
 * AskOnce.
 */
#include "screens/mandatory_download_question.hpp"

#include "bridge/deep_linker.hpp"
#include "bridge/native_bridge.hpp"
#include "content/content_keys.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide::mandatory_download {

using utils::State;
using utils::StateMachine;

void MarkAsked() {
  engine::prefs::SetInt(keys::kBeenAskedMandatoryDownload, 1);
  engine::prefs::Save();
}

bool AskOnce() {
  NativeBridge* bridge = NativeBridge::Instance();
  const bool pending = bridge != nullptr && bridge->mandatoryDownloadCheck;
  if (!pending || engine::prefs::GetInt(keys::kBeenAskedMandatoryDownload) != 0) return false;
  // Stored before the state change, so a listener that asks again during the change already gets
  // false.
  MarkAsked();
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(State::MandatoryDownload);
  return true;
}

void AskOnceOrReturnToLobby(const std::string& logPrefix) {
  NativeBridge* bridge = NativeBridge::Instance();
  const bool pending = bridge != nullptr && bridge->mandatoryDownloadCheck;
  if (pending && engine::prefs::GetInt(keys::kBeenAskedMandatoryDownload) == 0) {
    if (!logPrefix.empty()) engine::log::Info(logPrefix + "ChangeState[MandatoryDownload]");
    AskOnce();
    return;
  }
  if (!logPrefix.empty()) engine::log::Info(logPrefix + "ChangeState[EverGreen]");
  // Cleared first, so what reacts to EverGreen finds no deep link.
  if (auto* linker = DeepLinker::Instance()) linker->ResetDeepLink();
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(State::EverGreen);
}

}  // namespace com::kelvane::glowtide::mandatory_download
