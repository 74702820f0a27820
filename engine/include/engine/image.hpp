#pragma once
// Pictures as plain RGBA8 values, decoded from and encoded to PNG and JPEG.
// Data that does not decode yields the placeholder: 8x8, which callers treat
// as "broken file" by its height.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace engine::image {

struct Texture {
  int width = 0;
  int height = 0;
  // width * height * 4 bytes, RGBA, rows from top to bottom.
  std::vector<std::uint8_t> pixels;
  // Raised by an owner that replaces the pictures of one texture object (a video's): a drawing cache
  // cannot tell a new picture from the old by its buffer, which the allocator may hand out again.
  std::uint64_t revision = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
};

enum class Format { Unknown, Png, Jpeg };

inline constexpr int kPlaceholderSize = 8;

// Guessed from the leading magic bytes only.
Format Sniff(std::span<const std::uint8_t> data);

// The 8x8 picture given for anything that does not decode.
Texture Placeholder();

// None when the data is not a complete PNG or JPEG (truncated files included)
// or would be larger than the decoder accepts.
std::optional<Texture> TryDecode(std::span<const std::uint8_t> data);
// As TryDecode, but never fails: undecodable data gives Placeholder().
Texture Decode(std::span<const std::uint8_t> data);
// An unreadable file gives Placeholder() as well (logged).
Texture DecodeFile(const std::filesystem::path& path);

// Empty result (logged) when the texture is empty or inconsistent.
std::vector<std::uint8_t> EncodePng(const Texture& texture);
// quality 1..100, clamped.
std::vector<std::uint8_t> EncodeJpeg(const Texture& texture, int quality = 90);

// False (logged) when encoding or writing fails; the file is replaced whole.
bool WritePng(const Texture& texture, const std::filesystem::path& path);
bool WriteJpeg(const Texture& texture, const std::filesystem::path& path, int quality = 90);

}  // namespace engine::image
