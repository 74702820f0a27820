#include "engine/media/video_recorder.hpp"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "engine/durable_file.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "media_epoch.hpp"
#include "codecs.hpp"

namespace engine::media {

namespace fs = std::filesystem;

namespace {

// Frames waiting for the encoder, by their pixel bytes: a few seconds of a small video, half a second of a
// large one. Beyond that the frame loop waits for the encoder: game time is simulated, so a frame that
// waits costs no video time, and the same session gives the same video on any machine.
constexpr std::size_t kQueueBytes = 64u << 20;
constexpr std::size_t kMinQueuedFrames = 2;
constexpr std::size_t kSpareBuffers = 3;
constexpr int kMaxSide = 8192;

// Recordings whose end has been asked and whose worker has not yet posted its result.
std::mutex g_closing_mutex;
std::condition_variable g_closing_cv;
int g_closing = 0;

// Set by tests to make an encoder that falls behind.
std::mutex g_test_mutex;
std::size_t g_test_queue_frames = 0;
std::function<void()> g_test_before_encode;

// Names are chosen and their temporary files created under one lock, so two recordings never share a name.
std::mutex g_names_mutex;

std::size_t Bytes(const image::Texture& t) { return t.pixels.size(); }

std::string Describe(int width, int height, float fps) {
  return std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(fps) + " fps";
}

}  // namespace

namespace detail {

struct QueuedFrame {
  image::Texture picture;
  std::int64_t pts = 0;
};

struct RecorderCore {
  EncoderSettings settings;
  std::string invalid;  // why the recorder writes nothing; empty when it is valid
  std::string folder;

  // Main thread only.
  std::int64_t last_pts = -1;
  bool bad_frame_logged = false;
  bool closed = false;  // finished or abandoned: no more frames

  // Shared with the worker.
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable room;  // the worker took a frame from the queue
  std::deque<QueuedFrame> queue;
  std::size_t queued_bytes = 0;
  std::vector<image::Texture> spare;
  bool finish = false;
  bool abandon = false;
  std::function<void(std::string)> done;
  std::uint64_t epoch = 0;
  std::size_t queue_frames = 0;  // a limit in frames instead of bytes (tests)
  std::function<void()> before_encode;  // tests
};

namespace {

// A run that was killed while recording leaves its temporary file; nothing of this process has one in the
// folder before its first reservation there, so those found then are leftovers. Called under g_names_mutex.
void RemoveLeftoverParts(const std::string& folder) {
  static std::set<std::string> cleaned;
  if (!cleaned.insert(folder).second) return;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("video-") && name.ends_with(".mp4.part")) {
      std::error_code removed;
      fs::remove(it->path(), removed);
      if (!removed) log::Info("=>VideoRecorder: removed the unfinished " + name + " of an earlier run");
    }
  }
}

// Chooses "video-N.mp4" in the folder, free under both the final and the temporary name, and creates the
// temporary file. Empty with `error` set when the folder cannot be written.
std::string ReserveName(const std::string& folder, std::string& final_path, std::string& error) {
  std::lock_guard lock(g_names_mutex);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the folder '" + folder + "': " + ec.message();
    return {};
  }
  RemoveLeftoverParts(folder);
  for (long n = 1;; ++n) {
    const fs::path candidate = fs::path(folder) / ("video-" + std::to_string(n) + ".mp4");
    fs::path part = candidate;
    part += ".part";
    if (fs::exists(candidate, ec) || fs::exists(part, ec)) continue;
    std::ofstream touch(part, std::ios::binary);
    if (!touch) {
      error = "cannot create '" + part.string() + "'";
      return {};
    }
    final_path = candidate.string();
    return part.string();
  }
}

void Recycle(RecorderCore& core, image::Texture&& t) {
  std::lock_guard lock(core.mutex);
  if (core.spare.size() < kSpareBuffers) core.spare.push_back(std::move(t));
}

void Post(const std::shared_ptr<RecorderCore>& core, std::string path, std::string error) {
  std::function<void(std::string)> done;
  std::uint64_t epoch = 0;
  {
    std::lock_guard lock(core->mutex);
    done = std::move(core->done);
    epoch = core->epoch;
  }
  MainThread::Post(
      [done = std::move(done), path = std::move(path), error = std::move(error), epoch] {
        if (epoch != CurrentEpoch()) return;
        if (!error.empty()) log::Error("=>VideoRecorder: no video written: " + error);
        if (done) done(path);
      });
}

void RunWorker(std::shared_ptr<RecorderCore> core) {
  std::string final_path;
  std::string error;
  const std::string part = ReserveName(core->folder, final_path, error);
  std::unique_ptr<Encoder> encoder;
  if (error.empty()) encoder = NewEncoder(error);
  if (error.empty()) error = encoder->Open(part, core->settings);
  bool abandoned = false;
  for (;;) {
    QueuedFrame item;
    {
      std::unique_lock lock(core->mutex);
      core->wake.wait(lock, [&] { return core->abandon || core->finish || !core->queue.empty(); });
      if (core->abandon) {
        abandoned = true;
        break;
      }
      if (core->queue.empty()) break;  // finishing, every frame written
      item = std::move(core->queue.front());
      core->queue.pop_front();
      core->queued_bytes -= Bytes(item.picture);
    }
    core->room.notify_one();
    if (core->before_encode) core->before_encode();
    if (error.empty()) error = encoder->Encode(item.picture, item.pts);
    Recycle(*core, std::move(item.picture));
  }
  if (!abandoned && error.empty()) {
    if (encoder->FramesEncoded() == 0) {
      encoder->Abort();
      error = "the recording has no frames";
    } else {
      error = encoder->Finish();
    }
  } else if (encoder) {
    encoder->Abort();
  }
  std::error_code ec;
  // As a photo is: the bytes on the disk under the temporary name before the rename, the folder synced
  // after it, so that a power cut never leaves an empty file under the name the host and the record get.
  if (!abandoned && error.empty()) {
    if (const int failed = durable::SyncFile(part); failed != 0)
      error = "cannot sync '" + part + "': " + std::error_code(failed, std::generic_category()).message();
  }
  if (!abandoned && error.empty()) {
    fs::rename(part, final_path, ec);
    if (ec) error = "cannot rename '" + part + "': " + ec.message();
  }
  if (!abandoned && error.empty()) {
    // The file stands whole under its name, which may not survive a power cut yet: it is named to nobody.
    if (const int failed = durable::SyncFolder(fs::path(final_path).parent_path()); failed != 0)
      error = "cannot sync the folder of '" + final_path +
              "': " + std::error_code(failed, std::generic_category()).message();
  }
  if (!error.empty() || abandoned) {
    if (!part.empty()) fs::remove(part, ec);
    final_path.clear();
  }
  if (!abandoned) Post(core, final_path, error);
  // Notified under the lock: once a waiter sees the count drop, this thread no longer touches the globals.
  std::lock_guard lock(g_closing_mutex);
  --g_closing;
  g_closing_cv.notify_all();
}

void BeginClosing() {
  std::lock_guard lock(g_closing_mutex);
  ++g_closing;
}

}  // namespace

}  // namespace detail

RecordingClock::RecordingClock() : start_(std::make_shared<double>(-1.0)) {}

double RecordingClock::Timestamp() const {
  const double now = time::UnscaledTime();
  if (*start_ < 0) *start_ = now;
  return now - *start_;
}

VideoRecorder::VideoRecorder(int width, int height, float frameRate, int sampleRate, int channelCount,
                             int bitRate, float keyframeInterval)
    : core_(std::make_shared<detail::RecorderCore>()) {
  auto& c = *core_;
  c.settings = {width, height, frameRate, bitRate, keyframeInterval};
  c.folder = (fs::path(paths::PersistentDataPath()) / kFolder).string();
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    c.invalid =
        "a video of " + std::to_string(width) + "x" + std::to_string(height) + " pixels cannot be recorded";
  else if (!std::isfinite(frameRate) || frameRate <= 0 || frameRate > 240)
    c.invalid = "a frame rate of " + std::to_string(frameRate) + " cannot be recorded";
  else if (bitRate <= 0)
    c.invalid = "a bit rate of " + std::to_string(bitRate) + " cannot be recorded";
  else if (!std::isfinite(keyframeInterval) || keyframeInterval < 0)
    c.invalid = "a key-frame interval of " + std::to_string(keyframeInterval) + " s cannot be recorded";
  if (!c.invalid.empty()) {
    log::Error("=>VideoRecorder: " + c.invalid);
    return;
  }
  if (sampleRate != 0 || channelCount != 0)
    log::Warning("=>VideoRecorder: audio is not recorded; the video of " +
                 Describe(width, height, frameRate) + " has no audio track");
  if (width & 1 || height & 1)
    log::Info("=>VideoRecorder: " + std::to_string(width) + "x" + std::to_string(height) + " padded to " +
              std::to_string(detail::PaddedSide(width)) + "x" + std::to_string(detail::PaddedSide(height)) +
              " for H.264");
  {
    std::lock_guard lock(g_test_mutex);
    c.queue_frames = g_test_queue_frames;
    c.before_encode = g_test_before_encode;
  }
  EnsureEpochCounting();
  std::thread(detail::RunWorker, core_).detach();
}

VideoRecorder::~VideoRecorder() {
  auto& c = *core_;
  if (c.closed || !c.invalid.empty()) return;
  c.closed = true;
  detail::BeginClosing();
  {
    std::lock_guard lock(c.mutex);
    c.abandon = true;
  }
  c.wake.notify_one();
}

int VideoRecorder::frameWidth() const { return detail::PaddedSide(std::max(0, core_->settings.width)); }
int VideoRecorder::frameHeight() const { return detail::PaddedSide(std::max(0, core_->settings.height)); }
float VideoRecorder::frameRate() const { return static_cast<float>(core_->settings.frameRate); }

namespace {

std::int64_t PtsOf(const detail::RecorderCore& c, double timestamp) {
  return static_cast<std::int64_t>(std::floor(timestamp * c.settings.frameRate + 1e-6));
}

bool Due(const detail::RecorderCore& c, double timestamp) {
  return c.invalid.empty() && !c.closed && timestamp >= 0 && PtsOf(c, timestamp) > c.last_pts;
}

image::Texture TakeSpare(detail::RecorderCore& c) {
  std::lock_guard lock(c.mutex);
  if (c.spare.empty()) return {};
  image::Texture t = std::move(c.spare.back());
  c.spare.pop_back();
  return t;
}

// True when the frame went into the queue.
bool Commit(detail::RecorderCore& c, image::Texture frame, double timestamp) {
  if (!Due(c, timestamp)) return false;
  if (frame.Empty() || frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height * 4) {
    if (!c.bad_frame_logged)
      log::Error("=>VideoRecorder: a frame of " + std::to_string(frame.width) + "x" +
                 std::to_string(frame.height) + " with " + std::to_string(frame.pixels.size()) +
                 " pixel bytes is not recorded");
    c.bad_frame_logged = true;
    return false;
  }
  c.last_pts = PtsOf(c, timestamp);
  {
    // Back-pressure: a full queue holds the frame loop until the encoder has taken a frame. The worker
    // takes frames until it is told to finish or abandon, and neither can be asked while this waits.
    std::unique_lock lock(c.mutex);
    c.room.wait(lock, [&] {
      if (c.queue.empty()) return true;
      if (c.queue_frames > 0) return c.queue.size() < c.queue_frames;
      return c.queue.size() < kMinQueuedFrames || c.queued_bytes + Bytes(frame) <= kQueueBytes;
    });
    c.queued_bytes += Bytes(frame);
    c.queue.push_back({std::move(frame), c.last_pts});
  }
  c.wake.notify_one();
  return true;
}

}  // namespace

bool VideoRecorder::FrameDue(double timestamp) const { return Due(*core_, timestamp); }

void VideoRecorder::CommitFrame(image::Texture frame, double timestamp) {
  Commit(*core_, std::move(frame), timestamp);
}

image::Texture VideoRecorder::TakeFrameBuffer() { return TakeSpare(*core_); }

std::size_t VideoRecorder::FramesWaiting() const {
  std::lock_guard lock(core_->mutex);
  return core_->queue.size();
}

void VideoRecorder::FinishWriting(std::function<void(std::string path)> done) {
  auto& c = *core_;
  if (c.closed) {
    log::Warning("=>VideoRecorder: the recording is already finished");
    return;
  }
  c.closed = true;
  EnsureEpochCounting();
  if (!c.invalid.empty()) {
    const std::uint64_t epoch = CurrentEpoch();
    MainThread::Post([done = std::move(done), reason = c.invalid, epoch] {
      if (epoch != CurrentEpoch()) return;
      log::Error("=>VideoRecorder: no video written: " + reason);
      if (done) done({});
    });
    return;
  }
  detail::BeginClosing();
  {
    std::lock_guard lock(c.mutex);
    c.finish = true;
    c.done = std::move(done);
    c.epoch = CurrentEpoch();
  }
  c.wake.notify_one();
}

CameraInput::CameraInput(VideoRecorder& recorder, RecordingClock clock, FrameSource source)
    : core_(recorder.core_), clock_(std::move(clock)), source_(std::move(source)) {
  hook_ = Runtime::AddHook(Phase::Render, [this] { OnRender(); });
}

CameraInput::~CameraInput() { Dispose(); }

void CameraInput::Dispose() {
  if (hook_ != 0) Runtime::RemoveHook(hook_);
  hook_ = 0;
}

void CameraInput::OnRender() {
  auto core = core_.lock();
  if (!core || !source_) return;
  const double t = clock_.Timestamp();
  if (!Due(*core, t)) return;
  image::Texture frame = TakeSpare(*core);
  if (!source_(frame)) return;
  if (Commit(*core, std::move(frame), t)) ++committed_;
}

void SetEncoderQueueForTests(std::size_t frames, std::function<void()> beforeEncode) {
  std::lock_guard lock(g_test_mutex);
  g_test_queue_frames = frames;
  g_test_before_encode = std::move(beforeEncode);
}

void WaitForRecorders() {
  std::unique_lock lock(g_closing_mutex);
  g_closing_cv.wait(lock, [] { return g_closing == 0; });
}

}  // namespace engine::media
