#pragma once
// Sweeps a flat profile along a spout's stream: the first four skeleton points of the SprayPath on the same
// object are the control points of one cubic Bezier curve, ten oriented frames are sampled along it and the
// profile's segments are joined between neighbouring frames into quads, into one reused mesh.
#include <span>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"

namespace com::kelvane::glowtide {

class SprayPath;

class PathExtruder : public engine::Component {
 public:
  struct Vertex {
    engine::Vec3 point{0.0f};
    engine::Vec3 normal{0.0f};
    float uCoord = 0;
  };
  struct ExtrudeShape {
    std::vector<Vertex> vert2Ds;
    std::vector<int> lines;
  };
  struct OrientedPoint {
    engine::Vec3 position{0.0f};
    engine::Quat rotation = engine::QuatIdentity();
    engine::Vec3 LocalToWorld(engine::Vec3 point) const { return position + rotation * point; }
    engine::Vec3 LocalToWorldDirection(engine::Vec3 dir) const { return rotation * dir; }
    engine::Vec3 WorldToLocal(engine::Vec3 point) const { return glm::inverse(rotation) * (point - position); }
  };

  engine::Weak<engine::render::MeshFilter> mf;
  engine::Weak<SprayPath> sprayPath;

  void GenerateMesh();
  engine::render::Mesh& GetMesh();
  static ExtrudeShape GetExtrudeShape();
  // Empty (logged) without a spray path of at least four points.
  std::vector<OrientedPoint> GetPath() const;
  static engine::Vec3 GetPoint(std::span<const engine::Vec3> p, float t);
  static engine::Vec3 GetTangent(std::span<const engine::Vec3> p, float t);
  static engine::Vec3 GetNormal3D(std::span<const engine::Vec3> p, float t, engine::Vec3 up);
  static engine::Quat GetOrientation3D(std::span<const engine::Vec3> p, float t, engine::Vec3 up);
  static void Extrude(engine::render::Mesh& mesh, const std::vector<Vertex>& shape, const std::vector<int>& lines,
                      const std::vector<OrientedPoint>& path);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace com::kelvane::glowtide
