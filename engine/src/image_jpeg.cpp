#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <span>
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

  // The picture's rows [y0, y0 + rows) as a JPEG in `buffer`; its size, or 0.
  unsigned long Compress(const Texture& t, int y0, int rows, int quality) {
    if (!handle) return 0;
    const unsigned long needed = tjBufSize(t.width, rows, TJSAMP_420);
    if (needed == static_cast<unsigned long>(-1)) return 0;
    if (capacity < needed) {
      buffer.reset(tjAlloc(static_cast<int>(needed)));
      capacity = buffer ? needed : 0;
      if (!buffer) return 0;
    }
    unsigned char* buf = buffer.get();
    unsigned long size = capacity;
    const unsigned char* from = t.pixels.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(t.width) * 4;
    if (tjCompress2(handle.get(), from, t.width, t.width * 4, rows, TJPF_RGBA, &buf, &size, TJSAMP_420, quality,
                    TJFLAG_NOREALLOC) != 0 ||
        buf != buffer.get())
      return 0;
    return size;
  }
};

Encoder& ThisThreadsEncoder() {
  thread_local Encoder encoder;
  return encoder;
}

// Pictures this large are compressed in strips of whole 16-row MCU rows on the render helpers, and the
// strips' coded data joined into one picture with a restart marker between strips. The decoder's DC
// prediction restarts where each strip's did, so the picture decodes to the very pixels one compression of
// the whole picture gives; only the stream carries a few bytes of markers more.
constexpr long kStripedPixels = 256L * 1024;
constexpr int kStrips = 8;
constexpr int kMcuRows = 16;  // 4:2:0

// Where a baseline JPEG of one scan, as the compressor writes it, keeps its frame header and its scan.
struct Layout {
  std::size_t frame = 0;  // the SOF0 marker
  std::size_t scan = 0;   // the SOS marker
  std::size_t data = 0;   // the first byte of coded data after the scan header
};

// False for anything the joining does not know: a restart interval of its own, a coding other than
// baseline Huffman, no end marker.
bool Parse(std::span<const unsigned char> jpeg, Layout& layout) {
  const std::size_t n = jpeg.size();
  if (n < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 || jpeg[n - 2] != 0xFF || jpeg[n - 1] != 0xD9) return false;
  for (std::size_t at = 2; at + 4 <= n;) {
    if (jpeg[at] != 0xFF) return false;
    const unsigned char marker = jpeg[at + 1];
    const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > n - 2) return false;
    if (marker == 0xC0) {
      if (length < 8) return false;
      layout.frame = at;
    } else if (marker == 0xDD || (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                  marker != 0xCC)) {
      return false;
    } else if (marker == 0xDA) {
      layout.scan = at;
      layout.data = at + 2 + length;
      return layout.frame != 0 && length >= 8;
    }
    at += 2 + length;
  }
  return false;
}

// The strips as one picture of `height` rows with a restart every `interval` MCUs, or nothing when the
// strips' tables or headers differ (the compressor told by its environment to optimise its tables, say).
std::vector<std::uint8_t> Join(const std::vector<std::span<const unsigned char>>& strips, int height,
                               unsigned interval) {
  std::vector<Layout> layouts(strips.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    if (!Parse(strips[i], layouts[i])) return {};
    total += strips[i].size() - layouts[i].data;  // coded data and a marker after it
  }
  const Layout& first = layouts.front();
  const std::span<const unsigned char> head = strips.front();
  const auto same = [&](std::size_t i) {
    const Layout& l = layouts[i];
    // Everything before the coded data but the frame's height.
    return l.frame == first.frame && l.data == first.data &&
           std::equal(head.begin(), head.begin() + std::ptrdiff_t(first.frame + 5), strips[i].begin()) &&
           std::equal(head.begin() + std::ptrdiff_t(first.frame + 7), head.begin() + std::ptrdiff_t(first.data),
                      strips[i].begin() + std::ptrdiff_t(first.frame + 7));
  };
  for (std::size_t i = 1; i < strips.size(); ++i)
    if (!same(i)) return {};
  std::vector<std::uint8_t> out;
  out.reserve(first.data + 6 + total);
  out.insert(out.end(), head.begin(), head.begin() + std::ptrdiff_t(first.frame + 5));
  out.push_back(static_cast<std::uint8_t>(height >> 8));
  out.push_back(static_cast<std::uint8_t>(height & 0xFF));
  out.insert(out.end(), head.begin() + std::ptrdiff_t(first.frame + 7), head.begin() + std::ptrdiff_t(first.scan));
  const std::uint8_t restart[] = {0xFF, 0xDD, 0x00, 0x04, static_cast<std::uint8_t>(interval >> 8),
                                  static_cast<std::uint8_t>(interval & 0xFF)};
  out.insert(out.end(), std::begin(restart), std::end(restart));
  out.insert(out.end(), head.begin() + std::ptrdiff_t(first.scan), head.begin() + std::ptrdiff_t(first.data));
  for (std::size_t i = 0; i < strips.size(); ++i) {
    out.insert(out.end(), strips[i].begin() + std::ptrdiff_t(layouts[i].data), strips[i].end() - 2);
    out.push_back(0xFF);
    out.push_back(i + 1 == strips.size() ? 0xD9 : static_cast<std::uint8_t>(0xD0 + i % 8));
  }
  return out;
}

// Strips of whole MCU rows, each compressed by whichever thread claims it into a buffer of that strip's own.
std::vector<std::uint8_t> CompressInStrips(const Texture& t, int quality) {
  const int mcuRows = (t.height + kMcuRows - 1) / kMcuRows;
  const int stripMcuRows = (mcuRows + kStrips - 1) / kStrips;
  const int stripRows = stripMcuRows * kMcuRows;
  const int count = (t.height + stripRows - 1) / stripRows;
  const unsigned interval = unsigned((t.width + kMcuRows - 1) / kMcuRows) * unsigned(stripMcuRows);
  if (count < 2 || interval > 0xFFFF) return {};
  // Kept from picture to picture, as the encoders' own buffers are.
  // (A thread-local is named, not captured, by the job: the helpers reach it through this reference.)
  thread_local std::vector<std::vector<unsigned char>> kept;
  std::vector<std::vector<unsigned char>>& coded = kept;
  coded.resize(static_cast<std::size_t>(count));
  std::atomic<bool> ok{true};
  render::detail::ForEachBand(count, [&](int i) {
    const int y0 = i * stripRows, rows = std::min(stripRows, t.height - y0);
    Encoder& mine = ThisThreadsEncoder();
    const unsigned long size = mine.Compress(t, y0, rows, quality);
    if (size == 0) {
      ok = false;
      return;
    }
    coded[static_cast<std::size_t>(i)].assign(mine.buffer.get(), mine.buffer.get() + size);
  });
  if (!ok) return {};
  std::vector<std::span<const unsigned char>> strips(coded.begin(), coded.end());
  return Join(strips, t.height, interval);
}
}  // namespace

std::vector<std::uint8_t> EncodeJpegPixels(const Texture& t, int quality) {
  const int q = std::clamp(quality, 1, 100);
  if (long(t.width) * t.height >= kStripedPixels) {
    std::vector<std::uint8_t> joined = CompressInStrips(t, q);
    if (!joined.empty()) return joined;
  }
  Encoder& encoder = ThisThreadsEncoder();
  const unsigned long size = encoder.Compress(t, 0, t.height, q);
  if (size == 0) return {};
  return std::vector<std::uint8_t>(encoder.buffer.get(), encoder.buffer.get() + size);
}

}  // namespace engine::image::detail
