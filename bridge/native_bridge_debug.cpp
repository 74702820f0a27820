// The developer menu: host switches, the hidden four-finger hold, and the
// developer operations that no screen of the system calls.
#include "bridge/bridge_keys.hpp"
#include "bridge/instance_or_log.hpp"
#include "bridge/native_bridge.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "devtools/debug_menu_ui.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "engine/ui/canvas_group.hpp"

namespace keys = com::kelvane::glowtide::bridge_keys;
using com::kelvane::glowtide::ApplicationData;
using com::kelvane::glowtide::BundleMetaList;
using com::kelvane::glowtide::BundleMetaRef;
using com::kelvane::glowtide::DataManager;
using com::kelvane::glowtide::InstanceOrLog;

namespace {
constexpr int kGestureFingers = 3;        // more than this many fingers arm the hold
constexpr float kGestureHoldSeconds = 6.0f;  // scaled game time, measured when the fingers lift
constexpr int kPacksEmptiedByDelete = 2;

void StoreShowDebug(int value) {
  engine::prefs::SetInt(keys::kShowDebug, value);
  engine::prefs::Save();
}
}  // namespace

// Runs as a two-state latch on debugPress. The start time is taken only on the change to armed, so
// further fingers landing do not restart the hold, and its length is judged only once the count
// falls back to three or fewer. Four touches at 10.0 and three at 16.5 make 6.5 seconds and open
// the menu; three at 15.0 only disarm it.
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

// Sets the alpha as well as the active flag, because an active object whose canvas group is at
// alpha 0 would still not be seen.
void NativeBridge::ShowDebugMenu() {
  debugMenuSetBeforeStart_ = !started_;
  if (DebugMenuUI* menu = debugMenuUI.get()) {
    menu->gameObject().SetActive(true);
    if (auto* group = menu->gameObject().GetComponent<engine::ui::CanvasGroup>())
      group->alpha = 1.0f;
    else
      engine::log::Error("NativeBridge: the debug menu has no canvas group");
  } else {
    engine::log::Error("NativeBridge: the debug menu is not set");
  }
  // Stored even when no menu is set, so the setting follows the request and not what is on screen.
  StoreShowDebug(1);
}

// Leaves the canvas group's alpha alone; ShowDebugMenu sets it to 1 again on the next show.
void NativeBridge::HideDebugMenu() {
  debugMenuSetBeforeStart_ = !started_;
  if (DebugMenuUI* menu = debugMenuUI.get())
    menu->gameObject().SetActive(false);
  else
    engine::log::Error("NativeBridge: the debug menu is not set");
  StoreShowDebug(0);
}

void NativeBridge::UnlockContentById(const std::string& contentId) {
  engine::log::Info("=>NativeBridge::UnlockContentById, contentId[" + contentId + "]");
  if (DataManager* dm = InstanceOrLog<DataManager>("the unlock of [" + contentId + "]"))
    dm->UnlockContentIdSilently(contentId);
}

void NativeBridge::HTHToggleLive() { isHTHLive = !isHTHLive; }

void NativeBridge::DeleteDownloadedStickers() {
  engine::log::Info("=>NativeBridge::DeleteDownloadedStickers");
  DataManager* dm = InstanceOrLog<DataManager>("the deletion of the downloaded stickers");
  // Both the manager and its model are needed; without them nothing is removed, cleared or saved.
  if (dm == nullptr || dm->applicationData == nullptr) return;
  ApplicationData& model = *dm->applicationData;
  // Assets are removed from storage before the lists below are cleared, because their ids are read
  // from a list. Empty references are skipped.
  if (const BundleMetaList* downloaded = ApplicationData::PackList(model.downloadedStickersList, model.currentPackId))
    for (const BundleMetaRef& sticker : *downloaded)
      if (sticker) dm->RemoveSelfServicedAssetFromStorage(sticker->uniqueId);
  // The lists of the first two packs, those that exist.
  for (int pack = 0; pack < kPacksEmptiedByDelete; ++pack)
    for (ApplicationData::PerPackLists* lists : {&model.downloadedStickersList, &model.stickersToBeDownloaded})
      if (BundleMetaList* list = ApplicationData::PackList(*lists, pack)) list->clear();
  // A single save after the loops covers all the emptied lists.
  dm->SaveApplicationData();
}
