/*
 * Holds small components that each try out one part of the engine: video, touch, generated meshes,
 * the camera, state changes and frame timing. Most do their setup in Start and then poll or report
 * in Update, while the swipe handlers are driven by gesture events. References to other objects
 * are weak and are checked before use, so a missing one leads to a log line or a skipped step. The
 * full-screen player is the one that ends its own life, once its video stops or fails.
 */
#include "devtools/test_components.hpp"

#include <cmath>
#include <cstdio>

#include <glm/gtc/constants.hpp>

#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/media/video_player.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/input/swipe_gesture.hpp"
#include "framework/state/state_machine.hpp"

namespace {
using engine::Vec3;
using engine::screen::Orientation;

// 48 characters are enough for the formats used here: the largest float under "%.2f" takes 39
// digits, a point, 2 decimals, a sign and the terminator, 44 in all.
std::string Number(float value, const char* format) {
  char text[48];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  return text;
}
}  // namespace

// ---- VideoLauncher ----

void VideoLauncher::Start() {
  engine::GameObject* screen = tv.get();
  if (screen == nullptr) {
    engine::log::Error("VideoLauncher: no tv to play on");
    return;
  }
  auto* player = screen->AddComponent<engine::media::VideoPlayer>();
  auto* audio = gameObject().AddComponent<engine::AudioSource>();
  videoPlayer = player;
  audioSource = audio;
  audio->Stop();
  player->url = url;
  // The sound is routed to the audio source before Prepare, so the player is prepared with its
  // output already chosen.
  player->audioOutputMode = engine::media::VideoAudioOutputMode::AudioSource;
  player->EnableAudioTrack(0, true);
  player->SetTargetAudioSource(0, audio);
  player->Prepare();
  player->Play();
  engine::log::Info("VideoLauncher: the video plays");
  audio->Play();
}

void VideoLauncher::Update() {
  engine::media::VideoPlayer* player = videoPlayer.get();
  // A player that is gone counts as not playing, so the screen falls back to the off material.
  isPlaying = player != nullptr && player->isPlaying();
  if (engine::render::Renderer* renderer = rend.get()) renderer->SetSharedMaterial(isPlaying ? on : off);
  engine::log::Info(std::string("VideoLauncher: playing ") + (isPlaying ? "true" : "false"));
}

// ---- VideoPlayerFullScreen ----

void VideoPlayerFullScreen::Play(const std::string& url) {
  engine::media::VideoPlayer* player = vid.get();
  if (player == nullptr) {
    engine::log::Error("VideoPlayerFullScreen: no video player");
    return;
  }
  // Remembered before the turn to landscape, because afterwards the starting orientation can't be
  // read back. Finish returns to portrait only if this was set.
  if (engine::screen::GetOrientation() == Orientation::Portrait) isPhone = true;
  engine::screen::SetOrientation(Orientation::LandscapeLeft);
  // A source that never plays must not leave the screen sideways.
  error_ = player->errorReceived.Connect(Life(), [this](engine::media::VideoPlayer&, const std::string&) { Finish(); });
  player->url = url;
  player->Play();
}

void VideoPlayerFullScreen::Update() {
  engine::media::VideoPlayer* player = vid.get();
  if (player != nullptr && player->isPlaying()) {
    if (engine::screen::GetOrientation() != Orientation::LandscapeLeft)
      engine::screen::SetOrientation(Orientation::LandscapeLeft);
    // A player needs some frames before it reports playing. Without this flag the first Update
    // would take that wait for the end of the video and destroy the object.
    hasStarted = true;
  } else if (hasStarted) {
    Finish();
  }
}

void VideoPlayerFullScreen::Finish() {
  // An error and Update can both lead here; the second call must not turn the screen or destroy
  // the object again.
  if (gameObject().IsDestroyed()) return;
  error_.Reset();
  if (isPhone) engine::screen::SetOrientation(Orientation::Portrait);
  engine::World::Destroy(&gameObject());
}

void VideoTestScript::Start() {
  engine::GameObject* copy = engine::Templates::Instantiate(videoPlayerTemplate);
  auto* fullScreen = copy != nullptr ? copy->GetComponentInChildren<VideoPlayerFullScreen>(true) : nullptr;
  if (fullScreen == nullptr || fullScreen->vid.get() == nullptr) {
    engine::log::Error("VideoTestScript: the template " + videoPlayerTemplate + " has no full-screen player");
    return;
  }
  engine::GameObject* cameraObject = engine::World::Find("Main Camera");
  engine::Camera* camera = cameraObject != nullptr ? cameraObject->GetComponent<engine::Camera>() : nullptr;
  if (camera == nullptr) {
    engine::log::Error("VideoTestScript: no \"Main Camera\", the video is not played");
    return;
  }
  // The camera is set before Play so that the player has its target when the video begins.
  fullScreen->vid->targetCamera = camera;
  fullScreen->Play(videoUrl);
}

// ---- SwipeTests ----

void SwipeTests::Start() {
  if (auto* body = sphere.get()) initialPosition = body->transform().position();
  auto* swipe = gameObject().GetComponent<com::kelvane::input::SwipeGesture>();
  engine::Camera* camera = engine::Camera::main();
  if (swipe == nullptr || camera == nullptr) {
    engine::log::Error("SwipeTests: no swipe gesture or no main camera, positions stay in screen pixels");
    return;
  }
  engine::Weak<engine::Camera> weak(camera);
  // The gesture keeps this function, so it holds the camera weakly. Once the camera is gone,
  // points pass through unchanged, in screen pixels.
  swipe->referenceCamera = [weak](const glm::vec3& p) { return weak ? weak->ScreenToWorldPoint(p) : p; };
}

// A body that has dropped below kFloorY goes back to its starting place and is held there as
// kinematic until the next swipe frees it. The starting place must not be below kFloorY itself, or
// this would repeat every frame and no throw could get away.
void SwipeTests::Update() {
  engine::physics::Rigidbody* body = sphere.get();
  if (body == nullptr || body->transform().position().y >= kFloorY) return;
  body->transform().SetPosition(initialPosition);
  body->isKinematic = true;
}

void SwipeTests::OnTouchMove(std::span<const glm::vec3> positions) {
  engine::physics::Rigidbody* body = sphere.get();
  if (body == nullptr) return;
  if (positions.empty()) {
    engine::log::Warning("SwipeTests: a touch move without positions");
    return;
  }
  // The body follows the first touch only. Its velocities are cleared so that motion from an
  // earlier throw doesn't carry on while it is dragged.
  body->transform().SetPosition(positions.front());
  body->SetVelocity(Vec3(0.0f));
  body->SetAngularVelocity(Vec3(0.0f));
}

void SwipeTests::OnSwipe(int touchId, glm::vec3 direction, float speed) {
  (void)touchId;
  engine::physics::Rigidbody* body = sphere.get();
  if (body == nullptr) return;
  // Update may have left the body kinematic after a fall; physics has to move it again for the
  // throw to work.
  body->isKinematic = false;
  engine::log::Info("SwipeTests: direction " + Number(direction.x, "%g") + ", " + Number(direction.y, "%g") +
                    ", " + Number(direction.z, "%g") + " speed " + Number(speed, "%g"));
  // The log above shows the gesture's own z; from here z is fixed at 1 so that each throw goes
  // into the scene. With force 2 and speed 3, a direction of (0.5, 0.2, 0) becomes (1, 0.4, 2)
  // and, for an unrotated camera, a velocity of (3, 1.2, 6).
  direction.z = 1.0f;
  direction *= force;
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    engine::log::Error("SwipeTests: no main camera, the swipe is not thrown");
    return;
  }
  // Only the camera's rotation is applied, as this is a direction and the camera's position must
  // not shift it.
  const Vec3 world = camera->transform().rotation() * direction;
  body->SetVelocity(Vec3(0.0f));
  body->SetAngularVelocity(Vec3(0.0f));
  body->SetVelocity(speed * world);
}

// ---- CubicBezierController ----

std::vector<Vec3> CubicBezierController::PointsFor(int count, float gap) {
  std::vector<Vec3> out;
  for (int i = 0; i < count; ++i) {
    const float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
    out.emplace_back(gap * static_cast<float>(i) - gap * static_cast<float>(count) * 0.5f, std::sin(angle),
                     std::cos(angle));
  }
  return out;
}

void CubicBezierController::CreatePoints() {
  points = PointsFor(numPoints, gap);
  if (cubeTemplate.empty()) return;
  for (const Vec3& p : points)
    if (engine::GameObject* cube = engine::Templates::Instantiate(cubeTemplate, &gameObject())) {
      // Points are in this object's space, and the cube is its child, so the local position puts
      // it on the curve wherever the object stands.
      cube->transform().localPosition = p;
      pointCubes.emplace_back(cube);
    }
}

// Sweeps a ring of `sides` vertices along the curve and joins neighbouring rings with triangles.
// `points` must already be filled. The mesh is handed to the filter only when complete, so a
// failed check leaves the filter as it was.
bool CubicBezierController::BuildMesh() {
  if (sides < 3 || numPoints < 2 || curveResolution < 1) {
    engine::log::Error("CubicBezierController: a tube needs 3 sides, 2 points and a resolution of 1; no mesh");
    return false;
  }
  engine::render::MeshFilter* filter = generatedMesh.get();
  if (filter == nullptr) {
    engine::log::Error("CubicBezierController: no mesh holder");
    return false;
  }
  path_ = std::make_unique<CubicBezierPath>(points, CubicBezierPath::Type::Open);
  const int samples = numPoints * curveResolution;
  auto mesh = std::make_shared<engine::render::Mesh>();
  Vec3 direction(1.0f, 0.0f, 0.0f);
  Vec3 previous(0.0f);
  for (int i = 0; i < samples; ++i) {
    // Spreads the samples evenly over all segments, from 0 up to but not including the end. With 4
    // points, a resolution of 5 and 3 segments there are 20 samples, 0.15 apart, the last at 2.85.
    const float t = static_cast<float>(i) / static_cast<float>(samples) * static_cast<float>(path_->numCurveSegments());
    const Vec3 sample = path_->GetPoint(t);
    // Coincident samples keep the direction they had.
    if (i > 0 && glm::length(sample - previous) > 1e-6f) direction = glm::normalize(sample - previous);
    previous = sample;
    // The cross product with the y axis shrinks to nothing when the curve runs nearly straight up
    // or down, and normalizing it would fail; the z axis stands in there.
    const Vec3 helper = std::abs(direction.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 right = glm::normalize(glm::cross(helper, direction));
    // Already of length 1, since both factors are unit vectors at right angles.
    const Vec3 up = glm::cross(direction, right);
    for (int j = 0; j < sides; ++j) {
      const float angle = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(sides);
      mesh->vertices.push_back(sample + (right * std::cos(angle) + up * std::sin(angle)) * kRadius);
      mesh->uv.emplace_back(static_cast<float>(j) / static_cast<float>(sides),
                            static_cast<float>(i) / static_cast<float>(samples));
    }
  }
  for (int i = 0; i + 1 < samples; ++i)
    for (int j = 0; j < sides; ++j) {
      // The remainder closes the ring by joining the last side to the first. With 3 sides, i = 0
      // and j = 2 give a = 2, b = 0, c = 5 and d = 3.
      const int a = i * sides + j, b = i * sides + (j + 1) % sides;
      const int c = a + sides, d = b + sides;
      mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
    }
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  filter->mesh = mesh;
  return true;
}

void CubicBezierController::Start() {
  // The points come first because BuildMesh makes its path from them.
  CreatePoints();
  BuildMesh();
}

// ---- DebugController, ARGameStartTest, FPS ----

void DebugController::Update() {
  auto* controller = com::kelvane::utils::ApplicationController::Instance();
  engine::Camera* camera = controller != nullptr ? controller->cameraMain() : nullptr;
  if (camera == nullptr) {
    // Reported once, as a line every frame would flood the log. The flag isn't cleared when a
    // camera turns up.
    if (!reportedNoCamera_) engine::log::Error("DebugController: no main camera");
    reportedNoCamera_ = true;
    return;
  }
  const Vec3 offset = camera->transform().position() - transform().position();
  if (auto* text = debugText.get())
    text->text = "Distance " + Number(glm::length(offset), "%g") + " : Vector " + Number(offset.x, "%g") + ", " +
                 Number(offset.y, "%g") + ", " + Number(offset.z, "%g");
}

void ARGameStartTest::Update() {
  // Polled every frame, but only the Down notice goes on, so a held touch is not meant to start
  // the game again and again.
  if (pointer_.Poll(gameObject().GetComponent<engine::physics::Collider>()) != com::kelvane::ar::ColliderPointer::Notice::Down)
    return;
  engine::log::Info("ARGameStartTest: tapped, starting the game");
  if (auto* machine = com::kelvane::utils::StateMachine::Instance())
    machine->ChangeState(com::kelvane::utils::State::GameStarted);
}

// Averages the frame rate over updateInterval and then shows it. Frames of 0.02 and 0.04 seconds
// at normal speed add 50 and 25, which gives "FPS - 37.50".
void FPS::Update() {
  const float frameTime = static_cast<float>(engine::time::DeltaTime());
  timeleft -= frameTime;
  // A stopped game clock has no frame rate to add.
  if (frameTime > 0.0f) {
    // Dividing the time scale by the scaled frame time gives the real rate: at half speed, 0.5 /
    // 0.01 is still 50.
    accum += engine::time::TimeScale() / frameTime;
    frames += 1.0f;
  }
  if (timeleft > 0.0f) return;
  // With no frames counted there is nothing to divide by, so the old text stays.
  if (frames > 0.0f)
    if (auto* text = fpsText.get()) text->text = "FPS - " + Number(accum / frames, "%.2f");
  accum = frames = 0.0f;
  timeleft = updateInterval;
}
