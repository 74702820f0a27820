#include "content/sticker_config.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "content/cache_id.hpp"
#include "content/config_reading.hpp"
#include "content/content_keys.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide {

namespace {

// Each value indexes both kKeys and the array of nodes that Assign fills, so the names below must
// stand in this same order. A key added or moved in one list alone would make fields read their
// neighbours' values.
enum Key : std::size_t {
  kId,
  kState,
  kTitle,
  kDosTriggerId,
  kDosBonusContentId,
  kFrameSizeX,
  kFrameSizeY,
  kFramesCount,
  kAssetSize,
  kType,
  kAssetThumbnail,
  kAssetThumbnailBg,
  kAssetSpriteSheet,
  kAssetSound,
  kIsLocked,
  kFrameRate,
  kScaleDefault,
  kScaleMax,
  kScaleMin,
  kDropShadow,
  kSponsorTitle,
  kSponsorImageUrl,
  kSponsorClickthroughUrl,
  kKeyCount
};

constexpr engine::json::KeySet kKeys(std::array<std::string_view, kKeyCount>{
    "id",
    "state",
    "title",
    "dos_trigger_id",
    "dos_bonus_content_id",
    "frame_size_x",
    "frame_size_y",
    "frames_count",
    "asset_size",
    "type",
    "asset_thumbnail",
    "asset_thumbnail_bg",
    "asset_sprite_sheet",
    "asset_sound",
    "is_locked",
    "frame_rate",
    "scale_default",
    "scale_max",
    "scale_min",
    "drop_shadow",
    "sponsor_title",
    "sponsor_image_url",
    "sponsor_clickthrough_url",
});

// Counts from 1, which leaves 0 free to mean "never read".
std::uint64_t NextRevision() {
  static std::uint64_t last = 0;
  return ++last;
}

void WarnOfMissingThumbnail(std::string_view id) {
  engine::log::Warning("=>StickerConfig::StickerConfig, id[" + std::string(id) +
                       "] has no thumbnail address; its cache id is taken from an empty text");
}

}  // namespace

StickerConfig::StickerConfig(const engine::json::Node& json) { Assign(json); }

StickerConfig::StickerConfig(const StickerConfig& other)
    : id(other.id),
      title(other.title),
      dosTriggerId(other.dosTriggerId),
      dosBonusContentId(other.dosBonusContentId),
      state(other.state),
      type(other.type),
      asset_thumbnail(other.asset_thumbnail),
      asset_thumbnail_bg(other.asset_thumbnail_bg),
      asset_sprite_sheet(other.asset_sprite_sheet),
      asset_sound(other.asset_sound),
      asset_size(other.asset_size),
      frames_count(other.frames_count),
      frame_size_x(other.frame_size_x),
      frame_size_y(other.frame_size_y),
      frame_rate(other.frame_rate),
      scale_default(other.scale_default),
      scale_max(other.scale_max),
      scale_min(other.scale_min),
      is_locked(other.is_locked),
      drop_shadow(other.drop_shadow),
      containsSponsorImage(other.containsSponsorImage),
      thumbnailMissing_(other.thumbnailMissing_),
      sponsor_title(other.sponsor_title),
      sponsor_image_url(other.sponsor_image_url),
      sponsor_clickthrough_url(other.sponsor_clickthrough_url),
      uniqueId_(other.uniqueId_),
      downloadedFlag_(other.downloadedFlag_) {}

StickerConfig& StickerConfig::operator=(const StickerConfig& other) {
  if (this != &other) {
    // Going through the copy constructor leaves one list of copied fields to maintain, and a copy
    // that throws leaves this record untouched.
    StickerConfig copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void StickerConfig::AssignUnlessSame(const engine::json::Node& json, std::uint64_t fingerprint,
                                     const StickerConfig* neighbour, engine::SharedTextArena* arena) {
  if (fingerprint != 0 && fingerprint == fingerprint_) {
    RepeatReadWarnings();
    return;
  }
  Assign(json, neighbour, arena);
  fingerprint_ = fingerprint;
}

void StickerConfig::RepeatReadWarnings() const {
  if (thumbnailMissing_) WarnOfMissingThumbnail(id);
}

void StickerConfig::Assign(const engine::json::Node& json, const StickerConfig* neighbour,
                           engine::SharedTextArena* arena) {
  // Grows with a field added to the record: that field must be read below
  // and copied by the copy constructor.
  static_assert(sizeof(StickerConfig) == 328, "a new record field must be read by Assign and copied");
  fingerprint_ = 0;
  // Every field is written only where it differs: read over with the same
  // configuration (the usual case) the record is compared, never rewritten.
  std::array<engine::json::Node, kKeyCount> n;
  json.Read(kKeys, n);
  bool changed = false;
  // A changed text is taken from the neighbour's field when it reads the same
  // there; true when the field changed.
  auto text = [&](engine::SharedText StickerConfig::*field, std::string_view value) {
    engine::SharedText& mine = this->*field;
    if (mine == value) return false;
    if (value.size() > engine::SharedText::kInlineCapacity && neighbour != nullptr && neighbour != this &&
        neighbour->*field == value)
      mine = neighbour->*field;
    else if (arena != nullptr)
      mine = arena->Make(value);
    else
      mine = value;
    changed = true;
    return true;
  };
  auto set = [&](auto& field, auto value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  changed |= id.Set(n[kId].TextView());
  text(&StickerConfig::state, n[kState].TextView());
  text(&StickerConfig::title, n[kTitle].TextView());
  changed |= dosTriggerId.Set(n[kDosTriggerId].TextView());
  text(&StickerConfig::dosBonusContentId, n[kDosBonusContentId].TextView());
  set(frame_size_x, n[kFrameSizeX].AsInt());
  set(frame_size_y, n[kFrameSizeY].AsInt());
  set(frames_count, n[kFramesCount].AsInt());
  set(asset_size, n[kAssetSize].AsFloat());

  // A text kept at "" when not given reads as the given node's text (which
  // is "" for an absent, null or non-text value) either way.
  changed |= type.Set(IsGiven(n[kType]) ? n[kType].TextView() : std::string_view("2d"));
  // Both thumbnails read as they were: the cache id worked out for them holds.
  const bool thumbnailChanged = text(&StickerConfig::asset_thumbnail, n[kAssetThumbnail].TextView());
  if (text(&StickerConfig::asset_thumbnail_bg, n[kAssetThumbnailBg].TextView()) || thumbnailChanged)
    uniqueIdWorkedOut_ = false;
  text(&StickerConfig::asset_sprite_sheet, n[kAssetSpriteSheet].TextView());
  text(&StickerConfig::asset_sound, n[kAssetSound].TextView());
  auto flag = [&](Key key, bool fallback) { return IsGiven(n[key]) ? n[key].AsBool() : fallback; };
  auto integer = [&](Key key, int fallback) { return IsGiven(n[key]) ? n[key].AsInt() : fallback; };
  auto real = [&](Key key, float fallback) { return IsGiven(n[key]) ? n[key].AsFloat() : fallback; };
  set(is_locked, flag(kIsLocked, false));
  set(frame_rate, integer(kFrameRate, 24));
  set(scale_default, real(kScaleDefault, 1.0f));
  set(scale_max, real(kScaleMax, 1.5f));
  set(scale_min, real(kScaleMin, 0.75f));
  set(drop_shadow, flag(kDropShadow, true));
  text(&StickerConfig::sponsor_title, n[kSponsorTitle].TextView());
  text(&StickerConfig::sponsor_image_url, n[kSponsorImageUrl].TextView());
  set(containsSponsorImage, IsGiven(n[kSponsorImageUrl]));
  text(&StickerConfig::sponsor_clickthrough_url, n[kSponsorClickthroughUrl].TextView());

  set(thumbnailMissing_, !IsGiven(n[kAssetThumbnail]) || !IsGiven(n[kAssetThumbnailBg]));
  if (thumbnailMissing_) WarnOfMissingThumbnail(id);
  // A read that finds every field as it was keeps the record's revision, and
  // so what was worked out from it; a record never read (or a copy) gets one.
  if (changed || revision_ == 0) revision_ = NextRevision();
}

const engine::prefs::Handle& StickerConfig::DownloadedFlagKey() const {
  // Named on every call, so the key follows the id whatever last set it.
  downloadedFlag_.AssignShared(keys::kDownloadedPrefix, id);
  return downloadedFlag_;
}

std::string_view StickerConfig::UniqueIdView() const {
  // Worked out afresh: the fields may have been changed by hand since they
  // were read. The same answer keeps its text, so a view of it stays valid.
  if (const engine::SharedText fresh = cache_id::JoinedIdsText(asset_thumbnail, asset_thumbnail_bg);
      !(fresh == uniqueId_))
    uniqueId_ = fresh;
  return uniqueId_.view();
}

const engine::SharedText& StickerConfig::ConfiguredUniqueId() const {
  if (revision_ == 0 || !uniqueIdWorkedOut_) {
    UniqueIdView();
    uniqueIdWorkedOut_ = revision_ != 0;
  }
  return uniqueId_;
}

void StickerConfig::WorkOutConfiguredUniqueIds(std::span<const StickerConfig> records,
                                               engine::SharedTextArena* arena) {
  const std::span<const StickerConfig> lists[] = {records};
  WorkOutConfiguredUniqueIds(lists, arena);
}

void StickerConfig::WorkOutConfiguredUniqueIds(std::span<const std::span<const StickerConfig>> lists,
                                               engine::SharedTextArena* arena) {
  constexpr std::size_t kChunk = 64;
  const StickerConfig* asked[kChunk];
  std::size_t filled = 0;
  for (const std::span<const StickerConfig> records : lists)
    for (const StickerConfig& r : records) {
      if (r.revision_ != 0 && r.uniqueIdWorkedOut_) continue;
      asked[filled] = &r;
      if (++filled == kChunk) {
        FillUniqueIds(asked, filled, arena);
        filled = 0;
      }
    }
  if (filled != 0) FillUniqueIds(asked, filled, arena);
}

void StickerConfig::UniqueIdBatch::Flush() {
  FillUniqueIds(records_, filled_, arena_);
  filled_ = 0;
}

void StickerConfig::FillUniqueIds(const StickerConfig* const* records, std::size_t count,
                                  engine::SharedTextArena* arena) {
  constexpr std::size_t kChunk = 64;
  cache_id::JoinedIdsRequest requests[kChunk];
  while (count != 0) {
    const std::size_t n = std::min(count, kChunk);
    std::size_t asked = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const StickerConfig& r = *records[k];
      if (r.revision_ != 0 && r.uniqueIdWorkedOut_) continue;
      requests[asked++] = {&r.asset_thumbnail, &r.asset_thumbnail_bg, &r.uniqueId_};
    }
    cache_id::FillJoinedIds(std::span(requests, asked), arena);
    // A record never read (or a copy) has no revision to hold the answer for.
    for (std::size_t k = 0; k < n; ++k) records[k]->uniqueIdWorkedOut_ = records[k]->revision_ != 0;
    records += n;
    count -= n;
  }
}

std::string StickerConfig::UniqueId() const { return std::string(UniqueIdView()); }

bool StickerConfig::AssetsHasChanged(const std::string& idToCompare) const {
  // For a type other than "2d" the answer is false whatever the ids, and no id is worked out. A
  // sticker configured without a type was read as "2d", so it is compared.
  return type == "2d" && UniqueId() != idToCompare;
}

std::string StickerConfig::CloudfrontIdForURL(std::string_view url) { return cache_id::CloudfrontIdForURL(url); }
std::string StickerConfig::CalculateMD5Hash(std::string_view input) { return cache_id::CalculateMD5Hash(input); }

}  // namespace com::kelvane::glowtide
