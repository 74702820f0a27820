/*
 * Builds the paths of cached pictures and sounds below the persistent data folder, and vets paths
 * that come back from stored records. The relative builders and ResolveStoredPath meet in Under,
 * so a recorded relative path resolves to the same file its builder named. The builders take ids
 * and types as given; the Resolve functions and ForgetUnreadableStickerFile are the ones that test
 * a path with IsRelativeInside.
 */
#include "content/download/cache_paths.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "content/cache_id.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"

namespace com::quenbury::glowtide::cache_paths {

namespace {

constexpr std::size_t kCacheIdLength = 32;

// D + "/" + relative, exactly as the readers of the records rebuild it.
std::string Under(std::string_view relative) {
  std::string full = engine::paths::PersistentDataPath();
  full.push_back('/');
  full.append(relative);
  return full;
}


}  // namespace

// The namespace is spelled out because a bare IsCacheId here would call this function again.
bool IsCacheId(std::string_view id) {
  return id.size() == kCacheIdLength && com::kelvane::glowtide::cache_id::IsCacheId(id);
}

// Only the exact text "sound" selects the sound extension; an unknown or empty type gets the image
// one.
std::string FileNameForAssetType(std::string_view assetType) {
  std::string name(assetType);
  name.push_back('.');
  name.append(assetType == "sound" ? kSoundExtension : kImageExtension);
  return name;
}

std::string StickerRelativePath(std::string_view uniqueId, std::string_view assetType) {
  std::string path(uniqueId);
  path.push_back('/');
  path.append(FileNameForAssetType(assetType));
  return path;
}

std::string StickerFilePath(std::string_view uniqueId, std::string_view assetType) {
  return Under(StickerRelativePath(uniqueId, assetType));
}

std::string ImageRelativePath(std::string_view uniqueId) {
  std::string path(uniqueId);
  path.push_back('.');
  path.append(kImageExtension);
  return path;
}

std::string ImageFilePath(std::string_view uniqueId) { return Under(ImageRelativePath(uniqueId)); }

std::string SponsorImageFilePath(std::string_view sponsorUniqueId) {
  std::string relative(kSelfServicedFolder);
  relative.push_back('/');
  relative.append(sponsorUniqueId);
  relative.push_back('/');
  relative.append(kSponsorImageName);
  relative.push_back('.');
  relative.append(kImageExtension);
  return Under(relative);
}

std::optional<std::string> ResolveStoredPath(std::string_view relative) {
  if (!IsRelativeInside(relative)) {
    engine::log::Error("=>cache_paths::ResolveStoredPath, refused stored path[" + std::string(relative) + "]");
    return std::nullopt;
  }
  return Under(relative);
}

// Takes a full path, so one recorded under a different data folder is refused. The slash added to
// the root keeps out a sibling folder whose name merely begins the same way.
std::optional<std::string> ResolveStoredSponsorPath(std::string_view full) {
  std::string root = Under(kSelfServicedFolder);
  root.push_back('/');
  if (full.starts_with(root) && IsRelativeInside(full.substr(root.size()))) return std::string(full);
  engine::log::Error("=>cache_paths::ResolveStoredSponsorPath, refused stored path[" + std::string(full) + "]");
  return std::nullopt;
}

// True only when a file was really removed; a missing file or a directory gives false.
bool ForgetUnreadableStickerFile(std::string_view path, std::string_view what) {
  const std::string root = Under("");
  if (!path.starts_with(root)) return false;
  const std::string_view relative = path.substr(root.size());
  const std::size_t slash = relative.find('/');
  // Exactly one folder, named by a cache id, may precede the file name: "<id>/x" passes,
  // "<id>/a/x" does not.
  if (slash == std::string_view::npos || !IsCacheId(relative.substr(0, slash)) || !IsRelativeInside(relative) ||
      relative.find('/', slash + 1) != std::string_view::npos)
    return false;
  std::error_code ec;
  const std::filesystem::path file{std::string(path)};
  if (!std::filesystem::is_regular_file(file, ec) || !std::filesystem::remove(file, ec)) return false;
  engine::log::Warning("=>cache_paths::ForgetUnreadableStickerFile, the " + std::string(what) + "[" +
                       std::string(path) + "] does not read; removed so that its sticker is downloaded again");
  return true;
}

// Judges the text alone, without touching the disk. An embedded NUL is refused since C file calls
// would stop reading there.
bool IsRelativeInside(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    // Whole segments are compared: "a/.." yields "a", then "..", and fails, while "a..b" passes.
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace com::quenbury::glowtide::cache_paths
