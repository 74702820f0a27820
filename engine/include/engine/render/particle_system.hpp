#pragma once
// Particle systems: emission by rate and bursts, lifetime, start speed, size and colour, a gravity
// modifier, simulation in local or world space, and collisions with planes (each plane an object whose up
// axis is its normal). Stepped in the frame loop's animation phase, in scaled time unless told otherwise.
// With the World collision type they hit the physics colliders instead. Random values come from the system's
// own seed, so a session gives the same particles every run.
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
#include "engine/render/animation_curve.hpp"
#include "engine/render/texture.hpp"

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
// Planes: the listed plane objects; World: the physics colliders (triggers left out) on collidesWith.
enum class CollisionType { Planes, World };

// Colours along a particle's life, keys in time order at fractions of it (0 born, 1 at its end), straight between keys and
// held before the first and after the last; white without keys.
struct Gradient {
  struct Key {
    float time = 0;
    Color color;
  };
  std::vector<Key> keys;
  Color Evaluate(float time) const;
};

// How each particle is drawn: a square, a round soft-edged disc, or a streak along its velocity (as long as
// the way it travels in `streakSeconds`, as wide as its size), each in its colour, or the renderer's texture
// tinted by its colour in that shape's place.
enum class ParticleShape { Square, Disc, Streak };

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
    CollisionType type = CollisionType::Planes;
    std::vector<Weak<GameObject>> planes;
    std::uint32_t collidesWith = 0xffffffffu;  // layers, for World
    float bounce = 1;  // share of the normal speed kept, reversed
    float dampen = 0;  // share of the tangential speed lost
    float lifetimeLoss = 0;  // share of the start lifetime lost at each hit
    bool sendCollisionMessages = true;
    void AddPlane(GameObject* plane) { planes.emplace_back(plane); }
  } collision;

  // Colliders (physics components) that particles are tested against each step, inside meaning within the
  // collider's world bounds: a particle inside any of them, or outside all of them, is killed or left be.
  enum class OverlapAction { Ignore, Kill };
  struct TriggerModule {
    bool enabled = false;
    OverlapAction inside = OverlapAction::Kill;
    OverlapAction outside = OverlapAction::Ignore;
    std::vector<Weak<Component>> colliders;
    // The list grows to reach `index`; a component that is not a collider is logged and left out.
    void SetCollider(int index, Component* collider);
    Component* GetCollider(int index) const;
    int colliderCount() const { return static_cast<int>(colliders.size()); }
  } trigger;

  // The start colour times this over each particle's life.
  struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
  } colorOverLifetime;
  // The start size times this curve over each particle's life (time 0 to 1).
  struct SizeOverLifetimeModule {
    bool enabled = false;
    AnimationCurve size;
  } sizeOverLifetime;

  struct RendererModule {
    bool enabled = true;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    ParticleShape shape = ParticleShape::Square;
    float streakSeconds = 0.05f;
    TextureRef texture;  // none: the shape in the particle's colour
    // Drawn on the screen after its canvases, over every UI, by the cameras that see it: for an effect that
    // celebrates what a popup shows. Pictures of the cameras alone (captures) draw it with the rest.
    bool overCanvases = false;
    // Over the canvases only: UI objects it falls behind, as the words and buttons of what it celebrates.
    // While it has particles in the air they are drawn, with all they hold, after the effects over the
    // canvases instead of in their canvas's turn.
    std::vector<Weak<GameObject>> fallsBehind;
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
  // Velocity in world space.
  Vec3 WorldVelocity(const Particle& p) const;
  // What the particle shows now: its start colour and size through the over-lifetime modules.
  Color CurrentColor(const Particle& p) const;
  float CurrentSize(const Particle& p) const;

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
  // The first surface between the two world points, if any.
  bool FirstHit(const Vec3& a, const Vec3& b, ParticleCollisionEvent& hit) const;
  void Deliver();
  void ApplyTriggers();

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
