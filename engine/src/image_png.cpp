/*
 * Converts between PNG bytes in memory and tightly packed 8-bit RGBA textures through libpng's
 * simplified API, reporting failure as nullopt when decoding and as an empty vector when encoding.
 */
#include <png.h>

#include "image_codecs.hpp"

namespace engine::image::detail {

std::optional<Texture> DecodePng(std::span<const std::uint8_t> data) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) {
    png_image_free(&img);
    return std::nullopt;
  }
  // Checked on the header alone, before its dimensions size the pixel buffer.
  if (!DimensionsAcceptable(img.width, img.height)) {
    png_image_free(&img);
    return std::nullopt;
  }
  // Set after the header read, which fills in the file's own format; finish_read then converts to
  // four bytes a pixel, so 2x3 needs 24.
  img.format = PNG_FORMAT_RGBA;
  Texture t;
  t.width = static_cast<int>(img.width);
  t.height = static_cast<int>(img.height);
  t.pixels.resize(PNG_IMAGE_SIZE(img));
  // finish_read frees the image's internals itself, on success and on failure.
  if (!png_image_finish_read(&img, nullptr, t.pixels.data(), 0, nullptr)) return std::nullopt;
  return t;
}

std::vector<std::uint8_t> EncodePngPixels(const Texture& t) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(t.width);
  img.height = static_cast<png_uint_32>(t.height);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // A null-buffer pass that only measures the encoded size, so the second write has room enough.
  if (!png_image_write_get_memory_size(img, size, 0, t.pixels.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, t.pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace engine::image::detail
