#pragma once
// The lobby's tiles laid out for the screen's shape. Held upright they stand in the column they are built
// in; held sideways that column would fill the screen's height at little more than half its upright size,
// so the tiles stand side by side instead, larger, with the show's event tiles grown the same from the
// screen's foot. Laid out again whenever the screen changes shape. The tiles' box grows, not the tiles,
// whose press feedback scales them back to their own size; the box and the show's tiles each carry a
// sideways zoom of `sidewaysScale`, which draws them larger.
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "framework/ui/follows_screen_shape.hpp"

namespace com::kelvane::glowtide {

class LobbyLayout : public com::kelvane::ui::FollowsScreenShape {
 public:
  // Stretched over the menu, holding the tiles.
  engine::Weak<engine::GameObject> tileBox;
  // Top of the column first; sideways, left to right.
  std::vector<engine::Weak<engine::GameObject>> tiles;
  // Stretched over the menu; sideways it grows from the middle of its foot, where its tiles stand.
  engine::Weak<engine::GameObject> showTiles;
  // Sideways: how much larger than upright (their zooms' scale), the room between two tiles and the row's height above the
  // screen's middle, in canvas units.
  float sidewaysScale = 1.6f;
  float sidewaysGap = 60.0f;
  float sidewaysRowY = 300.0f;

  // Lays the tiles out for the screen as it is now.
  void Apply() override;

 protected:
  void Start() override;

 private:
  std::vector<engine::Vec2> column_;  // the tiles' upright places, as built
};

}  // namespace com::kelvane::glowtide
