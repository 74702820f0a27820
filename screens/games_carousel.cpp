#include "screens/games_carousel.hpp"

#include <string>

#include "bridge/zizedarurer.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/world.hpp"
#include "framework/ui/button_animator.hpp"
#include "screens/games_hero_carousel.hpp"
#include "screens/games_ui.hpp"
#include "screens/lobby_keys.hpp"

namespace com::kelvane::glowtide {

using utils::State;
namespace log = engine::log;

namespace {
constexpr std::string_view kGamesObject = "Games";
constexpr std::string_view kGamesHeroCarouselObject = "GamesHeroCarousel";
// Number of leading characters cut from a game id for the tracking page name: "evergreen_slime"
// gives "slime".
constexpr std::size_t kGameIdPrefix = 10;
}  // namespace

void GamesCarousel::OnAssetsLoaded() {
  // Taken before the base handler runs and before listeners are told, so both find the current
  // game list.
  items = applicationData->gamesList;
  Carousel::OnAssetsLoaded();
  if (OnItemsLoaded.HasListeners()) OnItemsLoaded.Raise();
}

void GamesCarousel::OnStateChange(State s) {
  if (s == State::Games)
    PreloadFirst();
  else if (s == State::Stickers || s == State::DayOfShow)
    hasPreloadedFirst = false;
}

// The cells follow the configuration's order, not the game list's, so the centred cell's own record is the
// game to have ready; the trailing coming-soon cell never starts, so it has nothing worth loading.
BundleMetaRef GamesCarousel::RecordToPreload() const {
  if (!content) return nullptr;
  const auto& cells = content->transform().children();
  const int i = GetSelectedId();
  // The upper test drops the last cell as well as out-of-range indices: with 4 cells, indices 0 to
  // 2 give a record and 3 gives none.
  if (i < 0 || i + 1 >= static_cast<int>(cells.size())) return nullptr;
  auto* cell = cells[static_cast<std::size_t>(i)]->gameObject().GetComponent<ui::CarouselItem>();
  return cell != nullptr ? cell->meta : nullptr;
}

// A linked game's own cell, which sits at its place in the configuration rather than in the game list. A
// game the configuration left out has no cell: the rail opens on its first one, as for any record it does
// not hold, rather than on whichever game sits at the left-out one's place in the game list.
int GamesCarousel::CellForLinked(const BundleMetaRef& meta) const {
  if (content && meta) {
    const auto& cells = content->transform().children();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      auto* cell = cells[i]->gameObject().GetComponent<ui::CarouselItem>();
      if (cell != nullptr && cell->meta == meta) return static_cast<int>(i);
    }
    if (hasInit && !cells.empty()) return 0;
  }
  return GetIdForItem(meta);
}

// The rail's cells are built only by OrganizeListOfGames.
void GamesCarousel::Init() {}

void GamesCarousel::DispatchOnItemSelected() {
  if (OnItemSelected.HasListeners()) OnItemSelected.Raise(GetSelectedItem());
}

void GamesCarousel::DispatchStateChanged() {
  if (OnStateChanged.HasListeners()) OnStateChanged.Raise(currentState);
}

void GamesCarousel::DispatchOnItemsLoaded() {
  if (OnItemsLoaded.HasListeners()) OnItemsLoaded.Raise();
}

void GamesCarousel::SetContent() {
  log::Info("=>GamesCarousel::SetContent()");
  // The old content goes at once, so the new cells are the only ones counted.
  if (content) engine::World::DestroyImmediate(&content->gameObject());
  engine::GameObject* fresh = engine::Templates::Instantiate(contentTemplate, viewportGO.get());
  if (fresh == nullptr) {
    log::Error("=>GamesCarousel::SetContent() no content template [" + contentTemplate + "]");
    content = nullptr;
    return;
  }
  content = &engine::ui::RectTransform::Ensure(*fresh);
  engine::GameObject* games = engine::World::FindIncludingInactive(kGamesObject);
  auto* screen = games != nullptr ? games->GetComponent<GamesUI>() : nullptr;
  if (screen != nullptr && screen->gamesCarousel)
    if (auto* scroll = screen->gamesCarousel->GetComponent<engine::ui::ScrollRect>()) {
      scroll->content = content;
      // A swipe under way, and its leftover motion, belonged to the old cells: carried on, they moved the new
      // rail by themselves, off its first game.
      engine::ui::PointerEventData ended;
      scroll->OnEndDrag(ended);
      scroll->StopMovement();
    }
}

void GamesCarousel::OrganizeListOfGames(const std::vector<std::string>& configuredGamesList) {
  RemoveAll();
  configuredGames = configuredGamesList;
  BundleMetaList cells;
  for (const std::string& id : configuredGamesList)
    for (const BundleMetaRef& record : items)
      if (record && record->id == id) cells.push_back(record);
  gameCells = static_cast<int>(cells.size());
  // The game list's last entry always closes the rail, so a configuration without games still shows the
  // coming-soon cell rather than an empty menu.
  if (!items.empty()) cells.push_back(items.back());
  AddItems(cells);
  lastSelection = -1;
  if (reverseOrder) SetNormalizedPosition(engine::Vec2(1.0f, 0.0f));
  UpdateItemsForPosition(NormalizedPosition());
  hasInit = true;
  currentState = ui::CarouselState::Selected;
  CheckForEmptyItems();
  // The hero and indicator carousels take the new cells.
  DispatchOnItemsLoaded();
}

void GamesCarouselItem::OnStateChange(State s) {
  if (s == State::Games) ShowStartButton();
}

void GamesCarouselItem::ShowStartButton() {
  if (startButton) startButton->gameObject().SetActive(meta && !meta->locked);
}

void GamesCarouselItem::OnItemClick() {
  // The start test comes first, on the selection as it stood before the base class handles the
  // tap.
  StartIfCentred("OnItemClick()");
  CarouselItem::OnItemClick();
}

void GamesCarouselItem::OnGameStartClick() {
  // The selection is brought up to date first because StartIfCentred reads lastSelection.
  if (ui::Carousel* rail = carousel.get()) rail->SetLastSelection();
  StartIfCentred("OnGameStartClick()");
  CarouselItem::OnItemClick();
}

void GamesCarouselItem::StartIfCentred(const std::string& caller) {
  auto* rail = dynamic_cast<GamesCarousel*>(carousel.get());
  if (rail == nullptr) return;
  const int k = GetIndex();
  const std::string prefix = "=>GamesCarouselItem::" + caller;
  log::Info(prefix + " base.GetIndex[" + std::to_string(k) + "] lastSelection[" + std::to_string(rail->lastSelection) +
            "]");
  if (rail->lastSelection + 1 != k) {
    log::Info(prefix + " SCROLL");
    return;
  }
  if (k > rail->gameCells || !meta) {
    log::Info(prefix + " IGNORE");
    return;
  }
  log::Info(prefix + " CLICK");
  engine::GameObject* heroObject = engine::World::Find(kGamesHeroCarouselObject);
  auto* heroes = heroObject != nullptr ? heroObject->GetComponent<ui::GamesHeroCarousel>() : nullptr;
  if (heroes == nullptr) return;
  // The hero cell of the game this cell shows, whatever the configuration's order.
  ui::GamesHeroCarouselItem* hero = heroes->FindCell(meta->id);
  if (hero == nullptr) {
    log::Warning(prefix + " no hero cell for [" + meta->id + "]");
    return;
  }
  // A start the hero would drop (a second tap while the first one's scroll runs) is no tile tap to report.
  if (!hero->startButton || !hero->startButton->enabled() || !hero->StartsNow()) return;
  engine::prefs::SetString(lobby_keys::kSelectedGame, meta->id);
  engine::prefs::Save();
  const std::string page = "Game Menu Tile_" + (meta->id.size() > kGameIdPrefix ? meta->id.substr(kGameIdPrefix) : "");
  if (auto* tracker = Zizedarurer::Instance()) tracker->Track(page, {{"pageName", page}});
  hero->OnStartButtonGamePress();
}

}  // namespace com::kelvane::glowtide
