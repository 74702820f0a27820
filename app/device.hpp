#pragma once
// The headless device: takes session lines, runs frames, and hands host
// message lines to the bridge's object the way the host does.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "app/commands.hpp"
#include "engine/event.hpp"

namespace glowtide::app {
class LoopbackServer;
}

namespace com::kelvane::glowtide::app {

// In host message lines, this text stands for the demo content server's address.
inline constexpr std::string_view kDemoUrlVariable = "${DEMO_URL}";
// The same address without its scheme ("//127.0.0.1:PORT"), as the clue-hunt records hold theirs.
inline constexpr std::string_view kDemoOriginVariable = "${DEMO_ORIGIN}";

class Device {
 public:
  // `answers` receives the replies to commands (and command errors).
  explicit Device(std::ostream& answers);

  // From now on, kDemoUrlVariable in a host message line becomes `url`.
  void SetDemoUrl(std::string url) { demoUrl_ = std::move(url); }
  // The demo content server that @server makes misbehave; none without one.
  void SetDemoServer(::glowtide::app::LoopbackServer* server) { demoServer_ = server; }
  ::glowtide::app::LoopbackServer* demoServer() const { return demoServer_; }

  // Room after a line's text that lets the JSON reader read a host message in place, not copy it.
  static constexpr std::size_t kMessageRoom = 64;

  // One session line: ignored, a device command, or a host message.
  void HandleLine(std::string line);
  // End of input or a quit: one more frame when messages are still queued, then the quit is announced and
  // frames run until every photo and video the user took or confirmed is finished.
  void Finish();
  bool stopped() const { return stopped_; }

  // For commands.
  CommandRegistry& commands() { return commands_; }
  void Answer(std::string_view line);
  void Stop() { stopped_ = true; }
  // While the application is paused it gets no frames: RunFrames and RunGameSeconds run none (game time
  // stands still for the app) and no finger or key reaches it, until it is resumed.
  void RunFrames(long frames);
  // Runs frames until `seconds` of game time have passed; false when game time
  // stood still too long to get there.
  bool RunGameSeconds(double seconds);
  // Puts `fingers` fingers down, holds them for `seconds` of game time, lifts
  // them and runs the frames in which the lift is reported.
  bool HoldTouches(int fingers, double seconds);
  // The application's pause and resume, as a phone delivers them: every active component hears of it, and
  // the AR tracking pauses with the app (unless it was paused already) and resumes with it.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // Reports every applied state change from now on.
  void WatchStates();
  int queuedMessages() const { return *queued_; }

  // Hands one host message to the object that receives host messages.
  static void DeliverHostMessage(std::string text);

 private:
  void RunCommand(std::string_view line);
  void QueueMessage(std::string text);

  std::ostream& answers_;
  CommandRegistry commands_;
  std::shared_ptr<int> queued_ = std::make_shared<int>(0);
  // Set by a quit while paused: the host messages still waiting for the resume never reach the app.
  std::shared_ptr<bool> dropQueued_ = std::make_shared<bool>(false);
  engine::Connection watch_;
  std::string demoUrl_;
  ::glowtide::app::LoopbackServer* demoServer_ = nullptr;
  bool stopped_ = false;
  bool paused_ = false;
  bool pausedTracking_ = false;  // the pause paused the AR tracking, so the resume resumes it
};

}  // namespace com::kelvane::glowtide::app
