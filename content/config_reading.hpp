#pragma once
// Reading rules shared by the configuration records.
#include "engine/json.hpp"

namespace com::kelvane::glowtide {

// A key given in the configuration: present and not null. Keys read "only
// when present" keep their default otherwise.
inline bool IsGiven(const engine::json::Node& node) { return node.IsPresent() && !node.IsNull(); }

}  // namespace com::kelvane::glowtide
