#pragma once
// The interactive slime sprinkler: the machine drops onto the floor with a bounce, then its spinner turns
// at the speed the on-screen slider sets, its spouts throwing streams of slime. Every rate is per frame.
#include <vector>

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"

namespace com::kelvane::glowtide {

class SprayPath;

class MachineController : public engine::Component {
 public:
  static constexpr engine::Vec2 kDefaultSliderPos{-123, 286};
  static constexpr float kLandedHeight = 1.71f;
  static constexpr float kCrossedFrom = 170;
  static constexpr float kCrossedTo = 210;
  static constexpr float kReturnFactor = 0.86f;
  static constexpr float kReturnSnap = 0.01f;
  static constexpr float kRestPitch = 0.7f;

  engine::Weak<engine::GameObject> machineRootTransform;
  engine::Weak<engine::render::Renderer> machineShadow;
  engine::Weak<engine::GameObject> fakeFloor;
  engine::Weak<engine::GameObject> sprinklerBase;
  engine::Weak<engine::GameObject> spinner;
  engine::Weak<engine::ui::Slider> speedControl;
  std::vector<engine::Weak<SprayPath>> spouts;
  std::vector<engine::Weak<engine::GameObject>> armShadows;  // declared; not used
  engine::Weak<engine::render::ParticleSystem> crossedStreamSpray;
  engine::Weak<engine::AudioSource> audioSource;
  float accelerationSpeed = 0.6f;
  float deccelerationSpeed = 0.6f;
  float maxSpeed = 30;
  float maxWobble = 3;
  float targetVelocity = 0;
  float currentVelocity = 0;
  float currentRotation = 0;
  bool crossedStreamOn = false;
  engine::Weak<engine::ui::RectTransform> sliderRect;
  engine::Vec2 defaultPos{0.0f};
  engine::Vec3 defaultBasePos{0.0f};
  float wobbleSpeed = 1.0471976f;  // π/3
  float sinVal = 0;
  bool isReturning = false;
  bool sliderIsVisible = false;

  float yRotation() const { return currentRotation; }
  // Wired to the slider's release and press.
  void ReleaseController();
  void CancelControllerRelease();
  void StartMeshDrawing();
  void StartParticles();
  // The hum's pitch at a speed: 0.7 at rest, 1.4 at full speed.
  static float HumPitch(float velocity, float maxSpeed);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Landed();
  void UpdateSpeed(float sliderValue);
  void UpdateWobble(float sliderValue);
  void UpdateCrossedStream();
};

}  // namespace com::kelvane::glowtide
