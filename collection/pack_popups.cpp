/*
 * Runs the chain from a pack-level trigger to the pack's badge overview, and shows the award for a
 * single sticker. Senders look up ids and unlock content, while the popups fill their parts and
 * show them. PackCollectedSender unlocks the pack, shows its popup once that is stored, and 4 s
 * later passes the id to DebugPackStickerCollectedButton, which waits another 0.7 s before
 * PackStickerCollectionSender fills and shows the overview. Popups keep the id in a member, since
 * work done at the end of a show runs after the call that started it. Their GoToDOS methods and
 * the overview's continue button set alreadyCollected to 0, which lets the next badge be
 * collected.
 */
#include "collection/pack_popups.hpp"

#include "bridge/deep_linker.hpp"
#include "bridge/native_bridge.hpp"
#include "bridge/zizedarurer.hpp"
#include "collection/dos_flags.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "framework/settings/once_stored.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/copy/application_copy.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/image_loader.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace flags = dos_flags;
using com::kelvane::ui::StickerBadgeUI;

void SetActive(const engine::Weak<engine::GameObject>& go, bool on) {
  if (auto* o = go.get()) o->SetActive(on);
}
void CloseCameraApp() {
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->CloseCameraApp();
}
// Points into the DataManager's own list rather than at a copy, so use it at once and do not keep
// it. Null when there is no DataManager; entries can be null too.
const std::vector<PackConfigRef>* ConfiguredPacks() {
  DataManager* dm = DataManager::Instance();
  return dm != nullptr ? &dm->configsPacks : nullptr;
}
// Reads through `s` without a test, so the caller must have ruled out a null sprite, as
// FetchSlotPicture does.
std::shared_ptr<engine::ui::Sprite> CentredSprite(const com::kelvane::utils::SpriteRef& s) {
  return std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{s->name, s->width, s->height, engine::Vec2(0.5f),
                                                                 s->texture});
}
}  // namespace

// Pack-collected popup and its sender.
void PackCollectedUI::ShowNotificationMessage(const std::string& message, const std::string& id) {
  // Must come before the text and tile are touched: until the parts are made there may be no title
  // text, and the message would be dropped without a sign.
  ReadyParts();
  engine::log::Info("=>PackCollectedUI::ShowNotificationMessage, message[" + message + "] id[" + id + "]");
  SetActive(dosInstructions, false);
  if (auto* text = titleText.get()) text->text = message;
  // Kept in the member because the callback below reads it when the show completes, after the `id`
  // reference may have gone.
  packId = id;
  ShowThen([this] {
    PlaySound(sound_ids::kStickerUnlocked);
    if (auto* tile = badgeUI.get()) {
      tile->InitWithData(ApplicationData::Shared().GetPackConfigFromId(packId));
      tile->Show();
    }
    StartConfetti();
  });
}

void PackCollectedUI::GoToDOS() {
  flags::StoreInt(flags::kAlreadyCollected, 0);
  CloseCameraApp();
}

// The first pack whose trigger equals `id` exactly wins. Unlike the badge lookup in
// PackCollectionSender, a difference in case is no match here.
std::optional<std::string> PackCollectedSender::GetTitleFromDosTriggerId(const std::string& id) {
  engine::log::Info("=>GetTitleFromDosTriggerId, id[" + id + "]");
  if (const auto* packs = ConfiguredPacks())
    for (const auto& p : *packs)
      if (p && p->dosTrigger == id) {
        engine::log::Info("=>GetTitleFromDosTriggerId: FOUND!!! TITLE[" + p->title + "]");
        return p->title;
      }
  return std::nullopt;
}

// Walks the packs in the same order and with the same test as GetTitleFromDosTriggerId, so the
// title and id of one trigger come from the same pack. Change both together.
std::optional<std::string> PackCollectedSender::GetIdFromDosTriggerId(const std::string& id) {
  engine::log::Info("=>GetIdFromDosTriggerId, id[" + id + "]");
  if (const auto* packs = ConfiguredPacks())
    for (const auto& p : *packs)
      if (p && p->dosTrigger == id) {
        engine::log::Info("=>GetIdFromDosTriggerId: FOUND!!! ID[" + p->id + "]");
        return p->id;
      }
  return std::nullopt;
}

void PackCollectedSender::SendNotificationMessage(const std::string& dosTriggerId) {
  const auto title = GetTitleFromDosTriggerId(dosTriggerId);
  const auto id = GetIdFromDosTriggerId(dosTriggerId);
  engine::log::Info("=>PackCollectedSender::SendNotificationMessage, title[" + title.value_or("") + "] id[" +
                    id.value_or("") + "]");
  // A trigger no configured pack carries has no pack to open.
  if (!id) {
    engine::log::Error("=>PackCollectedSender::SendNotificationMessage, no pack carries dosTriggerId[" +
                       dosTriggerId + "]");
    return;
  }
  ApplicationData::Shared().UnlockCollectablePack(*id);
  // Told of once the pack is committed: a kill after the report or the popup never takes it back.
  utils::TellOnceStored(
      *this,
      [this, pack = *id, shownTitle = title.value_or("")] {
        if (auto* tracker = Zizedarurer::Instance()) tracker->ARSuccessfulTrigger(pack);
        if (auto* popup = notificationUI.get())
          popup->ShowNotificationMessage(shownTitle, pack);
        else
          engine::log::Error(std::string(kNoNotificationUI));
        // Started on the sender and outside the popup test, so the overview still follows when the
        // pack-collected popup is not set.
        StartRoutine(GiveWayToOverview(pack), "GiveWayToOverview");
      },
      "TellPackCollected");
}

// Takes the id by value because the coroutine outlives its caller, and a reference could dangle
// across the wait. The popup is looked up after the wait for the same reason: it may be destroyed
// in those 4 s. They count from the start of this routine, not from the end of the popup's show,
// so the overview is asked for about 4.7 s after the start.
engine::Routine PackCollectedSender::GiveWayToOverview(std::string id) {
  co_await engine::WaitForSeconds(4.0);
  PackCollectedUI* popup = notificationUI.get();
  if (popup != nullptr) popup->Hide();
  engine::assets::UnloadUnusedAssets();
  if (popup != nullptr)
    if (auto* tile = popup->badgeUI.get()) tile->HideSpritesheet();
  if (auto* opener = currentCollectionUI.get()) opener->OpenPopup(id);
}

void PackCollectedSender::SendNotifcation(const std::string& message, const std::string& deeplink) {
  SendNotifcationTo(notificationUI.get(), message, deeplink);
}

// Opener of the pack's badge overview.
void DebugPackStickerCollectedButton::OpenPopup(const std::string& id) {
  engine::log::Info("=>DebugPackStickerCollectedButton::OpenPopup()");
  engine::log::Info("=>DebugPackStickerCollectedButton::GetCurrentCollection()");
  StartRoutine(OpenAfterWait(id), "OpenPopup");
}

// The id is again a copy held by the coroutine, and the sender is fetched only after the wait, so
// nothing is called if it is gone by then.
engine::Routine DebugPackStickerCollectedButton::OpenAfterWait(std::string id) {
  co_await engine::WaitForSeconds(0.7);
  if (auto* sender = PackStickerCollectionSender::Instance()) sender->SendNotificationMessage(id);
}

// Badge overview and its sender.
void PackStickerCollectionSender::SendNotificationMessage(const std::string& id) {
  // Stored before the popup test, so GoToPack has the id of the latest request even when no popup
  // is set.
  packId = id;
  PackStickerCollectionUI* popup = notificationUI.get();
  if (popup == nullptr) {
    engine::log::Error(std::string(kNoNotificationUI));
    return;
  }
  popup->packId = id;
  // Fills the slots from the packId set just above, so the order of these three steps matters:
  // filling first would lay out the previous pack, and showing first would show its badges.
  popup->SetUpStickerBadgeMeta();
  popup->Show();
}

void PackStickerCollectionSender::SendNotifcation(const std::string& message, const std::string& deeplink) {
  SendNotifcationTo(notificationUI.get(), message, deeplink);
}

std::string PackStickerCollectionSender::GetTitleFromId(const std::string& id) {
  engine::log::Info("=>PackStickerCollectionSender::GetTitleFromId, id[" + id + "]");
  return "PACK TITLE";
}

void PackStickerCollectionSender::GoToPack() {
  flags::StoreInt(flags::kAlreadyCollected, 0);
  engine::log::Info("=>PackStickerCollectionSender::GoToPack, packId[" + packId + "]");
  // Switches off the sender's own object, not the popup's; the link is then opened with the id
  // last given to SendNotificationMessage.
  gameObject().SetActive(false);
  if (DeepLinker* linker = DeepLinker::Instance()) {
    linker->SetContentId(packId);
    linker->StartDeepLinkedContentWithId(packId);
  }
  if (auto* popup = notificationUI.get()) popup->HideAllImages();
}

void PackStickerCollectionUI::WireButtons() {
  Bind(continueButton, [this] { OnContinueButtonPress(); });
}

void PackStickerCollectionUI::ShowNotificationMessage(const std::string& id) {
  packId = id;
  SetUpStickerBadgeMeta();
  Show();
}

// Plays the notification sound at the end of the show and starts no confetti, unlike the
// pack-collected and award popups.
void PackStickerCollectionUI::Show() {
  ShowThen([this] { PlaySound(sound_ids::kDosNotification); });
}

// Does not refill the slots, so the overview appears with whatever SetUpStickerBadgeMeta last put
// in them.
void PackStickerCollectionUI::ShowNotificationWithDeepLink(const std::string&, const std::string& contentId) {
  deepLinkContentId = contentId;
  Show();
}

// Finds the pack by packId, picks the layout for its number of stickers, fills a slot for each
// sticker and starts its downloads, then enables the used slots and disables the spare ones. Parts
// and slots are made ready first because the loops below read them. An id that matches no pack
// leaves the layouts as they were.
void PackStickerCollectionUI::SetUpStickerBadgeMeta() {
  ReadyParts();
  ReadySlots();
  engine::log::Info("=>SetUpStickerBadgeMeta:: packId[" + packId + "]");
  const auto* packs = ConfiguredPacks();
  if (packs == nullptr) return;
  for (const auto& pack : *packs) {
    if (!pack || pack->id != packId || !pack->stickers) continue;
    const auto& stickers = *pack->stickers;
    const std::size_t n = stickers.size();
    // Only 1 to 6 stickers have a layout. The test also guards the index n - 1, which for an empty
    // pack would wrap round to a huge unsigned value.
    const bool laidOut = n >= 1 && n <= kLayouts;
    for (std::size_t j = 0; j < n && laidOut; ++j) {
      auto record = std::make_shared<BundleMeta>();
      record->id = stickers[j].id;
      record->background = stickers[j].asset_thumbnail_bg;
      record->imageUrl = stickers[j].asset_thumbnail;
      record->thumb = stickers[j].asset_thumbnail;
      record->state = stickers[j].state;
      // Leaves one layout active: for 3 stickers, k = 2 gives 3 == 3 and turns on parent 2, and
      // the other five go off. Repeating it for each sticker changes nothing further.
      for (std::size_t k = 0; k < kLayouts; ++k) SetActive(stickerBadgeParents[k], k + 1 == n);
      const auto& slots = stickerBadges[n - 1];
      // The scene may give a layout fewer slots than its number promises; stickers beyond them are
      // passed over.
      if (j >= slots.size()) continue;
      if (auto* badge = slots[j].get()) {
        // The tile gets its record before GetImage starts, because GetImage takes both picture
        // addresses from the tile's meta and ends at once when there is none.
        badge->InitWithData(record);
        StartRoutine(GetImage(int(j), slots[j]));
      }
    }
    engine::log::Info("=>HIDE UNUSED BADGES, numStickers[" + std::to_string(n) + "]");
    if (!laidOut) continue;
    const auto& slots = stickerBadges[n - 1];
    for (std::size_t j = 0; j < slots.size(); ++j) {
      auto* badge = slots[j].get();
      if (badge == nullptr) continue;
      // A layout may also hold more slots than stickers. With 3 stickers and 4 slots, indexes 0 to
      // 2 are enabled and 3 is disabled.
      if (j < n) {
        badge->Enable();
        engine::log::Info("=>SHOW THUMB, index[" + std::to_string(j) + "]");
      } else {
        badge->Disable();
        engine::log::Info("=>HIDE THUMB, index[" + std::to_string(j) + "]");
      }
    }
  }
}

namespace {
// Fetches "https:" + `address` into `target` of the slot; `done` is logged on success.
engine::Routine FetchSlotPicture(engine::Weak<StickerBadgeUI> badge, engine::Weak<engine::ui::Image> target,
                                 std::string address, std::string done) {
  using com::kelvane::utils::ImageLoader;
  using com::kelvane::utils::SpriteRef;
  const std::string url = "https:" + address;
  engine::log::Info("=>GetImage: downloadLink[" + url + "]");
  // Runs when the download ends, by which time the tile or its image may be gone, so both weak
  // references are tested again. A failed download leaves the current picture in place.
  ImageLoader::OnComplete put = [badge, target, url, done](SpriteRef s) {
    if (!s) {
      engine::log::Error("=>GetImage: the picture[" + url + "] did not download");
      return;
    }
    engine::log::Info(done);
    if (badge)
      if (auto* image = target.get()) image->sprite = CentredSprite(s);
  };
  // Named: g++ 12 destroys a temporary's captures in a co_await operand twice.
  engine::Routine fetch = ImageLoader::RoutineLoadSpriteURL(url, std::move(put));
  co_await fetch;
}
}  // namespace

// Loads the two pictures one after the other, the background first. The record is held here for
// the whole run, so its addresses stay valid if the tile is destroyed during the first download;
// the tile itself is tested again before its thumb is touched.
engine::Routine PackStickerCollectionUI::GetImage(int, engine::Weak<StickerBadgeUI> badge) {
  if (!badge) co_return;
  const BundleMetaRef record = badge->meta;
  if (!record) co_return;
  engine::Routine background = FetchSlotPicture(badge, badge->background, record->background, "Background downloaded");
  co_await background;
  if (!badge) co_return;
  engine::Routine logo = FetchSlotPicture(badge, badge->thumb, record->thumb, "Logo downloaded");
  co_await logo;
}

// Goes through all six layouts, not just the one on show, so pictures from a pack with another
// number of stickers are hidden as well.
void PackStickerCollectionUI::HideAllImages() {
  for (const auto& layout : stickerBadges)
    for (const auto& slot : layout)
      if (auto* badge = slot.get()) badge->HideImage();
}

void PackStickerCollectionUI::OnContinueButtonPress() {
  engine::log::Info("=>PackStickerCollectionUI::OnContinueButtonPress");
  // A hide does not stop the popup's routines, so the picture downloads still under way are ended
  // here, before HideAllImages below.
  StopAllRoutines();
  flags::StoreInt(flags::kAlreadyCollected, 0);
  Hide();
  if (auto* tracker = Zizedarurer::Instance())
    tracker->ARSuccessfulTriggerInteracted("Continue Playing", engine::prefs::GetString(flags::kCollectedPackName));
  HideAllImages();
  CloseCameraApp();
}

// Leaves by a deep link, where the continue button hides the popup and closes the camera view.
void PackStickerCollectionUI::GoToDOS() {
  flags::StoreInt(flags::kAlreadyCollected, 0);
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToDOS();
}

// Award popup and its sender.
void Pack3DAwardedSender::SendNotificationMessage(const std::string& id) {
  const std::string title = GetTitleFromId(id);
  engine::log::Info("=>Pack3DAwardedSender::SendNotificationMessage, title[" + title + "] id[" + id + "]");
  // An id the configuration does not name has no title: the sentence then ends on the sticker itself.
  std::string message = "You unlocked " + title;
  if (title.empty())
    if (const std::string* unnamed = ApplicationCopy::Copy().Find(copy_keys::DOS_BUG_UNLOCKED_SCREEN_DESCRIPTION))
      message = *unnamed;
  // Recorded on the shared DataManager before the unlock, so the id is already there when the
  // popup opens.
  if (DataManager* dm = DataManager::Instance()) dm->collectableStickerId = id;
  ApplicationData::Shared().UnlockCollectableSticker(id);
  // The award shows once the sticker is committed: a kill after its popup never takes it back.
  utils::TellOnceStored(
      *this,
      [this, message, id] {
        if (auto* popup = notificationUI.get())
          popup->ShowNotificationMessage(message, id);
        else
          engine::log::Error(std::string(kNoNotificationUI));
      },
      "TellAwardStored");
}

void Pack3DAwardedSender::SendNotifcation(const std::string& message, const std::string& deeplink) {
  SendNotifcationTo(notificationUI.get(), message, deeplink);
}

std::string Pack3DAwardedSender::GetTitleFromId(const std::string& id) {
  return GetStickerTitleLogged("Pack3DAwardedSender", id);
}

void Pack3DAwardUI::WireButtons() {
  Bind(continueButton, [this] { OnContinueButtonPress(); });
}

// Has two forms. A sticker listed in awardId shows its authored picture, with the tile giving only
// confetti; any other sticker is drawn by the tile, which is filled once the show completes.
void Pack3DAwardUI::ShowNotificationMessage(const std::string& message, const std::string& id) {
  ReadyParts();
  engine::log::Info("=>Pack3DAwardUI::ShowNotificationMessage, message[" + message + "] id[" + id + "]");
  if (auto* text = messageText.get()) text->text = message;
  // The popup is reused, so the flag and the pictures are reset for each award; otherwise a
  // picture from an earlier sticker would stay on beside the new one.
  is3DstickerAwarded = false;
  stickerId = id;
  for (const auto& picture : awardImage) SetActive(picture, false);
  // Stops at the shorter of the two lists, so an id without a picture entry counts as not listed.
  // There is no early exit: an id entered twice turns on both its pictures.
  for (std::size_t i = 0; i < awardId.size() && i < awardImage.size(); ++i)
    if (awardId[i] == id) {
      SetActive(awardImage[i], true);
      is3DstickerAwarded = true;
    }
  if (is3DstickerAwarded)
    if (auto* tile = badgeUI.get()) {
      tile->HideSpritesheet();
      tile->ShowConfetti();
    }
  // Reads stickerId and is3DstickerAwarded from the popup when the show completes, so both must be
  // set before this call.
  ShowThen([this] {
    PlaySound(sound_ids::kStickerUnlocked);
    if (!is3DstickerAwarded)
      if (auto* tile = badgeUI.get()) {
        tile->InitWithData(ApplicationData::Shared().GetBundleMetaFromId(stickerId));
        tile->Show();
      }
    StartConfetti();
  });
}

void Pack3DAwardUI::OnContinueButtonPress() {
  // The guard is cleared and the camera view closed only after the popup has hidden, and not at
  // all if the popup is destroyed first. Calling GoToDOS directly would close the view under a
  // popup still on screen.
  HideThen([this] { GoToDOS(); });
}

void Pack3DAwardUI::GoToDOS() {
  flags::StoreInt(flags::kAlreadyCollected, 0);
  CloseCameraApp();
}

}  // namespace com::kelvane::glowtide
