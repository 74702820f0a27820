/*
 * Plays a video by decoding it on a worker thread while the main thread keeps the playback clock.
 * Prepare gives the source its own core and detached worker; the open result returns through the
 * main thread's posts, later pictures through a separate queue run at the start of a frame. Update
 * moves the clock, turns time into a frame index and asks the worker for it, so the texture
 * follows once the decode is delivered. Closing only lets go of the core: the worker notices by
 * itself, and results still on their way no longer match the player and are dropped. Errors from
 * either path end in Fail, which stops the player before raising the event.
 */
#include "engine/media/video_player.hpp"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/posted_work.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "../live_set.hpp"
#include "media_epoch.hpp"
#include "codecs.hpp"

namespace engine::media {

namespace {

// Work asked of the workers and not yet done, over every player.
std::mutex g_pending_mutex;
std::condition_variable g_pending_cv;
int g_pending = 0;
int g_opening = 0;  // of which opens, each one until its result is posted

// Notified under the lock: once a waiter sees no work left, the worker no longer touches the globals.
void AddPending(int n) {
  // Raised before the work is handed over and lowered after its result is posted, so a count of
  // zero means the results are already queued for the main thread.
  std::lock_guard lock(g_pending_mutex);
  g_pending += n;
  if (n < 0) g_pending_cv.notify_all();
}

void OpenDone() {
  std::lock_guard lock(g_pending_mutex);
  --g_opening;
  g_pending_cv.notify_all();
}

constexpr std::string_view kFileScheme = "file://";

}  // namespace

namespace detail {

// One opened source, shared by the player and its worker, whose own reference keeps it alive after
// the player lets go. The mutex guards open_asked, decodes and quit once the thread runs; path,
// epoch and player are filled in before it starts.
struct PlayerCore {
  std::mutex mutex;
  std::condition_variable wake;
  bool open_asked = false;
  std::string path;
  std::deque<long> decodes;  // frame indices asked for, oldest first
  bool quit = false;
  std::uint64_t epoch = 0;
  Weak<VideoPlayer> player;
  VideoInfo info;  // set on the main thread when the open has been reported
};

}  // namespace detail

namespace detail {

struct PlayerAccess {
  // Compares identity, not location: a player that closed and prepared the same address again has
  // a new core, so results of the old one do not match.
  static bool Uses(const VideoPlayer& p, const PlayerCore& c) { return p.core_.get() == &c; }
  static void Opened(VideoPlayer& p, const std::string& error, image::Texture first) {
    p.Opened(error, std::move(first));
  }
  static void Decoded(VideoPlayer& p, const std::string& error, image::Texture picture, long index) {
    p.Decoded(error, std::move(picture), index);
  }
};

}  // namespace detail

namespace {

using detail::PlayerCore;

// Decoded pictures wait here rather than among the main thread's posts, so that a screenshot can take
// every one asked for so far without running anything else early: which picture a frame shows then
// depends on the frames played, not on how fast the worker decoded.
PostedWork g_pictures;

void DeliverPictures() { g_pictures.RunAll(); }

// At the start of each frame, as the main thread's posts.
void EnsurePictureDelivery() {
  static const bool registered = [] {
    Runtime::AddHook(Phase::BeginFrame, DeliverPictures);
    Runtime::AddResetHandler([] { g_pictures.Clear(); });
    return true;
  }();
  (void)registered;
}

// Runs `fn` on the main thread if the player still uses this core then, in the same run.
template <typename F>
void PostToPlayer(const std::shared_ptr<PlayerCore>& core, F fn, bool picture = false) {
  // Held weakly, so a waiting result does not keep a closed source alive.
  std::weak_ptr<PlayerCore> weak = core;
  Weak<VideoPlayer> player;
  std::uint64_t epoch = 0;
  {
    std::lock_guard lock(core->mutex);
    player = core->player;
    epoch = core->epoch;
  }
  auto deliver = [weak, player, epoch, fn = std::move(fn)]() mutable {
    // The strong reference lasts through the call: a handler may stop the player, which drops its
    // own reference while `fn` still works with the core.
    auto live = weak.lock();
    // A result of a source the player has closed since (stopped, or prepared another) is dropped.
    if (!live || epoch != CurrentEpoch() || !player || !detail::PlayerAccess::Uses(*player, *live)) return;
    fn(*player, *live);
  };
  if (!picture) {
    MainThread::Post(std::move(deliver));
    return;
  }
  g_pictures.Post(std::move(deliver));
}

void RunDecoder(std::shared_ptr<PlayerCore> core) {
  // Made at the first open, so a player that never opens a video never loads the codecs.
  std::unique_ptr<detail::Decoder> decoder;
  // Why no decoder could be made; once set, it serves as the error of the open.
  std::string unavailable;
  bool failed = false;
  for (;;) {
    bool open = false;
    long index = -1;
    int taken = 0;
    std::string path;
    {
      std::unique_lock lock(core->mutex);
      core->wake.wait(lock, [&] { return core->quit || core->open_asked || !core->decodes.empty(); });
      // Looked at before any other work, so closing skips whatever is still queued. That work must
      // still be counted off, or the waiting functions would block forever: with three decodes
      // queued and no open, `left` is 3.
      if (core->quit) {
        // Work not done is no longer pending.
        const int left = (core->open_asked ? 1 : 0) + static_cast<int>(core->decodes.size());
        const bool opening = core->open_asked;
        lock.unlock();
        if (opening) OpenDone();
        AddPending(-left);
        return;
      }
      if (core->open_asked) {
        open = true;
        core->open_asked = false;
        path = core->path;
        taken = 1;
      } else {
        // Only the newest frame asked for matters.
        index = core->decodes.back();
        taken = static_cast<int>(core->decodes.size());
        core->decodes.clear();
      }
    }
    if (open) {
      if (!decoder && unavailable.empty()) decoder = detail::NewDecoder(unavailable);
      std::string error = decoder ? decoder->Open(path) : unavailable;
      image::Texture first;
      long got = -1;
      // The first picture is decoded as part of the open, so a prepared player has something to
      // show before it plays.
      if (error.empty()) error = decoder->DecodeTo(0, first, got);
      // After a failure later requests are not decoded, only counted off.
      failed = !error.empty();
      const detail::VideoInfo info = decoder ? decoder->info() : detail::VideoInfo{};
      PostToPlayer(core, [error, info, first = std::move(first)](VideoPlayer& p,
                                                                                  PlayerCore& c) mutable {
        c.info = info;
        detail::PlayerAccess::Opened(p, error, std::move(first));
      });
      // Comes after the post, so WaitForVideoOpens returns with the result already among the main
      // thread's posts.
      OpenDone();
    } else if (!failed && decoder) {
      image::Texture picture;
      long got = -1;
      std::string error = decoder->DecodeTo(index, picture, got);
      failed = !error.empty();
      PostToPlayer(
          core,
          [error, got, picture = std::move(picture)](VideoPlayer& p, PlayerCore&) mutable {
            detail::PlayerAccess::Decoded(p, error, std::move(picture), got);
          },
          true);
    }
    AddPending(-taken);
  }
}

}  // namespace

std::string VideoPlayer::Location() const {
  std::string where = clip ? clip->originalPath : url;
  if (where.starts_with(kFileScheme)) where.erase(0, kFileScheme.size());
  return where;
}

void VideoPlayer::Prepare() {
  const std::string where = Location();
  if (core_ && where == opened_location_) return;  // prepared or preparing already
  Close();
  if (where.empty()) {
    Fail("no video to play: the player has no clip and no address");
    return;
  }
  if (where.find("://") != std::string::npos && !where.starts_with("http://") && !where.starts_with("https://")) {
    Fail("only files and http(s) addresses play, not [" + where + "]");
    return;
  }
  if (where.starts_with("http://") || where.starts_with("https://")) http::BeforeConnect();
  EnsureEpochCounting();
  EnsurePictureDelivery();
  core_ = std::make_shared<PlayerCore>();
  // The core needs no lock here, as no worker knows it yet.
  core_->player = Weak<VideoPlayer>(this);
  core_->epoch = CurrentEpoch();
  core_->path = where;
  core_->open_asked = true;
  opened_location_ = where;
  preparing_ = true;
  {
    // Both counts go up before the thread starts; otherwise a waiter could see zero with an open
    // under way, or the worker could count down first.
    std::lock_guard lock(g_pending_mutex);
    ++g_opening;
  }
  AddPending(1);
  std::thread(RunDecoder, core_).detach();
}

// Does not wait for the worker, which may be in the middle of a decode and sees `quit` only when
// it next looks for work.
void VideoPlayer::Close() {
  if (core_) {
    {
      std::lock_guard lock(core_->mutex);
      core_->quit = true;
    }
    core_->wake.notify_one();
  }
  core_.reset();
  opened_location_.clear();
  preparing_ = false;
  prepared_ = false;
  requested_ = -1;
}

void VideoPlayer::Fail(const std::string& error) {
  log::Error("=>VideoPlayer " + gameObject().name + ": cannot play [" + Location() + "]: " + error);
  // Stopped before the event, so a handler may choose another source and call Play without having
  // that undone here.
  Stop();
  errorReceived.Raise(*this, error);
}

void VideoPlayer::Opened(const std::string& error, image::Texture first) {
  preparing_ = false;
  if (!error.empty()) {
    Fail(error);
    return;
  }
  prepared_ = true;
  texture_ = std::move(first);
  texture_.revision = ++revisions_;
  texture_frame_ = 0;
  // Frame 0 is already in the texture, so playback starting at time 0 does not ask for it again.
  requested_ = 0;
  prepareCompleted.Raise(*this);
  // Both flags are read after the event because a handler may have stopped the player or begun
  // another source.
  if (play_when_prepared_ && prepared_) {
    play_when_prepared_ = false;
    Play();
  }
}

// `index` is the frame the decoder gave, which can lie before the one asked for at the end of the
// stream.
void VideoPlayer::Decoded(const std::string& error, image::Texture picture, long index) {
  if (!error.empty()) {
    Fail(error);
    return;
  }
  texture_ = std::move(picture);
  texture_.revision = ++revisions_;
  texture_frame_ = index;
}

// Without a prepared source at the current location, the wish to play is remembered and Opened
// calls back here.
void VideoPlayer::Play() {
  if (!core_ || Location() != opened_location_ || !prepared_) {
    play_when_prepared_ = true;
    Prepare();
    return;
  }
  if (playing_) return;
  playing_ = true;
  paused_ = false;
  start_pending_ = true;
}

// Also cancels a Play still waiting for the open. The time and the source are kept, so a later
// Play goes on from there.
void VideoPlayer::Pause() {
  play_when_prepared_ = false;
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
  start_pending_ = false;
}

// Gives up the source as well as the position, so the next Play opens it again from time 0.
void VideoPlayer::Stop() {
  Close();
  play_when_prepared_ = false;
  playing_ = false;
  paused_ = false;
  start_pending_ = false;
  time_ = 0;
  frame_ = -1;
  texture_ = {};
  texture_frame_ = -1;
}

bool VideoPlayer::isPrepared() const { return prepared_; }
// `prepared_` implies a core, since Close clears both; the getters rely on this before reading the
// info.
std::uint64_t VideoPlayer::frameCount() const { return prepared_ ? core_->info.frameCount : 0; }
double VideoPlayer::frameRate() const { return prepared_ ? core_->info.frameRate : 0; }
double VideoPlayer::length() const {
  return prepared_ && core_->info.frameRate > 0
             ? static_cast<double>(core_->info.frameCount) / core_->info.frameRate
             : 0;
}
void VideoPlayer::EnableAudioTrack(int track, bool enabled) {
  if (track < 0) return;
  audio_tracks_[track].enabled = enabled;
}

// A track that was never configured counts as enabled; a negative one does not.
bool VideoPlayer::IsAudioTrackEnabled(int track) const {
  const auto it = audio_tracks_.find(track);
  return track >= 0 && (it == audio_tracks_.end() || it->second.enabled);
}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
  if (track < 0) return;
  audio_tracks_[track].target = source;
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
  const auto it = audio_tracks_.find(track);
  return it == audio_tracks_.end() ? nullptr : it->second.target.get();
}

void VideoPlayer::LogAudioRouting() const {
  if (audioOutputMode != VideoAudioOutputMode::AudioSource) return;
  for (const auto& [track, routing] : audio_tracks_) {
    AudioSource* source = routing.target.get();
    if (!routing.enabled || source == nullptr) continue;
    log::Info("=>VideoPlayer " + gameObject().name + ": audio track " + std::to_string(track) + " of [" +
              Location() + "] goes to the audio source on " + source->gameObject().name);
  }
}

int VideoPlayer::width() const { return prepared_ ? core_->info.width : 0; }
int VideoPlayer::height() const { return prepared_ ? core_->info.height : 0; }

void VideoPlayer::Update() {
  if (!playing_) return;
  if (start_pending_) {
    // The first frame of playback shows the current time; the clock runs from the next.
    start_pending_ = false;
    Advance(0);
    // Advance can end playback or run a handler that stops it, and then no start is reported.
    if (playing_) {
      LogAudioRouting();
      started.Raise(*this);
    }
    return;
  }
  Advance(time::UnscaledDeltaTime());
}

// With 90 frames at 30 fps the end is 3 s. Reaching 3.04 s while looping wraps to 0.04 s, frame 1;
// without looping the time stays at 3 s, where the rate gives 90 and the limit makes it 89, the
// last frame.
void VideoPlayer::Advance(double seconds) {
  const double end = length();
  time_ += seconds;
  bool looped = false;
  if (end > 0 && time_ >= end - 1e-9) {
    looped = true;
    if (isLooping) {
      time_ = std::fmod(time_, end);
      if (time_ > end - 1e-9) time_ = 0;
    } else {
      time_ = end;
      playing_ = false;
    }
  }
  const long last = static_cast<long>(frameCount()) - 1;
  // The small addition keeps rounding from showing the previous frame: 0.0999999999 s at 30 fps
  // still gives 3. With no frames known, `last` is -1 and Request ignores it.
  frame_ = std::min(last, static_cast<long>(std::floor(time_ * frameRate() + 1e-6)));
  Request(frame_);
  // Raised last, because a handler may stop the player or change its source.
  if (looped) loopPointReached.Raise(*this);
}

void VideoPlayer::Request(long index) {
  // Updates that fall within the same video frame ask for it only once.
  if (!core_ || index < 0 || index == requested_) return;
  requested_ = index;
  // Counted before the worker can see the request, so it cannot be counted off first.
  AddPending(1);
  {
    std::lock_guard lock(core_->mutex);
    core_->decodes.push_back(index);
  }
  core_->wake.notify_one();
}

void VideoPlayer::OnDisable() { Stop(); }

VideoPlayer::VideoPlayer() { engine::detail::JoinLiveSet(this); }
VideoPlayer::~VideoPlayer() { engine::detail::LeaveLiveSet(this); }

void VideoPlayer::OnDestroy() { Stop(); }

// Blocks until opens and decodes of every player are done; their results are then queued, not yet
// applied.
void WaitForVideoDecoders() {
  std::unique_lock lock(g_pending_mutex);
  g_pending_cv.wait(lock, [] { return g_pending == 0; });
}

void WaitForVideoOpens() {
  std::unique_lock lock(g_pending_mutex);
  g_pending_cv.wait(lock, [] { return g_opening == 0; });
}

// Delivers pictures only: the result of an open waits for the main thread's own posts.
void ShowDecodedPictures() {
  WaitForVideoDecoders();
  DeliverPictures();
}

}  // namespace engine::media
