#pragma once
// The device's video recorder: H.264 in MP4, written by a worker thread. The frame loop waits for the encoder
// only when its queue is full: game time is simulated, so every frame due is recorded and a session gives
// the same video whatever the machine's load. A recording is a clock, a recorder and a camera input that commits frames to it; finishing
// completes later, on the main thread, with the path of the file, which the recorder chooses in the writable
// data directory. The file carries a temporary name until it is complete, so a recording cut short by a kill
// never lies under a finished file's name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/image.hpp"

namespace engine::media {

namespace detail {
struct RecorderCore;
}

// Recording time on the program's unscaled game clock; zero at its first reading, so a recording begins with
// the first frame it is given and a session gives the same video every run. Copies share one zero.
class RecordingClock {
 public:
  RecordingClock();
  // Seconds since the first reading (the first reading gives 0). Main thread.
  double Timestamp() const;

 private:
  std::shared_ptr<double> start_;
};

class VideoRecorder {
 public:
  // The folder of the writable data directory that holds the finished videos.
  static constexpr const char* kFolder = "Videos";

  // `keyframeInterval` is in seconds. H.264 needs even sides: an odd width or height is padded by repeating
  // the last column or row, and the file has the padded size. Audio is never recorded: with a sample rate or
  // channel count other than 0 the file still has no audio track (logged). Invalid values (no size, no frame
  // rate, no bit rate) make a recorder that writes nothing and finishes with no path (logged).
  VideoRecorder(int width, int height, float frameRate, int sampleRate, int channelCount, int bitRate,
                float keyframeInterval = 3.0f);
  // A recording dropped before finishing is abandoned: its temporary file is removed.
  ~VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  // The size written to the file (the created size, padded to even sides).
  int frameWidth() const;
  int frameHeight() const;
  float frameRate() const;

  // True when a frame at `timestamp` (seconds on the recording clock) would be the next frame of the video:
  // frames come at most one per frame period, so the caller can skip drawing the others.
  bool FrameDue(double timestamp) const;
  // Hands one frame to the encoder (main thread). Any size is taken and scaled to the video's size. A frame
  // that is not due is dropped; one that finds the encoder's queue full waits until the encoder has taken a
  // frame.
  void CommitFrame(image::Texture frame, double timestamp);
  // A texture to draw the next frame into: one the encoder has finished with when there is one, so that a
  // recording does not allocate a frame's pixels every frame.
  image::Texture TakeFrameBuffer();
  // Frames handed over and not yet encoded.
  std::size_t FramesWaiting() const;

  // Ends the recording. `done` runs later on the main thread, at the start of a frame, with the full path of
  // the finished MP4 file, or with an empty path (and a logged error) when nothing could be written. A second
  // call is ignored. A result still pending at Runtime::Reset is dropped.
  void FinishWriting(std::function<void(std::string path)> done);

 private:
  friend class CameraInput;
  std::shared_ptr<detail::RecorderCore> core_;
};

// Commits a frame to a recorder at each frame the loop renders while a video frame is due (at most one per
// video frame period), drawing it with `source` in the render phase. `source` fills the texture it is given
// and returns false when it has no frame to give. Disposing the input (or destroying it) stops the frames; a
// recorder that is gone is not an error, its frames just stop.
class CameraInput {
 public:
  using FrameSource = std::function<bool(image::Texture& out)>;

  CameraInput(VideoRecorder& recorder, RecordingClock clock, FrameSource source);
  ~CameraInput();
  CameraInput(const CameraInput&) = delete;
  CameraInput& operator=(const CameraInput&) = delete;

  void Dispose();
  // Frames committed so far.
  long FramesCommitted() const { return committed_; }

 private:
  void OnRender();
  std::weak_ptr<detail::RecorderCore> core_;
  RecordingClock clock_;
  FrameSource source_;
  std::uint64_t hook_ = 0;
  long committed_ = 0;
};

// Audio is never recorded, so an audio input cannot be made: the type lets a recording declare its
// audio-input slot, which stays empty.
class AudioInput {
 public:
  AudioInput() = delete;
};

// For tests, applying to the recorders made from now on: a queue of at most `frames` frames (0: the usual
// limit by bytes), and `beforeEncode` (unless empty) run on the encoder's thread before each frame it
// encodes, to make an encoder that falls behind the frame loop.
void SetEncoderQueueForTests(std::size_t frames, std::function<void()> beforeEncode);

// Blocks until every recording that has been finished or abandoned so far has closed its file and posted its
// result (a frame still has to deliver it). For tests and for a clean exit; the frame loop never calls it.
void WaitForRecorders();

}  // namespace engine::media
