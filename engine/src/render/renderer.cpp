/*
 * Answers where renderers are in world space, which materials they draw with and how sorting
 * layers rank. Bounds is a centre with half sizes; sprites and meshes find theirs by passing local
 * corners through the transform and growing a box round them. Materials are copied on first write
 * access: the shared setters clear the ownership flags, and material() and materials() copy
 * whatever is not yet owned. Mesh derives its bounds and normals from its arrays when asked to
 * recalculate.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/runtime.hpp"

namespace engine::render {

namespace {
// Holds the default layer from the first call on, and again after each runtime reset. The second
// static's initialiser registers the handler just once, however often this is called.
std::vector<std::string>& Layers() {
  static std::vector<std::string> layers{std::string(kDefaultSortingLayer)};
  static const bool reset_registered = [] {
    Runtime::AddResetHandler([] { layers = {std::string(kDefaultSortingLayer)}; });
    return true;
  }();
  (void)reset_registered;
  return layers;
}
}  // namespace

bool Bounds::Contains(const Vec3& p) const {
  const Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Clips the ray against the box's three pairs of faces, keeping the stretch inside all of them.
// Starting near at 0 rejects boxes behind the origin and gives distance 0 from inside. With z
// faces at -1 and 1, a ray from z = -5 along +z enters at 4 and leaves at 6. Distances count in
// lengths of the direction.
bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
  const Vec3 lo = min(), hi = max();
  float near = 0.0f, far = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float o = ray.origin[i], d = ray.direction[i];
    // Parallel to these faces, the ray either stays between them or misses; dividing by d would
    // give infinities or NaN.
    if (std::abs(d) < 1e-12f) {
      if (o < lo[i] || o > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - o) / d, t1 = (hi[i] - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
    if (near > far) return false;
  }
  if (distance) *distance = near;
  return true;
}

void Bounds::Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

Bounds Bounds::FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

// The default layer is put first when the names lack it, so the fallback in SortingLayerIndex
// finds an entry.
void SetSortingLayers(std::vector<std::string> names) {
  if (std::find(names.begin(), names.end(), kDefaultSortingLayer) == names.end())
    names.insert(names.begin(), std::string(kDefaultSortingLayer));
  Layers() = std::move(names);
}

int SortingLayerIndex(std::string_view name) {
  const auto& layers = Layers();
  auto it = std::find(layers.begin(), layers.end(), name);
  if (it == layers.end()) it = std::find(layers.begin(), layers.end(), kDefaultSortingLayer);
  return static_cast<int>(it - layers.begin());
}

// Replaces the first slot alone. Clearing own_ makes the next material() copy this one instead of
// editing what others share.
void Renderer::SetSharedMaterial(MaterialRef material) {
  shared_ = std::move(material);
  own_ = false;
}

std::vector<MaterialRef> Renderer::sharedMaterials() const {
  std::vector<MaterialRef> all;
  // A null first material is still listed when more follow, so that each keeps its slot number.
  if (!shared_ && more_.empty()) return all;
  all.push_back(shared_);
  all.insert(all.end(), more_.begin(), more_.end());
  return all;
}

void Renderer::SetSharedMaterials(std::vector<MaterialRef> materials) {
  shared_ = materials.empty() ? nullptr : materials.front();
  more_.assign(materials.begin() + (materials.empty() ? 0 : 1), materials.end());
  own_ = own_more_ = false;
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> all;
  if (!shared_ && more_.empty()) return all;
  all.push_back(&material());
  if (!own_more_) {
    for (MaterialRef& m : more_) {
      // An empty slot gets a fresh material, so callers can write through its pointer.
      m = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
      m->name += " (Instance)";
    }
    own_more_ = true;
  }
  for (const MaterialRef& m : more_) all.push_back(m.get());
  return all;
}

void Renderer::SetMaterials(std::vector<MaterialRef> materials) {
  for (MaterialRef& m : materials)
    if (!m) m = std::make_shared<Material>();
  // Must come before the flags are set, as it clears both.
  SetSharedMaterials(std::move(materials));
  // With an empty list own_ stays false, so material() makes a material rather than dereferencing
  // null.
  own_ = shared_ != nullptr;
  own_more_ = true;
}

Material& Renderer::material() {
  if (!own_) {
    shared_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
    shared_->name += " (Instance)";
    own_ = true;
  }
  return *shared_;
}

std::array<Vec3, 4> SpriteRenderer::LocalCorners() const {
  if (!sprite) return {};
  const Vec2 size = sprite->size();
  float left = -sprite->pivot.x * size.x, right = left + size.x;
  float bottom = -sprite->pivot.y * size.y, top = bottom + size.y;
  // Mirrors about the pivot: -1 to 3 becomes 1 to -3. Left may then exceed right, which keeps each
  // corner in its place in the returned order.
  if (flipX) left = -left, right = -right;
  if (flipY) bottom = -bottom, top = -top;
  return {Vec3(left, bottom, 0), Vec3(left, top, 0), Vec3(right, top, 0), Vec3(right, bottom, 0)};
}

Bounds SpriteRenderer::bounds() const {
  const Transform& t = transform();
  if (!sprite) return {t.position(), Vec3(0.0f)};
  const auto corners = LocalCorners();
  // Starts from a real corner; an empty box at the origin would stretch the result to include it.
  Bounds b{t.TransformPoint(corners[0]), Vec3(0.0f)};
  for (const Vec3& c : corners) b.Encapsulate(t.TransformPoint(c));
  return b;
}

void Mesh::Clear() {
  vertices.clear();
  triangles.clear();
  uv.clear();
  colors.clear();
  normals.clear();
  bounds_ = {};
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
  bounds_ = Bounds::FromMinMax(lo, hi);
}

// `first` is a position in the index array, not a triangle's number: with 6 indices, 3 is the last
// that passes.
bool Mesh::IsValidTriangle(int first) const {
  if (first < 0 || first + 2 >= static_cast<int>(triangles.size())) return false;
  for (int k = 0; k < 3; ++k)
    if (triangles[first + k] < 0 || triangles[first + k] >= vertexCount()) return false;
  return true;
}

// Each cross product is as long as twice its triangle's area, so larger triangles weigh more in a
// shared vertex's normal.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.0f));
  // IsValidTriangle's test, made here on indices already read: a call per triangle was a third of the work.
  const auto unsignedCount = static_cast<unsigned>(vertexCount());
  for (int i = 0; i + 2 < static_cast<int>(triangles.size()); i += 3) {
    const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // A negative index turns into a huge unsigned one, so one comparison rejects both ends of the
    // range.
    if (static_cast<unsigned>(a) >= unsignedCount || static_cast<unsigned>(b) >= unsignedCount ||
        static_cast<unsigned>(c) >= unsignedCount)
      continue;
    // Clockwise front faces, as the engine's left-handed space has them.
    const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n, normals[b] += n, normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    // Vertices in no triangle, or whose normals cancel out, get zero instead of a division by
    // zero.
    n = len > 1e-12f ? n / len : Vec3(0.0f);
  }
}

Bounds MeshRenderer::bounds() const {
  const Transform& t = transform();
  const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
  if (!filter || !filter->mesh || filter->mesh->vertices.empty()) return {t.position(), Vec3(0.0f)};
  const Bounds local = filter->mesh->bounds();
  const Vec3 lo = local.min(), hi = local.max();
  Bounds b{t.TransformPoint(lo), Vec3(0.0f)};
  // The bits of i pick the corner: 5 takes hi.x, lo.y, hi.z. All eight are needed, since under
  // rotation any may become an extreme.
  for (int i = 0; i < 8; ++i)
    b.Encapsulate(t.TransformPoint(Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z)));
  return b;
}

}  // namespace engine::render
