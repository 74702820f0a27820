#include "content/cache_id.hpp"

#include <algorithm>

#include "engine/md5.hpp"

namespace com::kelvane::glowtide::cache_id {
namespace {
bool IsAssetIdChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::string_view AssetIdIn(std::string_view url) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < url.size(); ++i) {
    run = IsAssetIdChar(url[i]) ? run + 1 : 0;
    if (run == kAssetIdLength) return url.substr(i + 1 - kAssetIdLength, kAssetIdLength);
  }
  return {};
}
}  // namespace

std::string CloudfrontIdForURL(std::string_view url) { return std::string(AssetIdIn(url)); }

std::string CalculateMD5Hash(std::string_view input) {
  const bool plain = std::all_of(input.begin(), input.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (plain) return engine::md5::HexUpper(input);
  // ASCII encoding: every character outside 7-bit ASCII becomes one '?'
  // (a character beyond the basic plane counts as two, as UTF-16 has it).
  std::string ascii;
  ascii.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if (byte < 0x80) {
      ascii.push_back(static_cast<char>(byte));
    } else if ((byte & 0xC0) != 0x80) {
      ascii.append(byte >= 0xF0 ? "??" : "?");
    }
  }
  return engine::md5::HexUpper(ascii);
}

std::string ForURL(std::string_view url) { return engine::md5::HexUpper(AssetIdIn(url)); }

std::string ForJoinedURLs(std::string_view first, std::string_view second) {
  // Asset ids are plain ASCII: joined on the stack, digested as they stand.
  char joined[2 * kAssetIdLength];
  const std::string_view a = AssetIdIn(first);
  const std::string_view b = AssetIdIn(second);
  std::copy(a.begin(), a.end(), joined);
  std::copy(b.begin(), b.end(), joined + a.size());
  return engine::md5::HexUpper(std::string_view(joined, a.size() + b.size()));
}

bool IsCacheId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace com::kelvane::glowtide::cache_id
