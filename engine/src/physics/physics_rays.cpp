// Ray casts over the broadphase, with closed-form tests for boxes and spheres.
#include <algorithm>
#include <cmath>

#include "physics_state.hpp"

namespace engine::physics::detail {

namespace {

// Receives hits from Bullet's tests and from RayWalker. In nearest mode each accepted hit lowers
// m_closestHitFraction, which cuts off farther candidates; with `all` it stays at its initial
// value so that farther colliders are still reported.
struct RayFilter : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  std::uint32_t mask;
  bool all;
  std::vector<RaycastHit> hits;  // all: every hit; else the nearest
  std::vector<btScalar> fractions;

  RayFilter(const btVector3& f, const btVector3& t, std::uint32_t m, bool a) : from(f), to(t), mask(m), all(a) {}

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // For a compound, Bullet passes the child's index in m_triangleIndex. On a concave mesh the
    // same field is a triangle number, so the index is used for kBody objects alone.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = EntryOf(r.m_collisionObject, r.m_collisionObject->getUserIndex() == kBody ? child : -1);
    // Handing back the unchanged fraction ignores the hit without shortening the ray, so a
    // filtered collider does not hide what lies behind it.
    if (!e) return m_closestHitFraction;
    Collider* c = e->collider;
    // One mask bit per layer: layer 3 passes with mask 8, since 8 >> 3 leaves bit 0 set.
    if (!((mask >> (c->gameObject().layer & 31)) & 1u)) return m_closestHitFraction;
    if (c->isTrigger && !S().hit_triggers) return m_closestHitFraction;
    RaycastHit hit;
    hit.collider = c;
    hit.point = Gl(from.lerp(to, r.m_hitFraction));
    const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.normal = glm::normalize(Gl(n));
    // Measured from the start of this segment: a fraction of 0.25 on a segment 8 long gives 2.
    // Cast adds the offset of later segments.
    hit.distance = (to - from).length() * r.m_hitFraction;
    if (all) {
      // A collider may report several times, for example once per triangle of a mesh; its nearest
      // hit is kept.
      for (std::size_t i = 0; i < hits.size(); ++i)
        if (hits[i].collider == c) {
          if (r.m_hitFraction < fractions[i]) {
            hits[i] = hit;
            fractions[i] = r.m_hitFraction;
          }
          return m_closestHitFraction;
        }
      // `hits` and `fractions` are matched by index and must grow together; Cast sorts by both.
      hits.push_back(hit);
      fractions.push_back(r.m_hitFraction);
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;
    }
    if (hits.empty()) hits.push_back(hit);
    else hits[0] = hit;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

// Closed-form ray tests in the shape's space, as fractions of the segment from -> to; a segment that starts
// inside the shape does not hit it.
bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to,
            btScalar& fraction, btVector3& normal) {
  // Working in the box's own space turns the test into three axis-aligned slabs. The segment hits
  // where its intervals inside all three overlap.
  const btTransform inv = pose.inverse();
  const btVector3 o = inv(from);
  const btVector3 d = inv(to) - o;
  btScalar t_in = -BT_LARGE_FLOAT, t_out = BT_LARGE_FLOAT;
  int axis_in = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, and a start outside the slab can
    // never enter it.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    // With half extent 1, start -3 and d 4, the faces are crossed at 0.5 and 1. The swap keeps the
    // entry first when the direction is negative.
    btScalar t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    // The slab entered last decides where the box is entered, and through which face.
    if (t1 > t_in) {
      t_in = t1;
      axis_in = i;
    }
    t_out = std::min(t_out, t2);
    if (t_in > t_out) return false;
  }
  // No axis means a segment of no length; a negative entry means the start is inside or past the
  // box; above 1 the box lies beyond the end.
  if (axis_in < 0 || t_in < 0 || t_in > 1) return false;
  btVector3 n(0, 0, 0);
  // The entered face looks back against the ray, so its normal has the opposite sign to d on that
  // axis.
  n[axis_in] = d[axis_in] > 0 ? -1 : 1;
  fraction = t_in;
  normal = pose.getBasis() * n;
  return true;
}

bool RaySphere(const btVector3& centre, btScalar radius, const btVector3& from, const btVector3& to,
               btScalar& fraction, btVector3& normal) {
  // Solves |oc + d * t| = radius as a quadratic in t. For radius 1 at the origin and a segment
  // from x = -3 to 1: a = 16, b = -24, c = 8, disc = 64, so t = 0.5 and the hit is at x = -1.
  const btVector3 d = to - from, oc = from - centre;
  const btScalar a = d.dot(d), b = 2 * d.dot(oc), c = oc.dot(oc) - radius * radius;
  const btScalar disc = b * b - 4 * a * c;
  // Rejects a segment of no length, a start inside the sphere, and a line that passes it by.
  if (a <= 0 || c < 0 || disc < 0) return false;
  // The smaller root is the entry point; the larger one is where the line leaves.
  const btScalar t = (-b - std::sqrt(disc)) / (2 * a);
  if (t < 0 || t > 1) return false;
  fraction = t;
  normal = (oc + d * t) / radius;
  return true;
}

// The broadphase walk of Bullet's own ray test, with boxes and spheres tested in closed form (Bullet's
// general convex cast costs several times more for them).
struct RayWalker : btBroadphaseRayCallback {
  RayFilter& filter;
  btTransform from_pose, to_pose;

  explicit RayWalker(RayFilter& f) : filter(f) {
    from_pose.setIdentity();
    from_pose.setOrigin(f.from);
    to_pose.setIdentity();
    to_pose.setOrigin(f.to);
    const btVector3 dir = (f.to - f.from).normalized();
    for (int i = 0; i < 3; ++i) {
      // The broadphase tests bounds with these inverses, so a zero component gets a huge value in
      // place of a division by zero.
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // With dir of unit length this is the segment's length, the limit for the broadphase's bounds
    // tests.
    m_lambda_max = dir.dot(f.to - f.from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // A hit at the very start of the segment cannot be beaten.
    if (filter.m_closestHitFraction == 0) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.needsCollision(const_cast<btCollisionObject*>(obj)->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = obj->getCollisionShape();
    btScalar fraction = 1;
    btVector3 normal;
    bool hit = false;
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        // Bullet keeps a box's extents reduced by its margin; this returns the full size.
        hit = RayBox(obj->getWorldTransform(), static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                     filter.from, filter.to, fraction, normal);
        break;
      case SPHERE_SHAPE_PROXYTYPE:
        hit = RaySphere(obj->getWorldTransform().getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(),
                        filter.from, filter.to, fraction, normal);
        break;
      default:
        // Capsules, hulls, meshes and compounds, including boxes inside a compound. Bullet reports
        // their hits to the filter itself, hence the early return.
        btCollisionWorld::rayTestSingle(from_pose, to_pose, const_cast<btCollisionObject*>(obj), shape,
                                        obj->getWorldTransform(), filter);
        return true;
    }
    // Strictly less, so a hit exactly at the segment's end (fraction 1) is not taken; in a nearest
    // cast the next segment's overlap picks it up.
    if (hit && fraction < filter.m_closestHitFraction) {
      // No shape info is needed: a body whose shape is a plain box or sphere has a single
      // collider, which EntryOf finds from -1.
      btCollisionWorld::LocalRayResult r(obj, nullptr, normal, fraction);
      filter.addSingleResult(r, true);
    }
    return true;
  }
};

void Trace(RayFilter& filter) {
  RayWalker walker(filter);
  S().world->broadphase.rayTest(filter.from, filter.to, walker);
}

}  // namespace

std::vector<RaycastHit> Cast(const Ray& ray, float max_distance, std::uint32_t mask, bool all) {
  auto& s = S();
  // Colliders or bodies that came or went need the full sync; otherwise re-posing moved static
  // colliders is enough.
  if (s.structure_changed) Sync();
  else SyncStaticColliders();
  if (!s.world) return {};
  const float len = glm::length(ray.direction);
  // Written as negated comparisons so that NaN is rejected as well.
  if (!(len > 1e-9f) || !(max_distance > 0)) return {};
  // Far enough to be unbounded for a room-sized scene, near enough for Bullet's float maths.
  constexpr float kFar = 1e5f;
  const float distance = std::min(max_distance, kFar);
  const Vec3 dir = ray.direction / len;
  if (!all) {
    // Bullet tests every collider whose bounds the segment crosses, hit or not; growing segments stop at
    // the first that hits, and a hit in an earlier one is always the nearer. Each segment starts a little
    // before the previous one ended, so that a surface right at the joint is not missed by both.
    constexpr float kFirstSegment = 2.0f;
    constexpr float kOverlap = 0.01f;
    float start = 0;
    // For a distance of 50 the segments end at 2, 8, 32 and 50, and start at 0, 1.99, 7.99 and
    // 31.99.
    for (float end = std::min(kFirstSegment, distance);; end = std::min(end * 4.0f, distance)) {
      RayFilter filter(Bt(ray.origin + dir * start), Bt(ray.origin + dir * end), mask, false);
      Trace(filter);
      if (!filter.hits.empty()) {
        // The filter measured from its segment's start: 3.01 on the segment starting at 1.99
        // becomes 5 from the ray's origin.
        filter.hits[0].distance += start;
        return std::move(filter.hits);
      }
      // Tested after the trace, so the last segment, clipped to the full distance, is still
      // searched.
      if (end >= distance) return {};
      start = end - kOverlap;
    }
  }
  RayFilter filter(Bt(ray.origin), Bt(ray.origin + dir * distance), mask, true);
  Trace(filter);
  // Indices are sorted instead of the hits, because the comparison needs the matching fractions
  // too.
  std::vector<std::size_t> idx(filter.hits.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
    // Equal fractions fall back to creation order, so the result does not depend on how the
    // broadphase was walked.
    if (filter.fractions[a] != filter.fractions[b]) return filter.fractions[a] < filter.fractions[b];
    return filter.hits[a].collider->order() < filter.hits[b].collider->order();
  });
  std::vector<RaycastHit> out;
  for (std::size_t i : idx) out.push_back(filter.hits[i]);
  return out;
}

}  // namespace engine::physics::detail

namespace engine::physics {

// `hit` may be null when just the yes or no matters, and is left untouched on a miss. Distances
// are in world units whatever the length of the ray's direction.
bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float max_distance, std::uint32_t layer_mask) {
  auto hits = detail::Cast(ray, max_distance, layer_mask, false);
  if (hits.empty()) return false;
  if (hit) *hit = hits.front();
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float max_distance, std::uint32_t layer_mask) {
  return detail::Cast(ray, max_distance, layer_mask, true);
}

bool Physics::queriesHitTriggers() { return detail::S().hit_triggers; }
void Physics::SetQueriesHitTriggers(bool hit) {
  // Hooks in the reset handler, which puts this setting back to its default along with the rest of
  // the state.
  detail::Install();
  detail::S().hit_triggers = hit;
}

}  // namespace engine::physics
