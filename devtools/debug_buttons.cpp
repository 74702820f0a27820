/*
 * Turns presses in the developer menu into calls on the app's shared instances. Each action
 * fetches its target through InstanceFor at the moment of the press, so a missing one costs a
 * logged error and nothing else. Collection actions do not mark stickers themselves: they send a
 * trigger id through SendCollection.
 */
#include "devtools/debug_buttons.hpp"

#include <cstddef>

#include "bridge/native_bridge.hpp"
#include "bridge/notification_sender.hpp"
#include "collection/pack_collection_sender.hpp"
#include "collection/pack_popups.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/button_animator.hpp"
#include "showday/dos_modes.hpp"

namespace com::kelvane::glowtide {

namespace {
// Relies on PostShow being the last mode and on the values running from 0 without gaps; a mode
// added after it would be left out of the cycle.
constexpr int kModeCount = static_cast<int>(DosModes::Mode::PostShow) + 1;

// Null with an error naming what was skipped.
template <typename T>
T* InstanceFor(const std::string& what) {
  // T needs a static Instance() returning a pointer. The result is for immediate use, and callers
  // must test it for null.
  T* instance = T::Instance();
  if (instance == nullptr) engine::log::Error("Debug menu: no instance for " + what + ", skipped");
  return instance;
}

void SendCollection(const std::string& triggerId) {
  if (auto* sender = InstanceFor<PackCollectionSender>("the collection of [" + triggerId + "]"))
    sender->SendNotificationMessage(triggerId);
}
}  // namespace

void DebugStateChangeButton::OnButtonPress() {
  if (auto* machine = InstanceFor<com::kelvane::utils::StateMachine>("a state change")) machine->ChangeState(newState);
}

// The remainder wraps the step: from PostShow, next equals kModeCount before the division and
// becomes 0.
void DebugChangeModeButton::OnButtonPress() {
  DosModes* modes = InstanceFor<DosModes>("a mode change");
  if (modes == nullptr) return;
  const int next = (static_cast<int>(modes->modeCurrent) + 1) % kModeCount;
  modes->ChangeMode(static_cast<DosModes::Mode>(next));
}

// Both texts are checked before the sender is looked up, so an empty field is reported even when
// no sender exists.
void DebugNotificationButton::OnButtonPress() {
  if (contentId.empty()) {
    engine::log::Error("contentId is NULL or empty");
    return;
  }
  if (message.empty()) {
    engine::log::Error("message is NULL or empty");
    return;
  }
  if (auto* sender = InstanceFor<NotificationSender>("a notification")) sender->SendNotifcation(message, contentId);
}

void DebugOrientation::OnButtonPress() {
  NativeBridge* bridge = InstanceFor<NativeBridge>("an orientation");
  if (bridge == nullptr) return;
  switch (orientation) {
    case ORIENTATION::PORTRAIT:
      bridge->SetOrientationToPortrait();
      break;
    case ORIENTATION::LANDSCAPE_LEFT:
      bridge->SetOrientationToLandscapeLeft();
      break;
    case ORIENTATION::LANDSCAPE_RIGHT:
      bridge->SetOrientationToLandscapeRight();
      break;
  }
}

// Not an override of OnButtonPress, which stays empty for this class; the scene's binding is what
// calls it.
void Debug3DStickerAwardButton::Award3DSticker() {
  if (message.empty()) {
    engine::log::Error("message is NULL or empty");
    return;
  }
  if (auto* sender = InstanceFor<Pack3DAwardedSender>("the award of [" + message + "]"))
    sender->SendNotificationMessage(message);
}

void DebugPackCollectionButton::ClearCollection() {
  engine::log::Info("ClearCollection()");
  engine::prefs::DeleteAll();
  // Saved at once so that the wipe is written out, then the model is cleared to match. DeleteAll
  // spares no setting, including those unrelated to the collection.
  engine::prefs::Save();
  ApplicationData::Shared().ClearCollectableStickers();
}

// The id is passed on as a trigger id, exactly as in UnlockPack; what it names decides the
// outcome.
void DebugPackCollectionButton::CollectSticker(const std::string& id) { SendCollection(id); }

void DebugPackCollectionButton::UnlockPack(const std::string& id) { SendCollection(id); }

// Picks the first sticker in list order that is COLLECTABLE and not yet collected, then sends its
// trigger id. With A collected, B in another state and C open, C is chosen. Until the model counts
// C as collected, another press picks C again.
void DebugPackCollectionButton::CollectTheNextSticker(int packId) {
  DataManager* dm = InstanceFor<DataManager>("the next sticker of pack " + std::to_string(packId));
  if (dm == nullptr) return;
  // The data manager's own model is preferred, with the shared one as fallback; the search and the
  // trigger lookup must use the same model.
  ApplicationData& model = dm->applicationData != nullptr ? *dm->applicationData : ApplicationData::Shared();
  // The index is only taken for a pack that exists: the collection popups count the pack it names.
  const bool configured = packId >= 0 && static_cast<std::size_t>(packId) < dm->configsPacks.size();
  const BundleMetaList* stickers = configured ? ApplicationData::PackList(model.stickersList, packId) : nullptr;
  if (stickers == nullptr) {
    engine::log::Error("=>CollectTheNextSticker, no sticker list for pack " + std::to_string(packId));
    return;
  }
  // Set before the search, so the index moves to this pack even when no sticker is left to
  // collect.
  dm->collectablePackIndex = packId;

  std::string idToUnlock;
  for (const BundleMetaRef& sticker : *stickers)
    if (sticker && sticker->state == ApplicationData::COLLECTABLE && !model.HasBeenCollected(sticker->id)) {
      idToUnlock = sticker->id;
      break;
    }
  engine::log::Info("=>CollectTheNextSticker, idToUnlock[" + idToUnlock + "]");
  if (idToUnlock.empty()) return;

  // An empty trigger would match whichever sticker has none, so it is not sent.
  const std::string trigger = model.GetDosTriggerIdFromId(idToUnlock).value_or("");
  if (trigger.empty()) {
    engine::log::Error("=>CollectTheNextSticker, [" + idToUnlock + "] has no DOS trigger id, nothing sent");
    return;
  }
  engine::log::Info("=>CollectTheNextSticker, DOS Trigger Id[" + trigger + "]");
  SendCollection(trigger);
}

// The animator is looked up once, here; if it is already gone, an error is logged and no clicks
// are reported later.
void DebugClickTest::Start() {
  if (auto* animator = buttonAnimator.get())
    clicked_ = animator->OnClickFinished.Connect(Life(), [] { engine::log::Info("OnButtonPress"); });
  else
    engine::log::Error("DebugClickTest: no button feedback on " + gameObject().name);
}

}  // namespace com::kelvane::glowtide
