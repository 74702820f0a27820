#include "content/cache_id.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/md5.hpp"

namespace com::kelvane::glowtide::cache_id {
namespace {
constexpr std::array<bool, 256> kAssetIdChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  return table;
}();

bool IsAssetIdChar(char c) { return kAssetIdChars[static_cast<unsigned char>(c)]; }

#if defined(__SSE2__)
// Addresses up to this long are looked at 16 bytes at a time.
constexpr std::size_t kMaskedLength = 128;

// Bit i set when url[i] qualifies (url at least 16 and at most kMaskedLength
// long). Read in place, 16 bytes at a time; a last part shorter than that
// is read as the 16 bytes ending the address, whose bits before it are
// those already found.
unsigned __int128 AssetIdCharMask(std::string_view url) {
  // Each range as one signed compare: its first character moved to the lowest value.
  auto in = [](__m128i v, char first, char last) {
    const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - first)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + (last - first + 1))));
  };
  auto qualifying = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(url.data() + at));
    const __m128i ok = _mm_or_si128(_mm_or_si128(in(v, 'A', 'Z'), in(v, 'a', 'z')),
                                    _mm_or_si128(in(v, '0', '9'), _mm_cmpeq_epi8(v, _mm_set1_epi8('-'))));
    return static_cast<unsigned __int128>(static_cast<unsigned>(_mm_movemask_epi8(ok))) << at;
  };
  unsigned __int128 mask = 0;
  std::size_t at = 0;
  for (; at + 16 <= url.size(); at += 16) mask |= qualifying(at);
  if (at < url.size()) mask |= qualifying(url.size() - 16);
  return mask;
}
#endif

// The earliest start whose next 36 characters all qualify. A short address
// (nearly all) is classified 16 bytes at a time, and the starts of runs of
// 36 found by folding the mask onto itself. Otherwise each candidate is
// checked from its far end back, and the last character that does not
// qualify rules out every start up to it at once, so most of an address is
// never looked at.
std::string_view AssetIdIn(std::string_view url) {
#if defined(__SSE2__)
  if (url.size() <= kMaskedLength) {
    if (url.size() < kAssetIdLength) return {};
    unsigned __int128 runs = AssetIdCharMask(url);
    // Bit i stays set while bits i .. i + 2k - 1 all are, k = 1, 2, 4, 8, 16: runs of 32; then of 36.
    for (unsigned k = 1; k <= 16; k *= 2) runs &= runs >> k;
    runs &= runs >> 4;
    if (runs == 0) return {};
    const auto low = static_cast<std::uint64_t>(runs);
    const std::size_t start = low != 0 ? static_cast<std::size_t>(std::countr_zero(low))
                                       : 64 + static_cast<std::size_t>(std::countr_zero(static_cast<std::uint64_t>(runs >> 64)));
    return url.substr(start, kAssetIdLength);
  }
#endif
  std::size_t start = 0;
  while (url.size() - start >= kAssetIdLength) {
    std::size_t i = start + kAssetIdLength;
    while (i > start && IsAssetIdChar(url[i - 1])) --i;
    if (i == start) return url.substr(start, kAssetIdLength);
    start = i;
  }
  return {};
}
}  // namespace

std::string CloudfrontIdForURL(std::string_view url) { return std::string(AssetIdIn(url)); }

std::string CalculateMD5Hash(std::string_view input) {
  const bool plain = std::all_of(input.begin(), input.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (plain) return engine::md5::HexUpper(input);
  // ASCII encoding: every character outside 7-bit ASCII becomes one '?'
  // (a character beyond the basic plane counts as two, as UTF-16 has it).
  std::string ascii;
  ascii.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if (byte < 0x80) {
      ascii.push_back(static_cast<char>(byte));
    } else if ((byte & 0xC0) != 0x80) {
      ascii.append(byte >= 0xF0 ? "??" : "?");
    }
  }
  return engine::md5::HexUpper(ascii);
}

std::string ForURL(std::string_view url) { return engine::md5::HexUpper(AssetIdIn(url)); }

namespace {
// The two asset ids side by side (plain ASCII: digested as they stand).
struct JoinedIds {
  char text[2 * kAssetIdLength];
  std::size_t size;
  std::string_view View() const { return {text, size}; }
};

JoinedIds Join(std::string_view first, std::string_view second) {
  JoinedIds joined{};
  const std::string_view a = AssetIdIn(first);
  const std::string_view b = AssetIdIn(second);
  std::copy(a.begin(), a.end(), joined.text);
  std::copy(b.begin(), b.end(), joined.text + a.size());
  joined.size = a.size() + b.size();
  return joined;
}

// The memo's texts read as these: its answer holds without a look at the asset ids.
bool SameTexts(const JoinedURLsMemo& memo, std::string_view first, std::string_view second) {
  return memo.first == first && memo.second == second;
}
bool SameTexts(const JoinedURLsMemo& memo, const engine::SharedText& first, const engine::SharedText& second) {
  return (memo.first.SharesWith(first) || memo.first == first) &&
         (memo.second.SharesWith(second) || memo.second == second);
}

// Other texts of the same asset ids get the same answer: the memo takes them on.
template <typename Text>
bool SameAssetIds(JoinedURLsMemo& memo, const Text& first, const Text& second, const JoinedIds& joined) {
  if (memo.cacheId.empty() || Join(memo.first, memo.second).View() != joined.View()) return false;
  memo.first = first;
  memo.second = second;
  return true;
}

// The digest in upper-case hex, as a shared text.
engine::SharedText HexText(const engine::md5::Digest& digest, engine::SharedTextArena* arena = nullptr) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static_assert(2 * std::tuple_size_v<engine::md5::Digest> == JoinedURLsMemo::kCacheIdLength);
  char hex[JoinedURLsMemo::kCacheIdLength];
  for (std::size_t i = 0; i < digest.size(); ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 0x0F];
  }
  const std::string_view text(hex, sizeof(hex));
  return arena != nullptr ? arena->Make(text) : engine::SharedText(text);
}

template <typename Text>
void Remember(JoinedURLsMemo& memo, const Text& first, const Text& second, const engine::md5::Digest& digest,
              engine::SharedTextArena* arena) {
  memo.cacheId = HexText(digest, arena);
  memo.first = first;
  memo.second = second;
}

template <typename Text>
const engine::SharedText& Answer(const Text& first, const Text& second, JoinedURLsMemo& memo,
                                 engine::SharedTextArena* arena = nullptr) {
  if (!memo.cacheId.empty() && SameTexts(memo, first, second)) return memo.cacheId;
  const JoinedIds joined = Join(first, second);
  if (!SameAssetIds(memo, first, second, joined))
    Remember(memo, first, second, engine::md5::Compute(joined.View()), arena);
  return memo.cacheId;
}
}  // namespace

std::string ForJoinedURLs(std::string_view first, std::string_view second) {
  return engine::md5::HexUpper(Join(first, second).View());
}

std::string_view ForJoinedURLsView(std::string_view first, std::string_view second, JoinedURLsMemo& memo) {
  return Answer(first, second, memo);
}

std::string_view ForJoinedTextsView(const engine::SharedText& first, const engine::SharedText& second,
                                    JoinedURLsMemo& memo) {
  return Answer(first, second, memo);
}

void FillJoinedIds(std::span<const JoinedIdsRequest> requests, engine::SharedTextArena* arena) {
  // Enough to fill the digest's lanes several times over.
  constexpr std::size_t kBatch = 32;
  JoinedIds joined[kBatch];
  std::string_view texts[kBatch];
  engine::md5::Digest digests[kBatch];
  while (!requests.empty()) {
    const std::size_t n = std::min(kBatch, requests.size());
    for (std::size_t k = 0; k < n; ++k) {
      joined[k] = Join(*requests[k].first, *requests[k].second);
      texts[k] = joined[k].View();
    }
    engine::md5::ComputeMany(std::span(texts, n), std::span(digests, n));
    for (std::size_t k = 0; k < n; ++k) *requests[k].cacheId = HexText(digests[k], arena);
    requests = requests.subspan(n);
  }
}

engine::SharedText JoinedIdsText(std::string_view first, std::string_view second) {
  return HexText(engine::md5::Compute(Join(first, second).View()));
}

std::string ForJoinedURLs(std::string_view first, std::string_view second, JoinedURLsMemo& memo) {
  return std::string(ForJoinedURLsView(first, second, memo));
}

// The second asset id of an empty text is empty: the digest is ForURL's.
std::string_view ForURLView(std::string_view url, JoinedURLsMemo& memo) { return ForJoinedURLsView(url, {}, memo); }

const engine::SharedText& ForURLText(const engine::SharedText& url, JoinedURLsMemo& memo,
                                     engine::SharedTextArena* arena) {
  static const engine::SharedText kNone;
  return Answer(url, kNone, memo, arena);
}

bool IsCacheId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace com::kelvane::glowtide::cache_id
