/*
 * Steps particles: it spawns them, moves them, bounces them off surfaces, kills them by trigger
 * volumes and reports hits to receivers. Play, Stop, Pause and Clear change flags and lists, and
 * Simulate then runs movement, triggers, removal, emission and delivery in that order. playing_
 * means there is something to step and emitting_ that new particles are due, so a stopped system
 * runs on until its last particle is gone. Positions and velocities are stored in the space chosen
 * by main.simulationSpace and converted where world values are needed.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "animation_phase.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "engine/time.hpp"

namespace engine::render {

namespace {

constexpr float kGravity = 9.81f;
// Lifts a bounced particle off the surface, so that its next path starts in front of it.
constexpr float kSurfaceGap = 1e-4f;

std::uint32_t NameSeed(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // Zero is replaced because a xorshift state of zero would stay zero forever.
  return h ? h : 1;
}

}  // namespace

void ParticleSystem::Awake() {
  detail::Enrol(this, [](ParticleSystem& s) {
    s.Simulate(s.main.useUnscaledTime ? time::UnscaledDeltaTime() : time::DeltaTime());
  });
}

void ParticleSystem::Start() {
  // Any Play, Stop, Pause, Clear or Emit before Start sets touched_ and wins over playOnAwake: a
  // system stopped early stays stopped.
  if (main.playOnAwake && !touched_) Play(false);
}

template <typename F>
void ParticleSystem::ForSystems(bool withChildren, F&& f) {
  touched_ = true;
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleSystem* s : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
    s->touched_ = true;
    f(*s);
  }
}

void ParticleSystem::Seed() {
  // A randomSeed of zero means "derive it from the name", so equal names give equal sequences.
  rng_ = randomSeed ? randomSeed : NameSeed(gameObject().name);
  seeded_ = true;
}

float ParticleSystem::Random() {
  // xorshift32: small, fast and the same on every machine.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // Keeps the top 24 bits, which a float holds exactly: the largest result is 16777215/16777216,
  // so 1 is never returned.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// A fixed value draws no random number, so turning it into a range shifts all later draws.
float ParticleSystem::Pick(const MinMax& r) { return r.min == r.max ? r.min : r.min + (r.max - r.min) * Random(); }

void ParticleSystem::Play(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& s) {
    // A paused system only resumes; its clock and emission state stay as they were.
    if (s.paused_) {
      s.paused_ = false;
      return;
    }
    if (s.playing_ && s.emitting_) return;
    // A fresh start reseeds and so repeats the same sequence, while a restart with particles still
    // alive continues it. SetParticles can set playing_ without seeding, hence the second test.
    if (!s.playing_ || !s.seeded_) s.Seed();
    s.playing_ = true;
    s.emitting_ = true;
    s.time_ = 0;
    s.emitDebt_ = 0;
    s.firstStep_ = true;
  });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  ForSystems(withChildren, [behavior](ParticleSystem& s) {
    s.emitting_ = false;
    s.paused_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) s.particles_.clear();
    // With live particles left, playing_ stays set and Simulate clears it after the last one dies.
    if (s.particles_.empty()) s.playing_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& s) {
    if (s.playing_) s.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSystems(withChildren, [](ParticleSystem& s) {
    s.particles_.clear();
    if (!s.emitting_) s.playing_ = false;
  });
}

void ParticleSystem::Emit(int count) {
  touched_ = true;
  if (!seeded_) Seed();
  Spawn(count);
  // emitting_ is left alone: on an idle system, Simulate moves these particles but adds none.
  if (!particles_.empty()) playing_ = true;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  out = particles_;
  return static_cast<int>(out.size());
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
  // A negative limit is raised to zero before the cast, which would otherwise turn it into a huge
  // one. Particles beyond the limit are dropped from the end.
  const std::size_t n = std::min(particles.size(), static_cast<std::size_t>(std::max(0, main.maxParticles)));
  particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
  if (!particles_.empty()) playing_ = true;
}

int ParticleSystem::GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& out) const {
  out.clear();
  // The const_cast only serves the key lookup. The hits are those of the latest Simulate call.
  auto it = hits_.find(const_cast<GameObject*>(&other));
  if (it != hits_.end()) out = it->second;
  return static_cast<int>(out.size());
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return main.simulationSpace == SimulationSpace::Local ? transform().TransformPoint(p.position) : p.position;
}

Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
  return main.simulationSpace == SimulationSpace::Local ? transform().rotation() * p.velocity : p.velocity;
}

namespace {
// How far through its life the particle is, 0 at birth and 1 at its end.
float Age(const Particle& p) {
  // With a start lifetime of 4 and 3 remaining, the age is 0.25. A particle without a lifetime
  // counts as fully aged.
  return p.startLifetime > 0 ? std::clamp(1.0f - p.remainingLifetime / p.startLifetime, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().color;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Keys must be in time order. The first key at or after t closes the segment: with keys at 0
    // and 0.5, t = 0.25 blends them half and half.
    if (t > b.time) continue;
    const float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
    return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
            a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
  }
  return keys.back().color;
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  if (!colorOverLifetime.enabled) return p.startColor;
  const Color k = colorOverLifetime.color.Evaluate(Age(p));
  return {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  if (!sizeOverLifetime.enabled || sizeOverLifetime.size.length() == 0) return p.startSize;
  return p.startSize * std::max(0.0f, sizeOverLifetime.size.Evaluate(Age(p)));
}

void ParticleSystem::Spawn(int count) {
  const Transform& t = transform();
  const Quat rotation = t.rotation();
  // Particles over the limit are dropped, not owed to a later step.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < main.maxParticles; ++i) {
    Vec3 position(0.0f), direction(0.0f, 0.0f, 1.0f);
    if (shape.enabled) {
      if (shape.shapeType == ShapeType::Cone) {
        const float a = Random() * 2.0f * std::numbers::pi_v<float>;
        // The square root spreads points evenly over the disc's area; a plain random radius would
        // crowd the centre.
        const float r = std::sqrt(Random());
        position = Vec3(std::cos(a) * r * shape.radius, std::sin(a) * r * shape.radius, 0.0f);
        // The clamp keeps the tangent finite. Since r scales the lean too, a particle at the
        // centre flies straight and one at the rim leans by the full angle.
        const float spread = std::tan(glm::radians(std::clamp(shape.angle, 0.0f, 89.0f)));
        direction = glm::normalize(Vec3(std::cos(a) * r * spread, std::sin(a) * r * spread, 1.0f));
      } else if (shape.shapeType == ShapeType::Sphere) {
        // An even z with an even angle around the axis covers the sphere evenly, without crowding
        // at the poles.
        const float z = Random() * 2.0f - 1.0f, a = Random() * 2.0f * std::numbers::pi_v<float>;
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = Vec3(s * std::cos(a), s * std::sin(a), z);
        position = direction * shape.radius;
      }
    }
    Particle p;
    p.startLifetime = p.remainingLifetime = std::max(0.0f, Pick(main.startLifetime));
    p.startSize = Pick(main.startSize);
    p.startColor = main.startColor;
    const float speed = Pick(main.startSpeed);
    // World-space particles take the transform once, at birth, and do not follow it afterwards.
    if (main.simulationSpace == SimulationSpace::Local) {
      p.position = position;
      p.velocity = direction * speed;
    } else {
      p.position = t.TransformPoint(position);
      p.velocity = rotation * direction * speed;
    }
    particles_.push_back(p);
  }
}

bool ParticleSystem::FirstHit(const Vec3& a, const Vec3& b, ParticleCollisionEvent& hit) const {
  if (collision.type == CollisionType::World) {
    const Vec3 path = b - a;
    const float length = glm::length(path);
    if (length <= 0.0f) return false;
    // The trigger setting is shared by all physics queries, so it is switched off for this ray and
    // then restored.
    const bool triggers = physics::Physics::queriesHitTriggers();
    physics::Physics::SetQueriesHitTriggers(false);
    physics::RaycastHit found;
    const bool any = physics::Physics::Raycast(Ray{a, path / length}, &found, length, collision.collidesWith);
    physics::Physics::SetQueriesHitTriggers(triggers);
    if (!any || !found.collider) return false;
    hit.intersection = found.point;
    hit.normal = found.normal;
    hit.collider = &found.collider->gameObject();
    return true;
  }
  // The first crossed plane in list order wins, even if another is nearer.
  for (const Weak<GameObject>& plane : collision.planes) {
    if (!plane || !plane->activeInHierarchy()) continue;
    const Vec3 point = plane->transform().position();
    const Vec3 normal = plane->transform().up();
    const float da = glm::dot(a - point, normal), db = glm::dot(b - point, normal);
    // Only a crossing from the front, or from the plane itself, to behind it counts. With da = 3
    // and db = -1 the hit lies 3/4 along the path.
    if (da < 0.0f || db >= 0.0f) continue;
    hit.intersection = a + (b - a) * (da / (da - db));
    hit.normal = normal;
    hit.collider = plane.get();
    return true;
  }
  return false;
}

void ParticleSystem::Collide(Particle& p, Vec3 from) {
  const bool local = main.simulationSpace == SimulationSpace::Local;
  const Transform& t = transform();
  ParticleCollisionEvent hit;
  if (!FirstHit(local ? t.TransformPoint(from) : from, local ? t.TransformPoint(p.position) : p.position, hit))
    return;
  const Vec3 velocity = local ? t.rotation() * p.velocity : p.velocity;
  // Receivers get the world velocity from before the bounce.
  hit.velocity = velocity;
  if (collision.sendCollisionMessages) hits_[hit.collider].push_back(hit);
  // Splits off the part along the normal. Velocity (4, -2, 0) on normal (0, 1, 0) with dampen and
  // bounce at 0.5 becomes (2, 1, 0).
  const Vec3 vn = hit.normal * glm::dot(velocity, hit.normal);
  const Vec3 bounced = (velocity - vn) * (1.0f - collision.dampen) - vn * collision.bounce;
  const Vec3 at = hit.intersection + hit.normal * kSurfaceGap;
  p.velocity = local ? glm::inverse(t.rotation()) * bounced : bounced;
  p.position = local ? t.InverseTransformPoint(at) : at;
  // The loss is a share of the whole lifetime: 0.25 of 4 seconds takes 1. A particle brought to
  // zero is removed later in the same Simulate call.
  p.remainingLifetime -= p.startLifetime * collision.lifetimeLoss;
}

void ParticleSystem::TriggerModule::SetCollider(int index, Component* collider) {
  if (index < 0) return;
  if (collider && !As<physics::Collider>(collider)) {
    log::Error("Particle system trigger " + std::to_string(index) + ": " + collider->name() + " is not a collider");
    return;
  }
  // Slots skipped by growing the list stay empty, and a null collider empties its slot.
  if (index >= colliderCount()) colliders.resize(static_cast<std::size_t>(index) + 1);
  colliders[static_cast<std::size_t>(index)] = Weak<Component>(collider);
}

Component* ParticleSystem::TriggerModule::GetCollider(int index) const {
  return index >= 0 && index < colliderCount() ? colliders[static_cast<std::size_t>(index)].get() : nullptr;
}

void ParticleSystem::ApplyTriggers() {
  std::vector<Bounds> volumes;
  for (const Weak<Component>& c : trigger.colliders)
    if (auto* collider = As<physics::Collider>(c.get()); collider && collider->IsActiveAndEnabled())
      volumes.push_back(collider->bounds());
  // Without volumes every particle counts as outside, so there is still work unless outside is
  // ignored.
  if (volumes.empty() && trigger.outside == OverlapAction::Ignore) return;
  for (Particle& p : particles_) {
    if (p.remainingLifetime <= 0.0f) continue;
    const Vec3 at = WorldPosition(p);
    const bool inside = std::any_of(volumes.begin(), volumes.end(), [&](const Bounds& b) { return b.Contains(at); });
    // Killing only zeroes the lifetime; Simulate erases the particle right after this pass.
    if ((inside ? trigger.inside : trigger.outside) == OverlapAction::Kill) p.remainingLifetime = 0.0f;
  }
}

void ParticleSystem::Simulate(double seconds) {
  // Cleared before the early return, so a paused system does not keep reporting old hits.
  hits_.clear();
  if (paused_ || !playing_) return;
  const float dt = static_cast<float>(std::max(0.0, seconds * main.simulationSpeed));
  Vec3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
  // Local velocities need gravity in local axes, or a rotated system's particles would fall along
  // its own down.
  if (main.simulationSpace == SimulationSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
  const bool collide =
      collision.enabled && (collision.type == CollisionType::World || !collision.planes.empty());
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0.0f) continue;
    const Vec3 from = p.position;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    if (collide) Collide(p, from);
  }
  if (trigger.enabled) ApplyTriggers();
  // Removal comes before emission so that Spawn can use the freed places. New particles first move
  // in the next step.
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

  if (emitting_) {
    const double before = time_;
    time_ += dt;
    int count = 0;
    if (emission.enabled) {
      // The fraction carries over: at rate 10 and dt 0.25 the debt is 2.5, so 2 spawn and 0.5
      // stays; the next step reaches 3 and spawns 3.
      emitDebt_ += emission.rateOverTime * dt;
      count += static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<int>(emitDebt_);
      for (const Burst& b : emission.bursts)
        for (int k = 0; k < std::max(1, b.cycleCount); ++k) {
          const double at = b.time + k * b.repeatInterval;
          // A step covers the times after before, up to and including time_, so a burst on the
          // border of two steps fires once. The first step after Play includes its start too, or a
          // burst at 0 would be lost.
          if ((firstStep_ ? at >= before : at > before) && at <= time_) count += b.count;
        }
    }
    firstStep_ = false;
    if (time_ >= main.duration) {
      if (main.loop && main.duration > 0) {
        time_ = std::fmod(time_, static_cast<double>(main.duration));
        firstStep_ = true;
      } else {
        // The count gathered in this last step is still spawned below.
        emitting_ = false;
      }
    }
    Spawn(count);
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
  // Must stay last: a receiver may destroy this system, and no member may be touched after that.
  if (!hits_.empty()) Deliver();
}

void ParticleSystem::Deliver() {
  const Weak<ParticleSystem> self(this);
  // Receivers may destroy objects: everything is held weakly and checked before each call.
  auto tell = [&self](GameObject& at, GameObject& other) {
    const Weak<GameObject> target(&other);
    // Receivers are gathered before the first call, since a callback may change the component
    // list.
    std::vector<Weak<Component>> receivers;
    for (const auto& c : at.components())
      if (As<ParticleCollisionReceiver>(c.get())) receivers.emplace_back(c.get());
    for (const Weak<Component>& c : receivers) {
      if (!self || !target) return false;
      if (c) As<ParticleCollisionReceiver>(c.get())->OnParticleCollision(*target);
    }
    return static_cast<bool>(self);
  };
  // The keys are copied into weak references before any callback runs, because callbacks can
  // change hits_ or destroy its owner. Each object is handled once per step, however many
  // particles hit it.
  std::vector<Weak<GameObject>> planes;
  for (const auto& entry : hits_) planes.emplace_back(entry.first);
  for (const Weak<GameObject>& plane : planes) {
    if (!plane) continue;
    if (!tell(gameObject(), *plane) || !plane) return;
    if (!tell(*plane, gameObject())) return;
  }
}

}  // namespace engine::render
