#pragma once
// The shutter: a tap takes a photo in photo mode; in video mode a hold of more than half a second records
// until release or the length limit, with a progress ring. Horizontal drags that start on it go to the
// sticker rail, so the rail can still be swiped across the shutter.
#include "capture/capture_mode_selector.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"

namespace engine::ui {
class Image;
class Button;
}  // namespace engine::ui

namespace com::kelvane::ui {
class Carousel;
}

namespace com::kelvane::ui {

class CameraButton : public engine::Component,
                     public engine::ui::PointerClickHandler,
                     public engine::ui::PointerDownHandler,
                     public engine::ui::PointerUpHandler,
                     public engine::ui::BeginDragHandler,
                     public engine::ui::DragHandler,
                     public engine::ui::EndDragHandler,
                     public engine::ui::InitializePotentialDragHandler {
 public:
  enum class ButtonState { Idle = 0, Dragging = 1, InitialPress = 2, Recording = 3 };
  using TakePicture = engine::Event<>;

  engine::Weak<Carousel> carousel;
  engine::Weak<engine::ui::Image> progressImage;
  float minTimeBeforeVideoIsInitiated = 0.5f;
  float dragThresholdX = 15.0f;
  ButtonState buttonState = ButtonState::Idle;
  bool isVideoCaptureMode = false;
  float timeOfInitialPress = 0.0f;
  float timeRecordingStarted = 0.0f;
  engine::Vec2 beginDragPosition{0.0f, 0.0f};

  TakePicture OnTakePicture;
  TakePicture OnStartRecording;
  TakePicture OnEndRecording;

  void OnPointerClick(engine::ui::PointerEventData& data) override;
  void OnPointerDown(engine::ui::PointerEventData& data) override;
  void OnPointerUp(engine::ui::PointerEventData& data) override;
  void OnBeginDrag(engine::ui::PointerEventData& data) override;
  void OnDrag(engine::ui::PointerEventData& data) override;
  void OnEndDrag(engine::ui::PointerEventData& data) override;
  void OnInitializePotentialDrag(engine::ui::PointerEventData& data) override;

  void OnCaptureModeChanged(com::kelvane::glowtide::CaptureModeSelector::CaptureMode mode);
  bool IsVideoCaptureMode() const { return isVideoCaptureMode; }
  // Interactable or not; the shutter stays visible either way.
  void Show();
  void Hide();
  void DispatchOnTakePicture();
  void DispatchOnStartRecording();
  void DispatchOnEndRecording();

 protected:
  void Awake() override;
  void OnDestroy() override;
  // Put away with a finger on it, it hears no lift.
  void OnDisable() override { fingerOn_ = false; }
  void Update() override;
  // A recording still running ends as a lift of the finger would end it.
  void OnApplicationQuit() override;

 private:
  void EndRecording();
  void SetFill(float fill);
  void ForwardToRail(engine::ui::PointerEventData& data, engine::ui::PointerEvent event);
  engine::Connection mode_;
  bool fingerOn_ = false;  // between the press and the lift of a finger on the shutter
};

}  // namespace com::kelvane::ui
