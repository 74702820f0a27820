/*
 * Simulates the Android side of permissions: a request is decided on a worker thread and its
 * answer comes back through the main thread's queue, while started activities and the package name
 * are merely recorded. Outside the editor RequestPermission starts a worker that waits out the
 * delay, decides under g_mutex and posts the result. The permission entries are shared with the
 * workers under that mutex; the worker list, delay, intents and package name belong to the main
 * thread. The functions that change any of this install the reset handler first, so a runtime
 * reset ends the workers and restores the defaults.
 */
#include "engine/android.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"

namespace engine::android {

namespace {
// An entry nobody has configured starts denied and is granted by the first request, after one
// dialog.
struct Permission {
  PermissionState state = PermissionState::Denied;
  AnswerPolicy policy = AnswerPolicy::GrantOnAsk;
  int dialogs = 0;
};

// The OS side, shared with the answer threads.
std::mutex g_mutex;
// Signalled by a reset to cut the workers' delay short; the waits test g_stopping under g_mutex.
std::condition_variable g_wake;
bool g_stopping = false;
std::map<std::string, Permission, std::less<>> g_permissions;

// Main thread only.
struct Worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};
std::vector<Worker> g_workers;
double g_delay = 0.0;
std::vector<Intent> g_intents;
std::string g_package{kDefaultPackageName};

// Lowered by a worker once it has posted, so answers still queued for the main thread no longer
// count.
std::atomic<int> g_pending{0};
// Answers posted before a reset carry an older generation and are dropped.
std::atomic<std::uint64_t> g_generation{0};

// The caller holds g_mutex. Map nodes do not move, so the reference stays good until the map is
// cleared.
Permission& Entry(std::string_view permission) {
  auto it = g_permissions.find(permission);
  if (it == g_permissions.end()) it = g_permissions.emplace(std::string(permission), Permission{}).first;
  return it->second;
}

// The simulated user's answer; the caller holds g_mutex.
bool Decide(Permission& p) {
  switch (p.state) {
    case PermissionState::Granted:
      return true;
    case PermissionState::NeverAskAgain:
      return false;
    case PermissionState::Denied:
      break;
  }
  // With the Denied policy each request adds a dialog and is refused; with GrantOnAsk the first
  // adds one and later requests return above, leaving the count at 1.
  ++p.dialogs;
  if (p.policy != AnswerPolicy::GrantOnAsk) return false;
  p.state = PermissionState::Granted;
  p.policy = AnswerPolicy::Granted;
  return true;
}

// Must be called without g_mutex, which the workers need in order to finish.
void JoinWorkers() {
  for (auto& w : g_workers)
    if (w.thread.joinable()) w.thread.join();
  g_workers.clear();
}

// Long runs ask many times: release the threads that have already answered.
void JoinFinishedWorkers() {
  std::erase_if(g_workers, [](Worker& w) {
    if (!w.done->load()) return false;
    w.thread.join();
    return true;
  });
}

void Post(std::function<void(bool)> answer, bool granted, std::uint64_t generation) {
  MainThread::Post([answer = std::move(answer), granted, generation] {
    if (generation == g_generation.load()) answer(granted);
  });
}

// The generation rises first, so that answers already queued stop matching. g_stopping is set
// under the lock, so a worker either sees it before waiting or is woken by the signal, and it is
// lowered only after the join, or a late worker could miss it.
void ResetAndroid() {
  ++g_generation;
  {
    std::lock_guard lock(g_mutex);
    g_stopping = true;
  }
  g_wake.notify_all();
  JoinWorkers();
  {
    std::lock_guard lock(g_mutex);
    g_stopping = false;
    g_permissions.clear();
  }
  g_pending = 0;
  g_delay = 0.0;
  g_intents.clear();
  g_package = std::string(kDefaultPackageName);
}

void EnsureResetHandler() {
  static const bool installed = [] {
    Runtime::AddResetHandler(ResetAndroid);
    return true;
  }();
  (void)installed;
}
}  // namespace

PermissionState GetPermissionState(std::string_view permission) {
  std::lock_guard lock(g_mutex);
  auto it = g_permissions.find(permission);
  return it == g_permissions.end() ? Permission{}.state : it->second.state;
}

bool IsPermissionGranted(std::string_view permission) {
  return host::IsEditor() || GetPermissionState(permission) == PermissionState::Granted;
}

void SetAnswerPolicy(std::string_view permission, AnswerPolicy policy) {
  EnsureResetHandler();
  std::lock_guard lock(g_mutex);
  Permission& p = Entry(permission);
  p.policy = policy;
  // The state is derived afresh, so a new policy also undoes an earlier grant; Denied and
  // GrantOnAsk begin alike and differ only in Decide.
  p.state = policy == AnswerPolicy::Granted    ? PermissionState::Granted
            : policy == AnswerPolicy::NeverAsk ? PermissionState::NeverAskAgain
                                               : PermissionState::Denied;
}

int DialogsShown(std::string_view permission) {
  std::lock_guard lock(g_mutex);
  auto it = g_permissions.find(permission);
  return it == g_permissions.end() ? 0 : it->second.dialogs;
}

std::optional<AnswerPolicy> ParseAnswerPolicy(std::string_view word) {
  if (word == "granted") return AnswerPolicy::Granted;
  if (word == "denied") return AnswerPolicy::Denied;
  if (word == "grant-on-ask") return AnswerPolicy::GrantOnAsk;
  if (word == "never-ask") return AnswerPolicy::NeverAsk;
  return std::nullopt;
}

std::optional<std::string_view> PermissionFromSubject(std::string_view subject) {
  if (subject == "camera") return kPermissionCamera;
  if (subject == "storage") return kPermissionWriteExternalStorage;
  return std::nullopt;
}

bool ApplyPermissionCommand(std::string_view subject, std::string_view policy_word) {
  auto permission = PermissionFromSubject(subject);
  if (!permission) {
    log::Error("Unknown permission '" + std::string(subject) + "' (expected camera or storage)");
    return false;
  }
  auto policy = ParseAnswerPolicy(policy_word);
  if (!policy) {
    log::Error("Unknown permission answer '" + std::string(policy_word) +
               "' (expected granted, denied, grant-on-ask or never-ask)");
    return false;
  }
  SetAnswerPolicy(*permission, *policy);
  return true;
}

void RequestPermission(std::string_view permission, std::function<void(bool)> answer) {
  EnsureResetHandler();
  const std::uint64_t generation = g_generation.load();
  // Calling an empty std::function throws, so a missing answer becomes one that does nothing.
  if (!answer) answer = [](bool) {};
  if (host::IsEditor()) {
    Post(std::move(answer), true, generation);
    return;
  }
  JoinFinishedWorkers();
  const auto delay = std::chrono::duration<double>(g_delay);
  auto done = std::make_shared<std::atomic<bool>>(false);
  // Counted before the thread exists: with no delay the worker could otherwise lower the count
  // first and take it to -1.
  ++g_pending;
  try {
    std::thread thread([name = std::string(permission), answer = std::move(answer), generation, delay, done]() mutable {
      std::unique_lock lock(g_mutex);
      // g_mutex is released during the delay, and only g_stopping ends the wait early.
      g_wake.wait_for(lock, delay, [] { return g_stopping; });
      if (!g_stopping) {
        const bool granted = Decide(Entry(name));
        lock.unlock();
        Post(std::move(answer), granted, generation);
      }
      --g_pending;
      done->store(true);
    });
    g_workers.push_back({std::move(thread), std::move(done)});
  } catch (const std::system_error& e) {
    // No worker will lower the count for this request, so it is done here.
    --g_pending;
    log::Error(std::string("Permission request could not start: ") + e.what());
  }
}

void SetAnswerDelay(double seconds) {
  EnsureResetHandler();
  // The comparison is false for NaN too, which therefore becomes 0 like a negative delay.
  g_delay = seconds > 0 ? seconds : 0.0;
}
double AnswerDelay() { return g_delay; }

void WaitForAnswers() { JoinWorkers(); }
int PendingRequests() { return g_pending.load(); }

void StartActivity(Intent intent) {
  EnsureResetHandler();
  log::Info("Starting activity " + intent.action + (intent.data.empty() ? "" : " " + intent.data));
  g_intents.push_back(std::move(intent));
}
const std::vector<Intent>& StartedActivities() { return g_intents; }

// Nothing is escaped: "package" and "com.example.app" give "package:com.example.app".
std::string UriFromParts(std::string_view scheme, std::string_view ssp) {
  std::string uri(scheme);
  uri.push_back(':');
  uri.append(ssp);
  return uri;
}

const std::string& PackageName() { return g_package; }
void SetPackageName(std::string name) {
  EnsureResetHandler();
  g_package = std::move(name);
}

}  // namespace engine::android
