#pragma once
#include <string>
namespace engine::paths {
// The app's writable data directory and read-only data folder; settings of the run.
const std::string& PersistentDataPath();
const std::string& StreamingAssetsPath();
void SetPersistentDataPath(std::string path);
void SetStreamingAssetsPath(std::string path);
}  // namespace engine::paths
