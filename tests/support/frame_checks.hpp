#pragma once
// Looks at drawn frames as a user would: how much of a frame a change of scene covers, and whether a point
// of a frame shows something other than what lies behind it.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/camera.hpp"
#include "engine/image.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/renderer.hpp"

namespace test_support {

// The share of the pixels of two frames of one size that differ by more than a little in any channel.
inline double ShareDiffering(const engine::image::Texture& a, const engine::image::Texture& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0;
  long differing = 0;
  for (std::size_t i = 0; i + 3 < a.pixels.size(); i += 4)
    for (std::size_t k = 0; k < 3; ++k)
      if (std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])) > 8) {
        ++differing;
        break;
      }
  return double(differing) / double(a.pixels.size() / 4);
}

// The screen drawn as it is, and again with `hide` done and `show` undoing it: the share of it that what
// `hide` hides covers.
inline double ShareCoveredBy(const std::function<void()>& hide, const std::function<void()>& show) {
  const engine::image::Texture with = engine::render::ComposeScreen();
  hide();
  const engine::image::Texture without = engine::render::ComposeScreen();
  show();
  return ShareDiffering(with, without);
}

// The pixel of a frame at screen point `at` (y from the bottom, as taps and @locate give it), as 0-255 RGB.
inline engine::Vec3 PixelAt(const engine::image::Texture& frame, engine::Vec2 at) {
  const int x = static_cast<int>(at.x), y = frame.height - 1 - static_cast<int>(at.y);
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return engine::Vec3(-1.0f);
  const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 4;
  return {float(frame.pixels[i]), float(frame.pixels[i + 1]), float(frame.pixels[i + 2])};
}

// The screen as it stands, also written as NAME.png into the folder GLOWTIDE_TEST_FRAMES names, when it
// is set, for a person to look at.
inline engine::image::Texture Frame(const std::string& name) {
  engine::image::Texture frame = engine::render::ComposeScreen();
  if (const char* folder = std::getenv("GLOWTIDE_TEST_FRAMES"); folder && *folder)
    engine::image::WritePng(frame, std::string(folder) + "/" + name + ".png");
  return frame;
}

// Where a world point shows on the screen through the main camera, y from the bottom as taps and @locate
// give it; (-1, -1) when it is not in front of the camera.
inline engine::Vec2 ScreenPlace(engine::Vec3 world) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return engine::Vec2(-1.0f);
  const engine::Vec3 p = camera->WorldToScreenPoint(world);
  return p.z > 0 ? engine::Vec2(p.x, p.y) : engine::Vec2(-1.0f);
}
inline engine::Vec2 ScreenPlace(const engine::GameObject& go) { return ScreenPlace(go.transform().position()); }

// Whether what the object and its children draw shows at the world point (its origin unless given): the
// pixel there differs from the one drawn with its renderers off.
inline bool DrawnAtItsPlace(engine::GameObject& go, std::optional<engine::Vec3> world = std::nullopt) {
  const engine::Vec2 at = ScreenPlace(world.value_or(go.transform().position()));
  const engine::image::Texture with = engine::render::ComposeScreen();
  std::vector<engine::render::Renderer*> off;
  for (auto* r : go.GetComponentsInChildren<engine::render::Renderer>())
    if (r->enabled()) {
      r->SetEnabled(false);
      off.push_back(r);
    }
  const engine::image::Texture without = engine::render::ComposeScreen();
  for (auto* r : off) r->SetEnabled(true);
  const engine::Vec3 a = PixelAt(with, at), b = PixelAt(without, at);
  return a.x >= 0 && glm::length(a - b) > 24.0f;
}

}  // namespace test_support
