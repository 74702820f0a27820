#pragma once
// Android toasts and the activity's UI thread. The headless device has no separate UI thread: work
// sent to it runs at once on the caller's thread. Shown toasts are recorded, oldest first, and
// forgotten at Runtime::Reset.
#include <functional>
#include <string>
#include <vector>

namespace engine::android {

enum class ToastLength { Short, Long };

struct Toast {
  std::string text;
  ToastLength length = ToastLength::Short;
  bool operator==(const Toast&) const = default;
};

// Only while the app runs on a device: the editor has no activity.
bool HasCurrentActivity();
void RunOnUiThread(const std::function<void()>& work);
void ShowToast(std::string text, ToastLength length);
const std::vector<Toast>& ShownToasts();

}  // namespace engine::android
