#pragma once
// Buttons and words kept large enough to press and read on a small phone. The screens are laid out for a
// large upright phone, so on a screen whose short side is 768 pixels or fewer (720x1280, 750x1334, 1280x720,
// 1024x768) the canvas draws them at two thirds of that size upright and little more than a third sideways:
// a button built 140 units high is 52 pixels there, and small words 11 pixels to the em. Any other screen
// keeps them as built. Each is made again when the screen turns or resizes, and when its screen sets
// the size afresh.
#include <limits>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "framework/ui/follows_screen_shape.hpp"

namespace com::kelvane::ui {

// Whether the screen now is one that small.
bool SmallScreen();

// Screen pixels to a unit of `go`'s rectangle as the screen's shape has them: the canvas's scale, the
// sideways zooms over it and a row drawn smaller to keep off the screen's sides, leaving out what moves by
// itself (a popup growing in, a carousel's cells).
float PixelsPerUnit(engine::GameObject& go);

// A row of items laid out about the screen's middle (a list whose items keep their own widths, `spacing`
// apart) that is drawn smaller about its middle wherever, at its own size, it would come nearer than
// `margin` canvas units to the screen's sides; where it keeps that margin it is drawn as built. Sizes kept
// to be read and pressed below it count its scale.
class RowKeepsOffTheSides : public FollowsScreenShape {
 public:
  float margin = 0.0f;
  float spacing = 0.0f;

  void Apply() override;
  // The scale it draws the row at now.
  float Scale() const { return scale_; }

 protected:
  // Items added or taken away, or grown, since.
  bool Stale() const override { return Width() != width_; }

 private:
  float Width() const;
  float scale_ = 1.0f, width_ = 0.0f;
};

// A small phone's screen grows the button about its middle until it is `fingertip` pixels both ways; with
// `keepShape`, both ways by the same share (a picture drawn in its own shape inside it grows with it). One
// that `grows` only across or only upwards holds words: a text's box or a bubble made wide or tall enough
// for its words at their raised size.
class FingertipSize : public FollowsScreenShape {
 public:
  enum class Grows { BothWays, WidthOnly, HeightOnly };
  float fingertip = 60.0f;
  bool keepShape = false;
  Grows grows = Grows::BothWays;
  // How far, in units of its rectangle, its foot may go down and its top up as it grows about its middle;
  // what it grows past that goes the other way, so that two buttons one above the other keep a gap. Its
  // sides likewise, so that one in a corner keeps its gap from the screen's edges.
  float roomBelow = std::numeric_limits<float>::infinity(), roomAbove = std::numeric_limits<float>::infinity();
  float roomLeft = std::numeric_limits<float>::infinity(), roomRight = std::numeric_limits<float>::infinity();
  // The rooms hold on a sideways screen only: upright it grows about its middle.
  bool roomsSidewaysOnly = false;
  // Grows on any screen that draws it under `fingertip` pixels, not only a small phone's: a button built
  // small that a large phone turned sideways draws smaller still.
  bool anyScreen = false;

  // Sizes the button for the screen as it is now.
  void Apply() override;

 protected:
  bool Stale() const override;

 private:
  // What was added to the button's size delta and anchored position, and the values that left them.
  engine::Vec2 grown_{0.0f}, shifted_{0.0f}, sizeSet_{0.0f}, placeSet_{0.0f};
};

// A small phone's screen draws the words of the text on its object `em` pixels to the em at least. With
// `wholeDownTo`, a best-fitting text that would not show whole at that em (its last lines cut off, or a word
// broken) may go down as far as that many pixels to the em instead, where it shows whole there: its best fit
// then takes the largest size that does. One that shows whole at neither keeps its em, unless it ends in an
// ellipsis where its words stop showing: it goes down as far, to show as many of them as it can.
class ReadableSize : public FollowsScreenShape {
 public:
  int em = 14;
  int wholeDownTo = 0;

  // Sizes the words for the screen as it is now.
  void Apply() override;

 protected:
  bool Stale() const override;

 private:
  // The sizes this set, and those they were set over (the screen's own).
  float sizeSet_ = 0.0f, leastSet_ = 0.0f, built_ = 0.0f, builtLeast_ = 0.0f;
  bool raised_ = false;
  // With `wholeDownTo`: the words and the box they were fitted to.
  std::string fittedText_;
  engine::Vec2 fittedBox_{0.0f};
};

// A plate with its words along its top and a row of buttons along its foot (a game's instruction pages). On a
// small phone the row's buttons grow about their middles and the words are raised: where a grown button
// would reach into the words, the words rise by half its growth; where it would stand past the plate's foot
// or side, the foot goes down or the sides out by that half; and where the longest of `pages` at its raised size needs more lines
// than the words' box holds, the box and the plate grow upwards by the lines missing. Where nothing would
// overlap or be cut, nothing moves. Words and buttons that are the plate's own children move with it, so such a
// plate grows as far up as down, about its middle. Lines missing are measured for words of an `engine::ui::Text`.
// It goes on the screen after its pieces, so that it lays out after them.
class PlateFitsItsRow : public FollowsScreenShape {
 public:
  engine::Weak<engine::GameObject> plate, words, button;
  engine::Vec2 buttonSize{0.0f};  // the row's buttons as built; `button` is the one at the row's end
  std::vector<std::string> pages;

  void Apply() override;

 private:
  struct Placed {
    engine::Vec2 size{0.0f}, place{0.0f};
  };
  // What was added to the plate's and the words' size and place, and the values that left them.
  Placed plateAdded_, wordsAdded_, plateSet_, wordsSet_;
  bool moved_ = false;
};

}  // namespace com::kelvane::ui
