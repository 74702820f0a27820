#include "capture/camera_button.hpp"

#include <cmath>
#include <string>

#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/carousel.hpp"

namespace com::kelvane::ui {

using com::kelvane::glowtide::CaptureModeSelector;
using engine::ui::PointerEvent;
using engine::ui::PointerEventData;
using utils::State;

namespace {
float Now() { return static_cast<float>(engine::time::Time()); }

void Play(std::string_view sound) {
  if (auto* audio = com::kelvane::glowtide::AudioManager::Instance()) audio->PlayOneShot(sound);
}

// The application states in which the shutter starts a capture, a tap's photo or a hold's recording: the
// sticker screen and the photo's end. A second tap while a photo is being taken or asked about takes none.
// Where the machine is headed counts: a lift in the frame the tracking resumes, which sends the user back to
// place the sticker again, takes no photo of the screen without it.
bool MayCaptureIn(State s) { return s == State::Stickers || s == State::Sticker || s == State::PictureEnd; }
}  // namespace

void CameraButton::Awake() {
  // The connection is kept in mode_ so that OnDestroy can drop it; the callback uses this object.
  mode_ = CaptureModeSelector::OnCaptureModeChanged.Connect(
      Life(), [this](CaptureModeSelector::CaptureMode mode) { OnCaptureModeChanged(mode); });
}

void CameraButton::OnDestroy() { mode_.Reset(); }

void CameraButton::OnCaptureModeChanged(CaptureModeSelector::CaptureMode mode) {
  isVideoCaptureMode = mode == CaptureModeSelector::CaptureMode::Video;
  // The switch acts once its press feedback has played, so a mode chosen just before the shutter was
  // pressed can arrive with the finger already on it: the press goes on in the mode the user chose, a
  // hold records from here and a lift in photo mode takes the photo, instead of neither.
  if (!fingerOn_) return;
  auto* machine = utils::StateMachine::Instance();
  if (isVideoCaptureMode && buttonState == ButtonState::Idle && machine != nullptr &&
      MayCaptureIn(machine->HeadedTo())) {
    buttonState = ButtonState::InitialPress;
    timeOfInitialPress = Now();
  } else if (!isVideoCaptureMode && buttonState == ButtonState::InitialPress) {
    buttonState = ButtonState::Idle;
    timeOfInitialPress = 0.0f;
  }
}

void CameraButton::Show() {
  if (auto* button = gameObject().GetComponent<engine::ui::Button>()) button->interactable = true;
}

void CameraButton::Hide() {
  if (auto* button = gameObject().GetComponent<engine::ui::Button>()) button->interactable = false;
}

void CameraButton::DispatchOnTakePicture() {
  engine::log::Info("===>CameraButton: DispatchOnTakePicture()");
  if (OnTakePicture.HasListeners()) OnTakePicture.Raise();
}

void CameraButton::DispatchOnStartRecording() {
  if (OnStartRecording.HasListeners()) OnStartRecording.Raise();
}

void CameraButton::DispatchOnEndRecording() {
  // Clears the press stamp and the ring but not buttonState, which the callers set to Idle
  // themselves.
  timeOfInitialPress = 0.0f;
  SetFill(0.0f);
  if (OnEndRecording.HasListeners()) OnEndRecording.Raise();
}

void CameraButton::OnPointerDown(PointerEventData&) {
  fingerOn_ = true;
  Play(com::kelvane::glowtide::sound_ids::kButtonPress);
  auto* machine = utils::StateMachine::Instance();
  if (isVideoCaptureMode && buttonState == ButtonState::Idle && machine != nullptr &&
      MayCaptureIn(machine->HeadedTo())) {
    buttonState = ButtonState::InitialPress;
    timeOfInitialPress = Now();
  }
}

void CameraButton::OnPointerUp(PointerEventData&) {
  fingerOn_ = false;
  Play(com::kelvane::glowtide::sound_ids::kButtonRelease);
  if (buttonState == ButtonState::Recording) DispatchOnEndRecording();
  buttonState = ButtonState::Idle;
}

void CameraButton::OnPointerClick(PointerEventData& data) {
  // A swipe handed to the rail that ends on the shutter is not a tap: it must not take a photo as well.
  if (data.dragging) return;
  auto* machine = utils::StateMachine::Instance();
  if (buttonState == ButtonState::Idle && !isVideoCaptureMode && machine != nullptr &&
      MayCaptureIn(machine->HeadedTo()))
    DispatchOnTakePicture();
}

void CameraButton::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = true; }

// Starts at the carousel's own object rather than the shutter; without a carousel the event is
// dropped.
void CameraButton::ForwardToRail(PointerEventData& data, PointerEvent event) {
  if (carousel) engine::ui::ExecuteEvents::ExecuteHierarchy(&carousel->gameObject(), data, event);
}

void CameraButton::OnBeginDrag(PointerEventData& data) {
  if (buttonState == ButtonState::Recording) return;
  beginDragPosition = data.position;
  // The press landed on the shutter, so the carousel is told of it here, before the drag begins.
  // OnEndDrag gives the matching release after the drag has ended.
  if (carousel) carousel->OnPointerDown(data);
  ForwardToRail(data, PointerEvent::BeginDrag);
}

void CameraButton::OnDrag(PointerEventData& data) {
  // A finger that slides while recording must not change the state, or Update would stop tracking
  // the length.
  if (buttonState == ButtonState::Recording) return;
  // Only horizontal distance from the start counts: with a threshold of 15 and a start at x = 100,
  // 115 is not forwarded but 116 is.
  if (std::abs(data.position.x - beginDragPosition.x) <= dragThresholdX) return;
  // Leaving InitialPress stops Update from starting a recording, so a swipe in video mode does not
  // record.
  buttonState = ButtonState::Dragging;
  ForwardToRail(data, PointerEvent::Drag);
}

void CameraButton::OnEndDrag(PointerEventData& data) {
  if (buttonState == ButtonState::Recording) return;
  buttonState = ButtonState::Idle;
  ForwardToRail(data, PointerEvent::EndDrag);
  if (carousel) carousel->OnPointerUp(data);
}

void CameraButton::SetFill(float fill) {
  if (progressImage) progressImage->SetFillAmount(fill);
}

void CameraButton::EndRecording() {
  // Set before the event is raised, so listeners already find the button idle.
  buttonState = ButtonState::Idle;
  DispatchOnEndRecording();
}

void CameraButton::OnApplicationQuit() {
  if (buttonState == ButtonState::Recording) EndRecording();
}

void CameraButton::Update() {
  if (buttonState == ButtonState::Recording) {
    auto* dm = com::kelvane::glowtide::DataManager::Instance();
    // With no DataManager the limit is 0, and the recording ends at the first update in which time
    // has passed.
    const float limit = dm != nullptr ? static_cast<float>(dm->applicationData->maxVideoDuration) : 0.0f;
    const float elapsed = Now() - timeRecordingStarted;
    // With a limit of 30 seconds, 7.5 elapsed fills a quarter of the ring. A limit of 0 shows it
    // full instead of dividing by zero.
    SetFill(limit > 0.0f ? elapsed / limit : 1.0f);
    if (elapsed > limit) EndRecording();
    return;
  }
  if (buttonState == ButtonState::InitialPress) {
    // A stamp of 0 means no press. For a press at 12.0 and a minimum of 0.5, recording starts at
    // the first update after 12.5.
    if (timeOfInitialPress != 0.0f && Now() - timeOfInitialPress > minTimeBeforeVideoIsInitiated) {
      engine::log::Info("Start rec: buttonState is " + std::to_string(static_cast<int>(buttonState)) + " " +
                        std::to_string(timeOfInitialPress));
      // Listeners run while the state is still InitialPress; the start time is taken after they
      // return, so the length limit counts from there.
      DispatchOnStartRecording();
      timeRecordingStarted = Now();
      buttonState = ButtonState::Recording;
    }
    return;
  }
  // Reached when Idle or Dragging, which keeps the ring empty outside a recording.
  SetFill(0.0f);
}

}  // namespace com::kelvane::ui
