#pragma once
// The app data file: the JSON image of the content model, rewritten after
// configurations, unlocks and downloads and never read back by the app.
#include <cstdint>
#include <filesystem>
#include <string>

#include "content/bundle_meta.hpp"

namespace com::kelvane::glowtide {

class ApplicationData;

namespace app_data_file {

// The record's 42 fields under their names, in declaration order, compact.
std::string BundleMetaJson(const BundleMeta& meta);
// The model's plain fields and flat lists (not the per-pack lists), compact.
std::string ApplicationDataJson(const ApplicationData& model);
// The same with `currentPackId` written in place of the model's.
std::string ApplicationDataJson(const ApplicationData& model, std::int32_t currentPackId);

// <dataDir>/<Settings::JSON_URL_LOCAL>/<Settings::APPLICATION_DATA_FILE>; creates the folder when missing. Empty
// when it cannot be created (logged).
std::filesystem::path GetDataPath(const std::filesystem::path& dataDir);
// Replaces the whole file with `json` (UTF-8, no byte-order mark). False,
// logged, when the folder or the file cannot be written.
bool Write(const std::filesystem::path& dataDir, const std::string& json);

}  // namespace app_data_file
}  // namespace com::kelvane::glowtide
