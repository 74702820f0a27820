#pragma once
// One sticker pack of the host's configuration, with its stickers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/cache_id.hpp"
#include "content/collectable_config.hpp"
#include "content/sticker_config.hpp"
#include "engine/json.hpp"
#include "engine/shared_text.hpp"

namespace com::kelvane::glowtide {

class PackConfig {
  // What the record last read: the pack's digest and one of its sticker
  // records' revisions, in order (0 for none). A copy is a new record, which
  // may be changed by hand: it starts with none.
  struct LastRead {
    std::uint64_t pack = 0;
    std::uint64_t stickers = 0;
    bool any = false;        // the record has been read (it compares the next read)
    bool unchanged = false;  // see ReadUnchanged
    bool warned = false;     // a sticker's read logged a warning, which a read unchanged repeats
    bool distinctKeys = false;  // see StickerKeysKnownDistinct
    LastRead() = default;
    LastRead(const LastRead&) {}
    LastRead& operator=(const LastRead&) {
      pack = stickers = 0;
      any = unchanged = warned = distinctKeys = false;
      return *this;
    }
    LastRead(LastRead&&) noexcept = default;
    LastRead& operator=(LastRead&&) noexcept = default;
  };

 public:
  class CacheIdBatch;

  explicit PackConfig(const engine::json::Node& json);
  // The same, with the stickers read over the records of `spare`, a list that
  // nothing else holds (a new one when null).
  // New long texts (the pack's, its stickers' and the pack's cache ids) are
  // made in `arena` when one is given, and the stickers read are handed to
  // `uniqueIds` when one is given. Given `cacheIds`, the pack's own cache ids
  // are left to it, and read "" until it is flushed. The first sticker
  // shares the long texts it reads the same as `before` (the record read just
  // before it, the last pack's last), as each later one shares them with the
  // sticker before it.
  PackConfig(const engine::json::Node& json, std::shared_ptr<StickerConfigList> spare,
             engine::SharedTextArena* arena = nullptr, StickerConfig::UniqueIdBatch* uniqueIds = nullptr,
             CacheIdBatch* cacheIds = nullptr, const StickerConfig* before = nullptr);

  // Becomes what PackConfig(json, spare) would be, keeping this record's
  // storage (its texts and its collected flags' records). Every field added
  // below must be set here. A record read before compares the pack's digest
  // (json.Fingerprint()) with the one it last read: when it and the sticker
  // list handed back are unchanged, the texts are left as they are and only
  // what follows the stored settings (the collected flags) is read again.
  // Pack records, like sticker records, are changed only by reading them.
  void Assign(const engine::json::Node& json, std::shared_ptr<StickerConfigList> spare,
              engine::SharedTextArena* arena = nullptr);
  // The same with the pack's digest already taken (json.Fingerprint(), or 0
  // to read the pack field by field): a reader over many packs digests them
  // all in one sweep through the message.
  void Assign(const engine::json::Node& json, std::uint64_t digest, std::shared_ptr<StickerConfigList> spare,
              engine::SharedTextArena* arena = nullptr, StickerConfig::UniqueIdBatch* uniqueIds = nullptr,
              CacheIdBatch* cacheIds = nullptr, const StickerConfig* before = nullptr);
  // The last read found the pack and its sticker records as the read before
  // left them: what was worked out from those records then (their cache ids) holds.
  bool ReadUnchanged() const { return lastRead_.unchanged; }
  // Whether the stickers, as the last read found them unchanged, were seen by
  // a pass over them to share no key (cache id or id), so that a pass over
  // them need not look one sticker up among the others. Any read that
  // changes them forgets it.
  bool StickerKeysKnownDistinct() const { return lastRead_.unchanged && lastRead_.distinctKeys; }
  // What a pass over the stickers as they stand found.
  void NoteStickerKeysDistinct(bool distinct) { lastRead_.distinctKeys = distinct; }
  // Asks for the memory a read of this record touches first, and for the
  // first records of `next`, the sticker list it will read over: a reader
  // going through many packs fetches the next one while it reads this one.
  void PrefetchRead(const StickerConfigList* next) const;
  // Asks for the fields every pass over the configured packs reads (the
  // state, the sticker list, what the last read found, the collected flags'
  // records), a pack or two before its turn.
  void PrefetchPassFields() const {
    __builtin_prefetch(&state);
    __builtin_prefetch(&packImageDownloaded);
    __builtin_prefetch(reinterpret_cast<const char*>(&collectableData + 1) - 1);
  }

  // The configured texts are shared texts: a reader that keeps one (a screen,
  // a download) shares it, and a long one made by a configuration's reader
  // sits in that configuration's arena beside its neighbours' rather than in
  // an allocation of its own.
  //
  // What every configuration's passes read of a pack, one read unchanged
  // included, comes first and together: a few lines of the record rather
  // than one in each part of it (see PrefetchPassFields).
  engine::SharedText state;
  // Never null; the content model keeps this very list as the pack's last configuration.
  std::shared_ptr<StickerConfigList> stickers = std::make_shared<StickerConfigList>();

 private:
  LastRead lastRead_;

 public:
  bool packImageDownloaded = false;
  bool packHasBeenCollected = false;
  bool mandatoryDownloadRequired = false;
  bool sponsorImageDownloaded = false;
  std::vector<CollectableConfig, RecordAllocator<CollectableConfig>> collectableData;
  std::string packImage_bgPath;
  std::string sponsorImage_bgPath;

  engine::SharedText title;
  engine::SharedText id;
  engine::SharedText btnSize;
  engine::SharedText dosTrigger;
  engine::SharedText packImage_bg;
  engine::SharedText uniqueId;
  bool containsSponsorImage = false;
  bool containsSponsorURL = false;
  engine::SharedText sponsorTitle = "sponsor title";
  engine::SharedText sponsorClickThroughURL;
  engine::SharedText sponsorImage_bg;
  engine::SharedText sponsorUniqueId;

  // Stores "collected" + id = 1 and marks this pack collected.
  void SetPackCollected(const std::string& collectedId);

  // Cache ids of the background and the sponsor image, computed on each read.
  std::string UniqueId() const;
  std::string SponsorUniqueId() const;

  static std::string CloudfrontIdForURL(std::string_view url);
  static std::string CalculateMD5Hash(std::string_view input);

  // New packs' cache ids, their digests worked out side by side as the
  // stickers' are. A pack added must stay where it is until the batch is flushed.
  class CacheIdBatch {
   public:
    explicit CacheIdBatch(engine::SharedTextArena* arena = nullptr) : arena_(arena) {}
    CacheIdBatch(const CacheIdBatch&) = delete;
    CacheIdBatch& operator=(const CacheIdBatch&) = delete;

    void Add(PackConfig& pack, bool background, bool sponsor) {
      entries_[filled_++] = {&pack, background, sponsor};
      if (filled_ == kSize) Flush();
    }
    void Flush();

   private:
    struct Entry {
      PackConfig* pack;
      bool background;
      bool sponsor;
    };
    static constexpr std::size_t kSize = 32;
    engine::SharedTextArena* arena_;
    Entry entries_[kSize];
    std::size_t filled_ = 0;
  };

 private:
  // Kept by Assign: read over with the same images, the record takes their
  // cache ids without new digests.
  cache_id::JoinedURLsMemo uniqueIdMemo_;
  cache_id::JoinedURLsMemo sponsorUniqueIdMemo_;

  // What a read takes from the stored settings rather than the pack's value
  // (whether it was collected), and the download state a read starts afresh.
  void ReadStoredState();
  // Sticker `k`'s collected flag, read from the stored settings.
  void ReadCollectable(std::size_t k, const StickerConfig& sticker);
};

using PackConfigRef = std::shared_ptr<PackConfig>;

}  // namespace com::kelvane::glowtide
