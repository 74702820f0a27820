#pragma once
// Reading rules shared by the configuration records.
#include <string>
#include <string_view>

#include "engine/json.hpp"
#include "engine/same_text.hpp"
#include "engine/shared_text.hpp"

namespace com::kelvane::glowtide {

// A key given in the configuration: present and not null. Keys read "only
// when present" keep their default otherwise.
inline bool IsGiven(const engine::json::Node& node) { return node.IsPresent() && !node.IsNull(); }

// Writes the text only when it differs, so a record filled again with the
// same values is read, not rewritten.
inline void SetText(std::string& field, std::string_view value) {
  if (!engine::SameText(field, value)) field.assign(value);
}
// The same for a shared text, which then keeps its handle; given another
// record's text, it shares it (a pointer compare when it already does).
inline void SetText(engine::SharedText& field, std::string_view value) { field.Set(value); }
inline void SetText(engine::SharedText& field, const char* value) { field.Set(std::string_view(value)); }
inline void SetText(engine::SharedText& field, const std::string& value) { field.Set(std::string_view(value)); }
inline void SetText(engine::SharedText& field, const engine::SharedText& value) { field.Set(value); }

}  // namespace com::kelvane::glowtide
