#pragma once
// The hoop's rim and net: a rim hit swings the rim bone about its local x axis by a decaying sine scaled by
// the hit's strength, a basket shakes the net bone; each plays its sound.
#include <numbers>
#include <optional>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/animation_curve.hpp"
#include "games/basketball/hoop_wobble.hpp"

namespace com::kelvane::glowtide {

class ARBasketball;

class HoopReactions : public engine::Component {
 public:
  engine::Weak<engine::GameObject> rimBoneObject;
  engine::Weak<engine::GameObject> netBoneObject;
  float maxWobbleDegrees = 5.0f;
  float wobbleTime = 2.0f;
  float wobbleSpeed = 3.0f * std::numbers::pi_v<float> / 4.0f;
  std::optional<engine::render::AnimationCurve> wobbleFadeCurve;
  engine::Vec3 netRotationDegrees{5.0f, 5.0f, 5.0f};
  float netWobbleTime = 2.0f;
  float netWobbleSpeed = 3.0f * std::numbers::pi_v<float> / 4.0f;
  std::optional<engine::render::AnimationCurve> netWobbleFadeCurve;
  std::optional<basketball::SineWobbler> wobbler;
  std::optional<basketball::SineWobbler> netWobbler;
  // The last rim hit's strength over 5.
  float bounceStrength = 0.0f;

  // `target` is not used.
  void BounceRim(ARBasketball* target, float strength);
  void SwishNet();
  // The net's shake alone: a basket's swish is the game's to play, which asks for it with the crowd.
  void ShakeNet();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace com::kelvane::glowtide
