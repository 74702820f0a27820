#pragma once
// A decaying sine wobble stepped by its owner once per frame: the phase advances by a fixed step per frame
// and the swing fades over `fadeTime` seconds of game time, along a curve when one is given, else linearly.
// The hoop's own copy; the shared motion-effects piece may take its place.
#include <optional>

#include "engine/render/animation_curve.hpp"

namespace com::kelvane::glowtide::basketball {

class SineWobbler {
 public:
  SineWobbler(float fadeTime, float increment, std::optional<engine::render::AnimationCurve> fadeCurve)
      : fadeTime_(fadeTime), increment_(increment), fadeCurve_(std::move(fadeCurve)) {}

  // From phase 0, now.
  void Start();
  void Update();
  float currentvalue() const;
  bool isActive() const { return active_; }

 private:
  float Elapsed() const;

  float sinValue_ = 0.0f;
  float fadeTime_;
  double startTime_ = 0.0;
  float increment_;
  std::optional<engine::render::AnimationCurve> fadeCurve_;
  bool active_ = false;
};

}  // namespace com::kelvane::glowtide::basketball
