/*
 * Walks a directory tree and deletes the regular files whose names mark them as temporary. The
 * name alone decides, so widening a pattern in IsLeftoverName widens what is deleted. A file still
 * being written carries the same kind of name, so the sweep has to run before this process starts
 * any writer.
 */
#include "app/leftover_sweep.hpp"

#include <algorithm>
#include <string>

#include "engine/media/file_writer.hpp"
#include "framework/settings/settings.hpp"

namespace com::kelvane::glowtide::app {

namespace fs = std::filesystem;

namespace {

bool AllDigits(std::string_view s) {
  // all_of is true for an empty range, so without the first test "a.-.old" would count as a
  // replaced download.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A download's replaced file, "<name>.<pid>-<n>.old", waits under that name for its removal.
bool IsReplacedDownload(std::string_view name) {
  constexpr std::string_view kAside = ".old";
  if (!name.ends_with(kAside)) return false;
  const std::string_view stem = name.substr(0, name.size() - kAside.size());
  // Read from the right, as the name itself may hold dots and dashes: "clip.mp4.812-3.old" yields
  // 812 and 3, while "my-photo.old" has no dot before its dash and is kept.
  const std::size_t dash = stem.rfind('-');
  if (dash == std::string_view::npos) return false;
  const std::size_t dot = stem.rfind('.', dash);
  if (dot == std::string_view::npos) return false;
  return AllDigits(stem.substr(dot + 1, dash - dot - 1)) && AllDigits(stem.substr(dash + 1));
}

}  // namespace

bool IsLeftoverName(std::string_view name) {
  // Every writer here gives an unfinished file this suffix and renames it only once it is whole.
  if (name.ends_with(engine::media::kPartSuffix) && name.size() > std::string_view(engine::media::kPartSuffix).size())
    return true;
  if (name.starts_with(kWriteProbePrefix)) return true;
  if (name == std::string(com::kelvane::utils::Settings::APPLICATION_DATA_FILE) + ".tmp") return true;
  return IsReplacedDownload(name);
}

LeftoverSweep RemoveLeftovers(const fs::path& dataDir) {
  std::error_code ec;
  LeftoverSweep sweep;
  for (auto it = fs::recursive_directory_iterator(dataDir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code kind;
    // is_regular_file follows links, so a link to a regular file needs the second test to be left
    // alone.
    if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
    if (!IsLeftoverName(it->path().filename().string())) continue;
    // Kept apart from `ec`, which the loop tests: one file that cannot be removed must not end the
    // walk.
    std::error_code gone;
    if (fs::remove(it->path(), gone))
      ++sweep.removed;
    else if (gone)
      sweep.failures.push_back(it->path().string() + ": " + gone.message());
  }
  return sweep;
}

}  // namespace com::kelvane::glowtide::app
