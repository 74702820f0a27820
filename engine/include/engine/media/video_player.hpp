#pragma once
// The video player component: plays an MP4 (or anything else FFmpeg reads) from a clip or an address, on a
// camera's near plane or into a material's texture. Opening and decoding run on a worker thread; playback
// follows the unscaled game clock, so its time, frame index and notifications are the same on every run, and
// the decoded picture of the current frame arrives at the start of a later frame. Drawing the picture is the
// compositor's job; the player only holds it and says where it goes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/event.hpp"
#include "engine/image.hpp"
#include "engine/object.hpp"

namespace engine::media {

namespace detail {
struct PlayerCore;
struct PlayerAccess;
}  // namespace detail

// An authored video: a name and the file it plays.
struct VideoClip {
  std::string name;
  std::string originalPath;
};

enum class VideoRenderMode { CameraNearPlane, MaterialOverride };
// Where a video's sound would go. No sound is decoded: a routed track is logged when playback starts.
enum class VideoAudioOutputMode { None, AudioSource, Direct };

class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;
  // What plays: the clip when there is one, else the address (a file path, a "file://" address, or an
  // "http://" or "https://" address, read by the worker and given up after 10 s of silence).
  std::shared_ptr<VideoClip> clip;
  std::string url;
  bool isLooping = false;

  // Where the picture goes: the near plane of `targetCamera` (from the first played frame, not while merely
  // prepared), or the texture `targetMaterialProperty` of the material of `targetMaterialRenderer` (a
  // renderer component).
  VideoRenderMode renderMode = VideoRenderMode::CameraNearPlane;
  Weak<Camera> targetCamera;
  float targetCameraAlpha = 1.0f;
  Weak<Component> targetMaterialRenderer;
  std::string targetMaterialProperty = "_MainTex";

  VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
  void EnableAudioTrack(int track, bool enabled);
  bool IsAudioTrackEnabled(int track) const;
  // With audioOutputMode AudioSource, an enabled track goes to its target source.
  void SetTargetAudioSource(int track, AudioSource* source);
  AudioSource* GetTargetAudioSource(int track) const;

  // On the main thread, from the frame loop.
  Event<VideoPlayer&> prepareCompleted;
  Event<VideoPlayer&> started;
  // The video has played to its end (then starts again when looping, else stops).
  Event<VideoPlayer&> loopPointReached;
  Event<VideoPlayer&, const std::string&> errorReceived;

  // Opens the source on the worker; prepareCompleted follows once the first frame has decoded. A source that
  // does not open or decode raises errorReceived (logged) and the player stays stopped.
  void Prepare();
  // Prepares first when needed, then plays from the current time.
  void Play();
  void Pause();
  // Back to the start, not playing, the source closed and the picture let go, so a camera it went to shows
  // it no more (a video played to its end holds its last frame there until then).
  void Stop();

  bool isPrepared() const;
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  // Seconds into the video.
  double time() const { return time_; }
  // Index of the frame for the current time; -1 before playback shows one.
  long frame() const { return frame_; }
  std::uint64_t frameCount() const;
  double frameRate() const;
  // frameCount / frameRate, seconds.
  double length() const;
  int width() const;
  int height() const;
  // The decoded picture of `textureFrame()` (RGBA); empty before the first.
  const image::Texture& texture() const { return texture_; }
  long textureFrame() const { return texture_frame_; }

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct detail::PlayerAccess;
  std::string Location() const;
  void LogAudioRouting() const;
  // Results of the worker, on the main thread.
  void Opened(const std::string& error, image::Texture first);
  void Decoded(const std::string& error, image::Texture picture, long index);
  void Fail(const std::string& error);
  void Close();
  void Advance(double seconds);
  void Request(long index);

  std::shared_ptr<detail::PlayerCore> core_;
  std::string opened_location_;
  bool preparing_ = false;
  bool prepared_ = false;
  bool play_when_prepared_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool start_pending_ = false;
  double time_ = 0;
  long frame_ = -1;
  long requested_ = -1;
  image::Texture texture_;
  long texture_frame_ = -1;
  std::uint64_t revisions_ = 0;
  struct AudioTrack {
    bool enabled = true;
    Weak<AudioSource> target;
  };
  std::map<int, AudioTrack> audio_tracks_;
};

// Blocks until every player's worker has done all it has been asked so far and posted the results (a frame
// still has to deliver them). For tests; the frame loop never calls it.
void WaitForVideoDecoders();
// Waits for the decoders and hands every player the pictures decoded so far, without running a frame:
// what a screenshot shows of a video then depends only on the frames played.
void ShowDecodedPictures();
// Blocks until every open asked for so far has posted its result: the headless device waits for it between
// frames, so a video starts on the same frame however long its file takes to open.
void WaitForVideoOpens();

}  // namespace engine::media
