#pragma once
// Marks that slime leaves: decals where particles hit (a ring of at most 100, the oldest reused), the spray
// particles that feed them, and splat images thrown onto a screen layer that fade and are recycled.
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/graphic.hpp"

struct ParticleDecalData {
  engine::Vec3 position{0.0f};  // world
  float size = 0;
  engine::Vec3 rotation{0.0f};  // Euler angles, degrees
  engine::Color color;          // not set and not used
};

class ParticleDecalPool : public engine::Component {
 public:
  int particleLimit = 100;
  float minSize = 0.1f;
  float maxSize = 0.2f;
  engine::Weak<engine::render::ParticleSystem> splatterParticles;
  int particleDecalDataIndex = 0;
  std::vector<ParticleDecalData> particleData;
  std::vector<engine::render::Particle> particles;

  void ParticleHit(const engine::render::ParticleCollisionEvent& event);

 protected:
  void Start() override;

 private:
  void SetParticleData(const engine::render::ParticleCollisionEvent& event);
  void DisplayParticles();
};

class SprayParticles : public engine::Component, public engine::render::ParticleCollisionReceiver {
 public:
  engine::Weak<engine::render::ParticleSystem> particleSystem;
  engine::Weak<engine::render::ParticleSystem> splatterParticles;  // declared; not used
  engine::Weak<ParticleDecalPool> splatPool;
  std::vector<engine::render::ParticleCollisionEvent> collisionEvents;

  void OnParticleCollision(engine::GameObject& other) override;
  void EmitAtLocation(const engine::render::ParticleCollisionEvent&) {}

 protected:
  void Start() override;
};

class ScreenSplats : public engine::Component {
 public:
  static constexpr float kFadeTime = 1.5f;

  std::vector<engine::Weak<engine::ui::Image>> splats;  // on screen, oldest first
  std::vector<std::string> splatDecals;                 // templates of the splat images
  int maxSplats = 10;

  void RandomSplat();
  // The template a draw in [0, count − 1] picks: the nearest integer, halves to the even one.
  static int TemplateIndex(float drawn);
};
