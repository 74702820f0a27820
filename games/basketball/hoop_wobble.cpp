/*
 * Multiplies a sine by a fading envelope: the phase moves once per Update call, while the envelope
 * follows the game time since Start.
 */
#include "games/basketball/hoop_wobble.hpp"

#include <cmath>
#include <numbers>

#include "engine/time.hpp"

namespace com::kelvane::glowtide::basketball {

void SineWobbler::Start() {
  startTime_ = engine::time::Time();
  sinValue_ = 0.0f;
  active_ = true;
}

void SineWobbler::Update() {
  // Wrapping keeps the phase below one turn: in steps of 3π/4, the third gives 9π/4, stored as
  // π/4.
  sinValue_ = std::fmod(sinValue_ + increment_, 2.0f * std::numbers::pi_v<float>);
  if (Elapsed() > fadeTime_) active_ = false;
}

float SineWobbler::Elapsed() const { return static_cast<float>(engine::time::Time() - startTime_); }

// A fade time of 0 or less counts as fully elapsed, so the linear envelope is 0.
float SineWobbler::currentvalue() const {
  const float t = fadeTime_ > 0.0f ? Elapsed() / fadeTime_ : 1.0f;
  const float envelope = fadeCurve_ ? fadeCurve_->Evaluate(t) : 1.0f - t;
  return envelope * std::sin(sinValue_);
}

}  // namespace com::kelvane::glowtide::basketball
