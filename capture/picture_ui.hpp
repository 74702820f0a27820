#pragma once
// The capture screen on the scene object "Picture": carries out the photo and video flows of the
// application state machine around the save-permission screens. A photo is the AR camera's next frame with
// the watermark drawn in, saved as a JPEG; a finished video goes to the host's gallery from the path the
// recorder stored.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/camera_button.hpp"
#include "capture/preview_screens.hpp"
#include "capture/video_capture_driver.hpp"
#include "capture/watermark.hpp"
#include "content/application_data.hpp"
#include "engine/event.hpp"
#include "engine/media/media_work.hpp"
#include "engine/media/video_player.hpp"
#include "engine/object.hpp"
#include "engine/render/texture.hpp"
#include "engine/routine.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_base.hpp"
#include "framework/ui/carousel.hpp"

#include "engine/ui/graphic.hpp"

namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace com::kelvane::glowtide {

class PictureUI : public engine::Component {
 public:
  using State = utils::State;
  using PictureIconHidden = engine::Event<>;

  static constexpr float DOWNSCALE_SIZE = 1200.0f;
  static constexpr float kFlashSeconds = 0.8f;
  static constexpr double kThumbSeconds = 3.0;
  static constexpr double kSavedTextureDelay = 0.3;
  // A capture that has not come back after this much real time gives the frame loop its time back.
  static constexpr double kCaptureTimeoutSeconds = 2.0;

  inline static PictureIconHidden OnPictureIconHidden;

  engine::Weak<engine::ui::Button> picturePreviewButton;
  engine::Weak<PicturePreviewThumb> picturePreviewThumb;
  engine::Weak<animation::AnimatorBase> picturePreviewThumbAnimator;
  engine::Weak<engine::ui::Image> pictureFlash;
  engine::Weak<ui::CameraButton> takePictureButton;
  engine::Weak<animation::AnimatorBase> takePictureButtonAnimator;
  engine::Weak<FullScreenPicturePreview> fullScreenPicturePreview;
  std::shared_ptr<Watermark> watermark;
  ApplicationData* applicationData = &ApplicationData::Shared();
  engine::Weak<engine::GameObject> takePictureIcon;
  std::shared_ptr<engine::ui::Sprite> photoIcon;
  std::shared_ptr<engine::ui::Sprite> videoIcon;
  engine::Weak<VideoCaptureDriver> videoRecorder;
  engine::Weak<VideoPreviewUI> videoPreviewUI;
  // Builds the video's preview and save-question panels on this screen and sets videoPreviewUI: run when the
  // first recording begins, as most starts never record one.
  std::function<void(PictureUI&)> videoPanels;
  // Draws the print borders round the photo's thumbnail and its full-screen preview: run when a photo first
  // comes to them, as most starts never take one.
  std::function<void(PictureUI&)> photoFrames;
  engine::Weak<engine::media::VideoPlayer> videoPlayer;
  std::string videoPath;
  bool isRecordingVideo = false;
  engine::render::TextureRef screenshot;
  bool isPrecached = false;
  float speed = 0.1f;
  float iconVisibleTime = 0.5f;
  bool showingPreviewThumb = false;
  double previewShowTime = 0.0;
  // How long the save questions and the storage request, which stand over the shutter's place, take to fade
  // out. The shutter leaves at once as one of them begins and comes back only once it has gone, so that it
  // never shows through a question still partly drawn.
  float questionHideSeconds = 0.2f;

  // The photo's file name: PICTURE_NAME, "_", the local time as yy-MM-dd-hh-mm-ss on the 12-hour clock.
  static std::string PictureName(const std::string& prefix, const std::tm& local);
  // The first of `name`, `name`_1, `name`_2... under which no photo is saved or being saved.
  static std::string FreePictureName(const std::string& name);
  // The capture texture's size for a screen of that size.
  static engine::Vec2 CaptureSize(int screenWidth, int screenHeight);

  void Show();
  void Hide();
  void OnStateChange(State currentState);
  void OnCarouselStateChanged(ui::CarouselState carouselState);
  void OnTakePictureButtonPress();
  void OnStartRecordingPress();
  void OnEndRecordingPress();
  void OnPicturePreviewButtonPress();
  void ShowPictureIcon();
  void OnImageSaved(const std::string& obj);
  void OnVideoPreviewSaveSelected();
  void OnVideoPreviewDismissed();
  void OnVideoProcessFinish(const std::string& outputVideo);
  engine::GameObject* GetMainCamera();

 protected:
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  static void DispatchOnPictureIconHidden();
  // The video panels, built once, before anything can show them.
  void EnsureVideoPanels();
  // The photo views' borders, drawn once, before either view can show.
  void EnsurePhotoFrames();
  void ConnectVideoPreview();
  void CheckDownScale();
  void ShowPictureStart();
  void PreCachePicture();
  // Asks for the next frame with the watermark; `done` runs when it arrives.
  bool RequestCapture(const char* missingLog, std::function<void()> done);
  void OnARScreenCaptured();
  void ShowPictureEnd();
  void ShowPicturePreview();
  void VideoSave();
  void HideVideoPlayer();
  void ReleaseScreenshot();
  // A question comes up over the shutter's place: the shutter and its switch go at once.
  void ClearShutterForQuestion();
  void AutoHidePictureIcon();
  void HidePictureIcon(bool announce);
  void ResetPictureIcon();
  engine::Routine SetSavedTexture();
  // The photo last handed to the saver could not be written: its thumbnail does not show, as if kept.
  void OnImageNotWritten(const std::string& path);
  // Hands the capture texture to the thumbnail and the full-screen preview.
  void ShowCapturedPhoto();
  engine::Routine CaptureTimeout(std::uint64_t capture);
  // False while the photo's own states are current; otherwise restores time and drops the frame.
  bool DroppedLateCapture();
  bool StillCapturing() const;

  // A stopped recording until the user keeps it or the flow turns away from it (which declines it).
  struct VideoTake {
    std::string path;  // once finished; empty when the recorder failed
    bool finished = false;
    bool declined = false;
    // Held from the user's yes until the host has the file, wherever the user has gone by then: the
    // recorder's completion, not this screen, hands a kept take over.
    std::optional<engine::media::MediaWork> kept;
  };
  void OnVideoFinished(const std::shared_ptr<VideoTake>& take, const std::string& path);
  // The recorder reported the take's file: a declined one goes, a kept one is handed to the host.
  static void SettleTake(VideoTake& take, const std::string& path);
  static void HandKeptTake(VideoTake& take);
  // Holds `work` until the host has the path of the last finished recording (a yes with no take of its own).
  engine::Routine HandVideoToGallery(engine::media::MediaWork work);
  // Removes the file once the settings no longer naming it are stored; `work` is held until it is gone.
  static void RemoveOnceUnnamed(std::string path, std::shared_ptr<engine::media::MediaWork> work);
  // The flow left a stopped recording without keeping it: nothing will ever use its file.
  void DeclineVideo();
  // The recorder stopped into a new open take.
  void StopRecordingIntoTake();
  // A recording left by a change of screen: stopped, declined, the shutter idle.
  void AbandonRecording();
  static void RemoveDeclinedVideo(const std::string& path);

  // What the recorder reported for the last recording: its file, or empty when it failed.
  // The current state and the one before it, as this screen heard them.
  State heardState_ = State::Init;
  State previousState_ = State::Init;
  std::string finishedVideo_;
  std::shared_ptr<VideoTake> openTake_;
  // The recorder takes frames: from the recording's state on, until it is stopped.
  bool recorderRunning_ = false;
  // From the shutter's tap until the photo is handed to the saver (or the flow turns to a question or back).
  std::optional<engine::media::MediaWork> taking_;
  // The file of the photo last handed to the saver, and whether it could not be written.
  std::string photoPath_;
  bool photoNotWritten_ = false;
  std::uint64_t captureCount_ = 0;
  std::uint64_t capturesDone_ = 0;
  // Released capture textures, taken again by a later photo once the previews no longer show them: every
  // pixel is drawn anew, so a fresh texture would only be allocated and cleared to be drawn over.
  std::vector<engine::render::TextureRef> spareScreenshots_;
  engine::Connection state_, carousel_, saved_, notWritten_, thumbHidden_, take_, start_, end_, thumb_, save_, dismiss_;
};

}  // namespace com::kelvane::glowtide
