#pragma once
// The mole game's board: faces the player, spans the screen's width, makes its holes appear, answers the
// flow's questions about the holes and marks swings at the board outside them. Each hole owns a hit spot
// (a capsule the taps are cast against and the mallet aims at) that follows the target sitting in it.
#include <functional>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "games/whackamole/animation_activator.hpp"

namespace Tessaloom::Whack_A_Mole {

class MoleHole;
class Target;

// Where a world point of the board's subtree goes when the board is scaled by `factor` about its `origin`.
inline engine::Vec3 ScaledAbout(engine::Vec3 point, engine::Vec3 origin, float factor) {
  return origin + (point - origin) * factor;
}

struct HoleHitEventArgs {
  HoleHitEventArgs(MoleHole* hole, bool hitIsGood) : hole(hole), goodHit(hitIsGood) {}
  MoleHole* hole;
  bool goodHit;
};

class StrikeMarker : public engine::Component {
 public:
  engine::Weak<AnimationActivator> activator;
  void ShowStrike();

 protected:
  void Awake() override { activator = gameObject().GetComponent<AnimationActivator>(); }
};

class MoleHole : public engine::Component {
 public:
  inline static engine::Event<MoleHole*, const HoleHitEventArgs&> RaiseHoleHitEvent;
  bool holeActive = false;
  bool holeBeingHit = false;
  bool targetViable = false;
  engine::Weak<engine::GameObject> hitSpotCenter;
  engine::Weak<StrikeMarker> strikeMarker;
  engine::Weak<Target> currentTarget;
  engine::Vec3 startingHitSpotPosition{0.0f};
  float restTimer = 0;
  bool holeResting = false;

  // A tap on the hole: offered to the mallet, which takes it only when it can swing.
  void HoleHit();
  // The mallet has taken the tap: the hole is marked and a viable target waits for the strike.
  void BeginHit();
  void ShowStrike();
  void HitComplete();
  void ActivateHole(Target* target, float popSpeed, float popHoldTime);
  void DeactivateHole();
  void ResetHole();
  void HoleAppear(float delay);
  void ActivateCollider(bool active);
  engine::Vec3 PointToHit() const { return RaisedHitSpot(1.1f); }
  engine::Vec3 PointForUI() const { return RaisedHitSpot(2.0f); }
  bool HasBalloon() const;
  bool TargetIsRising() const;
  bool TargetIsHolding() const;
  AnimationActivator* activator();
  // The board has been scaled by `factor` about `origin`: the world points the hole keeps move with it.
  void Rescaled(engine::Vec3 origin, float factor);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Vec3 RaisedHitSpot(float factor) const;
  engine::Routine Appear(float delay);
  engine::Routine ClearBeingHit();
  engine::Weak<AnimationActivator> activator_;
};

class GameBoard : public engine::Component {
 public:
  std::string strikeMarkerTemplate;  // object template name
  inline static engine::Event<engine::Vec3> RaiseMissedHitEvent;
  engine::Weak<engine::GameObject> leftCorner, rightCorner;
  float boardScaleFactor = 1;
  std::vector<engine::Weak<MoleHole>> moleHoles;
  std::function<void()> boardInitializationCallback;
  engine::Vec3 missLocation{0.0f};

  static GameBoard* Instance() { return instance_.get(); }

  void Initialize(std::function<void()> callback);
  // Spans the screen's width (its height, held sideways) as seen from where the camera stands now; again
  // whenever the screen changes size, so a turned phone still shows every hole.
  void ScaleWithBoardWidth();
  void ScaleBoard() { ScaleWithBoardWidth(); }
  void ResetBoard();
  std::vector<MoleHole*> AvailableHoles() const;
  int GetAvailableHoleCount() const { return static_cast<int>(AvailableHoles().size()); }
  MoleHole* GetAvailableHole() const;
  int GetActiveHoleCount() const;
  int GetRisingHoleCount() const;
  int GetRisingHoldingHoleCount() const;
  bool BalloonOnTheBoard() const;
  void MissedHittingHole(engine::Vec3 missLocation);
  void OnMissedHitCompleteEvent();

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine ReportReady(float seconds);
  // The screen size the board was last fitted to; 0 before the first fit.
  int fittedWidth_ = 0, fittedHeight_ = 0;
  inline static engine::Weak<GameBoard> instance_;
  engine::Connection missedHitComplete_;
};

// Stand-alone test path: a stage made where a plane was picked.
class GroundPlaneStage : public engine::Component {
 public:
  float awakeTime = 0;

 protected:
  void Awake() override;
};

}  // namespace Tessaloom::Whack_A_Mole
