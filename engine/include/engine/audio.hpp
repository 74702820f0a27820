#pragma once
// Sound without a speaker: clips know their length, sources play them against the frame clock, and every
// start of a sound is written to a process-wide play log that tests and tools read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"

namespace engine {

class AudioClip {
 public:
  // A clip without sample data: enough for scenes whose sounds only need a name and a length.
  AudioClip(std::string name, double length_seconds, int channels = 1, int frequency = 44100);
  // A clip over interleaved samples; the length follows from them.
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

  // Reads a sound file (WAV and the other formats libsndfile knows); the clip is named after the file's
  // stem. None, with a logged error, when the file cannot be read.
  static std::shared_ptr<AudioClip> Load(const std::string& path);

  const std::string& name() const { return name_; }
  double length() const { return length_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Frames per channel.
  std::int64_t samples() const { return frames_; }
  bool HasSampleData() const { return !data_.empty(); }
  // Interleaved, in [-1, 1]; empty for a clip without sample data.
  const std::vector<float>& data() const { return data_; }

 private:
  std::string name_;
  std::vector<float> data_;
  double length_ = 0;
  std::int64_t frames_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
};

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1.0f;
  float pitch = 1.0f;

  // Starts `clip` from its beginning, replacing what Play started before (one-shots go on).
  void Play();
  // Plays a clip once on top of whatever this source is playing; `clip` is left as it is.
  void PlayOneShot(const std::shared_ptr<AudioClip>& one_shot, float volume_scale = 1.0f);
  // Ends the played clip and every one-shot.
  void Stop();
  // True while the played clip (or, looping, for ever) or any one-shot has time left.
  bool isPlaying() const;
  // Sounds still sounding: the played clip and the one-shots.
  int VoiceCount() const;

 private:
  struct Voice {
    double end;  // unscaled time; infinity while looping
  };
  bool Refused(const AudioClip* c) const;
  double EndOf(const AudioClip& c, bool looping) const;
  bool main_playing_ = false;
  double main_end_ = 0;
  std::vector<Voice> one_shots_;
};

namespace audio {

struct PlayRecord {
  std::string clip;
  std::string source;  // name of the playing source's object
  bool oneShot = false;
  bool loop = false;
  float volume = 1.0f;  // the source's volume times the one-shot's scale
  float pitch = 1.0f;
  long frame = 0;
  double time = 0;  // unscaled
};

// Every sound started since the last reset, clear or take, oldest first.
const std::vector<PlayRecord>& PlayLog();
// The log as it stands, which is then emptied: a reader that takes what it reports keeps the log from
// growing for the life of the process.
std::vector<PlayRecord> TakePlayLog();
// Clip names of the log, in order.
std::vector<std::string> PlayedClips();
int PlayCount(std::string_view clip_name);
void ClearPlayLog();

}  // namespace audio

}  // namespace engine
