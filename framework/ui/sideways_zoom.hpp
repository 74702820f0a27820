#pragma once
// A box over its parent for what stands along the screen's foot. Upright it is its parent and shows its
// content as built. Sideways, where a screen laid out for the upright reference is drawn at little more
// than half its upright size, its content is laid out on a box `sidewaysScale` times smaller than the
// parent and drawn that much larger about the middle of the parent's foot: it keeps its shape and stands
// out further from the foot, its words large enough to read, while the rest of the screen keeps its size.
// Laid out again whenever the screen turns or resizes.
#include "engine/object.hpp"
#include "framework/ui/follows_screen_shape.hpp"

namespace com::kelvane::ui {

class SidewaysZoom : public FollowsScreenShape {
 public:
  float sidewaysScale = 1.0f;

  // Fits the box to the screen as it is now.
  void Apply() override;
};

// Draws its object `sidewaysScale` times larger about its pivot on a sideways screen, as built upright,
// keeping its place and rectangle: the content of a scroll view grows while the view keeps its bounds and
// a drag still moves the content with the finger.
class SidewaysScale : public FollowsScreenShape {
 public:
  float sidewaysScale = 1.0f;

  void Apply() override;
};

// A row of things that fills its parent upright, as built. Sideways it is laid out `sidewaysWidth` wide in
// the middle of what its parent keeps free beside a `leftRoom` at its left and a `rightRoom` at its right,
// and when that is narrower than the row (a squarer screen than the one it was laid out for) the row is
// drawn smaller about its middle to fit, so nothing of it runs off the screen or into the rooms.
class SidewaysFitsBeside : public FollowsScreenShape {
 public:
  float sidewaysWidth = 0.0f;
  float leftRoom = 0.0f;
  float rightRoom = 0.0f;

  void Apply() override;
};

}  // namespace com::kelvane::ui
