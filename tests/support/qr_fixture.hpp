#pragma once
// QR code pictures for the scanner tests, drawn with libqrencode.
#include <string>

#include "engine/image.hpp"

namespace glowtide::testing {

// A white `width` x `height` RGBA picture with the QR code of `text` in its centre, each module
// `module_pixels` wide, with the quiet zone of four modules the standard asks for.
engine::image::Texture QrPicture(const std::string& text, int width, int height, int module_pixels = 8);

}  // namespace glowtide::testing
