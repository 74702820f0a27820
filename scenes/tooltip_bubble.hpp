#pragma once
// The clue hunt's first-time tooltips are drawn as a speech bubble: a yellow plate with its words in ink,
// and a tail on one edge that points at what the words are about. Neither part takes touches, so what lies
// under a tooltip stays in reach.
#include <string_view>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide::tooltip_bubble {

struct Bubble {
  engine::GameObject* tail = nullptr;
  engine::GameObject* plate = nullptr;
  engine::ui::Text* words = nullptr;
};

// Which edge of the plate the tail stands on.
enum class Points { Up, Down };

inline constexpr float kTailSide = 40.0f;
// How far the tail, turned on its corner, stands out of its edge: half its diagonal.
inline constexpr float kTailReach = kTailSide * 0.70711f;

// A bubble of `size` centred in `parent`. The tail is a square turned on its corner, half of it behind the
// plate, made first so that the plate and its words are drawn over that half.
inline Bubble Make(engine::GameObject* parent, std::string_view tailName, std::string_view plateName,
                   std::string_view wordsName, engine::Vec2 size, Points points, int fontSize) {
  namespace palette = ui_building::palette;
  const float edge = (points == Points::Up ? 1.0f : -1.0f) * size.y / 2.0f;
  Bubble bubble;
  bubble.tail = &ui_building::Picture(tailName, parent, engine::Vec2(0.0f, edge), engine::Vec2(kTailSide), palette::kMark)
                     ->gameObject();
  bubble.tail->transform().SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, 45.0f));
  bubble.plate = &ui_building::Picture(plateName, parent, engine::Vec2(0.0f), size, palette::kMark)->gameObject();
  bubble.words = ui_building::Caption(wordsName, bubble.plate, engine::Vec2(0.0f), size - engine::Vec2(40.0f, 20.0f),
                                      {}, fontSize);
  bubble.words->color = palette::kInk;
  return bubble;
}

}  // namespace com::kelvane::glowtide::tooltip_bubble
