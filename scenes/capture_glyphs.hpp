#pragma once
// The capture screen's pictures, drawn in code as white shapes on a clear ground, so that an image's colour
// tints them: the ring of the shutter, which its recording progress also fills, and the two mode
// icons (a photo camera and a movie camera).
#include <memory>

#include "engine/ui/graphic.hpp"

namespace com::kelvane::glowtide::capture_glyphs {

// A band along the rim, the outer 31 % of the radius: the clear middle is no wider than the selected rail
// cell's square, which fills it.
std::shared_ptr<engine::ui::Sprite> Ring();
std::shared_ptr<engine::ui::Sprite> PhotoCamera();
std::shared_ptr<engine::ui::Sprite> MovieCamera();

}  // namespace com::kelvane::glowtide::capture_glyphs
