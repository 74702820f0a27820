/*
 * Declares a base target driven by a per-frame state machine, with characters and balloons
 * overriding single steps of it. The life of a target starts with Activate, which ties it to a
 * hole; PrepareForHit then opens it to strikes, and DestroyTarget ends it. Holes and other objects
 * are held through weak handles because they can go first, and event connections are members so
 * that a reaction can be dropped as soon as it no longer applies. The effect components run by
 * themselves once created, except CharacterUI, which waits for ShowPoints.
 */
#pragma once
// What pops out of the mole game's holes: targets that rise, hold, take a hit and sink; characters that
// score, react and can be slimed; the slime balloon whose pop slimes every character that is up; and their
// effects (points display, dizzy stars, slime burst and blend).
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/routine.hpp"
#include "engine/ui/text.hpp"
#include "games/whackamole/animation_activator.hpp"

namespace Tessaloom::Whack_A_Mole {

class MoleHole;
class Mallet;
struct HoleHitEventArgs;

class Target : public engine::Component {
 public:
  // The usual path is rising, holding, lowering, destroying; PrepareForHit and a hit lead through
  // waitingForHit and gettingHit instead. Step does nothing in initializing and destroying.
  enum class State { initializing, rising, holding, waitingForHit, gettingHit, lowering, destroying };

  // Unscaled until Activate multiplies it by the board scale.
  float riseHeight = 0.2f;
  float startDepth = -0.1f;
  engine::Weak<engine::GameObject> colliderAttachPoint;
  State currentState = State::initializing;
  // World positions, set by Activate and kept in step with the board by Rescaled.
  engine::Vec3 startLocation{0.0f}, peakLocation{0.0f};
  float popSpeed = 0, popHoldTime = 0, holdTimer = 0;
  engine::Weak<MoleHole> myHole;
  float hitResponseTimer = 0;
  // Seconds from hit to sinking; characters overwrite it from their animation.
  float hitReactionTime = 1;

  bool isRising() const { return currentState == State::rising; }
  bool isHolding() const { return currentState == State::holding; }

  virtual void Activate(MoleHole* hole, float popSpeed, float popHoldTime);
  virtual void PrepareForHit();
  virtual void PrepareForSlime() {}
  virtual void RaiseTarget();
  virtual void HoldTarget();
  virtual void WaitingForHit() {}
  virtual void GettingHitReaction();
  virtual void LowerTarget();
  virtual void DestroyTarget();
  virtual void OnTargetHit(Mallet* sender, const HoleHitEventArgs& e);
  // The state change alone, shared by strikes and slime; OnTargetHit adds the check of the hole.
  virtual void TargetHit();
  float CurrentHeightFraction() const;
  void SlimeHold();
  // The board under the target has been scaled by `factor` about `origin`.
  void Rescaled(engine::Vec3 origin, float factor);

 protected:
  void Awake() override { currentState = State::initializing; }
  void Update() override { Step(); }
  void Step();
  static float BoardScale();
  // Made by PrepareForHit, dropped at the first hit or on destruction.
  engine::Connection hit_;
};

class CharacterUI : public engine::Component {
 public:
  float riseHeight = 0.5f;
  engine::Vec3 risePosition{0.0f};
  float riseSpeed = 0.2f;
  engine::Weak<engine::ui::TextMesh> scoreTextField;
  bool initialized = false;
  // Held as a plain Component because Character is declared further down; only its transform is
  // needed.
  engine::Weak<engine::Component> character;
  void ShowPoints(int pointsAdded);
  void Rescaled(engine::Vec3 origin, float factor);

 protected:
  void Update() override;
};

class DizzyStars : public engine::Component {
 public:
  float finalScale = 0.85f;

 protected:
  void Awake() override;

 private:
  engine::Routine Grow();
};

class Character : public Target {
 public:
  std::vector<std::string> dizzyStarsTemplates;
  std::string characterUITemplate;
  // Shared by all characters, so listeners hear of each slimed one without knowing it.
  inline static engine::Event<> RaiseCharacterSlimedEvent;
  engine::Weak<AnimationActivator> activator;
  // Parent of the stars and the points display, scaled to cancel the character's own size.
  engine::Weak<engine::GameObject> scaleParent;
  // Plain pointers to materials owned elsewhere, so they may be used only while the renderers
  // live.
  std::vector<engine::render::Material*> slimeMaterials;
  bool slimed = false;
  float slimeAmount = 0;
  float slimeDelay = 0;
  // True on the way up past the peak, false while settling back. It is never set again, so a
  // character overshoots once.
  bool overshooting = true;

  void Activate(MoleHole* hole, float popSpeed, float popHoldTime) override;
  void PrepareForSlime() override;
  void RaiseTarget() override;
  void HoldTarget() override;
  void GettingHitReaction() override;
  void DestroyTarget() override;
  void OnTargetHit(Mallet* sender, const HoleHitEventArgs& e) override;
  void TargetHit() override;
  void ShowPoints(int points);
  void OnMissedHit(engine::Vec3 missLocation);
  void OnBalloonPop();
  void OnBalloonRise();

 protected:
  void Update() override;

 private:
  void Animate(AnimationInteger which);
  void DropReactions();
  // Dropped together on a hit, on being slimed or on destruction, so that a character already
  // reacting ignores further events.
  engine::Connection missed_, balloonPop_, balloonRise_;
};

class Balloon : public Target {
 public:
  // Static, so characters can listen without knowing which balloon is up.
  inline static engine::Event<> RaiseBalloonPopEvent;
  inline static engine::Event<> RaiseBalloonLaunchEvent;
  std::string slimeTemplate;
  engine::Weak<engine::physics::Rigidbody> rigidbody;
  bool initialized = false;
  float disturbanceTimer = 0, disturbanceInterval = 0;
  std::vector<engine::Weak<engine::render::Renderer>> renderers;
  // Stays true once struck: it stops the turning and keeps the sinking sound from playing.
  bool popped = false;

  void Activate(MoleHole* hole, float popSpeed, float popHoldTime) override;
  void HoldTarget() override;
  void GettingHitReaction() override;
  void OnTargetHit(Mallet* sender, const HoleHitEventArgs& e) override;
  void ApplyImpulseForce(engine::Vec3 force);
  static engine::Vec3 DisturbanceForce();
  static float DisturbanceInterval();
  void DisturbanceUpdate();

 protected:
  void Awake() override;
  void LateUpdate() override;
};

// Marks the volumes that stop the slime burst's particles.
class SlimeLimit : public engine::Component {};
class SlimeCollider : public engine::Component {};

class SlimeExplosion : public engine::Component {
 public:
  // The systems that get the limit colliders, listed by the template; particleSystems is filled
  // from the children in Awake and is what gets played.
  std::vector<engine::Weak<engine::render::ParticleSystem>> limitedParticles;
  std::vector<engine::Weak<engine::render::ParticleSystem>> particleSystems;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine PlayAfterDelay();
};

class SlimeBlender : public engine::Component {
 public:
  // Expected between 0 and 1 like a character's slimeAmount, which feeds the same material value,
  // but not clamped here.
  float blendAmount = 0;
  std::vector<engine::render::Material*> slimeMaterials;

 protected:
  void Awake() override;
  void Update() override;
};

// Every material of the renderers under `go`, each renderer's own instance.
std::vector<engine::render::Material*> OwnMaterials(engine::GameObject& go);

}  // namespace Tessaloom::Whack_A_Mole
