#include "engine/render/compositor.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "camera_view.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/log.hpp"
#include "engine/render/camera_feed.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "pixman_draw.hpp"

namespace engine::render {

namespace {

using detail::CameraView;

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
};

void DrawSprite(pixman_image_t* frame, const CameraView& view, const SpriteRenderer& r) {
  const Sprite& s = *r.sprite;
  if (!s.texture || s.texture->Empty() || r.color.a <= 0.0f) return;
  const auto local = r.LocalCorners();
  const Transform& t = r.transform();
  std::array<Vec2, 4> quad;
  // The sprite's top-left, top-right, bottom-right and bottom-left corners.
  const int order[4] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    const Vec3 p = view.ToFrame(t.TransformPoint(local[order[i]]));
    if (!view.InFront(p)) return;
    quad[i] = Vec2(p.x, p.y);
  }
  const detail::Source source = detail::SourceOf(*s.texture, Vec3(r.color.r, r.color.g, r.color.b));
  // Sprite rectangles count rows from the bottom; pixman from the top.
  const Rect from{s.rect.x, static_cast<float>(s.texture->height) - s.rect.yMax(), s.rect.width, s.rect.height};
  detail::DrawQuad(frame, source, from, quad, r.color.a);
}

void DrawMesh(pixman_image_t* frame, const CameraView& view, const MeshRenderer& r) {
  const MeshFilter* filter = r.gameObject().GetComponent<MeshFilter>();
  if (!filter || !filter->mesh) return;
  const Mesh& mesh = *filter->mesh;
  const Transform& t = r.transform();
  std::vector<Vec3> projected;
  projected.reserve(mesh.vertices.size());
  for (const Vec3& v : mesh.vertices) projected.push_back(view.ToFrame(t.TransformPoint(v)));
  struct Face {
    float depth;
    detail::Triangle triangle;
  };
  std::vector<Face> faces;
  for (int i = 0; i + 2 < static_cast<int>(mesh.triangles.size()); i += 3) {
    if (!mesh.IsValidTriangle(i)) continue;
    const Vec3& a = projected[mesh.triangles[i]];
    const Vec3& b = projected[mesh.triangles[i + 1]];
    const Vec3& c = projected[mesh.triangles[i + 2]];
    if (!view.InFront(a) || !view.InFront(b) || !view.InFront(c)) continue;
    faces.push_back({a.z + b.z + c.z, {Vec2(a), Vec2(b), Vec2(c)}});
  }
  std::stable_sort(faces.begin(), faces.end(), [](const Face& x, const Face& y) { return x.depth > y.depth; });
  std::vector<detail::Triangle> triangles;
  triangles.reserve(faces.size());
  for (const Face& f : faces) triangles.push_back(f.triangle);
  const Color color = r.sharedMaterial() ? r.sharedMaterial()->color : Color{};
  detail::FillTriangles(frame, color, triangles);
}

void DrawParticles(pixman_image_t* frame, const CameraView& view, const ParticleSystem& system) {
  std::vector<const Particle*> order;
  for (const Particle& p : system.particles()) order.push_back(&p);
  auto depth = [&](const Particle* p) { return view.Depth(system.WorldPosition(*p)); };
  std::stable_sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) { return depth(a) > depth(b); });
  for (const Particle* p : order) {
    const Vec3 world = system.WorldPosition(*p);
    const Vec3 centre = view.ToFrame(world);
    if (!view.InFront(centre) || p->startSize <= 0.0f) continue;
    const float side = std::max(1.0f, std::abs(view.ToFrame(world + view.up() * p->startSize).y - centre.y));
    const Rect square{centre.x - side * 0.5f, centre.y - side * 0.5f, side, side};
    detail::FillRects(frame, p->startColor, std::span<const Rect>(&square, 1));
  }
}

std::vector<Drawable> Collect(const CameraView& view) {
  std::vector<Drawable> out;
  std::size_t index = 0;
  for (SpriteRenderer* r : World::FindAll<SpriteRenderer>()) {
    if (!r->enabled() || !r->sprite || !Seen(view, r->gameObject())) continue;
    out.push_back({SortingLayerIndex(r->sortingLayerName), r->sortingOrder, view.Depth(r->bounds().center), index++,
                   r});
  }
  for (MeshRenderer* r : World::FindAll<MeshRenderer>()) {
    if (!r->enabled() || !Seen(view, r->gameObject())) continue;
    Drawable d{SortingLayerIndex(r->sortingLayerName), r->sortingOrder, view.Depth(r->bounds().center), index++};
    d.mesh = r;
    out.push_back(d);
  }
  for (ParticleSystem* s : World::FindAll<ParticleSystem>()) {
    if (!s->enabled() || !s->renderer.enabled || s->particleCount() == 0 || !Seen(view, s->gameObject())) continue;
    Drawable d{SortingLayerIndex(s->renderer.sortingLayerName), s->renderer.sortingOrder,
               view.Depth(s->transform().position()), index++};
    d.particles = s;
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

// The feed scaled to cover a frame, kept while neither the feed nor the size changes.
struct CoveredFeed {
  std::uint64_t version = 0;
  image::Texture picture;
};

const image::Texture& FeedCovering(int width, int height) {
  static CoveredFeed cache;
  const std::uint64_t version = CameraFeedVersion();
  if (cache.version == version && cache.picture.width == width && cache.picture.height == height)
    return cache.picture;
  const image::Texture& feed = CameraFeed();
  cache.picture.width = width;
  cache.picture.height = height;
  cache.picture.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  detail::PixImage target = detail::Wrap(cache.picture);
  const float scale = std::max(float(width) / feed.width, float(height) / feed.height);
  const float w = feed.width * scale, h = feed.height * scale;
  const float x = (width - w) * 0.5f, y = (height - h) * 0.5f;
  detail::DrawQuad(target.get(), detail::SourceOf(feed), Rect{0, 0, float(feed.width), float(feed.height)},
                   {Vec2(x, y), Vec2(x + w, y), Vec2(x + w, y + h), Vec2(x, y + h)}, 1.0f, true);
  detail::ForgetSource(feed);
  cache.version = version;
  return cache.picture;
}

void FillBackground(const std::vector<Camera*>& cameras, image::Texture& out) {
  const bool feed = std::any_of(cameras.begin(), cameras.end(), [](Camera* c) {
    for (ar::VideoBackground* v : c->gameObject().GetComponents<ar::VideoBackground>())
      if (v->enabled()) return true;
    return false;
  });
  if (feed) {
    const image::Texture& picture = FeedCovering(out.width, out.height);
    std::memcpy(out.pixels.data(), picture.pixels.data(), out.pixels.size());
    return;
  }
  Color c = cameras.empty() ? Color{0, 0, 0, 1} : CameraView(*cameras.front(), out.width, out.height).background();
  c.a = 1.0f;
  detail::PixImage target = detail::Wrap(out);
  const Rect all{0, 0, float(out.width), float(out.height)};
  detail::FillRects(target.get(), c, std::span<const Rect>(&all, 1));
}

void DrawImage(pixman_image_t* frame, const ui::Image& image, float sx, float sy, float frameHeight) {
  const float alpha = image.color.a * ui::CanvasGroup::AlphaAt(image.gameObject());
  if (alpha <= 0.0f || (image.type == ui::Image::Type::Filled && image.fillAmount() <= 0.0f)) return;
  const auto rt = ui::RectTransform::Of(image.gameObject());
  if (!rt) return;
  auto corners = rt->GetWorldCorners();  // lower-left, upper-left, upper-right, lower-right
  const image::Texture* texture = image.sprite ? image.sprite->texture.get() : nullptr;
  if (texture && texture->Empty()) texture = nullptr;
  if (texture && image.preserveAspect) {
    // Shrink the rectangle about its centre to the picture's aspect.
    const Vec3 across = corners[3] - corners[0], up = corners[1] - corners[0];
    const float w = glm::length(across), h = glm::length(up);
    const float aspect = float(texture->width) / float(texture->height);
    if (w > 0 && h > 0) {
      const float fx = aspect * h < w ? aspect * h / w : 1.0f, fy = aspect * h < w ? 1.0f : w / (aspect * h);
      const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
      corners = {centre - across * fx * 0.5f - up * fy * 0.5f, centre - across * fx * 0.5f + up * fy * 0.5f,
                 centre + across * fx * 0.5f + up * fy * 0.5f, centre + across * fx * 0.5f - up * fy * 0.5f};
    }
  }
  auto at = [&](const Vec3& p) { return Vec2(p.x * sx, frameHeight - p.y * sy); };
  const std::array<Vec2, 4> quad = {at(corners[1]), at(corners[2]), at(corners[3]), at(corners[0])};
  Color tint = image.color;
  if (!texture) {
    tint.a = alpha;
    const detail::Triangle halves[2] = {{quad[0], quad[1], quad[2]}, {quad[0], quad[2], quad[3]}};
    detail::FillTriangles(frame, tint, halves);
    return;
  }
  detail::DrawQuad(frame, detail::SourceOf(*texture, Vec3(tint.r, tint.g, tint.b)),
                   Rect{0, 0, float(texture->width), float(texture->height)}, quad, alpha);
}

void DrawCanvas(pixman_image_t* frame, GameObject& go, float sx, float sy, float frameHeight) {
  if (!go.activeInHierarchy()) return;
  for (ui::Image* image : go.GetComponents<ui::Image>())
    if (image->enabled()) DrawImage(frame, *image, sx, sy, frameHeight);
  for (Transform* child : go.transform().children()) DrawCanvas(frame, child->gameObject(), sx, sy, frameHeight);
}

void DrawCanvases(image::Texture& out) {
  std::vector<ui::Canvas*> roots;
  for (ui::Canvas* c : World::FindAll<ui::Canvas>())
    if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const ui::Canvas* a, const ui::Canvas* b) {
    const bool ca = a->renderMode == ui::RenderMode::ScreenSpaceCamera;
    const bool cb = b->renderMode == ui::RenderMode::ScreenSpaceCamera;
    if (ca != cb) return ca;
    return a->sortingOrder < b->sortingOrder;
  });
  if (roots.empty()) return;
  detail::PixImage frame = detail::Wrap(out);
  const float sx = float(out.width) / float(std::max(1, screen::Width()));
  const float sy = float(out.height) / float(std::max(1, screen::Height()));
  for (ui::Canvas* c : roots) DrawCanvas(frame.get(), c->gameObject(), sx, sy, float(out.height));
}

// The post-render steps of the frame, on the cameras that have one waiting for a picture.
void RunImageEffects() {
  const std::vector<Camera*> cameras = detail::DrawingCameras();
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    std::vector<ImageEffect*> steps;
    for (ImageEffect* e : cameras[i]->gameObject().GetComponents<ImageEffect>())
      if (e->IsActiveAndEnabled() && e->WantsImage()) steps.push_back(e);
    if (steps.empty()) continue;
    const std::vector<Camera*> upTo(cameras.begin(), cameras.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    image::Texture source;
    if (!ComposeCameras(upTo, screen::Width(), screen::Height(), source)) return;
    TextureRef destination = GetTemporary(source.width, source.height);
    for (ImageEffect* e : steps) {
      const Weak<ImageEffect> alive(e);
      if (alive) e->OnRenderImage(source, *destination);
    }
    ReleaseTemporary(destination);
  }
}

}  // namespace

void ImageEffect::Awake() {
  static const bool installed = [] {
    Runtime::AddHook(Phase::Render, RunImageEffects);
    return true;
  }();
  (void)installed;
}

bool ComposeCameras(const std::vector<Camera*>& cameras, int width, int height, image::Texture& out) {
  if (width < 1 || height < 1) {
    log::Error("Compositor: cannot draw a frame of " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  FillBackground(cameras, out);
  detail::PixImage frame = detail::Wrap(out);
  for (Camera* camera : cameras) {
    if (!camera || !camera->IsActiveAndEnabled()) continue;
    const CameraView view(*camera, width, height);
    for (const Drawable& d : Collect(view)) {
      if (d.sprite)
        DrawSprite(frame.get(), view, *d.sprite);
      else if (d.mesh)
        DrawMesh(frame.get(), view, *d.mesh);
      else
        DrawParticles(frame.get(), view, *d.particles);
    }
  }
  detail::TrimSources();
  return true;
}

bool ComposeScreen(image::Texture& out) {
  if (!ComposeCameras(detail::DrawingCameras(), screen::Width(), screen::Height(), out)) return false;
  DrawCanvases(out);
  return true;
}

image::Texture ComposeScreen() {
  image::Texture out;
  ComposeScreen(out);
  return out;
}

}  // namespace engine::render
