#pragma once
// Short Android toasts. One per process, created on first use; on a device it takes the current
// activity, in the editor there is none and toasts are dropped with a warning.
#include <string>
#include <string_view>

namespace Wickerfield {

class AndroidToastMessage {
 public:
  static void ShowMessage(std::string_view text);

  std::string toastString;
  bool currentActivity = false;  // whether an activity was found when created

 private:
  AndroidToastMessage();
  static AndroidToastMessage& Get();
  void Show(std::string_view text);
};

}  // namespace Wickerfield
