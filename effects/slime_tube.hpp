#pragma once
// The tube mesh that every slime stream draws each frame: rings sampled along a smooth open curve through
// the stream's knots, joined by two triangles per side. The streams differ only in how they size a ring and
// where they put its vertices, which they pass in.
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/renderer.hpp"
#include "framework/utils/cubic_bezier_path.hpp"

namespace com::kelvane::glowtide::slime {

inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// (value + step) mod 2π, the phase of every pulse, sway and coil.
inline float AdvancePhase(float value, float step) { return std::fmod(value + step, kTwoPi); }

// The step between the vertices of a ring: π ÷ (sides ÷ 2), the halving done on integers as the content
// was authored (5 sides step by 90°). Zero for fewer than two sides, which draw nothing.
inline float RingAngleStep(int sides) {
  const int half = sides / 2;
  return half > 0 ? std::numbers::pi_v<float> / static_cast<float>(half) : 0.0f;
}

// The ring's vertex j before it is placed: (cos θ × radius, sin θ × radius, 0).
inline engine::Vec3 RingOffset(float angleStep, int j, float radius) {
  const float angle = angleStep * static_cast<float>(j);
  return {std::cos(angle) * radius, std::sin(angle) * radius, 0.0f};
}

// The pulse along the stream: sin(π ÷ (n ÷ loops) × i − phase).
inline float Pulse(int i, int n, float loops, float phase) {
  return std::sin(std::numbers::pi_v<float> / (static_cast<float>(n) / loops) * static_cast<float>(i) - phase);
}

struct TubeShape {
  int pointCount = 10;
  int curveResolution = 3;
  int sides = 6;
  float startPos = 0;  // normalised curve parameter of the first ring
  float endPos = 1;    // the last ring lies one step short of it
};

// Rings along the curve through `knots` into `mesh` (cleared first, its arrays reused). radius(i, n) sizes
// ring i; ring(origin, rotation, radius, i, out) appends its `sides` vertices. A shape without rings or
// sides, or fewer than two knots, leaves the mesh empty.
template <typename Radius, typename Ring>
void BuildTube(std::span<const engine::Vec3> knots, const TubeShape& shape, engine::render::Mesh& mesh,
               Radius&& radius, Ring&& ring) {
  mesh.Clear();
  const int n = shape.pointCount * shape.curveResolution;
  const int sides = shape.sides;
  if (n <= 0 || sides < 2 || RingAngleStep(sides) == 0.0f || knots.size() < 2) return;
  const CubicBezierPath path(knots, CubicBezierPath::Type::Open);
  static thread_local std::vector<engine::Vec3> samples;
  samples.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    samples[i] = path.GetPointNorm(shape.startPos + static_cast<float>(i) / static_cast<float>(n) *
                                                        (shape.endPos - shape.startPos));
  mesh.vertices.reserve(static_cast<std::size_t>(n) * sides);
  mesh.uv.reserve(static_cast<std::size_t>(n) * sides);
  for (int i = 0; i < n; ++i) {
    const engine::Vec3 from = i == 0 ? samples[0] : samples[i - 1];
    const engine::Vec3 to = i == 0 ? (n > 1 ? samples[1] : samples[0]) : samples[i];
    const engine::Quat rotation = engine::LookRotation(to - from);
    ring(samples[i], rotation, radius(i, n), i, mesh.vertices);
    for (int j = 0; j < sides; ++j)
      mesh.uv.emplace_back(static_cast<float>(j) / static_cast<float>(sides),
                           static_cast<float>(i) / static_cast<float>(n));
  }
  mesh.triangles.reserve(static_cast<std::size_t>(n - 1) * sides * 6);
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j < sides; ++j) {
      const int next = (j + 1) % sides;
      const int a = i * sides + j, b = i * sides + next, c = (i + 1) * sides + next, d = (i + 1) * sides + j;
      mesh.triangles.insert(mesh.triangles.end(), {a, b, c, a, c, d});
    }
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

}  // namespace com::kelvane::glowtide::slime
