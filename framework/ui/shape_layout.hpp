#pragma once
// Pieces of a screen that stand one way on an upright screen and another on a sideways one: each is put
// in its place for the screen's shape before the first frame and again whenever the screen turns or
// resizes, so a screen opened in one shape and turned looks as it would have opened in the other.
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "framework/ui/follows_screen_shape.hpp"

namespace com::kelvane::ui {

// A rectangle's place in its parent and, for a text, the size its words are drawn at (0 leaves it).
struct RectPlace {
  engine::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  engine::Vec2 position{0.0f, 0.0f}, size{100.0f, 100.0f};
  int fontSize = 0;

  // Of `size` at `position` from the parent's centre.
  static RectPlace Centred(engine::Vec2 position, engine::Vec2 size, int fontSize = 0);
  // A strip `height` high along the parent's top, as wide as the parent.
  static RectPlace TopStrip(float height);
};

class ShapeLayout : public FollowsScreenShape {
 public:
  void Add(engine::GameObject* piece, const RectPlace& upright, const RectPlace& sideways);
  // Puts every piece in its place for the screen as it is now.
  void Apply() override;

 private:
  struct Piece {
    engine::Weak<engine::GameObject> go;
    RectPlace upright, sideways;
  };
  std::vector<Piece> pieces_;
};

// A rectangle that stands `sidewaysOffset` further along its parent on a sideways screen than upright,
// whatever size and place it is given otherwise (a picture sized to the photo it shows): moved by the
// difference whenever the screen turns. It moves `target`, which may be hidden and shown by its own
// animator, from an object that stays active, so a turn while the target is hidden still moves it.
class SidewaysShift : public FollowsScreenShape {
 public:
  engine::Weak<engine::GameObject> target;
  engine::Vec2 sidewaysOffset{0.0f, 0.0f};

  void Apply() override;

 private:
  engine::Vec2 applied_{0.0f, 0.0f};  // the offset it stands at now
};

// A box filling its parent, which fills the screen, whose content reaches `top` units above its middle:
// on a screen too short, in its units, to keep `margin` of them above that (a phone wider than 19.5:9
// held sideways draws a canvas scaled for the upright screen that large), it stands lower by as little as
// keeps them, and by `room` units at most, what it keeps free of the screen's pieces below it.
class KeepsUnderTheTop : public FollowsScreenShape {
 public:
  float top = 0.0f, margin = 0.0f, room = 0.0f;

  void Apply() override;

 private:
  float applied_ = 0.0f;  // how far it stands lower now
};

}  // namespace com::kelvane::ui
