#include "scenes/object_looks.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/log.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/renderer.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide::looks {

namespace {
using engine::Vec2;
using engine::Vec3;
using engine::render::Mesh;
using engine::render::MeshRef;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kAround = 24;  // segments round a curved shape

void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  const int first = m.vertexCount();
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.uv.insert(m.uv.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
  m.triangles.insert(m.triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// A surface of revolution about y: `profile` gives (radius, height) from bottom to top.
void Lathe(Mesh& m, const std::vector<Vec2>& profile) {
  const int first = m.vertexCount();
  for (std::size_t i = 0; i < profile.size(); ++i)
    for (int k = 0; k <= kAround; ++k) {
      const float a = 2.0f * kPi * float(k) / float(kAround);
      m.vertices.push_back({profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a)});
      m.uv.push_back({float(k) / float(kAround), float(i) / float(profile.size() - 1)});
    }
  const int row = kAround + 1;
  for (int i = 0; i + 1 < static_cast<int>(profile.size()); ++i)
    for (int k = 0; k < kAround; ++k) {
      const int a = first + i * row + k, b = a + 1, c = a + row, d = c + 1;
      m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
    }
}

MeshRef Build(Shape shape, float inner) {
  auto m = std::make_shared<Mesh>();
  switch (shape) {
    case Shape::Box: {
      m->name = "Box";
      const float h = 0.5f;
      const Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                         {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
      Quad(*m, p[0], p[3], p[2], p[1]);
      Quad(*m, p[4], p[5], p[6], p[7]);
      Quad(*m, p[0], p[4], p[7], p[3]);
      Quad(*m, p[1], p[2], p[6], p[5]);
      Quad(*m, p[3], p[7], p[6], p[2]);
      Quad(*m, p[0], p[1], p[5], p[4]);
      break;
    }
    case Shape::Plane:
      m->name = "Plane";
      Quad(*m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
      break;
    case Shape::Sphere: {
      m->name = "Sphere";
      std::vector<Vec2> profile;
      for (int i = 0; i <= kAround / 2; ++i) {
        const float a = -kPi * 0.5f + kPi * float(i) / float(kAround / 2);
        profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
      }
      Lathe(*m, profile);
      break;
    }
    case Shape::Capsule: {
      m->name = "Capsule";
      // Half-spheres of radius 0.25 on a body that makes the whole one unit tall, half a unit wide.
      std::vector<Vec2> profile;
      for (int i = 0; i <= kAround / 4; ++i) {
        const float a = -kPi * 0.5f + kPi * 0.5f * float(i) / float(kAround / 4);
        profile.push_back({0.25f * std::cos(a), -0.25f + 0.25f * std::sin(a)});
      }
      for (int i = 0; i <= kAround / 4; ++i) {
        const float a = kPi * 0.5f * float(i) / float(kAround / 4);
        profile.push_back({0.25f * std::cos(a), 0.25f + 0.25f * std::sin(a)});
      }
      Lathe(*m, profile);
      break;
    }
    case Shape::Cylinder:
      m->name = "Cylinder";
      Lathe(*m, {{0.0f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}});
      break;
    case Shape::Ring: {
      m->name = "Ring";
      // A flat band with a little thickness, so that it shows from the side too.
      const float r = 0.5f * std::clamp(inner, 0.0f, 0.99f), t = 0.05f;
      Lathe(*m, {{r, 0.0f}, {0.5f, 0.0f}, {0.5f, t}, {r, t}, {r, 0.0f}});
      break;
    }
  }
  m->RecalculateBounds();
  m->RecalculateNormals();
  return m;
}

MeshRef UnitMesh(Shape shape, float inner) {
  if (shape == Shape::Ring) return Build(shape, inner);
  static std::map<Shape, MeshRef> made;
  MeshRef& mesh = made[shape];
  if (!mesh) mesh = Build(shape, inner);
  return mesh;
}
}  // namespace

engine::render::MeshRef ShapeMesh(Shape shape, engine::Vec3 size, float inner) {
  auto mesh = std::make_shared<Mesh>(*UnitMesh(shape, inner));
  for (Vec3& v : mesh->vertices) v *= size;
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  return mesh;
}

engine::GameObject* AddShape(engine::GameObject& parent, std::string name, Shape shape, engine::Vec3 size,
                             engine::Color color, engine::Vec3 offset, engine::Vec3 euler, float inner) {
  engine::GameObject* go = engine::World::Create(std::move(name), &parent);
  go->transform().localPosition = offset;
  go->transform().SetLocalEulerAngles(euler);
  go->transform().localScale = size;
  go->AddComponent<engine::render::MeshFilter>()->mesh = UnitMesh(shape, inner);
  auto material = std::make_shared<engine::render::Material>();
  material->name = go->name;
  material->color = color;
  go->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(material);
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
