/*
 * Drives the landing screen and the medal menu's tooltip as listeners on the state machine. Both
 * connect in Awake, then show or hide themselves as states arrive. Button presses write stored
 * flags first and request a state last, because the medal menu reads one of those flags to choose
 * its own next state. Whether the hunt is live is asked of the bridge afresh at each use.
 */
#include "hunt/hunt_landing.hpp"

#include "bridge/deep_linker.hpp"
#include "bridge/native_bridge.hpp"
#include "bridge/zizedarurer.hpp"
#include "content/content_keys.hpp"
#include "content/data_manager.hpp"
#include "content/medal_collection_config.hpp"
#include "content/medal_config.hpp"
#include "engine/prefs.hpp"
#include "engine/screen.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/button_animator.hpp"
#include "hunt/medal_menu.hpp"
#include "hunt/medals_keys.hpp"

namespace com::kelvane::glowtide {

namespace {
using animation::AnimatorUtils;
using State = ApplicationStates::State;
using utils::StateMachine;

void Request(State s) {
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(s);
}

// Saved at once, so the flag is already stored when a state change follows.
void SetFlag(std::string_view key, int value) {
  engine::prefs::SetInt(key, value);
  engine::prefs::Save();
}

void ResetDeepLink() {
  if (auto* linker = DeepLinker::Instance()) linker->ResetDeepLink();
}

void SetShown(const engine::Weak<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.get()) g->SetActive(shown);
}

void SetAllShown(const std::vector<engine::Weak<engine::GameObject>>& parts, bool shown) {
  for (const auto& part : parts) SetShown(part, shown);
}

// Without a bridge the hunt counts as not live, which puts the pre-game panel up and keeps the
// tooltip hidden.
bool HuntIsLive() {
  auto* bridge = NativeBridge::Instance();
  return bridge != nullptr && bridge->isHTHLive;
}

bool Landscape() { return engine::screen::Width() > engine::screen::Height(); }

// The user has no points and has caught no collectible of any collection.
bool NothingWonYet() {
  // Points alone settle it, so the medals are walked only at zero points; a missing configuration
  // then counts as nothing won.
  if (engine::prefs::GetInt(hunt_keys::kCurrentUserXp) > 0) return false;
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return true;
  for (const auto& collection : dm->configMedalCollections)
    for (const auto& medal : collection.collectionConfigMedals)
      if (engine::prefs::GetInt(hunt_keys::MedalCount(medal.id)) > 0) return false;
  return true;
}

}  // namespace

// --- landing screen -------------------------------------------------------------------------------

void HuntTheHintUI::Awake() {
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  // Indexes scoreBarGO, so it must stay 0 or 1. A square screen gives 0, and turning the device
  // later does not change it here.
  resMode = Landscape() ? 1 : 0;
}

// The scene sets the fields right after the component is created.
void HuntTheHintUI::Start() {
  if (closeButton) close_ = closeButton->OnClickFinished.Connect(Life(), [this] { OnCloseButtonPress(); });
  for (const auto& go : scoreBarGO) SetShown(go, false);
  SetShown(scoreBarGO[static_cast<std::size_t>(resMode)], true);
  ShowPanels();
}

void HuntTheHintUI::OnDestroy() {
  stateChange_.Reset();
  close_.Reset();
}

void HuntTheHintUI::ShowPanels() {
  const bool isLive = HuntIsLive();
  SetShown(live, isLive);
  SetShown(preGame, !isLive);
}

void HuntTheHintUI::OnStateChange(State s) {
  // Loading leaves the screen as it is; the play button has started its own hiding before it asks
  // for this state.
  if (s == State::HTHLoad) return;
  if (s == State::HuntTheHint)
    Show();
  else
    Hide();
}

void HuntTheHintUI::Show() {
  ShowPanels();
  // The score bar the landing was made with shows the user's points as they stand now.
  if (engine::GameObject* bar = scoreBarGO[static_cast<std::size_t>(resMode)].get())
    if (auto* score = bar->GetComponent<ScoreBarHeaderUI>()) score->ShowStanding();
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
  SetFlag(hunt_keys::kHthToMedals, 0);
}

void HuntTheHintUI::Hide() { AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr); }

void HuntTheHintUI::OnMedalsPressed() {
  // At 0, the medal menu's play button goes through HTHLoad first and its close button returns
  // here without passing the lobby.
  SetFlag(hunt_keys::kHasLoadedHTHQRCapture, 0);
  SetFlag(hunt_keys::kHthToMedals, 1);
  if (auto* tracker = Zizedarurer::Instance()) tracker->HthMainMenuMedals();
  ResetDeepLink();
  Request(State::HTHMainMenu);
}

void HuntTheHintUI::OnPlayTheGamePressed() {
  // Read once, so the branch taken and the value reported agree. When not live, a press changes
  // neither flags nor state.
  const bool isLive = HuntIsLive();
  if (isLive) {
    StartRoutine(HideScreenObjects(), "HideScreenObjects");
    SetFlag(hunt_keys::kHasLoadedHTHQRCapture, 1);
    SetFlag(hunt_keys::kHthToMedals, 0);
    ResetDeepLink();
    Request(State::HTHLoad);
  }
  if (auto* tracker = Zizedarurer::Instance()) tracker->HthMainMenuPlayGame(isLive);
}

engine::Routine HuntTheHintUI::HideScreenObjects() {
  Hide();
  co_await engine::NextFrame{};
}

void HuntTheHintUI::OnCloseButtonPress() {
  auto* bridge = NativeBridge::Instance();
  const bool pending = bridge != nullptr && bridge->mandatoryDownloadCheck;
  // A pending download diverts only the first close: with the flag at 0 the press stores 1 and
  // asks for MandatoryDownload; the next press reads 1 and goes to EverGreen.
  if (!pending || engine::prefs::GetInt(keys::kBeenAskedMandatoryDownload) != 0) {
    ResetDeepLink();
    Request(State::EverGreen);
    return;
  }
  SetFlag(keys::kBeenAskedMandatoryDownload, 1);
  Request(State::MandatoryDownload);
}

// --- medals tooltip -------------------------------------------------------------------------------

void SQSMedalsTooltipUI::Awake() {
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
}

void SQSMedalsTooltipUI::Start() {
  Hide();
  // A state entered before this component connected sends no further event, so the current one is
  // applied by hand.
  if (auto* machine = StateMachine::Instance()) OnStateChange(machine->currentState());
}

void SQSMedalsTooltipUI::OnDestroy() { stateChange_.Reset(); }

void SQSMedalsTooltipUI::Show() {
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
  SetAllShown(toolTipObjects, true);
}

void SQSMedalsTooltipUI::Hide() {
  AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr);
  SetAllShown(toolTipObjects, false);
}

void SQSMedalsTooltipUI::OnStateChange(State s) {
  switch (s) {
    case State::HTHMainMenu:
      if (HuntIsLive() && NothingWonYet())
        Show();
      else
        Hide();
      return;
    case State::HTHLoad:
      // The tooltip's visibility stays untouched here; the stored 1 lets the medal menu's play
      // button go straight to HTHQRCapture.
      SetFlag(hunt_keys::kHasLoadedHTHQRCapture, 1);
      return;
    default:
      Hide();
  }
}

}  // namespace com::kelvane::glowtide
