#include "engine/qr/decoder.hpp"

// Texts as UTF-8 std::string (the library's coming default); every user of ZXing here defines it.
#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

namespace engine::qr {

std::optional<std::string> DecodeQr(const image::Texture& picture) {
  if (picture.Empty() || picture.pixels.size() < static_cast<std::size_t>(picture.width) * picture.height * 4)
    return std::nullopt;
  // RGBA rows read in place: ZXing takes the fourth byte as padding.
  const ZXing::ImageView view(picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::RGBX);
  const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  return result.text();
}

}  // namespace engine::qr
