/*
 * Turns the main camera's frames into a video file and reports the path once the recorder has
 * finished. Starting builds a recorder and the camera input that feeds it; stopping cuts the input
 * off and lets the recorder finish writing by itself, so an earlier file may still be finishing
 * while a new recording runs. On completion the path is stored first, then the caller of the stop
 * is told, then `onFinished`.
 */
#include "capture/video_capture_driver.hpp"

#include <algorithm>
#include <cmath>

#include "capture/capture_names.hpp"
#include "content/data_manager.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/media/media_work.hpp"
#include "engine/prefs.hpp"
#include "engine/render/video_output.hpp"
#include "engine/screen.hpp"

using com::kelvane::glowtide::DataManager;

// The quality bounds the width in both orientations. A 1080x2340 screen at quality 720 has the
// ratio 0.46, nearer 9:16 than 3:4, and gives 720x1280. Turned sideways at quality 500 it gives
// 500 * 0.5625 = 281, raised to the even 282.
VideoCaptureDriver::VideoSize VideoCaptureDriver::SizeFor(int screenWidth, int screenHeight, int quality) {
  const int w = std::min(quality, screenWidth);
  const float a = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  int h = 0;
  if (screenWidth > screenHeight) {
    const float d1 = std::abs(a - 1.7777778f), d2 = std::abs(a - 1.3333334f);
    h = static_cast<int>(static_cast<float>(w) * (d1 < d2 ? 0.5625f : 0.75f));
  } else {
    const float d1 = std::abs(a - 0.5625f), d2 = std::abs(a - 0.75f);
    h = static_cast<int>(static_cast<float>(w) * (d1 < d2 ? 1.7777778f : 1.3333334f));
  }
  if (h % 2 != 0) ++h;
  return {w, h};
}

void VideoCaptureDriver::StartRecording() {
  recordMicrophone = false;
  auto* dm = DataManager::Instance();
  const int fps = dm != nullptr ? dm->applicationData->videoCaptureFPS : 30;
  const int quality = dm != nullptr ? dm->applicationData->videoCaptureQuality : 320;
  const int sw = engine::screen::Width(), sh = engine::screen::Height();
  engine::log::Info("=>VideoCaptureDriver: screen " + std::to_string(sw) + "x" + std::to_string(sh));
  const VideoSize size = SizeFor(sw, sh, quality);
  engine::media::RecordingClock clock;
  videoRecorder = std::make_shared<engine::media::VideoRecorder>(size.width, size.height, static_cast<float>(fps), 0,
                                                                  0, kBitRate, kKeyframeInterval);
  std::vector<engine::Camera*> cameras;
  if (engine::Camera* main = engine::Camera::main()) cameras.push_back(main);
  cameraInput = engine::render::NewCameraInput(*videoRecorder, clock, cameras);
}

void VideoCaptureDriver::StopRecording(std::function<void(const std::string& path)> finished) {
  // The input goes first, so that no further frame is fed to a recorder that is finishing its
  // file.
  if (cameraInput) cameraInput->Dispose();
  cameraInput.reset();
  // Before any recording neither callback runs, so a caller must not wait for one.
  if (!videoRecorder) return;
  // A count and not a flag, since recordings can overlap while they finish.
  ++finishing_;
  // The recorder is kept alive by the completion, so a newer recording does not abandon this file.
  std::shared_ptr<engine::media::VideoRecorder> recorder = videoRecorder;
  const engine::Weak<VideoCaptureDriver> self(this);
  // Held until the path is stored, so a quit lets the recording become a whole file first.
  auto work = std::make_shared<engine::media::MediaWork>();
  recorder->FinishWriting([self, recorder, work, finished = std::move(finished)](std::string path) {
    if (path.empty()) {
      engine::log::Error("=>VideoCaptureDriver: the recorder finished without a file");
    } else {
      engine::log::Info("=>VideoCaptureDriver: video written to " + path);
      engine::prefs::SetString(com::kelvane::glowtide::capture_names::kVideoPathKey, path);
      engine::prefs::Save();
    }
    // Runs even when the driver is gone; the count and `onFinished` need it alive.
    if (finished) finished(path);
    if (!self) return;
    --self->finishing_;
    if (self->onFinished) self->onFinished(path);
  });
}
