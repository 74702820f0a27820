/*
 * Turns particle collisions into lasting decals, and drops fading splat images onto a UI layer. A
 * collision reaches SprayParticles, which fetches its events and passes them one by one to the
 * pool. The pool overwrites one slot per event and then hands its whole particle array to the
 * display system. ScreenSplats stands apart from that path and keeps its own list of copies.
 */
#include "effects/particle_decals.hpp"

#include <cmath>
#include <limits>

#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/screen.hpp"
#include "engine/tween.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"

using engine::Vec2;
using engine::Vec3;

void ParticleDecalPool::Start() {
  // A negative limit counts as zero, which leaves both arrays empty; ParticleHit then ignores
  // every hit.
  const auto limit = static_cast<std::size_t>(std::max(0, particleLimit));
  particleData.assign(limit, ParticleDecalData{});
  // Decals take the display system's colour and never age: how they look is the system's setting.
  engine::render::Particle decal;
  decal.startSize = 0;
  decal.startLifetime = decal.remainingLifetime = std::numeric_limits<float>::max();
  if (auto* system = splatterParticles.get()) decal.startColor = system->main.startColor;
  particles.assign(limit, decal);
}

void ParticleDecalPool::ParticleHit(const engine::render::ParticleCollisionEvent& event) {
  if (particleData.empty()) return;
  SetParticleData(event);
  DisplayParticles();
}

void ParticleDecalPool::SetParticleData(const engine::render::ParticleCollisionEvent& event) {
  // The index wraps before the write, so it may equal the size between hits: with 100 slots, the
  // 100th hit fills slot 99 and leaves 100, and the next goes to slot 0. The array must not be
  // empty here.
  if (particleDecalDataIndex >= static_cast<int>(particleData.size())) particleDecalDataIndex = 0;
  ParticleDecalData& d = particleData[particleDecalDataIndex];
  d.position = event.intersection;
  const Vec3 e = engine::EulerFromQuat(engine::LookRotation(event.normal));
  // Taking 180 off the pitch at the same yaw reverses the forward axis, so it points into the
  // surface.
  d.rotation = Vec3(e.x - 180.0f, e.y, engine::random::Range(0.0f, 360.0f));
  d.size = engine::random::Range(minSize, maxSize);
  ++particleDecalDataIndex;
}

void ParticleDecalPool::DisplayParticles() {
  // Slots not hit yet are submitted too, at size 0. Both arrays must keep the same length.
  for (std::size_t i = 0; i < particleData.size(); ++i) {
    particles[i].position = particleData[i].position;
    particles[i].rotation3D = particleData[i].rotation;
    particles[i].startSize = particleData[i].size;
  }
  if (auto* system = splatterParticles.get()) system->SetParticles(particles);
}

void SprayParticles::Start() {
  if (!particleSystem) particleSystem = gameObject().GetComponent<engine::render::ParticleSystem>();
  collisionEvents.clear();
}

void SprayParticles::OnParticleCollision(engine::GameObject& other) {
  engine::render::ParticleSystem* system = particleSystem.get();
  ParticleDecalPool* pool = splatPool.get();
  if (!system || !pool) return;
  system->GetCollisionEvents(other, collisionEvents);
  for (const auto& event : collisionEvents) pool->ParticleHit(event);
}

int ScreenSplats::TemplateIndex(float drawn) { return static_cast<int>(std::nearbyint(drawn)); }

void ScreenSplats::RandomSplat() {
  if (splatDecals.empty()) {
    engine::log::Error("ScreenSplats: no splat templates to copy");
    return;
  }
  // The end templates get half the range of an inner one: with three, draws run from 0 to 2, and
  // index 1 takes about half of them.
  const int index = TemplateIndex(engine::random::Range(0.0f, static_cast<float>(splatDecals.size() - 1)));
  engine::GameObject* copy = engine::Templates::Instantiate(splatDecals[index], &gameObject());
  auto* image = copy ? copy->GetComponent<engine::ui::Image>() : nullptr;
  if (!image) {
    engine::log::Error("ScreenSplats: template \"" + splatDecals[index] + "\" gives no splat image");
    if (copy) engine::World::Destroy(copy);
    return;
  }
  copy->SetActive(true);
  const float width = static_cast<float>(engine::screen::Width());
  const float height = static_cast<float>(engine::screen::Height());
  const float x = engine::random::Range(0.0f, width);
  float y = engine::random::Range(0.0f, 0.2f * height);
  // Near the sides splats may reach 40% of the height instead of 20%: at width 1000, x = 100 turns
  // y = 300 into 600.
  if (x <= 0.15f * width || x >= 0.85f * width) y *= 2.0f;
  // (x, y) is a point on the screen, counted from its lower-left corner: the copy is put there whatever
  // the template's anchors, measured from the layer's lower-left corner in the layer's own units.
  const auto& layer = engine::ui::RectTransform::Ensure(gameObject());
  const engine::Rect area = layer.rect();
  auto& placed = engine::ui::RectTransform::Ensure(*copy);
  placed.anchorMin = placed.anchorMax = Vec2(0.0f, 0.0f);
  placed.SetAnchoredPosition(layer.ScreenPointToLocal({x, y}) - Vec2(area.x, area.y));
  copy->transform().localRotation = engine::AngleAxis(engine::random::Range(-30.0f, 30.0f), Vec3(0, 0, 1));
  const float s = engine::random::Range(0.5f, 1.3f);
  copy->transform().localScale = Vec3(s, s, 1.0f);
  splats.emplace_back(image);
  // Recycling can destroy the image before its fade ends, so the tween holds it weakly.
  const engine::Weak<engine::ui::Image> faded(image);
  engine::Color to = image->color;
  to.a = 0;
  engine::tween::Value(image->color, to, kFadeTime, [faded](engine::Color c) {
    if (faded) faded->color = c;
  })
      .SetUnscaled()
      .SetTarget(*copy);
  // A fully faded splat still counts until newer ones push it out.
  while (static_cast<int>(splats.size()) > maxSplats) {
    if (auto* oldest = splats.front().get()) engine::World::Destroy(&oldest->gameObject());
    splats.erase(splats.begin());
  }
}
