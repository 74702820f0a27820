#include "content/pack_config.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "content/cache_id.hpp"
#include "content/config_reading.hpp"
#include "content/content_keys.hpp"
#include "content/shared_block.hpp"
#include "engine/prefs.hpp"

namespace com::kelvane::glowtide {

PackConfig::PackConfig(const engine::json::Node& json) : PackConfig(json, nullptr) {}

namespace {

enum Key : std::size_t {
  kTitle,
  kId,
  kState,
  kBackground,
  kDosTriggerId,
  kSize,
  kSponsorImageUrl,
  kSponsorClickthroughUrl,
  kSponsorTitle,
  kStickers,
  kKeyCount
};

constexpr engine::json::KeySet kKeys(std::array<std::string_view, kKeyCount>{
    "title",
    "id",
    "state",
    "background",
    "dos_trigger_id",
    "size",
    "sponsor_image_url",
    "sponsor_clickthrough_url",
    "sponsor_title",
    "stickers",
});

// A text read "only when present": the given node's text, else "".
std::string_view GivenText(const engine::json::Node& n) { return IsGiven(n) ? n.TextView() : std::string_view(); }

// One number for a list's records as they stand: their revisions, in order
// (each names one read, unique in the process). 0 when a record was never
// read (a copy, which may have been changed by hand).
std::uint64_t RevisionsDigest(const StickerConfigList& list) {
  std::uint64_t h = list.size() * 0x9E3779B97F4A7C15ULL;
  for (const StickerConfig& sticker : list) {
    if (sticker.Revision() == 0) return 0;
    h = std::rotl((h ^ sticker.Revision()) * 0xC2B2AE3D27D4EB4FULL, 31);
  }
  return h | 1;
}

}  // namespace

PackConfig::PackConfig(const engine::json::Node& json, std::shared_ptr<StickerConfigList> spare,
                       engine::SharedTextArena* arena, StickerConfig::UniqueIdBatch* uniqueIds,
                       CacheIdBatch* cacheIds, const StickerConfig* before)
    : stickers(spare ? std::move(spare) : std::make_shared<StickerConfigList>()) {
  // A new record has no digest to compare; its stickers are read into the
  // list it starts with, which nothing else holds yet.
  Assign(json, 0, std::move(stickers), arena, uniqueIds, cacheIds, before);
}

void PackConfig::Assign(const engine::json::Node& json, std::shared_ptr<StickerConfigList> spare,
                        engine::SharedTextArena* arena) {
  // Only a record read before has a digest to compare: a new one is read
  // field by field without it.
  Assign(json, lastRead_.any ? json.Fingerprint() : 0, std::move(spare), arena);
}

void PackConfig::Assign(const engine::json::Node& json, std::uint64_t digest, std::shared_ptr<StickerConfigList> spare,
                        engine::SharedTextArena* arena, StickerConfig::UniqueIdBatch* uniqueIds,
                        CacheIdBatch* cacheIds, const StickerConfig* before) {
  // Grows with a field added to the record: that field must be set below.
  static_assert(sizeof(PackConfig) == 416, "a new record field must be set by Assign");
  stickers = spare ? std::move(spare) : std::make_shared<StickerConfigList>();
  // The sticker loop fetches two records ahead, which a short list's first
  // two never get: theirs are on the way while the pack's own fields are read.
  for (std::size_t k = 0; k < 2 && k < collectableData.size(); ++k) {
    __builtin_prefetch(&collectableData[k]);
    collectableData[k].PrefetchFlag();
  }
  if (!lastRead_.any) digest = 0;
  if (digest != 0 && digest == lastRead_.pack && lastRead_.stickers != 0 &&
      RevisionsDigest(*stickers) == lastRead_.stickers) {
    lastRead_.unchanged = true;
    ReadStoredState();
    // Each collected flag's record still names its sticker's id and state,
    // as the last read left them: only the flag is read again, and the
    // sticker records themselves are left for the passes that need them.
    const StickerConfigList& out = *stickers;
    for (std::size_t k = 0; k < out.size(); ++k) {
      if (k + 2 < collectableData.size()) collectableData[k + 2].PrefetchFlag();
      if (lastRead_.warned) out[k].RepeatReadWarnings();
      if (k < collectableData.size())
        collectableData[k].ReadFlag();
      else
        ReadCollectable(k, out[k]);
    }
    collectableData.erase(collectableData.begin() + static_cast<std::ptrdiff_t>(out.size()), collectableData.end());
    return;
  }
  std::array<engine::json::Node, kKeyCount> n;
  json.Read(kKeys, n);
  // A text that changes is made in the arena when there is one.
  auto text = [arena](engine::SharedText& field, std::string_view value) {
    if (field == value) return;
    field = arena != nullptr ? arena->Make(value) : engine::SharedText(value);
  };
  text(title, n[kTitle].TextView());
  text(id, n[kId].TextView());
  text(state, n[kState].TextView());
  ReadStoredState();

  // The cache ids are the memos' own texts, shared: the memos share the addresses in turn.
  static const engine::SharedText kNone;
  const bool background = IsGiven(n[kBackground]);
  text(packImage_bg, GivenText(n[kBackground]));
  uniqueId.Set(background && cacheIds == nullptr ? cache_id::ForURLText(packImage_bg, uniqueIdMemo_, arena) : kNone);
  text(dosTrigger, GivenText(n[kDosTriggerId]));
  text(btnSize, GivenText(n[kSize]));
  containsSponsorImage = IsGiven(n[kSponsorImageUrl]);
  text(sponsorImage_bg, GivenText(n[kSponsorImageUrl]));
  sponsorUniqueId.Set(containsSponsorImage && cacheIds == nullptr
                          ? cache_id::ForURLText(sponsorImage_bg, sponsorUniqueIdMemo_, arena)
                          : kNone);
  if (cacheIds != nullptr && (background || containsSponsorImage))
    cacheIds->Add(*this, background, containsSponsorImage);
  containsSponsorURL = IsGiven(n[kSponsorClickthroughUrl]);
  text(sponsorClickThroughURL, GivenText(n[kSponsorClickthroughUrl]));
  text(sponsorTitle, IsGiven(n[kSponsorTitle]) ? n[kSponsorTitle].TextView() : std::string_view("sponsor title"));

  const auto list = n[kStickers];
  StickerConfigList& out = *stickers;
  out.reserve(list.Size());
  collectableData.reserve(list.Size());
  std::size_t count = 0;
  bool warned = false;
  for (const auto& element : list.Elements()) {
    // Read over with the same stickers, each record reads the flag it read last time.
    if (count + 2 < collectableData.size()) collectableData[count + 2].PrefetchFlag();
    // A list longer than its counted size (which saturates) moves as it grows: the batch goes first.
    if (uniqueIds != nullptr && count == out.capacity()) uniqueIds->Flush();
    // A record made by this read takes no digest of its value: taking it
    // walked the value's tape and texts once more, which cost a first
    // configuration about a quarter of its time. The next read compares such
    // a record field by field, once, and keeps the digest from then on.
    const bool made = count >= out.size();
    StickerConfig& sticker = made ? out.emplace_back() : out[count];
    sticker.AssignUnlessSame(element, made ? 0 : element.Fingerprint(), count > 0 ? &out[count - 1] : before, arena);
    if (uniqueIds != nullptr) uniqueIds->Add(sticker);
    warned = warned || sticker.WarnsOnRead();
    ReadCollectable(count, sticker);
    ++count;
  }
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(count), out.end());
  collectableData.erase(collectableData.begin() + static_cast<std::ptrdiff_t>(count), collectableData.end());
  lastRead_.pack = digest;
  lastRead_.stickers = digest != 0 ? RevisionsDigest(out) : 0;
  lastRead_.warned = warned;
  lastRead_.distinctKeys = false;
  lastRead_.any = true;
  lastRead_.unchanged = false;
}

void PackConfig::CacheIdBatch::Flush() {
  // What ForURLText leaves in a memo that had no answer: the address, no second one, the cache id.
  static const engine::SharedText kNone;
  cache_id::JoinedIdsRequest requests[2 * kSize];
  std::size_t asked = 0;
  for (std::size_t k = 0; k < filled_; ++k) {
    PackConfig& p = *entries_[k].pack;
    if (entries_[k].background) requests[asked++] = {&p.packImage_bg, &kNone, &p.uniqueIdMemo_.cacheId};
    if (entries_[k].sponsor) requests[asked++] = {&p.sponsorImage_bg, &kNone, &p.sponsorUniqueIdMemo_.cacheId};
  }
  cache_id::FillJoinedIds(std::span(requests, asked), arena_);
  auto remember = [](cache_id::JoinedURLsMemo& memo, const engine::SharedText& url, engine::SharedText& cacheId) {
    memo.first = url;
    memo.second = kNone;
    cacheId.Set(memo.cacheId);
  };
  for (std::size_t k = 0; k < filled_; ++k) {
    PackConfig& p = *entries_[k].pack;
    if (entries_[k].background) remember(p.uniqueIdMemo_, p.packImage_bg, p.uniqueId);
    if (entries_[k].sponsor) remember(p.sponsorUniqueIdMemo_, p.sponsorImage_bg, p.sponsorUniqueId);
  }
  filled_ = 0;
}

void PackConfig::PrefetchRead(const StickerConfigList* next) const {
  PrefetchSharedBlock(this, sizeof(PackConfig));
  if (next == nullptr) return;
  for (std::size_t k = 0; k < 2 && k < next->size(); ++k) {
    // Where a read compares first: the record's revision and its id.
    __builtin_prefetch(&(*next)[k]);
    __builtin_prefetch(reinterpret_cast<const char*>(&(*next)[k]) + sizeof(StickerConfig) - 1);
  }
  for (std::size_t k = 0; k < 2 && k < collectableData.size(); ++k) __builtin_prefetch(&collectableData[k]);
}

void PackConfig::ReadStoredState() {
  packHasBeenCollected =
      state == "collectable" && engine::prefs::GetInt(keys::Join(keys::kPackCollectedPrefix, id), 0) == 1;
  // What the download of the pack's images records; a new record has none.
  packImage_bgPath.clear();
  packImageDownloaded = false;
  sponsorImage_bgPath.clear();
  sponsorImageDownloaded = false;
  mandatoryDownloadRequired = false;
}

void PackConfig::ReadCollectable(std::size_t k, const StickerConfig& sticker) {
  if (k < collectableData.size())
    collectableData[k].Assign(sticker.id, sticker.state);
  else
    collectableData.emplace_back(sticker.id, sticker.state);
}

void PackConfig::SetPackCollected(const std::string& collectedId) {
  engine::prefs::SetInt(keys::Join(keys::kPackCollectedPrefix, collectedId), 1);
  engine::prefs::Save();
  packHasBeenCollected = true;
}

std::string PackConfig::UniqueId() const { return cache_id::ForURL(packImage_bg); }
std::string PackConfig::SponsorUniqueId() const { return cache_id::ForURL(sponsorImage_bg); }
std::string PackConfig::CloudfrontIdForURL(std::string_view url) { return cache_id::CloudfrontIdForURL(url); }
std::string PackConfig::CalculateMD5Hash(std::string_view input) { return cache_id::CalculateMD5Hash(input); }

}  // namespace com::kelvane::glowtide
