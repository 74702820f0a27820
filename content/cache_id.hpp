#pragma once
// Cache ids: the name under which a downloaded image is cached and its
// download recorded. Only upper-case hex ever reaches a file path.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/shared_text.hpp"

namespace com::kelvane::glowtide::cache_id {

// Number of characters of an asset id inside a delivery-network address.
inline constexpr std::size_t kAssetIdLength = 36;

// The first run of 36 characters drawn from ASCII letters, digits and '-'
// (the first 36 of a longer run); "" when the address holds none.
std::string CloudfrontIdForURL(std::string_view url);
// Upper-case hex MD5 of the text taken as ASCII (other characters become '?').
std::string CalculateMD5Hash(std::string_view input);
// CalculateMD5Hash(CloudfrontIdForURL(url)).
std::string ForURL(std::string_view url);
// CalculateMD5Hash(CloudfrontIdForURL(first) + CloudfrontIdForURL(second)).
std::string ForJoinedURLs(std::string_view first, std::string_view second);

// One holder's last ForJoinedURLs answer. A configuration asks again for the
// cache id of every sticker, nearly always of the same asset ids, and the
// digest is most of the cost of the answer.
struct JoinedURLsMemo {
  static constexpr std::size_t kCacheIdLength = 32;
  // The two addresses the answer was worked out from. Shared texts: a holder
  // that keeps them anyway (a sticker record) pays nothing for them here,
  // and asked again with the very same texts the memo answers at a glance.
  engine::SharedText first;
  engine::SharedText second;
  // A shared text, so that the records made from the holder share it too; "" before the first answer.
  engine::SharedText cacheId;
};
// ForJoinedURLs(first, second), taken from `memo` when its asset ids are the same.
std::string ForJoinedURLs(std::string_view first, std::string_view second, JoinedURLsMemo& memo);

// The same as a view of the memo's cache id, valid until the memo is next asked.
std::string_view ForJoinedURLsView(std::string_view first, std::string_view second, JoinedURLsMemo& memo);
// The same for texts the memo may share rather than copy.
std::string_view ForJoinedTextsView(const engine::SharedText& first, const engine::SharedText& second,
                                    JoinedURLsMemo& memo);

// One holder's question for FillJoinedIds: the cache id of two addresses,
// left in `cacheId`.
struct JoinedIdsRequest {
  const engine::SharedText* first = nullptr;
  const engine::SharedText* second = nullptr;
  engine::SharedText* cacheId = nullptr;
};
// Sets every request's cache id to ForJoinedURLs(*first, *second), the
// digests worked out side by side (see engine::md5::ComputeMany); the texts
// are made in `arena` when one is given.
void FillJoinedIds(std::span<const JoinedIdsRequest> requests, engine::SharedTextArena* arena = nullptr);
// ForJoinedURLs(first, second) as a shared text.
engine::SharedText JoinedIdsText(std::string_view first, std::string_view second);

// ForURL(url), taken from `memo` when its asset id is the same; a view of the
// memo's cache id, valid until the memo is next asked.
std::string_view ForURLView(std::string_view url, JoinedURLsMemo& memo);

// The same for a text the memo may share rather than copy, as the memo's
// cache id itself (a holder shares it), made in `arena` when one is given.
const engine::SharedText& ForURLText(const engine::SharedText& url, JoinedURLsMemo& memo,
                                     engine::SharedTextArena* arena = nullptr);

// True for a text of upper-case hex digits only (what ForURL gives).
bool IsCacheId(std::string_view id);

}  // namespace com::kelvane::glowtide::cache_id
