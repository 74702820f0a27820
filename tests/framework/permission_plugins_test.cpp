/*
 * Checks the camera and storage permission plugins against a simulated Android device, and the
 * plugin that opens the app's settings page. A table of function pointers gives both permission
 * plugins one shape, so most flows run on each in turn. An answer known at once is raised inside
 * the asking call; one from the system or from another thread waits for the next frame and is
 * raised on the main thread. Tests therefore connect a listener, ask, let the answer arrive, and
 * only then step the runtime.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/android.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "tests/support/device_fixture.hpp"
#include "engine/world.hpp"
#include "framework/permissions/allow_camera_plugin.hpp"
#include "framework/permissions/allow_storage_plugin.hpp"
#include "framework/permissions/open_settings_plugin.hpp"

using namespace com::kelvane::nativepermissions;
using namespace engine;
namespace android = engine::android;

namespace {
// One answer as a listener saw it.
struct Heard {
  bool allowed;
  bool on_main_thread;
};

// The camera and storage plugins side by side, so each flow runs on both.
struct Plugin {
  const char* name;
  const char* subject;
  std::string_view permission;
  // Plain function pointers are enough here because the lambdas in the table capture nothing.
  bool (*has)();
  void (*ask)();
  // Taken on the main thread; the returned call may then run anywhere.
  std::function<void(const std::string&)> (*messenger)();
  Connection (*listen)(std::vector<Heard>&);
  const char* ask_prefix;
};

template <typename Event>
Connection Listen(Event& event, std::vector<Heard>& heard) {
  // The callback writes into the vector by reference. Tests declare the vector before the
  // connection, so the connection is destroyed first.
  return event.Connect([&heard](bool allowed) { heard.push_back({allowed, MainThread::IsMainThread()}); });
}

const Plugin kPlugins[] = {
    {"camera", "camera", AllowCameraPlugin::ANDROID_CAMERA_PERMISSION_NAME,
     [] { return AllowCameraPlugin::Instance()->HasCameraPermissions(); },
     [] { AllowCameraPlugin::Instance()->AskCameraPermissions(); },
     [] {
       // The instance is looked up here, on the caller's thread, and the returned function only
       // uses the captured pointer.
       auto* plugin = AllowCameraPlugin::Instance();
       return std::function<void(const std::string&)>(
           [plugin](const std::string& m) { plugin->OnAskCameraPermissionsFinished(m); });
     },
     [](std::vector<Heard>& h) { return Listen(AllowCameraPlugin::OnCameraPermissionFinished, h); },
     "AskCameraPermissions"},
    {"storage", "storage", AllowStoragePlugin::ANDROID_EXTERNAL_STORAGE_WRITE_PERMISSION_NAME,
     [] { return AllowStoragePlugin::Instance()->HasStoragePermissions(); },
     [] { AllowStoragePlugin::Instance()->AskStoragePermissions(); },
     [] {
       auto* plugin = AllowStoragePlugin::Instance();
       return std::function<void(const std::string&)>(
           [plugin](const std::string& m) { plugin->OnAskStoragePermissionsFinished(m); });
     },
     [](std::vector<Heard>& h) { return Listen(AllowStoragePlugin::OnStoragePermissionFinished, h); },
     "AskStoragePermissions"},
};

class PermissionPluginsTest : public test_support::DeviceTest {};
}  // namespace

TEST_F(PermissionPluginsTest, InstanceIsOneObjectThatSurvivesSceneLoads) {
  Scenes::Register("Scenes/Other", [] { World::Create("Stuff"); });
  AllowCameraPlugin* camera = AllowCameraPlugin::Instance();
  AllowStoragePlugin* storage = AllowStoragePlugin::Instance();
  EXPECT_EQ(AllowCameraPlugin::Instance(), camera);
  EXPECT_EQ(camera->gameObject().name, "AllowCameraPlugin");
  EXPECT_EQ(storage->gameObject().name, "AllowStoragePlugin");
  Scenes::LoadAsync("Scenes/Other");
  Runtime::Steps(2);
  // Finding the new scene's object proves that the load has finished; otherwise the unchanged
  // pointers below would show nothing.
  ASSERT_NE(World::Find("Stuff"), nullptr);
  EXPECT_EQ(AllowCameraPlugin::Instance(), camera);
  EXPECT_EQ(AllowStoragePlugin::Instance(), storage);
  // Neither the load nor the repeated Instance calls may leave a second plugin in the world.
  EXPECT_EQ(World::FindAll<AllowCameraPlugin>().size(), 1u);
}

TEST_F(PermissionPluginsTest, AlreadyGrantedAnswersInsideTheCall) {
  for (const Plugin& p : kPlugins) {
    SCOPED_TRACE(p.name);
    std::vector<Heard> heard;
    auto c = p.listen(heard);
    android::ApplyPermissionCommand(p.subject, "granted");
    EXPECT_TRUE(p.has());
    // No frame is stepped after this call, so the answer must have been raised before it returned,
    // and without a dialog.
    p.ask();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].allowed);
    EXPECT_EQ(android::DialogsShown(p.permission), 0);
    EXPECT_FALSE(sink->Contains("NO PERMISSION"));
  }
}

TEST_F(PermissionPluginsTest, OsAnswersArriveOnTheMainThreadAFrameLater) {
  struct Case {
    const char* policy;
    bool allowed;
    const char* answer_log;
  };
  // The leading space joins straight onto the ask prefix, so a search for "AskCameraPermissions
  // GRANTED" cannot match the "NOT GRANTED" line.
  const Case cases[] = {{"grant-on-ask", true, " GRANTED"}, {"denied", false, " NOT GRANTED"},
                        {"never-ask", false, " NOT GRANTED"}};
  for (const Plugin& p : kPlugins)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " " + c.policy);
      Runtime::Reset();
      // Messages of an earlier case would otherwise satisfy the log checks of this one.
      sink->Clear();
      std::vector<Heard> heard;
      auto conn = p.listen(heard);
      android::ApplyPermissionCommand(p.subject, c.policy);
      // Even "grant-on-ask" counts as not granted until the question has been put.
      EXPECT_FALSE(p.has());
      p.ask();
      EXPECT_TRUE(sink->Contains(std::string(p.ask_prefix) + " NO PERMISSION"));
      android::WaitForAnswers();
      // The system has answered by now, but the listener may hear of it only once a frame runs.
      EXPECT_TRUE(heard.empty()) << "raised before a frame";
      EXPECT_FALSE(sink->Contains(std::string(p.ask_prefix) + c.answer_log));
      Runtime::Step();
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_EQ(heard[0].allowed, c.allowed);
      EXPECT_TRUE(heard[0].on_main_thread);
      EXPECT_TRUE(sink->Contains(std::string(p.ask_prefix) + c.answer_log));
      EXPECT_EQ(p.has(), c.allowed);
    }
}

TEST_F(PermissionPluginsTest, NativeMessagesFromAnotherThreadAreRaisedOnTheMainThread) {
  // Only the exact text "true" means allowed; a capital letter, another word or an empty message
  // counts as a refusal.
  const std::pair<const char*, bool> messages[] = {{"true", true}, {"True", false}, {"yes", false}, {"", false}};
  for (const Plugin& p : kPlugins) {
    SCOPED_TRACE(p.name);
    // Taken before the thread starts, so the instance lookup stays on the main thread.
    auto deliver = p.messenger();
    std::vector<Heard> heard;
    auto conn = p.listen(heard);
    std::thread native([&] {
      for (const auto& [text, allowed] : messages) deliver(text);
    });
    // The thread uses locals by reference, so it must end before they go. Its messages are then
    // waiting, and nothing has been raised.
    native.join();
    EXPECT_TRUE(heard.empty());
    Runtime::Step();
    // A single frame delivers the four waiting messages, in the order they were sent.
    ASSERT_EQ(heard.size(), 4u);
    for (std::size_t i = 0; i < heard.size(); ++i) {
      EXPECT_EQ(heard[i].allowed, messages[i].second) << messages[i].first;
      EXPECT_TRUE(heard[i].on_main_thread);
    }
  }
  EXPECT_TRUE(sink->Contains("=>AllowCameraPlugin::OnAskCameraPermissionsFinished, message[True]"));
  // The camera plugin logs the message it receives, while the storage plugin logs nothing under
  // this name.
  EXPECT_EQ(sink->Count("OnAskStoragePermissionsFinished"), 0);
}

TEST_F(PermissionPluginsTest, AnswerWithoutListenerIsLost) {
  android::ApplyPermissionCommand("camera", "grant-on-ask");
  AllowCameraPlugin::Instance()->AskCameraPermissions();
  android::WaitForAnswers();
  // The answer is raised in this frame with nobody connected. It is not kept for a later listener,
  // who must ask HasCameraPermissions for the state instead.
  Runtime::Step();
  std::vector<Heard> heard;
  auto conn = Listen(AllowCameraPlugin::OnCameraPermissionFinished, heard);
  Runtime::Steps(2);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(AllowCameraPlugin::Instance()->HasCameraPermissions());
}

TEST_F(PermissionPluginsTest, EditorGrantsAtOnceWithoutAsking) {
  host::SetIsEditor(true);
  for (const Plugin& p : kPlugins) {
    SCOPED_TRACE(p.name);
    // This policy would refuse on the device, so a grant here can only come from the editor
    // setting.
    android::ApplyPermissionCommand(p.subject, "never-ask");
    std::vector<Heard> heard;
    auto conn = p.listen(heard);
    EXPECT_TRUE(p.has());
    p.ask();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].allowed);
  }
  // One message from each of the two plugins.
  EXPECT_EQ(sink->Count("Can't ask permissions for this platform."), 2);
  EXPECT_TRUE(sink->Contains("No storage set up for this platform. Default set to HAS STORAGE PERMISSIONS"));
}

TEST_F(PermissionPluginsTest, OpenSettingsStartsTheAppDetailsPage) {
  OpenSettingsPlugin::OpenSettings();
  // The package name is read at the time of the call, so the two intents differ: the first carries
  // the name set before this line.
  android::SetPackageName("co.quenbury.other");
  OpenSettingsPlugin::OpenSettings();
  const std::vector<android::Intent> expected{
      {"android.settings.APPLICATION_DETAILS_SETTINGS", "package:co.quenbury.crowdnest"},
      {"android.settings.APPLICATION_DETAILS_SETTINGS", "package:co.quenbury.other"}};
  EXPECT_EQ(android::StartedActivities(), expected);

  host::SetIsEditor(true);
  OpenSettingsPlugin::OpenSettings();
  // Still the two from before: in the editor the call only logs and starts no activity.
  EXPECT_EQ(android::StartedActivities().size(), 2u);
  EXPECT_TRUE(sink->Contains("Can't open settings for this platform."));
}
