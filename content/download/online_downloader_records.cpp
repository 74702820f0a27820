// The request builder and the save-path operations: they define the cache
// layout and write the stored download records when a request is made. They
// do not save: a phase writes the records of a run of queued files and the
// fetch of the first of them commits them in one save before its request goes out.
#include "bridge/zizedarurer.hpp"
#include "content/content_keys.hpp"
#include "content/download/cache_paths.hpp"
#include "content/download/download_records.hpp"
#include "content/download/online_downloader.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace com::quenbury::glowtide {

namespace prefs = engine::prefs;
namespace keys = com::kelvane::glowtide::keys;
using com::kelvane::glowtide::Zizedarurer;

namespace {

const engine::SharedText* SourceAddress(const BundleMeta& meta, std::string_view assetType, std::string_view& suffix) {
  if (assetType == OnlineDownloader::THUMB_FOREGROUND) {
    suffix = keys::kThumbForegroundURLSuffix;
    return &meta.thumbForegroundDownloadURL;
  }
  if (assetType == OnlineDownloader::THUMB_BACKGROUND) {
    suffix = keys::kThumbBackgroundURLSuffix;
    return &meta.thumbBackgroundDownloadURL;
  }
  if (assetType == OnlineDownloader::SPRITE_SHEET) {
    suffix = keys::kSpriteSheetURLSuffix;
    return &meta.spriteSheetDownloadURL;
  }
  if (assetType == OnlineDownloader::SOUND) {
    suffix = keys::kSoundURLSuffix;
    return &meta.soundFileDownloadURL;
  }
  return nullptr;
}

bool UsableCacheId(const std::string& uniqueId, const char* origin, const std::string& id) {
  if (cache_paths::IsCacheId(uniqueId)) return true;
  engine::log::Error(std::string("=>OnlineDownloader::") + origin + ", id[" + id + "] has no usable cache id[" +
                     uniqueId + "]");
  return false;
}

// Rows flag, cache id and source, then the address and the path: one image family's records. The flag
// says "not cached" until the step that fetches the file sets it once the file is stored: a run killed
// during the fetch leaves no record vouching for a file that is not there.
void WriteImageRecords(const records::ImageFamily& family, const std::string& id, const std::string& uniqueId,
                       const std::string& source, const std::string& path) {
  const records::ImageKeys k = records::KeysFor(family, id);
  prefs::SetInt(k.flag, 0);
  prefs::SetString(k.uniqueId, uniqueId);
  prefs::SetString(k.source, source);
  if (!source.empty()) prefs::SetString(k.address, source);
  prefs::SetString(k.path, path);
}

}  // namespace

engine::http::RequestPtr OnlineDownloader::WebRequestForAssetMeta(BundleMeta& meta, std::string_view assetType) {
  std::string_view suffix;
  const engine::SharedText* address = SourceAddress(meta, assetType, suffix);
  if (address == nullptr) return nullptr;
  prefs::SetString(records::Downloaded(meta.id, suffix), *address);
  return engine::http::Request::MakeGet(*address);
}

std::string OnlineDownloader::SavePathForAssetMeta(BundleMeta& meta, std::string_view assetType) {
  std::string path = WriteAssetRecords(meta, assetType);
  if (!path.empty() && assetType == SOUND) TrackStickerDownloaded(meta);
  return path;
}

void OnlineDownloader::TrackStickerDownloaded(const BundleMeta& meta) {
  if (auto* tracker = Zizedarurer::Instance())
    tracker->Track(Zizedarurer::AR_STICKER_DOWNLOADED, {{"contentName", Zizedarurer::STICKER + meta.id}});
}

std::string OnlineDownloader::WriteAssetRecords(BundleMeta& meta, std::string_view assetType) {
  std::string_view suffix;
  if (SourceAddress(meta, assetType, suffix) == nullptr) {
    engine::log::Error("=>OnlineDownloader::SavePathForAssetMeta, unknown asset type[" + std::string(assetType) + "]");
    return {};
  }
  const std::string& u = meta.uniqueId;
  if (!UsableCacheId(u, "SavePathForAssetMeta", meta.id)) return {};
  if (assetType == SOUND)
    prefs::SetString(records::Downloaded(meta.id, keys::kSoundUrlPathSuffix), cache_paths::StickerRelativePath(u, SOUND));
  // Not cached while any of its files is on its way: the phase sets the flag
  // once the sticker's last file is stored, so a run that ends or is killed
  // meanwhile leaves the sticker to be fetched again.
  prefs::SetInt(records::Downloaded(meta.id), 0);
  prefs::SetString(records::UniqueId(meta.id), u);
  prefs::SetString(records::Downloaded(meta.id, keys::kThumbPathSuffix), cache_paths::StickerRelativePath(u, THUMB_FOREGROUND));
  prefs::SetString(records::Downloaded(meta.id, keys::kBackgroundPathSuffix),
                   cache_paths::StickerRelativePath(u, THUMB_BACKGROUND));
  // The sprite-sheet path is recorded with its own request, so every cached
  // sticker that has a sprite sheet has it, with or without a sound.
  if (assetType == SPRITE_SHEET) {
    prefs::SetString(records::Downloaded(meta.id, keys::kImageUrlPathSuffix), cache_paths::StickerRelativePath(u, SPRITE_SHEET));
  }
  return cache_paths::StickerFilePath(u, assetType);
}

std::string OnlineDownloader::SavePathForPackImageMeta(PackConfig& meta) {
  if (!UsableCacheId(meta.uniqueId, "SavePathForPackImageMeta", meta.id)) return {};
  WriteImageRecords(records::kPackImage, meta.id, meta.uniqueId, meta.packImage_bg,
                    cache_paths::ImageRelativePath(meta.uniqueId));
  return cache_paths::ImageFilePath(meta.uniqueId);
}

std::string OnlineDownloader::SavePathForButtonImageMeta(ButtonUIConfig& meta) {
  if (!UsableCacheId(meta.uniqueId, "SavePathForButtonImageMeta", meta.id)) return {};
  WriteImageRecords(records::kButtonImage, meta.id, meta.uniqueId, meta.buttonImage_bg,
                    cache_paths::ImageRelativePath(meta.uniqueId));
  return cache_paths::ImageFilePath(meta.uniqueId);
}

std::string OnlineDownloader::SavePathForSponsorImageMeta(PackConfig& meta) {
  if (!UsableCacheId(meta.sponsorUniqueId, "SavePathForSponsorImageMeta", meta.id)) return {};
  const std::string path = cache_paths::SponsorImageFilePath(meta.sponsorUniqueId);
  WriteImageRecords(records::kSponsorImage, meta.id, meta.sponsorUniqueId, meta.sponsorImage_bg, path);
  return path;
}

}  // namespace com::quenbury::glowtide
