#pragma once
// QR code reading of one picture, through ZXing-cpp. Safe on any thread.
#include <optional>
#include <string>

#include "engine/image.hpp"

namespace engine::qr {

// The text of the QR code in the picture (QR codes only); none when there is none.
std::optional<std::string> DecodeQr(const image::Texture& picture);

}  // namespace engine::qr
