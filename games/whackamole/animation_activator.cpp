/*
 * Drives the animator on its own object through enumerated parameters, which two tables turn into
 * the names the animator knows. Each call looks the animator up through one cached weak reference
 * and does nothing if there is none.
 */
#include "games/whackamole/animation_activator.hpp"

#include <array>
#include <string>

namespace Tessaloom::Whack_A_Mole {

namespace {
// Indexed by the enum's numeric value, so the order must match AnimationTrigger exactly; a new
// trigger needs its name at the same place and a higher count.
constexpr std::array<std::string_view, kAnimationTriggerCount> kTriggers = {
    "Appear",       "Hide",         "Idle",         "ReadySetGoAppear", "ReadySetGoHide", "ScoreAppear",
    "ScoreHide",    "StrikesAppear", "StrikesHide", "StrikesClear",     "SlimedAppear",   "SlimedHide",
    "Poise",        "Swing",        "ScoreFlair",   "TimerWarning",     "TimerNormal",    "CharacterBase"};
constexpr std::array<std::string_view, kAnimationIntegerCount> kIntegers = {"Strike", "PopUp", "Miss", "Hit"};
}  // namespace

std::string_view TriggerName(AnimationTrigger trigger) { return kTriggers[static_cast<std::size_t>(trigger)]; }
std::string_view IntegerName(AnimationInteger integer) { return kIntegers[static_cast<std::size_t>(integer)]; }

engine::render::Animator* AnimationActivator::Find() {
  // The search is repeated whenever the weak reference is empty, so an animator added later is
  // still found.
  if (!animator_) animator_ = gameObject().GetComponent<engine::render::Animator>();
  return animator_.get();
}

void AnimationActivator::RunAnimationTrigger(AnimationTrigger trigger) {
  if (auto* a = Find()) a->SetTrigger(TriggerName(trigger));
}

void AnimationActivator::RunAnimationValue(AnimationInteger integerName, int value) {
  if (auto* a = Find()) a->SetInteger(IntegerName(integerName), value);
}

void AnimationActivator::ClearTrigger(AnimationTrigger trigger) {
  if (auto* a = Find()) a->ResetTrigger(TriggerName(trigger));
}

float AnimationActivator::GetCurrentAnimationTime(int layer) {
  auto* a = Find();
  if (a == nullptr) return 0;
  const auto clips = a->GetCurrentAnimatorClipInfo(layer);
  // This is the first clip's whole length, not the time already played, and 0 when the layer has
  // no clip.
  return clips.empty() ? 0.0f : clips.front().clipLength;
}

}  // namespace Tessaloom::Whack_A_Mole
