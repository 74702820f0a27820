/*
 * Turns PNG and JPEG bytes into textures and textures back into bytes or files. Decoding picks the
 * codec from the leading bytes, not from a file name, and either reports failure or substitutes a
 * checkered placeholder. Encoding first checks that the pixel buffer fits the stated size and
 * signals failure with an empty vector, which the write functions test before they touch the disk.
 */
#include "engine/image.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/log.hpp"
#include "image_codecs.hpp"

namespace engine::image {

namespace {

bool WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Written beside the target and renamed over it, so a failed write never
  // leaves a half file where a good one was.
  std::error_code ec;
  // An error here is not examined; a directory that is still missing shows up when the file cannot
  // be opened.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  auto tmp = path;
  // The temporary name stays in the target's directory, so the rename does not have to cross file
  // systems.
  tmp += ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      log::Error("image: cannot write '" + path.string() + "'");
      out.close();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message is logged first because the remove below overwrites ec.
    log::Error("image: cannot write '" + path.string() + "': " + ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

bool CheckEncodable(const Texture& t, const char* what) {
  // The codecs read four bytes per pixel from the buffer, so a 2x3 texture must hold exactly 24
  // bytes. Empty and oversized textures fail too.
  if (detail::Consistent(t)) return true;
  log::Error(std::string("image: cannot encode ") + what + ": texture " + std::to_string(t.width) + "x" +
             std::to_string(t.height) + " with " + std::to_string(t.pixels.size()) + " pixel bytes");
  return false;
}

}  // namespace

Format Sniff(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The size is tested first so that short input is never read past its end; it falls through to
  // Unknown.
  if (data.size() >= sizeof kPng && std::memcmp(data.data(), kPng, sizeof kPng) == 0) return Format::Png;
  if (data.size() >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return Format::Jpeg;
  return Format::Unknown;
}

Texture Placeholder() {
  Texture t;
  t.width = kPlaceholderSize;
  t.height = kPlaceholderSize;
  t.pixels.resize(static_cast<std::size_t>(kPlaceholderSize) * kPlaceholderSize * 4);
  // Magenta and black checks of 2x2 pixels: unmistakable on screen.
  for (int y = 0; y < kPlaceholderSize; ++y)
    for (int x = 0; x < kPlaceholderSize; ++x) {
      std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * kPlaceholderSize + x) * 4];
      // Halving groups the pixels in pairs, and the parity of the sum alternates the checks: (0,0)
      // and (2,2) are magenta, (2,0) is black.
      const bool lit = ((x / 2) + (y / 2)) % 2 == 0;
      p[0] = lit ? 255 : 0;
      p[1] = 0;
      p[2] = lit ? 255 : 0;
      p[3] = 255;
    }
  return t;
}

// The variant for callers that must tell a broken picture from a real one; a truncated JPEG gives
// nullopt as well.
std::optional<Texture> TryDecode(std::span<const std::uint8_t> data) {
  switch (Sniff(data)) {
    case Format::Png: return detail::DecodePng(data);
    case Format::Jpeg: return detail::DecodeJpeg(data);
    case Format::Unknown: break;
  }
  return std::nullopt;
}

Texture Decode(std::span<const std::uint8_t> data) {
  // The result does not show whether decoding failed, since the placeholder is an ordinary
  // texture.
  if (auto t = TryDecode(data)) return std::move(*t);
  return Placeholder();
}

Texture DecodeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Warning("image: cannot read '" + path.string() + "'");
    return Placeholder();
  }
  // An empty file gives no bytes, sniffs as Unknown and ends as the placeholder, without the
  // warning above.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Decode(bytes);
}

std::vector<std::uint8_t> EncodePng(const Texture& texture) {
  if (!CheckEncodable(texture, "PNG")) return {};
  auto out = detail::EncodePngPixels(texture);
  if (out.empty()) log::Error("image: PNG encoding failed");
  return out;
}

std::vector<std::uint8_t> EncodeJpeg(const Texture& texture, int quality) {
  if (!CheckEncodable(texture, "JPEG")) return {};
  // Quality is clamped to 1 through 100 by the codec, so 0 encodes as 1.
  auto out = detail::EncodeJpegPixels(texture, quality);
  if (out.empty()) log::Error("image: JPEG encoding failed");
  return out;
}

bool WritePng(const Texture& texture, const std::filesystem::path& path) {
  auto bytes = EncodePng(texture);
  // If encoding fails, WriteWhole is not called and an existing file stays as it was.
  return !bytes.empty() && WriteWhole(path, bytes);
}

bool WriteJpeg(const Texture& texture, const std::filesystem::path& path, int quality) {
  auto bytes = EncodeJpeg(texture, quality);
  return !bytes.empty() && WriteWhole(path, bytes);
}

}  // namespace engine::image
