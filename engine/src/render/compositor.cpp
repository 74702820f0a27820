#include "engine/render/compositor.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "camera_view.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/log.hpp"
#include "engine/render/camera_feed.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/video_output.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "../live_set.hpp"
#include "band_workers.hpp"
#include "pixman_draw.hpp"
#include "ui_draw.hpp"
#include "world_draw.hpp"

namespace engine::render {

namespace {

using detail::CameraView;

// What a camera pass draws, worked out on the main thread and then drawn band by band.
struct Command {
  detail::Source source;  // a quad when set
  Rect from;
  std::array<Vec2, 4> quad{};
  float opacity = 1;
  bool hardEdges = false;  // an upright quad whose picture's edges are not softened
  Color color;
  std::vector<detail::Triangle> triangles;
  std::vector<Rect> rects;
  // The colour through this coverage, its top-left corner at whole pixels (a text's glyphs).
  pixman_image_t* coverage = nullptr;
  int coverageX = 0, coverageY = 0;
  // A picture that changes in place from frame to frame (a video's): its source is not kept once drawn.
  const image::Texture* transient = nullptr;
  // The quad worked out for the frame's size once, before the bands draw it.
  detail::PreparedQuad prepared;
  // Sprites, meshes, particles and trails of a camera.
  std::shared_ptr<const detail::WorldPicture> world;
  // Rows [top, bottom) hold all the command can draw on.
  int top = 0;
  int bottom = 0;
};

// Rows the command can draw on, found before the bands draw.
void Prepare(Command& c, int width, int height) {
  float top = std::numeric_limits<float>::infinity(), bottom = -top;
  if (c.world) {
    if (!c.world->empty()) top = float(c.world->top()), bottom = float(c.world->bottom());
  } else if (c.source.image) {
    c.prepared = detail::PrepareQuad(width, height, c.source, c.from, c.quad, c.opacity, c.hardEdges);
    if (c.prepared.mode != detail::QuadMode::Nothing) top = float(c.prepared.y0), bottom = float(c.prepared.y1);
  } else if (c.coverage) {
    top = float(c.coverageY), bottom = float(c.coverageY + pixman_image_get_height(c.coverage));
  } else if (!c.triangles.empty()) {
    for (const detail::Triangle& t : c.triangles)
      for (const Vec2& p : {t.a, t.b, t.c}) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  } else {
    for (const Rect& r : c.rects) top = std::min(top, r.y), bottom = std::max(bottom, r.yMax());
  }
  if (!(top <= bottom)) return;
  c.top = static_cast<int>(std::clamp(std::floor(top) - 1.0f, 0.0f, float(height)));
  c.bottom = static_cast<int>(std::clamp(std::ceil(bottom) + 1.0f, 0.0f, float(height)));
}
using DrawList = std::vector<Command>;

void Run(pixman_image_t* frame, const DrawList& list, detail::Rows rows) {
  for (const Command& c : list) {
    if (c.world)
      c.world->Draw(frame, rows);
    else if (c.source.image)
      detail::DrawPrepared(frame, c.prepared, rows);
    else if (c.coverage)
      detail::DrawCoverage(frame, c.color, c.coverage, c.coverageX, c.coverageY, rows);
    else if (!c.triangles.empty())
      detail::FillTriangles(frame, c.color, c.triangles, rows);
    else
      detail::FillRects(frame, c.color, c.rects);
  }
}

// What a frame starts from: the feed scaled to cover it, or a colour.
struct Background {
  const image::Texture* feed = nullptr;
  // The same in the texture's byte order, for rows nothing is drawn on.
  const image::Texture* finalFeed = nullptr;
  Color color{0, 0, 0, 1};
};

// Large frames are drawn in horizontal bands on a few threads, each band from its background through the
// whole list (clipped to the band) to its bytes put in the texture's order, while the band is in the cache.
void RunInBands(image::Texture& out, const Background& background, DrawList& list) {
  for (Command& c : list) Prepare(c, out.width, out.height);
  constexpr long kPixelsPerBand = 64L * 1024;
  const int bands = static_cast<int>(std::clamp<long>(long(out.width) * out.height / kPixelsPerBand, 1, out.height));
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
  detail::ForEachBand(bands, [&](int i) {
    detail::PixImage frame = detail::Wrap(out, detail::kSourceFormat);
    const int y0 = out.height * i / bands, y1 = out.height * (i + 1) / bands;
    const bool drawn =
        std::any_of(list.begin(), list.end(), [&](const Command& c) { return c.top < y1 && c.bottom > y0; });
    if (!drawn && background.finalFeed) {
      std::memcpy(out.pixels.data() + rowBytes * y0, background.finalFeed->pixels.data() + rowBytes * y0,
                  rowBytes * static_cast<std::size_t>(y1 - y0));
      return;
    }
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, 0, y0, static_cast<unsigned>(out.width), static_cast<unsigned>(y1 - y0));
    pixman_image_set_clip_region32(frame.get(), &clip);
    if (background.feed) {
      std::memcpy(out.pixels.data() + rowBytes * y0, background.feed->pixels.data() + rowBytes * y0,
                  rowBytes * static_cast<std::size_t>(y1 - y0));
    } else {
      const Rect rows{0, float(y0), float(out.width), float(y1 - y0)};
      detail::FillRects(frame.get(), background.color, std::span<const Rect>(&rows, 1));
    }
    Run(frame.get(), list, {y0, y1});
    pixman_region32_fini(&clip);
    detail::SwapRedBlue(out, y0, y1);
  });
}

// The feed scaled to cover a frame, kept while neither the feed nor the size changes.
struct CoveredFeed {
  std::uint64_t version = 0;
  float scale = 0.0f;
  image::Texture picture;
  image::Texture final;  // picture in the texture's byte order
};

// The feed as the screen shows it (covering the screen about its middle), in a frame that shows the screen
// `scale` times as large about the frame's middle, as the cameras' world is drawn there: a video of another
// shape than the screen's shows the sticker on the spot of the camera's picture the child saw it on. What
// the feed does not reach is black.
const CoveredFeed& FeedCovering(int width, int height, float scale, int screenWidth, int screenHeight) {
  static CoveredFeed cache;
  const std::uint64_t version = CameraFeedVersion();
  if (cache.version == version && cache.scale == scale && cache.picture.width == width &&
      cache.picture.height == height)
    return cache;
  const image::Texture& feed = CameraFeed();
  cache.picture.width = width;
  cache.picture.height = height;
  cache.picture.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  detail::PixImage target = detail::Wrap(cache.picture, detail::kSourceFormat);
  const float cover = scale * std::max(float(screenWidth) / feed.width, float(screenHeight) / feed.height);
  const float w = feed.width * cover, h = feed.height * cover;
  const float x = (width - w) * 0.5f, y = (height - h) * 0.5f;
  if (x > 0.0f || y > 0.0f) {
    const Rect all{0, 0, float(width), float(height)};
    detail::FillRects(target.get(), Color{0, 0, 0, 1}, std::span<const Rect>(&all, 1));
  }
  detail::DrawQuad(target.get(), detail::SourceOf(feed), Rect{0, 0, float(feed.width), float(feed.height)},
                   {Vec2(x, y), Vec2(x + w, y), Vec2(x + w, y + h), Vec2(x, y + h)}, 1.0f, true);
  detail::ForgetSource(feed);
  cache.final = cache.picture;
  detail::SwapRedBlue(cache.final);
  cache.version = version;
  cache.scale = scale;
  return cache;
}

Background BackgroundOf(const std::vector<Camera*>& cameras, int width, int height) {
  const bool feed = std::any_of(cameras.begin(), cameras.end(), [](Camera* c) {
    for (ar::VideoBackground* v : c->gameObject().GetComponents<ar::VideoBackground>())
      if (v->enabled()) return true;
    return false;
  });
  Background b;
  if (feed) {
    const Camera& camera = *cameras.front();
    const CameraView view(camera, width, height);
    const CoveredFeed& covered = FeedCovering(width, height, view.scale(), camera.pixelWidth(), camera.pixelHeight());
    b.feed = &covered.picture;
    b.finalFeed = &covered.final;
    return b;
  }
  b.color = cameras.empty() ? Color{0, 0, 0, 1} : CameraView(*cameras.front(), width, height).background();
  b.color.a = 1.0f;
  return b;
}

void AddPieces(DrawList& list, std::vector<detail::UiPiece>& pieces) {
  for (detail::UiPiece& piece : pieces) {
    Command c;
    c.source = piece.source;
    c.from = piece.from;
    c.quad = piece.quad;
    c.opacity = piece.opacity;
    c.hardEdges = piece.hardEdges;
    c.color = piece.color;
    c.triangles = std::move(piece.triangles);
    c.coverage = piece.coverage;
    c.coverageX = piece.coverageX;
    c.coverageY = piece.coverageY;
    list.push_back(std::move(c));
  }
}

// The UI objects that effects over the canvases fall behind, and those met in the canvases' drawing order,
// drawn once the effects are.
struct DrawnLater {
  std::vector<const GameObject*> named;
  std::vector<GameObject*> met;
};

DrawnLater FallenBehind() {
  DrawnLater later;
  for (ParticleSystem* s : World::FindAll<ParticleSystem>()) {
    if (!s->renderer.overCanvases || s->renderer.fallsBehind.empty()) continue;
    if (!s->enabled() || !s->renderer.enabled || s->particleCount() == 0) continue;
    for (const Weak<GameObject>& go : s->renderer.fallsBehind)
      if (go) later.named.push_back(go.get());
  }
  return later;
}

void AddCanvas(DrawList& list, GameObject& go, const detail::CanvasToFrame& map, DrawnLater* later = nullptr) {
  if (!go.activeInHierarchy()) return;
  if (later != nullptr && std::find(later->named.begin(), later->named.end(), &go) != later->named.end()) {
    later->met.push_back(&go);
    return;
  }
  std::vector<detail::UiPiece> pieces;
  detail::AddUiPieces(go, map, pieces);
  AddPieces(list, pieces);
  for (Transform* child : go.transform().children()) AddCanvas(list, child->gameObject(), map, later);
}

detail::CanvasToFrame CanvasMap(int width, int height) {
  return {float(width) / float(std::max(1, screen::Width())), float(height) / float(std::max(1, screen::Height())),
          float(height)};
}

void AddCanvases(DrawList& list, int width, int height, DrawnLater& later) {
  std::vector<ui::Canvas*> roots;
  for (ui::Canvas* c : World::FindAll<ui::Canvas>())
    if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const ui::Canvas* a, const ui::Canvas* b) {
    const bool ca = a->renderMode == ui::RenderMode::ScreenSpaceCamera;
    const bool cb = b->renderMode == ui::RenderMode::ScreenSpaceCamera;
    if (ca != cb) return ca;
    return a->sortingOrder < b->sortingOrder;
  });
  const detail::CanvasToFrame map = CanvasMap(width, height);
  for (ui::Canvas* c : roots) AddCanvas(list, c->gameObject(), map, later.named.empty() ? nullptr : &later);
}

// The post-render steps of the frame, on the cameras that have one waiting for a picture.
void RunImageEffects() {
  // Most frames nothing waits for a picture: the few image effects that exist say so without a world scan.
  const auto& effects = engine::detail::LiveSet<ImageEffect>();
  if (std::none_of(effects.begin(), effects.end(), [](const ImageEffect* e) {
        return !e->IsDestroyed() && e->IsActiveAndEnabled() && e->WantsImage();
      }))
    return;
  const std::vector<Camera*> cameras = detail::DrawingCameras();
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    std::vector<ImageEffect*> steps, ownTargets;
    for (ImageEffect* e : cameras[i]->gameObject().GetComponents<ImageEffect>()) {
      if (!e->IsActiveAndEnabled() || !e->WantsImage()) continue;
      const image::Texture* own = e->ImageTarget();
      (own && !own->Empty() ? ownTargets : steps).push_back(e);
    }
    const std::vector<Camera*> upTo(cameras.begin(), cameras.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    for (ImageEffect* e : ownTargets) {
      const Weak<ImageEffect> alive(e);
      image::Texture* own = alive && alive->WantsImage() ? e->ImageTarget() : nullptr;
      // Drawn straight into the step's texture: no frame at the screen's size, no copy.
      if (!own || own->Empty() || !ComposeCameras(upTo, own->width, own->height, *own)) continue;
      TextureRef destination = GetTemporary(own->width, own->height);
      e->OnRenderImage(*own, *destination);
      ReleaseTemporary(destination);
    }
    if (steps.empty()) continue;
    // Kept from capture to capture: a fresh frame would be allocated and cleared before being drawn over.
    static image::Texture source;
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

ImageEffect::ImageEffect() { engine::detail::JoinLiveSet(this); }
ImageEffect::~ImageEffect() { engine::detail::LeaveLiveSet(this); }

void ImageEffect::Awake() {
  static const bool installed = [] {
    Runtime::AddHook(Phase::Render, RunImageEffects);
    return true;
  }();
  (void)installed;
}

namespace {
// A video player's picture on its camera's near plane: over everything that camera drew, filling its view.
void AddNearPlaneVideos(DrawList& list, const Camera& camera, int width, int height) {
  for (const media::VideoPlayer* p : detail::NearPlaneVideos(camera)) {
    const image::Texture& picture = p->texture();
    Command c;
    c.source = detail::SourceOf(picture);
    c.from = {0, 0, float(picture.width), float(picture.height)};
    const float w = float(width), h = float(height);
    c.quad = {Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)};
    c.opacity = std::min(1.0f, p->targetCameraAlpha);
    c.transient = &picture;
    list.push_back(std::move(c));
  }
}

// The background of a frame and what its cameras show, as commands yet to draw.
bool StartFrame(const std::vector<Camera*>& cameras, int width, int height, image::Texture& out, DrawList& list,
                Background& background, detail::WorldPicture::Pass pass = detail::WorldPicture::Pass::All) {
  if (width < 1 || height < 1) {
    log::Error("Compositor: cannot draw a frame of " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  background = BackgroundOf(cameras, width, height);
  for (Camera* camera : cameras) {
    if (!camera || !camera->IsActiveAndEnabled()) continue;
    const CameraView view(*camera, width, height);
    auto world = std::make_shared<detail::WorldPicture>();
    world->Collect(view, width, height, pass);
    Command c;
    c.world = std::move(world);
    list.push_back(std::move(c));
    std::vector<detail::UiPiece> texts;
    detail::AddWorldTexts(view, texts);
    AddPieces(list, texts);
    AddNearPlaneVideos(list, *camera, width, height);
  }
  return true;
}

// What the cameras draw over the screen's canvases.
void AddOverCanvases(DrawList& list, const std::vector<Camera*>& cameras, int width, int height) {
  for (Camera* camera : cameras) {
    if (!camera || !camera->IsActiveAndEnabled()) continue;
    auto world = std::make_shared<detail::WorldPicture>();
    world->Collect(CameraView(*camera, width, height), width, height, detail::WorldPicture::Pass::OverCanvases);
    if (world->empty()) continue;
    Command c;
    c.world = std::move(world);
    list.push_back(std::move(c));
  }
}

void FinishFrame(image::Texture& out, const Background& background, DrawList& list) {
  RunInBands(out, background, list);
  for (const Command& c : list)
    if (c.transient) detail::ForgetSource(*c.transient);
  detail::TrimSources();
  detail::TrimUiPictures();
}
}  // namespace

bool ComposeCameras(const std::vector<Camera*>& cameras, int width, int height, image::Texture& out) {
  DrawList list;
  Background background;
  if (!StartFrame(cameras, width, height, out, list, background)) return false;
  FinishFrame(out, background, list);
  return true;
}

bool ComposeScreen(image::Texture& out) {
  DrawList list;
  Background background;
  const std::vector<Camera*> cameras = detail::DrawingCameras();
  if (!StartFrame(cameras, screen::Width(), screen::Height(), out, list, background,
                  detail::WorldPicture::Pass::UnderCanvases))
    return false;
  DrawnLater later = FallenBehind();
  AddCanvases(list, out.width, out.height, later);
  AddOverCanvases(list, cameras, out.width, out.height);
  const detail::CanvasToFrame map = CanvasMap(out.width, out.height);
  for (GameObject* go : later.met) AddCanvas(list, *go, map);
  FinishFrame(out, background, list);
  return true;
}

image::Texture ComposeScreen() {
  image::Texture out;
  ComposeScreen(out);
  return out;
}

}  // namespace engine::render
