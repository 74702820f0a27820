#pragma once
// The tween library's ease curves (the Penner set). Progress t runs from 0 to 1;
// values outside are clamped, so every curve starts at exactly 0 and ends at exactly 1.

namespace engine {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Used by every tween that names no ease of its own.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Back overshoot and the elastic period (fraction of the run); amplitude is 1.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

// Eased value of progress t. NaN counts as 0; an unknown value eases linearly.
float Evaluate(Ease ease, float t);

}  // namespace engine
