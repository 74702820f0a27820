#include "engine/md5.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/log.hpp"

namespace engine::md5 {
namespace {

// Fetching the algorithm and allocating a context per digest costs more than
// the digest of a short text, so both are kept for the thread.
struct Hasher {
  EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~Hasher() {
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
  }
};

Hasher& ThreadHasher() {
  thread_local Hasher hasher;
  return hasher;
}

// Texts digested side by side, and the longest such text: its padding and
// length still fit in two blocks. Each step of the digest waits on the one
// before, so sixteen lanes run as two independent chains where registers hold
// eight (or one chain of rotates and three-way logic ops where they hold 16).
constexpr std::size_t kLanes = 16;
constexpr std::size_t kLaneBlocks = 2;
constexpr std::size_t kLaneMaxBytes = kLaneBlocks * 64 - 9;

// One 32-bit word of each lane's text. The compiler maps it onto the widest
// vector registers of each clone below (in halves or quarters where they are narrower).
using Lanes = std::uint32_t __attribute__((vector_size(4 * kLanes)));

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The lanes' blocks, word by word: words[b * 16 + w] is word w of block b.
struct LaneBlocks {
  Lanes words[kLaneBlocks * 16];
  Lanes twoBlocks;  // all ones in the lanes whose text takes both blocks
};

// Every lane's digest state through its blocks, for up to kLanes texts of
// at most kLaneMaxBytes; state[0..3] are the words A, B, C, D.
// One block through the digest state h (the words A, B, C, D): for a single
// text with V a 32-bit word, or for as many as its lanes hold side by side.
template <typename V>
[[gnu::always_inline]] inline void DigestBlock(V* h, const V* m) {
  V a = h[0], b = h[1], c = h[2], d = h[3];
#pragma GCC unroll 64
  for (int i = 0; i < 64; ++i) {
    V f;
    int g;
    if (i < 16) {
      f = d ^ (b & (c ^ d));
      g = i;
    } else if (i < 32) {
      f = c ^ (d & (b ^ c));
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    f += a + kSine[i] + m[g];
    a = d;
    d = c;
    c = b;
    b += (f << kShift[i]) | (f >> (32 - kShift[i]));
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
}

constexpr std::uint32_t kInitial[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

std::uint32_t LittleEndianWord(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// `text` (at most kLaneMaxBytes) followed by its padding and length: the number of blocks it fills.
std::size_t Pad(std::string_view text, unsigned char* out) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = 0x80;
  const std::size_t blocks = (text.size() + 9 + 63) / 64;
  const std::uint64_t bits = std::uint64_t{text.size()} * 8;
  for (int k = 0; k < 8; ++k) out[blocks * 64 - 8 + k] = static_cast<unsigned char>(bits >> (8 * k));
  return blocks;
}

// A short text's digest without the library's per-call set-up.
Digest DigestShort(std::string_view text) {
  unsigned char padded[kLaneBlocks * 64] = {};
  const std::size_t blocks = Pad(text, padded);
  std::uint32_t h[4] = {kInitial[0], kInitial[1], kInitial[2], kInitial[3]};
  for (std::size_t b = 0; b < blocks; ++b) {
    std::uint32_t m[16];
    for (std::size_t w = 0; w < 16; ++w) m[w] = LittleEndianWord(padded + 64 * b + 4 * w);
    DigestBlock(h, m);
  }
  Digest out;
  for (std::size_t k = 0; k < 4; ++k)
    for (std::size_t byte = 0; byte < 4; ++byte) out[4 * k + byte] = static_cast<std::uint8_t>(h[k] >> (8 * byte));
  return out;
}

// Every lane's digest state through its blocks, for up to kLanes texts of
// at most kLaneMaxBytes; state[0..3] are the words A, B, C, D.
__attribute__((target_clones("avx512f", "avx2", "default"))) void DigestLanes(const LaneBlocks* in, Lanes* state) {
  Lanes h[4] = {Lanes{} + kInitial[0], Lanes{} + kInitial[1], Lanes{} + kInitial[2], Lanes{} + kInitial[3]};
  DigestBlock(h, in->words);
  Lanes afterFirst[4] = {h[0], h[1], h[2], h[3]};
  DigestBlock(h, in->words + 16);
  for (int k = 0; k < 4; ++k) state[k] = (h[k] & in->twoBlocks) | (afterFirst[k] & ~in->twoBlocks);
}

// Up to kLanes texts of at most kLaneMaxBytes each, into out[0..count).
void DigestSideBySide(const std::string_view* texts, std::size_t count, Digest* out) {
  alignas(64) unsigned char padded[kLanes][kLaneBlocks * 64] = {};
  LaneBlocks in{};
  for (std::size_t lane = 0; lane < count; ++lane) {
    const std::size_t blocks = Pad(texts[lane], padded[lane]);
    in.twoBlocks[lane] = blocks == 2 ? 0xffffffffu : 0u;
  }
  for (std::size_t w = 0; w < kLaneBlocks * 16; ++w)
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      const unsigned char* p = padded[lane] + 4 * w;
      in.words[w][lane] = LittleEndianWord(p);
    }
  Lanes state[4];
  DigestLanes(&in, state);
  for (std::size_t lane = 0; lane < count; ++lane)
    for (std::size_t k = 0; k < 4; ++k)
      for (std::size_t byte = 0; byte < 4; ++byte)
        out[lane][4 * k + byte] = static_cast<std::uint8_t>(state[k][lane] >> (8 * byte));
}

}  // namespace

Digest Compute(std::string_view bytes) {
  if (bytes.size() <= kLaneMaxBytes) return DigestShort(bytes);
  Digest out{};
  Hasher& h = ThreadHasher();
  unsigned int len = 0;
  if (h.md == nullptr || h.ctx == nullptr || EVP_DigestInit_ex(h.ctx, h.md, nullptr) != 1 ||
      EVP_DigestUpdate(h.ctx, bytes.data(), bytes.size()) != 1 || EVP_DigestFinal_ex(h.ctx, out.data(), &len) != 1 ||
      len != out.size()) {
    log::Error("=>md5::Compute, the MD5 digest is not available");
    return Digest{};
  }
  return out;
}

std::string HexUpper(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const Digest d = Compute(bytes);
  std::string out(d.size() * 2, '0');
  for (std::size_t i = 0; i < d.size(); ++i) {
    out[2 * i] = kHex[d[i] >> 4];
    out[2 * i + 1] = kHex[d[i] & 0x0F];
  }
  return out;
}

void ComputeMany(std::span<const std::string_view> texts, std::span<Digest> out) {
  std::string_view batch[kLanes];
  std::size_t at[kLanes];
  std::size_t filled = 0;
  auto flush = [&] {
    if (filled <= 2) {
      // Too few to be worth the lanes.
      for (std::size_t k = 0; k < filled; ++k) out[at[k]] = DigestShort(batch[k]);
    } else {
      Digest digests[kLanes];
      DigestSideBySide(batch, filled, digests);
      for (std::size_t k = 0; k < filled; ++k) out[at[k]] = digests[k];
    }
    filled = 0;
  };
  const std::size_t count = std::min(texts.size(), out.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (texts[i].size() > kLaneMaxBytes) {
      out[i] = Compute(texts[i]);
      continue;
    }
    batch[filled] = texts[i];
    at[filled++] = i;
    if (filled == kLanes) flush();
  }
  if (filled != 0) flush();
}

}  // namespace engine::md5
