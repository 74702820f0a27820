// Keys, the vibration motor, the screen, the application's pause, where objects are and which sounds
// played: @key, @vibrations, @screen, @pause, @locate, @sounds.
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/commands.hpp"
#include "app/device.hpp"
#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide::app {

namespace {
using Args = std::vector<std::string>;

// Screen sizes above this are taken for typing errors.
constexpr long kMaxScreenSide = 16384;

const char* OrientationName(engine::screen::Orientation o) {
  using engine::screen::Orientation;
  switch (o) {
    case Orientation::Portrait: return "Portrait";
    case Orientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case Orientation::LandscapeLeft: return "LandscapeLeft";
    case Orientation::LandscapeRight: return "LandscapeRight";
    case Orientation::AutoRotation: return "AutoRotation";
  }
  return "?";
}

// The turn a phone reports for a screen of that shape: a wide one lies on its left side unless it was
// already turned the other way, a tall one stands upright unless it was upside down; a square one keeps
// its turn.
engine::screen::Orientation OrientationOfShape(long width, long height) {
  using engine::screen::Orientation;
  const Orientation now = engine::screen::GetOrientation();
  const bool landscape = now == Orientation::LandscapeLeft || now == Orientation::LandscapeRight;
  const bool portrait = now == Orientation::Portrait || now == Orientation::PortraitUpsideDown;
  if (width > height) return landscape ? now : Orientation::LandscapeLeft;
  if (height > width) return portrait ? now : Orientation::Portrait;
  return now;
}

// Pixels to a tenth, without trailing zeros.
std::string Number(float v) {
  char buffer[32];
  const double tenth = std::round(static_cast<double>(v) * 10.0) / 10.0;
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, tenth == 0.0 ? 0.0 : tenth);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Where the object shows on the screen: a UI rectangle's centre, else its position through the main
// camera; none when it is off the screen, behind the camera or there is no main camera.
std::optional<engine::Vec2> ScreenPlace(engine::GameObject& go) {
  if (const auto* rect = engine::ui::RectTransform::Of(go)) {
    const engine::Vec2 c = rect->ScreenRect().center();
    const bool inside = c.x >= 0 && c.y >= 0 && c.x <= static_cast<float>(engine::screen::Width()) &&
                        c.y <= static_cast<float>(engine::screen::Height());
    return inside ? std::optional(c) : std::nullopt;
  }
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return std::nullopt;
  const engine::Vec3 p = camera->WorldToScreenPoint(go.transform().position());
  const bool inside = p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(camera->pixelWidth()) &&
                      p.y <= static_cast<float>(camera->pixelHeight());
  return inside ? std::optional(engine::Vec2(p.x, p.y)) : std::nullopt;
}

// One line per active object of that name.
void Locate(Device& device, const std::string& name) {
  bool any = false;
  for (engine::GameObject* go : engine::World::Objects()) {
    if (go->IsDestroyed() || !go->activeInHierarchy() || go->name != name) continue;
    any = true;
    if (const auto at = ScreenPlace(*go))
      device.Answer("@locate " + name + " " + Number(at->x) + " " + Number(at->y));
    else
      device.Answer("@locate " + name + " offscreen");
  }
  if (!any) device.Answer("@locate " + name + " none");
}
}  // namespace

void RegisterInputCommands(CommandRegistry& registry) {
  registry.Add("key", "@key NAME...", [](Device&, const Args& args) {
    std::vector<engine::input::KeyCode> keys;
    for (const auto& a : args) {
      const auto key = engine::input::ParseKeyName(a);
      if (!key) return false;
      keys.push_back(*key);
    }
    if (keys.empty()) return false;
    for (auto key : keys) engine::input::PressKey(key);
    return true;
  });

  registry.Add("vibrations", "@vibrations", [](Device& device, const Args& args) {
    if (!args.empty()) return false;
    device.Answer("@vibrations " + std::to_string(engine::input::VibrationCount()));
    return true;
  });

  registry.Add("screen", "@screen [W H]", [](Device& device, const Args& args) {
    if (args.empty()) {
      device.Answer("@screen " + std::to_string(engine::screen::Width()) + " " +
                    std::to_string(engine::screen::Height()) + " " +
                    OrientationName(engine::screen::GetOrientation()));
      return true;
    }
    if (args.size() != 2) return false;
    const auto w = ParseCount(args[0]);
    const auto h = ParseCount(args[1]);
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenSide || *h > kMaxScreenSide) return false;
    engine::screen::SetSize(static_cast<int>(*w), static_cast<int>(*h));
    engine::screen::SetOrientation(OrientationOfShape(*w, *h));
    return true;
  });

  registry.Add("pause", "@pause true|false", [](Device& device, const Args& args) {
    auto paused = args.size() == 1 ? ParseFlag(args[0]) : std::nullopt;
    if (!paused) return false;
    device.SetPaused(*paused);
    return true;
  });

  registry.Add("locate", "@locate NAME", [](Device& device, const Args& args) {
    if (args.empty()) return false;
    Locate(device, JoinArgs(args));
    return true;
  });

  // Each sound once: the ones started since the last @sounds, which the log then no longer holds.
  registry.Add("sounds", "@sounds", [](Device& device, const Args& args) {
    if (!args.empty()) return false;
    for (const engine::audio::PlayRecord& r : engine::audio::TakePlayLog()) device.Answer("@sound " + r.clip);
    return true;
  });
}

}  // namespace com::kelvane::glowtide::app
