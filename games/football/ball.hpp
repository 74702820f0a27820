#pragma once
// The kick: the power slider, the launcher that keeps a ball waiting under the camera and kicks it toward
// the aim point, the ball's flight and the kick marker.
#include <string>

#include "engine/object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "games/football/football_events.hpp"

namespace engine {
// A forward declaration is enough here, as the header uses Camera only by reference and inside
// Weak.
class Camera;
}

namespace FootballGame {

class SliderDrag : public engine::Component, public engine::ui::PointerUpHandler {
 public:
  engine::Weak<engine::ui::Slider> slider;
  engine::Weak<engine::GameObject> sliderIcon;
  engine::Weak<engine::GameObject> previousShotPoint;
  // Half of the mark's travel; it is 0 until InitWidth runs, which puts every mark at the centre.
  float widthHalf = 0;

  // `widthHalf` from the bar's length along the way its slider runs: across a bar that lies flat, up one
  // that stands.
  void InitWidth();
  void UpdateSlider(bool value);
  void SetPreviousShotPoint(float value);
  // The bar laid out afresh (turned from lying to standing or back): its length measured again and the
  // last shot's marker, when shown, put where that shot stands along it now.
  void Relayout();
  void OnValueChanged();
  // The slider accepts input.
  bool accepting() const { return accepting_; }
  void OnPointerUp(engine::ui::PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  bool Upright() const;

  Listening listening_;
  bool accepting_ = true;
  float lastShot_ = 0.0f;
};

class BallLauncher : public engine::Component {
 public:
  std::string directionTemplate;
  std::string ballTemplate;
  engine::Weak<engine::GameObject> kickSprite;
  engine::Weak<engine::GameObject> cameraTrans;
  engine::Weak<engine::Camera> cam;
  // Seconds from a kick until the next ball is made and input opens again.
  float setBallDelay = 1.0f;
  // Local positions for the upper and lower ends of camFoV, 60 and 35 degrees.
  engine::Vec3 ballSpawnPos_60{0.0f, -0.065f, 0.14f};
  engine::Vec3 ballSpawnPos_35{0.0f, -0.042f, 0.163f};
  engine::Vec2 camFoV{35.0f, 60.0f};
  engine::Vec3 ballSpawnRot{-40.0f, 212.5f, -112.5f};
  // Aim point relative to the camera. SetDirection overwrites y, so 0.6 lasts only until its first
  // call.
  engine::Vec3 balldirection{0.0f, 0.6f, 1.0f};
  engine::Weak<engine::GameObject> directionTrans;
  // The waiting ball's body, empty between a kick and the next ball.
  engine::Weak<engine::physics::Rigidbody> ballRgb;

  void Init();
  void GetCamera();
  void SetUpDirectionPoint();
  void SetDirection(float value);
  engine::Vec3 GetBallPosition(const engine::Camera& camera) const;
  void InstantiateBall();
  void OnEndSwipe(float power);
  // This and the next two methods raise one and the same event, which removes all listening balls
  // and aim points, including balls in flight.
  void Destruct() { Events::DestroyBallsAction(); }
  void DestructDirectio() { Events::DestroyBallsAction(); }
  void DestructBall() { Events::DestroyBallsAction(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  using Events = FootballEvents<>;
  engine::Routine NextBall();
  Listening listening_;
};

// Good for one flight: _timer counts down and is not refilled.
class BallController : public engine::Component, public engine::physics::ContactReceiver {
 public:
  // Set by the first ground or gate contact or by GetGate; after that, contacts no longer report
  // damage.
  bool gotGate = false;
  engine::render::MaterialRef fadeOutMat;
  bool isMoving = false;
  engine::Weak<engine::render::Animator> _animator;
  engine::Weak<engine::render::MeshRenderer> _meshRenderer;
  engine::Weak<engine::physics::Rigidbody> _rigidbody;
  engine::Vec3 _vel{0.0f};
  // Speed of the first phase, as the direction has length 1; power enters only with the later
  // impulse.
  float _velCoeff = 2.0f;
  float _power = 0;
  float _timer = 0.27f;
  // Shorter than selfDestroyTime, so the trail disappears 1.2 seconds before the ball does.
  float trailHideDelay = 2.8f;
  float selfDestroyTime = 4.0f;
  engine::Weak<engine::render::TrailRenderer> trailRenderer;

  void InitBallFly(bool fly, engine::Vec3 direction, float power);
  void StartFadeOut();
  void HideTrail();
  void GetGate() { gotGate = true; }
  void SelfDestroy();
  void OnCollisionEnter(const engine::physics::Collision& collision) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine ShowTrail(bool value);
  engine::RoutineHandle trailRoutine_;
  Listening listening_;
};

class BallDirection : public engine::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Listening listening_;
};

class KickBallSprite : public engine::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Listening listening_;
};

}  // namespace FootballGame
