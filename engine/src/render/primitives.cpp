#include "engine/render/primitives.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace engine::render {

namespace {

constexpr int kAround = 24;  // segments round a sphere, cylinder or capsule
constexpr int kRings = 12;   // bands from pole to pole of a sphere
constexpr int kRingSegments = 32;

// Builds a mesh whose triangles are wound clockwise seen from the side they face: each triangle is turned
// to face `outward` (a direction, or for closed shapes the way from the shape's centre), so no winding is
// written by hand.
class Builder {
 public:
  // Room for a shape's vertices (exactly as many as it will have) and triangles (at most as many), taken
  // once: each vertex and triangle is then written in place, with no capacity check or growth on the way.
  void Reserve(std::size_t vertices, std::size_t triangles) {
    mesh_->vertices.resize(vertices);
    mesh_->uv.resize(vertices);
    mesh_->triangles.resize(3 * triangles);
  }
  int Vertex(Vec3 position, Vec2 uv) {
    mesh_->vertices[vertexCount_] = position;
    mesh_->uv[vertexCount_] = uv;
    return vertexCount_++;
  }
  int vertexCount() const { return vertexCount_; }
  const Vec3& VertexAt(int i) const { return mesh_->vertices[i]; }
  const Vec2& UvAt(int i) const { return mesh_->uv[i]; }
  // Faces away from the origin: right for convex shapes around it.
  void TriangleOut(int a, int b, int c) {
    const auto& v = mesh_->vertices;
    Triangle(a, b, c, (v[a] + v[b] + v[c]) / 3.0f);
  }
  void Triangle(int a, int b, int c, Vec3 outward) {
    Vec3 n;
    if (!Normal(a, b, c, n)) return;
    Indices(Wound({a, b, c}, n, outward));
  }
  // The normal of a b c, false for a triangle with no area (the pole ends of a band), drawn not at all.
  bool Normal(int a, int b, int c, Vec3& n) const {
    const auto& v = mesh_->vertices;
    n = glm::cross(v[b] - v[a], v[c] - v[a]);
    return !(glm::dot(n, n) < 1e-20f);
  }
  // a b c in the order that faces `outward`, given their normal.
  static std::array<int, 3> Wound(std::array<int, 3> t, Vec3 n, Vec3 outward) {
    if (glm::dot(n, outward) < 0) std::swap(t[1], t[2]);
    return t;
  }
  // A triangle as it stands, its winding already settled.
  void Indices(const std::array<int, 3>& abc) {
    int* t = mesh_->triangles.data() + indexCount_;
    t[0] = abc[0], t[1] = abc[1], t[2] = abc[2];
    indexCount_ += 3;
  }
  void QuadOut(int a, int b, int c, int d) {  // a b / d c round the quad
    TriangleOut(a, b, c);
    TriangleOut(a, c, d);
  }
  MeshRef Finish(std::string name) {
    mesh_->name = std::move(name);
    // What was reserved and not written: the triangles skipped at the poles (and none else).
    mesh_->vertices.resize(vertexCount_);
    mesh_->uv.resize(vertexCount_);
    mesh_->triangles.resize(indexCount_);
    // No vertex normals: drawing shades each face by its own, so they would only cost every shape built.
    mesh_->RecalculateBounds();
    return std::move(mesh_);
  }

 private:
  MeshRef mesh_ = std::make_shared<Mesh>();
  int vertexCount_ = 0, indexCount_ = 0;
};

// The sine and cosine of each of `segments` + 1 steps round a circle, the last back at the first: one
// table for every ring of a lathe rather than the same angles worked out again ring by ring.
template <int segments>
struct Circle {
  float sin[segments + 1], cos[segments + 1];
  Circle() {
    for (int j = 0; j <= segments; ++j) {
      const float a = 2.0f * std::numbers::pi_v<float> * j / segments;
      sin[j] = std::sin(a), cos[j] = std::cos(a);
    }
  }
};

void AddBox(Builder& b, Vec3 h) {
  // Each face its own four corners, so each has uvs across it.
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      int corner[4];
      for (int k = 0; k < 4; ++k) {
        Vec3 p(0.0f);
        p[axis] = sign * h[axis];
        p[u] = (k == 1 || k == 2 ? 1.0f : -1.0f) * h[u];
        p[v] = (k >= 2 ? 1.0f : -1.0f) * h[v];
        corner[k] = b.Vertex(p, Vec2(k == 1 || k == 2 ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f));
      }
      b.QuadOut(corner[0], corner[1], corner[2], corner[3]);
    }
}

// Rings of vertices round the y axis, each at a height with its own radii, joined band by band.
struct RingAt {
  float y;
  float rx, rz;
};
// The cosine with the poles exact, so the bands that meet there lose their empty half.
float Cos(float a) {
  const float c = std::cos(a);
  return std::abs(c) < 1e-6f ? 0.0f : c;
}

// Vertices and triangles of a lathe of `rings` rings.
constexpr std::size_t LatheVertices(std::size_t rings) { return rings * (kAround + 1); }
constexpr std::size_t LatheTriangles(std::size_t rings) { return rings > 0 ? 2 * (rings - 1) * kAround : 0; }

void AddLathe(Builder& b, const std::vector<RingAt>& rings, float height) {
  const Circle<kAround> circle;
  int previous = -1;  // the first vertex of the ring before, which runs on from it
  for (std::size_t i = 0; i < rings.size(); ++i) {
    const int ring = b.vertexCount();
    for (int j = 0; j <= kAround; ++j) {
      const Vec3 p(circle.sin[j] * rings[i].rx, rings[i].y, circle.cos[j] * rings[i].rz);
      b.Vertex(p, Vec2(float(j) / kAround, height > 0 ? rings[i].y / height + 0.5f : 0.5f));
    }
    if (previous >= 0)
      for (int j = 0; j < kAround; ++j) b.QuadOut(previous + j, previous + j + 1, ring + j + 1, ring + j);
    previous = ring;
  }
}

void AddSphere(Builder& b, Vec3 h) {
  std::vector<RingAt> rings;
  for (int i = 0; i <= kRings; ++i) {
    const float phi = std::numbers::pi_v<float> * (float(i) / kRings - 0.5f);
    rings.push_back({std::sin(phi) * h.y, Cos(phi) * h.x, Cos(phi) * h.z});
  }
  AddLathe(b, rings, h.y * 2);
}

// A flat disc of a ring's rim at height y, fanned from its centre.
void AddCap(Builder& b, float y, Vec3 h) {
  const int centre = b.Vertex(Vec3(0, y, 0), Vec2(0.5f, 0.5f));
  int last = -1;
  for (int j = 0; j <= kAround; ++j) {
    const float a = 2.0f * std::numbers::pi_v<float> * j / kAround;
    const int v = b.Vertex(Vec3(std::sin(a) * h.x, y, std::cos(a) * h.z),
                           Vec2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
    if (last >= 0) b.Triangle(centre, last, v, Vec3(0, y, 0));
    last = v;
  }
}

void AddCylinder(Builder& b, Vec3 h) {
  AddLathe(b, {{-h.y, h.x, h.z}, {h.y, h.x, h.z}}, h.y * 2);
  AddCap(b, -h.y, h);
  AddCap(b, h.y, h);
}

void AddCapsule(Builder& b, Vec3 h) {
  const float end = std::min({h.x, h.z, h.y});  // the half spheres' height
  const float body = h.y - end;
  std::vector<RingAt> rings;
  constexpr int kHalf = kRings / 2;
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i <= kHalf; ++i) {
      const float phi = std::numbers::pi_v<float> * 0.5f * (float(i) / kHalf - (side == 0 ? 1.0f : 0.0f));
      const float y = (side == 0 ? -body : body) + std::sin(phi) * end;
      rings.push_back({y, Cos(phi) * h.x, Cos(phi) * h.z});
    }
  AddLathe(b, rings, h.y * 2);
}

// Flat shapes are drawn from both sides: the same outline again, facing down.
void AddPlane(Builder& b, Vec3 h) {
  for (float side : {1.0f, -1.0f}) {
    int c[4];
    for (int k = 0; k < 4; ++k) {
      const float u = k == 1 || k == 2 ? 1.0f : 0.0f, v = k >= 2 ? 1.0f : 0.0f;
      c[k] = b.Vertex(Vec3((u * 2 - 1) * h.x, 0, (v * 2 - 1) * h.z), Vec2(u, v));
    }
    b.Triangle(c[0], c[1], c[2], Vec3(0, side, 0));
    b.Triangle(c[0], c[2], c[3], Vec3(0, side, 0));
  }
}

void AddRing(Builder& b, Vec3 h, float width) {
  const float radius = std::min(h.x, h.z);
  if (!(width > 0.0f && width < radius)) width = radius * 0.2f;
  const float inner = (radius - width) / radius;
  const Circle<kRingSegments> circle;
  const int top = b.vertexCount();
  constexpr int kUnder = 2 * (kRingSegments + 1);  // the underside's vertices follow the top's
  // The underside's triangles, held back until the top's are all written: the same band again, each
  // triangle's normal (worked out once, on the top) telling its winding facing down.
  std::array<int, 3> underside[2 * kRingSegments];
  int undersideCount = 0;
  const auto both = [&](int p, int q, int r) {
    Vec3 n;
    if (!b.Normal(p, q, r, n)) return;
    b.Indices(Builder::Wound({p, q, r}, n, Vec3(0, 1, 0)));
    underside[undersideCount++] = Builder::Wound({p + kUnder, q + kUnder, r + kUnder}, n, Vec3(0, -1, 0));
  };
  int outerPrev = -1, innerPrev = -1;
  for (int j = 0; j <= kRingSegments; ++j) {
    const float s = circle.sin[j], c = circle.cos[j];
    const int o = b.Vertex(Vec3(s * h.x, 0, c * h.z), Vec2(0.5f + 0.5f * s, 0.5f + 0.5f * c));
    const int i = b.Vertex(Vec3(s * h.x * inner, 0, c * h.z * inner),
                           Vec2(0.5f + 0.5f * s * inner, 0.5f + 0.5f * c * inner));
    if (outerPrev >= 0) {
      both(outerPrev, o, i);
      both(outerPrev, i, innerPrev);
    }
    outerPrev = o, innerPrev = i;
  }
  for (int v = top; v < top + kUnder; ++v) b.Vertex(b.VertexAt(v), b.UvAt(v));
  for (int t = 0; t < undersideCount; ++t) b.Indices(underside[t]);
}

const char* NameOf(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return "Box";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Ring: return "Ring";
  }
  return "Primitive";
}

}  // namespace

MeshRef PrimitiveMesh(PrimitiveType type, Vec3 size) {
  Builder b;
  const Vec3 h = glm::abs(size) * 0.5f;
  switch (type) {
    case PrimitiveType::Box:
      b.Reserve(6 * 4, 6 * 2);
      AddBox(b, h);
      break;
    case PrimitiveType::Sphere:
      b.Reserve(LatheVertices(kRings + 1), LatheTriangles(kRings + 1));
      AddSphere(b, h);
      break;
    case PrimitiveType::Cylinder:
      b.Reserve(LatheVertices(2) + 2 * (kAround + 2), LatheTriangles(2) + 2 * kAround);
      AddCylinder(b, h);
      break;
    case PrimitiveType::Capsule:
      b.Reserve(LatheVertices(2 * (kRings / 2 + 1)), LatheTriangles(2 * (kRings / 2 + 1)));
      AddCapsule(b, h);
      break;
    case PrimitiveType::Plane:
      b.Reserve(2 * 4, 2 * 2);
      AddPlane(b, h);
      break;
    case PrimitiveType::Ring:
      b.Reserve(2 * 2 * (kRingSegments + 1), 2 * 2 * kRingSegments);
      AddRing(b, h, std::abs(size.y));
      break;
  }
  return b.Finish(NameOf(type));
}

MeshRenderer* AddPrimitive(GameObject& go, PrimitiveType type, Vec3 size, Color colour) {
  MeshFilter* filter = go.GetComponent<MeshFilter>();
  if (!filter) filter = go.AddComponent<MeshFilter>();
  filter->mesh = PrimitiveMesh(type, size);
  MeshRenderer* renderer = go.GetComponent<MeshRenderer>();
  if (!renderer) renderer = go.AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>();
  material->name = NameOf(type);
  material->color = colour;
  renderer->SetSharedMaterial(std::move(material));
  return renderer;
}

}  // namespace engine::render
