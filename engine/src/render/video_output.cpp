#include "engine/render/video_output.hpp"

#include <algorithm>
#include <utility>

#include "engine/render/compositor.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "../live_set.hpp"

namespace engine::render {

using media::VideoPlayer;
using media::VideoRenderMode;

media::CameraInput::FrameSource CamerasFrameSource(std::vector<Weak<Camera>> cameras, int width, int height) {
  return [cameras = std::move(cameras), width, height](image::Texture& out) {
    std::vector<Camera*> alive;
    for (const Weak<Camera>& c : cameras)
      if (c) alive.push_back(c.get());
    if (alive.empty()) return false;
    return ComposeCameras(alive, width, height, out);
  };
}

std::unique_ptr<media::CameraInput> NewCameraInput(media::VideoRecorder& recorder, media::RecordingClock clock,
                                                   const std::vector<Camera*>& cameras) {
  std::vector<Weak<Camera>> weak(cameras.begin(), cameras.end());
  return std::make_unique<media::CameraInput>(
      recorder, std::move(clock), CamerasFrameSource(std::move(weak), recorder.frameWidth(), recorder.frameHeight()));
}

namespace detail {

// Only from the first played frame: a prepared player holds its first picture, which would otherwise cover
// the camera (and whatever it shows) for as long as playback waits.
std::vector<const VideoPlayer*> NearPlaneVideos(const Camera& camera) {
  std::vector<const VideoPlayer*> out;
  for (const VideoPlayer* p : World::FindAll<VideoPlayer>())
    if (p->enabled() && p->renderMode == VideoRenderMode::CameraNearPlane && p->targetCamera.get() == &camera &&
        p->frame() >= 0 && !p->texture().Empty() && p->targetCameraAlpha > 0.0f)
      out.push_back(p);
  return out;
}

}  // namespace detail

namespace {

// The texture each material-override player hands its renderer's material, refreshed when its frame changes.
struct MaterialVideo {
  Weak<VideoPlayer> player;
  long frame = -1;
  TextureRef texture;
};

std::vector<MaterialVideo>& MaterialVideos() {
  static std::vector<MaterialVideo> all;
  return all;
}

MaterialVideo& EntryOf(VideoPlayer* player) {
  auto& all = MaterialVideos();
  for (MaterialVideo& m : all)
    if (m.player.get() == player) return m;
  all.push_back({player, -1, std::make_shared<image::Texture>()});
  return all.back();
}

bool ShowsOnMaterial(const VideoPlayer& p) {
  return p.enabled() && p.renderMode == VideoRenderMode::MaterialOverride && !p.texture().Empty();
}

void ShowOnMaterials() {
  auto& all = MaterialVideos();
  std::erase_if(all, [](const MaterialVideo& m) { return !m.player; });
  // Most frames no player feeds a material: the few players that exist say so without a world scan.
  const auto& players = engine::detail::LiveSet<VideoPlayer>();
  if (std::none_of(players.begin(), players.end(), [](const VideoPlayer* p) {
        return !p->IsDestroyed() && p->gameObject().activeInHierarchy() && ShowsOnMaterial(*p);
      }))
    return;
  for (VideoPlayer* p : World::FindAll<VideoPlayer>()) {
    if (!ShowsOnMaterial(*p)) continue;
    auto* renderer = As<Renderer>(p->targetMaterialRenderer.get());
    if (!renderer) continue;
    MaterialVideo& entry = EntryOf(p);
    if (entry.frame != p->textureFrame()) {
      *entry.texture = p->texture();
      entry.frame = p->textureFrame();
      Apply(*entry.texture);
    }
    const std::string_view property = p->targetMaterialProperty.empty() ? kMainTex : p->targetMaterialProperty;
    Material& material = renderer->material();
    if (material.GetTexture(property) != entry.texture) material.SetTexture(property, entry.texture);
  }
}

// Before the render hooks that read pictures (a recording's camera input), so a frame shows the newest picture.
[[maybe_unused]] const bool kHooked = (Runtime::AddHook(Phase::Render, ShowOnMaterials), true);

}  // namespace

void ShowDecodedVideoPictures() {
  media::ShowDecodedPictures();
  ShowOnMaterials();
}

}  // namespace engine::render
