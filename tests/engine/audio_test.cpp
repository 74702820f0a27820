/*
 * Covers loading sound files, playing them through a source and the log of what was played. Play
 * and PlayOneShot each start a voice and add a log entry, unless the call is refused, which logs
 * an error-style message naming the source instead. Advancing the runtime ends a voice once its
 * clip's length, divided by the pitch, has passed, so tests step time and count voices rather than
 * listen to output. Each test gets its own speaker, captured log and temporary directory.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    sink = std::make_shared<CaptureSink>();
    log::SetSink(sink);
    // Process id and test name together keep test processes running side by side from sharing or
    // deleting each other's files.
    dir = fs::temp_directory_path() / ("glowtide_audio_" + std::to_string(::getpid()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    source = World::Create("Speaker")->AddComponent<AudioSource>();
  }
  void TearDown() override {
    // The runtime is reset while the capture sink is still installed, so messages from the
    // shutdown go there too.
    Runtime::Reset();
    log::SetSink(nullptr);
    fs::remove_all(dir);
  }

  // Writes a 16-bit PCM WAV of the given interleaved samples.
  std::string WriteWav(const std::string& file, const std::vector<float>& samples, int channels, int rate) {
    const std::string path = (dir / file).string();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // An ASSERT cannot be used in a function that returns a value, hence the EXPECT followed by a
    // test of the handle.
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (f) {
      // The call counts frames, not single values: 8000 interleaved floats in 2 channels are 4000
      // frames.
      sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
      // Closing completes the file's header, so it must happen before the path is handed to a
      // loader.
      sf_close(f);
    }
    return path;
  }

  std::shared_ptr<CaptureSink> sink;
  fs::path dir;
  AudioSource* source = nullptr;
};

// A name and a length are enough for playback tests, since voices end by length.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) { return std::make_shared<AudioClip>(name, seconds); }
}  // namespace

TEST_F(AudioTest, LoadsWavWithLengthFormatAndSamples) {
  std::vector<float> samples;
  // The channels carry different signals, a sine and a constant, so swapped or shifted channels
  // would show up.
  for (int i = 0; i < 4000; ++i) {
    samples.push_back(std::sin(i * 0.05f) * 0.5f);
    samples.push_back(-0.25f);
  }
  auto clip = AudioClip::Load(WriteWav("pop.wav", samples, 2, 8000));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "pop");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 8000);
  // Counted per channel: 4000 at 8000 Hz last 0.5 s, while data() holds all 8000 values.
  EXPECT_EQ(clip->samples(), 4000);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
  ASSERT_TRUE(clip->HasSampleData());
  ASSERT_EQ(clip->data().size(), samples.size());
  // The odd stride visits both channels, and the tolerance is well above the 16-bit step of about
  // 0.00003.
  for (std::size_t i = 0; i < samples.size(); i += 397) EXPECT_NEAR(clip->data()[i], samples[i], 1e-3) << i;
}

TEST_F(AudioTest, UnreadableFilesAreLoggedNotLoaded) {
  const std::string text = (dir / "notes.wav").string();
  FILE* f = std::fopen(text.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a sound", f);
  std::fclose(f);
  for (const std::string& path : {text, (dir / "missing.wav").string()}) {
    // Clearing first means the error found below must come from this path.
    sink->Clear();
    EXPECT_EQ(AudioClip::Load(path), nullptr) << path;
    EXPECT_TRUE(sink->Contains(LogLevel::Error, path)) << path;
  }
}

TEST_F(AudioTest, OneShotsOverlapAndEndByLength) {
  auto whoosh = Clip("whoosh", 0.5);
  auto thud = Clip("thud", 1.0);
  source->volume = 0.5f;
  source->PlayOneShot(whoosh);
  source->PlayOneShot(thud, 0.5f);
  source->PlayOneShot(whoosh);
  EXPECT_EQ(source->VoiceCount(), 3);
  EXPECT_EQ(source->clip, nullptr);  // a one-shot leaves the source's clip alone

  const auto& log = audio::PlayLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(audio::PlayedClips(), (std::vector<std::string>{"whoosh", "thud", "whoosh"}));
  EXPECT_EQ(audio::PlayCount("whoosh"), 2);
  EXPECT_TRUE(log[1].oneShot);
  EXPECT_EQ(log[1].source, "Speaker");
  // The source's volume times the one-shot's own: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(log[1].volume, 0.25f);
  EXPECT_EQ(log[0].frame, log[2].frame);

  // At 0.6 s both 0.5 s clips are over and the 1.0 s one remains; at 1.1 s that has ended too.
  Runtime::RunSeconds(0.6);
  EXPECT_EQ(source->VoiceCount(), 1);
  EXPECT_TRUE(source->isPlaying());
  Runtime::RunSeconds(0.5);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayLoopPitchAndStop) {
  source->clip = Clip("hum", 1.0);
  source->pitch = 2.0f;  // twice as fast: half as long
  source->Play();
  Runtime::RunSeconds(0.4);
  EXPECT_TRUE(source->isPlaying());
  Runtime::RunSeconds(0.2);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  source->PlayOneShot(Clip("blip", 0.1));
  // The one-shot ends after its own length although the source is set to loop; only the voice from
  // Play repeats.
  Runtime::RunSeconds(5.0);
  EXPECT_EQ(source->VoiceCount(), 1);
  // Entry 0 is the earlier Play without looping, so the looping one is entry 1.
  EXPECT_TRUE(audio::PlayLog()[1].loop);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, SoundsRunWhileGameTimeIsPaused) {
  source->PlayOneShot(Clip("shutter", 0.5));
  // Scale 0 freezes game time, yet the 0.5 s clip must still finish within 0.6 s.
  time::SetTimeScale(0.0f);
  Runtime::RunSeconds(0.6);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, RefusedPlaysAreLoggedAndNotRecorded) {
  source->Play();  // no clip
  source->PlayOneShot(nullptr);
  source->SetEnabled(false);
  source->PlayOneShot(Clip("tick", 0.1));
  // Undone so that the inactive object is the only reason for the last refusal; the clip set below
  // serves the same end.
  source->SetEnabled(true);
  source->gameObject().SetActive(false);
  source->clip = Clip("tock", 0.1);
  source->Play();
  EXPECT_TRUE(audio::PlayLog().empty());
  EXPECT_FALSE(source->isPlaying());
  // One message for each refused call: no clip, null clip, disabled source, inactive object.
  EXPECT_EQ(sink->Count("Speaker"), 4);
}

TEST_F(AudioTest, ResetClearsThePlayLog) {
  source->PlayOneShot(Clip("tick", 0.1));
  ASSERT_EQ(audio::PlayLog().size(), 1u);
  Runtime::Reset();
  EXPECT_TRUE(audio::PlayLog().empty());
}
