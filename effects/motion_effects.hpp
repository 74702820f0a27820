#pragma once
// Motion effects the content's templates carry: a decaying sine wobble (stepped by its owner), a flight
// from the scene to a point in front of the viewer, a sweeping rotation, a smooth turn toward a target and
// an empty shadow scaler.
#include "engine/ease.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/animation_curve.hpp"

namespace com::kelvane::glowtide {

// Not a component: its owner creates it, calls Start() and then Update() once a frame while isActive.
class SineWobbler {
 public:
  float sinValue = 0.0f;
  float fadeTime = 2.0f;
  float startTime = 0.0f;
  float increment = 1.0471976f;
  const engine::render::AnimationCurve* fadeCurve = nullptr;
  bool isActive = false;

  // `fadeTime` must be positive.
  SineWobbler(float fadeTime, float increment, const engine::render::AnimationCurve* fadeCurve);
  void Start();
  void Update();
  float currentvalue() const;
};

class TravelToViewer : public engine::Component {
 public:
  enum class TravelTypes { WAVEY = 0, PROJECTILE = 1, DIRECT = 2 };

  TravelTypes travelType = TravelTypes::WAVEY;
  float travelTime = 15.0f;
  float endDistance = 0.5f;
  bool hoverWhenFinished = false;
  float hoverLerpTimeModifier = 0.2f;
  float AmplitudeX = 0.0f;
  int waves = 0;
  engine::Ease waveyEase = engine::Ease::Linear;
  float heightAboveCamera = 0.0f;
  bool _isFinished = false;

  void OnPathComplete();

 protected:
  void Start() override;
  void Update() override;

 private:
  void TravelWavey();
  void TravelProjectile();
};

class RotateAroundScreen : public engine::Component {
 public:
  float sinVal = 1.5707964f;
  float sinInc = 0.01f;
  float imaginaryWidth = 30.0f;
  float startTime = 0.0f;
  float totalTime = 7.7f;
  engine::render::AnimationCurve spinSeed;

 protected:
  void Start() override;
  void Update() override;
};

class SmoothLookAt : public engine::Component {
 public:
  float lerpFactor = 0.0f;
  engine::Weak<engine::GameObject> target;
  bool useCameraAsTargetInstead = false;
  float rotateSpeed = 0.5f;
  engine::Vec3 offset{0.0f};
  bool doRotation = false;

 protected:
  void Update() override;
};

class ShadowScaler : public engine::Component {
 public:
  float minScale = 0.0f;
  float maxScale = 0.0f;
  engine::Weak<engine::GameObject> targetTransform;
  float maxDistance = 0.0f;
  float minDistance = 0.0f;
  float currentDistance = 0.0f;
};

}  // namespace com::kelvane::glowtide
