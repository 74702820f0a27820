/*
 * Fits the board to the screen and runs the state of its holes. Each frame a hole moves its hit
 * spot with the target in it and decides whether a hit would count; a tap raises an event, and
 * BeginHit, ShowStrike and DeactivateHole then carry the hole through the strike and a short rest.
 * The board hands out free holes, and when the screen changes size it rescales itself and passes
 * the same factor to whatever keeps world positions or lengths. Initialize must run first, as
 * resizing is ignored until the first fit.
 */
#include "games/whackamole/game_board.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/random.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/whackamole/mallet.hpp"
#include "games/whackamole/sound_manager.hpp"
#include "games/whackamole/targets.hpp"

namespace Tessaloom::Whack_A_Mole {

namespace {
constexpr float kHoleAppearStep = 0.25f;
// Seconds a hole stays taken after its target has gone, so the next one can't pop from it at once.
constexpr float kHoleRest = 0.25f;
}  // namespace

void StrikeMarker::ShowStrike() {
  if (activator) activator->RunAnimationTrigger(AnimationTrigger::Appear);
}

// ---- MoleHole

void MoleHole::Awake() {
  for (engine::Transform* child : transform().children())
    if (auto* marker = child->gameObject().GetComponent<StrikeMarker>()) strikeMarker = marker;
}

AnimationActivator* MoleHole::activator() {
  if (!activator_) activator_ = gameObject().GetComponent<AnimationActivator>();
  return activator_.get();
}

// Only raises the event and leaves the hole unmarked, since BeginHit sets holeBeingHit once the
// tap is taken. Until that flag clears, further taps on this hole are ignored. The event carries
// the viability found by the last Update.
void MoleHole::HoleHit() {
  if (holeBeingHit) return;
  RaiseHoleHitEvent.Raise(this, HoleHitEventArgs(this, targetViable));
}

void MoleHole::BeginHit() {
  // The target is told before the strike lands, and only if it stands high enough to count.
  if (holeActive && currentTarget && targetViable) currentTarget->PrepareForHit();
  holeBeingHit = true;
}

void MoleHole::ShowStrike() {
  if (strikeMarker) strikeMarker->ShowStrike();
  StartRoutine(ClearBeingHit(), "MoleHole.ShowStrike");
}

engine::Routine MoleHole::ClearBeingHit() {
  // The hole takes neither taps nor new targets for this quarter second after a strike.
  co_await engine::WaitForSeconds(0.25);
  holeBeingHit = false;
}

void MoleHole::HitComplete() {
  if (hitSpotCenter) hitSpotCenter->transform().SetPosition(startingHitSpotPosition);
}

// The speed and hold time have no effect here; only the target and the active flag are stored.
void MoleHole::ActivateHole(Target* target, float, float) {
  currentTarget = target;
  holeActive = true;
}

// holeActive stays true here on purpose of the rest: Update clears it when the rest is over, and
// until then AvailableHoles leaves this hole out.
void MoleHole::DeactivateHole() {
  HitComplete();
  holeBeingHit = false;
  holeResting = true;
  currentTarget = nullptr;
}

void MoleHole::ResetHole() {
  restTimer = 0;
  holeResting = false;
  holeActive = false;
  // A tap the mallet was busy for leaves no mark behind a new round.
  holeBeingHit = false;
}

void MoleHole::HoleAppear(float delay) { StartRoutine(Appear(delay), "MoleHole.Appear"); }

engine::Routine MoleHole::Appear(float delay) {
  co_await engine::WaitForSeconds(delay);
  if (auto* a = activator()) a->RunAnimationTrigger(AnimationTrigger::Appear);
  PlayMoleSound(SoundType::holeAppears, &gameObject());
  co_await engine::WaitForSeconds(1.5);
  // The rest position is read 1.5 seconds after the appear trigger, not at once, as the hole is
  // still being animated until then. Update compares targets with this height and HitComplete
  // returns the spot to it.
  if (hitSpotCenter) startingHitSpotPosition = hitSpotCenter->transform().position();
}

void MoleHole::ActivateCollider(bool active) {
  if (!hitSpotCenter) return;
  if (auto* capsule = hitSpotCenter->GetComponent<engine::physics::CapsuleCollider>()) capsule->SetEnabled(active);
}

// Lifts the point from the capsule's centre by half its world height times the factor. With height
// 0.2, scale 1 and factor 1.1 the point is 0.11 above the centre, just over the top at 0.1.
// Without a capsule the lift is 0.
engine::Vec3 MoleHole::RaisedHitSpot(float factor) const {
  if (!hitSpotCenter) return transform().position();
  const engine::Transform& spot = hitSpotCenter->transform();
  const auto* capsule = hitSpotCenter->GetComponent<engine::physics::CapsuleCollider>();
  const float height = capsule ? capsule->height : 0.0f;
  return spot.position() + engine::Vec3(0, height * 0.5f * spot.lossyScale().y * factor, 0);
}

void MoleHole::Rescaled(engine::Vec3 origin, float factor) {
  startingHitSpotPosition = ScaledAbout(startingHitSpotPosition, origin, factor);
}

bool MoleHole::HasBalloon() const { return currentTarget && dynamic_cast<Balloon*>(currentTarget.get()) != nullptr; }
bool MoleHole::TargetIsRising() const { return currentTarget && currentTarget->isRising(); }
bool MoleHole::TargetIsHolding() const { return currentTarget && currentTarget->isHolding(); }

void MoleHole::Update() {
  if (holeActive && currentTarget && hitSpotCenter) {
    const engine::Vec3 attach = currentTarget->colliderAttachPoint
                                    ? currentTarget->colliderAttachPoint->transform().position()
                                    : currentTarget->transform().position();
    // A target counts as hittable only while its attach point is above the spot's rest height;
    // below that, the spot stays at rest so it never sinks with the target.
    if (attach.y > startingHitSpotPosition.y) {
      hitSpotCenter->transform().SetPosition(attach);
      targetViable = true;
    } else {
      hitSpotCenter->transform().SetPosition(startingHitSpotPosition);
      targetViable = false;
    }
  } else if (!holeActive) {
    targetViable = false;
  }
  if (holeResting) {
    restTimer += static_cast<float>(engine::time::DeltaTime());
    // The timer must pass the limit: at 0.1 seconds a frame the hole is free on the third frame,
    // at 0.3.
    if (restTimer > kHoleRest) {
      holeActive = false;
      holeResting = false;
      restTimer = 0;
    }
  }
}

// ---- GameBoard

void GameBoard::Awake() {
  instance_ = this;
  for (MoleHole* hole : gameObject().GetComponentsInChildren<MoleHole>(true)) moleHoles.emplace_back(hole);
  missedHitComplete_ = Mallet::RaiseMissedHitCompleteEvent.Connect(Life(), [this] { OnMissedHitCompleteEvent(); });
}

void GameBoard::Initialize(std::function<void()> callback) {
  boardInitializationCallback = std::move(callback);
  if (engine::Camera* camera = engine::Camera::main()) {
    const engine::Vec3 at = transform().position();
    const engine::Vec3 cam = camera->transform().position();
    // The height difference is dropped so the board turns to the player without tilting.
    const engine::Vec3 toward(cam.x - at.x, 0.0f, cam.z - at.z);
    // A camera straight above the board gives no direction to look in, so the rotation is then
    // left alone.
    if (glm::length(toward) > 1e-6f) transform().SetRotation(engine::LookRotation(toward, transform().up()));
  }
  ScaleWithBoardWidth();
  if (auto* mallet = engine::World::FindFirst<Mallet>(true)) mallet->InitializeScales();
  const int n = static_cast<int>(moleHoles.size());
  // The last hole in the list appears first. With nine holes, hole 8 has no delay and hole 0 waits
  // 2 seconds.
  for (int i = 0; i < n; ++i)
    if (moleHoles[static_cast<std::size_t>(i)])
      moleHoles[static_cast<std::size_t>(i)]->HoleAppear(static_cast<float>(n - 1 - i) * kHoleAppearStep);
  // Works out to half a second after the last hole starts to appear: for nine holes 4.5 - 2.0 =
  // 2.5 seconds, against a longest delay of 2.0.
  StartRoutine(ReportReady(static_cast<float>(n) * 0.5f - static_cast<float>(n - 1) * kHoleAppearStep), "GameBoard.Ready");
}

engine::Routine GameBoard::ReportReady(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (boardInitializationCallback) boardInitializationCallback();
}

void GameBoard::Update() {
  // A width of 0 means no fit has been made yet, so nothing is scaled before Initialize.
  if (fittedWidth_ == 0 || (engine::screen::Width() == fittedWidth_ && engine::screen::Height() == fittedHeight_))
    return;
  // A turned or reshaped screen: the board is fitted to its new width, and everything that keeps a world
  // point or a length on the board (rest spots, rising targets, points, the mallet's swing) follows the scale.
  const float before = boardScaleFactor;
  ScaleWithBoardWidth();
  // The change relative to the previous fit, not the total scale, because the stored points
  // already include the earlier scaling.
  const float factor = boardScaleFactor / before;
  if (factor == 1.0f) return;
  const engine::Vec3 origin = transform().position();
  for (auto& hole : moleHoles)
    if (hole) hole->Rescaled(origin, factor);
  for (Target* target : gameObject().GetComponentsInChildren<Target>(true)) target->Rescaled(origin, factor);
  for (CharacterUI* points : gameObject().GetComponentsInChildren<CharacterUI>(true)) points->Rescaled(origin, factor);
  if (auto* mallet = engine::World::FindFirst<Mallet>(true)) mallet->ScaleBy(factor);
}

void GameBoard::ScaleWithBoardWidth() {
  fittedWidth_ = engine::screen::Width();
  fittedHeight_ = engine::screen::Height();
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr || !leftCorner || !rightCorner) {
    engine::log::Error("=>GameBoard::ScaleWithBoardWidth, no main camera or corners; the board keeps its scale");
    return;
  }
  // The screen's width on a phone held upright; held sideways, its height: a board as wide as a landscape
  // screen runs off its bottom edge, and its nearest holes off the sides, out of reach.
  const int across = std::min(engine::screen::Width(), engine::screen::Height());
  // The starting value only forces a first pass. The loop ends once a correction is within one
  // percent, or after 30 passes.
  float f = 1000.0f;
  for (int i = 0; i < 30 && std::fabs(f - 1.0f) > 0.01f; ++i) {
    const float left = camera->WorldToScreenPoint(leftCorner->transform().position()).x;
    const float right = camera->WorldToScreenPoint(rightCorner->transform().position()).x;
    const float span = std::fabs(right - left);
    // Corners that meet on the screen give no width to scale by.
    if (span < 1e-3f) {
      engine::log::Error("=>GameBoard::ScaleWithBoardWidth, the corners lie at one screen x; the board keeps its scale");
      return;
    }
    // With 1080 pixels to fill and corners 540 apart, the factor is 2. Perspective can make the
    // new span miss 1080, as the corners also move nearer or farther, so the next pass measures
    // again.
    f = static_cast<float>(across) / span;
    transform().localScale *= f;
    boardScaleFactor *= f;
  }
}

void GameBoard::ResetBoard() {
  for (auto& hole : moleHoles)
    if (hole) hole->ResetHole();
}

// Resting holes are left out too, since they are still marked active.
std::vector<MoleHole*> GameBoard::AvailableHoles() const {
  std::vector<MoleHole*> out;
  for (const auto& hole : moleHoles)
    if (hole && !hole->holeActive && !hole->holeBeingHit) out.push_back(hole.get());
  return out;
}

// Returns null when no hole is free, which the caller must handle.
MoleHole* GameBoard::GetAvailableHole() const {
  const auto holes = AvailableHoles();
  if (holes.empty()) return nullptr;
  return holes[static_cast<std::size_t>(engine::random::Range(0, static_cast<int>(holes.size())))];
}

int GameBoard::GetActiveHoleCount() const {
  int n = 0;
  for (const auto& hole : moleHoles) n += hole && hole->holeActive ? 1 : 0;
  return n;
}

int GameBoard::GetRisingHoleCount() const {
  int n = 0;
  for (const auto& hole : moleHoles) n += hole && hole->holeActive && hole->TargetIsRising() ? 1 : 0;
  return n;
}

int GameBoard::GetRisingHoldingHoleCount() const {
  int n = 0;
  // A hole adds at most one. A holding target counts even if its hole isn't active, while a rising
  // one needs an active hole.
  for (const auto& hole : moleHoles)
    n += hole && ((hole->holeActive && hole->TargetIsRising()) || hole->TargetIsHolding()) ? 1 : 0;
  return n;
}

bool GameBoard::BalloonOnTheBoard() const {
  for (const auto& hole : moleHoles)
    if (hole && hole->HasBalloon()) return true;
  return false;
}

void GameBoard::MissedHittingHole(engine::Vec3 location) {
  // Kept because the strike marker is placed later, when the mallet reports that the missed swing
  // is complete.
  missLocation = location;
  RaiseMissedHitEvent.Raise(location);
}

void GameBoard::OnMissedHitCompleteEvent() {
  if (strikeMarkerTemplate.empty()) return;
  engine::GameObject* marker = engine::Templates::Instantiate(strikeMarkerTemplate, &gameObject());
  if (marker == nullptr) return;
  // Raised a little above the struck point so the marker doesn't lie in the board's surface.
  marker->transform().SetPosition(missLocation + engine::Vec3(0, 0.065f, 0));
  if (auto* strike = marker->GetComponent<StrikeMarker>()) strike->ShowStrike();
}

// PlaneSelected compares these times to tell the older stage from the newer.
void GroundPlaneStage::Awake() { awakeTime = static_cast<float>(engine::time::Time()); }

}  // namespace Tessaloom::Whack_A_Mole
