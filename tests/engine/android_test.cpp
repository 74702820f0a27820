/*
 * Exercises the simulated Android side of the engine: permission requests with scripted answers,
 * and the record of started intents. An answer takes two steps to arrive: a worker posts it, which
 * WaitForAnswers waits for, and the callback then runs inside the next Runtime::Step. Code that
 * wants an answer makes these calls in that order before looking at the result. Runtime::Reset
 * brings dialog counts, answer delay, package name and recorded intents back to their defaults and
 * drops answers still on their way.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/android.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;
namespace android = engine::android;

namespace {
class AndroidTest : public test_support::DeviceTest {
 protected:
  // Requests the camera and lets the simulated user answer; the answer is only seen after a frame.
  std::optional<bool> AskCamera() {
    std::optional<bool> answer;
    // The callback writes to a local by reference, so the Step below has to deliver the answer
    // before this function returns.
    android::RequestPermission(android::kPermissionCamera, [&answer, this](bool granted) {
      answer = granted;
      answered_on_main = MainThread::IsMainThread();
    });
    android::WaitForAnswers();
    EXPECT_FALSE(answer.has_value()) << "answered before a frame";
    Runtime::Step();
    return answer;
  }
  // Overwritten by each answer; it starts false so that the check fails if no callback has ever
  // run.
  bool answered_on_main = false;
};
}  // namespace

TEST_F(AndroidTest, EachPolicyGivesItsStateAndAnswers) {
  struct Case {
    const char* word;
    bool granted_before;
    bool first_answer, second_answer;
    int dialogs;
    android::PermissionState state_after;
  };
  // Dialog totals cover both requests: a plain denial can be asked again, so it shows 2, while
  // grant-on-ask shows 1 because the second request finds the permission already granted.
  const Case cases[] = {
      {"granted", true, true, true, 0, android::PermissionState::Granted},
      {"denied", false, false, false, 2, android::PermissionState::Denied},
      {"grant-on-ask", false, true, true, 1, android::PermissionState::Granted},
      {"never-ask", false, false, false, 0, android::PermissionState::NeverAskAgain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // The fixture is set up once per test, not per row, so the dialog count is cleared here before
    // each row expects its own total.
    Runtime::Reset();
    ASSERT_TRUE(android::ApplyPermissionCommand("camera", c.word));
    EXPECT_EQ(android::IsPermissionGranted(android::kPermissionCamera), c.granted_before);
    // The result is an optional, so a missing answer differs from false and fails even in the rows
    // that expect a denial.
    EXPECT_EQ(AskCamera(), c.first_answer);
    EXPECT_TRUE(answered_on_main);
    EXPECT_EQ(AskCamera(), c.second_answer);
    EXPECT_EQ(android::DialogsShown(android::kPermissionCamera), c.dialogs);
    EXPECT_EQ(android::GetPermissionState(android::kPermissionCamera), c.state_after);
    // The other permission is untouched.
    EXPECT_EQ(android::DialogsShown(android::kPermissionWriteExternalStorage), 0);
  }
}

TEST_F(AndroidTest, FreshInstallIsNotGrantedAndAcceptsTheFirstDialog) {
  EXPECT_FALSE(android::IsPermissionGranted(android::kPermissionWriteExternalStorage));
  std::optional<bool> answer;
  // No policy is set, so this runs on the default: not granted at first, then granted by the first
  // dialog.
  android::RequestPermission(android::kPermissionWriteExternalStorage, [&](bool g) { answer = g; });
  android::WaitForAnswers();
  Runtime::Step();
  EXPECT_EQ(answer, true);
  EXPECT_TRUE(android::IsPermissionGranted(android::kPermissionWriteExternalStorage));
}

TEST_F(AndroidTest, BadCommandWordsAreLoggedAndChangeNothing) {
  EXPECT_FALSE(android::ApplyPermissionCommand("microphone", "granted"));
  // Command words are case-sensitive, so the capital letter alone makes this one invalid.
  EXPECT_FALSE(android::ApplyPermissionCommand("camera", "Granted"));
  EXPECT_TRUE(sink->Contains(LogLevel::Error, "microphone"));
  EXPECT_TRUE(sink->Contains(LogLevel::Error, "Granted"));
  // Denied is also the state of a permission nobody has asked for yet, so it shows here that
  // neither command had an effect.
  EXPECT_EQ(android::GetPermissionState(android::kPermissionCamera), android::PermissionState::Denied);
  EXPECT_TRUE(android::ApplyPermissionCommand("storage", "never-ask"));
  EXPECT_EQ(android::GetPermissionState(android::kPermissionWriteExternalStorage),
            android::PermissionState::NeverAskAgain);
}

TEST_F(AndroidTest, EditorGrantsEverything) {
  host::SetIsEditor(true);
  // NeverAsk would normally refuse without a dialog; the editor flag outranks it.
  android::SetAnswerPolicy(android::kPermissionCamera, android::AnswerPolicy::NeverAsk);
  EXPECT_TRUE(android::IsPermissionGranted(android::kPermissionCamera));
  EXPECT_EQ(AskCamera(), true);
  EXPECT_EQ(android::DialogsShown(android::kPermissionCamera), 0);
}

TEST_F(AndroidTest, ResetDropsPendingAnswersWithoutWaitingForThem) {
  // The long delay keeps the request pending at the count check, and would stall the test if Reset
  // waited it out.
  android::SetAnswerDelay(30.0);
  bool answered = false;
  android::RequestPermission(android::kPermissionCamera, [&](bool) { answered = true; });
  EXPECT_EQ(android::PendingRequests(), 1);
  Runtime::Reset();  // wakes and joins the worker; its answer never arrives
  EXPECT_EQ(android::PendingRequests(), 0);
  EXPECT_EQ(android::AnswerDelay(), 0.0);
  // Frames after the reset give a stray answer the chance to show itself.
  Runtime::Steps(2);
  EXPECT_FALSE(answered);
}

TEST_F(AndroidTest, AnswerPostedJustBeforeResetIsDropped) {
  bool answered = false;
  android::RequestPermission(android::kPermissionCamera, [&](bool) { answered = true; });
  // Here the answer has already left the worker, so Reset must also discard what is queued for the
  // main thread.
  android::WaitForAnswers();  // posted, not yet delivered
  Runtime::Reset();
  Runtime::Step();
  EXPECT_FALSE(answered);
}

TEST_F(AndroidTest, EveryRequestIsAnsweredOnce) {
  android::SetAnswerPolicy(android::kPermissionCamera, android::AnswerPolicy::Denied);
  int answers = 0;
  for (int i = 0; i < 20; ++i) {
    // A grant adds 100 so it cannot pass for a denial: 20 denials give 20, one grant among them
    // would give 119.
    android::RequestPermission(android::kPermissionCamera, [&](bool g) { answers += g ? 100 : 1; });
    // Frames run at i = 0, 5, 10 and 15, mixing deliveries with new requests; the final wait and
    // step collect the rest.
    if (i % 5 == 0) Runtime::Step();
  }
  android::WaitForAnswers();
  Runtime::Step();
  EXPECT_EQ(answers, 20);
  EXPECT_EQ(android::DialogsShown(android::kPermissionCamera), 20);
}

TEST_F(AndroidTest, IntentsAreRecordedWithTheirData) {
  EXPECT_EQ(android::PackageName(), "co.quenbury.crowdnest");
  EXPECT_EQ(android::UriFromParts("package", "a.b"), "package:a.b");
  android::StartActivity({std::string(android::kActionWifiSettings), ""});
  android::SetPackageName("org.example.app");
  // The URI is built from the current package name, so the name has to be set first.
  android::StartActivity({std::string(android::kActionApplicationDetailsSettings),
                          android::UriFromParts("package", android::PackageName())});
  const std::vector<android::Intent> expected{
      {"android.settings.WIFI_SETTINGS", ""},
      {"android.settings.APPLICATION_DETAILS_SETTINGS", "package:org.example.app"}};
  EXPECT_EQ(android::StartedActivities(), expected);
  Runtime::Reset();
  EXPECT_TRUE(android::StartedActivities().empty());
  EXPECT_EQ(android::PackageName(), "co.quenbury.crowdnest");
}
