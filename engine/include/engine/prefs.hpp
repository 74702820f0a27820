#pragma once
// Stored key-value settings (int, float, string). Reads come from memory;
// Save() commits only what changed since the last save, in one transaction.
#include <string>
#include <string_view>

namespace engine::prefs {

// Opens (or creates) the store file. An unreadable store is logged and
// replaced by an empty one. Closing without Save() drops unsaved changes.
void Open(const std::string& file_path);
void Close();
bool IsOpen();

int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0.0f);
std::string GetString(std::string_view key, std::string_view fallback = "");
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
void Save();

}  // namespace engine::prefs
