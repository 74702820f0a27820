/*
 * Rebuilds a swept mesh on each update, so it follows the spray path as that moves. GenerateMesh
 * fetches the profile, samples the curve into positions with rotations, and Extrude places a copy
 * of the profile at each sample before stitching neighbouring copies together. The curve helpers
 * are pure functions of the control points and t; the state that lasts between frames is the two
 * component references and the mesh.
 */
#include "effects/path_extruder.hpp"

#include "effects/spray_path.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide {

using engine::Quat;
using engine::Vec3;

namespace {
constexpr float kFrameStep = 0.1f;
constexpr int kControlPoints = 4;
// Frames closer together than this in all count as one place: their rounding is no length to spread along.
constexpr float kNoLength = 1e-5f;
}  // namespace

// The lookups come first because GenerateMesh returns at once without a mesh filter, and GetPath
// yields nothing without a spray path.
void PathExtruder::Start() {
  sprayPath = gameObject().GetComponent<SprayPath>();
  mf = gameObject().GetComponent<engine::render::MeshFilter>();
  if (!sprayPath) engine::log::Error("PathExtruder: no SprayPath on " + gameObject().name);
  GenerateMesh();
}

void PathExtruder::Update() { GenerateMesh(); }

void PathExtruder::GenerateMesh() {
  if (!mf) return;
  const ExtrudeShape shape = GetExtrudeShape();
  Extrude(GetMesh(), shape.vert2Ds, shape.lines, GetPath());
}

// Creates the mesh on first use and stores it in the filter, so later frames refill the same
// object.
engine::render::Mesh& PathExtruder::GetMesh() {
  if (!mf->mesh) mf->mesh = std::make_shared<engine::render::Mesh>();
  return *mf->mesh;
}

PathExtruder::ExtrudeShape PathExtruder::GetExtrudeShape() {
  const Vec3 up(0, 1, 0);
  // The second list holds index pairs into the first, one pair per segment: 0–1, 1–2 and 2–3.
  return {{{Vec3(0, 0, 0), up, 0}, {Vec3(1, 0, 0), up, 0}, {Vec3(1, 0, 0), up, 0}, {Vec3(1, 0, 0), up, 0}},
          {0, 1, 1, 2, 2, 3}};
}

std::vector<PathExtruder::OrientedPoint> PathExtruder::GetPath() const {
  std::vector<OrientedPoint> path;
  const SprayPath* spray = sprayPath.get();
  if (!spray) return path;
  const std::vector<Vec3> p = spray->pathPoints();
  if (p.size() < kControlPoints) {
    engine::log::Error("PathExtruder: the spray path has " + std::to_string(p.size()) +
                       " points, the curve needs four");
    // An empty path still reaches Extrude, which clears the mesh, so no stale stream stays on
    // show.
    return path;
  }
  // Accumulated in single precision as authored: the step after 0.9 overshoots 1, so there are ten frames.
  for (float t = 0; t <= 1.0f; t += kFrameStep)
    path.push_back({GetPoint(p, t), GetOrientation3D(p, t, Vec3(0, 1, 0))});
  return path;
}

Vec3 PathExtruder::GetPoint(std::span<const Vec3> p, float t) {
  const float s = 1.0f - t;
  // The four weights sum to 1, so the point stays within the control points' hull; at t = 0.5 they
  // are 1/8, 3/8, 3/8 and 1/8.
  return s * s * s * p[0] + 3.0f * s * s * t * p[1] + 3.0f * t * t * s * p[2] + t * t * t * p[3];
}

Vec3 PathExtruder::GetTangent(std::span<const Vec3> p, float t) {
  const float s = 1.0f - t;
  // The curve's derivative without its factor of 3, which normalising would cancel anyway. At t =
  // 0 it reduces to p[1] − p[0].
  const Vec3 d = -s * s * p[0] + (3.0f * s * s - 2.0f * s) * p[1] + (2.0f * t - 3.0f * t * t) * p[2] + t * t * p[3];
  const float length = glm::length(d);
  return length > 0.0f ? d / length : Vec3(0.0f);
}

Vec3 PathExtruder::GetNormal3D(std::span<const Vec3> p, float t, Vec3 up) {
  const Vec3 tangent = GetTangent(p, t);
  // The side is perpendicular to both up and the tangent; crossing the tangent with it gives the
  // normal that leans closest to up. A tangent parallel to up has no side, and the result is then
  // zero.
  const Vec3 side = glm::cross(up, tangent);
  const float length = glm::length(side);
  return glm::cross(tangent, length > 0.0f ? side / length : Vec3(0.0f));
}

Quat PathExtruder::GetOrientation3D(std::span<const Vec3> p, float t, Vec3 up) {
  return engine::LookRotation(GetTangent(p, t), GetNormal3D(p, t, up));
}

void PathExtruder::Extrude(engine::render::Mesh& mesh, const std::vector<Vertex>& shape, const std::vector<int>& lines,
                           const std::vector<OrientedPoint>& path) {
  mesh.Clear();
  const int v = static_cast<int>(shape.size());
  const int frames = static_cast<int>(path.size());
  // The full length is needed before any vertex is written, because the second texture coordinate
  // is the share of distance covered: frames at distances 0, 1 and 3 get 0, 1/3 and 1.
  float total = 0;
  for (int j = 1; j < frames; ++j) total += glm::distance(path[j - 1].position, path[j].position);
  float run = 0;
  for (int j = 0; j < frames; ++j) {
    if (j > 0) run += glm::distance(path[j - 1].position, path[j].position);
    const float along = total > kNoLength ? run / total : 0.0f;
    for (const Vertex& vertex : shape) {
      mesh.vertices.push_back(path[j].LocalToWorld(vertex.point));
      mesh.normals.push_back(path[j].LocalToWorldDirection(vertex.normal));
      mesh.uv.emplace_back(vertex.uCoord, along);
    }
  }
  for (int j = 0; j + 1 < frames; ++j) {
    // Vertices lie frame after frame, so o is where frame j starts and o + v the next. With four
    // profile vertices, segment 0–1 after frame 1 gives triangles 5, 4, 8 and 8, 9, 5. Both keep
    // the same winding, which decides the visible side. With fewer than two frames the loop adds
    // nothing.
    const int o = j * v;
    for (std::size_t l = 0; l + 1 < lines.size(); l += 2) {
      const int a = lines[l], b = lines[l + 1];
      mesh.triangles.insert(mesh.triangles.end(), {o + b, o + a, o + a + v, o + a + v, o + b + v, o + b});
    }
  }
  // Has to follow the vertex writes, since the bounds are derived from them.
  mesh.RecalculateBounds();
}

}  // namespace com::kelvane::glowtide
