#pragma once
// Reading rules shared by the configuration records.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/json.hpp"

namespace com::kelvane::glowtide {

// A key given in the configuration: present and not null. Keys read "only
// when present" keep their default otherwise.
inline bool IsGiven(const engine::json::Node& node) { return node.IsPresent() && !node.IsNull(); }

// The bytes compared inline, eight at a time: record texts are short, and
// most compares are of equal texts, which a library call only slows.
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Writes the text only when it differs, so a record filled again with the
// same values is read, not rewritten.
inline void SetText(std::string& field, std::string_view value) {
  if (field.size() != value.size() || !SameBytes(field.data(), value.data(), value.size())) field.assign(value);
}

}  // namespace com::kelvane::glowtide
