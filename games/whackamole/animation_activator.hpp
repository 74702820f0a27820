#pragma once
// The mole game's one way to drive an animator: trigger and integer parameters by their enumerated names.
#include <string_view>

#include "engine/object.hpp"
#include "engine/render/animator.hpp"

namespace Tessaloom::Whack_A_Mole {

enum class AnimationTrigger {
  Appear, Hide, Idle, ReadySetGoAppear, ReadySetGoHide, ScoreAppear, ScoreHide, StrikesAppear, StrikesHide,
  StrikesClear, SlimedAppear, SlimedHide, Poise, Swing, ScoreFlair, TimerWarning, TimerNormal, CharacterBase,
};
inline constexpr int kAnimationTriggerCount = 18;
enum class AnimationInteger { Strike, PopUp, Miss, Hit };
inline constexpr int kAnimationIntegerCount = 4;

std::string_view TriggerName(AnimationTrigger trigger);
std::string_view IntegerName(AnimationInteger integer);

class AnimationActivator : public engine::Component {
 public:
  void RunAnimationTrigger(AnimationTrigger trigger);
  void RunAnimationValue(AnimationInteger integerName, int value);
  void ClearTrigger(AnimationTrigger trigger);
  // Seconds of the clip now playing on the layer; 0 without an animator.
  float GetCurrentAnimationTime(int layer);

 private:
  engine::render::Animator* Find();
  engine::Weak<engine::render::Animator> animator_;
};

}  // namespace Tessaloom::Whack_A_Mole
