#pragma once
// How the templates' world objects look, shared by the games, the placement objects and the sticker effects:
// plain shapes in a colour of their own for objects without a model, one-shot particle effects (a burst that
// plays only when its owner plays it) and the animators that time them.
#include <string>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/animator_controller.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"

namespace com::kelvane::glowtide::looks {

// Shapes for objects that have no model of their own, each its whole size about its centre (a plane and a
// ring lie in the x-z plane, a cylinder and a capsule stand along y).
enum class Shape { Box, Sphere, Cylinder, Capsule, Plane, Ring };

// A child of `parent` named `name` that shows `shape` at `size` in `color`, at `offset` and turned by
// `euler` degrees in the parent's space; `inner` is a ring's inner radius as a share of its outer one.
engine::GameObject* AddShape(engine::GameObject& parent, std::string name, Shape shape, engine::Vec3 size,
                             engine::Color color, engine::Vec3 offset = engine::Vec3(0.0f),
                             engine::Vec3 euler = engine::Vec3(0.0f), float inner = 0.7f);

// The shape's mesh at `size`, for an object that carries its own mesh filter.
engine::render::MeshRef ShapeMesh(Shape shape, engine::Vec3 size, float inner = 0.7f);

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
  // How each particle is drawn: a square, a soft disc or a streak along its flight.
  engine::render::ParticleShape look = engine::render::ParticleShape::Square;
};

// Makes the system play `burst` once each time it is played, and not on its own.
void SetBurst(engine::render::ParticleSystem& system, const Burst& burst);

// The animator controller of a one-shot effect (a SimpleBoardFX): resting in "idle" until the effect plays
// "fxanim", which plays the particle systems on the effect's object as it starts and, after `seconds`,
// completes the effect and puts it out of sight. None (logged) if it cannot be built.
engine::render::ControllerRef EffectController(const std::string& name, float seconds);

}  // namespace com::kelvane::glowtide::looks
