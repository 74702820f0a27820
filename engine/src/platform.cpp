// Small platform stand-ins: clocks, screen, paths, host channel, touch input, maths.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/host.hpp"
#include "engine/input.hpp"
#include "engine/math.hpp"
#include "engine/paths.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "state.hpp"

namespace engine {

// ---- time ----
namespace time {
double Time() { return State().time; }
double DeltaTime() { return State().delta; }
double UnscaledTime() { return State().unscaled; }
double UnscaledDeltaTime() { return State().unscaled_delta; }
double RealtimeSinceStartup() { return State().unscaled; }
float TimeScale() { return State().time_scale; }
// A negative scale is stored as 0, so scaled time can be stopped but not run backwards.
void SetTimeScale(float scale) { State().time_scale = std::max(0.0f, scale); }
long FrameCount() { return State().frame; }
double FixedStep() { return State().fixed_step; }
// Zero or a negative step falls back to 1/60 s, so a step stored here is above zero.
void SetFixedStep(double seconds) { State().fixed_step = seconds > 0 ? seconds : 1.0 / 60.0; }
}  // namespace time

namespace detail {
// The fixed step is not reset: a value given to SetFixedStep outlasts this call.
void ResetClocks() {
  auto& s = State();
  s.time = s.delta = s.unscaled = s.unscaled_delta = 0;
  s.time_scale = 1.0f;
  s.frame = 0;
}
}  // namespace detail

// ---- paths ----
namespace paths {
namespace {
std::string g_persistent = "/tmp/glowtide";
std::string g_streaming = "data";
}  // namespace
const std::string& PersistentDataPath() { return g_persistent; }
const std::string& StreamingAssetsPath() { return g_streaming; }
void SetPersistentDataPath(std::string path) { g_persistent = std::move(path); }
void SetStreamingAssetsPath(std::string path) { g_streaming = std::move(path); }
}  // namespace paths

// ---- screen ----
namespace screen {
namespace {
int g_width = 1080, g_height = 1920;
float g_dpi = 420.0f;
Orientation g_orientation = Orientation::Portrait;
// Empty means no safe area was set; SafeArea then answers with the whole screen.
Rect g_safe{};
}  // namespace
int Width() { return g_width; }
int Height() { return g_height; }
float Dpi() { return g_dpi; }
void SetSize(int width, int height) {
  g_width = width;
  g_height = height;
}
void SetDpi(float dpi) { g_dpi = dpi; }
Orientation GetOrientation() { return g_orientation; }
void SetOrientation(Orientation o) {
  g_orientation = o;
  bool landscape = o == Orientation::LandscapeLeft || o == Orientation::LandscapeRight;
  bool portrait = o == Orientation::Portrait || o == Orientation::PortraitUpsideDown;
  // Width and height swap only when they disagree with the new turn: 1080x1920 set to
  // LandscapeLeft becomes 1920x1080, and LandscapeRight after that leaves it alone. A safe area
  // that was set is not turned with them.
  if ((landscape && g_height > g_width) || (portrait && g_width > g_height)) std::swap(g_width, g_height);
}
Rect SafeArea() {
  if (g_safe.width <= 0 || g_safe.height <= 0)
    return Rect{0, 0, static_cast<float>(g_width), static_cast<float>(g_height)};
  return g_safe;
}
void SetSafeArea(const Rect& r) { g_safe = r; }
}  // namespace screen

namespace detail {
// A new run starts on the default device's screen, whatever size or turn the last one left.
void ResetScreen() {
  // These repeat the initial values of the screen variables above; change both together, or a
  // reset run differs from a first one.
  screen::g_width = 1080;
  screen::g_height = 1920;
  screen::g_dpi = 420.0f;
  screen::g_orientation = screen::Orientation::Portrait;
  screen::g_safe = Rect{};
}
}  // namespace detail

// ---- host ----
namespace host {
namespace {
std::shared_ptr<Channel> g_channel;
AnalyticsSwitches g_analytics;
bool g_editor = false;
}  // namespace
void CallStatic(const std::string& class_name, const std::string& method, const std::string& text) {
  // The local copy keeps the channel alive through the call, even if the call itself replaces it
  // with SetChannel.
  auto ch = g_channel;
  if (!ch) throw std::runtime_error("no host class " + class_name);
  ch->CallStatic(class_name, method, text);
}
// Hands back the channel it replaces, so a caller can put it back later. After a null one,
// CallStatic throws.
std::shared_ptr<Channel> SetChannel(std::shared_ptr<Channel> channel) {
  auto prev = g_channel;
  g_channel = std::move(channel);
  return prev;
}
AnalyticsSwitches& Analytics() { return g_analytics; }
bool IsEditor() { return g_editor; }
void SetIsEditor(bool editor) { g_editor = editor; }
}  // namespace host

// ---- input ----
namespace input {
namespace {
struct Finger {
  Vec2 position;
  bool down;
};
// A lifted finger stays here with `down` false until ApplyInput has reported its end.
std::map<int, Finger> g_fingers;   // device side
// An id found here has had its Began reported; ApplyInput picks the phase by that.
std::map<int, Vec2> g_previous;     // positions reported last frame
std::vector<Touch> g_touches;
Vec2 g_mouse{0.0f};
}  // namespace
Vec2 MousePosition() { return g_mouse; }
int TouchCount() { return static_cast<int>(g_touches.size()); }
Touch GetTouch(int index) {
  if (index < 0 || index >= TouchCount()) return {};
  return g_touches[index];
}
const std::vector<Touch>& Touches() { return g_touches; }
void FingerDown(int id, Vec2 p) { g_fingers[id] = {p, true}; }
void FingerMove(int id, Vec2 p) {
  auto it = g_fingers.find(id);
  if (it != g_fingers.end()) it->second.position = p;
}
void FingerUp(int id) {
  auto it = g_fingers.find(id);
  if (it != g_fingers.end()) it->second.down = false;
}
int FingersDown() {
  int n = 0;
  for (auto& [id, f] : g_fingers) n += f.down ? 1 : 0;
  return n;
}
// A tap pressed and lifted between two ApplyInput calls counts here until the second call after
// it, since the first reports only the press.
int LiftsUnreported() {
  int n = 0;
  for (auto& [id, f] : g_fingers) n += f.down ? 0 : 1;
  return n;
}
}  // namespace input

namespace detail {
// Turns the finger state gathered since the last call into this frame's touches, one per finger,
// in ascending id order.
void ApplyInput() {
  using namespace input;
  g_touches.clear();
  for (auto it = g_fingers.begin(); it != g_fingers.end();) {
    auto prev = g_previous.find(it->first);
    Touch t;
    t.fingerId = it->first;
    t.position = it->second.position;
    if (prev == g_previous.end()) {
      if (!it->second.down) {  // down and up within one frame: report the press first
        t.phase = TouchPhase::Began;
        g_touches.push_back(t);
        // With the id now known and the finger still marked lifted, the next call takes the other
        // branch and reports Ended.
        g_previous[it->first] = t.position;
        ++it;
        continue;
      }
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = t.position - prev->second;
      // A lift wins over movement, so an Ended touch can still carry a non-zero delta.
      t.phase = !it->second.down ? TouchPhase::Ended
                : (t.deltaPosition == Vec2(0.0f)) ? TouchPhase::Stationary
                                                   : TouchPhase::Moved;
    }
    g_touches.push_back(t);
    if (t.phase == TouchPhase::Ended) {
      // Both records go, so the same id pressed again starts with a new Began.
      g_previous.erase(it->first);
      it = g_fingers.erase(it);
    } else {
      g_previous[it->first] = t.position;
      ++it;
    }
  }
  // The mouse follows the touch with the lowest id and keeps its last place when no finger is
  // left.
  if (!g_touches.empty()) g_mouse = g_touches.front().position;
}
void ResetInput() {
  input::g_mouse = Vec2(0.0f);
  input::g_fingers.clear();
  input::g_previous.clear();
  input::g_touches.clear();
}
}  // namespace detail

// ---- maths ----
Quat QuatFromEuler(const Vec3& d) {
  Vec3 r = glm::radians(d);
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  // Applied to a vector, this turns about z first, then x, then y; EulerFromQuat relies on the
  // same order.
  return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz
  float sx = -m[2][1];
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Within about 0.8 degrees of x = ±90 the terms used here shrink towards zero, and y and z turn
  // about nearly the same axis. The other branch gives the whole turn to y: (90, 50, 20) comes
  // back as (90, 30, 0).
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vec3 deg = glm::degrees(Vec3(x, y, z));
  // Negative angles are moved up a full turn: -30 becomes 330.
  for (int i = 0; i < 3; ++i)
    if (deg[i] < 0) deg[i] += 360.0f;
  return deg;
}

}  // namespace engine
