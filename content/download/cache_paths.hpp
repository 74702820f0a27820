#pragma once
// Where every downloaded file lives under the writable data directory (D):
//   sticker files    D/<cache id>/<asset type>.png|wav
//   pack, tile image D/<cache id>.png
//   sponsor image    D/Data/SelfServiced/<cache id>/SponsorImage.png
// Only a cache id (32 upper-case hex digits) ever becomes part of a path.
#include <optional>
#include <string>
#include <string_view>

namespace com::quenbury::glowtide::cache_paths {

inline constexpr std::string_view kSelfServicedFolder = "Data/SelfServiced";
inline constexpr std::string_view kSponsorImageName = "SponsorImage";
inline constexpr std::string_view kImageExtension = "png";
inline constexpr std::string_view kSoundExtension = "wav";

bool IsCacheId(std::string_view id);
// A non-empty relative path with no backslash, NUL or ".." segment: it cannot leave its folder.
bool IsRelativeInside(std::string_view path);

// "<asset type>.<ext>": "wav" for "sound", "png" for every other type.
std::string FileNameForAssetType(std::string_view assetType);
// "<cache id>/<asset type>.<ext>", as the sticker records hold it.
std::string StickerRelativePath(std::string_view uniqueId, std::string_view assetType);
std::string StickerFilePath(std::string_view uniqueId, std::string_view assetType);
// "<cache id>.png", as the pack and tile records hold it.
std::string ImageRelativePath(std::string_view uniqueId);
std::string ImageFilePath(std::string_view uniqueId);
std::string SponsorImageFilePath(std::string_view sponsorUniqueId);

// A path read back from a record that holds it relative to D: the full path,
// or none (logged) when it is absolute or climbs out with "..".
std::optional<std::string> ResolveStoredPath(std::string_view relative);
// The sponsor record holds a full path: accepted only inside D/Data/SelfServiced.
std::optional<std::string> ResolveStoredSponsorPath(std::string_view full);

// A sticker's file counts as cached while it is there. One found not to read as what it stands for (cut
// short, overwritten, another kind of file) is removed when it lies in a sticker's folder under D, so that
// the next configuration finds that sticker's download unfinished and fetches it again; `what` names it in
// the log. Any other path is left alone. True when a file was removed.
bool ForgetUnreadableStickerFile(std::string_view path, std::string_view what);

}  // namespace com::quenbury::glowtide::cache_paths
