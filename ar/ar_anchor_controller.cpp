/*
 * Keeps one placed anchor and hangs the anchor stage under it. Hit-test results meet in
 * SetAnchorWithResult, which filters them, builds the new anchor, tells listeners through the two
 * static events and only then destroys the old one. The plane finder's mode doubles as placement
 * state: Automatic lets a touch place at once, Interactive makes it arm a hold that Update times.
 * State changes and tracker resumes drop the anchor through Reset, which returns the mode to
 * Automatic.
 */
#include "ar/ar_anchor_controller.hpp"

#include <cstdio>
#include <string>

#include "ar/ar_object_repositioner.hpp"
#include "ar/ar_tick.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/utils/screen_utils.hpp"

namespace com::kelvane::ar {

using glowtide::ApplicationStates;
using utils::ScreenUtils;
using utils::StateMachine;

ARAnchorController::AnchorChanged ARAnchorController::OnAnchorChanged;
ARAnchorController::AnchorSet ARAnchorController::OnAnchorSet;

namespace {
// A random version-4 GUID in its 36-character text form, from the seeded generator so that runs repeat.
std::string NewGuid() {
  std::string text;
  for (int i = 0; i < 32; ++i) {
    unsigned v = static_cast<unsigned>(engine::random::Range(0, 16));
    if (i == 12) v = 4;
    // Digit 16 keeps two random bits under a fixed top bit, so it falls in 8 to b: a draw of 13
    // gives 8 | 1 = 9. Digits 12 and 16 are drawn before being overridden, so each GUID takes 32
    // draws from the generator.
    if (i == 16) v = 8 | (v & 3);
    text += "0123456789abcdef"[v];
    if (i == 7 || i == 11 || i == 15 || i == 19) text += '-';
  }
  return text;
}

StateMachine* Machine() { return StateMachine::Loaded(); }
}  // namespace

void ARAnchorController::Awake() {
  planeFinder = gameObject().GetComponent<engine::ar::PlaneFinder>();
  anchorInputListener = gameObject().GetComponent<engine::ar::AnchorInputListener>();
  if (planeFinder) planeFinder->SetHitTestMode(HitTestMode::Automatic);
  // These callbacks capture the bare this, so OnDestroy has to unregister both tokens before the
  // component goes.
  startedToken_ = engine::ar::TrackingEngine::RegisterStartedCallback([this] { OnTrackerStarted(); });
  pausedToken_ = engine::ar::TrackingEngine::RegisterPausedCallback([this](bool paused) { OnTrackerPaused(paused); });
  if (auto* app = utils::ApplicationController::Instance()) app->arAnchorController = this;
  // The weak reference makes the source answer null, not reach into a destroyed controller, if it
  // is asked late.
  engine::ar::SetCurrentAnchorSource(
      [self = engine::Weak<ARAnchorController>(this)]() -> engine::GameObject* {
        return self ? self->previousAnchor() : nullptr;
      });
  dragToConnection_ = ARObjectRepositioner::OnDragTo.Connect([this](engine::Vec2 pos) { OnDraggingTo(pos); });
  dragEndConnection_ = ARObjectRepositioner::OnDragEnd.Connect([this] { OnDragEnd(); });
  tickConnection_ = glowtide::ARTick::OnAnchorTickComplete.Connect(
      [this](engine::GameObject* anchor) { OnAnchorTickComplete(anchor); });
  // A later scene's controller finds the engine running already: it reports no start again, so this one
  // takes its started step now (and hears the state its scene was loaded for, with the scene's screens).
  if (engine::ar::TrackingEngine::IsInitialized()) OnTrackerStarted();
}

void ARAnchorController::Start() {
  if (!anchorStage) {
    engine::log::Info("AnchorStage must be specified");
    return;
  }
  // Hiding leaves the event connections in place, so a later state change can still show the
  // object.
  Hide();
}

void ARAnchorController::OnDestroy() {
  engine::ar::TrackingEngine::UnregisterStartedCallback(startedToken_);
  engine::ar::TrackingEngine::UnregisterPausedCallback(pausedToken_);
  stateConnection_.Reset();
  tickConnection_.Reset();
  dragToConnection_.Reset();
  dragEndConnection_.Reset();
  engine::ar::SetCurrentAnchorSource(nullptr);
  // The comparison keeps a controller that has since registered itself from being cleared by an
  // older one's destruction.
  if (auto* app = engine::World::FindFirst<utils::ApplicationController>(true))
    if (app->arAnchorController.get() == this) app->arAnchorController.reset();
}

void ARAnchorController::OnInteractiveHitTest(const engine::ar::HitTestResult* result) {
  SetAnchorWithResult(result, true);
}

void ARAnchorController::OnAutomaticHitTest(const engine::ar::HitTestResult* result) {
  if (isAutoPreviewEnabled) SetAnchorWithResult(result, false);
}

void ARAnchorController::SetAnchorWithResult(const engine::ar::HitTestResult* result, bool changeMode) {
  if (result == nullptr || !anchorStage) return;
  if (changeMode && ScreenUtils::IsPointerOverUIObject()) return;
  StateMachine* machine = Machine();
  // Only Reposition counts, not GameReposition. It lets a result land on top of an AR object and
  // skips the hold, so the anchor can follow a drag result by result.
  const bool repositioning = machine != nullptr && machine->IsCurrentState(State::Reposition);
  if (!repositioning && ScreenUtils::IsPointerOverARObject()) return;
  if (planeFinder && planeFinder->GetHitTestMode() == HitTestMode::Interactive && !repositioning) {
    // After the first placement a touch only arms the hold; the hold's own hit test comes back here. A new
    // touch's result before the hold has asked arms it afresh, so a tap just before a hold never counts as it.
    if (!isTouchDown || !holdAsked_) {
      holdTime = 0.0f;
      isTouchDown = true;
      holdAsked_ = false;
      return;
    }
    // Disarmed before placing, so the next touch has to start a hold of its own.
    isTouchDown = false;
    holdAsked_ = false;
  }
  engine::ar::PlaneAnchor* planeAnchor =
      deviceTracker != nullptr ? deviceTracker->CreatePlaneAnchor(NewGuid(), *result) : nullptr;
  engine::GameObject* anchor = engine::World::Create("Anchor");
  anchor->transform().SetPosition(result->position);
  anchor->transform().SetRotation(result->rotation);
  // Without a tracker, or when it refuses the anchor, the new object is discarded and the stage,
  // the previous anchor and the mode stay as they were.
  if (planeAnchor == nullptr) {
    engine::World::DestroyImmediate(anchor);
    return;
  }
  // The stage must leave its old anchor before that anchor is destroyed below, or it would be
  // destroyed as its child. Zero position and identity rotation then put it exactly at the hit
  // pose.
  anchorStage->transform().SetParent(&anchor->transform(), false);
  anchorStage->transform().localPosition = engine::Vec3(0.0f);
  anchorStage->transform().localRotation = engine::QuatIdentity();
  // Listeners run while previousAnchor() still returns the old anchor, which is not yet destroyed;
  // the new one reaches them only as the argument.
  if (changeMode)
    DispatchOnAnchorSet(anchor, HitTestMode::Interactive);
  else
    DispatchOnAnchorChanged(anchor, HitTestMode::Automatic);
  if (engine::GameObject* previous = previousAnchor_.get()) engine::World::Destroy(previous);
  if (engine::GameObject* previous = previousPlaneAnchor_.get()) engine::World::Destroy(previous);
  DestroyForgottenAnchors();
  previousAnchor_ = anchor;
  previousPlaneAnchor_ = &planeAnchor->gameObject();
  ShowPlacementPrompt(false);
}

void ARAnchorController::DestroyForgottenAnchors() {
  for (auto& forgotten : forgotten_)
    if (engine::GameObject* go = forgotten.get()) engine::World::Destroy(go);
  forgotten_.clear();
}

// Destroys nothing, because the stage may still hang under the forgotten anchor. A second call in
// a row adds nothing to the list, but raises the null anchor again.
void ARAnchorController::Reset() {
  if (previousAnchor_) forgotten_.push_back(previousAnchor_);
  if (previousPlaneAnchor_) forgotten_.push_back(previousPlaneAnchor_);
  previousAnchor_.reset();
  previousPlaneAnchor_.reset();
  ShowPlacementPrompt(true);
  DispatchOnAnchorChanged(nullptr, HitTestMode::Automatic);
}

void ARAnchorController::ShowPlacementPrompt(bool show) {
  if (placementPrompt) placementPrompt->SetActive(show);
}

void ARAnchorController::ResetAnchor() {
  Reset();
  EnableTapReposition();
}

void ARAnchorController::EnableTapReposition() {
  if (anchorInputListener) anchorInputListener->SetEnabled(true);
}

void ARAnchorController::DisableTapReposition() {
  if (anchorInputListener) anchorInputListener->SetEnabled(false);
}

void ARAnchorController::Show() { gameObject().SetActive(true); }

void ARAnchorController::Hide() { gameObject().SetActive(false); }

void ARAnchorController::ShowDelayed() {
  // Drops a delay still running on this object, so repeated calls restart the wait instead of
  // stacking. The tween's value goes unused; it serves as a timer.
  engine::tween::Kill(gameObject());
  engine::tween::Value(0.0f, 1.0f, 1.0f, [](float) {})
      .SetTarget(gameObject())
      .OnComplete([self = engine::Weak<ARAnchorController>(this)] {
        if (self) self->Show();
      });
}

void ARAnchorController::Update() {
  if (!isTouchDown) return;
  // Fingers on the screen: one lifting in this frame (a tap just before the hold) is no longer on it.
  int down = 0;
  engine::Vec2 at{};
  for (const engine::input::Touch& touch : engine::input::Touches())
    if (touch.phase != engine::input::TouchPhase::Ended && touch.phase != engine::input::TouchPhase::Canceled) {
      ++down;
      at = touch.position;
    }
  // A second finger cancels the hold just as lifting the only one does, so the position used below
  // is that of the single finger left.
  if (down != 1) {
    isTouchDown = false;
    holdAsked_ = false;
    return;
  }
  holdTime += static_cast<float>(engine::time::DeltaTime());
  // With holdTrigger at 0.5 and frames of 0.2 s, the third frame (0.6) asks first. The request
  // repeats each frame while the hold stays armed, and one success is remembered even if a later
  // request fails.
  if (holdTime >= holdTrigger && planeFinder) holdAsked_ = planeFinder->PerformHitTest(at) || holdAsked_;
}

void ARAnchorController::OnStateChange(State state) {
  switch (state) {
    case State::EverGreen:
    case State::Games:
      Reset();
      EnableTapReposition();
      Hide();
      break;
    case State::GameInstructions:
      Reset();
      EnableTapReposition();
      ShowDelayed();
      break;
    // The anchor stays, but taps can no longer move it during the game.
    case State::GameStarted:
      DisableTapReposition();
      Show();
      break;
    case State::GameReposition:
    case State::Reposition:
    case State::Stickers:
    case State::Sticker:
      EnableTapReposition();
      Show();
      break;
    // Unlike GameInstructions, this keeps an existing anchor.
    case State::StickersInstructions:
      EnableTapReposition();
      ShowDelayed();
      break;
    // Other states only hide the controls; the anchor and the tap listener stay as they were.
    default:
      Hide();
      break;
  }
}

void ARAnchorController::OnTrackerStarted() {
  engine::log::Info("=>ARAnchorController::OnTrackerStarted");
  deviceTracker = engine::ar::TrackerManager::GetDeviceTracker();
  // A second started notification must not hear each state change twice.
  stateConnection_ = StateMachine::OnStateChange.Connect([this](State state) { OnStateChange(state); });
}

// A pause is only logged. On resume, states that rely on a placed anchor go back to where one is
// chosen: GameStarted to Games, Sticker to StickersInstructions.
void ARAnchorController::OnTrackerPaused(bool paused) {
  StateMachine* machine = Machine();
  const State current = machine != nullptr ? machine->currentState() : State::Init;
  engine::log::Info("=>ARAnchorController::OnTrackerPaused, paused[" + std::string(paused ? "True" : "False") +
                    "] state[" + std::string(ApplicationStates::Name(current)) + "]");
  if (paused || machine == nullptr) return;
  State target;
  switch (current) {
    case State::GameInstructions:
    case State::GameStarted:
    case State::GameReposition:
      target = State::Games;
      break;
    case State::StickersInstructions:
    case State::Stickers:
    case State::Sticker:
    case State::PictureStart:
    case State::PictureEnd:
      target = State::StickersInstructions;
      break;
    default:
      return;
  }
  // Needed before the state change, since entering StickersInstructions does not reset the anchor
  // itself.
  Reset();
  EnableTapReposition();
  machine->ChangeState(target);
}

void ARAnchorController::OnDraggingTo(engine::Vec2 pos) {
  if (planeFinder) planeFinder->PerformHitTest(pos);
}

void ARAnchorController::OnAnchorTickComplete(engine::GameObject* anchor) {
  // Passes the current mode back in, so a tick moves listeners to the anchor without changing how
  // the next touch is handled.
  DispatchOnAnchorChanged(anchor, planeFinder ? planeFinder->GetHitTestMode() : HitTestMode::Automatic);
}

void ARAnchorController::DispatchOnAnchorChanged(engine::GameObject* anchor, HitTestMode mode) {
  // Set before the listeners run, and also when there are none.
  if (planeFinder) planeFinder->SetHitTestMode(mode);
  if (OnAnchorChanged.HasListeners()) OnAnchorChanged.Raise(anchor);
}

void ARAnchorController::DispatchOnAnchorSet(engine::GameObject* anchor, HitTestMode mode) {
  if (planeFinder) planeFinder->SetHitTestMode(mode);
  if (OnAnchorSet.HasListeners()) OnAnchorSet.Raise(anchor);
}

}  // namespace com::kelvane::ar
