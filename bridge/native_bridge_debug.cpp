// The developer menu: host switches, the hidden four-finger hold, and the
// developer operations that no screen of the system calls.
#include "bridge/bridge_keys.hpp"
#include "bridge/native_bridge.hpp"
#include "devtools/debug_menu_ui.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "engine/ui/canvas_group.hpp"

namespace keys = com::kelvane::glowtide::bridge_keys;

namespace {
constexpr int kGestureFingers = 3;        // more than this many fingers arm the hold
constexpr float kGestureHoldSeconds = 6.0f;  // scaled game time, measured when the fingers lift

void StoreShowDebug(int value) {
  engine::prefs::SetInt(keys::kShowDebug, value);
  engine::prefs::Save();
}
}  // namespace

void NativeBridge::UpdateDebugGesture() {
  if (!debugIsEnabled) return;
  const int touches = engine::input::TouchCount();
  const float now = static_cast<float>(engine::time::Time());
  if (touches > kGestureFingers && !debugPress) {
    startHoldTime = now;
    debugPress = true;
  } else if (touches <= kGestureFingers && debugPress) {
    debugPress = false;
    if (now - startHoldTime >= kGestureHoldSeconds) ShowDebugMenu();
  }
}

void NativeBridge::ShowDebugMenu() {
  if (DebugMenuUI* menu = debugMenuUI.get()) {
    menu->gameObject().SetActive(true);
    if (auto* group = menu->gameObject().GetComponent<engine::ui::CanvasGroup>())
      group->alpha = 1.0f;
    else
      engine::log::Error("NativeBridge: the debug menu has no canvas group");
  } else {
    engine::log::Error("NativeBridge: the debug menu is not set");
  }
  StoreShowDebug(1);
}

void NativeBridge::HideDebugMenu() {
  if (DebugMenuUI* menu = debugMenuUI.get())
    menu->gameObject().SetActive(false);
  else
    engine::log::Error("NativeBridge: the debug menu is not set");
  StoreShowDebug(0);
}

void NativeBridge::UnlockContentById(const std::string& contentId) {
  engine::log::Info("=>NativeBridge::UnlockContentById, contentId[" + contentId + "]");
}

void NativeBridge::HTHToggleLive() { isHTHLive = !isHTHLive; }

void NativeBridge::DeleteDownloadedStickers() { engine::log::Info("=>NativeBridge::DeleteDownloadedStickers"); }
