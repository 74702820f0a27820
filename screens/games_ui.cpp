/*
 * Turns application state changes into what the games menu shows, and user choices into requests
 * for the next state. A chosen game is kept in selectedMeta while the state goes to
 * GameInstructions, through EvergreenIntro and back. Then the game is announced at once if an
 * anchor already exists, or after the next anchor change, and GameStarted is requested.
 * InstructionsGameUI hears the same announcement, fills in the game's text, and hides again on the
 * next state change. The stored game id links the start of a game to the report made when the back
 * button leaves it.
 */
#include "screens/games_ui.hpp"

#include <array>
#include <string>
#include <string_view>

#include "ar/ar_anchor_controller.hpp"
#include "bridge/zizedarurer.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_base.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/button_animator.hpp"
#include "games/game_round.hpp"
#include "games/whackamole/mallet.hpp"
#include "scenes/scene_names.hpp"
#include "screens/games_hero_carousel.hpp"
#include "screens/lobby_keys.hpp"
#include "screens/mandatory_download_question.hpp"

namespace com::kelvane::glowtide {

using animation::AnimatorUtils;
using utils::StateMachine;
namespace log = engine::log;

namespace {
// Without a state machine the request is dropped, so callers need no check of their own.
void Request(ApplicationStates::State s) {
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(s);
}

void DestroyNamed(std::string_view name) {
  if (engine::GameObject* go = engine::World::FindIncludingInactive(name)) engine::World::Destroy(go);
}

// The built-in games whose exit is reported, with where each keeps the round and score it leaves.
struct ReportedGame {
  std::string_view id;
  // Called at the moment of the report, so the values are those at exit and not those at startup.
  GameRound (*round)();
};
constexpr std::array<ReportedGame, 4> kReportedGames = {{{"evergreen_baseball", &BaseballRound},
                                                         {"evergreen_football", &FootballRound},
                                                         {"evergreen_whackamole", &WhackAMoleRound},
                                                         {"evergreen_basketball", &BasketballRound}}};
// Game ids start with "evergreen_"; the analytics texts use what follows.
constexpr std::size_t kGameIdPrefix = 10;
}  // namespace

void GamesUI::Awake() {
  // These events are static and can outlast this screen, while the handlers capture `this`;
  // OnDestroy therefore resets each connection.
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  anchorChanged_ =
      ar::ARAnchorController::OnAnchorChanged.Connect(Life(), [this](engine::GameObject* a) { OnAnchorChanged(a); });
  heroSelected_ =
      ui::GamesHeroCarouselItem::OnItemSelected.Connect(Life(), [this](BundleMetaRef m) { OnItemSelected(m); });
}

void GamesUI::Start() {
  // The scene sets the button after the component is created.
  if (backButton) back_ = backButton->OnClickFinished.Connect(Life(), [this] { OnBackButtonPress(); });
  HideContent();
}

void GamesUI::OnDestroy() {
  stateChange_.Reset();
  anchorChanged_.Reset();
  heroSelected_.Reset();
  back_.Reset();
}

void GamesUI::OnStateChange(State currentState) {
  switch (currentState) {
    case State::GameStarted:
    case State::GameReposition:
      ShowGame();
      break;
    case State::Games:
      ShowGames();
      break;
    case State::GameInstructions:
      Hide();
      // GameInstructions is entered twice per chosen game. The first entry finds the flag false,
      // sets it and goes to the intro; the intro's continue button returns here, where the flag is
      // true, is cleared for the next game, and the placement step runs. Setting it before the
      // request keeps it right however soon the state comes back.
      if (!hasShownEvergreenIntro) {
        hasShownEvergreenIntro = true;
        Request(State::EvergreenIntro);
      } else {
        hasShownEvergreenIntro = false;
        ShouldShowInstructions();
      }
      break;
    default:
      Hide();
      break;
  }
}

void GamesUI::OnItemSelected(BundleMetaRef meta) {
  // A hero's own start button starts its game too: the back button then reports that game, not the one
  // last started from the rail.
  if (meta) {
    engine::prefs::SetString(lobby_keys::kSelectedGame, meta->id);
    engine::prefs::Save();
  }
  // Moved last, since the id above is read from the same reference, but before the request, since
  // the dispatch that follows reads selectedMeta. An empty reference still leads to
  // GameInstructions, where DispatchOnGameSelected refuses to start anything.
  selectedMeta = std::move(meta);
  Request(State::GameInstructions);
}

void GamesUI::OnAnchorChanged(engine::GameObject* anchor) {
  if (anchor != nullptr) StartRoutine(SwitchToGamesFromGameInstructions(), "SwitchToGamesFromGameInstructions");
}

// An anchor can also change in other states, such as during repositioning, and the state can
// change before the frame ends. The check after the wait lets the game start just when the user is
// still in GameInstructions.
engine::Routine GamesUI::SwitchToGamesFromGameInstructions() {
  co_await engine::EndOfFrame{};
  auto* machine = StateMachine::Instance();
  if (machine != nullptr && machine->IsCurrentState(State::GameInstructions)) DispatchOnGameSelected();
}

void GamesUI::ShouldShowInstructions() {
  auto* app = utils::ApplicationController::Instance();
  ar::ARAnchorController* anchors = app != nullptr ? app->arAnchorController.get() : nullptr;
  // With no previous anchor there is nowhere to place the game, so the screen waits and
  // OnAnchorChanged carries on from there. A missing application controller is treated the same
  // way.
  if (anchors == nullptr || anchors->previousAnchor() == nullptr)
    ShowInstructions();
  else
    DispatchOnGameSelected();
}

void GamesUI::DispatchOnGameSelected() {
  // Without a chosen game nothing may start: the placement instructions stay.
  if (!selectedMeta) {
    log::Warning("=>GamesUI::DispatchOnGameSelected, no game selected; staying in the instructions");
    return;
  }
  // With no listener to take the game, GameStarted is not requested and the state stays as it is.
  if (!OnGameSelected.HasListeners()) return;
  // Listeners receive the game before GameStarted is requested, so it is known to them by the time
  // that state arrives.
  OnGameSelected.Raise(selectedMeta);
  Request(State::GameStarted);
}

void GamesUI::ShowGames() {
  HideContent();
  if (touchBlocker) touchBlocker->SetActive(true);
  auto* heroes = gamesHeroCarousel ? gamesHeroCarousel->GetComponent<ui::GamesHeroCarousel>() : nullptr;
  auto* dots = gamesIndicatorCarousel ? gamesIndicatorCarousel->GetComponent<ui::GamesIndicatorCarousel>() : nullptr;
  // Due cells are built before the show animation is started and shown after it, and just for a
  // carousel that reported new ones. A true result also implies a non-null pointer, which is why
  // the calls below test nothing more.
  const bool newHeroes = heroes != nullptr && heroes->BuildDueCells();
  const bool newDots = dots != nullptr && dots->BuildDueCells();
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
  if (newHeroes) heroes->ShowCells();
  if (newDots) dots->ShowCells();
  // A game left for the menu may have put its mallet or mitt in the world; both are cleared on
  // each entry to Games, and absent ones are skipped.
  RemoveMallet();
  RemoveMitt();
}

void GamesUI::ShowGame() {
  HideContent();
  // The back button's animator is the exception, so the user can still leave while the rest of the
  // menu is away.
  AnimatorUtils::HideAnimationsInObjectWithException(&gameObject(), nullptr, backButtonAnimator.get());
}

void GamesUI::ShowInstructions() { ShowGame(); }

void GamesUI::Hide() {
  HideContent();
  AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr);
}

void GamesUI::HideContent() {
  if (instructions) instructions->SetActive(false);
}

// The mallet is found by its component type, while its parent and resting place are found by name,
// so renaming those scene objects means changing the scene name constants too.
void GamesUI::RemoveMallet() {
  if (auto* mallet = engine::World::FindFirst<Tessaloom::Whack_A_Mole::Mallet>(true))
    engine::World::Destroy(&mallet->gameObject());
  DestroyNamed(scene_names::kMalletParentObject);
  DestroyNamed(scene_names::kMalletRestingPositionObject);
}

void GamesUI::RemoveMitt() { DestroyNamed(scene_names::kMittObject); }

void GamesUI::OnBackButtonPress() {
  auto* machine = StateMachine::Instance();
  // With no machine the state counts as Init, so the press takes the path of leaving a game: the
  // report is made and the request for Games is dropped.
  const State current = machine != nullptr ? machine->currentState() : State::Init;
  log::Info("=>GamesUI::OnBackButtonPress, currentState = " + std::string(ApplicationStates::Name(current)));
  if (current == State::Games) {
    mandatory_download::AskOnceOrReturnToLobby();
    return;
  }
  // Reported before Games is requested, so round and score are read before any listener to that
  // state can act on them.
  ReportGameEnded();
  Request(State::Games);
}

void GamesUI::ReportGameEnded() {
  // Read from the stored setting and not from selectedMeta, because a start from the rail is
  // recorded there as well.
  const std::string game = engine::prefs::GetString(lobby_keys::kSelectedGame);
  log::Info("=>ZIZEDARURER EXITED GAME: " + game);
  for (const ReportedGame& reported : kReportedGames) {
    // A game outside the table ends the loop unmatched: its exit is logged above but not tracked.
    if (game != reported.id) continue;
    const GameRound left = reported.round();
    // For "evergreen_baseball" the ten-character prefix is cut to give "baseball", and contentName
    // becomes "RUDevo_evergreen_baseball_game end". The length test keeps substr from throwing on
    // an id shorter than the prefix.
    const std::string shortId = game.size() > kGameIdPrefix ? game.substr(kGameIdPrefix) : std::string();
    if (auto* tracker = Zizedarurer::Instance())
      tracker->Track("RU Devo Game Ended", {{"contentName", "RUDevo_evergreen_" + shortId + "_game end"},
                                            {"round", std::to_string(left.round)},
                                            {"score", std::to_string(left.score)}});
    return;
  }
}

void InstructionsGameUI::Awake() {
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](ApplicationStates::State s) { OnStateChange(s); });
  gameSelected_ = GamesUI::OnGameSelected.Connect(Life(), [this](BundleMetaRef m) { OnGameSelected(m); });
}

void InstructionsGameUI::Start() { Hide(); }

void InstructionsGameUI::OnDestroy() {
  stateChange_.Reset();
  gameSelected_.Reset();
}

// The new state does not matter: text belongs to one announcement, so any change ends it.
void InstructionsGameUI::OnStateChange(ApplicationStates::State) { Hide(); }

// An empty reference leaves the current text and visibility untouched.
void InstructionsGameUI::OnGameSelected(BundleMetaRef meta) {
  if (meta) SetIntructionsText(meta->extras().instructions);
}

engine::ui::Text* InstructionsGameUI::Text() const {
  return instructions ? instructions->GetComponent<engine::ui::Text>() : nullptr;
}

void InstructionsGameUI::SetIntructionsText(const std::string& t) {
  if (engine::ui::Text* text = Text()) text->text = t;
  // A game without instructions hides the background along with the text, so no empty panel is
  // left on screen.
  const bool show = !t.empty();
  if (instructions) instructions->SetActive(show);
  if (instructionsBkg) instructionsBkg->SetActive(show);
}

void InstructionsGameUI::Hide() {
  if (instructions) instructions->SetActive(false);
  if (instructionsBkg) instructionsBkg->SetActive(false);
  // Cleared as well as hidden, so the last game's words cannot reappear if the object is activated
  // before new text is set.
  if (engine::ui::Text* text = Text()) text->text.clear();
}

}  // namespace com::kelvane::glowtide
