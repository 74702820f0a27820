/*
 * Drives a Device one input line at a time and checks what comes back on two streams: app messages
 * go through the host channel to `out`, while replies to @ commands and their errors go to
 * `answers`. JSON lines wait in a queue until a command runs frames, so the tests put @frames or
 * @seconds between sending a message and expecting its effect. Engine state such as the runtime,
 * preferences, log sink and host channel is global, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/device.hpp"
#include "app/stream_host.hpp"
#include "bridge/native_bridge.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"

using com::kelvane::glowtide::app::Device;
using com::kelvane::glowtide::app::LineChannel;

namespace {

// Records each focus change in order, so a test can check both the values and that none came
// twice.
struct FocusProbe : engine::Component {
  std::vector<bool> seen;
  void OnApplicationFocus(bool focus) override { seen.push_back(focus); }
};

class DeviceTest : public ::testing::Test {
 protected:
  // The order matters: old global state goes first, then the sink and channel are set so that
  // output from loading the boot scene is captured, and the scenes are registered before one is
  // loaded by name.
  void SetUp() override {
    engine::Runtime::Reset();
    engine::prefs::Close();
    engine::log::SetSink(sink);
    engine::host::SetChannel(std::make_shared<LineChannel>(out));
    engine::host::SetIsEditor(false);
    com::kelvane::glowtide::RegisterScenes();
    engine::Scenes::Load(std::string(com::kelvane::glowtide::scene_names::kBootScene));
    device = std::make_unique<Device>(answers);
  }
  // The device goes first, while the engine it drives still exists. The channel is cleared because
  // it writes to `out`, which dies with the fixture.
  void TearDown() override {
    device.reset();
    engine::Runtime::Reset();
    engine::prefs::Close();
    engine::host::SetChannel(nullptr);
    engine::log::SetSink(nullptr);
  }
  void Lines(const std::vector<std::string>& lines) {
    for (const auto& l : lines) device->HandleLine(l);
  }
  // The exact line the app sends to the host on receiving `action`, newline included, so that
  // replies can be joined and compared with the whole of `out`.
  static std::string Reply(const std::string& action) {
    return R"({"action":"log","data":["Action Received",")" + action + "\"]}\n";
  }

  std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
  std::ostringstream out;
  std::ostringstream answers;
  std::unique_ptr<Device> device;
};

}  // namespace

TEST_F(DeviceTest, MessagesWaitForTheNextFrameAndArriveInOrder) {
  Lines({R"({"action":"hidedebug","data":{}})", "# a comment", "", "   ", R"({"action":"unlock","data":{}})"});
  EXPECT_EQ(out.str(), "");
  // Of the five lines, the comment, the empty one and the blank one are dropped, which leaves two
  // messages.
  EXPECT_EQ(device->queuedMessages(), 2);
  Lines({"@frames 1"});
  EXPECT_EQ(out.str(), Reply("hidedebug") + Reply("unlock"));

  // At the end of input, queued messages get one more frame; otherwise none runs.
  Lines({R"({"action":"orientportrait","data":{}})"});
  const long frames = engine::time::FrameCount();
  device->Finish();
  EXPECT_EQ(engine::time::FrameCount(), frames + 1);
  // The queue is empty by now, so a second Finish adds no frame.
  device->Finish();
  EXPECT_EQ(engine::time::FrameCount(), frames + 1);
  EXPECT_EQ(out.str(), Reply("hidedebug") + Reply("unlock") + Reply("orientportrait"));
  EXPECT_EQ(answers.str(), "");
}

TEST_F(DeviceTest, CommandsRunFramesAndBadOnesAreReported) {
  Lines({"@frames 3"});
  EXPECT_EQ(engine::time::FrameCount(), 3);
  Lines({"@seconds 0.5"});
  // Three frames at 60 per second make 0.05 s, and the half second brings the clock to 0.55 s.
  EXPECT_NEAR(engine::time::Time(), 3.0 / 60.0 + 0.5, 1e-9);
  Lines({"@state"});
  // The start-up has reached the camera request screen (no permission on a fresh install).
  EXPECT_EQ(answers.str(), "@state AllowCameraAsk AllowCameraCheck\n");

  // Pairs of a bad line and its full report. They cover a wrong count of arguments, a negative or
  // infinite number, and text where a number or a boolean belongs.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"@nope", "@error unknown command: @nope"},
      {"@", "@error unknown command: @"},
      {"@frames -1", "@error malformed command: @frames -1 (usage: @frames N)"},
      {"@frames 2 3", "@error malformed command: @frames 2 3 (usage: @frames N)"},
      {"@frames", "@error malformed command: @frames (usage: @frames N)"},
      {"@seconds abc", "@error malformed command: @seconds abc (usage: @seconds S)"},
      {"@seconds inf", "@error malformed command: @seconds inf (usage: @seconds S)"},
      {"@focus maybe", "@error malformed command: @focus maybe (usage: @focus true|false)"},
      {"@touches 0 1", "@error malformed command: @touches 0 1 (usage: @touches N S)"},
      {"@touches 4", "@error malformed command: @touches 4 (usage: @touches N S)"},
      {"@state now", "@error malformed command: @state now (usage: @state)"},
  };
  for (const auto& [line, report] : bad) {
    SCOPED_TRACE(line);
    answers.str("");
    Lines({line});
    EXPECT_EQ(answers.str(), report + "\n");
  }
  // 3 frames from @frames and 30 from half a second: neither @state nor a rejected command
  // advances the clock.
  EXPECT_EQ(engine::time::FrameCount(), 33);
  EXPECT_FALSE(device->stopped());
}

TEST_F(DeviceTest, FocusTouchesWatchAndQuit) {
  auto* probe = engine::World::Create("probe")->AddComponent<FocusProbe>();
  Lines({"@frames 1", "@focus false", "@focus true"});
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));

  // The hold must last 6 s: 5.9 s leaves the flag at 0, and exactly 6 s sets it.
  Lines({"@touches 4 5.9"});
  EXPECT_EQ(engine::prefs::GetInt("showDebug"), 0);
  Lines({"@touches 4 6"});
  EXPECT_EQ(engine::prefs::GetInt("showDebug"), 1);

  // Watching twice must not double the reports: one state change gives a single @changed line
  // below.
  Lines({"@watch", "@watch"});
  NativeBridge::Instance()->CloseCameraApp();
  Lines({"@frames 1", "@state"});
  // @state prints the current state first, then the one before it.
  EXPECT_EQ(answers.str(), "@changed Iddle\n@state Iddle AllowCameraAsk\n");

  Lines({"@quit"});
  EXPECT_TRUE(device->stopped());
}

// Fingers put down with @down stay down through frames, host messages and a pause until @up: four of them
// held for 6 s open the developer menu at their lift, which the app hears once it is resumed.
TEST_F(DeviceTest, FingersPutDownStayUntilLiftedWhateverComesMeanwhile) {
  // The two waits add up to 6.1 s, just over the needed hold, with a host message delivered in the
  // second one. If that message lifted the fingers or restarted the hold, the menu would not open.
  Lines({"@frames 1", "@down 100 800", "@down 180 800", "@down 260 800", "@down 340 800", "@seconds 3",
         R"({"action":"orientportrait","data":{}})", "@seconds 3.1"});
  const std::string heard = out.str();
  const std::size_t reply = heard.find(Reply("orientportrait"));
  ASSERT_NE(reply, std::string::npos) << heard;
  EXPECT_EQ(heard.find(Reply("orientportrait"), reply + 1), std::string::npos) << "answered twice: " << heard;
  EXPECT_EQ(engine::prefs::GetInt("showDebug"), 0) << "before the lift";
  // The lift is accepted during the pause without an error, but its effect waits for the frames
  // after the resume.
  Lines({"@pause true", "@up"});
  EXPECT_EQ(engine::prefs::GetInt("showDebug"), 0) << "while paused";
  Lines({"@pause false", "@frames 2"});
  EXPECT_EQ(engine::prefs::GetInt("showDebug"), 1);
  EXPECT_EQ(answers.str(), "");

  // The single @up above lifted all four fingers, so another has nothing to lift. One argument to
  // @down is taken as an object name, even "100"; two are taken as coordinates and must both be
  // numbers.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"@up", "@error @up: no finger is down"},
      {"@up now", "@error malformed command: @up now (usage: @up)"},
      {"@down NoSuchButton", "@error @down: no active UI object named NoSuchButton"},
      {"@down 100", "@error @down: no active UI object named 100"},
      {"@down 100 x", "@error malformed command: @down 100 x (usage: @down X Y | @down NAME)"},
      {"@down", "@error malformed command: @down (usage: @down X Y | @down NAME)"},
  };
  for (const auto& [line, report] : bad) {
    SCOPED_TRACE(line);
    answers.str("");
    Lines({line});
    EXPECT_EQ(answers.str(), report + "\n");
  }
  answers.str("");
  // Unlike @up, a new touch is refused while the app is paused, and the report repeats the whole
  // line.
  Lines({"@pause true", "@down 100 800"});
  EXPECT_EQ(answers.str(), "@error the app is paused, nothing reaches it: @down 100 800\n");
}
