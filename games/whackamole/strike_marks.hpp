#pragma once
// Authored HUD behaviour: a row of strike marks follows the game-play panel's "Strike" count, lit red from
// the left for each strike given, so the player sees how close the third is.
#include <vector>

#include "engine/object.hpp"
#include "engine/render/animator.hpp"
#include "engine/ui/graphic.hpp"
#include "games/whackamole/animation_activator.hpp"

namespace Tessaloom::Whack_A_Mole {

class StrikeMarks : public engine::Component {
 public:
  engine::Weak<engine::render::Animator> panel;
  std::vector<engine::Weak<engine::ui::Graphic>> marks;
  engine::Color given;
  engine::Color open;

 protected:
  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow() {
    const int strikes = panel ? panel->GetInteger(IntegerName(AnimationInteger::Strike)) : 0;
    for (std::size_t i = 0; i < marks.size(); ++i)
      if (marks[i]) marks[i]->color = static_cast<int>(i) < strikes ? given : open;
  }
};

}  // namespace Tessaloom::Whack_A_Mole
