/*
 * Turns a permission request into a call of the given dispatcher, inside the call when the answer
 * is already known and otherwise from the platform's callback.
 */
#include "framework/permissions/permission_ask.hpp"

#include "engine/android.hpp"
#include "engine/host.hpp"
#include "engine/runtime.hpp"

namespace com::kelvane::nativepermissions::detail {

void Ask(std::string_view permission, const AskTexts& texts, Dispatch dispatch) {
  if (engine::host::IsEditor()) {
    engine::log::Info("Can't ask permissions for this platform.");
    dispatch(true);
    return;
  }
  if (engine::android::IsPermissionGranted(permission)) {
    dispatch(true);
    return;
  }
  engine::log::Info(texts.noPermission);
  // Both values are copied because the answer may come after Ask has returned. The texts are
  // views, so the strings behind them must outlive the request, as literals do.
  engine::android::RequestPermission(permission, [texts, dispatch](bool granted) {
    engine::log::Info(granted ? texts.granted : texts.notGranted);
    dispatch(granted);
  });
}

bool OnMainThreadOrPost(Dispatch dispatch, bool allowed) {
  // True tells the caller to go on and raise; after false it must return, since the posted call
  // does the work.
  if (engine::MainThread::IsMainThread()) return true;
  engine::MainThread::Post([dispatch, allowed] { dispatch(allowed); });
  return false;
}

}  // namespace com::kelvane::nativepermissions::detail
