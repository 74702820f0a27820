/*
 * Keeps command handlers by name and turns argument text into checked values. The readers accept a
 * text only as a whole, so "12x", " 5" and "+5" all give none.
 */
#include <charconv>
#include <cmath>

#include "app/commands.hpp"

namespace com::kelvane::glowtide::app {

void CommandRegistry::Add(std::string name, std::string usage, Handler run) {
  commands_[std::move(name)] = Command{std::move(usage), std::move(run)};
}

const CommandRegistry::Command* CommandRegistry::Find(std::string_view name) const {
  // The map's std::less<> lets it compare a string_view directly, without building a std::string
  // for the lookup.
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::optional<long> ParseCount(std::string_view text) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for long sets ec; "12x" leaves `end` before the x.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", and a nan would slip past ParseSeconds' test for
  // negatives.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> ParseSeconds(std::string_view text) {
  auto value = ParseNumber(text);
  if (!value || *value < 0) return std::nullopt;
  return value;
}

std::optional<bool> ParseFlag(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace com::kelvane::glowtide::app
