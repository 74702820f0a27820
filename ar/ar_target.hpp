#pragma once
// Pulses a target marker between its own scale and 1.15 times it, for ever.
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class ARTarget : public engine::Component {
 public:
  float speed = 0.5f;
  engine::Vec3 scaleInit{1.0f};

  void UpdateScale(engine::Vec3 scale) { transform().localScale = scale; }

 protected:
  void Awake() override { scaleInit = transform().localScale; }
  void Start() override;
};

}  // namespace com::kelvane::glowtide
