#pragma once
// The mole game's small helpers that the flow does not call: the billboard that keeps an object parallel
// to the camera's view, and the components its authors use to try animations, shaders, characters and
// particles in a scene of their own.
#include <string>

#include "engine/object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/text.hpp"
#include "games/whackamole/animation_activator.hpp"

namespace Tessaloom::Whack_A_Mole {

class Billboard : public engine::Component {
 protected:
  void LateUpdate() override;
};

class AnimationTester : public engine::Component {
 public:
  AnimationTrigger trigger = AnimationTrigger::Appear;
  AnimationInteger integerName = AnimationInteger::Strike;
  int integerValue = 0;
  void TestAnimationTrigger();
  void TestAnimationInteger();
};

class ShaderTest : public engine::Component {
 public:
  engine::Weak<engine::ui::Text> outputTextField;
  engine::render::Material* material = nullptr;
  void UpdateRenderQueue(float queue);
  void UpdateOutputTextField(float queue);

 protected:
  void Awake() override;
};

class CharacterTester : public engine::Component {
 public:
  std::string characterTemplate;
  float popSpeed = 0.25f;
  float popHoldTime = 1;
  void TestActivatingCharacter();
};

class TestObjectPopping : public engine::Component {
 public:
  float heightDelta = 0;
  float speed = 0.1f;
  float direction = 1;

 protected:
  void Update() override;
};

class ParticleSystemTester : public engine::Component {
 public:
  engine::Weak<engine::render::ParticleSystem> particles;

 protected:
  void Awake() override { particles = gameObject().GetComponent<engine::render::ParticleSystem>(); }
};

}  // namespace Tessaloom::Whack_A_Mole
