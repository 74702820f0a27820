/*
 * Runs the camera view's lobby from state machine changes. Entering EverGreen leads to
 * StartDelayed, at once or through a one-time callback from the tracking engine, and that routine
 * decides between a deep link, staying hidden and showing. Tile presses go the other way: LeaveFor
 * hides the lobby and requests the next state once the hide reports completion. The tilesOnShow
 * flag in DosModes follows each show and hide, and mandatoryDownloadCheck on the bridge is shared
 * by StartDelayed and Update.
 */
#include "screens/evergreen_ui.hpp"

#include <string>
#include <vector>

#include "bridge/deep_linker.hpp"
#include "bridge/native_bridge.hpp"
#include "bridge/zizedarurer.hpp"
#include "content/application_data.hpp"
#include "content/content_keys.hpp"
#include "content/data_manager.hpp"
#include "content/download/download_prompt_names.hpp"
#include "content/download/download_prompts.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/permissions/allow_camera_plugin.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/button_animator.hpp"
#include "screens/lobby_keys.hpp"
#include "screens/mandatory_download_question.hpp"
#include "showday/dos_modes.hpp"

namespace com::kelvane::glowtide {

using animation::AnimatorUtils;
using com::quenbury::glowtide::DownloadPacksUI;
using utils::StateMachine;
namespace log = engine::log;
using engine::ar::TrackingEngine;

namespace {
void Request(ApplicationStates::State s) {
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(s);
}
// If the object is gone, `done` is never called, so nothing essential may depend on it.
void HideAnimatorsOf(const engine::Weak<engine::GameObject>& go, AnimatorUtils::Callback done) {
  if (go) AnimatorUtils::HideAnimationsInObject(go.get(), std::move(done));
}
void TrackPage(const std::string& page, const std::string& contentName) {
  if (auto* tracker = Zizedarurer::Instance()) tracker->Track(page, {{"contentName", contentName}});
}
}  // namespace

void EvergreenUI::Awake() {
  // Subscribed here rather than in Start, so a state change arriving between the two is still
  // heard. The handler therefore has to cope with downloadPacksUI not being looked up yet.
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
}

void EvergreenUI::Start() {
  // The scene sets the fields after the component is created.
  if (closeButton) close_ = closeButton->OnClickFinished.Connect(Life(), [this] { OnCloseButtonPress(); });
  namespace names = com::quenbury::glowtide::prompt_names;
  engine::GameObject* go = engine::World::Find(names::kDownloadPacks);
  // A missing object and a missing component both end as null: the error is logged once and later
  // uses skip the prompt.
  downloadPacksUI = go != nullptr ? go->GetComponent<DownloadPacksUI>() : nullptr;
  if (!downloadPacksUI) log::Error("=>EvergreenUI, no DownloadPacksUI on [" + std::string(names::kDownloadPacks) + "]");
}

void EvergreenUI::OnDestroy() {
  SetTilesOnShow(false);
  stateChange_.Reset();
  close_.Reset();
  UnregisterTrackerStarted();
}

void EvergreenUI::UnregisterTrackerStarted() {
  // 0 stands for no registration. Resetting it makes a repeated call harmless and lets a later
  // entry register again.
  if (trackerStarted_ != 0) TrackingEngine::UnregisterStartedCallback(trackerStarted_);
  trackerStarted_ = 0;
}

void EvergreenUI::Update() {
  auto* machine = StateMachine::Instance();
  NativeBridge* bridge = NativeBridge::Instance();
  auto* camera = nativepermissions::AllowCameraPlugin::Instance();
  if (machine == nullptr || bridge == nullptr || camera == nullptr) return;
  // StartDelayed raises and clears this flag with no suspension in between, so this poll serves a
  // flag left raised by other code. It stays pending until the lobby state and the camera
  // permission are both there.
  if (machine->IsCurrentState(State::EverGreen) && camera->HasCameraPermissions() && bridge->mandatoryDownloadCheck) {
    machine->ChangeState(State::MandatoryDownload);
    bridge->mandatoryDownloadCheck = false;
  }
}

bool EvergreenUI::AnyPackCountsForBadge() const {
  const DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return false;
  // The two lists are read in parallel by index but may differ in length: with 5 flags and 3
  // packs, only indices 0 to 2 are checked.
  const std::size_t n = std::min(dm->NewStickersAvailable.size(), dm->configsPacks.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto& pack = dm->configsPacks[i];
    if (!dm->NewStickersAvailable[i] || !pack) continue;
    // A pack with new stickers counts unless it is COLLECTABLE and not yet collected. One that is
    // COLLECTABLE and already collected counts, as does one in another state.
    if (pack->state != ApplicationData::COLLECTABLE || pack->packHasBeenCollected) return true;
  }
  return false;
}

void EvergreenUI::OnStateChange(State currentState) {
  switch (currentState) {
    case State::EverGreen:
      // Counted before anything else, so a tile's hide still in progress finds a different number
      // when it completes and drops its request.
      ++entries_;
      if (DownloadPacksUI* prompt = downloadPacksUI.get()) prompt->HideUI();
      if (AnyPackCountsForBadge())
        ShowNewStickersBadge();
      else
        HideNewStickersBadge();
      ReturnToLobby();
      // Past NotInitialized there is no need to wait for the started callback. Before that, the
      // zero test keeps repeated entries down to one registration.
      if (TrackingEngine::GetInitState() != engine::ar::InitState::NotInitialized) {
        StartRoutine(StartDelayed(), "StartDelayed");
      } else if (trackerStarted_ == 0) {
        trackerStarted_ = TrackingEngine::RegisterStartedCallback([self = engine::Weak<EvergreenUI>(this)] {
          if (self) self->OnTrackerStarted();
        });
      }
      break;
    case State::MandatoryDownload:
      Hide();
      ShowDownloadUI();
      break;
    default:
      Hide();
      break;
  }
}

void EvergreenUI::OnTrackerStarted() {
  // Unregistering first makes the callback serve one start only.
  UnregisterTrackerStarted();
  StartRoutine(StartDelayed(), "StartDelayed");
}

engine::Routine EvergreenUI::StartDelayed() {
  co_await engine::WaitForSeconds(0.2);
  // Left before the wait was over: the lobby neither shows over another screen nor starts a link from there.
  auto* machine = StateMachine::Instance();
  // Read after the wait, because the state may have changed while the routine was suspended.
  const bool stillInLobby = machine != nullptr && machine->IsCurrentState(State::EverGreen);
  DeepLinker* linker = DeepLinker::Instance();
  // A deep link takes precedence and returns early, so the scanner flag, if set, stays for a later
  // pass.
  if (stillInLobby && linker != nullptr && linker->HasDeepLinkedContent()) {
    linker->StartDeepLinkedContent();
    co_return;
  }
  // The way back from the clue-hunt scanner passes through here on to the landing screen, which is
  // usually up before this wait is over: that pass uses the flag up either way.
  if (engine::prefs::GetInt(lobby_keys::kReturnFromHTHQRCapture) == 1) {
    Hide();
  } else if (!stillInLobby) {
    co_return;
  } else {
    Show();
    NativeBridge* bridge = NativeBridge::Instance();
    if (bridge != nullptr && engine::prefs::GetInt(keys::kBeenAskedMandatoryDownload) == 0) {
      bridge->mandatoryDownloadCheck = bridge->CheckForMandatoryDownload("main_menu");
      if (bridge->mandatoryDownloadCheck) {
        Request(State::MandatoryDownload);
        mandatory_download::MarkAsked();
        // Cleared after the request, otherwise Update could act on the same answer again.
        bridge->mandatoryDownloadCheck = false;
      }
    }
  }
  // Reached after both the scanner pass and a normal show, so one return from the scanner
  // suppresses the lobby only once.
  engine::prefs::SetInt(lobby_keys::kReturnFromHTHQRCapture, 0);
  engine::prefs::Save();
}

void EvergreenUI::Show() {
  // Set before the visibility update, since the show modes touch the tiles only while the lobby
  // counts as on show.
  SetTilesOnShow(true);
  if (DosModes* modes = DosModes::Instance()) modes->UpdateButtonVisibility();
  AnimatorUtils::ShowAnimatons(LobbyAnimators(), nullptr);
  NativeBridge* bridge = NativeBridge::Instance();
  if (hthPlayLiveNow) hthPlayLiveNow->SetActive(bridge != nullptr && bridge->isHTHLive);
}

void EvergreenUI::Hide() { HideLobby(nullptr); }

void EvergreenUI::HideLobby(AnimatorUtils::Callback done) {
  SetTilesOnShow(false);
  std::vector<animation::AnimatorBase*> animators = LobbyAnimators();
  // The predicate also acts: a hidden animator on an active object is reset on the spot, then
  // dropped. Of three animators with one already hidden, two are left to play the hide and carry
  // `done`.
  std::erase_if(animators, [](animation::AnimatorBase* a) {
    if (!a->isHidden) return false;
    if (a->gameObject().activeSelf()) a->ResetState();
    return true;
  });
  AnimatorUtils::HideAnimations(animators, std::move(done));
}

void EvergreenUI::SetTilesOnShow(bool onShow) {
  if (DosModes* modes = DosModes::Instance()) modes->tilesOnShow = onShow;
}

std::vector<animation::AnimatorBase*> EvergreenUI::LobbyAnimators() {
  std::vector<animation::AnimatorBase*> animators = AnimatorUtils::GetAnimators(&gameObject());
  // Without a DosModes instance no tile is filtered out.
  if (const DosModes* modes = DosModes::Instance())
    std::erase_if(animators, [modes](const animation::AnimatorBase* a) { return modes->IsTileLeftOff(a); });
  return animators;
}

void EvergreenUI::ReturnToLobby() {
  // All three popups share this callback, and Empty does nothing, so closing them has no
  // follow-up.
  auto empty = [self = engine::Weak<EvergreenUI>(this)] {
    if (self) self->Empty();
  };
  HideAnimatorsOf(collectedPopup, empty);
  HideAnimatorsOf(currentCollectionPopup, empty);
  HideAnimatorsOf(awardPopup, empty);
}

void EvergreenUI::ShowDownloadUI() {
  log::Info("=>EvergreenUI::ShowDownloadUI");
  if (downloadStickers) AnimatorUtils::ShowAnimatonsInObject(downloadStickers.get(), nullptr);
  if (DownloadPacksUI* prompt = downloadPacksUI.get()) prompt->ShowPacksDialog();
}

void EvergreenUI::HideDownloadUI() {
  log::Info("=>EvergreenUI::HideDownloadUI");
  HideAnimatorsOf(downloadStickers, nullptr);
}

void EvergreenUI::ShowNewStickersBadge() {
  if (newStickersBadge) newStickersBadge->SetActive(true);
}

void EvergreenUI::HideNewStickersBadge() {
  if (newStickersBadge) newStickersBadge->SetActive(false);
}

void EvergreenUI::OnHuntTheHintButtonPress() {
  if (auto* tracker = Zizedarurer::Instance()) tracker->HTHTileTapped();
  LeaveFor(State::HuntTheHint, nullptr);
}

void EvergreenUI::OnInteractiveButtonPress() {
  TrackPage("Tile Clicked from Camera Menu Screen", "Camera Menu Tile_Games");
  TrackPage("Camera Menu Screen", "Camera Screen");
  LeaveFor(State::Games, nullptr);
}

void EvergreenUI::OnStickersButtonPress() {
  const bool badge = newStickersBadge && newStickersBadge->activeSelf();
  log::Info(std::string("1.=>EvergreenUI:OnStickersButtonPress -> newStickersBadge.activeSelf = ") +
            (badge ? "True" : "False"));
  TrackPage("Tile Clicked from Camera Menu Screen", "Camera Menu Tile_Stickers");
  TrackPage("Sticker Menu Screen", "Sticker Menu Screen");
  const DataManager* dm = DataManager::Instance();
  // With no packs the press is still tracked, but the lobby stays up.
  if (dm == nullptr || dm->numPacks <= 0) return;
  const ApplicationData& model = ApplicationData::Shared();
  const BundleMetaList* waiting = ApplicationData::PackList(model.stickersToBeDownloaded, model.currentPackId);
  // The count is taken before leaving, so the later badge test doesn't read the list again after
  // the hide has begun. A null list counts as 0.
  const std::size_t n = waiting != nullptr ? waiting->size() : 0;
  LeaveFor(State::Packs, "=>EvergreenUI:GoToStickers[Packs]");
  if (n > 0) HideNewStickersBadge();
}

void EvergreenUI::LeaveFor(State next, const char* message) {
  // The entry number is copied at the press. If it was 3 and the lobby is entered again during the
  // hide, entries_ is 4 on completion and the request is dropped. If the component is gone by
  // then, the request still goes out. `message` is kept as a bare pointer, so it must outlive the
  // hide, as the string literal passed here does.
  HideLobby([self = engine::Weak<EvergreenUI>(this), entry = entries_, next, message] {
    if (message != nullptr) log::Info(message);
    if (self && self->entries_ != entry) {
      log::Info("=>EvergreenUI, the lobby was entered again while it hid: staying");
      return;
    }
    Request(next);
  });
}

void EvergreenUI::OnCloseButtonPress() {
  // The lobby isn't hidden first; closing is left entirely to the bridge.
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->CloseCameraApp();
}

}  // namespace com::kelvane::glowtide
