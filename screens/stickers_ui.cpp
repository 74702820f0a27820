#include "screens/stickers_ui.hpp"

#include <string>

#include "ar/ar_anchor_controller.hpp"
#include "bridge/deep_linker.hpp"
#include "capture/picture_ui.hpp"
#include "content/application_data.hpp"
#include "content/content_keys.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/button_animator.hpp"
#include "screens/sponsor_logos.hpp"
#include "screens/stickers_carousel.hpp"

namespace com::kelvane::glowtide {

using com::kelvane::animation::AnimatorUtils;
using utils::State;
using utils::StateMachine;
namespace log = engine::log;

namespace {
void RequestState(State state) {
  if (StateMachine* machine = StateMachine::Instance()) machine->ChangeState(state);
}

// An unset or destroyed object is skipped, so callers pass scene references without testing them.
void SetActive(const engine::Weak<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

// The data manager asks about pack `p`'s waiting stickers (its new-stickers flag): a coming-soon pack's
// are not offered.
bool Offered(int p) {
  const DataManager* dm = DataManager::Instance();
  return dm != nullptr && p >= 0 && static_cast<std::size_t>(p) < dm->NewStickersAvailable.size() &&
         dm->NewStickersAvailable[static_cast<std::size_t>(p)];
}

// The title of the current pack's configuration; none when that pack is not configured.
const engine::SharedText* CurrentPackTitle() {
  const DataManager* dm = DataManager::Instance();
  if (dm == nullptr || dm->applicationData == nullptr) return nullptr;
  const int pack = dm->applicationData->currentPackId;
  if (pack < 0 || pack >= static_cast<int>(dm->configsPacks.size()) || !dm->configsPacks[static_cast<std::size_t>(pack)]) {
    log::Warning("=>StickersUI::ShowStickers, no configured pack[" + std::to_string(pack) + "]");
    return nullptr;
  }
  return &dm->configsPacks[static_cast<std::size_t>(pack)]->title;
}
}  // namespace

void StickersUI::Awake() {
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  anchorConnection_ =
      ar::ARAnchorController::OnAnchorChanged.Connect(Life(), [this](engine::GameObject* a) { OnAnchorChanged(a); });
}

void StickersUI::Start() {
  if (backButton) backConnection_ = backButton->OnClickFinished.Connect(Life(), [this] { OnBackButtonPress(); });
  ForceHide();
}

void StickersUI::OnDestroy() {
  stateConnection_.Reset();
  anchorConnection_.Reset();
  backConnection_.Reset();
}

// Looked up anew on each call; null when the rail object is unset, gone or has no
// StickersCarousel, so callers test the result.
StickersCarousel* StickersUI::Rail() const {
  return stickersCarousel ? stickersCarousel->GetComponent<StickersCarousel>() : nullptr;
}

// A state without a case hides the screen, so a new state that should keep it up needs its own
// case. VideoRecording is one: the panel stays as it is, with the rail cut to its current cell and
// the mode selector off, until ShowStickers restores both.
void StickersUI::OnStateChange(State state) {
  switch (state) {
    case State::StickersInstructions:
      Hide();
      if (engine::prefs::GetInt(keys::kHasShownEvergreenIntro) == 1) {
        ShouldShowInstructions();
      } else {
        // The intro returns to this state, which then goes on to the instructions.
        engine::prefs::SetInt(keys::kHasShownEvergreenIntro, 1);
        // The flag is stored and saved before the intro is requested, so the return to
        // StickersInstructions reads 1 and does not ask for the intro again.
        engine::prefs::Save();
        RequestState(State::EvergreenIntro);
      }
      break;
    case State::Stickers:
    case State::Sticker:
    case State::PictureEnd:
      ShowStickers();
      break;
    case State::DownloadStickerPackCheck:
      ShowDownloadUI();
      // Comes last because it may request another state; nothing of the download prompt is set up
      // after that request.
      LeaveAnEmptyDownloadCheck();
      break;
    case State::PictureStart:
      ForceHide();
      break;
    case State::VideoRecording:
      if (StickersCarousel* rail = Rail()) rail->showOnlyCurrentItem();
      SetActive(captureModeSelector, false);
      break;
    default:
      Hide();
      break;
  }
}

// A check of a pack with nothing left to download asks nothing and would leave the user on the bare camera
// with no way on (a link whose id names no sticker ends here with the first pack current): its stickers
// come up instead, or the lobby when the pack has none. So does a check of a pack whose waiting stickers
// are not offered for download (a coming-soon pack the host links to), though the packs menu, which shows
// the pack as coming soon, stands in for the lobby.
void StickersUI::LeaveAnEmptyDownloadCheck() {
  const ApplicationData& model = ApplicationData::Shared();
  const int p = model.currentPackId;
  const BundleMetaList* waiting = ApplicationData::PackList(model.stickersToBeDownloaded, p);
  const bool anyWaiting = waiting != nullptr && !waiting->empty();
  if (anyWaiting && Offered(p)) return;
  const BundleMetaList* stickers = ApplicationData::PackList(model.stickersList, p);
  const bool any = stickers != nullptr && !stickers->empty();
  log::Warning("=>StickersUI: pack[" + std::to_string(p) + "] " +
               (anyWaiting ? "offers none of its stickers for download" : "has nothing to download") + "; on to " +
               (any ? "its stickers" : anyWaiting ? "the packs menu" : "the lobby"));
  RequestState(any ? State::StickersInstructions : anyWaiting ? State::Packs : State::EverGreen);
}

void StickersUI::ShowStickers() {
  log::Info("=>StickersUI::ShowStickers");
  if (packTitleText)
    if (const engine::SharedText* title = CurrentPackTitle()) packTitleText->text = *title;
  if (StickersCarousel* rail = Rail()) rail->showAllItems();
  HideContent();
  SetActive(touchBlocker, true);
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
  SetActive(captureModeSelector, true);
  if (auto* sponsor = engine::World::FindFirst<SponsoredLogoUI>()) sponsor->ShowSponsorButton();
  if (auto* picture = engine::World::FindFirst<PictureUI>()) picture->Show();
}

void StickersUI::HideStickers() {
  if (StickersCarousel* rail = Rail()) rail->hideAllItems();
  HideContent();
  SetActive(touchBlocker, false);
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
  SetActive(captureModeSelector, false);
}

void StickersUI::ShowDownloadUI() {
  HideContent();
  SetActive(touchBlocker, true);
  if (downloadStickers) AnimatorUtils::ShowAnimatonsInObject(downloadStickers.get(), nullptr);
  SetActive(captureModeSelector, true);
}

void StickersUI::ShowInstructions() {
  HideContent();
  // The back button is exempt from the hide, so the user can still leave while waiting for an
  // anchor.
  AnimatorUtils::HideAnimationsInObjectWithException(&gameObject(), nullptr, backButtonAnimator.get());
}

// An anchor that already stands makes the instructions needless. A missing application or anchor
// controller counts as no anchor, and OnAnchorChanged then moves the screen on.
void StickersUI::ShouldShowInstructions() {
  auto* app = utils::ApplicationController::Instance();
  const ar::ARAnchorController* anchors = app != nullptr ? app->arAnchorController.get() : nullptr;
  if (anchors != nullptr && anchors->previousAnchor() != nullptr)
    ChangeToStickers();
  else
    ShowInstructions();
}

void StickersUI::ChangeToStickers() { StartRoutine(ChangeToStickersAtEndOfFrame(), "ChangeToStickers"); }

// This is started from inside state and anchor event handlers; waiting for the end of the frame
// lets them return before the next state is requested.
engine::Routine StickersUI::ChangeToStickersAtEndOfFrame() {
  co_await engine::EndOfFrame{};
  RequestState(State::Stickers);
}

void StickersUI::Hide() {
  HideContent();
  AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr);
}

// Resets the animations where Hide plays them out; used for the initial state and when a picture
// starts.
void StickersUI::ForceHide() {
  HideContent();
  AnimatorUtils::ResetAnimationsInObject(&gameObject());
}

// Leaves the rail and the mode selector alone; callers that want those changed do it themselves.
void StickersUI::HideContent() {
  SetActive(instructions, false);
  SetActive(touchBlocker, false);
}

void StickersUI::OnBackButtonPress() {
  log::Info(">>> Pressed back button from stickers");
  log::Info("=>StickersUI::OnBackButtonPress, Change State to Packs");
  // The link is reset before Packs is requested, so listeners to that state change run after the
  // reset.
  if (DeepLinker* linker = DeepLinker::Instance()) linker->ResetDeepLink();
  RequestState(State::Packs);
}

void StickersUI::OnStickersButtonPress() { RequestState(State::Stickers); }

// Acts only while the instructions are waiting. A cleared anchor, or one placed in another state,
// changes nothing here.
void StickersUI::OnAnchorChanged(engine::GameObject* anchor) {
  const StateMachine* machine = StateMachine::Instance();
  if (anchor != nullptr && machine != nullptr && machine->IsCurrentState(State::StickersInstructions)) ChangeToStickers();
}

}  // namespace com::kelvane::glowtide
