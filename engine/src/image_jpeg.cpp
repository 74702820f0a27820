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
  TjHandle h(tjInitCompress());
  if (!h) return {};
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(h.get(), t.pixels.data(), t.width, 0, t.height, TJPF_RGBA, &buf, &size, TJSAMP_420,
                             std::clamp(quality, 1, 100), 0);
  std::vector<std::uint8_t> out;
  if (rc == 0 && buf) out.assign(buf, buf + size);
  tjFree(buf);
  return out;
}

}  // namespace engine::image::detail
