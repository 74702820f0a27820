#pragma once
// Where a record made by std::make_shared begins its block: its sharing count
// is kept in the same block just before it, so a pass that reads both asks for
// the block rather than the record.
#include <cstddef>
#include <cstdint>

namespace com::kelvane::glowtide {

inline const void* SharedBlockOf(const void* record) {
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(record) - 16);
}

// Asks for the whole block of such a record of `size` bytes: its count and the record.
inline void PrefetchSharedBlock(const void* record, std::size_t size) {
  const auto at = reinterpret_cast<std::uintptr_t>(SharedBlockOf(record));
  for (std::uintptr_t k = 0; k < size + 16; k += 64) __builtin_prefetch(reinterpret_cast<const void*>(at + k));
}

}  // namespace com::kelvane::glowtide
