#pragma once
// The mole game's mallet: hangs at the lower right of the camera view, swings to the tapped hole or board
// point and, at the moment of impact, raises the events scoring and strikes depend on. It hangs on the
// camera, so it outlives the game's root; the game and the games menu's cleaner remove it.
#include <memory>
#include <vector>

#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/routine.hpp"
#include "engine/state_machine.hpp"
#include "games/whackamole/animation_activator.hpp"

namespace Tessaloom::Whack_A_Mole {

class MoleHole;
struct HoleHitEventArgs;

class Mallet : public engine::Component {
 public:
  enum class States { Init, Hidden, Swinging, Idle };

  std::unique_ptr<engine::StateMachine<States>> fsm;
  inline static engine::Event<Mallet*, const HoleHitEventArgs&> RaiseHitTargetEvent;
  engine::Weak<engine::GameObject> sweetSpot;
  inline static engine::Event<> RaiseMissedHitCompleteEvent;
  inline static engine::Event<engine::Vec3> RaiseMissedAllCharactersEvent;
  engine::Vec3 restingPosition{0.0f};
  engine::Weak<engine::GameObject> restingTransform;
  std::vector<engine::Weak<engine::render::Renderer>> renderers;
  float hitSetupTime = 0.1f;
  bool goodHit = false;
  engine::Weak<MoleHole> targetHole;
  engine::Vec3 targetPosition{0.0f};
  engine::Weak<AnimationActivator> activator;
  float returnSpeed = 0, returnScaleSpeed = 0;
  engine::Vec3 restingScale{0.2f};
  engine::Vec3 hittingScale{2.0f};
  engine::Weak<engine::render::TrailRenderer> trail;
  float hittingYrotation = -145;
  float idleYrotation = -100;
  bool placementSet = false;

  engine::Vec3 adjustedTargetPosition() const;
  bool isTablet() const { return TabletCheck(); }
  std::optional<States> State() const { return fsm ? fsm->State() : std::nullopt; }

  void StartRound();
  void EndRound();
  void InitializeScales();
  // The board has been scaled again by `factor`: the swing's size and trail follow it.
  void ScaleBy(float factor);
  void OnHoleHitEvent(MoleHole* sender, const HoleHitEventArgs& e);
  void OnMissedTargetsEvent(engine::Vec3 missPosition);
  void StartHammerSwing();
  // Called by the swing animation at its impact and at its end.
  void HitTarget();
  void SwingComplete();
  void TestMallet();
  static bool TabletCheck();
  // The screen point the resting place lies on: right of the middle, a tenth of the height up; beyond the
  // right edge on a tablet.
  static engine::Vec2 RestingScreenPoint();
  void SetMalletPlacement();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void InitEnter();
  void SetRenderers(bool enabled);
  void IdleEnter();
  void IdleUpdate();
  engine::Routine SwingingEnter();
  void Aim(MoleHole* hole, bool good, engine::Vec3 at);
  engine::Connection holeHit_, missed_;
};

}  // namespace Tessaloom::Whack_A_Mole
