#pragma once
// The clue-hunt medals menu. Only the header fields the configuration sets
// are here so far.
#include <array>

#include "engine/object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace com::huntthehint {

class MainMenu : public engine::Component {
 public:
  // Points-header panels: index 0 the portrait layout, 1 the landscape one.
  std::array<engine::Weak<engine::GameObject>, 2> scoreBarPanelGO;
  // Layout in use: 0 portrait, 1 landscape.
  int resMode = 0;
  // The scrolling medal list's rectangle.
  engine::Weak<engine::ui::RectTransform> scollableParent;
};

}  // namespace com::huntthehint
