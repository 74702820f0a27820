#pragma once
// The font every text is drawn in: DejaVu Sans, from the system's fonts (scripts/setup.sh installs
// fonts-dejavu-core). The GLOWTIDE_FONT environment variable names another font file.
#include <string>

namespace engine::render {

// The file LoadFont reads by default.
std::string FontFile();
// Loads the font for every later text, in place of the one loaded before. False, with `error` saying
// which file could not be used and why, when it cannot be read as a font; the font before stays.
bool LoadFont(const std::string& file, std::string& error);
// LoadFont(FontFile()) unless a font is loaded; the first text drawn calls it.
bool EnsureFont(std::string& error);
// What the program asks at start: whether FontFile() can be read as a font, with the error LoadFont would
// give. An OpenType or TrueType file is only looked over (its tables are read when the first text is drawn);
// another kind is loaded at once.
bool CheckFont(std::string& error);

}  // namespace engine::render
