#pragma once
// Starts a 3D sticker's built-in animation on its first frame, looping on its own layer.
#include "engine/object.hpp"
#include "engine/render/legacy_animation.hpp"

class Animate3DSticker : public engine::Component {
 public:
  engine::Weak<engine::render::Animation> anim;

 protected:
  void Start() override;
};
