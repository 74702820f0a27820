// Temporary in-memory store behind engine/prefs.hpp, for builds until the
// persistent store lands. Delete this file when it does.
#include <map>
#include <string>
#include <variant>

#include "engine/prefs.hpp"

namespace engine::prefs {
namespace {
using Value = std::variant<int, float, std::string>;
// Built on first use, so a call from another static's constructor still finds a live map.
// std::less<> lets find take a string_view without building a string; only an insert needs an
// owned key.
std::map<std::string, Value, std::less<>>& Store() {
  static std::map<std::string, Value, std::less<>> store;
  return store;
}
// Only IsOpen reads this: the getters and setters work whether or not Open was called, and Close
// keeps the values.
bool g_open = false;
}  // namespace

void Open(const std::string&) { g_open = true; }
void Close() { g_open = false; }
bool IsOpen() { return g_open; }

int GetInt(std::string_view key, int fallback) {
  auto it = Store().find(key);
  if (it == Store().end()) return fallback;
  // A value counts only under the type it was set with: after SetInt("n", 3), GetFloat("n", 1.5f)
  // gives 1.5, not 3.
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}
float GetFloat(std::string_view key, float fallback) {
  auto it = Store().find(key);
  if (it == Store().end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}
std::string GetString(std::string_view key, std::string_view fallback) {
  auto it = Store().find(key);
  if (it == Store().end()) return std::string(fallback);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(fallback);
}
void SetInt(std::string_view key, int value) { Store().insert_or_assign(std::string(key), Value(value)); }
void SetFloat(std::string_view key, float value) { Store().insert_or_assign(std::string(key), Value(value)); }
void SetString(std::string_view key, std::string_view value) {
  Store().insert_or_assign(std::string(key), Value(std::string(value)));
}
bool HasKey(std::string_view key) { return Store().find(key) != Store().end(); }
void DeleteKey(std::string_view key) {
  auto it = Store().find(key);
  if (it != Store().end()) Store().erase(it);
}
void DeleteAll() { Store().clear(); }
// The values live in memory alone, so there is nothing to write and they end with the process.
void Save() {}

}  // namespace engine::prefs
