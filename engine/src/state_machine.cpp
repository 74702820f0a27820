/*
 * Ticks the state machines attached to a game object from one runner component on that object,
 * found or added on the first attach; machines are held weakly, so one released elsewhere just
 * stops being ticked.
 */
#include "engine/state_machine.hpp"

#include <algorithm>

namespace engine::detail {

void StateMachineRunner::Attach(Component& owner, std::weak_ptr<MachineTick> machine) {
  GameObject& go = owner.gameObject();
  auto* runner = go.GetComponent<StateMachineRunner>();
  if (runner == nullptr) runner = go.AddComponent<StateMachineRunner>();
  runner->machines_.push_back(std::move(machine));
}

void StateMachineRunner::Update() {
  std::erase_if(machines_, [](const std::weak_ptr<MachineTick>& m) { return m.expired(); });
  // Copy: an Update may add machines.
  auto machines = machines_;
  // The lock keeps a machine alive until its own Tick returns.
  for (auto& m : machines)
    if (auto machine = m.lock()) machine->Tick();
}

}  // namespace engine::detail
