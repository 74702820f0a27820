#pragma once
// The built-in copy-text table: every fixed user-facing text by copy key
// (framework/copy/copy_keys.hpp). English only; not configurable by the host.
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace com::kelvane::glowtide {

// Key-to-text dictionary that keeps the order its entries were added in.
class CopyTable {
 public:
  using Entry = std::pair<std::string, std::string>;

  CopyTable(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);

  std::size_t Count() const { return entries_.size(); }
  bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
  // The text for key, or nullptr when the table has no such key.
  const std::string* Find(std::string_view key) const;

  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, std::less<>> index_;
};

class ApplicationCopy {
 public:
  // The same table on every call, built on the first.
  static const CopyTable& Copy();
};

}  // namespace com::kelvane::glowtide
