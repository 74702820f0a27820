#include "world_draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/camera.hpp"
#include "engine/render/lighting.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/world.hpp"

namespace engine::render::detail {

namespace {

using Piece = WorldPicture::Piece;
using Kind = WorldPicture::Kind;

bool Seen(const CameraView& view, const GameObject& go) {
  return go.activeInHierarchy() && (view.cullingMask() & (1u << (go.layer & 31))) != 0;
}

// One thing a camera draws, with its place in the drawing order.
struct Drawable {
  int layer;
  int order;
  float depth;
  std::size_t index;
  const SpriteRenderer* sprite = nullptr;
  const MeshRenderer* mesh = nullptr;
  const ParticleSystem* particles = nullptr;
  const TrailRenderer* trail = nullptr;
};

std::vector<Drawable> Drawables(const CameraView& view, WorldPicture::Pass pass) {
  std::vector<Drawable> out;
  std::size_t index = 0;
  // Only particle systems may be drawn over the canvases.
  const bool over = pass == WorldPicture::Pass::OverCanvases;
  for (SpriteRenderer* r : over ? std::vector<SpriteRenderer*>{} : World::FindAll<SpriteRenderer>()) {
    if (!r->enabled() || !r->sprite || !Seen(view, r->gameObject())) continue;
    Drawable d{SortingLayerIndex(r->sortingLayerName), r->sortingOrder, view.Depth(r->bounds().center), index++};
    d.sprite = r;
    out.push_back(d);
  }
  for (MeshRenderer* r : over ? std::vector<MeshRenderer*>{} : World::FindAll<MeshRenderer>()) {
    if (!r->enabled() || !Seen(view, r->gameObject())) continue;
    Drawable d{SortingLayerIndex(r->sortingLayerName), r->sortingOrder, view.Depth(r->bounds().center), index++};
    d.mesh = r;
    out.push_back(d);
  }
  for (ParticleSystem* s : World::FindAll<ParticleSystem>()) {
    if (pass != WorldPicture::Pass::All && s->renderer.overCanvases != over) continue;
    if (!s->enabled() || !s->renderer.enabled || s->particleCount() == 0 || !Seen(view, s->gameObject())) continue;
    Drawable d{SortingLayerIndex(s->renderer.sortingLayerName), s->renderer.sortingOrder,
               view.Depth(s->transform().position()), index++};
    d.particles = s;
    out.push_back(d);
  }
  for (TrailRenderer* t : over ? std::vector<TrailRenderer*>{} : World::FindAll<TrailRenderer>()) {
    if (!t->enabled() || t->positionCount() == 0 || !Seen(view, t->gameObject())) continue;
    Drawable d{SortingLayerIndex(t->sortingLayerName), t->sortingOrder, view.Depth(t->bounds().center), index++};
    d.trail = t;
    out.push_back(d);
  }
  std::stable_sort(out.begin(), out.end(), [](const Drawable& a, const Drawable& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
  });
  return out;
}

// The scene's light as the shading reads it.
struct Lighting {
  bool lit = false;
  Vec3 towardsLight{0.0f};
  Vec3 ambient{1.0f};

  // How much of its colour a face with this (unit) normal shows.
  Vec3 Shade(const Vec3& normal) const {
    if (!lit) return Vec3(1.0f);
    const float diffuse = std::max(0.0f, glm::dot(normal, towardsLight));
    return ambient + (Vec3(1.0f) - ambient) * diffuse;
  }
};

Lighting SceneLighting() {
  Light* light = RenderSettings::sun.get();
  if (light && !light->IsActiveAndEnabled()) light = nullptr;
  if (!light)
    for (Light* l : World::FindAll<Light>())
      if (l->IsActiveAndEnabled()) {
        light = l;
        break;
      }
  Lighting out;
  if (!light) return out;
  out.lit = true;
  out.towardsLight = -glm::normalize(light->transform().forward());
  const Color& a = RenderSettings::ambientLight;
  out.ambient = glm::clamp(Vec3(a.r, a.g, a.b), Vec3(0.0f), Vec3(1.0f));
  return out;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Premultiplied, as kSourceFormat keeps it: alpha, red, green, blue from the top byte down.
std::uint32_t Pack(Color c) {
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  return std::uint32_t(Byte(a)) << 24 | std::uint32_t(Byte(c.r * a)) << 16 | std::uint32_t(Byte(c.g * a)) << 8 |
         std::uint32_t(Byte(c.b * a));
}

pixman_point_fixed_t Fixed(Vec2 p) { return {pixman_double_to_fixed(p.x), pixman_double_to_fixed(p.y)}; }

using Corners = std::array<Vec2, 3>;

// pixman takes points in 16.16 fixed point, which holds about 32,000 pixels either way: a triangle reaching
// far beyond the frame (a vertex just in front of the camera) is cut to a band around the frame first, into
// a fan of triangles that cover the same pixels of the frame.
std::vector<Corners> InGuardBand(const Corners& t, int width, int height) {
  constexpr float kGuard = 4096.0f;
  const float lo[2] = {-kGuard, -kGuard}, hi[2] = {width + kGuard, height + kGuard};
  bool inside = true;
  for (const Vec2& v : t)
    for (int axis = 0; axis < 2; ++axis) inside = inside && v[axis] >= lo[axis] && v[axis] <= hi[axis];
  if (inside) return {t};
  std::vector<Vec2> poly(t.begin(), t.end());
  for (int axis = 0; axis < 2; ++axis)
    for (int side = 0; side < 2; ++side) {
      const float edge = side ? hi[axis] : lo[axis];
      auto in = [&](const Vec2& v) { return side ? v[axis] <= edge : v[axis] >= edge; };
      std::vector<Vec2> out;
      for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        if (in(a)) out.push_back(a);
        if (in(a) != in(b)) out.push_back(a + (b - a) * ((edge - a[axis]) / (b[axis] - a[axis])));
      }
      poly = std::move(out);
    }
  std::vector<Corners> fan;
  for (std::size_t i = 2; i < poly.size(); ++i) fan.push_back({poly[0], poly[i - 1], poly[i]});
  return fan;
}

// The frame pixels a set of points can reach, clipped to the frame; false when none.
bool BoxOf(std::initializer_list<Vec2> points, int width, int height, Piece& piece) {
  float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
  for (const Vec2& p : points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  if (!(minX <= maxX && minY <= maxY)) return false;
  auto clampTo = [](float v, int hi) { return static_cast<int>(std::clamp(v, 0.0f, float(hi))); };
  piece.x0 = clampTo(std::floor(minX), width), piece.x1 = clampTo(std::ceil(maxX) + 1, width);
  piece.y0 = clampTo(std::floor(minY), height), piece.y1 = clampTo(std::ceil(maxY) + 1, height);
  return piece.x1 > piece.x0 && piece.y1 > piece.y0;
}

// The affine map from frame pixels to picture pixels that puts the picture's (0, 0), (w, 0) and (0, h) on
// o, o + across and o + down.
bool AffineTo(Vec2 o, Vec2 across, Vec2 down, double w, double h, pixman_transform_t& out) {
  const double det = double(across.x) * down.y - double(across.y) * down.x;
  if (std::abs(det) < 1e-9) return false;
  // Inverse of [across down] scaled to the picture.
  pixman_f_transform_t m;
  m.m[0][0] = down.y / det * w, m.m[0][1] = -down.x / det * w;
  m.m[1][0] = -across.y / det * h, m.m[1][1] = across.x / det * h;
  m.m[0][2] = -(m.m[0][0] * o.x + m.m[0][1] * o.y);
  m.m[1][2] = -(m.m[1][0] * o.x + m.m[1][1] * o.y);
  m.m[2][0] = 0, m.m[2][1] = 0, m.m[2][2] = 1;
  return pixman_transform_from_pixman_f_transform(&out, &m);
}

// A round picture with a soft rim for disc particles; alpha only.
pixman_image_t* DiscPicture() {
  constexpr int kSide = 64;
  static std::vector<std::uint8_t> alpha = [] {
    std::vector<std::uint8_t> a(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const float d = std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
        a[y * kSide + x] = Byte(std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f));
      }
    return a;
  }();
  static PixImage image(pixman_image_create_bits(PIXMAN_a8, kSide, kSide,
                                                 reinterpret_cast<std::uint32_t*>(alpha.data()), kSide));
  return image.get();
}

// Pieces of one sorting group gathered with their depths, then put far to near.
class Gatherer {
 public:
  Gatherer(const CameraView& view, int width, int height, std::vector<Piece>& pieces,
           std::vector<PreparedQuad>& quads)
      : view_(view), width_(width), height_(height), pieces_(pieces), quads_(quads) {}

  void Add(const Drawable& d) {
    if (d.sprite) AddSprite(*d.sprite, d.depth);
    if (d.mesh) AddMesh(*d.mesh);
    if (d.particles) AddParticles(*d.particles);
    if (d.trail) AddTrail(*d.trail);
  }

  // Appends the group's pieces, farthest first; equal depths keep the order they were gathered in.
  void Flush() {
    std::vector<std::size_t> order(depths_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depths_[a] > depths_[b]; });
    for (std::size_t i : order) pieces_.push_back(gathered_[i]);
    gathered_.clear();
    depths_.clear();
  }

 private:
  void Push(const Piece& p, float depth) {
    gathered_.push_back(p);
    depths_.push_back(depth);
  }

  void PushQuad(const Source& source, const Rect& from, const std::array<Vec2, 4>& quad, float opacity,
                float depth) {
    PreparedQuad prepared = PrepareQuad(width_, height_, source, from, quad, opacity);
    if (prepared.mode == QuadMode::Nothing) return;
    Piece p;
    p.kind = Kind::Quad;
    p.x0 = prepared.x0, p.x1 = prepared.x1, p.y0 = prepared.y0, p.y1 = prepared.y1;
    p.quad = static_cast<int>(quads_.size());
    quads_.push_back(std::move(prepared));
    Push(p, depth);
  }

  // A solid triangle or parallelogram (given as two triangles sharing an edge).
  void PushSolid(std::initializer_list<Corners> triangles, Color colour, float depth) {
    if (colour.a <= 0.0f) return;
    std::vector<Corners> all;
    for (const Corners& t : triangles)
      for (const Corners& part : InGuardBand(t, width_, height_)) all.push_back(part);
    for (std::size_t first = 0; first < all.size(); first += 2) {
      Piece p;
      p.kind = Kind::Solid;
      p.colour = Pack(colour);
      float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
      for (std::size_t i = first; i < std::min(all.size(), first + 2); ++i) {
        const Corners& t = all[i];
        p.triangles[p.count++] = {Fixed(t[0]), Fixed(t[1]), Fixed(t[2])};
        for (const Vec2& v : t)
          minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
      }
      if (BoxOf({Vec2(minX, minY), Vec2(maxX, maxY)}, width_, height_, p)) Push(p, depth);
    }
  }

  void AddSprite(const SpriteRenderer& r, float depth) {
    const Sprite& s = *r.sprite;
    if (!s.texture || s.texture->Empty() || r.color.a <= 0.0f) return;
    const auto local = r.LocalCorners();
    const Transform& t = r.transform();
    std::array<Vec2, 4> quad{};
    // The sprite's top-left, top-right, bottom-right and bottom-left corners.
    const int order[4] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
      const Vec3 p = view_.ToFrame(t.TransformPoint(local[order[i]]));
      if (!view_.InFront(p)) return;
      quad[i] = Vec2(p.x, p.y);
    }
    // Sprite rectangles count rows from the bottom; pixman from the top.
    const Rect from{s.rect.x, static_cast<float>(s.texture->height) - s.rect.yMax(), s.rect.width, s.rect.height};
    PushQuad(SourceOf(*s.texture, Vec3(r.color.r, r.color.g, r.color.b)), from, quad, r.color.a, depth);
  }

  // A mesh of two triangles over four corners whose uvs are a rectangle's corners: drawn as one quad
  // under its exact perspective. False when the mesh is not such a quad.
  bool AddTexturedQuad(const Mesh& mesh, const std::vector<Vec3>& frame, const image::Texture& texture,
                       const Material& material, Vec3 tint, float depth) {
    if (mesh.vertexCount() != 4 || mesh.triangles.size() != 6) return false;
    for (const Vec3& f : frame)
      if (!view_.InFront(f)) return false;
    Vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    std::array<Vec2, 4> uv{};
    for (int i = 0; i < 4; ++i) {
      uv[i] = mesh.uv[i] * material.mainTextureScale + material.mainTextureOffset;
      lo = glm::min(lo, uv[i]), hi = glm::max(hi, uv[i]);
    }
    // Top-left, top-right, bottom-right, bottom-left of the picture (v goes up).
    const Vec2 want[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
    std::array<Vec2, 4> quad{};
    for (int k = 0; k < 4; ++k) {
      int found = -1;
      for (int i = 0; i < 4; ++i)
        if (glm::all(glm::lessThan(glm::abs(uv[i] - want[k]), Vec2(1e-5f)))) found = i;
      if (found < 0) return false;
      quad[k] = Vec2(frame[found]);
    }
    const float w = float(texture.width), h = float(texture.height);
    const Rect from{std::clamp(lo.x, 0.0f, 1.0f) * w, (1.0f - std::clamp(hi.y, 0.0f, 1.0f)) * h,
                    (std::clamp(hi.x, 0.0f, 1.0f) - std::clamp(lo.x, 0.0f, 1.0f)) * w,
                    (std::clamp(hi.y, 0.0f, 1.0f) - std::clamp(lo.y, 0.0f, 1.0f)) * h};
    PushQuad(SourceOf(texture, tint), from, quad, material.color.a, depth);
    return true;
  }

  // One textured triangle, its picture mapped under the triangle's own perspective: u/z, v/z and 1/z vary
  // straight across the frame, which makes the map from frame to picture a projective one.
  void PushTextured(const std::array<Vec3, 3>& f, const std::array<Vec2, 3>& uv, const Source& source, float alpha,
                    float depth) {
    if (!source.image || alpha <= 0.0f) return;
    Piece p;
    p.kind = Kind::Textured;
    // Rows (x, y, 1) of the corners; the map M solves P M = Q for Q's rows (s/z, t/z, 1/z).
    pixman_f_transform_t P, Q, inv, m;
    for (int i = 0; i < 3; ++i) {
      P.m[i][0] = f[i].x, P.m[i][1] = f[i].y, P.m[i][2] = 1;
      const double z = f[i].z;
      Q.m[i][0] = uv[i].x * source.width / z, Q.m[i][1] = (1.0 - uv[i].y) * source.height / z, Q.m[i][2] = 1 / z;
    }
    if (!pixman_f_transform_invert(&inv, &P)) return;
    pixman_f_transform_multiply(&m, &inv, &Q);  // columns: s/z, t/z, 1/z as functions of (x, y, 1)
    pixman_f_transform_t t;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) t.m[r][c] = m.m[c][r];
    const double k = std::abs(t.m[2][2]) > 1e-12 ? 1.0 / t.m[2][2] : 1.0;
    for (auto& row : t.m)
      for (double& v : row) v *= k;
    if (!pixman_transform_from_pixman_f_transform(&p.transform, &t)) return;
    p.count = 1;
    p.image = source.image;
    p.fade = static_cast<std::uint16_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 65535.0f));
    for (const Corners& t : InGuardBand({Vec2(f[0]), Vec2(f[1]), Vec2(f[2])}, width_, height_)) {
      if (!BoxOf({t[0], t[1], t[2]}, width_, height_, p)) continue;
      p.triangles[0] = {Fixed(t[0]), Fixed(t[1]), Fixed(t[2])};
      Push(p, depth);
    }
  }

  void AddMesh(const MeshRenderer& r) {
    const MeshFilter* filter = r.gameObject().GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->triangles.empty()) return;
    const Mesh& mesh = *filter->mesh;
    const Material* material = r.sharedMaterial().get();
    const Color base = material ? material->color : Color{};
    if (base.a <= 0.0f) return;
    const image::Texture* texture =
        material && material->mainTexture && !material->mainTexture->Empty() && mesh.uv.size() == mesh.vertices.size()
            ? material->mainTexture.get()
            : nullptr;
    // The object's transform as a matrix: its origin and axes in the world.
    const Transform& t = r.transform();
    const Vec3 origin = t.TransformPoint(Vec3(0.0f));
    const glm::mat3 axes(t.TransformPoint(Vec3(1, 0, 0)) - origin, t.TransformPoint(Vec3(0, 1, 0)) - origin,
                         t.TransformPoint(Vec3(0, 0, 1)) - origin);
    const bool mirrored = glm::determinant(axes) < 0;
    std::vector<Vec3> world, frame;
    world.reserve(mesh.vertices.size());
    frame.reserve(mesh.vertices.size());
    for (const Vec3& v : mesh.vertices) {
      world.push_back(origin + axes * v);
      frame.push_back(view_.ToFrame(world.back()));
    }
    const Vec3 eye = view_.position();
    for (int i = 0; i + 2 < static_cast<int>(mesh.triangles.size()); i += 3) {
      if (!mesh.IsValidTriangle(i)) continue;
      const int ia = mesh.triangles[i], ib = mesh.triangles[i + 1], ic = mesh.triangles[i + 2];
      const Vec3 &a = frame[ia], &b = frame[ib], &c = frame[ic];
      const int clip = r.clipped ? ClipSide(r, world[ia], world[ib], world[ic]) : 1;
      if (clip < 0) continue;
      if (clip == 1 && (!view_.InFront(a) || !view_.InFront(b) || !view_.InFront(c))) continue;
      // Front faces are clockwise seen from their side: the others face away and are not drawn.
      Vec3 normal = glm::cross(world[ib] - world[ia], world[ic] - world[ia]);
      if (mirrored) normal = -normal;
      const float len = glm::length(normal);
      if (!(len > 1e-12f) || glm::dot(normal, eye - world[ia]) <= 0.0f) continue;
      const Vec3 shade = lighting_.Shade(normal / len);
      const float depth = (a.z + b.z + c.z) / 3.0f;
      if (clip == 0) {
        AddClippedTriangle(r, mesh, {ia, ib, ic}, world, texture, material, shade, base, depth);
        continue;
      }
      if (texture) {
        // Shades in eighths, so a lit texture keeps a few tinted copies, not one per face.
        const Vec3 tint = glm::round(shade * 8.0f) / 8.0f * Vec3(base.r, base.g, base.b);
        if (i == 0 && !r.clipped && AddTexturedQuad(mesh, frame, *texture, *material, tint, depth)) return;
        const auto uv = [&](int v) { return mesh.uv[v] * material->mainTextureScale + material->mainTextureOffset; };
        PushTextured({a, b, c}, {uv(ia), uv(ib), uv(ic)}, SourceOf(*texture, tint), base.a, depth);
        continue;
      }
      PushSolid({{Vec2(a), Vec2(b), Vec2(c)}}, {base.r * shade.r, base.g * shade.g, base.b * shade.b, base.a}, depth);
    }
  }

  // 1: the triangle lies whole on the drawn side of the renderer's plane, -1: whole beyond it, 0: across it.
  static int ClipSide(const MeshRenderer& r, const Vec3& a, const Vec3& b, const Vec3& c) {
    int kept = 0;
    for (const Vec3& v : {a, b, c}) kept += glm::dot(v - r.clipPoint, r.clipNormal) >= 0.0f ? 1 : 0;
    return kept == 3 ? 1 : kept == 0 ? -1 : 0;
  }

  // The part of a triangle on the drawn side of the renderer's plane: a triangle or a quad, cut in world space
  // (its uvs along) and drawn as a fan.
  void AddClippedTriangle(const MeshRenderer& r, const Mesh& mesh, std::array<int, 3> corner,
                          const std::vector<Vec3>& world, const image::Texture* texture, const Material* material,
                          Vec3 shade, Color base, float depth) {
    struct Point {
      Vec3 at;
      Vec2 uv;
    };
    const auto uvOf = [&](int v) {
      return texture ? mesh.uv[v] * material->mainTextureScale + material->mainTextureOffset : Vec2(0.0f);
    };
    std::vector<Point> kept;
    for (int k = 0; k < 3; ++k) {
      const int from = corner[k], to = corner[(k + 1) % 3];
      const float df = glm::dot(world[from] - r.clipPoint, r.clipNormal);
      const float dt = glm::dot(world[to] - r.clipPoint, r.clipNormal);
      if (df >= 0.0f) kept.push_back({world[from], uvOf(from)});
      if ((df >= 0.0f) != (dt >= 0.0f)) {
        const float s = df / (df - dt);
        kept.push_back({world[from] + (world[to] - world[from]) * s, uvOf(from) + (uvOf(to) - uvOf(from)) * s});
      }
    }
    std::vector<Vec3> frame;
    for (const Point& p : kept) {
      frame.push_back(view_.ToFrame(p.at));
      if (!view_.InFront(frame.back())) return;
    }
    const Vec3 tint = glm::round(shade * 8.0f) / 8.0f * Vec3(base.r, base.g, base.b);
    for (std::size_t i = 2; i < kept.size(); ++i) {
      if (texture) {
        PushTextured({frame[0], frame[i - 1], frame[i]}, {kept[0].uv, kept[i - 1].uv, kept[i].uv},
                     SourceOf(*texture, tint), base.a, depth);
        continue;
      }
      PushSolid({{Vec2(frame[0]), Vec2(frame[i - 1]), Vec2(frame[i])}},
                {base.r * shade.r, base.g * shade.g, base.b * shade.b, base.a}, depth);
    }
  }

  // A particle as a parallelogram: its centre, half its extent across and half along.
  void PushParticle(const ParticleSystem& system, Vec2 centre, Vec2 across, Vec2 along, Color colour, float depth) {
    if (colour.a <= 0.0f) return;
    const Vec2 c0 = centre - across - along, c1 = centre + across - along, c2 = centre + across + along,
               c3 = centre - across + along;
    const bool disc = system.renderer.shape == ParticleShape::Disc;
    const image::Texture* texture = system.renderer.texture.get();
    if (texture && texture->Empty()) texture = nullptr;
    if (!texture && !disc) {
      PushSolid({{c0, c1, c2}, {c0, c2, c3}}, colour, depth);
      return;
    }
    Piece p;
    p.kind = Kind::Shape;
    p.colour = Pack(colour);
    if (!BoxOf({c0, c1, c2, c3}, width_, height_, p)) return;
    int w = 64, h = 64;
    if (texture) {
      const Source source = SourceOf(*texture);
      if (!source.image) return;
      p.image = source.image, p.componentAlpha = true, w = source.width, h = source.height;
    } else {
      p.image = DiscPicture();
    }
    if (!AffineTo(c0, c1 - c0, c3 - c0, w, h, p.transform)) return;
    Push(p, depth);
  }

  void AddParticles(const ParticleSystem& system) {
    for (const Particle& particle : system.particles()) {
      const Vec3 world = system.WorldPosition(particle);
      const Vec3 centre = view_.ToFrame(world);
      const float size = system.CurrentSize(particle);
      if (!view_.InFront(centre) || size <= 0.0f) continue;
      const float side = std::max(1.0f, std::abs(view_.ToFrame(world + view_.up() * size).y - centre.y));
      const Color colour = system.CurrentColor(particle);
      Vec2 across(side * 0.5f, 0), along(0, side * 0.5f), middle(centre);
      if (system.renderer.shape == ParticleShape::Streak) {
        const Vec3 tail = view_.ToFrame(world - system.WorldVelocity(particle) * system.renderer.streakSeconds);
        const Vec2 way = Vec2(centre) - Vec2(tail);
        const float length = glm::length(way);
        if (view_.InFront(tail) && length > side) {
          along = way * 0.5f;
          across = Vec2(-way.y, way.x) / length * (side * 0.5f);
          middle = (Vec2(centre) + Vec2(tail)) * 0.5f;
        }
      }
      PushParticle(system, middle, across, along, colour, centre.z);
    }
  }

  // A strip facing the camera through the trail's points, oldest first, to the object where it is now.
  void AddTrail(const TrailRenderer& trail) {
    std::vector<Vec3> points;
    for (int i = 0; i < trail.positionCount(); ++i) points.push_back(trail.GetPosition(i));
    const Vec3 here = trail.transform().position();
    if (points.back() != here) points.push_back(here);
    if (points.size() < 2) return;
    const Material* material = trail.sharedMaterial().get();
    const Color tint = material ? material->color : Color{};
    std::vector<Vec3> frame;
    std::vector<float> halfWidth;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const float along = float(i) / float(points.size() - 1);
      frame.push_back(view_.ToFrame(points[i]));
      const float w = trail.WidthAt(along);
      halfWidth.push_back(std::abs(view_.ToFrame(points[i] + view_.up() * w).y - frame.back().y) * 0.5f);
    }
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
      const Vec3 &a = frame[i], &b = frame[i + 1];
      if (!view_.InFront(a) || !view_.InFront(b)) continue;
      const Vec2 way = Vec2(b) - Vec2(a);
      const float length = glm::length(way);
      if (!(length > 1e-3f)) continue;
      const Vec2 side = Vec2(-way.y, way.x) / length;
      const Vec2 a0 = Vec2(a) - side * halfWidth[i], a1 = Vec2(a) + side * halfWidth[i];
      const Vec2 b0 = Vec2(b) - side * halfWidth[i + 1], b1 = Vec2(b) + side * halfWidth[i + 1];
      const Color c = trail.ColorAt((float(i) + 0.5f) / float(frame.size() - 1));
      PushSolid({{a0, b0, b1}, {a0, b1, a1}}, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a},
                (a.z + b.z) * 0.5f);
    }
  }

  const CameraView& view_;
  const int width_, height_;
  const Lighting lighting_ = SceneLighting();
  std::vector<Piece>& pieces_;
  std::vector<PreparedQuad>& quads_;
  std::vector<Piece> gathered_;
  std::vector<float> depths_;
};

// Per drawing thread: a one-bit coverage mask, an alpha mask and a solid colour, reused from piece to piece.
struct Scratch {
  std::vector<std::uint32_t> bits;
  std::vector<std::uint32_t> alpha;
  std::uint32_t colour = 0;
  PixImage solid;
};
Scratch& ScratchOfThread() {
  thread_local Scratch scratch;
  if (!scratch.solid) {
    scratch.solid.reset(pixman_image_create_bits(kSourceFormat, 1, 1, &scratch.colour, 4));
    // A one-pixel repeating picture is pixman's solid source, with its fast paths.
    pixman_image_set_repeat(scratch.solid.get(), PIXMAN_REPEAT_NORMAL);
  }
  return scratch;
}

// The pixel centres of the piece's triangles in [x0, x0 + w) x [y0, y0 + h), one bit each: adjacent
// triangles share no pixel and leave none out, so the faces of a mesh join without seams.
PixImage Coverage(Scratch& s, const Piece& p, int x0, int y0, int w, int h) {
  const int stride = (w + 31) / 32;
  s.bits.assign(static_cast<std::size_t>(stride) * h, 0);
  PixImage mask(pixman_image_create_bits(PIXMAN_a1, w, h, s.bits.data(), stride * 4));
  pixman_add_triangles(mask.get(), -x0, -y0, p.count, p.triangles);
  return mask;
}

void DrawPiece(pixman_image_t* frame, const Piece& p, const std::vector<PreparedQuad>& quads, Rows rows) {
  const int y0 = std::max(p.y0, rows.first), y1 = std::min(p.y1, rows.last);
  if (y1 <= y0) return;
  const int x0 = p.x0, w = p.x1 - p.x0, h = y1 - y0;
  Scratch& s = ScratchOfThread();
  switch (p.kind) {
    case Kind::Quad:
      DrawPrepared(frame, quads[static_cast<std::size_t>(p.quad)], rows);
      return;
    case Kind::Solid: {
      const PixImage mask = Coverage(s, p, x0, y0, w, h);
      s.colour = p.colour;
      pixman_image_composite32(PIXMAN_OP_OVER, s.solid.get(), mask.get(), frame, 0, 0, 0, 0, x0, y0, w, h);
      return;
    }
    case Kind::Shape: {
      // The picture's own view, so that its transform and flags are this thread's alone.
      PixImage picture(pixman_image_create_bits(pixman_image_get_format(p.image), pixman_image_get_width(p.image),
                                                pixman_image_get_height(p.image), pixman_image_get_data(p.image),
                                                pixman_image_get_stride(p.image)));
      pixman_image_set_transform(picture.get(), &p.transform);
      pixman_image_set_filter(picture.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
      pixman_image_set_component_alpha(picture.get(), p.componentAlpha);
      s.colour = p.colour;
      pixman_image_composite32(PIXMAN_OP_OVER, s.solid.get(), picture.get(), frame, 0, 0, x0, y0, x0, y0, w, h);
      return;
    }
    case Kind::Textured: {
      PixImage picture(pixman_image_create_bits(kSourceFormat, pixman_image_get_width(p.image),
                                                pixman_image_get_height(p.image), pixman_image_get_data(p.image),
                                                pixman_image_get_stride(p.image)));
      pixman_image_set_transform(picture.get(), &p.transform);
      pixman_image_set_filter(picture.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
      pixman_image_set_repeat(picture.get(), PIXMAN_REPEAT_PAD);
      PixImage mask = Coverage(s, p, x0, y0, w, h);
      if (p.fade != 0xffff) {
        // The coverage in the material's opacity.
        s.alpha.assign(static_cast<std::size_t>((w + 3) / 4) * h, 0);
        PixImage faded(pixman_image_create_bits(PIXMAN_a8, w, h, s.alpha.data(), (w + 3) / 4 * 4));
        const pixman_color_t fade{0, 0, 0, p.fade};
        PixImage opacity(pixman_image_create_solid_fill(&fade));
        pixman_image_composite32(PIXMAN_OP_SRC, opacity.get(), mask.get(), faded.get(), 0, 0, 0, 0, 0, 0, w, h);
        mask = std::move(faded);
      }
      pixman_image_composite32(PIXMAN_OP_OVER, picture.get(), mask.get(), frame, x0, y0, 0, 0, x0, y0, w, h);
      return;
    }
  }
}

}  // namespace

void WorldPicture::Collect(const CameraView& view, int width, int height, Pass pass) {
  const std::vector<Drawable> drawables = Drawables(view, pass);
  Gatherer gatherer(view, width, height, pieces_, quads_);
  for (std::size_t i = 0; i < drawables.size(); ++i) {
    gatherer.Add(drawables[i]);
    const bool last = i + 1 == drawables.size() || drawables[i + 1].layer != drawables[i].layer ||
                      drawables[i + 1].order != drawables[i].order;
    if (last) gatherer.Flush();
  }
  top_ = height, bottom_ = 0;
  rows_.reserve(pieces_.size());
  for (const Piece& p : pieces_) {
    top_ = std::min(top_, p.y0), bottom_ = std::max(bottom_, p.y1);
    rows_.emplace_back(p.y0, p.y1);
  }
  if (top_ > bottom_) top_ = bottom_ = 0;
}

void WorldPicture::Draw(pixman_image_t* frame, Rows rows) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].second > rows.first && rows_[i].first < rows.last) DrawPiece(frame, pieces_[i], quads_, rows);
}

}  // namespace engine::render::detail
