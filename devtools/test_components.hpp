#pragma once
// Stand-alone components for test scenes: none of the app's flow refers to them.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ar/ar_game.hpp"
#include "ar/collider_pointer.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "framework/utils/cubic_bezier_path.hpp"

namespace engine {
class AudioSource;
class Camera;
namespace media {
class VideoPlayer;
}
namespace physics {
class Rigidbody;
}
namespace render {
class Material;
class MeshFilter;
class Renderer;
}  // namespace render
namespace ui {
class Text;
class TextPro;
}  // namespace ui
}  // namespace engine

namespace com::kelvane::input {
class SwipeGesture;
}

// Plays the test video on `tv`, showing `on` on `rend` while it plays and `off` otherwise.
class VideoLauncher : public engine::Component {
 public:
  engine::Weak<engine::GameObject> tv;
  engine::Weak<engine::render::Renderer> rend;
  std::shared_ptr<engine::render::Material> on, off;
  bool isPlaying = false;
  engine::Weak<engine::media::VideoPlayer> videoPlayer;
  engine::Weak<engine::AudioSource> audioSource;
  std::string url;

 protected:
  void Start() override;
  void Update() override;
};

// Plays a video full screen in landscape; restores portrait when it was started in portrait, and goes
// away once the video has stopped or failed.
class VideoPlayerFullScreen : public engine::Component {
 public:
  engine::Weak<engine::media::VideoPlayer> vid;
  bool isPhone = false;
  bool hasStarted = false;

  void Play(const std::string& url);

 protected:
  void Update() override;

 private:
  void Finish();
  engine::Connection error_;
};

// Plays the test video through a copy of `videoPlayerTemplate` on the "Main Camera".
class VideoTestScript : public engine::Component {
 public:
  std::string videoPlayerTemplate;
  std::string videoUrl;

 protected:
  void Start() override;
};

// Throws a ball by swipes; the ball follows a moving finger and comes back when it falls below y = -3.
class SwipeTests : public engine::Component {
 public:
  static constexpr float kFloorY = -3.0f;
  engine::Weak<engine::physics::Rigidbody> sphere;
  engine::Vec3 force{1.0f};
  engine::Vec3 initialPosition{0.0f};

  void OnTouchStart(std::span<const glm::vec3> positions) { (void)positions; }
  void OnTouchMove(std::span<const glm::vec3> positions);
  void OnTouchEnd(std::span<const glm::vec3> positions) { (void)positions; }
  void OnSwipe(int touchId, glm::vec3 direction, float speed);

 protected:
  void Start() override;
  void Update() override;
};

// A tube mesh along a smooth path through a row of points.
class CubicBezierController : public engine::Component {
 public:
  static constexpr float kRadius = 0.3f;
  std::string cubeTemplate;
  engine::Weak<engine::render::MeshFilter> generatedMesh;
  int numPoints = 10;
  float gap = 1.0f;
  int curveResolution = 5;
  int sides = 6;
  std::vector<engine::Vec3> points;
  std::vector<engine::Weak<engine::GameObject>> pointCubes;

  void CreatePoints();
  // False, with a log, when the settings cannot make a tube.
  bool BuildMesh();
  const CubicBezierPath* path() const { return path_.get(); }

 protected:
  void Start() override;
  void Update() override { points = PointsFor(numPoints, gap); }

 private:
  static std::vector<engine::Vec3> PointsFor(int count, float gap);
  std::unique_ptr<CubicBezierPath> path_;
};

// Shows the distance from the main camera, as a game placed at the anchor.
class DebugController : public com::kelvane::glowtide::ARGame {
 public:
  engine::Weak<engine::ui::TextPro> debugText;

 protected:
  void Update() override;

 private:
  bool reportedNoCamera_ = false;
};

// Starts the game state when its object's collider is tapped.
class ARGameStartTest : public engine::Component {
 protected:
  void Update() override;

 private:
  com::kelvane::ar::ColliderPointer pointer_;
};

// The frame rate averaged over `updateInterval` seconds.
class FPS : public engine::Component {
 public:
  engine::Weak<engine::ui::Text> fpsText;
  float updateInterval = 0.5f;
  float accum = 0.0f;
  float frames = 0.0f;
  float timeleft = 0.0f;

 protected:
  void Update() override;
};

// Placeholders of test scenes.
class WatermarkDisplay : public engine::Component {};
class JsonTest : public engine::Component {};
class StickerSoundtracksTest : public engine::Component {};
