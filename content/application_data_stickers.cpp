// Per-pack sticker lists built from the configuration and the stored
// download records.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory_resource>
#include <string_view>
#include <utility>

#include "capture/picture_ui.hpp"
#include "content/application_data.hpp"
#include "content/download/cache_paths.hpp"
#include "content/config_reading.hpp"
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

DownloadRecords ReadDownloadRecords(std::string_view id) {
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
  const engine::SharedText* configured[4] = {&m.thumbForegroundDownloadURL, &m.thumbBackgroundDownloadURL,
                                      &m.spriteSheetDownloadURL, &m.soundFileDownloadURL};
  for (std::size_t i = 0; i < 4; ++i) {
    if (configured[i]->empty()) continue;
    if (!stored.url[i].empty() && stored.url[i] != *configured[i]) return true;
  }
  return false;
}

// Fills the record's cache paths; false when a stored path is unusable.
bool TakeCachedPaths(BundleMeta& m, const DownloadRecords& stored) {
  engine::SharedText* paths[4] = {&m.thumb, &m.background, &m.imageUrl, &m.soundUrl};
  for (std::string_view relative : stored.path) {
    // Anything that could leave the data directory is refused.
    if (!relative.empty() && !com::quenbury::glowtide::cache_paths::IsRelativeInside(relative)) {
      engine::log::Error("=>ApplicationData::ConfigureStickerList, id[" + m.id + "] cached path[" +
                         std::string(relative) + "] leaves the data directory; the sticker is downloaded again");
      return false;
    }
  }
  const std::string& dir = engine::paths::PersistentDataPath();
  thread_local std::string path;
  for (std::size_t i = 0; i < 4; ++i) {
    path.assign(dir).append(1, '/').append(stored.path[i]);
    *paths[i] = path;
  }
  return true;
}

bool IsFile(const engine::SharedText& path) {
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
// constant time however many stickers a pack holds. Each key has an open
// addressing table of slots naming a list position (and part of the key's
// hash), sized once for the whole pass: no allocation per record, and no
// record's sharing count moves, as the list keeps every record alive. A table
// is filled only when first asked, from the list as it then stands, so a pass
// whose entries are all matched by cache id never builds the one by id. A
// miss leaves its open slot for the record appended next under that key: the
// find and the add of a new sticker take one probe.
class ListIndex {
 public:
  // `list` outlives the index; a pass appends at most about `adding` records to it.
  // The tables' room is taken here, before the pass frees the records it
  // replaces (see ConfigureStickerList); they are filled when first asked.
  ListIndex(const BundleMetaList& list, std::size_t adding)
      : list_(list), capacity_(CapacityFor(list.size() + adding)) {
    if (!list.empty() || adding != 0)
      room_ = static_cast<Slot*>(arena_.allocate(2 * capacity_ * sizeof(Slot), alignof(Slot)));
  }
  ListIndex(const ListIndex&) = delete;
  ListIndex& operator=(const ListIndex&) = delete;

  // The list's first record with the entry's key (its cache id or its id), or null.
  const BundleMetaRef* Find(const StickerConfig& config, std::string_view uniqueId) {
    pending_.table = nullptr;
    // Most passes look in an empty list; its key need not be hashed.
    return list_.empty() ? nullptr : Look(config, uniqueId);
  }

  // Whether the table of such a key is too large to stay in the cache, so
  // that its slot is worth asking for ahead of the Find.
  bool WorthPrefetching(bool byCacheId) const {
    const Table& table = byCacheId ? byUniqueId_ : byId_;
    return !list_.empty() && table.slots != nullptr && Capacity(table) * sizeof(Slot) > kCachedTableBytes;
  }
  // Asks for the first slot of a key with that hash.
  void Prefetch(bool byCacheId, std::uint64_t hash) const {
    const Table& table = byCacheId ? byUniqueId_ : byId_;
    __builtin_prefetch(&table.slots[hash >> table.shift]);
  }

  // Takes in the records the pass has appended to the list since.
  void Added() {
    if (byUniqueId_.slots != nullptr) CatchUp(byUniqueId_, true, list_.size());
    if (byId_.slots != nullptr) CatchUp(byId_, false, list_.size());
    pending_.table = nullptr;
  }

 private:
  struct Slot {
    std::uint32_t tag;       // the key's hash, low half
    std::uint32_t position;  // list position + 1; 0 for an open slot
  };
  struct Table {
    Slot* slots = nullptr;
    unsigned shift = 64;      // a key's first slot is its hash's top 64 - shift bits
    std::size_t filled = 0;   // slots taken
    std::size_t indexed = 0;  // list positions taken in
  };
  // Where a Find missed: the open slot its key would take.
  struct Pending {
    const Table* table = nullptr;
    std::size_t slot = 0;
    std::uint64_t hash = 0;
    std::size_t listSize = 0;
    std::string_view key;
  };

  static constexpr std::size_t kCachedTableBytes = 32 * 1024;

  static std::string_view KeyOf(const BundleMeta& m, bool byCacheId) { return byCacheId ? m.uniqueId : m.id; }
  static std::size_t Capacity(const Table& t) { return std::size_t{1} << (64 - t.shift); }

  // Slots for `records` keys at most half full.
  static std::size_t CapacityFor(std::size_t records) { return std::bit_ceil(std::max<std::size_t>(16, 2 * records)); }

  // An empty table of `capacity` slots at `slots`, or taken from the pass's arena.
  void Reserve(Table& t, std::size_t capacity, Slot* slots = nullptr) {
    t.slots = slots != nullptr ? slots : static_cast<Slot*>(arena_.allocate(capacity * sizeof(Slot), alignof(Slot)));
    std::memset(t.slots, 0, capacity * sizeof(Slot));
    t.shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    t.filled = 0;
    t.indexed = 0;
  }
  void Build(Table& t) {
    if (room_ == nullptr || CapacityFor(list_.size()) > capacity_)
      Reserve(t, CapacityFor(list_.size()));  // more records than planned
    else
      Reserve(t, capacity_, &t == &byUniqueId_ ? room_ : room_ + capacity_);
  }

  const BundleMetaRef* Look(const StickerConfig& config, std::string_view uniqueId) {
    const bool byCacheId = MatchesByCacheId(config);
    Table& table = byCacheId ? byUniqueId_ : byId_;
    if (table.slots == nullptr) Build(table);
    CatchUp(table, byCacheId, list_.size());
    const std::string_view key = byCacheId ? uniqueId : std::string_view(config.id);
    const std::uint64_t hash = IdHash{}(key);
    const std::size_t at = Probe(table, byCacheId, key, hash);
    if (table.slots[at].position != 0) return &list_[table.slots[at].position - 1];
    pending_ = {&table, at, hash, list_.size(), key};
    return nullptr;
  }

  // The slot holding `key`, or the open slot where it would go.
  std::size_t Probe(const Table& t, bool byCacheId, std::string_view key, std::uint64_t hash) const {
    const std::size_t mask = Capacity(t) - 1;
    const auto tag = static_cast<std::uint32_t>(hash);
    for (std::size_t at = static_cast<std::size_t>(hash >> t.shift);; at = (at + 1) & mask) {
      const Slot& slot = t.slots[at];
      if (slot.position == 0) return at;
      if (slot.tag == tag && KeyOf(*list_[slot.position - 1], byCacheId) == key) return at;
    }
  }

  // Takes list positions from t.indexed up to `upTo` into the table; the
  // first record of a key wins, a later one never replaces it.
  void CatchUp(Table& t, bool byCacheId, std::size_t upTo) {
    for (; t.indexed < upTo; ++t.indexed) {
      const BundleMeta* m = list_[t.indexed].get();
      if (m == nullptr) continue;
      if (2 * (t.filled + 1) > Capacity(t)) {
        // More records than planned: a table twice the size, filled again up to here.
        const std::size_t here = t.indexed;
        Reserve(t, CapacityFor(2 * t.filled + 2));
        pending_.table = nullptr;
        CatchUp(t, byCacheId, here);
      }
      const std::string_view key = KeyOf(*m, byCacheId);
      // The open slot the Find of this very key left: the table has not changed since.
      const bool fromFind = pending_.table == &t && pending_.listSize == t.indexed && pending_.key == key;
      const std::uint64_t hash = fromFind ? pending_.hash : IdHash{}(key);
      const std::size_t at = fromFind ? pending_.slot : Probe(t, byCacheId, key, hash);
      if (t.slots[at].position != 0) continue;
      t.slots[at] = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(t.indexed + 1)};
      ++t.filled;
    }
  }

  const BundleMetaList& list_;
  const std::size_t capacity_;  // of each table, for the records planned
  Slot* room_ = nullptr;        // both tables' slots, by cache id then by id
  Table byUniqueId_;
  Table byId_;
  Pending pending_;
  // Room on the stack for the tables of a pack of up to 256 stickers;
  // larger ones come from the heap, all released with the pass.
  std::array<std::byte, 8 * 1024> buffer_;
  std::pmr::monotonic_buffer_resource arena_{buffer_.data(), buffer_.size()};
};

void RefreshCaptureButton(DataManager* dm) {
  StateMachine* sm = dm != nullptr ? dm->BatchStateMachine() : StateMachine::Instance();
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
  // Every entry's pass asks for its cache id; those not known yet are worked out together.
  if (configs) StickerConfig::WorkOutConfiguredUniqueIds(*configs);
  ConfigureStickerList(configs, packid, DataManager::Instance());
}

void ApplicationData::ConfigureStickerList(const std::shared_ptr<StickerConfigList>& configs, int packid,
                                           DataManager* dm) {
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
  // Everything this pass allocates in bulk is taken before the pack's old
  // records are freed (see ReleaseReplacedStickerLists).
  const std::size_t adding = lastConfig[static_cast<std::size_t>(packid)]->size();
  // With no replaced records to free there is no such order to keep: the
  // lists few stickers reach on a first configuration (shown, downloaded)
  // take their room when first given a record, not one allocation each per
  // pack handed straight back below.
  const bool freesReplaced = static_cast<std::size_t>(packid) < replacedLists_.size() &&
                             !replacedLists_[static_cast<std::size_t>(packid)].empty();
  toDownload->reserve(adding);
  if (freesReplaced) {
    shown->reserve(adding);
    downloaded->reserve(downloaded->size() + adding);
  }
  const StickerConfigList& entries = *lastConfig[static_cast<std::size_t>(packid)];
  // The lists start empty here (as a configuration leaves them), so an entry
  // can only be found among the records this pass makes before it. A pack
  // read unchanged whose entries an earlier pass found to share no key needs
  // no lookup at all; otherwise this pass finds out whether they share one.
  PackConfig* pack = dm != nullptr ? dm->ConfiguredPack(packid) : nullptr;
  const bool startsEmpty = PackList(oldStickersList, packid)->empty() && downloaded->empty();
  if (pack != nullptr && pack->stickers.get() != &entries) pack = nullptr;
  const bool lookUp = !(startsEmpty && pack != nullptr && pack->StickerKeysKnownDistinct());
  // A pass that looks nothing up takes no room for the indexes' tables,
  // which are then never filled.
  ListIndex old(*PackList(oldStickersList, packid), 0);
  ListIndex cached(*downloaded, lookUp ? adding : 0);
  ListIndex waiting(*toDownload, lookUp ? adding : 0);
  ReleaseReplacedStickerLists(packid);
  // A list about to grow takes room for every entry still to come, so that
  // one without room reserved grows once in the pass.
  std::size_t entry = 0;
  auto add = [&](BundleMetaList& list, BundleMetaRef m) {
    if (list.size() == list.capacity()) list.reserve(list.size() + (adding - entry));
    list.push_back(std::move(m));
  };
  auto keep = [&](BundleMetaList& list, ListIndex& index, BundleMetaRef m) {
    add(list, std::move(m));
    index.Added();
  };

  // Every entry so far made a record that one of the looked-in lists took,
  // each found nothing: their keys are distinct.
  bool distinct = startsEmpty;
  const engine::prefs::Handle* nextFlagKey = entries.empty() ? nullptr : &entries[0].DownloadedFlagKey();
  for (std::size_t e = 0; e < entries.size(); ++e) {
    entry = e;
    const StickerConfig& c = entries[e];
    const engine::prefs::Handle& flagKey = *nextFlagKey;
    // The entry after the next is on its way while this one is handled (a
    // configuration's pass over its packs asks for a pack's first two before
    // the pack's turn).
    if (e + 2 < entries.size()) entries[e + 2].Prefetch();
    // The next entry's download flag is on its way too.
    if (e + 1 < entries.size()) {
      // So are the counts its record will share (the entry itself was asked for a turn ago).
      entries[e + 1].PrefetchShares();
      nextFlagKey = &entries[e + 1].DownloadedFlagKey();
      engine::prefs::Prefetch(*nextFlagKey);
    }
    // In a large pack the next entry's slot is on its way too. Its cache id
    // is asked before this entry's, so that this entry's stays valid.
    if (lookUp && e + 1 < entries.size() && !entries[e + 1].id.empty()) {
      const StickerConfig& next = entries[e + 1];
      const bool byCacheId = MatchesByCacheId(next);
      ListIndex* indexes[] = {&old, &cached, &waiting};
      if (std::any_of(std::begin(indexes), std::end(indexes),
                      [&](const ListIndex* index) { return index->WorthPrefetching(byCacheId); })) {
        const std::uint64_t hash =
            IdHash{}(byCacheId ? next.ConfiguredUniqueIdView() : std::string_view(next.id));
        for (const ListIndex* index : indexes)
          if (index->WorthPrefetching(byCacheId)) index->Prefetch(byCacheId, hash);
      }
    }
    if (c.id.empty()) {
      distinct = false;
      continue;
    }
    // One cache id per entry serves every lookup below and the new record.
    const engine::SharedText& uniqueIdText = c.ConfiguredUniqueId();
    const std::string_view uniqueId = uniqueIdText.view();
    const BundleMetaRef* found = lookUp ? old.Find(c, uniqueId) : nullptr;
    if (found == nullptr && lookUp) found = cached.Find(c, uniqueId);
    if (found != nullptr) {
      distinct = false;
      BundleMeta* known = found->get();
      SetText(known->state, c.state);
      SetText(known->dosTriggerId, c.dosTriggerId);
      SetText(known->dosBonusContentId, c.dosBonusContentId);
      SetText(known->title, c.title);
      known->locked = c.is_locked;
      known->scaleInit = c.scale_default;
      known->scaleMin = c.scale_min;
      known->scaleMax = c.scale_max;
      if (known->state != HIDDEN) add(*shown, *found);
      continue;
    }
    if (lookUp && waiting.Find(c, uniqueId) != nullptr) {
      distinct = false;
      continue;
    }
    if (dm == nullptr) continue;
    BundleMetaRef m = dm->CreateSticker(c, uniqueIdText);
    if (m->state == HIDDEN) {
      distinct = false;
      continue;
    }

    const int downloadedFlag = engine::prefs::GetInt(flagKey, 0);  // m->id is c.id
    if (downloadedFlag != 0 && downloadedFlag != 1) distinct = false;  // kept in no list
    if (downloadedFlag == 0) {
      keep(*toDownload, waiting, std::move(m));
    } else if (downloadedFlag == 1) {
      // Cached unless stale or with a cache file missing.
      const DownloadRecords stored = ReadDownloadRecords(m->id);
      if (!IsStale(*m, stored) && TakeCachedPaths(*m, stored) && HasEveryCacheFile(*m)) {
        add(*shown, m);
        keep(*downloaded, cached, std::move(m));
      } else {
        keep(*toDownload, waiting, std::move(m));
      }
    }
  }

  // Room reserved for every entry and left unused (a first configuration
  // shows none and has none downloaded) goes back rather than staying for the session.
  for (BundleMetaList* list : {shown, toDownload, downloaded})
    if (list->capacity() > 2 * list->size()) list->shrink_to_fit();

  if (pack != nullptr && lookUp) pack->NoteStickerKeysDistinct(distinct);

  const bool collectableWaiting = std::any_of(toDownload->begin(), toDownload->end(),
                                              [](const BundleMetaRef& m) { return m->state == COLLECTABLE; });
  if (collectableWaiting && dm != nullptr)
    if (PackConfig* configured = dm->ConfiguredPack(packid)) configured->mandatoryDownloadRequired = true;

  if (dm != nullptr) dm->ProcessData();
  RefreshCaptureButton(dm);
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
  ListIndex index(*shown, 0);
  BundleMetaList ordered;
  ordered.reserve(shown->size());
  for (const StickerConfig& entry : configs) {
    const BundleMetaRef* m =
        index.Find(entry, MatchesByCacheId(entry) ? entry.ConfiguredUniqueIdView() : std::string_view());
    if (m == nullptr) return StickerOrder::NotFound;
    ordered.push_back(*m);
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
