#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "image_codecs.hpp"
#include "render/band_workers.hpp"

namespace engine::image::detail {

namespace {
struct TjCloser {
  void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjCloser>;
}  // namespace

std::optional<Texture> DecodeJpeg(std::span<const std::uint8_t> data) {
  TjHandle h(tjInitDecompress());
  if (!h) return std::nullopt;
  int w = 0, ht = 0, subsamp = 0, colorspace = 0;
  const auto size = static_cast<unsigned long>(data.size());
  if (tjDecompressHeader3(h.get(), data.data(), size, &w, &ht, &subsamp, &colorspace) != 0) return std::nullopt;
  if (w <= 0 || ht <= 0 || !DimensionsAcceptable(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(ht)))
    return std::nullopt;
  Texture t;
  t.width = w;
  t.height = ht;
  t.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(ht) * 4);
  // Warnings (a truncated file, for one) count as failure: a half-downloaded
  // picture must read as broken so that it gets fetched again.
  if (tjDecompress2(h.get(), data.data(), size, t.pixels.data(), w, 0, ht, TJPF_RGBA, TJFLAG_STOPONWARNING) != 0)
    return std::nullopt;
  return t;
}

namespace {
// One compressor and one output buffer per thread, kept from picture to picture: a photo then costs the
// compression alone, not a new compressor and a buffer of the worst-case size touched page by page.
struct Encoder {
  TjHandle handle{tjInitCompress()};
  std::unique_ptr<unsigned char, decltype(&tjFree)> buffer{nullptr, &tjFree};
  unsigned long capacity = 0;
  std::vector<unsigned char> planes;  // Y, then Cb, then Cr
};

Encoder& ThisThreadsEncoder() {
  thread_local Encoder encoder;
  return encoder;
}

// Pictures this large have their colours converted and subsampled in bands on the render helpers, which
// is a third of the encoding; the compression then reads the planes.
constexpr long kBandedPixels = 256L * 1024;
constexpr int kBands = 8;

// Y, Cb and Cr planes of the picture at 4:2:0, converted band by band (bands of even rows, so that each
// chroma row comes from the same two picture rows as a whole-picture conversion takes).
bool ToPlanes(const Texture& t, std::vector<unsigned char>& planes, std::array<unsigned char*, 3>& at,
              std::array<int, 3>& strides) {
  std::size_t total = 0;
  std::array<std::size_t, 3> sizes{};
  for (int p = 0; p < 3; ++p) {
    strides[p] = tjPlaneWidth(p, t.width, TJSAMP_420);
    const int rows = tjPlaneHeight(p, t.height, TJSAMP_420);
    if (strides[p] <= 0 || rows <= 0) return false;
    sizes[p] = static_cast<std::size_t>(strides[p]) * static_cast<std::size_t>(rows);
    total += sizes[p];
  }
  planes.resize(total);
  at = {planes.data(), planes.data() + sizes[0], planes.data() + sizes[0] + sizes[1]};
  std::atomic<bool> ok{true};
  render::detail::ForEachBand(kBands, [&](int band) {
    const int y0 = (t.height * band / kBands) & ~1;
    const int y1 = band == kBands - 1 ? t.height : (t.height * (band + 1) / kBands) & ~1;
    if (y1 <= y0) return;
    unsigned char* rows[3] = {at[0] + static_cast<std::size_t>(y0) * strides[0],
                              at[1] + static_cast<std::size_t>(y0 / 2) * strides[1],
                              at[2] + static_cast<std::size_t>(y0 / 2) * strides[2]};
    Encoder& mine = ThisThreadsEncoder();
    if (!mine.handle ||
        tjEncodeYUVPlanes(mine.handle.get(), t.pixels.data() + static_cast<std::size_t>(y0) * t.width * 4, t.width,
                          t.width * 4, y1 - y0, TJPF_RGBA, rows, strides.data(), TJSAMP_420, 0) != 0)
      ok = false;
  });
  return ok;
}
}  // namespace

std::vector<std::uint8_t> EncodeJpegPixels(const Texture& t, int quality) {
  Encoder& encoder = ThisThreadsEncoder();
  if (!encoder.handle) return {};
  const unsigned long needed = tjBufSize(t.width, t.height, TJSAMP_420);
  if (needed == static_cast<unsigned long>(-1)) return {};
  if (encoder.capacity < needed) {
    encoder.buffer.reset(tjAlloc(static_cast<int>(needed)));
    encoder.capacity = encoder.buffer ? needed : 0;
    if (!encoder.buffer) return {};
  }
  unsigned char* buf = encoder.buffer.get();
  unsigned long size = encoder.capacity;
  const int q = std::clamp(quality, 1, 100);
  int rc = -1;
  std::array<unsigned char*, 3> planes{};
  std::array<int, 3> strides{};
  if (long(t.width) * t.height >= kBandedPixels && ToPlanes(t, encoder.planes, planes, strides)) {
    const unsigned char* from[3] = {planes[0], planes[1], planes[2]};
    rc = tjCompressFromYUVPlanes(encoder.handle.get(), from, t.width, strides.data(), t.height, TJSAMP_420, &buf, &size,
                                 q, TJFLAG_NOREALLOC);
  } else {
    rc = tjCompress2(encoder.handle.get(), t.pixels.data(), t.width, 0, t.height, TJPF_RGBA, &buf, &size, TJSAMP_420,
                     q, TJFLAG_NOREALLOC);
  }
  if (rc != 0 || buf != encoder.buffer.get()) return {};
  return std::vector<std::uint8_t>(buf, buf + size);
}

}  // namespace engine::image::detail
