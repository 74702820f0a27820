#include "framework/boot/state_initialiser.hpp"

#include "content/asset_loader.hpp"

namespace com::kelvane::glowtide {

void StateInitialiser::Awake() {
  assetsLoaded_ = AssetLoader::OnAssetsLoaded.Connect([this] { OnAssetsLoaded(); });
}

void StateInitialiser::OnDestroy() { assetsLoaded_.Reset(); }

void StateInitialiser::OnAssetsLoaded() {
  // A state machine that is gone has logged why.
  if (auto* machine = com::kelvane::utils::StateMachine::Instance()) machine->ChangeState(stateOnAssetsLoaded);
}

}  // namespace com::kelvane::glowtide
