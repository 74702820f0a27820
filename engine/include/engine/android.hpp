#pragma once
// The Android side of the device: runtime permissions with a simulated user, and started activities.
//
// A permission request is answered the way the OS does it: later, on a thread of its own. The answer
// reaches the app only through MainThread::Post, so it is handled at the start of a later frame on the
// main thread. In the editor (host::IsEditor) every permission counts as granted.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::android {

inline constexpr std::string_view kPermissionCamera = "android.permission.CAMERA";
inline constexpr std::string_view kPermissionWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";
inline constexpr std::string_view kActionApplicationDetailsSettings = "android.settings.APPLICATION_DETAILS_SETTINGS";
inline constexpr std::string_view kActionWifiSettings = "android.settings.WIFI_SETTINGS";
inline constexpr std::string_view kDefaultPackageName = "co.quenbury.crowdnest";

// What the OS holds for one permission.
enum class PermissionState { Granted, Denied, NeverAskAgain };

// How the simulated user answers, and the OS state it starts from.
enum class AnswerPolicy {
  Granted,     // granted now
  Denied,      // not granted; the dialog is shown and refused
  GrantOnAsk,  // not granted; the next dialog is accepted
  NeverAsk,    // not granted; requests are refused without a dialog
};

// Every permission starts not granted, with the user accepting the first dialog (a fresh install).
PermissionState GetPermissionState(std::string_view permission);
// Granted in the OS, or anything in the editor.
bool IsPermissionGranted(std::string_view permission);
void SetAnswerPolicy(std::string_view permission, AnswerPolicy policy);
// Dialogs the simulated user has been shown for a permission.
int DialogsShown(std::string_view permission);

// "granted", "denied", "grant-on-ask", "never-ask".
std::optional<AnswerPolicy> ParseAnswerPolicy(std::string_view word);
// "camera" or "storage" to its OS permission name.
std::optional<std::string_view> PermissionFromSubject(std::string_view subject);
// The device command "permission <subject> <policy>": false, with a logged error, for an unknown word.
bool ApplyPermissionCommand(std::string_view subject, std::string_view policy_word);

// Asks for one permission. After the answer delay a worker thread decides the answer and posts `answer`
// to the main thread; `answer` itself always runs on the main thread. In the editor the answer is true.
// An answer still pending at Runtime::Reset is dropped.
void RequestPermission(std::string_view permission, std::function<void(bool granted)> answer);
// Wall-clock delay of the simulated user, seconds (0 by default).
void SetAnswerDelay(double seconds);
double AnswerDelay();
// Blocks until every request made so far has posted its answer (a frame still has to deliver it).
void WaitForAnswers();
int PendingRequests();

// Activities started from the app, oldest first.
struct Intent {
  std::string action;
  std::string data;  // the data URI; empty when none
  bool operator==(const Intent&) const = default;
};
void StartActivity(Intent intent);
const std::vector<Intent>& StartedActivities();

// "scheme:ssp", as an opaque URI without a fragment.
std::string UriFromParts(std::string_view scheme, std::string_view ssp);

const std::string& PackageName();
void SetPackageName(std::string name);

}  // namespace engine::android
