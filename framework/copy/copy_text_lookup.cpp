/*
 * Resolves a copy key on each call and returns its own string, so upper-casing never alters the
 * table's text.
 */
#include "framework/copy/copy_text_lookup.hpp"

#include <cctype>

#include "engine/log.hpp"
#include "framework/copy/application_copy.hpp"

namespace com::kelvane::utils {

std::optional<std::string> CopyTextFor(std::string_view key, bool isAllCaps) {
  if (key.empty()) return std::string();
  const std::string* text = glowtide::ApplicationCopy::Copy().Find(key);
  if (text == nullptr) {
    engine::log::Error("=>ApplicationCopyText::UpdateText, missing key[" + std::string(key) + "]");
    return std::nullopt;
  }
  std::string out = *text;
  // Converted byte by byte; the unsigned char cast is needed because std::toupper is undefined for
  // negative values other than EOF.
  if (isAllCaps)
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace com::kelvane::utils
