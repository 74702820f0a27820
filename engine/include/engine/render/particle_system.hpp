#pragma once
// Particle systems: emission by rate and bursts, lifetime, start speed, size and colour, a gravity
// modifier, simulation in local or world space, and collisions with planes (each plane an object whose up
// axis is its normal). Stepped in the frame loop's animation phase, in scaled time unless told otherwise.
// Random values come from the system's own seed, so a session gives the same particles every run.
// After a step with collisions, components of the system's object that are ParticleCollisionReceivers
// hear OnParticleCollision(plane object), and receivers on the plane's object hear it with the system's
// object; GetCollisionEvents then gives the hits of that step.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine::render {

// A value picked between min and max for each particle (equal for a constant).
struct MinMax {
  float min = 0;
  float max = 0;
  MinMax() = default;
  MinMax(float constant) : min(constant), max(constant) {}  // NOLINT: a constant reads as itself
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

enum class SimulationSpace { Local, World };
enum class ShapeType { Point, Cone, Sphere };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
  Vec3 position{0.0f};  // in the simulation space
  Vec3 velocity{0.0f};
  Vec3 rotation3D{0.0f};  // degrees
  float startLifetime = 0;
  float remainingLifetime = 0;
  float startSize = 0;
  Color startColor;
};

struct ParticleCollisionEvent {
  Vec3 intersection{0.0f};  // world
  Vec3 normal{0.0f};
  Vec3 velocity{0.0f};  // world, before the bounce
  GameObject* collider = nullptr;
};

class ParticleCollisionReceiver {
 public:
  virtual ~ParticleCollisionReceiver() = default;
  virtual void OnParticleCollision(GameObject& other) = 0;
};

class ParticleSystem : public Component {
 public:
  struct MainModule {
    float duration = 5;
    bool loop = true;
    MinMax startLifetime = 5;
    MinMax startSpeed = 5;
    MinMax startSize = 1;
    Color startColor;
    float gravityModifier = 0;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
  } main;

  struct Burst {
    float time = 0;
    int count = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;
    std::vector<Burst> bursts;
  } emission;

  // Particles leave along the object's forward axis (z); a cone spreads them by `angle` from a disc of
  // `radius`, a sphere sends them every way from its surface.
  struct ShapeModule {
    bool enabled = true;
    ShapeType shapeType = ShapeType::Cone;
    float angle = 25;
    float radius = 1;
  } shape;

  struct CollisionModule {
    bool enabled = false;
    std::vector<Weak<GameObject>> planes;
    float bounce = 1;  // share of the normal speed kept, reversed
    float dampen = 0;  // share of the tangential speed lost
    float lifetimeLoss = 0;  // share of the start lifetime lost at each hit
    bool sendCollisionMessages = true;
    void AddPlane(GameObject* plane) { planes.emplace_back(plane); }
  } collision;

  struct RendererModule {
    bool enabled = true;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
  } renderer;

  // 0: taken from the object's name when the system is first played.
  std::uint32_t randomSeed = 0;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits at once, playing or not.
  void Emit(int count);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current loop of the emission.
  float time() const { return static_cast<float>(time_); }

  const std::vector<Particle>& particles() const { return particles_; }
  int GetParticles(std::vector<Particle>& out) const;
  void SetParticles(std::span<const Particle> particles);
  // The hits on `other` in the last step.
  int GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& out) const;

  Vec3 WorldPosition(const Particle& p) const;

  // One step of `seconds` (before the simulation speed); the frame loop calls it, tests may too.
  void Simulate(double seconds);

 protected:
  void Awake() override;
  void Start() override;

 private:
  template <typename F>
  void ForSystems(bool withChildren, F&& f);
  float Random();
  float Pick(const MinMax& range);
  void Seed();
  void Spawn(int count);
  void Collide(Particle& p, Vec3 from);
  void Deliver();

  std::vector<Particle> particles_;
  std::map<GameObject*, std::vector<ParticleCollisionEvent>> hits_;
  double time_ = 0;
  double emitDebt_ = 0;
  std::uint32_t rng_ = 1;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  bool seeded_ = false;
  bool touched_ = false;  // played, stopped or emitted by code before its first frame
  bool firstStep_ = true;
};

}  // namespace engine::render
