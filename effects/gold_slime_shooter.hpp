#pragma once
// The gold slime shower: streams sprayed from the spouts for 11 seconds of scaled time, then the show-day
// sequence ends. The template's animation drives the drawn range of the streams.
#include <vector>

#include "effects/slime_stream.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/render/animation_curve.hpp"
#include "engine/render/lighting.hpp"
#include "engine/render/particle_system.hpp"

namespace com::kelvane::glowtide {

class GoldSlimeShooter : public engine::Component {
 public:
  static constexpr float kTotalTime = 11;

  std::vector<engine::Weak<GoldSprayPath>> spoutPositions;
  std::vector<engine::Weak<engine::render::ParticleSystem>> spoutParticles;
  std::vector<engine::Weak<engine::GameObject>> spoutGeoms;
  engine::Weak<engine::GameObject> normalSplats;
  engine::Weak<engine::GameObject> landscapeSplats;
  std::string debugPoint;  // template of the debug markers
  bool showDebug = false;
  std::vector<engine::Weak<engine::GameObject>> debugPointCubes;
  float sprayStrength = 0;  // animated; read, without effect
  float minStreamRadius = 0.5f;
  float maxStreamRadius = 0.7f;
  float wobbleSpeed = 0.5f;
  float pathRatioToDraw = 0;
  float meshStartPosition = 0;
  float coilMag = 0.1f;
  float coilInc = 0.02617994f;
  engine::render::AnimationCurve sprayRamp;  // declared; its value has no effect
  float extraRotationAmount = 0;
  engine::render::AnimationCurve extraRotation;
  float totalTime = kTotalTime;
  bool ended = false;
  float elapsedTime = 0;
  float startTime = 0;
  float maxSprayDistance = 5;
  float pathMultiplier = 1.098f;
  float sprayMultiplier = 1.02f;
  float meshStartPositionMultiplier = 1.07f;
  int frameDelay = 3;
  engine::render::MaterialRef skyboxMaterial;
  engine::Weak<engine::render::ReflectionProbe> reflectionProbe;
  engine::Weak<engine::AudioSource> audioSource;
  engine::Vec3 originalPosition{0.0f};
  engine::Quat originalRotation = engine::QuatIdentity();
  engine::Vec3 lightPosition{0, 3, 0};
  engine::Quat lightRotation = engine::QuatFromEuler({102.37f, 0, 0});

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateStream(GoldSprayPath& stream, std::size_t index);
  bool lit_ = false;
};

}  // namespace com::kelvane::glowtide
