/*
 * Encodes text as a QR code and paints it centred, black on white, into an RGBA picture, throwing
 * when encoding fails or the margin is too narrow.
 */
#include "tests/support/qr_fixture.hpp"

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace glowtide::testing {

engine::image::Texture QrPicture(const std::string& text, int width, int height, int module_pixels) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code) throw std::runtime_error("libqrencode cannot encode the text");
  engine::image::Texture t;
  t.width = width;
  t.height = height;
  // White and opaque throughout, so the loops blacken only dark modules and leave alpha at 255.
  t.pixels.assign(static_cast<std::size_t>(width) * height * 4, 255);
  const int side = code->width * module_pixels;
  const int x0 = (width - side) / 2, y0 = (height - side) / 2;
  // Keeps the four-module quiet zone readers need: 21 modules at 4 pixels make 84, so 116 pixels
  // pass (margin 16) and 115 throw.
  if (x0 < 4 * module_pixels || y0 < 4 * module_pixels) throw std::runtime_error("the picture is too small for the code");
  for (int my = 0; my < code->width; ++my)
    for (int mx = 0; mx < code->width; ++mx) {
      if ((code->data[my * code->width + mx] & 1) == 0) continue;  // bit 0: a dark module
      for (int y = 0; y < module_pixels; ++y)
        for (int x = 0; x < module_pixels; ++x) {
          std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y0 + my * module_pixels + y) * width + x0 +
                                       mx * module_pixels + x) * 4];
          p[0] = p[1] = p[2] = 0;
        }
    }
  return t;
}

}  // namespace glowtide::testing
