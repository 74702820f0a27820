/*
 * Runs the pack menu from state changes: entering Packs sets the marks, starts the reveal of the
 * buttons and shows the screen, while any other state hides it. A tapped pack becomes the model's
 * currentPackId, and the callback of the hide animation then requests the sticker instructions or
 * the download check. The marks come from the data manager's packs together with the model's lists
 * of downloaded and waiting stickers. Closing goes through the shared mandatory-download question.
 */
#include "screens/packs_ui.hpp"

#include <string>

#include "bridge/zizedarurer.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/button_animator.hpp"
#include "screens/mandatory_download_question.hpp"
#include "screens/pack_button_scrollable_list.hpp"
#include "showday/dos_modes.hpp"

namespace com::kelvane::glowtide {

using animation::AnimatorUtils;
using State = ApplicationStates::State;
using utils::StateMachine;
namespace log = engine::log;

namespace {
// A pack without a list counts like one with an empty list.
std::size_t CountOf(const ApplicationData::PerPackLists& lists, int pack) {
  const BundleMetaList* list = ApplicationData::PackList(lists, pack);
  return list != nullptr ? list->size() : 0;
}

const char* YesNo(bool b) { return b ? "True" : "False"; }

PackButtonScrollableList* ListOf(const engine::Weak<engine::GameObject>& menu) {
  return menu ? menu->GetComponent<PackButtonScrollableList>() : nullptr;
}
}  // namespace

void PacksUI::Awake() {
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
}

void PacksUI::Start() {
  // The scene sets the button after the component is created.
  if (closeButton) close_ = closeButton->OnClickFinished.Connect(Life(), [this] { OnCloseButtonPress(); });
}

void PacksUI::OnDestroy() {
  stateChange_.Reset();
  close_.Reset();
}

void PacksUI::OnStateChange(State s) {
  if (s != State::Packs) {
    Hide();
    return;
  }
  // The marks are set while the buttons are still waiting for their reveal, so they appear with
  // the current badges.
  MarkButtons();
  // On the screen, which is active: the list waits under the menu's panel, hidden until the show below.
  if (PackButtonScrollableList* list = ListOf(menu)) StartRoutine(list->DisplayButton(), "DisplayButton");
  Show();
}

void PacksUI::MarkButtons() {
  const DataManager* dm = DataManager::Instance();
  PackButtonScrollableList* list = ListOf(menu);
  if (dm == nullptr || list == nullptr) return;
  const ApplicationData& model = ApplicationData::Shared();
  // Both arrays are read at the same index, so the shorter one ends the loop: with 5 flags and 3
  // packs, 3 buttons are marked.
  const std::size_t n = std::min(dm->NewStickersAvailable.size(), dm->configsPacks.size());
  for (std::size_t i = 0; i < n; ++i) {
    const PackConfig* pack = dm->configsPacks[i].get();
    if (pack == nullptr) continue;
    const int p = static_cast<int>(i);
    const bool fresh = dm->NewStickersAvailable[i];
    const bool collected = pack->packHasBeenCollected;
    const std::size_t d = CountOf(model.downloadedStickersList, p);
    const std::size_t t = CountOf(model.stickersToBeDownloaded, p);
    log::Info("=>PacksUI::OnStateChange - NewStickersAvailable[" + std::string(YesNo(fresh)) + "] state[" +
              pack->state + "] packHasBeenCollected[" + YesNo(collected) + "] downloaded[" + std::to_string(d) +
              "] toBeDownloaded[" + std::to_string(t) + "]");
    const bool collectable = pack->state == ApplicationData::COLLECTABLE;
    // A pack still to be collected shows its collectable mark and no sticker badge, whatever the
    // flag and the two counts say.
    if (collectable && !collected) {
      list->ShowCollectable(p);
      list->HideNewStickerForPack(p);
      list->HideDownloadStickerForPack(p);
      continue;
    }
    // Fresh stickers count only for an active pack or a collected one; a coming-soon pack gets no
    // badge even when its flag is set.
    const bool badged = fresh && (pack->state == ApplicationData::ACTIVE || collectable);
    if (collectable || !badged) list->HideCollectable(p);
    // The two badges exclude each other. A fresh pack with nothing downloaded gets the
    // new-stickers mark; one with 8 downloaded and 3 waiting gets the download badge, reading +3.
    if (!badged) {
      list->HideNewStickerForPack(p);
      list->HideDownloadStickerForPack(p);
    } else if (d == 0) {
      list->ShowNewStickerForPack(p);
      list->HideDownloadStickerForPack(p);
    } else {
      list->HideNewStickerForPack(p);
      list->ShowDownloadStickerForPack(p, static_cast<int>(t));
    }
  }
}

void PacksUI::Show() {
  log::Info("1.=>PacksUI:Show()");
  if (DosModes* modes = DosModes::Instance()) modes->UpdateButtonVisibility();
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
}

void PacksUI::Hide() { AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr); }

void PacksUI::StickersButtonPress(int packId) {
  ApplicationData& model = ApplicationData::Shared();
  const DataManager* dm = DataManager::Instance();
  // Refused before anything changes: a bad index leaves currentPackId, the tracking and the screen
  // as they were.
  if (dm == nullptr || packId < 0 || static_cast<std::size_t>(packId) >= dm->configsPacks.size() ||
      !dm->configsPacks[static_cast<std::size_t>(packId)]) {
    log::Error("=>PacksUI:StickersButtonPress, no pack[" + std::to_string(packId) + "]");
    return;
  }
  // Set ahead of the state change, because code of the later screens, such as the sponsor logos,
  // finds its pack through this index.
  model.currentPackId = packId;
  const std::string& id = dm->configsPacks[static_cast<std::size_t>(packId)]->id;
  if (auto* tracker = Zizedarurer::Instance()) tracker->Track("Sticker Pack Selection", {{"contentName", "Sticker Pack_" + id}});
  const std::size_t waiting = CountOf(model.stickersToBeDownloaded, packId);
  log::Info("1.=>PacksUI:OnStickersButtonPress -> packId[" + std::to_string(packId) + "] stickersToBeDownloaded[" +
            std::to_string(waiting) + "]");
  // The animation's callback may come after this screen is gone, so it holds the screen weakly and
  // then requests no state.
  const engine::Weak<PacksUI> self(this);
  // The way is chosen at the tap, from the count at that moment, and not again when the animation
  // calls back.
  if (waiting == 0) {
    AnimatorUtils::HideAnimationsInObject(&gameObject(), [self] {
      if (self) self->GoToStickers();
    });
    return;
  }
  AnimatorUtils::HideAnimationsInObject(&gameObject(), [self] {
    if (self) self->GoToDownload();
  });
  // Runs at once, without waiting for the animation; MarkButtons decides the badge anew the next
  // time Packs is entered.
  if (PackButtonScrollableList* list = ListOf(menu)) list->HideNewStickerForPack(packId);
}

void PacksUI::GoToStickers() {
  log::Info("=>PacksUI:GoToStickers[StickersInstructions]");
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(State::StickersInstructions);
}

void PacksUI::GoToDownload() {
  log::Info("=>PacksUI:GoToDownload[DownloadStickerPackCheck]");
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(State::DownloadStickerPackCheck);
}

void PacksUI::OnCloseButtonPress() {
  log::Info("1=>PacksUI::OnCloseButtonPress, Change State to EverGreen");
  mandatory_download::AskOnceOrReturnToLobby("=>PacksUI::OnCloseButtonPress, ");
}

}  // namespace com::kelvane::glowtide
