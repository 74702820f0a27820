#pragma once
// The AR tracking engine of the device: its runtime and notifications, the device camera, the ground-plane
// finder with its hit tests, the positional device tracker and its plane anchors, the tap listener and the
// camera components. The device side (floor, pose, pause, anchor refusal) is set by device commands.
//
// Each frame, in the input phase (after the touches are read, before the per-frame updates), the engine: completes a pending initialisation (then raises the started notification); moves the objects of
// enabled camera behaviours to the device pose; and, while initialised and not paused, gives every active
// plane finder the results of the hit tests asked before this frame (in the order asked), then its
// automatic result for the screen centre while a floor is detected. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine::ar {

enum class InitState { NotInitialized, Initializing, Initialized };

// The runtime and its controller's notifications.
class TrackingEngine {
 public:
  static InitState GetInitState();
  static bool IsInitialized() { return GetInitState() == InitState::Initialized; }
  // Completes on the next frame, which raises the started notification. While initialised it starts a
  // re-initialisation (notified again when it completes); while initialising it does nothing.
  static void Initialize();
  // The renderer asks this before taking its legacy path; unset means no.
  static void SetLegacyRenderingCondition(std::function<bool()> condition);
  static bool UsesLegacyRendering();

  // Callbacks stay registered until unregistered by the token they returned (or the engine is reset).
  static std::uint64_t RegisterStartedCallback(std::function<void()> fn);
  static void UnregisterStartedCallback(std::uint64_t token);
  static std::uint64_t RegisterPausedCallback(std::function<void(bool paused)> fn);
  static void UnregisterPausedCallback(std::uint64_t token);
  static bool IsPaused();
};

// A hit of the detected floor: the world position and a rotation about world up that faces the camera.
struct HitTestResult {
  Vec3 position{0.0f};
  Quat rotation = QuatIdentity();
};

enum class HitTestMode { Automatic = 0, Interactive = 1 };

class PlaneFinder : public Component {
 public:
  HitTestMode GetHitTestMode() const { return mode_; }
  void SetHitTestMode(HitTestMode mode) { mode_ = mode; }
  // Asks for a hit test at a screen point (pixels, bottom-left origin). Its result arrives on the next frame
  // as an interactive result; nothing arrives when no floor is detected there. False when the finder is not
  // active and enabled (the request is dropped).
  bool PerformHitTest(Vec2 screen_position);

  Event<const HitTestResult&> OnInteractiveHitTest;
  Event<const HitTestResult&> OnAutomaticHitTest;
  // Moved to every automatic result; may be unset.
  Weak<GameObject> planeIndicator;

 protected:
  void Awake() override;

 private:
  friend struct TrackingDriver;
  struct Request {
    Vec2 screen;
    long frame;
  };
  HitTestMode mode_ = HitTestMode::Automatic;
  std::vector<Request> requests_;
};

// Turns touches into hit tests of the plane finder on its own object while enabled: each finger that goes
// down asks at once, at its position, so a hold can follow the touch that asked while the finger stays down.
class AnchorInputListener : public Component {
 protected:
  void Update() override;
};

// While enabled and the runtime is initialised, its object follows the tracked device pose, and a camera on
// it takes the device camera's field of view.
class CameraBehaviour : public Component {
 protected:
  void OnEnable() override;
};

// Shows the runtime's start-up errors while enabled (the stand-in's start-up never fails).
class InitErrorHandler : public Component {};

// Draws the camera feed behind the AR camera's content while enabled.
class VideoBackground : public Component {};

// A plane anchor: a component on its own object at the hit pose.
class PlaneAnchor : public Component {};

class PositionalDeviceTracker {
 public:
  // A new object named `name` at the result's pose carrying a PlaneAnchor; none (logged) while the device
  // refuses anchors.
  PlaneAnchor* CreatePlaneAnchor(const std::string& name, const HitTestResult& result);
};

class TrackerManager {
 public:
  // None until the runtime has been initialised.
  static PositionalDeviceTracker* GetDeviceTracker();
};

// The anchor object the app currently follows: what the source set by the app's anchor owner answers, else
// the newest plane anchor's object still alive; none when there is none.
GameObject* CurrentAnchorObject();
void SetCurrentAnchorSource(std::function<GameObject*()> source);

// The device side, for device commands and tests.
namespace device {
inline constexpr float kDefaultCameraHeight = 1.4f;
inline constexpr float kDefaultCameraPitch = 35.0f;
inline constexpr float kCameraFieldOfView = 60.0f;
struct Pose {
  Vec3 position{0.0f, kDefaultCameraHeight, 0.0f};
  float pitch = kDefaultCameraPitch;  // degrees, positive looks down
  float yaw = 0;                      // degrees, positive turns right
  Quat rotation() const { return QuatFromEuler({pitch, yaw, 0}); }
};
void SetPose(const Pose& pose);
const Pose& GetPose();
// The vertical field of view the device camera gives the AR camera, degrees (kCameraFieldOfView unless set).
void SetFieldOfView(float degrees);
float FieldOfView();
// A horizontal floor at that height is detected from now on.
void FindFloor(float height);
void LoseFloor();
std::optional<float> FloorHeight();
// Raises the paused notification when the flag changes.
void SetPaused(bool paused);
void SetAnchorsAccepted(bool accepted);
bool AnchorsAccepted();
// The floor hit of a ray from the device camera through a screen point; none when no floor is detected,
// the ray is parallel to it or the floor is behind the camera.
std::optional<HitTestResult> HitTest(Vec2 screen_position);
}  // namespace device

}  // namespace engine::ar
