#include "scenes/object_looks.hpp"

#include <algorithm>
#include <memory>

#include "engine/log.hpp"
#include "engine/render/animator.hpp"

namespace com::kelvane::glowtide::looks {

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
  main.maxParticles = std::max(main.maxParticles, burst.count);
  system.emission.rateOverTime = 0;
  system.emission.bursts = {engine::render::ParticleSystem::Burst{0.0f, burst.count, 1, 0.01f}};
  system.shape.shapeType = burst.shape;
  system.shape.angle = burst.angle;
  system.shape.radius = burst.radius;
}

engine::render::ControllerRef EffectController(const std::string& name, float seconds) {
  // Registered once per process: the method table outlives resets.
  static const bool registered = [] {
    engine::render::RegisterAnimationMethod(
        "PlayParticles", [](engine::Component& c, const engine::render::AnimationEvent&) {
          auto* system = dynamic_cast<engine::render::ParticleSystem*>(&c);
          if (system) system->Play();
          return system != nullptr;
        });
    return true;
  }();
  (void)registered;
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
