#pragma once
// The temporary files this app leaves in its data directory when a run is killed mid-write: a photo, a video
// or a download still under its temporary name, a replaced download waiting for removal, the application
// data file being rewritten, the writability probe. The data directory belongs to this app alone, so at
// start-up every one of them is a leftover, whichever process made it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace com::kelvane::glowtide::app {

// The prefix of the probe file that checks a data directory can be written.
inline constexpr std::string_view kWriteProbePrefix = ".glowtide-write-";

// True for a file name of one of those kinds.
bool IsLeftoverName(std::string_view name);
struct LeftoverSweep {
  int removed = 0;
  std::vector<std::string> failures;  // what could not be removed, and why
};
// Removes every regular file of those kinds under `dataDir` (symbolic links are not followed). It runs
// before the log has its sink, so it reports rather than logs.
LeftoverSweep RemoveLeftovers(const std::filesystem::path& dataDir);

}  // namespace com::kelvane::glowtide::app
