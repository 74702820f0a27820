/*
 * Fills, opens and closes the clue hunt's popups and turns their button presses into state
 * changes. A sender's call puts its texts in place and then runs the shared Show, which settles
 * the medal's indices, looks the medal up, prepares the tile and opens the popup, with the virtual
 * steps filling in what differs between popups. The medal's picture is either borrowed at once or
 * brought in by a routine that may finish after the popup is up. State listeners made in Awake
 * close a popup when the hunt moves on without its buttons, and OnDestroy drops them.
 */
#include "hunt/hint_popups.hpp"

#include "bridge/zizedarurer.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/audio/sound_ids.hpp"
#include "framework/state/state_machine.hpp"
#include "hunt/hint_scanner_keys.hpp"
#include "hunt/main_menu.hpp"
#include "hunt/medals.hpp"
#include "hunt/medals_image_cache.hpp"

namespace com::huntthehint {

namespace {
namespace keys = hunt_keys;
namespace cache = com::kelvane::glowtide::medals_image_cache;
namespace sound_ids = com::kelvane::glowtide::sound_ids;
using com::kelvane::glowtide::DataManager;
using com::kelvane::glowtide::MedalConfig;
using com::kelvane::glowtide::Zizedarurer;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

// Without a state machine the request is dropped, so a button press then only closes its popup.
void Request(State state) {
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(state);
}
Zizedarurer* Tracker() { return Zizedarurer::Instance(); }
// The markup colours the whole amount: 50 gives a gold "+50 POINTS". Zero is written out too, as
// "+0 POINTS", which a clue code scanned again before its clue is found can lead to.
std::string Points(int xp) { return "<color=#F7AE0D>+" + std::to_string(xp) + " POINTS</color>"; }

// The medal at two positions of the current configuration; none when either is out of range (stored
// indices outlive the configuration they were found in).
const MedalConfig* MedalAt(int c, int m) {
  DataManager* dm = DataManager::Instance();
  // Positions count from 0, so with two collections c = 2 is already out of range. The pointer
  // returned leads into the configuration's own list and must not be kept across a wait.
  if (dm == nullptr || c < 0 || m < 0 || static_cast<std::size_t>(c) >= dm->configMedalCollections.size()) return nullptr;
  const auto& medals = dm->configMedalCollections[static_cast<std::size_t>(c)].collectionConfigMedals;
  return static_cast<std::size_t>(m) < medals.size() ? &medals[static_cast<std::size_t>(m)] : nullptr;
}

// A template because the popups hold both Text and TextPro labels; a label that is gone is
// skipped.
template <typename T>
void SetText(const engine::Weak<T>& text, const std::string& value) {
  if (auto* t = text.get()) t->text = value;
}
}  // namespace

// Shared steps.

void HintHuntPopup::Show() {
  // The indices must be settled first: the lookup, the menu tile search and the download routine
  // all read these two fields.
  if (TakesStoredIndices()) {
    collectionIndex = engine::prefs::GetInt(keys::kCurrentCollectionIndex, 0);
    medalIndex = engine::prefs::GetInt(keys::kCurrentMedalIndex, 0);
  }
  const MedalConfig* medal = MedalAt(collectionIndex, medalIndex);
  if (medal == nullptr)
    engine::log::Warning("=>HintHuntPopup::Show, no medal at [" + std::to_string(collectionIndex) + "][" +
                         std::to_string(medalIndex) + "]");
  // With no medal the id and the reported name are empty and the tile's picture is left alone, but
  // the popup still opens with its texts.
  medalId = medal != nullptr ? medal->id : std::string();
  MedalUI* tile = medalUI.get();
  if (tile != nullptr) tile->medalId = medalId;
  // Reported before the popup opens, so overrides that keep the name have it ready for their
  // button handlers.
  Report(medal != nullptr ? medal->name : std::string());
  if (tile != nullptr && medal != nullptr) {
    if (tile->imageDownloaded) {
      tile->hasStarted = true;
      tile->displayShowName = false;
      tile->SetUpPopupMedal(MenuTilePicture(), collectionIndex, medalIndex);
    } else {
      // The loading picture stands in until the routine delivers the real one.
      if (auto* image = tile->imageShow.get()) image->sprite = tile->loadingImage;
      StartRoutine(downloadActiveImage(), "downloadActiveImage");
    }
  }
  // Runs with or without a medal, after the tile's own set-up, so what an override puts on the
  // tile comes last.
  AfterTileSetUp();
  ShowThen([this] { OnShow(); });
}

void HintHuntPopup::ShowConfettiAndSound() {
  PlaySound(sound_ids::kStickerUnlocked);
  StartConfetti();
}

// The popup's own tile is passed over, since it may carry the same indices and would only hand
// back its own picture. Null when the menu is gone or no tile matches.
std::shared_ptr<engine::ui::Sprite> HintHuntPopup::MenuTilePicture() const {
  // The medal menu's tile for the same medal, found by its indices among the kept menu's tiles.
  MainMenu* menu = hthMainMenuUI.get();
  if (menu == nullptr) return nullptr;
  for (MedalUI* tile : menu->gameObject().GetComponentsInChildren<MedalUI>(true))
    if (tile != medalUI.get() && tile->medalCollectionIndex == collectionIndex && tile->medalIndex == medalIndex)
      return tile->showImage;
  return nullptr;
}

// Looks the medal up anew, takes its picture from the cached file or the network, and hands the
// result to the tile. Both branches fill the same local, which lives in the routine's frame and so
// outlasts the waits.
engine::Routine HintHuntPopup::downloadActiveImage() {
  const MedalConfig* medal = MedalAt(collectionIndex, medalIndex);
  if (medal == nullptr) co_return;
  // Copies: a configuration may replace the records while the picture arrives.
  const std::string id = medal->id;
  const std::string url = medal->activeMedalImageUrl;
  const std::string uniqueId = medal->UniqueIdActive();
  cache::Picture picture;
  // A cached file is used only when it is there; a missing one is fetched again.
  const std::string cached = cache::CachedPath(id, true, url);
  if (!cached.empty()) {
    engine::Routine load = cache::Load(cached, picture);
    co_await load;
  } else {
    engine::Routine fetch = cache::Fetch(id, true, uniqueId, url, picture);
    co_await fetch;
  }
  OnActiveMedalThumbLoaded(picture.sprite);
}

void HintHuntPopup::SetActiveMedalThumb(const std::shared_ptr<engine::ui::Sprite>& picture) {
  MedalUI* tile = medalUI.get();
  // A load that brought no picture ends here, leaving the loading picture on the tile.
  if (!picture || tile == nullptr) return;
  tile->showImage = picture;
  if (auto* image = tile->imageShow.get()) {
    image->sprite = picture;
    image->SetEnabled(true);
  }
  tile->hasStarted = true;
  tile->displayShowName = false;
  tile->SetupMedal(collectionIndex, medalIndex, true);
}

// The clue-detected popup.

void QRCodeDetectedPopupUI::Awake() {
  // Going back to the scanner by any route closes this popup. A host link does so too, as the
  // scanner answers HTHLoad by asking for HTHQRCapture.
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    if (state == State::HTHQRCapture) Hide();
  });
}

void QRCodeDetectedPopupUI::Start() { Bind(huntThisHintButton, [this] { OnHuntThisHintButtonPress(); }); }

void QRCodeDetectedPopupUI::OnDestroy() {
  // The listener captures this object, so it is cut off before the base class tears down.
  stateConnection_.Reset();
  HintHuntPopup::OnDestroy();
}

void QRCodeDetectedPopupUI::ShowNotificationMessage(const std::string& message, int basicXp) {
  engine::log::Info("=>QRCodeDetectedPopupUI::ShowNotificationMessage, message[" + message + "] basicXp[" +
                    std::to_string(basicXp) + "]");
  // The message given is only logged; the text shown comes from the configured copy, read at each
  // opening so that a newer configuration takes effect.
  DataManager* dm = DataManager::Instance();
  SetText(messageText, dm != nullptr ? dm->hthCopy[DataManager::HTH_COPY_SCANNING_POPUP_POSITIVE] : std::string());
  SetText(awardedXP, Points(basicXp));
  Show();
}

void QRCodeDetectedPopupUI::ShowNotificationWithDeepLink(const std::string& message, const std::string&) {
  SetText(messageText, message);
  Show();
}

// Show calls this once per opening, so each opening counts as one successful trigger.
void QRCodeDetectedPopupUI::Report(const std::string& name) {
  medalName = name;
  if (auto* tracker = Tracker()) tracker->ARSuccessfulTrigger(name);
}

void QRCodeDetectedPopupUI::OnShow() { ShowConfettiAndSound(); }

void QRCodeDetectedPopupUI::OnHuntThisHintButtonPress() {
  // The listener reacts only to HTHQRCapture, so the move to HTHFindTheClue would leave the popup
  // open without this.
  Hide();
  Request(State::HTHFindTheClue);
}

// The clue-found popup.

void ClueFoundPopupUI::Awake() {
  // HTHQRCapture does not close this popup, unlike the clue-detected one, so both of its buttons
  // hide it themselves.
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    // The host's link into the hunt starts it afresh, as a newly built scene would: no praise for an earlier
    // find stays over the scanner.
    if (state == State::HTHLoad) Hide();
  });
}

void ClueFoundPopupUI::OnDestroy() {
  stateConnection_.Reset();
  HintHuntPopup::OnDestroy();
}

void ClueFoundPopupUI::Start() {
  Bind(keepPlayingButton, [this] { OnKeepPlayingButtonPress(); });
  Bind(viewMedalsButton, [this] { OnViewMedalsButtonPress(); });
}

void ClueFoundPopupUI::ShowNotificationMessage(const std::string& message, int bonusXp) {
  engine::log::Info("=>ClueFoundPopupUI::ShowNotificationMessage, message[" + message + "] bonusXp[" +
                    std::to_string(bonusXp) + "]");
  SetText(messageText, message);
  SetText(awardedXP, Points(bonusXp) + " ");
  Show();
}

void ClueFoundPopupUI::ShowNotificationWithDeepLink(const std::string&, const std::string&) { Show(); }

void ClueFoundPopupUI::OnShow() {
  ShowConfettiAndSound();
  // Clears the stored flag that the scanner raises while it confirms a code.
  keys::StoreInt(keys::kIgnoreBackButton, 0);
}

void ClueFoundPopupUI::OnKeepPlayingButtonPress() {
  Hide();
  if (auto* tracker = Tracker()) tracker->CaughtCluePopupKeepPlaying();
  // On this state the scanner shows its lines again and clears its ignore-scanning flag, so the
  // next code can be read.
  Request(State::HTHQRCapture);
}

void ClueFoundPopupUI::OnViewMedalsButtonPress() {
  Hide();
  if (auto* tracker = Tracker()) tracker->CaughtCluePopupViewMedals();
  Request(State::HTHMainMenu);
}

// The collectible-caught popup.

void BobCollectedPopupUI::Awake() {
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    if (state == State::HTHLoad) Hide();  // as the clue-found popup
  });
}

void BobCollectedPopupUI::OnDestroy() {
  stateConnection_.Reset();
  HintHuntPopup::OnDestroy();
}

void BobCollectedPopupUI::Start() {
  Bind(keepPlayingButton, [this] { OnKeepPlayingButtonPress(); });
  Bind(viewMedalsButton, [this] { OnViewMedalsButtonPress(); });
}

void BobCollectedPopupUI::ShowNotificationMessage(const std::string& message, const std::string& typeBob,
                                                  const std::string& description) {
  engine::log::Info("=>BobCollectedPopupUI::ShowNotificationMessage, message[" + message + "]");
  SetText(messageText, message);
  SetText(descriptionText, description);
  SetText(typeCommonText, typeBob);
  Show();
}

void BobCollectedPopupUI::ShowNotificationWithDeepLink(const std::string&, const std::string&) { Show(); }

// The name kept here is sent again with whichever button closes the popup.
void BobCollectedPopupUI::Report(const std::string& name) {
  medalName = name;
  if (auto* tracker = Tracker()) tracker->ARSuccessfulTrigger(name);
}

void BobCollectedPopupUI::OnShow() {
  ShowConfettiAndSound();
  keys::StoreInt(keys::kIgnoreBackButton, 0);
}

void BobCollectedPopupUI::OnKeepPlayingButtonPress() {
  Hide();
  // medalName is the one Report stored at the latest opening; it is empty if no medal was found
  // then.
  if (auto* tracker = Tracker()) tracker->ARSuccessfulTriggerInteractedSQS("CATCH MORE BOBS", medalName);
  Request(State::HTHQRCapture);
}

void BobCollectedPopupUI::OnViewMedalsButtonPress() {
  Hide();
  if (auto* tracker = Tracker()) tracker->ARSuccessfulTriggerInteractedSQS("View Collection", medalName);
  Request(State::HTHMainMenu);
}

// The medal-detail popup.

void BobClickedOnPopupUI::Awake() {
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    // As the clue-found popup; closed as its button closes it, so that a medal tile opens it again.
    if (state == State::HTHLoad) OnCloseButtonPress();
  });
}

void BobClickedOnPopupUI::OnDestroy() {
  stateConnection_.Reset();
  HintHuntPopup::OnDestroy();
}

void BobClickedOnPopupUI::Start() { Bind(closeButton, [this] { OnCloseButtonPress(); }); }

void BobClickedOnPopupUI::ShowNotificationMessage(int cIndex, int mIndex, const std::string& message,
                                                  const std::string& typeBob, const std::string& description,
                                                  engine::Color color) {
  engine::log::Info("=>BobClickedOnPopupUI::ShowNotificationMessage, message[" + message + "]");
  // Stored before Show, which reads it through AfterTileSetUp.
  bobColor = color;
  SetText(messageText, message);
  SetText(descriptionText, description);
  // Show keeps these because TakesStoredIndices is false here; the stored ones belong to the last
  // recognised code, not to the tapped medal.
  collectionIndex = cIndex;
  medalIndex = mIndex;
  SetText(typeCommonText, typeBob);
  Show();
}

// Opens on the indices of the previous detail, or on [0][0] if there was none.
void BobClickedOnPopupUI::ShowNotificationWithDeepLink(const std::string&, const std::string&) { Show(); }

// Tints the tile's background with the colour given by the caller, even when the medal was not
// found.
void BobClickedOnPopupUI::AfterTileSetUp() {
  if (MedalUI* tile = medalUI.get())
    if (auto* background = tile->imageMedal.get()) background->color = bobColor;
}

void BobClickedOnPopupUI::OnCloseButtonPress() {
  Hide();
  // The flag must be cleared on every way out, which is why the state listener closes through this
  // method and not through Hide alone.
  if (DataManager* dm = DataManager::Instance()) dm->hasBeenClickedOn = false;
}

}  // namespace com::huntthehint
