/*
 * Takes a scanned code through to a stored badge and its popup. The code is matched to a sticker
 * id, then the bonus unlock, the badge and the guard settings are written as one batch, and the
 * tracker and popup hear of it after that. The stored alreadyCollected flag is the guard: a
 * collection sets it to 1 here, and a later trigger stores no badge until a popup's way out has
 * put it back to 0. View Badges then reads the stored pack name and takes one of two roads, chosen
 * by the popup's prizeTriggered.
 */
#include "collection/pack_collection_sender.hpp"

#include <algorithm>
#include <cctype>

#include "bridge/deep_linker.hpp"
#include "bridge/zizedarurer.hpp"
#include "collection/badge_popups.hpp"
#include "collection/dos_flags.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "framework/settings/once_stored.hpp"
#include "showday/dos_screens.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace flags = dos_flags;
constexpr const char* kTag = "=>PackCollectionSender::SendNotificationMessage";

// Sizes are compared first, so std::equal cannot run past the end of `b`. The casts matter because
// toupper is undefined for a negative char. "ab1" equals "AB1", while "ab" does not equal "ab1".
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Null for a missing DataManager or an index outside the list, and also when the entry itself is
// null, so callers test one pointer for all of these.
const PackConfig* ConfiguredPack(const DataManager* dm, int index) {
  if (dm == nullptr || index < 0 || index >= static_cast<int>(dm->configsPacks.size())) return nullptr;
  return dm->configsPacks[static_cast<std::size_t>(index)].get();
}
}  // namespace

// The model's own lookup goes first; the scan runs only if that finds nothing, and then the first
// match in list order wins. Stickers without a code are skipped, so an empty trigger cannot match
// them here.
std::optional<std::string> PackCollectionSender::FindBadgeId(const std::string& dosTriggerId) {
  ApplicationData& model = ApplicationData::Shared();
  if (auto id = model.GetIdFromDosTriggerId(dosTriggerId)) return id;
  // The content model accepts codes in any case; the badge is then the one it matched.
  for (const auto& list : model.stickersList) {
    if (!list) continue;
    for (const auto& m : *list)
      if (m && !m->dosTriggerId.empty() && SameIgnoringCase(m->dosTriggerId, dosTriggerId)) return m->id;
  }
  return std::nullopt;
}

// Walks the lists from the back and passes over null lists, empty lists and lists whose last entry
// is null. With {a, b}, {c}, {} the answer is c.
std::optional<std::string> PackCollectionSender::PrizeBadgeId() {
  const auto& lists = ApplicationData::Shared().stickersList;
  for (auto it = lists.rbegin(); it != lists.rend(); ++it)
    if (*it && !(*it)->empty() && (*it)->back()) return (*it)->back()->id;
  return std::nullopt;
}

void PackCollectionSender::SendNotificationMessage(const std::string& dosTriggerId) {
  engine::assets::UnloadUnusedAssets();
  engine::log::Info(std::string(kTag) + ", dosTriggerId[" + dosTriggerId + "]");
  ApplicationData& model = ApplicationData::Shared();
  DataManager* dm = DataManager::Instance();
  const auto found = FindBadgeId(dosTriggerId);
  // Without a badge or a pack there is nothing to collect: the scanner takes codes again.
  if (!found || dm == nullptr || dm->configsPacks.empty()) {
    engine::log::Error(std::string(kTag) + ", ERROR, " + (found ? "no pack configured" : "no badge carries") +
                       " dosTriggerId[" + dosTriggerId + "]");
    flags::StoreInt(flags::kIgnoreScanning, 0);
    return;
  }
  const std::string& id = *found;
  SetCloseButton(dosMainUI.get(), false);
  PackCollectionUI* popup = notificationUI.get();
  bool collected = false;
  std::string message;
  {
    // The badge, its bonus content and the flags that steer the popups are stored in one commit: a kill
    // between them would leave a bonus unlocked for a badge not collected, or the reverse.
    engine::prefs::SaveBatch wholeCollection;
    // Overwritten by each trigger that gets this far, even with none, because OpenDosBonusContent
    // later opens whatever is held here.
    bonusContentId = model.GetDosBonusContentIdFromId(id);
    if (bonusContentId) {
      const bool isPack = std::any_of(dm->configsPacks.begin(), dm->configsPacks.end(),
                                      [&](const PackConfigRef& p) { return p && p->id == *bonusContentId; });
      if (isPack)
        model.UnlockCollectablePack(*bonusContentId);
      else
        model.UnlockCollectableSticker(*bonusContentId);
    }

    const auto prize = PrizeBadgeId();
    const bool prizeTriggered = prize && id == *prize;
    // Written for false as well as true, so an ordinary badge clears what an earlier prize badge
    // left on the popup.
    if (popup != nullptr) popup->prizeTriggered = prizeTriggered;
    if (prizeTriggered) engine::log::Info("=>Yes, you have scanned the BONUS BADGE");

    if (engine::prefs::GetInt(flags::kAlreadyCollected, 0) != 0) {
      engine::log::Error(std::string(kTag) + ", ERROR, Sticker not recognised id[" + id + "]");
    } else {
      flags::StoreInt(flags::kAlreadyCollected, 1);
      const std::string title = GetTitleFromId(id);
      dm->collectablePackIndex = model.GetPackNumFromStickerId(id);
      if (const PackConfig* pack = ConfiguredPack(dm, dm->collectablePackIndex))
        flags::StoreString(flags::kCollectedPackName, pack->id);
      message = "You unlocked TITLE[" + title + "] ID[" + id + "] DOS TRIGGER ID[" + dosTriggerId + "]";
      model.UnlockCollectableSticker(id);
      flags::StoreString(flags::kGoToPackThatContainsStickerId, id);
      collected = true;
    }
  }
  // The host hears of the trigger and the user sees the badge only once the badge is stored: a kill
  // after either never takes back what they were told. The popup then finds the badge collected.
  utils::TellOnceStored(
      *this,
      [this, id, message, collected] {
        // Stands before the `collected` test, so a trigger refused by the guard is still reported
        // but opens no popup.
        if (auto* tracker = Zizedarurer::Instance()) tracker->ARSuccessfulTrigger(id);
        if (!collected) return;
        const std::string sponsorUrl = ApplicationData::Shared().GetSponsorUrlFromId(id).value_or("");
        if (PackCollectionUI* shown = notificationUI.get())
          shown->ShowNotificationMessage(message, id, sponsorUrl);
        else
          engine::log::Error(std::string(kTag) + ", " + std::string(kNoNotificationUI));
      },
      "TellBadgeCollected");
}

void PackCollectionSender::OpenCurrentCollectionPopup() {
  engine::log::Info("=>PackCollectionSender::OpenCurrentCollectionPopup");
  const std::string packName = engine::prefs::GetString(flags::kCollectedPackName);
  if (auto* tracker = Zizedarurer::Instance()) tracker->ARSuccessfulTriggerInteracted("View Badges", packName);
  SetCloseButton(dosMainUI.get(), false);
  PackCollectionUI* popup = notificationUI.get();
  if (popup == nullptr) {
    engine::log::Error("=>PackCollectionSender::OpenCurrentCollectionPopup, " + std::string(kNoNotificationUI));
    return;
  }
  if (!popup->prizeTriggered) {
    popup->Hide();
    engine::assets::UnloadUnusedAssets();
    if (auto* opener = currentCollectionUI.get()) opener->OpenPopup();
    return;
  }
  // The flag is cleared after the call, so it still reads true while the continue action runs.
  popup->OnContinueButtonPress();
  popup->prizeTriggered = false;
}

void PackCollectionSender::OpenDosBonusContent() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkedContentWithId(bonusContentId.value_or(""));
}

std::string PackCollectionSender::GetTitleFromId(const std::string& id) {
  return GetStickerTitleLogged("PackCollectionSender", id);
}

}  // namespace com::kelvane::glowtide
