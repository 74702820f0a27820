#include "engine/render/primitives.hpp"

#include <algorithm>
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
  // Room for a shape's vertices and triangles at once, rather than a reallocation of each list every time
  // it doubles.
  void Reserve(std::size_t vertices, std::size_t triangles) {
    mesh_->vertices.reserve(vertices);
    mesh_->uv.reserve(vertices);
    mesh_->triangles.reserve(3 * triangles);
  }
  int Vertex(Vec3 position, Vec2 uv) {
    mesh_->vertices.push_back(position);
    mesh_->uv.push_back(uv);
    return static_cast<int>(mesh_->vertices.size()) - 1;
  }
  // Faces away from the origin: right for convex shapes around it.
  void TriangleOut(int a, int b, int c) {
    const auto& v = mesh_->vertices;
    Triangle(a, b, c, (v[a] + v[b] + v[c]) / 3.0f);
  }
  void Triangle(int a, int b, int c, Vec3 outward) {
    const auto& v = mesh_->vertices;
    const Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(n, n) < 1e-20f) return;  // the pole ends of a band
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    mesh_->triangles.insert(mesh_->triangles.end(), {a, b, c});
  }
  void QuadOut(int a, int b, int c, int d) {  // a b / d c round the quad
    TriangleOut(a, b, c);
    TriangleOut(a, c, d);
  }
  MeshRef Finish(std::string name) {
    mesh_->name = std::move(name);
    // No vertex normals: drawing shades each face by its own, so they would only cost every shape built.
    mesh_->RecalculateBounds();
    return std::move(mesh_);
  }

 private:
  MeshRef mesh_ = std::make_shared<Mesh>();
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
  std::vector<int> previous, ring;
  previous.reserve(kAround + 1);
  ring.reserve(kAround + 1);
  for (std::size_t i = 0; i < rings.size(); ++i) {
    ring.clear();
    for (int j = 0; j <= kAround; ++j) {
      const float a = 2.0f * std::numbers::pi_v<float> * j / kAround;
      const Vec3 p(std::sin(a) * rings[i].rx, rings[i].y, std::cos(a) * rings[i].rz);
      ring.push_back(b.Vertex(p, Vec2(float(j) / kAround, height > 0 ? rings[i].y / height + 0.5f : 0.5f)));
    }
    if (!previous.empty())
      for (int j = 0; j < kAround; ++j) b.QuadOut(previous[j], previous[j + 1], ring[j + 1], ring[j]);
    std::swap(previous, ring);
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
  for (float side : {1.0f, -1.0f}) {
    int outerPrev = -1, innerPrev = -1;
    for (int j = 0; j <= kRingSegments; ++j) {
      const float a = 2.0f * std::numbers::pi_v<float> * j / kRingSegments;
      const float s = std::sin(a), c = std::cos(a);
      const int o = b.Vertex(Vec3(s * h.x, 0, c * h.z), Vec2(0.5f + 0.5f * s, 0.5f + 0.5f * c));
      const int i = b.Vertex(Vec3(s * h.x * inner, 0, c * h.z * inner),
                             Vec2(0.5f + 0.5f * s * inner, 0.5f + 0.5f * c * inner));
      if (outerPrev >= 0) {
        b.Triangle(outerPrev, o, i, Vec3(0, side, 0));
        b.Triangle(outerPrev, i, innerPrev, Vec3(0, side, 0));
      }
      outerPrev = o, innerPrev = i;
    }
  }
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
