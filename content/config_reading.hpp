#pragma once
// Reading rules shared by the configuration records.
#include <string>
#include <string_view>

#include "engine/json.hpp"
#include "engine/same_text.hpp"

namespace com::kelvane::glowtide {

// A key given in the configuration: present and not null. Keys read "only
// when present" keep their default otherwise.
inline bool IsGiven(const engine::json::Node& node) { return node.IsPresent() && !node.IsNull(); }

// Writes the text only when it differs, so a record filled again with the
// same values is read, not rewritten.
inline void SetText(std::string& field, std::string_view value) {
  if (!engine::SameText(field, value)) field.assign(value);
}

}  // namespace com::kelvane::glowtide
