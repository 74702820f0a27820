#pragma once
// Named timed calls of a component: operations the component registers under a name and schedules
// after a delay, once or repeating, in scaled time (they stand still while the time scale is 0).
//   RegisterCall(*this, "LoseTime", [this] { LoseTime(); });
//   InvokeRepeating(*this, "LoseTime", 1.0, 1.0);
// Due calls run in the frame loop's timed-calls phase, in due order, then in the order they were
// scheduled; a repeat keeps its phase (next due = last due + interval) and runs at most once a frame.
// All of a component's calls and registrations end with the component.
#include <functional>
#include <string>
#include <string_view>

#include "engine/object.hpp"

namespace engine {

// Registers, or replaces, the operation `name` of `owner`.
void RegisterCall(Component& owner, std::string name, std::function<void()> operation);
// Runs `name` `delay` seconds from now; a name not registered is only logged.
void Invoke(Component& owner, std::string_view name, double delay);
// First after `delay`, then every `interval` seconds; an interval of 0 or less is refused (logged).
void InvokeRepeating(Component& owner, std::string_view name, double delay, double interval);
// Cancels every pending call of `name`, or of the component.
void CancelInvoke(Component& owner, std::string_view name);
void CancelInvoke(Component& owner);
bool IsInvoking(const Component& owner, std::string_view name);
bool IsInvoking(const Component& owner);

}  // namespace engine
