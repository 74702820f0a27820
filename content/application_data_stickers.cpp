// Per-pack sticker lists built from the configuration and the stored
// download records.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <string_view>
#include <unordered_map>

#include "capture/picture_ui.hpp"
#include "content/application_data.hpp"
#include "content/download/cache_paths.hpp"
#include "content/content_keys.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

namespace {

using com::kelvane::utils::StateMachine;
using State = ApplicationStates::State;

bool MatchesByCacheId(const StickerConfig& config) { return config.type == "2d"; }


// The stored records of a downloaded sticker, read together (the store
// looks up a batch in about the time of one key). Views into the store, valid
// until it next changes.
struct DownloadRecords {
  // Addresses the files were downloaded from: thumbnail, its background, sprite sheet, sound.
  std::string_view url[4];
  // Where they are cached, relative to the data directory: thumb, background, imageUrl, soundUrl.
  std::string_view path[4];
};

DownloadRecords ReadDownloadRecords(const std::string& id) {
  static constexpr std::string_view kSuffixes[8] = {
      keys::kThumbForegroundURLSuffix, keys::kThumbBackgroundURLSuffix, keys::kSpriteSheetURLSuffix,
      keys::kSoundURLSuffix,           keys::kThumbPathSuffix,          keys::kBackgroundPathSuffix,
      keys::kImageUrlPathSuffix,       keys::kSoundUrlPathSuffix,
  };
  thread_local std::string buffer;
  buffer.clear();
  std::size_t ends[8];
  for (std::size_t i = 0; i < 8; ++i) {
    buffer.append(keys::kDownloadedPrefix).append(id).append(kSuffixes[i]);
    ends[i] = buffer.size();
  }
  std::string_view keyViews[8];
  for (std::size_t i = 0, start = 0; i < 8; start = ends[i++])
    keyViews[i] = std::string_view(buffer).substr(start, ends[i] - start);
  std::string_view values[8];
  engine::prefs::GetStringViews(keyViews, values);
  DownloadRecords r;
  std::copy(values, values + 4, r.url);
  std::copy(values + 4, values + 8, r.path);
  return r;
}

// A cached copy is stale when an address it was downloaded from differs from
// the configured one; an empty address on either side is no change.
bool IsStale(const BundleMeta& m, const DownloadRecords& stored) {
  const std::string* configured[4] = {&m.thumbForegroundDownloadURL, &m.thumbBackgroundDownloadURL,
                                      &m.spriteSheetDownloadURL, &m.soundFileDownloadURL};
  for (std::size_t i = 0; i < 4; ++i) {
    if (configured[i]->empty()) continue;
    if (!stored.url[i].empty() && stored.url[i] != *configured[i]) return true;
  }
  return false;
}

// Fills the record's cache paths; false when a stored path is unusable.
bool TakeCachedPaths(BundleMeta& m, const DownloadRecords& stored) {
  std::string* paths[4] = {&m.thumb, &m.background, &m.imageUrl, &m.soundUrl};
  for (std::string_view relative : stored.path) {
    // Anything that could leave the data directory is refused.
    if (!relative.empty() && !com::quenbury::glowtide::cache_paths::IsRelativeInside(relative)) {
      engine::log::Error("=>ApplicationData::ConfigureStickerList, id[" + m.id + "] cached path[" +
                         std::string(relative) + "] leaves the data directory; the sticker is downloaded again");
      return false;
    }
  }
  const std::string& dir = engine::paths::PersistentDataPath();
  for (std::size_t i = 0; i < 4; ++i) {
    std::string& path = *paths[i];
    path.reserve(dir.size() + 1 + stored.path[i].size());
    path.assign(dir).append(1, '/').append(stored.path[i]);
  }
  return true;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A sticker counts as cached only with every file it needs in the cache: both
// thumbnails, and the sprite sheet and the sound when it has their addresses.
bool HasEveryCacheFile(const BundleMeta& m) {
  const bool complete = IsFile(m.thumb) && IsFile(m.background) &&
                        (m.spriteSheetDownloadURL.empty() || IsFile(m.imageUrl)) &&
                        (m.soundFileDownloadURL.empty() || IsFile(m.soundUrl));
  if (!complete)
    engine::log::Warning("=>ApplicationData::ConfigureStickerList, id[" + m.id +
                         "] is recorded as downloaded but a cache file is missing; it is downloaded again");
  return complete;
}

// Keys are record ids and cache ids (hex digests): every eight bytes mixed in
// one multiply, cheaper than a byte-by-byte hash. All of the key counts: ids
// that differ only in their middle ("pack_001_final", "pack_002_final") must
// not share a bucket, or a pack's pass turns quadratic.
struct IdHash {
  std::size_t operator()(std::string_view key) const noexcept {
    const std::size_t n = key.size();
    std::uint64_t h = n * 0x9E3779B97F4A7C15ULL;
    std::size_t at = 0;
    for (; at + 8 <= n; at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, key.data() + at, 8);
      h = std::rotl((h ^ word) * 0xC2B2AE3D27D4EB4FULL, 31);
    }
    if (at < n) {
      std::uint64_t word = 0;
      std::memcpy(&word, key.data() + at, n - at);
      h = std::rotl((h ^ word) * 0xC2B2AE3D27D4EB4FULL, 31);
    }
    h *= 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// The first record of one list by cache id and by id, kept in step with the
// list while a pass appends to it: the same answers as scanning the list, in
// constant time however many stickers a pack holds. The maps live in an arena
// released with the pass, not node by node.
class ListIndex {
 public:
  explicit ListIndex(const BundleMetaList& list, std::size_t adding) {
    byUniqueId_.reserve(list.size() + adding);
    byId_.reserve(list.size() + adding);
    for (const auto& m : list) Add(m);
  }
  void Add(const BundleMetaRef& m) {
    if (!m) return;
    byUniqueId_.try_emplace(m->uniqueId, m);
    byId_.try_emplace(m->id, m);
  }
  BundleMetaRef Find(const StickerConfig& config, std::string_view uniqueId) const {
    // Most passes look in an empty list; its key need not be hashed.
    if (byId_.empty()) return nullptr;
    const auto& map = MatchesByCacheId(config) ? byUniqueId_ : byId_;
    const auto it = map.find(MatchesByCacheId(config) ? uniqueId : std::string_view(config.id));
    return it == map.end() ? nullptr : it->second;
  }

 private:
  // Room on the stack for the maps of a pack of a few hundred stickers.
  std::array<std::byte, 24 * 1024> buffer_;
  std::pmr::monotonic_buffer_resource arena_{buffer_.data(), buffer_.size()};
  // Keys view the records' own id texts, which a pass never changes.
  using Map = std::pmr::unordered_map<std::string_view, BundleMetaRef, IdHash>;
  Map byUniqueId_{&arena_};
  Map byId_{&arena_};
};

void RefreshCaptureButton() {
  StateMachine* sm = StateMachine::Instance();
  if (sm == nullptr) return;
  const State state = sm->currentState();
  if (state != State::Stickers && state != State::Sticker) return;
  if (engine::GameObject* go = engine::World::Find("Picture"))
    if (auto* picture = go->GetComponent<PictureUI>()) picture->Show();
}

}  // namespace

BundleMetaRef ApplicationData::FindInList(const StickerConfig& config, const std::string& uniqueId,
                                          const BundleMetaList& list) const {
  const bool byCacheId = MatchesByCacheId(config);
  for (const auto& m : list) {
    if (!m) continue;
    if (byCacheId ? m->uniqueId == uniqueId : m->id == config.id) return m;
  }
  return nullptr;
}

BundleMetaRef ApplicationData::FindInPackList(const StickerConfig& config, const std::string& uniqueId,
                                              const PerPackLists& lists) const {
  const BundleMetaList* list = PackList(lists, currentPackId);
  return list == nullptr ? nullptr : FindInList(config, uniqueId, *list);
}

BundleMetaRef ApplicationData::FindStickerWithConfigInList(const StickerConfig& config,
                                                           const BundleMetaList& list) const {
  return FindInList(config, MatchesByCacheId(config) ? config.UniqueId() : std::string(), list);
}

BundleMetaRef ApplicationData::FindOldStickerWithConfig(const StickerConfig& config) const {
  return FindInPackList(config, MatchesByCacheId(config) ? config.UniqueId() : std::string(), oldStickersList);
}

BundleMetaRef ApplicationData::FindStickerThatHasBeenDownloadedWithConfig(const StickerConfig& config) const {
  return FindInPackList(config, MatchesByCacheId(config) ? config.UniqueId() : std::string(), downloadedStickersList);
}

BundleMetaRef ApplicationData::FindStickerToBeDownloadedWithConfig(const StickerConfig& config) const {
  return FindInPackList(config, MatchesByCacheId(config) ? config.UniqueId() : std::string(), stickersToBeDownloaded);
}

void ApplicationData::ConfigureStickerList(const std::shared_ptr<StickerConfigList>& configs, int packid) {
  BundleMetaList* shown = PackList(stickersList, packid);
  BundleMetaList* toDownload = PackList(stickersToBeDownloaded, packid);
  BundleMetaList* downloaded = PackList(downloadedStickersList, packid);
  if (shown == nullptr || toDownload == nullptr || downloaded == nullptr || PackList(oldStickersList, packid) == nullptr ||
      packid >= static_cast<int>(lastConfig.size())) {
    engine::log::Error("=>ApplicationData::ConfigureStickerList, no lists for pack[" + std::to_string(packid) + "]");
    return;
  }
  currentPackId = packid;
  lastConfig[static_cast<std::size_t>(packid)] = configs ? configs : std::make_shared<StickerConfigList>();
  shown->clear();
  toDownload->clear();
  DataManager* dm = DataManager::Instance();
  // Everything this pass allocates in bulk is taken before the pack's old
  // records are freed (see ReleaseReplacedStickerLists).
  const std::size_t adding = lastConfig[static_cast<std::size_t>(packid)]->size();
  shown->reserve(adding);
  toDownload->reserve(adding);
  downloaded->reserve(downloaded->size() + adding);
  const ListIndex old(*PackList(oldStickersList, packid), 0);
  ListIndex cached(*downloaded, adding);
  ListIndex waiting(*toDownload, adding);
  ReleaseReplacedStickerLists(packid);
  auto keep = [](BundleMetaList& list, ListIndex& index, const BundleMetaRef& m) {
    list.push_back(m);
    index.Add(m);
  };

  const StickerConfigList& entries = *lastConfig[static_cast<std::size_t>(packid)];
  const engine::prefs::Handle* nextFlagKey = entries.empty() ? nullptr : &entries[0].DownloadedFlagKey();
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const StickerConfig& c = entries[e];
    const engine::prefs::Handle& flagKey = *nextFlagKey;
    // The next entry's download flag is on its way while this one is handled.
    if (e + 1 < entries.size()) {
      nextFlagKey = &entries[e + 1].DownloadedFlagKey();
      engine::prefs::Prefetch(*nextFlagKey);
    }
    if (e + 2 < entries.size()) entries[e + 2].PrefetchTexts();
    if (c.id.empty()) continue;
    // One cache id per entry serves every lookup below and the new record.
    const std::string_view uniqueId = c.ConfiguredUniqueIdView();
    BundleMetaRef known = old.Find(c, uniqueId);
    if (!known) known = cached.Find(c, uniqueId);
    if (known) {
      known->state = c.state;
      known->dosTriggerId = c.dosTriggerId;
      known->dosBonusContentId = c.dosBonusContentId;
      known->title = c.title;
      known->locked = c.is_locked;
      known->scaleInit = c.scale_default;
      known->scaleMin = c.scale_min;
      known->scaleMax = c.scale_max;
      if (known->state != HIDDEN) shown->push_back(known);
      continue;
    }
    if (waiting.Find(c, uniqueId)) continue;
    if (dm == nullptr) continue;
    BundleMetaRef m = dm->CreateSticker(c, uniqueId);
    if (m->state == HIDDEN) continue;

    // A sticker never downloaded (the usual case) needs none of its records.
    const int downloadedFlag = engine::prefs::GetInt(flagKey, 0);  // m->id is c.id
    if (downloadedFlag == 0) {
      keep(*toDownload, waiting, m);
      continue;
    }
    if (downloadedFlag != 1) continue;
    const DownloadRecords stored = ReadDownloadRecords(m->id);
    if (!IsStale(*m, stored) && TakeCachedPaths(*m, stored) && HasEveryCacheFile(*m)) {
      shown->push_back(m);
      keep(*downloaded, cached, m);
    } else {
      keep(*toDownload, waiting, m);
    }
  }

  const bool collectableWaiting = std::any_of(toDownload->begin(), toDownload->end(),
                                              [](const BundleMetaRef& m) { return m->state == COLLECTABLE; });
  if (collectableWaiting && dm != nullptr)
    if (PackConfig* pack = dm->ConfiguredPack(packid)) pack->mandatoryDownloadRequired = true;

  if (dm != nullptr) dm->ProcessData();
  RefreshCaptureButton();
}

void ApplicationData::ProcessDownloadedStickers() {
  BundleMetaList* toDownload = PackList(stickersToBeDownloaded, currentPackId);
  BundleMetaList* downloaded = PackList(downloadedStickersList, currentPackId);
  BundleMetaList* shown = PackList(stickersList, currentPackId);
  if (toDownload == nullptr || downloaded == nullptr || shown == nullptr) return;
  downloaded->insert(downloaded->end(), toDownload->begin(), toDownload->end());
  shown->insert(shown->end(), toDownload->begin(), toDownload->end());
  toDownload->clear();
}

void ApplicationData::OrderStickers() { OrderPackStickers(currentPackId); }

ApplicationData::StickerOrder ApplicationData::OrderPackStickers(int pack) {
  BundleMetaList* shown = PackList(stickersList, pack);
  if (shown == nullptr || pack >= static_cast<int>(lastConfig.size()) || !lastConfig[static_cast<std::size_t>(pack)])
    return StickerOrder::NoList;
  const StickerConfigList& configs = *lastConfig[static_cast<std::size_t>(pack)];
  if (configs.size() != shown->size()) return StickerOrder::CountDiffers;
  const ListIndex index(*shown, 0);
  BundleMetaList ordered;
  ordered.reserve(shown->size());
  for (const StickerConfig& entry : configs) {
    BundleMetaRef m = index.Find(entry, MatchesByCacheId(entry) ? entry.UniqueId() : std::string());
    if (!m) return StickerOrder::NotFound;
    ordered.push_back(std::move(m));
  }
  *shown = std::move(ordered);
  return StickerOrder::Ordered;
}

BundleMetaList ApplicationData::FindDownloadedStickersNotPresentInTheConfig(const StickerConfigList& configList) const {
  BundleMetaList out;
  const BundleMetaList* downloaded = PackList(downloadedStickersList, currentPackId);
  if (downloaded == nullptr) return out;
  std::vector<std::string> configured;
  for (const StickerConfig& c : configList)
    if (c.type == "2d") configured.push_back(c.UniqueId());
  for (const auto& m : *downloaded)
    if (m && std::find(configured.begin(), configured.end(), m->uniqueId) == configured.end()) out.push_back(m);
  return out;
}

}  // namespace com::kelvane::glowtide
