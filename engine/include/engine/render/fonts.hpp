#pragma once
// The font every text is drawn in: DejaVu Sans, from the system's fonts (scripts/setup.sh installs
// fonts-dejavu-core). The GLOWTIDE_FONT environment variable names another font file.
#include <string>

namespace engine::ui {
class Text;
class TextPro;
}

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

// How a text lays out in its rectangle at the size it is drawn on the screen, a best fit's shrinking done:
// its em in pixels, the lines it shows, the lines its words take in the rectangle's width, and whether
// every word stands whole on one line. Fewer lines shown than taken: its last lines are cut off. For a text
// that ends in an ellipsis where its words cannot all show, these tell how its words would lay out without
// it, and `ellipsis` that it is drawn so; such a text breaks a word wider than a line with a hyphen at the
// end of each broken part, and `hyphenated` tells it does (that word is then not whole on one line).
struct TextLines {
  int pixelSize = 0;
  int shown = 0, needed = 0;
  bool wordsWhole = true;
  bool ellipsis = false;
  bool hyphenated = false;
};
// For a text on a screen-space canvas, as the next frame of the screen's size draws it.
TextLines LinesOnScreen(const ui::Text& text);
// For a rich text renderer's UI text, measured as a UI text is: `shown` counts the lines its rectangle holds,
// for its lines go on below the rectangle instead of stopping at its foot.
TextLines LinesOnScreen(const ui::TextPro& text);

}  // namespace engine::render
