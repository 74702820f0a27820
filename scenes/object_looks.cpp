/*
 * Gives objects without models a look, and sets up one-shot particle bursts with the animator that
 * times them. ShapeMesh and AddShape go through the same shape mapping and size rule, so a mesh
 * made alone matches the one on a new object. SetBurst leaves a particle system waiting for a Play
 * call, and the controller from EffectController makes that call through an animation event at the
 * start of its fxanim state.
 */
#include "scenes/object_looks.hpp"

#include <algorithm>
#include <memory>
#include <typeindex>

#include "engine/log.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide::looks {

namespace {
engine::render::PrimitiveType TypeOf(Shape shape) {
  using engine::render::PrimitiveType;
  // With no default case, a compiler can warn when a new Shape is left out; the Box after the
  // switch covers values outside the enum.
  switch (shape) {
    case Shape::Box: return PrimitiveType::Box;
    case Shape::Sphere: return PrimitiveType::Sphere;
    case Shape::Cylinder: return PrimitiveType::Cylinder;
    case Shape::Capsule: return PrimitiveType::Capsule;
    case Shape::Plane: return PrimitiveType::Plane;
    case Shape::Ring: return PrimitiveType::Ring;
  }
  return PrimitiveType::Box;
}

// The size a shape's mesh is built at: a ring's height is its thickness, from the inner radius.
engine::Vec3 MeshSize(Shape shape, engine::Vec3 size, float inner) {
  // The caller's y is replaced for a ring: at x 1 and inner 0.7 it becomes 0.5 * 1 * 0.3 = 0.15.
  // The 0.99 limit keeps the thickness above zero when inner is 1 or more.
  if (shape == Shape::Ring) size.y = 0.5f * size.x * (1.0f - std::clamp(inner, 0.0f, 0.99f));
  return size;
}

}  // namespace

engine::render::MeshRef ShapeMesh(Shape shape, engine::Vec3 size, float inner) {
  return engine::render::PrimitiveMesh(TypeOf(shape), MeshSize(shape, size, inner));
}

engine::GameObject* AddShape(engine::GameObject& parent, std::string name, Shape shape, engine::Vec3 size,
                             engine::Color color, engine::Vec3 offset, engine::Vec3 euler, float inner) {
  engine::GameObject* go = engine::World::Create(std::move(name), &parent);
  go->transform().localPosition = offset;
  go->transform().SetLocalEulerAngles(euler);
  // A ring's mesh is built once, at its thickness.
  engine::render::AddPrimitive(*go, TypeOf(shape), MeshSize(shape, size, inner), color);
  return go;
}

void SetBurst(engine::render::ParticleSystem& system, const Burst& burst) {
  auto& main = system.main;
  main.playOnAwake = false;
  main.loop = false;
  main.duration = std::max(0.1f, burst.lifetime.max);
  main.startLifetime = burst.lifetime;
  main.startSpeed = burst.speed;
  main.startSize = burst.size;
  main.startColor = burst.color;
  main.gravityModifier = burst.gravity;
  main.simulationSpace = burst.space;
  // The cap is raised when the burst needs more room and never lowered, so a larger one already
  // set stays.
  main.maxParticles = std::max(main.maxParticles, burst.count);
  system.emission.rateOverTime = 0;
  // Assigning the list replaces earlier bursts, so setting a system up again does not stack them.
  system.emission.bursts = {engine::render::ParticleSystem::Burst{0.0f, burst.count, 1, 0.01f}};
  system.shape.shapeType = burst.shape;
  system.shape.angle = burst.angle;
  system.shape.radius = burst.radius;
  system.renderer.shape = burst.look;
}

engine::render::ControllerRef EffectController(const std::string& name, float seconds) {
  // Registered once per process: the method table outlives resets.
  static const bool registered = [] {
    engine::render::RegisterAnimationMethod(
        "PlayParticles", std::type_index(typeid(engine::render::ParticleSystem)),
        [](engine::Component& c, const engine::render::AnimationEvent&) {
          auto* system = dynamic_cast<engine::render::ParticleSystem*>(&c);
          if (system) system->Play();
          return system != nullptr;
        });
    return true;
  }();
  (void)registered;
  // One string gives both the state's length and the time of the two closing events, so rounding
  // cannot set them apart: 0.5 becomes 0.500000 in all three places.
  const std::string end = std::to_string(seconds);
  std::string error;
  auto controller = engine::render::AnimatorController::Parse(
      name,
      "state idle 1 loop\nstate fxanim " + end + "\nevent fxanim 0 PlayParticles\nevent fxanim " + end +
          " OnAnimationComplete\nevent fxanim " + end + " StopFX\n",
      error);
  if (!controller) {
    engine::log::Error("Effect " + name + ": " + error);
    return nullptr;
  }
  return std::make_shared<const engine::render::AnimatorController>(std::move(*controller));
}

}  // namespace com::kelvane::glowtide::looks
