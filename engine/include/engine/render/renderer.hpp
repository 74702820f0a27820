#pragma once
// Renderer components: what the compositor draws for an object. Sprite renderers show a sprite as a quad in
// the object's plane (x right, y up, one unit per sprite.pixelsPerUnit pixels); mesh renderers show the
// front faces (clockwise seen from the side they face) of the mesh of the mesh filter beside them, each face
// lit flat by the scene's light, in their material's colour or its main texture (through the mesh's uvs)
// tinted by that colour.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace engine::render {

// Axis-aligned box, world units.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(const Vec3& p) const;
  // Where the ray (any direction length) first meets the box, in units of the direction's length, 0 when it
  // starts inside; false when it misses or the box lies behind it.
  bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
  void Encapsulate(const Vec3& p);
  static Bounds FromMinMax(const Vec3& min, const Vec3& max);
};

// Sorting layers in drawing order; "Default" is the only one until others are set.
inline constexpr std::string_view kDefaultSortingLayer = "Default";
void SetSortingLayers(std::vector<std::string> names);
// The layer's place in the drawing order; an unknown name sorts as "Default".
int SortingLayerIndex(std::string_view name);

class Renderer : public Component {
 public:
  std::string sortingLayerName{kDefaultSortingLayer};
  int sortingOrder = 0;

  // The material shared with other renderers.
  const MaterialRef& sharedMaterial() const { return shared_; }
  void SetSharedMaterial(MaterialRef material);
  // This renderer's own material: a copy of the shared one made on first use, kept from then on.
  Material& material();
  bool HasOwnMaterial() const { return own_; }

  // Every material slot in order, the first being sharedMaterial(); none without a material.
  std::vector<MaterialRef> sharedMaterials() const;
  void SetSharedMaterials(std::vector<MaterialRef> materials);
  // This renderer's own instances of every slot, made on first use as material() makes the first.
  std::vector<Material*> materials();
  // Gives the renderer these materials as its own: changing them changes what it shows, with no copy made.
  void SetMaterials(std::vector<MaterialRef> materials);

  // World-space bounds of what the renderer draws.
  virtual Bounds bounds() const = 0;

 private:
  MaterialRef shared_;
  bool own_ = false;
  std::vector<MaterialRef> more_;  // the slots after the first
  bool own_more_ = false;
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRef sprite;
  Color color;
  bool flipX = false;
  bool flipY = false;

  // The sprite's quad corners in the object's local space: bottom-left, top-left, top-right, bottom-right.
  // All at the origin without a sprite.
  std::array<Vec3, 4> LocalCorners() const;
  Bounds bounds() const override;
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three vertex indices each
  std::vector<Vec2> uv;
  std::vector<Color> colors;
  std::vector<Vec3> normals;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  // Empties every array and the bounds.
  void Clear();
  void RecalculateBounds();
  // Area-weighted face normals averaged per vertex.
  void RecalculateNormals();
  // Local-space bounds, as of the last RecalculateBounds.
  const Bounds& bounds() const { return bounds_; }
  // The triangles whose three indices name existing vertices.
  bool IsValidTriangle(int first) const;

 private:
  Bounds bounds_;
};
using MeshRef = std::shared_ptr<Mesh>;

class MeshFilter : public Component {
 public:
  MeshRef mesh;
};

class MeshRenderer : public Renderer {
 public:
  // With clipped set, only the part of the mesh on the side of the world plane (through clipPoint) that
  // clipNormal points to is drawn: what stands in a hole shows only above its rim, as the frames keep no depth.
  bool clipped = false;
  Vec3 clipPoint{0.0f};
  Vec3 clipNormal{0.0f, 1.0f, 0.0f};

  // The mesh filter's bounds moved into world space; empty at the object's position without a mesh.
  Bounds bounds() const override;
};

}  // namespace engine::render
