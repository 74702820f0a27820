#pragma once
// Reading rules shared by the configuration records.
#include <array>
#include <cstddef>
#include <string_view>

#include "engine/json.hpp"

namespace com::kelvane::glowtide {

// A key given in the configuration: present and not null. Keys read "only
// when present" keep their default otherwise.
inline bool IsGiven(const engine::json::Node& node) { return node.IsPresent() && !node.IsNull(); }

// The members of one object under a fixed set of keys, found in a single pass
// over its members: entry i of Read() is what object[keys[i]] gives (the first
// member under that key; absent when there is none). Records with many keys
// read this way cost one pass instead of one scan of the members per key.
template <std::size_t N>
class MemberTable {
 public:
  using Nodes = std::array<engine::json::Node, N>;

  explicit constexpr MemberTable(const std::array<std::string_view, N>& keys) : keys_(keys) {
    head_.fill(kNone);
    next_.fill(kNone);
    // Keys are chained by length and outer characters, so a member is
    // compared with hardly any key but its own.
    for (std::size_t i = N; i-- > 0;) {
      next_[i] = head_[Bucket(keys_[i])];
      head_[Bucket(keys_[i])] = i;
    }
  }

  Nodes Read(const engine::json::Node& object) const {
    Nodes found{};
    std::size_t left = N;
    for (const auto& member : object.Members()) {
      for (std::size_t i = head_[Bucket(member.key)]; i != kNone; i = next_[i]) {
        if (keys_[i] != member.key) continue;
        if (!found[i].IsPresent()) {
          found[i] = member.value;
          if (--left == 0) return found;
        }
        break;
      }
    }
    return found;
  }

 private:
  static constexpr std::size_t kNone = N;
  static constexpr std::size_t kBuckets = 64;
  static constexpr std::size_t Bucket(std::string_view key) {
    if (key.empty()) return 0;
    const auto first = static_cast<unsigned char>(key.front());
    const auto last = static_cast<unsigned char>(key.back());
    return (key.size() * 7 + first * 3 + last) % kBuckets;
  }

  std::array<std::string_view, N> keys_;
  std::array<std::size_t, kBuckets> head_{};
  std::array<std::size_t, N> next_{};
};

}  // namespace com::kelvane::glowtide
