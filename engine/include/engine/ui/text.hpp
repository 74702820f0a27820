#pragma once
// The three text kinds scenes use: the UI toolkit's text, the rich text renderer's UI text and its
// 3D text (a plain component in the world, not a UI element). A UI text is a label: it takes no touches
// unless made a raycast target, so a label over a button never hides the button from a finger. UI texts are
// drawn in their colour and size inside their rectangle; "<color=#RRGGBB>" .. "</color>" colours a part of a
// rich text, and the "<b>", "<i>" and "<size=N>" tags are read and left out.
#include <string>

#include "engine/math.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

// Where the lines sit in the rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// Wrap: lines break between words (inside a word too long for a line) to stay inside the width.
enum class HorizontalWrapMode { Wrap, Overflow };
// Truncate: lines that do not fit the height are not drawn (the first line always is).
enum class VerticalWrapMode { Truncate, Overflow };

// Dark grey unless given a colour, as the toolkit's texts are.
class Text : public Graphic {
 public:
  Text() {
    raycastTarget = false;
    color = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
  }
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool supportRichText = true;
  // Drawn at the largest size from fontSize down to resizeTextMinSize at which every line fits the
  // rectangle and no word is broken, for words whose length is not known when the screen is made; at
  // resizeTextMinSize when none fits.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  // A word wider than a line at the size drawn breaks over lines with a hyphen after each broken part; where
  // its words still cannot all show (lines past the rectangle's foot), the text shown stops at the last line
  // that fits and ends in an ellipsis, instead of losing lines with no mark. Words that fit are drawn as
  // without it.
  bool ellipsis = false;
  // Drawn behind the lines shown, across the rectangle and as high as they stand, when not clear: a plate
  // that keeps a name of one line or three readable over any picture without covering more of it.
  Color backdrop{0.0f, 0.0f, 0.0f, 0.0f};
  // Drawn round each glyph, a twentieth of the em wide, when not clear: an edge that keeps light figures
  // readable over a light picture without a plate over more of it.
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};
};

// Its lines go on below the rectangle when they do not fit.
class TextPro : public Graphic {
 public:
  TextPro() { raycastTarget = false; }
  std::string text;
  float fontSize = 36.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool enableWordWrapping = true;
};

// Drawn flat in its object's plane, over what its camera drew, its anchor at the object's position: a line's
// em is characterSize x fontSize / 10 in the object's units (a fontSize of 0 stands for 13).
class TextMesh : public Component {
 public:
  std::string text;
  Color color;
  float characterSize = 1.0f;
  int fontSize = 0;
  TextAnchor anchor = TextAnchor::UpperLeft;
  // As a UI text's.
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine::ui
