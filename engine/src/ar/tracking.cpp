/*
 * Keeps one shared tracking state (device pose, floor height, pause flag, listeners) and applies
 * it to the scene once per frame in the input phase. The device functions write that state. The
 * frame hook then finishes a pending start, moves the enabled camera behaviours to the pose and
 * answers the plane finders' hit tests against the floor. Handlers of those hits can create plane
 * anchors, the newest of which serves as the current anchor unless a source is set. Hit tests are
 * answered only once the engine has been initialized.
 */
#include "engine/ar/tracking.hpp"

#include <algorithm>
#include <cmath>

#include "../camera/projection.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world.hpp"

namespace engine::ar {

namespace {
struct TrackingState {
  InitState init = InitState::NotInitialized;
  bool paused = false;
  bool anchors_accepted = true;
  std::optional<float> floor;
  device::Pose pose;
  float field_of_view = device::kCameraFieldOfView;
  std::function<bool()> legacy_condition;
  std::function<GameObject*()> anchor_source;
  Weak<GameObject> newest_anchor;
  PositionalDeviceTracker tracker;
  // In creation order; destroyed ones are dropped as the frame walks the lists.
  std::vector<Weak<PlaneFinder>> finders;
  // Enabled since they were listed; disabled ones are dropped and list themselves again when enabled.
  std::vector<Weak<CameraBehaviour>> cameras;
  // Recreated by a reset, so that no handler of an earlier run survives.
  std::unique_ptr<Event<>> started = std::make_unique<Event<>>();
  std::unique_ptr<Event<bool>> paused_event = std::make_unique<Event<bool>>();
};

// Built on first use, so a call made during another file's static initialisation still finds a
// constructed state.
TrackingState& S() {
  static TrackingState state;
  return state;
}

// The facing of a floor hit: turned about world up toward the camera; straight below the camera, toward
// the side the screen's bottom edge is on.
Quat FacingCamera(const Vec3& hit, const Vec3& camera_position, const Quat& camera_rotation) {
  Vec3 toward = camera_position - hit;
  toward.y = 0;
  // The negated comparison also sends a NaN length to the fallback. With the camera at (0, 1.5, 0)
  // and a hit at (0, 0, 2), the flattened direction is (0, 0, -2) and this branch is skipped.
  if (!(glm::length(toward) > 1e-4f)) {
    toward = -(camera_rotation * Vec3(0, 1, 0));
    toward.y = 0;
  }
  // The identity covers a camera whose up axis is itself vertical, which leaves no horizontal
  // direction to look along.
  return glm::length(toward) > 1e-6f ? LookRotation(toward) : QuatIdentity();
}
}  // namespace

struct TrackingDriver {
  static void Install() {
    // The static's initialiser runs once per process, so every entry point may call Install freely
    // and the frame hook is still added a single time.
    static const bool installed = [] {
      Runtime::AddHook(Phase::Input, [] { Frame(); });
      Runtime::AddResetHandler([] { S() = TrackingState{}; });
      return true;
    }();
    (void)installed;
  }

  static void Frame() {
    auto& s = S();
    if (s.init == InitState::Initializing) {
      // Set before the event is raised, so that started handlers already see an initialized
      // engine.
      s.init = InitState::Initialized;
      log::Info("AR tracking engine started");
      s.started->Raise();
    }
    std::erase_if(s.finders, [](const Weak<PlaneFinder>& f) { return !f; });
    std::erase_if(s.cameras, [](const Weak<CameraBehaviour>& c) { return !c || !c->IsActiveAndEnabled(); });
    if (s.init != InitState::Initialized) {
      // Hit tests asked for before the engine runs are dropped, not answered late.
      for (auto& finder : s.finders) finder->requests_.clear();
      return;
    }
    for (auto behaviour : std::vector<Weak<CameraBehaviour>>(s.cameras))
      if (behaviour && behaviour->IsActiveAndEnabled()) FollowDevice(*behaviour);
    const long frame = time::FrameCount();
    // Walks a copy, since a hit handler may create a plane finder, whose Awake appends to the list
    // and could reallocate it in mid-loop.
    for (auto weak : std::vector<Weak<PlaneFinder>>(s.finders)) {
      PlaneFinder* finder = weak.get();
      if (!finder) continue;
      std::vector<PlaneFinder::Request> due;
      std::vector<PlaneFinder::Request> later;
      // Only requests from earlier frames are due: one stamped 10 is answered when the count is
      // 11. A request a handler makes during this walk therefore waits for the next frame.
      for (const auto& r : finder->requests_) (r.frame < frame ? due : later).push_back(r);
      finder->requests_ = std::move(later);
      // The due requests have already left the queue, so those falling due while paused or
      // disabled are discarded and not replayed on resuming.
      if (s.paused || !finder->IsActiveAndEnabled()) continue;
      // Any handler may destroy or disable the finder, so it is checked again before each raise
      // and before the automatic test.
      Weak<PlaneFinder> alive(finder);
      for (const auto& r : due) {
        if (!alive || !finder->IsActiveAndEnabled()) break;
        if (auto hit = device::HitTest(r.screen)) finder->OnInteractiveHitTest.Raise(*hit);
      }
      if (!alive || !finder->IsActiveAndEnabled()) continue;
      std::optional<HitTestResult> hit;
      if (s.floor) hit = device::HitTest(Vec2(screen::Width() * 0.5f, screen::Height() * 0.5f));
      if (!hit) {
        // No floor under the screen's centre any more (lost, or the device turned from it): the indicator
        // would mark a spot where a tap places nothing.
        if (GameObject* indicator = finder->planeIndicator.get()) indicator->SetActive(false);
        continue;
      }
      if (GameObject* indicator = finder->planeIndicator.get()) {
        indicator->transform().SetPosition(hit->position);
        indicator->transform().SetRotation(hit->rotation);
      }
      finder->OnAutomaticHitTest.Raise(*hit);
    }
  }

  static void FollowDevice(CameraBehaviour& behaviour) {
    const device::Pose& pose = S().pose;
    // The pose is written over the transform every frame, so a position set elsewhere on this
    // object does not last. It goes on while tracking is paused.
    behaviour.transform().SetPosition(pose.position);
    behaviour.transform().SetRotation(pose.rotation());
    for (Camera* camera : behaviour.gameObject().GetComponents<Camera>()) camera->fieldOfView = S().field_of_view;
  }
};

// ---- runtime ----

InitState TrackingEngine::GetInitState() { return S().init; }

// Only marks the start as pending; the next frame hook completes it and raises the started event.
// Calling again while pending does nothing, but calling once initialized runs the start again.
void TrackingEngine::Initialize() {
  TrackingDriver::Install();
  auto& s = S();
  if (s.init == InitState::Initializing) return;
  s.init = InitState::Initializing;
}

void TrackingEngine::SetLegacyRenderingCondition(std::function<bool()> condition) {
  S().legacy_condition = std::move(condition);
}

bool TrackingEngine::UsesLegacyRendering() {
  auto& condition = S().legacy_condition;
  return condition && condition();
}

std::uint64_t TrackingEngine::RegisterStartedCallback(std::function<void()> fn) {
  return S().started->Subscribe(std::move(fn));
}
void TrackingEngine::UnregisterStartedCallback(std::uint64_t token) { S().started->Unsubscribe(token); }
std::uint64_t TrackingEngine::RegisterPausedCallback(std::function<void(bool)> fn) {
  return S().paused_event->Subscribe(std::move(fn));
}
void TrackingEngine::UnregisterPausedCallback(std::uint64_t token) { S().paused_event->Unsubscribe(token); }
bool TrackingEngine::IsPaused() { return S().paused; }

// ---- components ----

void PlaneFinder::Awake() {
  TrackingDriver::Install();
  S().finders.emplace_back(this);
}

// True means the request was queued, not that a floor was hit; a hit arrives later through
// OnInteractiveHitTest.
bool PlaneFinder::PerformHitTest(Vec2 screen_position) {
  if (!IsActiveAndEnabled()) return false;
  requests_.push_back({screen_position, time::FrameCount()});
  return true;
}

void AnchorInputListener::Update() {
  PlaneFinder* finder = nullptr;
  for (const input::Touch& touch : input::Touches()) {
    if (touch.phase != input::TouchPhase::Began) continue;
    // Looked up at the first touch that began, so frames without one cost no component search.
    // Each touch that began queues its own request.
    if (finder == nullptr) finder = gameObject().GetComponent<PlaneFinder>();
    if (finder != nullptr) finder->PerformHitTest(touch.position);
  }
}

void CameraBehaviour::OnEnable() {
  TrackingDriver::Install();
  auto& cameras = S().cameras;
  // A behaviour disabled and enabled again between two frame hooks is still listed, and must not
  // be added twice.
  if (std::find(cameras.begin(), cameras.end(), Weak<CameraBehaviour>(this)) == cameras.end()) cameras.emplace_back(this);
  // Takes the pose at once instead of showing the old one until the next frame hook.
  if (TrackingEngine::IsInitialized()) TrackingDriver::FollowDevice(*this);
}

// ---- device tracker and anchors ----

PlaneAnchor* PositionalDeviceTracker::CreatePlaneAnchor(const std::string& name, const HitTestResult& result) {
  auto& s = S();
  if (!s.anchors_accepted) {
    log::Warning("The device refused the plane anchor '" + name + "'");
    return nullptr;
  }
  GameObject* go = World::Create(name);
  go->transform().SetPosition(result.position);
  go->transform().SetRotation(result.rotation);
  // Held weakly: once this object is destroyed there is no newest anchor, and an earlier one does
  // not take its place.
  s.newest_anchor = Weak<GameObject>(go);
  return go->AddComponent<PlaneAnchor>();
}

PositionalDeviceTracker* TrackerManager::GetDeviceTracker() {
  return TrackingEngine::IsInitialized() ? &S().tracker : nullptr;
}

GameObject* CurrentAnchorObject() {
  auto& s = S();
  // A set source decides alone: when it returns null, the newest anchor is not used instead.
  if (s.anchor_source) return s.anchor_source();
  return s.newest_anchor.get();
}

void SetCurrentAnchorSource(std::function<GameObject*()> source) {
  TrackingDriver::Install();
  S().anchor_source = std::move(source);
}

// ---- device side ----

namespace device {

void SetPose(const Pose& pose) {
  TrackingDriver::Install();
  S().pose = pose;
}
// Refers to the live state, so a later SetPose shows through a reference kept by the caller.
const Pose& GetPose() { return S().pose; }

void SetFieldOfView(float degrees) {
  TrackingDriver::Install();
  S().field_of_view = degrees;
}
float FieldOfView() { return S().field_of_view; }

void FindFloor(float height) {
  TrackingDriver::Install();
  S().floor = height;
}
void LoseFloor() { S().floor.reset(); }
std::optional<float> FloorHeight() { return S().floor; }

void SetPaused(bool paused) {
  TrackingDriver::Install();
  auto& s = S();
  if (s.paused == paused) return;
  // Stored before raising, so handlers that ask IsPaused get the new value.
  s.paused = paused;
  s.paused_event->Raise(paused);
}

void SetAnchorsAccepted(bool accepted) {
  TrackingDriver::Install();
  S().anchors_accepted = accepted;
}
bool AnchorsAccepted() { return S().anchors_accepted; }

std::optional<HitTestResult> HitTest(Vec2 screen_position) {
  auto& s = S();
  if (!s.floor) return std::nullopt;
  detail::Projection camera;
  camera.position = s.pose.position;
  camera.rotation = s.pose.rotation();
  camera.fov_degrees = kCameraFieldOfView;
  camera.near_plane = 0.0f;
  camera.width = screen::Width();
  camera.height = screen::Height();
  const Ray ray = camera.ViewportRay(camera.ScreenToViewport(screen_position));
  if (!(std::abs(ray.direction.y) > 1e-6f)) return std::nullopt;
  // With the floor at 0, the camera at height 1.5 and direction.y at -0.6, the distance is 2.5.
  // Looking up at 0.6 gives -2.5, a floor behind the ray, which is rejected below.
  const float distance = (*s.floor - ray.origin.y) / ray.direction.y;
  if (!(distance > 0.0f) || !std::isfinite(distance)) return std::nullopt;
  HitTestResult hit;
  hit.position = ray.GetPoint(distance);
  // Puts the hit exactly on the floor height, without the rounding left by the ray arithmetic.
  hit.position.y = *s.floor;
  hit.rotation = FacingCamera(hit.position, camera.position, camera.rotation);
  return hit;
}

}  // namespace device

}  // namespace engine::ar
