/*
 * Runs the medal menu from state changes: entering HTHMainMenu shows it and refills its rows, and
 * other states hide it. Its parts may be built late, so the fields can be empty for a long time;
 * the helpers and the setup skip empty references, which lets the same code run before and after
 * the build. Medal progress is read from the stored values on each showing, while collections and
 * medals come from the data manager and are matched to rows and tiles by position.
 */
#include "hunt/main_menu.hpp"

#include "bridge/deep_linker.hpp"
#include "bridge/native_bridge.hpp"
#include "bridge/zizedarurer.hpp"
#include "content/data_manager.hpp"
#include "content/medal_collection_config.hpp"
#include "content/medal_config.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/screen.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/button_animator.hpp"
#include "hunt/medal_collection_scrollable_list.hpp"
#include "hunt/medal_menu.hpp"
#include "hunt/medals.hpp"
#include "hunt/medals_keys.hpp"

namespace com::huntthehint {

namespace {
using com::kelvane::animation::AnimatorUtils;
using com::kelvane::glowtide::DataManager;

using State = com::kelvane::glowtide::ApplicationStates::State;
namespace hunt_keys = com::kelvane::glowtide::hunt_keys;

void Request(State s) {
  if (auto* machine = com::kelvane::utils::StateMachine::Instance()) machine->ChangeState(s);
}

void SetFlag(std::string_view key, int value) {
  engine::prefs::SetInt(key, value);
  engine::prefs::Save();
}

void ResetDeepLink() {
  if (auto* linker = com::kelvane::glowtide::DeepLinker::Instance()) linker->ResetDeepLink();
}

// An empty reference is skipped, which is what lets Start and Hide run on a menu whose parts are
// not built yet.
void SetShown(const engine::Weak<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.get()) g->SetActive(shown);
}

bool HuntIsLive() {
  auto* bridge = ::NativeBridge::Instance();
  return bridge != nullptr && bridge->isHTHLive;
}

// A complete row is coloured whole, otherwise only the slash and total are: 5 of 5 colours "5/5",
// while 2 of 5 leaves the "2" plain and colours "/5". An empty collection, 0 of 0, counts as
// complete.
std::string CountText(int counted, std::size_t total) {
  const std::string n = std::to_string(counted);
  const std::string t = std::to_string(total);
  if (static_cast<std::size_t>(counted) == total) return "<color=#ffae24>" + n + "/" + t + "</color>";
  return n + "<color=#ffae24>/" + t + "</color>";
}
}  // namespace

void MainMenu::Awake() {
  stateChange_ = com::kelvane::utils::StateMachine::OnStateChange.Connect(Life(), [this](State s) {
    // Before the first frame any state builds the parts, since Start has yet to set them up. After
    // it, only showing or configuring the menu does, so hiding an unbuilt menu costs no build.
    if (parts_ && !started_) BuildParts();
    OnStateChange(s);
  });
}

// The scene sets the fields right after the component is created, or when its parts are built.
void MainMenu::Start() {
  started_ = true;
  resMode = engine::screen::Height() < engine::screen::Width() ? 1 : 0;
  // Parts still to come are set up as they are built.
  SetUpParts();
  // Needed for a menu created while HTHMainMenu is already the current state; it also hides what
  // SetUpParts has just shown when another state is current.
  if (auto* machine = com::kelvane::utils::StateMachine::Instance()) OnStateChange(machine->currentState());
}

void MainMenu::BuildParts() {
  // The builder is moved out and the member cleared before the call, so EnsureBuilt finds nothing
  // left to build, even if called from within the builder. The explicit null matters, as a
  // moved-from std::function may still test true.
  const Parts build = std::move(parts_);
  parts_ = nullptr;
  build(*this);
  // Not started yet: its first frame sets it up as it does a menu built with the scene.
  if (!started_) return;
  // As that first frame and every state since left a menu never shown: set up, then hidden.
  SetUpParts();
  Hide();
}

void MainMenu::SetUpParts() {
  if (closeButton) close_ = closeButton->OnClickFinished.Connect(Life(), [this] { OnCloseButtonPress(); });
  SetShown(overlayGO, true);
  for (const auto& go : scoreBarGO) SetShown(go, false);
  SetShown(scoreBarGO[static_cast<std::size_t>(resMode)], true);
  DataManager* dm = DataManager::Instance();
  // Both panels go off first, so without a data manager or with the header switched off neither
  // stays up.
  for (const auto& go : scoreBarPanelGO) SetShown(go, false);
  if (dm != nullptr && dm->showResultsPointsHeader) SetShown(scoreBarPanelGO[static_cast<std::size_t>(resMode)], true);
}

void MainMenu::OnDestroy() {
  stateChange_.Reset();
  close_.Reset();
}

void MainMenu::OnStateChange(State s) {
  if (s == State::HTHMainMenu)
    Show();
  else
    Hide();
}

void MainMenu::Show() {
  // Must come first: everything below works on fields the build fills in. A late build ends in
  // Hide, and the rest of this method then turns the menu on.
  EnsureBuilt();
  if (auto* tracker = com::kelvane::glowtide::Zizedarurer::Instance()) tracker->ARBadgeCollectionScreen();
  if (ScoreBarHeaderUI* bar = scoreBar[static_cast<std::size_t>(resMode)].get()) bar->SetupScoreBar();
  SetShown(overlayGO, true);
  SetShown(uiGO, true);
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
  SetupMedals();
  const bool live = HuntIsLive();
  if (live) {
    DataManager* dm = DataManager::Instance();
    const std::string copy = dm != nullptr ? dm->hthCopy[DataManager::HTH_COPY_PLAY_BTN] : std::string();
    if (engine::ui::Text* t = playBtnText.get()) t->text = copy;
    if (engine::ui::Text* t = toolttipPlayBtnText.get()) t->text = copy;
  }
  // Set on every showing, so the button also goes away once the hunt is no longer live.
  SetShown(playTheGameButton, live);
}

void MainMenu::Hide() {
  SetShown(overlayGO, false);
  SetShown(uiGO, false);
  AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr);
}

void MainMenu::SetupMedals() {
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return;
  for (std::size_t c = 0; c < dm->configMedalCollections.size(); ++c) SetupRow(c);
}

// Row c and its tiles are looked up against the current configuration: rows or tiles it no longer has
// are left alone.
void MainMenu::SetupRow(std::size_t c) {
  // Callers must have checked the data manager and keep c within its collections, as SetupMedals
  // does; only the row list is checked here.
  DataManager* dm = DataManager::Instance();
  auto* list = medalCollectionScrollableList.get();
  if (list == nullptr || c >= list->medalCollectionList.size()) return;
  engine::GameObject* rowObject = list->medalCollectionList[c].get();
  MedalCollectionUI* row = rowObject != nullptr ? rowObject->GetComponent<MedalCollectionUI>() : nullptr;
  if (row == nullptr) return;
  rowObject->SetActive(true);
  const auto& collection = dm->configMedalCollections[c];
  const auto& medals = collection.collectionConfigMedals;
  int counted = 0;
  for (std::size_t m = 0; m < medals.size() && m < row->medalList.size(); ++m) {
    engine::GameObject* tileObject = row->medalList[m].get();
    MedalUI* tile = tileObject != nullptr ? tileObject->GetComponent<MedalUI>() : nullptr;
    if (tile == nullptr) continue;
    const auto& medal = medals[m];
    tile->showName = medal.name;
    // Name and started flag are filled in before SetupMedal, and the level is read after it; keep
    // that order.
    tile->hasStarted = engine::prefs::GetInt(hunt_keys::CurrentMedalXp(medal.id)) > 0;
    tile->SetupMedal(static_cast<int>(c), static_cast<int>(m), false);
    const int caught = engine::prefs::GetInt(hunt_keys::MedalCount(medal.id));
    const int level = tile->currentMedalLevel;
    // In a game-mode collection only the level counts. With two catches at level 0, such a medal
    // is not counted and shows its default picture, whereas in another collection it is counted
    // and shown active.
    if (collection.gameMode ? level >= 1 : (caught >= 1 || level > 0)) ++counted;
    const bool active = level >= 1 || (!collection.gameMode && caught >= 1);
    if (active)
      tile->LoadActiveImage(medal.activeMedalImageUrl, medal.id);
    else
      tile->LoadDefaultImage(medal.defaultMedalImageUrl, medal.id);
  }
  if (engine::ui::Text* t = row->collectedNumberText.get()) t->text = CountText(counted, medals.size());
}

void MainMenu::EnterQrCodeReader() {
  if (auto* tracker = com::kelvane::glowtide::Zizedarurer::Instance()) tracker->HTHPlayLiveNowButton();
  // The first entry goes through the load state and stores 1, so later presses ask for the scanner
  // directly until a close or the landing's medals button sets it back to 0.
  if (engine::prefs::GetInt(hunt_keys::kHasLoadedHTHQRCapture) == 0) {
    SetFlag(hunt_keys::kHasLoadedHTHQRCapture, 1);
    ResetDeepLink();
    Request(State::HTHLoad);
  } else {
    Request(State::HTHQRCapture);
  }
}

void MainMenu::OnCloseButtonPress() {
  ResetDeepLink();
  // With the flag at 1 the lobby is requested before the landing, and the second flag records that
  // the user came back this way. Otherwise the landing alone is requested.
  if (engine::prefs::GetInt(hunt_keys::kHasLoadedHTHQRCapture) == 1) {
    SetFlag(hunt_keys::kHasLoadedHTHQRCapture, 0);
    SetFlag(hunt_keys::kReturnFromHTHQRCapture, 1);
    // Applied in order at the end of the frame: the lobby scene loads, then the landing shows.
    Request(State::EverGreen);
  }
  Request(State::HuntTheHint);
}

void MainMenu::MedalSelected() { engine::log::Info("=>MainMenu::MedalSelected"); }

}  // namespace com::huntthehint
