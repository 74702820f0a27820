#pragma once
// The clue-hunt medals menu. Only the header fields the configuration sets
// are here so far.
#include <array>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace com::huntthehint {

class MainMenu : public engine::Component {
 public:
  // Offsets of a rectangle from its anchors: x, y of the left-bottom corner in
  // offsetMin, of the right-top corner in offsetMax.
  struct RectOffsets {
    engine::Vec2 offsetMin{0.0f, 0.0f};
    engine::Vec2 offsetMax{0.0f, 0.0f};
  };

  // Points-header panels: index 0 the portrait layout, 1 the landscape one.
  std::array<engine::Weak<engine::GameObject>, 2> scoreBarPanelGO;
  // Layout in use: 0 portrait, 1 landscape.
  int resMode = 0;
  // The scrolling medal list's rectangle.
  RectOffsets scollableParent;
};

}  // namespace com::huntthehint
