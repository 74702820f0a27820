/*
 * Runs three removals in turn when the state changes to Games. Mallets are found by component type
 * and the rest by object name, so the scene names must match the objects in the world. A removal
 * that finds nothing does nothing.
 */
#include "ar/mallet_controller.hpp"

#include <string>

#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "games/whackamole/mallet.hpp"
#include "scenes/scene_names.hpp"

namespace {
namespace names = com::kelvane::glowtide::scene_names;

// Takes every object of that name, inactive ones too. The loop needs the immediate destroy: an
// object still findable after the call would keep it running.
void DestroyNamed(std::string_view name) {
  while (engine::GameObject* go = engine::World::FindIncludingInactive(name)) engine::World::DestroyImmediate(go);
}
}  // namespace

void MalletController::Awake() {
  stateConnection_ = com::kelvane::utils::StateMachine::OnStateChange.Connect([this](com::kelvane::utils::State s) {
    if (s != com::kelvane::utils::State::Games) return;
    RemoveMallet();
    RemoveMitt();
    RemoveFootball();
  });
}

void MalletController::RemoveMallet() {
  for (auto* mallet : engine::World::FindAll<Tessaloom::Whack_A_Mole::Mallet>(true))
    engine::World::DestroyImmediate(&mallet->gameObject());
  DestroyNamed(names::kMalletParentObject);
  DestroyNamed(names::kMalletRestingPositionObject);
}

void MalletController::RemoveMitt() { DestroyNamed(names::kMittObject); }

void MalletController::RemoveFootball() {
  // The suffix picks the copies and spares an object with the bare template name.
  DestroyNamed(std::string(names::kFootballBallTemplate) + "(Clone)");
  DestroyNamed(std::string(names::kFootballDirectionPointTemplate) + "(Clone)");
}
