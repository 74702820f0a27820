/*
 * Loads clips through libsndfile and keeps account of what each source is playing, without sending
 * sound to a device. Playing a clip works out when the voice will end and adds a record to the
 * play log. VoiceCount and isPlaying compare those ends with the unscaled clock, so voices run out
 * without a per-frame update. The log is shared by the sources and emptied by a reset,
 * ClearPlayLog or TakePlayLog.
 */
#include "engine/audio.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"

namespace engine {

namespace {
constexpr double kForever = std::numeric_limits<double>::infinity();

std::vector<audio::PlayRecord>& Log() {
  // The vector is never deleted, so the pointer held by the reset handler stays valid until the
  // process ends.
  static std::vector<audio::PlayRecord>* log = [] {
    auto* l = new std::vector<audio::PlayRecord>();
    Runtime::AddResetHandler([l] { l->clear(); });
    return l;
  }();
  return *log;
}

// Sounds run on the unscaled clock: a paused game (time scale 0) does not stretch them.
double Now() { return time::UnscaledTime(); }
}  // namespace

// ---- clips ----

AudioClip::AudioClip(std::string name, double length_seconds, int channels, int frequency)
    : name_(std::move(name)),
      length_(std::max(0.0, length_seconds)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)) {
  // Half a second at 44100 Hz makes 22050 frames.
  frames_ = static_cast<std::int64_t>(std::llround(length_ * frequency_));
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(samples)), channels_(std::max(1, channels)), frequency_(std::max(1, frequency)) {
  // Samples are interleaved and an incomplete last frame is not counted: 5 samples on 2 channels
  // make 2 frames.
  frames_ = static_cast<std::int64_t>(data_.size()) / channels_;
  length_ = static_cast<double>(frames_) / frequency_;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    log::Error("Audio clip could not be read: " + path + " (" + sf_strerror(nullptr) + ")");
    return nullptr;
  }
  std::vector<float> data;
  // Checked before the sizes are multiplied, since a negative count would turn huge when cast to
  // size_t.
  bool ok = info.channels > 0 && info.samplerate > 0 && info.frames >= 0;
  if (ok) {
    data.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    // Counts frames, not single samples; a file that ends early fails the whole load.
    const sf_count_t read = sf_readf_float(file, data.data(), info.frames);
    ok = read == info.frames;
  }
  sf_close(file);
  if (!ok) {
    log::Error("Audio clip could not be read: " + path);
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::filesystem::path(path).stem().string(), std::move(data), info.channels,
                                     info.samplerate);
}

// ---- sources ----

bool AudioSource::Refused(const AudioClip* c) const {
  if (!c) {
    log::Warning("Audio source '" + name() + "' has no clip to play");
    return true;
  }
  if (!IsActiveAndEnabled()) {
    log::Warning("Can not play a disabled audio source '" + name() + "'");
    return true;
  }
  return false;
}

double AudioSource::EndOf(const AudioClip& c, bool looping) const {
  // A negative pitch lasts as long as its positive twin: 3 seconds at 1.5 or -1.5 end 2 seconds
  // from now. At pitch 0 the voice never ends.
  const double speed = std::fabs(pitch);
  if (looping || speed <= 0.0f) return kForever;
  return Now() + c.length() / speed;
}

namespace {
void Record(const AudioSource& source, const AudioClip& clip, bool one_shot, float volume) {
  Log().push_back({clip.name(), source.name(), one_shot, !one_shot && source.loop, volume, source.pitch,
                   time::FrameCount(), time::UnscaledTime()});
}
}  // namespace

void AudioSource::Play() {
  if (Refused(clip.get())) return;
  // A source has one main voice, so playing again restarts its time instead of adding a voice.
  main_playing_ = true;
  main_end_ = EndOf(*clip, loop);
  Record(*this, *clip, false, volume);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& one_shot, float volume_scale) {
  if (Refused(one_shot.get())) return;
  const double now = Now();
  // Ended one-shots are removed here, which keeps the list short; VoiceCount merely skips them.
  std::erase_if(one_shots_, [now](const Voice& v) { return v.end <= now; });
  one_shots_.push_back({EndOf(*one_shot, false)});
  Record(*this, *one_shot, true, volume * volume_scale);
}

void AudioSource::Stop() {
  main_playing_ = false;
  one_shots_.clear();
}

int AudioSource::VoiceCount() const {
  const double now = Now();
  int n = main_playing_ && now < main_end_ ? 1 : 0;
  for (const Voice& v : one_shots_)
    if (now < v.end) ++n;
  return n;
}

bool AudioSource::isPlaying() const { return VoiceCount() > 0; }

// ---- play log ----

namespace audio {
const std::vector<PlayRecord>& PlayLog() { return Log(); }
std::vector<std::string> PlayedClips() {
  std::vector<std::string> names;
  for (const auto& r : Log()) names.push_back(r.clip);
  return names;
}
int PlayCount(std::string_view clip_name) {
  return static_cast<int>(std::count_if(Log().begin(), Log().end(), [&](const PlayRecord& r) { return r.clip == clip_name; }));
}
void ClearPlayLog() { Log().clear(); }
std::vector<PlayRecord> TakePlayLog() {
  std::vector<PlayRecord> taken;
  // The swap empties the log and hands over its records without copying them.
  taken.swap(Log());
  return taken;
}
}  // namespace audio

}  // namespace engine
