/*
 * Records toasts in a list and logs them instead of drawing them; a runtime reset empties the
 * list, through a handler that the first toast installs.
 */
#include "engine/toast.hpp"

#include <utility>

#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"

namespace engine::android {
namespace {
std::vector<Toast> g_toasts;

void EnsureResetHandler() {
  static const bool installed = [] {
    Runtime::AddResetHandler([] { g_toasts.clear(); });
    return true;
  }();
  (void)installed;
}
}  // namespace

bool HasCurrentActivity() { return !host::IsEditor(); }

// Runs the work at once on the calling thread; an empty function is ignored.
void RunOnUiThread(const std::function<void()>& work) {
  if (work) work();
}

void ShowToast(std::string text, ToastLength length) {
  EnsureResetHandler();
  log::Info("toast: " + text);
  g_toasts.push_back(Toast{std::move(text), length});
}

const std::vector<Toast>& ShownToasts() { return g_toasts; }

}  // namespace engine::android
