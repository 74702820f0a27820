#pragma once
// Records the AR view as an MP4 through the device's video recorder: the size follows the screen's
// orientation and nearest standard aspect and the content model's video settings, the main camera's frames
// are fed against a real-time clock, and once the recorder has finished the file its path is stored under
// "videopath".
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio.hpp"
#include "engine/media/video_recorder.hpp"
#include "engine/object.hpp"

class VideoCaptureDriver : public engine::Component {
 public:
  static constexpr int kBitRate = 5909760;  // 960 x 540 x 11.4
  static constexpr float kKeyframeInterval = 3.0f;

  struct VideoSize {
    int width;
    int height;
  };

  int videoWidthDef = 1280;
  int videoHeightDef = 720;
  bool recordMicrophone = false;
  std::shared_ptr<engine::media::VideoRecorder> videoRecorder;
  std::optional<engine::media::RecordingClock> recordingClock;
  std::unique_ptr<engine::media::CameraInput> cameraInput;
  // Declared slot only: no audio is ever recorded.
  std::unique_ptr<engine::media::AudioInput> audioInput;
  engine::Weak<engine::AudioSource> microphoneSource;

  // Called with the finished file's path (empty when the recorder failed), after "videopath" is stored.
  std::function<void(const std::string& path)> onFinished;

  // The video size for a screen of that size and a width bound of `quality` pixels.
  static VideoSize SizeFor(int screenWidth, int screenHeight, int quality);

  void StartRecording();
  // `finished`, when given, hears of this recording's file the same way as `onFinished`, just before it.
  void StopRecording(std::function<void(const std::string& path)> finished = nullptr);
  bool IsFinishing() const { return finishing_ > 0; }

 private:
  int finishing_ = 0;
};
