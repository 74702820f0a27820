#pragma once
// Files a server hands out for stickers and images: a real PNG picture and a
// real WAV sound of an exact size, their bytes varied by a seed, so a test can
// tell one file from another and still be served something the app can read.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glowtide::testing {

namespace media_bodies_detail {

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (big ? 24 - 8 * i : 8 * i)));
}
inline void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()), true);
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc), true);
}
inline std::uint8_t Next(std::uint32_t& seed) { return static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); }

}  // namespace media_bodies_detail

// A 1 x 1 grey PNG padded with a private chunk of seeded bytes to `size` bytes (at least 80).
inline std::vector<std::uint8_t> PictureBytes(std::size_t size, std::uint32_t seed) {
  using namespace media_bodies_detail;
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, 1, true);
  Put32(ihdr, 1, true);
  ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  const std::uint8_t row[2] = {0, Next(seed)};
  std::vector<std::uint8_t> idat(compressBound(sizeof row));
  uLongf packed = idat.size();
  compress(idat.data(), &packed, row, sizeof row);
  idat.resize(packed);
  const std::size_t rest = out.size() + 12 + idat.size() + 12;
  if (size >= rest + 12) {
    std::vector<std::uint8_t> pad(size - rest - 12);
    for (auto& b : pad) b = Next(seed);
    Chunk(out, "prVt", pad);
  }
  Chunk(out, "IDAT", idat);
  Chunk(out, "IEND", {});
  return out;
}

// A mono 16-bit PCM WAV of seeded samples, `size` bytes in all (at least 46).
inline std::vector<std::uint8_t> SoundBytes(std::size_t size, std::uint32_t seed) {
  using namespace media_bodies_detail;
  const std::size_t samples = (std::max<std::size_t>(size, 46) - 44) / 2 * 2;
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
  Put32(out, static_cast<std::uint32_t>(36 + samples), false);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16, false);
  Put16(out, 1);      // PCM
  Put16(out, 1);      // mono
  Put32(out, 22050, false);
  Put32(out, 44100, false);
  Put16(out, 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, static_cast<std::uint32_t>(samples), false);
  for (std::size_t i = 0; i < samples; ++i) out.push_back(Next(seed));
  while (out.size() < size) out.push_back(0);  // an odd size: a pad byte after the data chunk
  return out;
}

// The body a sticker or image file of this name is served with.
inline std::vector<std::uint8_t> MediaBytes(const std::string& name, std::size_t size, std::uint32_t seed) {
  return name.ends_with(".wav") ? SoundBytes(size, seed) : PictureBytes(size, seed);
}

}  // namespace glowtide::testing
