#pragma once
// The three text kinds scenes use: the UI toolkit's text, the rich text renderer's UI text and its
// 3D text (a plain component in the world, not a UI element). A UI text is a label: it takes no touches
// unless made a raycast target, so a label over a button never hides the button from a finger.
#include <string>

#include "engine/math.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 14;
};

class TextPro : public Graphic {
 public:
  TextPro() { raycastTarget = false; }
  std::string text;
  float fontSize = 36.0f;
};

class TextMesh : public Component {
 public:
  std::string text;
  Color color;
  float characterSize = 1.0f;
};

}  // namespace engine::ui
