/*
 * Turns a static call into a toast through one lazily built instance, which looks for an activity
 * once, in its constructor, and hands the display call to Android's UI thread.
 */
#include "framework/wickerfield/android_toast_message.hpp"

#include <memory>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/toast.hpp"

namespace Wickerfield {
namespace {
std::unique_ptr<AndroidToastMessage> g_instance;
}  // namespace

AndroidToastMessage::AndroidToastMessage() : currentActivity(engine::android::HasCurrentActivity()) {}

AndroidToastMessage& AndroidToastMessage::Get() {
  if (!g_instance) {
    // The initialiser of a function-local static runs once, so rebuilding the instance after a
    // reset does not register a second handler.
    static const bool resetInstalled = [] {
      // A reset stands for a new process.
      engine::Runtime::AddResetHandler([] { g_instance.reset(); });
      return true;
    }();
    (void)resetInstalled;
    // std::make_unique could not reach the private constructor.
    g_instance.reset(new AndroidToastMessage());
  }
  return *g_instance;
}

void AndroidToastMessage::ShowMessage(std::string_view text) { Get().Show(text); }

void AndroidToastMessage::Show(std::string_view text) {
  toastString = std::string(text);
  if (!currentActivity) {
    engine::log::Warning("Wickerfield.AndroidToastMessage: no Android activity, toast not shown");
    return;
  }
  engine::android::RunOnUiThread([this] {
    engine::log::Info("Wickerfield.AndroidToastMessage: Running on UI thread");
    engine::android::ShowToast(toastString, engine::android::ToastLength::Short);
  });
}

}  // namespace Wickerfield
