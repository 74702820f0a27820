#pragma once
// Where the power slider stands for the screen's shape. Upright the goal mouth reaches down behind the
// waiting ball and the ball fills the foot's middle, so the bar stands up the lower right edge, below the
// targets and the blimp's flight and beside the ball, and runs from the empty bottom to the full top (a
// higher kick); sideways it lies along the foot in the lower right corner. Its handle and the last shot's
// marker follow the way it runs.
#include "engine/object.hpp"
#include "engine/ui/slider.hpp"
#include "framework/ui/follows_screen_shape.hpp"
#include "framework/ui/shape_layout.hpp"
#include "games/football/ball.hpp"

namespace FootballGame {

class PowerSliderLayout : public com::kelvane::ui::FollowsScreenShape {
 public:
  com::kelvane::ui::RectPlace upright, sideways;
  engine::Weak<engine::ui::Slider> slider;
  engine::Weak<SliderDrag> drag;
  engine::Weak<engine::GameObject> handle, marker;
  // How much of the bar's length the handle travels, and the marker's size along it.
  float handleTravel = 0.95f;
  float markerThickness = 20.0f;

  void Apply() override;
  // The handle where `value` (0 to 1) stands along the bar.
  void PlaceHandle(float value);
};

}  // namespace FootballGame
