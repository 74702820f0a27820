#include "capture/picture_ui.hpp"

#include <algorithm>
#include <chrono>
#include <initializer_list>

#include "bridge/native_bridge.hpp"
#include "capture/ar_screen_capture.hpp"
#include "capture/capture_names.hpp"
#include "capture/photo_saver.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/media/file_writer.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/world.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/copy/copy_text_lookup.hpp"
#include "screens/stickers_carousel.hpp"

namespace com::kelvane::glowtide {

using utils::StateMachine;

namespace {
void ChangeState(utils::State s) {
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(s);
}

std::string Copy(std::string_view key) { return com::kelvane::utils::CopyTextFor(key, false).value_or(""); }

// The last name asked for, by its file, and how many of its candidates were found taken then: photos in
// one second share a name, and a burst of them need not ask the disk again about every suffix before.
struct NameProbe {
  std::string file;
  int taken = 0;
};
NameProbe& LastProbe() {
  static NameProbe probe;
  static const bool reset = (engine::Runtime::AddResetHandler([] { probe = {}; }), true);
  (void)reset;
  return probe;
}
}  // namespace

std::string PictureUI::PictureName(const std::string& prefix, const std::tm& local) {
  char time[32];
  std::strftime(time, sizeof time, "%y-%m-%d-%I-%M-%S", &local);
  return prefix + "_" + time;
}

std::string PictureUI::FreePictureName(const std::string& name) {
  // The 12-hour clock repeats a name twice a day: a later photo takes a suffix instead of replacing one.
  // Every candidate handed out is still checked; one removed since is not handed out again.
  NameProbe& probe = LastProbe();
  const std::string file = PhotoSaver::PathFor(name, "jpeg");
  int n = probe.file == file ? probe.taken : 0;
  const auto candidate = [&name](int i) { return i == 0 ? name : name + "_" + std::to_string(i); };
  while (PhotoSaver::IsTaken(PhotoSaver::PathFor(candidate(n), "jpeg"))) ++n;
  probe = {file, n};
  return candidate(n);
}

engine::Vec2 PictureUI::CaptureSize(int screenWidth, int screenHeight) {
  const int divisor = (static_cast<float>(screenWidth) > DOWNSCALE_SIZE || static_cast<float>(screenHeight) >
                                                                                DOWNSCALE_SIZE)
                          ? 2
                          : 1;
  return engine::Vec2(static_cast<float>(screenWidth / divisor), static_cast<float>(screenHeight / divisor));
}

void PictureUI::Start() {
  state_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  carousel_ = StickersCarousel::OnStateChanged.Connect(Life(), [this](ui::CarouselState s) { OnCarouselStateChanged(s); });
  saved_ = PhotoSaver::OnImageSaved.Connect(Life(), [this](const std::string& text) { OnImageSaved(text); });
  notWritten_ = PhotoSaver::OnImageNotWritten.Connect(Life(), [this](const std::string& path) { OnImageNotWritten(path); });
  thumbHidden_ = StickersCarouselItem::OnCarouselThumbHidden.Connect(Life(), [this] { ShowPictureIcon(); });
  if (takePictureButton) {
    take_ = takePictureButton->OnTakePicture.Connect(Life(), [this] { OnTakePictureButtonPress(); });
    start_ = takePictureButton->OnStartRecording.Connect(Life(), [this] { OnStartRecordingPress(); });
    end_ = takePictureButton->OnEndRecording.Connect(Life(), [this] { OnEndRecordingPress(); });
  }
  if (picturePreviewButton)
    thumb_ = picturePreviewButton->onClick.Connect(Life(), [this] { OnPicturePreviewButtonPress(); });
  ConnectVideoPreview();
  isRecordingVideo = false;
  Hide();
}

void PictureUI::ConnectVideoPreview() {
  if (!videoPreviewUI || save_.Connected()) return;
  save_ = videoPreviewUI->OnSaveSelected.Connect(Life(), [this] { OnVideoPreviewSaveSelected(); });
  dismiss_ = videoPreviewUI->OnDismissSelected.Connect(Life(), [this] { OnVideoPreviewDismissed(); });
}

void PictureUI::EnsureVideoPanels() {
  if (!videoPanels) return;
  const auto build = std::move(videoPanels);
  videoPanels = nullptr;
  build(*this);
  ConnectVideoPreview();
}

void PictureUI::EnsurePhotoFrames() {
  if (!photoFrames) return;
  const auto build = std::move(photoFrames);
  photoFrames = nullptr;
  build(*this);
}

void PictureUI::OnDestroy() {
  for (engine::Connection* c : {&state_, &carousel_, &saved_, &thumbHidden_, &take_, &start_, &end_, &thumb_, &save_,
                                &dismiss_})
    c->Reset();
}

void PictureUI::DispatchOnPictureIconHidden() {
  if (OnPictureIconHidden.HasListeners()) OnPictureIconHidden.Raise();
}

namespace {
// The questions about a capture's save that stand over the shutter's place while they show.
bool IsSaveQuestionState(utils::State s) {
  return s == utils::State::AllowSaveAsk || s == utils::State::AllowSaveError || s == utils::State::VideoConfirmSave ||
         s == utils::State::VideoSave;
}
}  // namespace

void PictureUI::Show() {
  Hide();
  const BundleMetaList* list = ApplicationData::PackList(applicationData->stickersList, applicationData->currentPackId);
  if (list == nullptr || list->empty() || !takePictureButtonAnimator) return;
  if (IsSaveQuestionState(previousState_)) {
    // Back from a question still fading out over the shutter's place: the shutter grows once it has gone.
    takePictureButtonAnimator->hasInit = true;
    takePictureButtonAnimator->ShowWithDelay(takePictureButtonAnimator->delayShow + questionHideSeconds);
    return;
  }
  takePictureButtonAnimator->ShowDelayed();
}

void PictureUI::ClearShutterForQuestion() {
  if (takePictureButtonAnimator) takePictureButtonAnimator->ResetState();
}

void PictureUI::Hide() {
  if (fullScreenPicturePreview) {
    fullScreenPicturePreview->Close();
    fullScreenPicturePreview->gameObject().SetActive(false);
  }
  if (pictureFlash) pictureFlash->gameObject().SetActive(false);
  if (takePictureIcon) takePictureIcon->SetActive(false);
  ResetPictureIcon();
  if (takePictureButtonAnimator) takePictureButtonAnimator->Hide();
  if (picturePreviewThumbAnimator) picturePreviewThumbAnimator->HideDelayed();
}

namespace {
// The states a stopped recording passes on its way to the user's answer and to its save.
bool IsVideoDecisionState(utils::State s) {
  switch (s) {
    case utils::State::AllowSaveCheckForVideo:
    case utils::State::PicturePreCache:
    case utils::State::AllowSaveAsk:
    case utils::State::AllowSaveError:
    case utils::State::VideoConfirmSave:
    case utils::State::VideoConvertingPreview:
    case utils::State::VideoPreview:
      return true;
    default:
      return false;
  }
}
}  // namespace

void PictureUI::OnStateChange(State s) {
  previousState_ = heardState_;
  heardState_ = s;
  // A photo on its way from the tap to the saver passes only these; any other state asks the user or ends it.
  if (s != State::AllowSaveCheck && s != State::PictureStart) taking_.reset();
  // Left in the middle of a recording (the back button, a host's link): the recording ends there and is
  // not kept, since no question about it can come up on the screen the user went to.
  if (isRecordingVideo && s != State::VideoRecording) AbandonRecording();
  // Kept on VideoSave, which hands it to the gallery; declined by any other way out of the video's flow.
  if (openTake_ && s != State::VideoSave && !IsVideoDecisionState(s)) DeclineVideo();
  // The photo's thumbnail stays on show through a recording but takes no tap: its preview would end the
  // recording and lose the video the finger on the shutter is still making.
  if (picturePreviewButton) picturePreviewButton->interactable = s != State::VideoRecording;
  switch (s) {
    case State::VideoRecording:
      // The recorder's first frame is the frame after this state's: the sponsor's logo and the watermark,
      // which every video carries, come up with the state, so a frame taken before it had neither.
      if (isRecordingVideo && !recorderRunning_ && videoRecorder) {
        recorderRunning_ = true;
        videoRecorder->StartRecording();
      }
      return;
    case State::AllowSaveAsk:
    case State::VideoConfirmSave:
      return;
    case State::Stickers:
    case State::Sticker:
      Show();
      HideVideoPlayer();
      return;
    case State::PicturePreCache:
      PreCachePicture();
      ClearShutterForQuestion();  // the storage request comes next
      return;
    case State::PictureStart: ShowPictureStart(); return;
    case State::PictureEnd: ShowPictureEnd(); return;
    case State::PicturePreview: ShowPicturePreview(); return;
    case State::VideoSave: VideoSave(); return;
    default:
      Hide();
      ReleaseScreenshot();
      // The video's save question, the storage request or the refusal's error come up over the shutter.
      if (s == State::AllowSaveCheckForVideo || s == State::AllowSaveError) ClearShutterForQuestion();
      return;
  }
}

void PictureUI::ReleaseScreenshot() {
  if (!screenshot) return;
  // The previews may still show it; two spares cover the one they show and the one before it.
  constexpr std::size_t kSpares = 2;
  if (spareScreenshots_.size() == kSpares) spareScreenshots_.erase(spareScreenshots_.begin());
  spareScreenshots_.push_back(std::move(screenshot));
  screenshot.reset();
}

void PictureUI::OnCarouselStateChanged(ui::CarouselState carouselState) {
  if (!takePictureButton) return;
  if (carouselState == ui::CarouselState::Selected) {
    takePictureButton->Show();
  } else if (carouselState == ui::CarouselState::Scrolling) {
    takePictureButton->Hide();
    HidePictureIcon(false);
  }
}

void PictureUI::OnTakePictureButtonPress() {
  taking_.emplace();
  HidePictureIcon(false);
  DispatchOnPictureIconHidden();
  ChangeState(State::AllowSaveCheck);
}

void PictureUI::OnStartRecordingPress() {
  if (isRecordingVideo) return;
  // Every way to the video's panels starts here.
  EnsureVideoPanels();
  isRecordingVideo = true;
  ChangeState(State::VideoRecording);  // which starts the recorder
}

void PictureUI::OnEndRecordingPress() {
  if (!isRecordingVideo) return;
  StopRecordingIntoTake();
  ChangeState(State::AllowSaveCheckForVideo);
}

void PictureUI::StopRecordingIntoTake() {
  // Never started (left before its state came): there is no file, and the last recording's is not this one's.
  if (videoRecorder && recorderRunning_) {
    auto take = std::make_shared<VideoTake>();
    openTake_ = take;
    const engine::Weak<PictureUI> self(this);
    videoRecorder->StopRecording([self, take](const std::string& path) {
      if (self) {
        self->OnVideoFinished(take, path);
        return;
      }
      // The screen went with its scene (a link to the clue-hunt scanner): a declined file is still nobody's,
      // so it goes all the same, and a kept one is still the user's, so the host gets it all the same.
      SettleTake(*take, path);
    });
  }
  isRecordingVideo = false;
  recorderRunning_ = false;
}

void PictureUI::AbandonRecording() {
  StopRecordingIntoTake();
  if (openTake_) DeclineVideo();
  // Its screen gone, the shutter may never hear the finger lift: it is idle, its ring empty.
  if (takePictureButton) {
    takePictureButton->buttonState = ui::CameraButton::ButtonState::Idle;
    takePictureButton->DispatchOnEndRecording();
  }
}

void PictureUI::OnPicturePreviewButtonPress() {
  if (isRecordingVideo) return;  // a recording begun in this frame, its state not yet heard
  // A tap lifted in the frame of another that already leads on (the shutter's photo, this thumbnail's
  // preview): the first leads, and this one would drop the photo under way or open the preview twice.
  if (const auto* machine = StateMachine::Loaded(); machine != nullptr && machine->ChangePending()) return;
  ChangeState(State::PicturePreview);
  if (auto* audio = AudioManager::Instance()) audio->PlayOneShot(sound_ids::kButtonPress);
}

// Mode icon: faded in, held, faded out, then the rail cell shows its thumbnail again.
void PictureUI::ShowPictureIcon() {
  if (!takePictureIcon) return;
  if (auto* image = takePictureIcon->GetComponent<engine::ui::Image>())
    image->sprite = takePictureButton && takePictureButton->isVideoCaptureMode ? videoIcon : photoIcon;
  takePictureIcon->SetActive(true);
  engine::tween::Kill(*takePictureIcon);
  auto* group = takePictureIcon->GetComponent<engine::ui::CanvasGroup>();
  if (!group) return;
  const engine::Weak<PictureUI> self(this);
  engine::tween::Fade(*group, 1.0f, speed).OnComplete([self] {
    if (self) self->AutoHidePictureIcon();
  });
}

void PictureUI::AutoHidePictureIcon() {
  if (!takePictureIcon) return;
  const engine::Weak<PictureUI> self(this);
  engine::tween::Timer(iconVisibleTime).SetTarget(*takePictureIcon).OnComplete([self] {
    if (self) self->HidePictureIcon(true);
  });
}

void PictureUI::HidePictureIcon(bool announce) {
  if (!takePictureIcon) return;
  engine::tween::Kill(*takePictureIcon);
  auto* group = takePictureIcon->GetComponent<engine::ui::CanvasGroup>();
  if (!group) return;
  auto fade = engine::tween::Fade(*group, 0.0f, speed);
  if (announce) fade.OnComplete([] { DispatchOnPictureIconHidden(); });
}

void PictureUI::ResetPictureIcon() {
  if (takePictureIcon) {
    engine::tween::Kill(*takePictureIcon);
    if (auto* group = takePictureIcon->GetComponent<engine::ui::CanvasGroup>()) group->alpha = 0.0f;
  }
  DispatchOnPictureIconHidden();
}

void PictureUI::CheckDownScale() {
  if (screenshot) return;
  const engine::Vec2 size = CaptureSize(engine::screen::Width(), engine::screen::Height());
  const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
  for (auto it = spareScreenshots_.begin(); it != spareScreenshots_.end(); ++it) {
    if (it->use_count() == 1 && (*it)->width == width && (*it)->height == height) {
      screenshot = std::move(*it);
      spareScreenshots_.erase(it);
      return;
    }
  }
  screenshot = engine::render::NewTexture(width, height);
}

bool PictureUI::RequestCapture(const char* missingLog, std::function<void()> done) {
  ar::ARScreenCapture* capture = ar::ARScreenCapture::Instance();
  if (capture == nullptr) {
    engine::log::Info(missingLog);
    return false;
  }
  const std::uint64_t id = ++captureCount_;
  const engine::Weak<PictureUI> self(this);
  capture->Capture(screenshot, watermark ? watermark->Texture() : nullptr, [self, id, done = std::move(done)] {
    if (!self || self->capturesDone_ >= id) return;
    self->capturesDone_ = id;
    done();
  });
  StartRoutine(CaptureTimeout(id), "CaptureTimeout");
  return true;
}

engine::Routine PictureUI::CaptureTimeout(std::uint64_t capture) {
  co_await engine::WaitForSecondsRealtime(kCaptureTimeoutSeconds);
  if (capturesDone_ >= capture || captureCount_ != capture) co_return;
  capturesDone_ = capture;
  engine::time::SetTimeScale(1.0f);
  engine::log::Error("===>PictureUI: the capture did not come back; time scale restored");
  if (StillCapturing()) ChangeState(State::Sticker);
}

// A host's link may have sent the user elsewhere while the frame was on its way: it must not pull them back.
bool PictureUI::StillCapturing() const {
  return StateMachine::HeadedForAnyOf({State::PictureStart, State::PicturePreCache});
}

// The user or the host left for another screen (the host's link to the lobby, say) before the frame came
// back: it shows where they went, not what they took, so it is not saved, and they stay where they are.
bool PictureUI::DroppedLateCapture() {
  if (StillCapturing()) return false;
  engine::time::SetTimeScale(1.0f);
  isPrecached = false;
  engine::log::Info("===>PictureUI: the photo's screen was left before its frame came back; nothing is saved");
  return true;
}

// The photo's end shows its thumbnail over the sticker it was taken of. The tracking resumed during the flash
// has already sent the user back to place the sticker again, and a host's link elsewhere: the photo is kept
// either way, but its end must not take them from there, where a tap on the floor would place nothing.
static void EndPhoto() {
  using utils::State;
  if (StateMachine::HeadedForAnyOf({State::PictureStart})) ChangeState(State::PictureEnd);
}

void PictureUI::PreCachePicture() {
  Hide();
  engine::time::SetTimeScale(0.0f);
  CheckDownScale();
  RequestCapture("===>PictureUI:PreCachePicture, ARScreenCapture.Instance == NULL", [this] {
    if (DroppedLateCapture()) return;
    engine::time::SetTimeScale(1.0f);
    isPrecached = true;
    ChangeState(State::AllowSaveAsk);
  });
}

void PictureUI::ShowPictureStart() {
  taking_.emplace();  // also when the photo comes here from the permission question
  if (isPrecached && screenshot) {
    isPrecached = false;
    OnARScreenCaptured();
    return;
  }
  Hide();
  engine::time::SetTimeScale(0.0f);
  CheckDownScale();
  RequestCapture("===>PictureUI:ShowPictureStart, ARScreenCapture.Instance == NULL", [this] {
    if (!DroppedLateCapture()) OnARScreenCaptured();
  });
}

void PictureUI::OnARScreenCaptured() {
  engine::time::SetTimeScale(1.0f);
  if (pictureFlash) {
    pictureFlash->gameObject().SetActive(true);
    pictureFlash->color = engine::Color{1, 1, 1, 1};
    engine::tween::Kill(pictureFlash->gameObject());
    const engine::Weak<engine::ui::Image> flash(pictureFlash.get());
    engine::tween::Value(1.0f, 0.0f, kFlashSeconds,
                         [flash](float a) {
                           if (flash) flash->color.a = a;
                         })
        .SetEase(engine::Ease::OutSine)
        .SetTarget(pictureFlash->gameObject())
        .OnComplete([flash] {
          if (flash) flash->gameObject().SetActive(false);
          EndPhoto();
        });
  } else {
    EndPhoto();
  }
  // The thumbnail and the preview show this photo from its end on, not a blank or the previous photo while
  // the file is written and the gallery answers; the saved-photo step later sets the same picture again.
  ShowCapturedPhoto();
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = FreePictureName(PictureName(Copy(copy_keys::PICTURE_NAME), local));
  photoPath_ = PhotoSaver::PathFor(name, "jpeg");
  photoNotWritten_ = false;
  if (screenshot) PhotoSaver::SaveImage(*screenshot, name, Copy(copy_keys::PICTURE_APPLICATION_NAME), "jpeg");
  taking_.reset();  // the saver holds the photo's work from here
}

void PictureUI::ShowPictureEnd() {
  EnsurePhotoFrames();
  Hide();
  previewShowTime = engine::time::Time();
  showingPreviewThumb = true;
  if (takePictureButtonAnimator) takePictureButtonAnimator->ShowDelayed();
  // A photo that could not be written is no photo the user has: no thumbnail offers it, the shutter does.
  if (photoNotWritten_) {
    showingPreviewThumb = false;
    return;
  }
  if (picturePreviewThumbAnimator) picturePreviewThumbAnimator->ShowDelayed();
}

void PictureUI::OnImageNotWritten(const std::string& path) {
  if (path != photoPath_) return;  // an earlier photo's
  photoNotWritten_ = true;
  if (!showingPreviewThumb) return;  // not on show: the photo's end leaves it away
  showingPreviewThumb = false;
  if (picturePreviewThumbAnimator) picturePreviewThumbAnimator->Hide();
}

void PictureUI::Update() {
  if (showingPreviewThumb && engine::time::Time() - previewShowTime >= kThumbSeconds) {
    showingPreviewThumb = false;
    if (picturePreviewThumbAnimator) picturePreviewThumbAnimator->HideDelayed();
  }
}

void PictureUI::OnImageSaved(const std::string&) { StartRoutine(SetSavedTexture(), "SetSavedTexture"); }

engine::Routine PictureUI::SetSavedTexture() {
  co_await engine::WaitForSeconds(kSavedTextureDelay);
  if (!screenshot) co_return;  // released meanwhile: the views keep their previous pictures
  ShowCapturedPhoto();
}

void PictureUI::ShowCapturedPhoto() {
  EnsurePhotoFrames();
  if (picturePreviewThumb) picturePreviewThumb->SetThumbTexture(screenshot);
  if (fullScreenPicturePreview) fullScreenPicturePreview->SetThumbTexture(screenshot);
}

void PictureUI::ShowPicturePreview() {
  EnsurePhotoFrames();
  Hide();
  showingPreviewThumb = false;
  if (!fullScreenPicturePreview) return;
  fullScreenPicturePreview->gameObject().SetActive(true);
  fullScreenPicturePreview->AnimateIn();
}

void PictureUI::VideoSave() {
  HideVideoPlayer();
  std::shared_ptr<VideoTake> take = std::move(openTake_);
  openTake_.reset();
  if (take) {
    // Held from now on, so a quit or a link to another scene before the file is whole still hands it over.
    take->kept.emplace();
    if (take->finished) {
      videoPath = take->path;
      HandKeptTake(*take);
    }
  } else {
    // The routine's own work, held from now on, so a quit before its first step still hands the video over.
    StartRoutine(HandVideoToGallery(engine::media::MediaWork()), "HandVideoToGallery");
  }
  // The sticker screen comes back at once, not when the recorder's thread gets the file finished: until
  // then the user would stand on the bare camera, for as long as the encoder takes. A link taken in this
  // frame keeps the user where it sends them.
  if (StateMachine::Headed() == State::VideoSave) ChangeState(State::Sticker);
}

engine::Routine PictureUI::HandVideoToGallery(engine::media::MediaWork) {
  // No take of this screen's: the last finished recording's file, once the recorder has reported it.
  if (videoRecorder && videoRecorder->IsFinishing()) {
    const engine::Weak<VideoCaptureDriver> driver(videoRecorder.get());
    engine::WaitUntil finished([driver] { return !driver || !driver->IsFinishing(); });
    co_await finished;
  }
  if (finishedVideo_.empty()) {
    engine::log::Error("===>PictureUI: no finished video to hand to the gallery");
  } else {
    // What the recorder stored under "videopath" when it finished this file.
    videoPath = engine::prefs::GetString(capture_names::kVideoPathKey);
    if (auto* bridge = NativeBridge::Instance()) bridge->AddVideoToAndroidGallery(videoPath);
  }
}

void PictureUI::OnVideoFinished(const std::shared_ptr<VideoTake>& take, const std::string& path) {
  finishedVideo_ = path;
  if (take->kept) videoPath = path;
  SettleTake(*take, path);
}

void PictureUI::SettleTake(VideoTake& take, const std::string& path) {
  take.path = path;
  take.finished = true;
  if (take.declined) RemoveDeclinedVideo(path);
  if (take.kept) HandKeptTake(take);
}

void PictureUI::HandKeptTake(VideoTake& take) {
  // The path is the one the recorder stored under "videopath" as it finished this take's file, so a slower
  // earlier recording finishing meanwhile is never handed over.
  if (take.path.empty()) {
    engine::log::Error("===>PictureUI: no finished video to hand to the gallery");
  } else if (auto* bridge = NativeBridge::Instance()) {
    bridge->AddVideoToAndroidGallery(take.path);
  }
  take.kept.reset();
}

void PictureUI::DeclineVideo() {
  const std::shared_ptr<VideoTake> take = std::move(openTake_);
  openTake_.reset();
  take->declined = true;
  if (take->finished) RemoveDeclinedVideo(take->path);  // else once the recorder has finished it
}

void PictureUI::RemoveDeclinedVideo(const std::string& path) {
  if (path.empty()) return;
  // Unnamed in the store before it goes: a kill in between leaves a stray file, never a stored path to a
  // missing one. The save is committed on the store's own thread, so the file waits for that commit.
  if (engine::prefs::GetString(capture_names::kVideoPathKey) == path) {
    engine::prefs::DeleteKey(capture_names::kVideoPathKey);
    engine::prefs::Save();
  }
  // Held until the file is gone, so a quit right after a link or a no still removes it.
  RemoveOnceUnnamed(path, std::make_shared<engine::media::MediaWork>());
}

// Looked at once a frame from the main thread's posted work, not from a routine of this component: a
// recording left by a change of screen finishes after the capture screen has gone inactive.
void PictureUI::RemoveOnceUnnamed(std::string path, std::shared_ptr<engine::media::MediaWork> work) {
  if (!engine::prefs::Saved()) {
    engine::MainThread::Post([path = std::move(path), work = std::move(work)]() mutable {
      RemoveOnceUnnamed(std::move(path), std::move(work));
    });
    return;
  }
  engine::log::Info("===>PictureUI: the declined video is removed: " + path);
  engine::media::RemoveFileAsync(path, [work = std::move(work)](bool) {});
}

void PictureUI::HideVideoPlayer() {
  if (!videoPlayer) return;
  videoPlayer->Stop();
  videoPlayer->SetEnabled(false);
}

void PictureUI::OnVideoPreviewSaveSelected() { ChangeState(State::AllowSaveCheckForVideo); }

void PictureUI::OnVideoPreviewDismissed() {
  if (videoPlayer) videoPlayer->Stop();
  ChangeState(State::Sticker);
}

engine::GameObject* PictureUI::GetMainCamera() {
  for (engine::GameObject* go : engine::World::FindAllWithTag(engine::kMainCameraTag)) return go;
  engine::log::Error("MainCamera is missing!");
  return nullptr;
}

void PictureUI::OnVideoProcessFinish(const std::string& outputVideo) {
  videoPath = outputVideo;
  engine::GameObject* camera = GetMainCamera();
  if (camera == nullptr) return;
  engine::media::VideoPlayer* player = camera->GetComponent<engine::media::VideoPlayer>();
  if (player == nullptr) player = camera->AddComponent<engine::media::VideoPlayer>();
  videoPlayer = player;
  player->SetEnabled(true);
  player->renderMode = engine::media::VideoRenderMode::CameraNearPlane;
  player->targetCamera = camera->GetComponent<engine::Camera>();
  player->url = "file://" + videoPath;
  player->isLooping = true;
  player->Play();
  EnsureVideoPanels();
  ChangeState(State::VideoPreview);
}

}  // namespace com::kelvane::glowtide
