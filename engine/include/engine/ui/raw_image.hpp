#pragma once
// A UI element that shows a whole picture as it is (no sprite): the camera view of the scanners.
#include <memory>

#include "engine/image.hpp"
#include "engine/math.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

class RawImage : public Graphic {
 public:
  // None: the element shows nothing but its colour.
  std::shared_ptr<const image::Texture> texture;
  // The part of the picture shown, in normalised coordinates.
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine::ui
