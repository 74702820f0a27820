#pragma once
// One sticker of a pack, as configured by the host.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "content/cache_id.hpp"
#include "content/record_arena.hpp"
#include "engine/json.hpp"
#include "engine/prefs.hpp"
#include "engine/shared_text.hpp"

namespace com::kelvane::glowtide {

class StickerConfig {
 public:
  StickerConfig() = default;
  explicit StickerConfig(const engine::json::Node& json);
  // A copy is a new record: it may be changed by hand, so it never passes
  // for the record it was copied from (see Revision).
  StickerConfig(const StickerConfig& other);
  StickerConfig& operator=(const StickerConfig& other);
  StickerConfig(StickerConfig&&) noexcept = default;
  StickerConfig& operator=(StickerConfig&&) noexcept = default;

  // Becomes what StickerConfig(json) would be, keeping this record's storage.
  // A text that changes and reads as `neighbour`'s (the sticker before it in
  // its list, most often of the same sponsor) shares that one's storage.
  // New long texts are made in `arena` when one is given.
  void Assign(const engine::json::Node& json, const StickerConfig* neighbour = nullptr,
              engine::SharedTextArena* arena = nullptr);
  // The same, except that a record last read by this call from a value of
  // the same digest (json.Fingerprint()) is left as it is: a configuration
  // read over with unchanged stickers compares one number per sticker.
  // A digest of 0 is none: the record is read field by field.
  // Records are changed only by reading them, never by hand.
  void AssignUnlessSame(const engine::json::Node& json, std::uint64_t fingerprint,
                        const StickerConfig* neighbour = nullptr, engine::SharedTextArena* arena = nullptr);

  // What a read of the value it last read would log again (a missing
  // thumbnail address is warned of on every read), for a reader that knows
  // that value unchanged.
  void RepeatReadWarnings() const;
  // Whether RepeatReadWarnings logs anything.
  bool WarnsOnRead() const { return thumbnailMissing_; }

  // Asks for the whole record's memory, ahead of a pass that reads it.
  void Prefetch() const {
    for (std::size_t line = 0; line < sizeof(StickerConfig); line += 64)
      __builtin_prefetch(reinterpret_cast<const char*>(this) + line);
  }

  // Asks for the counts of the texts a content record made from this one
  // shares (see DataManager::CreateSticker), a record ahead of its turn.
  void PrefetchShares() const {
    for (const engine::SharedText* text : {&title, &asset_thumbnail, &asset_thumbnail_bg, &asset_sprite_sheet,
                                           &asset_sound, &sponsor_image_url, &sponsor_clickthrough_url,
                                           static_cast<const engine::SharedText*>(&uniqueId_)})
      text->PrefetchShare();
  }

  // Names what the record holds: a new number, unique in the process, each
  // time a read changes it (or first reads it); 0 for a record never read
  // (or a copy). While it stays the same, what was worked out from the
  // record (its cache id) holds.
  std::uint64_t Revision() const { return revision_; }

  engine::SharedText id;
  engine::SharedText title;
  engine::SharedText dosTriggerId;
  engine::SharedText dosBonusContentId;
  engine::SharedText state;
  engine::SharedText type = "2d";
  engine::SharedText asset_thumbnail;
  engine::SharedText asset_thumbnail_bg;
  engine::SharedText asset_sprite_sheet;
  engine::SharedText asset_sound;
  float asset_size = 0.0f;
  int frames_count = 0;
  int frame_size_x = 0;
  int frame_size_y = 0;
  int frame_rate = 24;
  float scale_default = 1.0f;
  float scale_max = 1.5f;
  float scale_min = 0.75f;
  bool is_locked = false;
  bool drop_shadow = true;
  // "sponsor_image_url" was present, even if empty: the sticker then has a sponsor of its own.
  bool containsSponsorImage = false;

 private:
  // Beside the public flags, so that the record has no gap: a pack's list holds thousands.
  // The value last read lacked a thumbnail address (it is warned of on every read).
  bool thumbnailMissing_ = false;
  // uniqueId_ is the cache id of the thumbnails as the record was read (never
  // so for a copy). A read that leaves both thumbnails as they were keeps it.
  mutable bool uniqueIdWorkedOut_ = false;

 public:
  engine::SharedText sponsor_title;
  engine::SharedText sponsor_image_url;
  engine::SharedText sponsor_clickthrough_url;

  // The stored key of the sticker's download flag ("downloaded_" + id),
  // with where the settings store last found it (read every configuration).
  const engine::prefs::Handle& DownloadedFlagKey() const;

  // Cache id of the two thumbnails' asset ids joined, computed on each call
  // from the texts as they stand.
  std::string UniqueId() const;
  // The same, as a view valid until this record is next read over or asked.
  std::string_view UniqueIdView() const;
  // UniqueIdView as the record was read: worked out once, then taken as it is
  // until a read changes a thumbnail (for the configuration's passes, which
  // ask for every sticker's cache id each time).
  std::string_view ConfiguredUniqueIdView() const { return ConfiguredUniqueId().view(); }
  // The same text, shared: a record made from this one holds it without a copy.
  const engine::SharedText& ConfiguredUniqueId() const;
  // Works out ConfiguredUniqueId for every record of the list that needs it,
  // the digests side by side: a pass that asks each record in turn then finds
  // every answer waiting.
  // New cache ids are made in `arena` when one is given.
  static void WorkOutConfiguredUniqueIds(std::span<const StickerConfig> records,
                                         engine::SharedTextArena* arena = nullptr);
  // The same for several lists together (packs of a few stickers fill the lanes only together).
  static void WorkOutConfiguredUniqueIds(std::span<const std::span<const StickerConfig>> lists,
                                         engine::SharedTextArena* arena = nullptr);
  // The same for records as a reader makes them, a few dozen at a time:
  // their addresses are still in the cache then, where a pass after the
  // whole configuration fetches every record and text from memory again.
  // A record added must stay where it is until the batch is flushed; one
  // never flushed is left to the pass.
  class UniqueIdBatch {
   public:
    explicit UniqueIdBatch(engine::SharedTextArena* arena = nullptr) : arena_(arena) {}
    UniqueIdBatch(const UniqueIdBatch&) = delete;
    UniqueIdBatch& operator=(const UniqueIdBatch&) = delete;

    void Add(const StickerConfig& record) {
      records_[filled_] = &record;
      if (++filled_ == kSize) Flush();
    }
    void Flush();

   private:
    static constexpr std::size_t kSize = 64;
    engine::SharedTextArena* arena_;
    const StickerConfig* records_[kSize];
    std::size_t filled_ = 0;
  };
  // A "2d" sticker whose cache id differs; a "3d" one never changes.
  bool AssetsHasChanged(const std::string& idToCompare) const;

  static std::string CloudfrontIdForURL(std::string_view url);
  static std::string CalculateMD5Hash(std::string_view input);

 private:
  // The cache id last worked out; "" before the first.
  mutable engine::SharedText uniqueId_;
  std::uint64_t revision_ = 0;
  // The digest of the value last read by AssignUnlessSame; 0 after Assign.
  std::uint64_t fingerprint_ = 0;
  // Works out the cache ids of `records` that need them, side by side.
  static void FillUniqueIds(const StickerConfig* const* records, std::size_t count, engine::SharedTextArena* arena);
  // See DownloadedFlagKey; a cache of the store's, so kept by const reads.
  mutable engine::prefs::Handle downloadedFlag_;
};

// A pack's stickers: one list object, shared by the pack record and the
// content model's last configuration.
// Made in a configuration's record arena while its reader reads (see RecordAllocator).
using StickerConfigList = std::vector<StickerConfig, RecordAllocator<StickerConfig>>;

}  // namespace com::kelvane::glowtide
