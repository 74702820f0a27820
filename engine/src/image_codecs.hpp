#pragma once
// Codec entry points behind engine/image.hpp; one file per library.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/image.hpp"

namespace engine::image::detail {

// Largest picture the decoders accept; a bigger header is treated as corrupt
// rather than allocating gigabytes for it.
inline constexpr std::uint32_t kMaxSide = 16384;
inline constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;

inline bool DimensionsAcceptable(std::uint64_t w, std::uint64_t h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// True when the texture's pixel buffer matches its size.
inline bool Consistent(const Texture& t) {
  return !t.Empty() && DimensionsAcceptable(static_cast<std::uint64_t>(t.width), static_cast<std::uint64_t>(t.height)) &&
         t.pixels.size() == static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
}

std::optional<Texture> DecodePng(std::span<const std::uint8_t> data);
std::optional<Texture> DecodeJpeg(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> EncodePngPixels(const Texture& t);
std::vector<std::uint8_t> EncodeJpegPixels(const Texture& t, int quality);

}  // namespace engine::image::detail
