/*
 * Fills the badge popups from the content model and moves the user from one to the next. The
 * senders are singletons that find their popup through a weak reference and choose its text; the
 * popups inherit showing, hiding and button binding from CollectionPopup. The pack overviews all
 * start from DataManager's collectablePackIndex, which picks the badge list in ApplicationData. A
 * follow-up popup is opened by a routine that notes the app's state, waits, and goes on only if
 * that state still holds. On the way back to the scanner the stored flags kAlreadyCollected and
 * kIgnoreScanning are set to 0, so a new exit path has to deal with both.
 */
#include "collection/badge_popups.hpp"

#include <algorithm>
#include <cctype>

#include "bridge/deep_linker.hpp"
#include "bridge/zizedarurer.hpp"
#include "collection/dos_flags.hpp"
#include "collection/pack_collection_sender.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "framework/settings/once_stored.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/image_loader.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "showday/dos_screens.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace flags = dos_flags;
using com::kelvane::animation::AnimatorUtils;

std::string Upper(std::string s) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}
void SetActive(const engine::Weak<engine::GameObject>& go, bool on) {
  if (auto* o = go.get()) o->SetActive(on);
}
void StartDeepLinkToQrCodeReader() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToQrCodeReader();
}
Zizedarurer* Tracker() { return Zizedarurer::Instance(); }
bool IsWebAddress(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

// The chain's next popup waits a moment after a press; the host may send the app to another screen in it.
// It comes only where it was asked for, not over that screen, whose button it would take the user away from.
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;
// Callers read `asked` from Headed() before their wait and call this after it. On a mismatch the
// popup is dropped, not put off: the calling routine ends and nothing tries again.
bool StillWhere(State asked, std::string_view popup) {
  if (StateMachine::Headed() == asked) return true;
  engine::log::Info("=>" + std::string(popup) + " not shown: the app left the screen it was asked on");
  return false;
}

// The content model's list of the pack of the last collected badge; null when there is no such pack.
const BundleMetaList* CollectedPackList() {
  // A missing DataManager gives null without a log, a missing pack gives null with one. A non-null
  // result therefore also tells the caller that DataManager exists, which GetCurrentCollection
  // relies on.
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return nullptr;
  const BundleMetaList* list = ApplicationData::PackList(ApplicationData::Shared().stickersList, dm->collectablePackIndex);
  if (list == nullptr)
    engine::log::Error("=>collection popups, no pack[" + std::to_string(dm->collectablePackIndex) + "] in the model");
  return list;
}
}  // namespace

// Badge-collected popup.
void PackCollectionUI::WireButtons() {
  Bind(continueButtonAnimator, [this] { OnContinueButtonPress(); });
  Bind(closeButtonAnimator, [this] { OnCloseButtonPress(); });
  Bind(viewBadgesButtonAnimator, [] {
    if (auto* sender = PackCollectionSender::Instance()) sender->OpenCurrentCollectionPopup();
  });
}

PackCollectionUI::Title PackCollectionUI::SplitTitle(const std::string& title) {
  Title t;
  // The limit counts bytes, not letters, so an accented title in UTF-8 reaches it sooner than its
  // length on screen suggests.
  if (title.size() <= kTitleLineLimit) {
    t.single = Upper(title);
    return t;
  }
  t.doubleLine = true;
  std::size_t k = std::string::npos;
  // Index 20 is included because the space itself is dropped: a space there still leaves a first
  // line of exactly 20. Later hits overwrite k, so the last one wins. "Golden Gate Bridge Walk"
  // (23 long) has spaces at 6, 11 and 18 and becomes "GOLDEN GATE BRIDGE" and "WALK". Nothing
  // limits the length of the second line.
  for (std::size_t i = 0; i <= kTitleLineLimit && i < title.size(); ++i)
    if (title[i] == ' ') {
      engine::log::Info("=>WE HAVE A SPACE AT [" + std::to_string(i) + "]");
      k = i;
    }
  if (k == std::string::npos) {
    t.line1 = Upper(title.substr(0, kTitleLineLimit));
    t.line2 = Upper(title.substr(kTitleLineLimit));
  } else {
    t.line1 = Upper(title.substr(0, k));
    t.line2 = Upper(title.substr(k + 1));
  }
  return t;
}

// Sets every text, picture and button before Show(), since the popup object is reused and would
// otherwise come up with parts of the last badge. An id without a title gives an empty single
// line. ReadyParts has to come first, as the parts written to here may not have been made yet.
void PackCollectionUI::ShowNotificationMessage(const std::string& message, const std::string& id,
                                               const std::string& sponsorUrl) {
  ReadyParts();
  ApplicationData& model = ApplicationData::Shared();
  const std::string title = model.GetStickerTitleFromId(id).value_or("");
  engine::log::Info("=>PackCollectionUI::ShowNotificationMessage, title[" + title + "] length[" +
                    std::to_string(title.size()) + "] limit[" + std::to_string(kTitleLineLimit) + "]");
  const Title t = SplitTitle(title);
  SetActive(singleParent, !t.doubleLine);
  SetActive(doubleParent, t.doubleLine);
  if (t.doubleLine) {
    if (auto* l1 = titleTxtDoubleL1.get()) l1->text = t.line1;
    if (auto* l2 = titleTxtDoubleL2.get()) l2->text = t.line2;
  } else if (auto* single = titleTxtSingle.get()) {
    single->text = t.single;
  }
  if (auto* text = messageText.get()) text->text = message;
  SetActive(dosInstructions, false);
  // The placeholder goes in before the download starts, so the previous sponsor's picture does not
  // stay up while the new one loads or after it fails.
  if (auto* image = img.get()) image->sprite = placeHolder;
  if (!sponsorUrl.empty()) LoadSponsorImage(sponsorUrl);

  // A badge whose trigger id is "towel" gets the prize variant: Continue and the ad mark at the
  // top right. Any other badge, also one with no trigger id, gets View Badges instead, and the
  // sponsor ad if a URL came with it. Exactly one of the two buttons is on.
  const bool prizeVariant = model.GetDosTriggerIdFromBadgeId(id).value_or("") == "towel";
  SetActive(continueButton, prizeVariant);
  SetActive(viewBadgesButton, !prizeVariant);
  SetActive(adMarkTopRight, prizeVariant);
  SetActive(adSponsor, !prizeVariant && !sponsorUrl.empty());
  Show();
  SetUpStickerBadge(id);
}

void PackCollectionUI::LoadSponsorImage(const std::string& url) {
  if (!IsWebAddress(url)) {
    engine::log::Error("=>PackCollectionUI::LoadSponsorImage, not a web address[" + url + "], the placeholder stays");
    return;
  }
  StartRoutine(FetchSponsor(url), "FetchSponsor");
}

// The URL is taken by value because the coroutine goes on after LoadSponsorImage has returned,
// when a reference to the caller's string could dangle.
engine::Routine PackCollectionUI::FetchSponsor(std::string url) {
  using com::kelvane::utils::ImageLoader;
  ImageLoader::OnComplete put = [this](com::kelvane::utils::SpriteRef s) {
    if (!s) {
      engine::log::Error("=>PackCollectionUI::LoadSponsorImage, the sponsor picture did not load");
      return;
    }
    if (auto* image = img.get())
      image->sprite =
          std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{s->name, s->width, s->height, s->pivot, s->texture});
  };
  // Named: g++ 12 destroys a temporary's captures in a co_await operand twice.
  engine::Routine fetch = ImageLoader::RoutineLoadSpriteURL(std::move(url), std::move(put));
  co_await fetch;
}

// Overrides the base so that ShowNotificationWithDeepLink, which calls Show(), also gets the
// overlay, sound and confetti. The overlay animates on its own call next to the popup; sound and
// confetti wait for the popup's own show animations to report back.
void PackCollectionUI::Show() {
  ReadyParts();
  if (auto* overlay = overlayGO.get()) AnimatorUtils::ShowAnimatonsInObject(overlay, nullptr);
  ShowThen([this] {
    PlaySound(sound_ids::kStickerUnlocked);
    StartConfetti();
  });
}

void PackCollectionUI::Hide() {
  ReadyParts();
  if (auto* overlay = overlayGO.get()) AnimatorUtils::HideAnimationsInObject(overlay, nullptr);
  CollectionPopup::Hide();
}

void PackCollectionUI::SetUpStickerBadge(const std::string& id) {
  ReadyParts();
  auto* badge = badgeUI.get();
  if (badge == nullptr) return;
  badge->meta = ApplicationData::Shared().GetBundleMetaFromId(id);
  badge->Show();
}

void PackCollectionUI::OnContinueButtonPress() {
  ReadyParts();
  engine::log::Info("=>PackCollectionUI::OnContinueButtonPress");
  if (auto* tracker = Tracker())
    tracker->ARSuccessfulTriggerInteracted("Continue", engine::prefs::GetString(flags::kCollectedPackName));
  // HideThen does not go through this class's Hide(), so the overlay has to be sent away here as
  // well. Without this line it would stay over the lobby.
  if (auto* overlay = overlayGO.get()) AnimatorUtils::HideAnimationsInObject(overlay, nullptr);
  // The lobby link starts from the hide callback, so the popup has finished hiding before the app
  // changes screen.
  HideThen([] {
    if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToLobby();
  });
}

void PackCollectionUI::GoToDOS() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToDOS();
}

// Opener of the current collection.
void DebugPackCurrentCollectionButton::OpenPopup() {
  // The counts are taken at the press, and the popup opened 0.7 seconds later shows these, not
  // fresh ones.
  GetCurrentCollection();
  StartRoutine(OpenAfterWait(), "OpenPopup");
}

engine::Routine DebugPackCurrentCollectionButton::OpenAfterWait() {
  const State asked = StateMachine::Headed();
  co_await engine::WaitForSeconds(0.7);
  if (!StillWhere(asked, "PackCurrentCollectionUI")) co_return;
  if (auto* sender = PackCurrentCollectionSender::Instance())
    sender->SendNotificationMessage(currentNumStickersCollected, totalNumStickersCollected, packCollectionTitle);
}

// Resets all three fields before looking anything up, so a missing pack leaves zeros and an empty
// title, not the previous pack's values. The total covers every collectable entry of the pack, the
// prize included, which is why the messages built from it subtract one.
void DebugPackCurrentCollectionButton::GetCurrentCollection() {
  currentNumStickersCollected = 0;
  totalNumStickersCollected = 0;
  packCollectionTitle.clear();
  const BundleMetaList* list = CollectedPackList();
  if (list == nullptr) return;
  const ApplicationData& model = ApplicationData::Shared();
  for (const auto& m : *list) {
    if (!m || m->state != ApplicationData::COLLECTABLE) continue;
    ++totalNumStickersCollected;
    if (model.HasBeenCollected(m->id)) ++currentNumStickersCollected;
  }
  DataManager* dm = DataManager::Instance();
  // DataManager needs no null check here, since CollectedPackList has already returned a list. A
  // negative index turns into a huge unsigned number in the cast and fails the size check below.
  const auto index = static_cast<std::size_t>(dm->collectablePackIndex);
  if (index < dm->configsPacks.size() && dm->configsPacks[index]) packCollectionTitle = dm->configsPacks[index]->title;
}

// Current-collection sender.
void PackCurrentCollectionSender::SendNotificationMessage(int current, int total, const std::string&) {
  PackCurrentCollectionUI* popup = notificationUI.get();
  if (popup == nullptr) {
    engine::log::Error("=>PackCurrentCollectionSender::SendNotificationMessage, " + std::string(kNoNotificationUI));
    return;
  }
  Zizedarurer* tracker = Tracker();
  // `total` includes the prize, so there are three cases. With a total of 6, a count of 5 means
  // only one entry is left: the call to the prize point appears, with the award flag set for
  // Continue. A count of 6 reads "all 5 Badges", and a count of 3 reads "3/5". The award case must
  // be tested first, or it would fall through to the progress text and read "5/5".
  if (total == current + 1) {
    if (tracker != nullptr) tracker->BadgeSetCompletionScreen();
    popup->ShowNotificationMessage(
        "You collected all the Badges! Scan the final code at the Prize Pickup Point to collect a Zezuv Uvadi! "
        "While Supplies Last",
        true, "");
  } else if (current == total) {
    popup->ShowNotificationMessage(
        "You collected all " + std::to_string(total - 1) + " Badges and redeemed the towel too!", false, "");
  } else {
    if (tracker != nullptr) tracker->ARBadgeCollectionScreen();
    popup->ShowNotificationMessage("You collected " + std::to_string(current) + "/" + std::to_string(total - 1) +
                                       " Badges!\nHead to the Prize Pickup Point when you got \u2018em all!",
                                   false, "");
  }
}

void PackCurrentCollectionSender::SendNotifcation(const std::string& message, const std::string& deeplink) {
  SendNotifcationTo(notificationUI.get(), message, deeplink);
}

std::string PackCurrentCollectionSender::GetTitleFromId(const std::string& id) {
  return GetStickerTitleLogged("PackCurrentCollectionSender", id);
}

// Current-collection popup.
void PackCurrentCollectionUI::WireButtons() {
  Bind(continueButton, [this] { OnContinueButtonPress(); });
}

// The award flag is kept because it decides, at the later Continue press, whether the redeem popup
// follows or the scanner opens. The slots receive their badges in SetUpStickerBadgeMeta before the
// loop below shows them.
void PackCurrentCollectionUI::ShowNotificationMessage(const std::string& message, bool awardFlag,
                                                      const std::string& awardId) {
  ReadyParts();
  award3DSticker = awardFlag;
  id3DSticker = awardId;
  engine::log::Info("=>PackCurrentCollectionUI::ShowNotificationMessage, message[" + message + "]");
  SetUpStickerBadgeMeta();
  if (auto* text = messageText.get()) text->text = message;
  if (auto* text = buttonText.get()) text->text = "Continue";
  for (const auto& slot : stickerBadges)
    if (auto* badge = slot.get()) badge->Show();
  ShowThen([this] { PlaySound(sound_ids::kDosNotification); });
}

void PackCurrentCollectionUI::SetUpStickerBadgeMeta() {
  ReadyParts();
  ReadySlots();
  const BundleMetaList* list = CollectedPackList();
  const std::size_t n = list != nullptr ? list->size() : 0;
  engine::log::Info("=>COUNT = " + std::to_string(n));
  engine::log::Info("=>GO size = " + std::to_string(kSlots));
  for (std::size_t i = 0; i < kSlots; ++i) SetActive(stickerBadgesGO[i], i < n);
  if (list == nullptr) return;
  // `slot` moves on only when a badge is placed, so skipped entries leave no gap: with collectable
  // entries at 0, 2 and 3 ahead of the prize, slots 0, 1 and 2 are filled. Writing `m + 1 < n`
  // instead of `m < n - 1` keeps an empty list from wrapping around to a huge bound. Badges beyond
  // the twelfth slot are left out.
  std::size_t slot = 0;
  // The last meta is the prize: it takes no slot.
  for (std::size_t m = 0; m + 1 < n && slot < kSlots; ++m) {
    const BundleMetaRef& meta = (*list)[m];
    if (!meta || meta->state != ApplicationData::COLLECTABLE) continue;
    if (auto* badge = stickerBadges[slot].get()) badge->InitWithData(meta);
    ++slot;
  }
}

void PackCurrentCollectionUI::OnContinueButtonPress() {
  engine::log::Info("=>PackCurrentCollectionUI::OnContinueButtonPress");
  // Has to come before StartRoutine below, or it would stop the routine just started. It also
  // drops a redeem popup still waiting from an earlier press, so two presses do not open it twice.
  StopAllRoutines();
  if (auto* tracker = Tracker()) tracker->ARBadgeCollectionScreenInteracted("Continue");
  // This branch leaves kIgnoreScanning, the close button and the instructions alone, because the
  // chain is not over: the Continue button of PackBadgesCompleteRedeemUI restores them.
  if (award3DSticker) {
    StartRoutine(OpenCompleteRedeem(), "OpenCompleteRedeem");
    Hide();
    flags::StoreInt(flags::kAlreadyCollected, 0);
    return;
  }
  SetCloseButton(dosMainUI.get(), true);
  flags::StoreInt(flags::kAlreadyCollected, 0);
  Hide();
  engine::log::Info("=>PackCurrentCollectionUI::OnContinueButtonPress, Go back to QR Code Reader!");
  StartDeepLinkToQrCodeReader();
  flags::StoreInt(flags::kIgnoreScanning, 0);
  SetInstructions(dOSIntructionsUI.get(), true);
}

engine::Routine PackCurrentCollectionUI::OpenCompleteRedeem() {
  // The state is read before the wait on purpose; read afterwards, it would match itself and the
  // check would mean nothing.
  const State asked = StateMachine::Headed();
  co_await engine::WaitForSeconds(1.0);
  if (!StillWhere(asked, "PackBadgesCompleteRedeemUI")) co_return;
  if (auto* sender = PackBadgesCompleteRedeemSender::Instance()) sender->SendNotificationMessage();
}

void PackCurrentCollectionUI::GoToDOS() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToDOS();
}

// Complete-redeem sender and popup.
void PackBadgesCompleteRedeemSender::SendNotificationMessage() {
  engine::log::Info("=>Pack3DAwardedSender::SendNotificationMessage, BADGE COLLECTION COMPLETE REDEEM");
  if (auto* popup = notificationUI.get())
    popup->ShowNotificationMessage(
        "You collected all the Badges!\nScan the final code at the Prize Pickup Point to collect a Zezuv Uvadi!*");
  else
    engine::log::Error(std::string(kNoNotificationUI));
}

// Unlike the overload without arguments, this one changes what the user owns: it records the id in
// DataManager, unlocks the sticker and then announces it. The title is captured by value in the
// message, as the callback may run after this call has returned, and the popup is looked up only
// when the callback runs.
void PackBadgesCompleteRedeemSender::SendNotificationMessage(const std::string& id) {
  const std::string title = GetTitleFromId(id);
  if (DataManager* dm = DataManager::Instance()) dm->collectableStickerId = id;
  ApplicationData::Shared().UnlockCollectableSticker(id);
  // Shown once the sticker is committed: a kill after the popup never takes it back.
  utils::TellOnceStored(
      *this,
      [this, message = "You unlocked " + title] {
        if (auto* popup = notificationUI.get()) popup->ShowNotificationMessage(message);
      },
      "TellUnlockStored");
}

void PackBadgesCompleteRedeemSender::SendNotifcation(const std::string& message, const std::string& deeplink) {
  SendNotifcationTo(notificationUI.get(), message, deeplink);
}

std::string PackBadgesCompleteRedeemSender::GetTitleFromId(const std::string& id) {
  return GetStickerTitleLogged("PackBadgesCompleteRedeemSender", id);
}

void PackBadgesCompleteRedeemUI::WireButtons() {
  Bind(continueButton, [this] { OnContinueButtonPress(); });
}

void PackBadgesCompleteRedeemUI::ShowNotificationMessage(const std::string& message) {
  ReadyParts();
  engine::log::Info("=>PackBadgesCompleteRedeemUI::ShowNotificationMessage, message[" + message + "]");
  if (auto* text = messageText.get()) text->text = message;
  is3DstickerAwarded = true;
  ShowThen([this] {
    PlaySound(sound_ids::kStickerUnlocked);
    StartConfetti();
  });
}

void PackBadgesCompleteRedeemUI::OnContinueButtonPress() {
  engine::log::Info("=>PackBadgesCompleteRedeemUI::OnContinueButtonPress");
  if (auto* tracker = Tracker()) tracker->BadgeSetRewardCollection();
  // Only the move to the scanner waits for the hide animation. The lines below do not depend on
  // it, so the flags are stored even if the popup is destroyed before it has hidden, in which case
  // HideThen skips its callback.
  HideThen([this] { GoToDOS(); });
  SetCloseButton(dOSMainUI.get(), true);
  SetInstructions(dOSIntructionsUI.get(), true);
  flags::StoreInt(flags::kAlreadyCollected, 0);
  flags::StoreInt(flags::kIgnoreScanning, 0);
}

// Opens the QR code reader, whereas the methods of the same name in the other two popups follow
// the DOS deep link. The flag is cleared here too, so a direct call does not depend on
// OnContinueButtonPress.
void PackBadgesCompleteRedeemUI::GoToDOS() {
  flags::StoreInt(flags::kAlreadyCollected, 0);
  engine::log::Info("=>PackBadgesCompleteRedeemUI::GoToDOS");
  StartDeepLinkToQrCodeReader();
}

}  // namespace com::kelvane::glowtide
