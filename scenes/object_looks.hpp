#pragma once
// How the templates' world objects look: one-shot particle effects (a burst that plays only when its owner
// plays it) and the animators that time them, shared by the games and the sticker effects.
#include <string>

#include "engine/math.hpp"
#include "engine/render/animator_controller.hpp"
#include "engine/render/particle_system.hpp"

namespace com::kelvane::glowtide::looks {

// A burst of `count` particles, all at once when played, none before.
struct Burst {
  int count = 20;
  engine::Color color;
  engine::render::MinMax size{0.02f, 0.04f};  // metres
  engine::render::MinMax speed{0.5f, 1.5f};  // metres a second
  engine::render::MinMax lifetime{0.4f, 0.6f};  // seconds
  float gravity = 0;
  engine::render::ShapeType shape = engine::render::ShapeType::Sphere;
  float angle = 25;  // degrees, for a cone
  float radius = 0.05f;  // metres
  engine::render::SimulationSpace space = engine::render::SimulationSpace::World;
};

// Makes the system play `burst` once each time it is played, and not on its own.
void SetBurst(engine::render::ParticleSystem& system, const Burst& burst);

// The animator controller of a one-shot effect (a SimpleBoardFX): resting in "idle" until the effect plays
// "fxanim", which plays the particle systems on the effect's object as it starts and, after `seconds`,
// completes the effect and puts it out of sight. None (logged) if it cannot be built.
engine::render::ControllerRef EffectController(const std::string& name, float seconds);

}  // namespace com::kelvane::glowtide::looks
