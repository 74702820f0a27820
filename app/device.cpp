#include "app/device.hpp"

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "content/app_data_file.hpp"
#include "engine/android.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/media/file_writer.hpp"
#include "engine/media/media_work.hpp"
#include "engine/media/video_recorder.hpp"
#include "engine/media/video_player.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "scenes/scene_names.hpp"

namespace com::kelvane::glowtide::app {

namespace {
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) words.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// Permission answers come from worker threads: each frame waits for the ones already asked for, so a
// session gives the same frames every run. So it does, for a while, for the settings commits a frame
// made, as a phone's frame is long enough for them to land: what waits to be told until its settings are
// stored is told in the next frame, every run. The commits are made in that wait (see the session's
// settings); a store locked by another connection holds no frame longer than that while, the writer
// thread then carrying on. Waiting after the frame lets the first overlap the store's opening.
constexpr std::chrono::milliseconds kCommitWait{25};
// The app data file's write waits on nothing but the disk, whose sync on a loaded machine can outlast a
// phone's frame: an unlock waiting for it is told in the same frame every run only if the wait outlasts
// any working disk's sync.
constexpr std::chrono::milliseconds kWriteWait{2000};
void StepFrame() {
  engine::android::WaitForAnswers();
  engine::media::WaitForVideoOpens();
  engine::Runtime::Step();
  if (!engine::prefs::Saved()) engine::prefs::WaitForCommits(kCommitWait);
  // So it does for the app data file's writes while an unlock waits for them to be told.
  namespace data_file = com::kelvane::glowtide::app_data_file;
  if (data_file::Awaited()) data_file::WaitForWrites(kWriteWait);
}

// A host message is kept until its handling ends, and read in place when it
// has the reader's room after it: a line whose buffer lacks that room, or was
// grown well beyond its text (by putting in the demo address), moves to a
// buffer of its own size plus that room, and the other one is freed.
std::string Fitted(std::string text) {
  const std::size_t spare = text.capacity() - text.size();
  if (spare >= Device::kMessageRoom && spare <= 2 * Device::kMessageRoom) return text;
  std::string fitted;
  fitted.reserve(text.size() + Device::kMessageRoom);
  fitted.append(text);
  return fitted;
}

// The commands that put a finger or a key on the app.
bool IsInput(std::string_view command) {
  for (std::string_view input : {"touches", "tap", "hold", "down", "drag", "pinch", "press", "key"})
    if (command == input) return true;
  return false;
}

// Longest stretch of frames a timed command waits for game time that stands still.
constexpr double kMaxStalledSeconds = 600.0;
constexpr double kTimeEpsilon = 1e-9;
// Longest a quit waits for the user's photos and videos, in game time: well past the gallery's asks.
constexpr double kMaxQuitSeconds = 60.0;
// Frames that tell the app of every finger lifted before a quit: its press, then its lift.
constexpr int kMaxLiftFrames = 2;
}  // namespace

Device::Device(std::ostream& answers) : answers_(answers) { RegisterAllCommands(commands_); }

void Device::HandleLine(std::string line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() == '#') return;
  if (text.front() == '@') {
    RunCommand(text);
    return;
  }
  // Moved, not copied, all the way to the bridge: a configuration can run to megabytes.
  if (!demoUrl_.empty()) {
    const std::size_t colon = demoUrl_.find(':');
    line = ReplaceAll(std::move(line), kDemoOriginVariable, colon == std::string::npos ? demoUrl_ : demoUrl_.substr(colon + 1));
    line = ReplaceAll(std::move(line), kDemoUrlVariable, demoUrl_);
  }
  QueueMessage(Fitted(std::move(line)));
}

void Device::Finish() {
  if (paused_) {
    // A paused app quits as it stands: the messages that waited for a resume would run routes in the
    // frames that finish the user's photos and videos, and could take them away.
    if (*queued_ > 0)
      engine::log::Warning("glowtide: the app quit while paused; " + std::to_string(*queued_) +
                           " host message(s) waiting for the resume are not delivered");
    *dropQueued_ = true;
  } else {
    if (*queued_ > 0) StepFrame();
    // A tap the user finished before the quit reaches the app ahead of it, as a device delivers the lift
    // first: the yes of a save question tapped in the last frame still answers it. A lift is told of in
    // the frame after its press at the latest.
    for (int frame = 0; frame < kMaxLiftFrames && engine::input::LiftsUnreported() > 0; ++frame) StepFrame();
  }
  engine::Runtime::DeliverQuit();
  // The photos and videos the user took or confirmed are finished before the program ends: the workers
  // are waited for (nothing else is left to run), and frames deliver their results and run what follows
  // (the host told, the setting stored).
  const double start = engine::time::UnscaledTime();
  while (engine::media::MediaWorkInFlight() > 0) {
    if (engine::time::UnscaledTime() - start > kMaxQuitSeconds) {
      engine::log::Error("glowtide: quitting with " + std::to_string(engine::media::MediaWorkInFlight()) +
                         " photo or video save(s) unfinished after " + std::to_string(kMaxQuitSeconds) +
                         " s of game time");
      return;
    }
    engine::media::WaitForRecorders();
    engine::media::WaitForFileWrites();
    StepFrame();
  }
}

void Device::Answer(std::string_view line) { answers_ << line << '\n' << std::flush; }

void Device::RunCommand(std::string_view line) {
  std::vector<std::string> words = Split(line.substr(1));
  const std::string name = words.empty() ? std::string() : words.front();
  const CommandRegistry::Command* command = commands_.Find(name);
  if (command == nullptr) {
    Answer("@error unknown command: " + std::string(line));
    return;
  }
  if (paused_ && IsInput(name)) {
    Answer("@error the app is paused, nothing reaches it: " + std::string(line));
    return;
  }
  words.erase(words.begin());
  if (!command->run(*this, words)) Answer("@error malformed command: " + std::string(line) + " (usage: " + command->usage + ")");
}

void Device::QueueMessage(std::string text) {
  ++*queued_;
  // Host messages reach the main thread as engine messages at the start of a frame.
  engine::MainThread::Post([queued = queued_, drop = dropQueued_, text = std::move(text)]() mutable {
    --*queued;
    if (*drop) return;
    DeliverHostMessage(std::move(text));
  });
}

void Device::DeliverHostMessage(std::string text) {
  engine::GameObject* receiver = engine::World::Find(scene_names::kNativeBridgeObject);
  NativeBridge* bridge = receiver != nullptr ? receiver->GetComponent<NativeBridge>() : nullptr;
  if (bridge == nullptr) {
    engine::log::Error("host: no object \"" + std::string(scene_names::kNativeBridgeObject) +
                       "\" with OnNativeMessage; message dropped: " + text);
    return;
  }
  bridge->OnNativeMessage(std::move(text));
}

void Device::RunFrames(long frames) {
  if (paused_) return;
  for (long i = 0; i < frames; ++i) StepFrame();
}

bool Device::RunGameSeconds(double seconds) {
  if (paused_) return true;  // the time passes for the device, not for the app
  const double start = engine::time::Time();
  const double unscaledStart = engine::time::UnscaledTime();
  while (engine::time::Time() - start < seconds - kTimeEpsilon) {
    if (engine::time::UnscaledTime() - unscaledStart > seconds + kMaxStalledSeconds) return false;
    StepFrame();
  }
  return true;
}

bool Device::HoldTouches(int fingers, double seconds) {
  // Ids of their own, apart from any finger another command keeps down.
  constexpr int kFirstHoldFinger = 100;
  for (int i = 0; i < fingers; ++i)
    engine::input::FingerDown(kFirstHoldFinger + i, {100.0f + 80.0f * static_cast<float>(i), 800.0f});
  StepFrame();  // the frame that reports the fingers
  const bool held = RunGameSeconds(seconds);
  for (int i = 0; i < fingers; ++i) engine::input::FingerUp(kFirstHoldFinger + i);
  // One frame reports the lift, the next no longer has those touches.
  RunFrames(2);
  return held;
}

void Device::SetPaused(bool paused) {
  if (paused == paused_) return;
  if (paused) {
    paused_ = true;
    engine::Runtime::DeliverPause(true);
    pausedTracking_ = !engine::ar::TrackingEngine::IsPaused();
    if (pausedTracking_) engine::ar::device::SetPaused(true);
    return;
  }
  paused_ = false;
  engine::Runtime::DeliverPause(false);
  // The tracking's resume sends a game in progress back to the games menu.
  if (std::exchange(pausedTracking_, false)) engine::ar::device::SetPaused(false);
}

void Device::WatchStates() {
  if (watch_.Connected()) return;
  watch_ = com::kelvane::utils::StateMachine::OnStateChange.Connect([this](com::kelvane::utils::State state) {
    Answer("@changed " + std::string(ApplicationStates::Name(state)));
  });
}

}  // namespace com::kelvane::glowtide::app
