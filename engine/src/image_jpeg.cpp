#include <turbojpeg.h>

#include <algorithm>
#include <memory>

#include "image_codecs.hpp"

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

std::vector<std::uint8_t> EncodeJpegPixels(const Texture& t, int quality) {
  // One compressor and one output buffer per thread, kept from picture to picture: a photo then costs the
  // compression alone, not a new compressor and a buffer of the worst-case size touched page by page.
  struct Encoder {
    TjHandle handle{tjInitCompress()};
    std::unique_ptr<unsigned char, decltype(&tjFree)> buffer{nullptr, &tjFree};
    unsigned long capacity = 0;
  };
  thread_local Encoder encoder;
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
  const int rc = tjCompress2(encoder.handle.get(), t.pixels.data(), t.width, 0, t.height, TJPF_RGBA, &buf, &size,
                             TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_NOREALLOC);
  if (rc != 0 || buf != encoder.buffer.get()) return {};
  return std::vector<std::uint8_t>(buf, buf + size);
}

}  // namespace engine::image::detail
