/*
 * Builds the hero and indicator cells of the games menu and keeps them at the rail's scroll
 * position. The rail's OnItemsLoaded leads to Init, which builds at once or, before the menu's
 * first showing, leaves the work to BuildDueCells; Build then takes the records from the rail's
 * cells in their order. Later movements of the rail's scroll rect reach OnScroll, which moves the
 * follower and shrinks and fades cells away from the centre. A finished click on a hero's start
 * button raises a static OnItemSelected, unless a carousel tween is running. GamesHeroSpacing
 * adjusts the padding between heroes to the screen's width.
 */
#include "screens/games_hero_carousel.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/world.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/carousel.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "screens/games_carousel.hpp"

namespace com::kelvane::ui {

using engine::Vec2;
using glowtide::BundleMetaRef;
namespace log = engine::log;

namespace {
constexpr int kUiLayer = 5;

// The carousels' falloff for a cell at `c` with the centre at `centre`.
void Falloff(const CarouselBase& carousel, float c, float centre, float& scale, float& alpha) {
  const float half = carousel.itemSize * 0.5f;
  scale = 1.0f;
  alpha = 1.0f;
  // Half a cell or more from the centre gives the minimum. Nearer in, t rises from 0 at that edge
  // to 1 at the centre: with itemSize 200, centre 0 and c -50, t is (-50 + 100) / 100 = 0.5, so a
  // scaleMin of 0.6 gives a scale of 0.8.
  if (c <= centre - half || c >= centre + half) {
    scale = carousel.scaleMin;
    alpha = carousel.alphaMin;
  } else if (c != centre) {
    const float t = c < centre ? (c - (centre - half)) / half : ((centre + half) - c) / half;
    scale = carousel.scaleMin + carousel.scaleMinDif * t;
    alpha = carousel.alphaMin + carousel.alphaMinDif * t;
  }
}

Vec2 Clamped(Vec2 p) { return Vec2(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)); }
}  // namespace

// Cells.

void GamesCellBase::Awake() {
  state_ = utils::StateMachine::OnStateChange.Connect(Life(), [this](utils::State s) { OnStateChange(s); });
}

void GamesCellBase::OnDestroy() {
  state_.Reset();
  unlocked_.Reset();
}

// The scale needs rt, which InitWithMeta sets, so a cell not yet handed its record keeps its
// scale. The alpha applies only where the object has a CanvasGroup.
void GamesCellBase::UpdateStyle(float scale, float alpha) {
  if (rt) transform().localScale = engine::Vec3(scale);
  if (auto* group = gameObject().GetComponent<engine::ui::CanvasGroup>()) group->alpha = alpha;
}

void GamesCellBase::InitWithMeta(BundleMetaRef m, Carousel* c) {
  carousel = c;
  rt = gameObject().GetComponent<engine::ui::RectTransform>();
  meta = std::move(m);
  if (c != nullptr && c->applicationData != nullptr)
    unlocked_ = c->applicationData->OnContentUnlocked.Connect(Life(), [this](BundleMetaRef u) { OnContentUnlocked(u); });
}

void GamesCellBase::OnStateChange(utils::State s) {
  if (s == utils::State::Games) Show();
}

// Unlocking changes which picture GetHero names, so the loaded mark is cleared to let LoadHero run
// again. Show then lets a hero cell bring up its start button.
void GamesCellBase::OnContentUnlocked(BundleMetaRef m) {
  if (!m || m != meta) return;
  isHeroLoaded = false;
  Show();
}

// isTweening belongs to CarouselBase as a whole, so a tween in one carousel holds back starts in
// the others too. The rail's StartIfCentred asks this before it saves the selected game and
// reports the tap, so that neither happens for a dropped start.
bool GamesCellBase::StartsNow() { return Selected().HasListeners() && !CarouselBase::isTweening; }

void GamesCellBase::DispatchOnItemSelected() {
  if (StartsNow()) Selected().Raise(meta);
}

// An unlocked game gives its normal hero and a locked but visible one its locked hero. A locked,
// hidden game gives an empty name, for which LoadHero loads nothing.
std::string GamesCellBase::GetHero() const {
  if (!meta) return {};
  if (!meta->locked) return meta->extras().hero;
  return meta->lockedVisible ? meta->extras().heroLocked.str() : std::string();
}

void GamesCellBase::LoadHero() {
  const std::string name = GetHero();
  log::Info("=>GamesCarouselItem::LoadHero, hero[" + name + "] isHeroLoaded[" + (isHeroLoaded ? "True" : "False") +
            "]");
  if (isHeroLoaded || name.empty()) return;
  // Nothing is put between herosPath and the name, so herosPath must bring any separator it needs.
  const std::string path = engine::paths::StreamingAssetsPath() + "/" + glowtide::ApplicationData::Shared().herosPath + name;
  if (auto* loader = utils::ImageLoader::Instance())
    loader->LoadSpriteFromPath(
        path, true,
        [self = engine::Weak<GamesCellBase>(this)](utils::SpriteRef s) {
          // The load can finish after a rebuild has destroyed the cell, hence the weak reference
          // instead of a plain this.
          if (self) self->OnHeroLoaded(std::move(s));
        },
        this);
}

void GamesCellBase::OnHeroLoaded(utils::SpriteRef sprite) {
  // Marked even when the sprite is null: LoadHero does not ask again until an unlock clears the
  // mark.
  isHeroLoaded = true;
  SetHeroImage(sprite);
}

void GamesCellBase::SetHeroImage(const utils::SpriteRef& sprite) {
  engine::ui::Image* image = heroImage.get();
  if (!sprite || image == nullptr) return;
  image->sprite = std::make_shared<engine::ui::Sprite>(
      engine::ui::Sprite{sprite->name, sprite->width, sprite->height, sprite->pivot, sprite->texture});
  // A cell with its own game hero takes the sprite but does not switch the image on, which would
  // draw the picture together with that hero.
  if (!isGame) image->SetEnabled(true);
}

void GamesHeroCarouselItem::OnDestroy() {
  start_.Reset();
  GamesCellBase::OnDestroy();
}

void GamesHeroCarouselItem::InitWithMeta(BundleMetaRef m, Carousel* c) {
  GamesCellBase::InitWithMeta(std::move(m), c);
  if (!meta) {
    // Without a record there is no id to name the button by and no lock state to read, so the cell
    // hides its picture and leaves the start unconnected.
    if (heroImage) heroImage->SetEnabled(false);
    return;
  }
  if (startButton) {
    start_ = startButton->OnClickFinished.Connect(Life(), [this] { OnStartButtonGamePress(); });
    // Sessions and tests press a game's start by this name.
    startButton->gameObject().name = "Start_" + meta->id;
  }
  // A cell built under a hidden menu skips this and gets its button later, through the Games state
  // or ShowCells.
  if (gameObject().activeInHierarchy()) ShowStartButton();
  static constexpr std::array<std::string_view, 6> kGamesWithHeroes = {
      "evergreen_whackamole", "evergreen_baseball", "evergreen_football",
      "evergreen_basketball", "evergreen_slime",    "game_2",
  };
  if (std::find(kGamesWithHeroes.begin(), kGamesWithHeroes.end(), meta->id) != kGamesWithHeroes.end()) {
    if (engine::GameObject* hero = makeGameHero ? makeGameHero(meta->id) : nullptr) hero->SetActive(true);
    if (gamestandardHero) gamestandardHero->SetActive(false);
    isGame = true;
  }
}

void GamesHeroCarouselItem::ShowStartButton() {
  if (startButton && meta) startButton->gameObject().SetActive(!meta->locked);
}

void GamesIndicatorCarouselItem::InitWithMeta(BundleMetaRef m, Carousel* c) {
  GamesCellBase::InitWithMeta(std::move(m), c);
  if (meta)
    log::Info("=>GamesIndicatorCarousel::InitWithMeta, id[" + meta->id + "] type[" + std::to_string(meta->type) + "]");
  if (gameObject().activeInHierarchy()) Show();
}

// Show is pure virtual in the base, and this cell has no start button to bring up, so it only
// logs.
void GamesIndicatorCarouselItem::Show() {
  log::Info(std::string("=>GamesIndicatorCarousel::Show, isHeroLoaded[") + (isHeroLoaded ? "True" : "False") + "]");
}

// Carousels.

template <typename Cell>
void GamesFollowerCarousel<Cell>::Awake() {
  CarouselBase::Awake();
  glowtide::GamesCarousel* rail = gamesCarousel.get();
  if (rail == nullptr) {
    log::Error("gamesCarousel must be set");
    // Without a rail there is nothing to follow. The object is switched off before any connection
    // is made.
    gameObject().SetActive(false);
    return;
  }
  // The spans Falloff adds back towards full size and opacity: a scaleMin of 0.6 gives 0.4. They
  // are worked out once here, so a later change to a minimum must update its span too.
  scaleMinDif = 1.0f - scaleMin;
  alphaMinDif = 1.0f - alphaMin;
  scrollRect = gameObject().GetComponent<engine::ui::ScrollRect>();
  scrollRectMaster = rail->gameObject().GetComponent<engine::ui::ScrollRect>();
  reverseOrder = rail->reverseOrder;
  if (scrollRectMaster) scrolled_ = scrollRectMaster->onValueChanged.Connect(Life(), [this](Vec2 p) { OnScroll(p); });
  loaded_ = rail->OnItemsLoaded.Connect(Life(), [this] { Init(); });
  deepLinked_ = rail->OnContentDeepLinked.Connect(Life(), [this](BundleMetaRef m) { OnContentDeepLinked(m); });
}

template <typename Cell>
void GamesFollowerCarousel<Cell>::OnDestroy() {
  CarouselBase::OnDestroy();
  scrolled_.Reset();
  loaded_.Reset();
  deepLinked_.Reset();
}

// A start builds the whole game list's cells and a first configuration builds them again, while nobody may
// open the menu at all: the cells wait for its first showing.
template <typename Cell>
void GamesFollowerCarousel<Cell>::Init() {
  // However many times the rail reports its items before the first showing, they leave one mark
  // and so cost one build.
  if (!shown_) {
    due_ = true;
    return;
  }
  Build();
}

template <typename Cell>
bool GamesFollowerCarousel<Cell>::BuildDueCells() {
  // Set before the early return: even when no build is due, later calls to Init must build at
  // once.
  shown_ = true;
  if (!due_) return false;
  due_ = false;
  Build();
  for (const engine::Weak<Cell>& cell : gameList)
    if (cell) animation::AnimatorUtils::ResetAnimationsInObject(&cell->gameObject());
  return true;
}

template <typename Cell>
void GamesFollowerCarousel<Cell>::ShowCells() {
  for (const engine::Weak<Cell>& cell : gameList)
    if (cell) cell->Show();
}

template <typename Cell>
void GamesFollowerCarousel<Cell>::Build() {
  // The old cells go at once, so the new ones are counted alone.
  if (content)
    while (content->transform().childCount() > 0)
      engine::World::DestroyImmediate(&content->transform().GetChild(0)->gameObject());
  // The list holds weak references to cells just destroyed. Left in, they would shift the indices
  // and add to the count AddItem uses to place a new cell.
  gameList.clear();
  items = RailGames();
  AddItems(items);
  // Comes last because laying out cells can move the scroll position; the indicator's
  // UpdateDimensions, for one, sets x to 0.
  MatchMaster();
}

// The games of the rail's cells in their order: a follower with as many cells as the rail, in the same
// order, stands at the same normalised position on the same game; with no game configured it is empty.
template <typename Cell>
BundleMetaList GamesFollowerCarousel<Cell>::RailGames() const {
  BundleMetaList games;
  if (glowtide::GamesCarousel* rail = gamesCarousel.get(); rail != nullptr && rail->content)
    for (engine::Transform* child : rail->content->transform().children()) {
      if (child->gameObject().IsDestroyed()) continue;
      if (auto* cell = child->gameObject().GetComponent<glowtide::GamesCarouselItem>(); cell != nullptr && cell->meta)
        games.push_back(cell->meta);
    }
  // Before the first configuration the rail has no cells yet: the whole game list.
  const bool organised = gamesCarousel && gamesCarousel->hasInit;
  // hasInit tells a rail not yet configured from one configured with no cells. OrganizeListOfGames
  // sets it before raising OnItemsLoaded, so the rebuild which that event starts already reads the
  // rail's cells.
  return organised ? games : applicationData->gamesList;
}

template <typename Cell>
void GamesFollowerCarousel<Cell>::AddItem(BundleMetaRef meta) {
  engine::GameObject* go = engine::Templates::Instantiate(itemTemplate, content ? &content->gameObject() : nullptr);
  if (go == nullptr) {
    log::Error("=>GamesFollowerCarousel::AddItem() no cell template [" + itemTemplate + "]");
    return;
  }
  const int before = static_cast<int>(gameList.size());
  go->layer = kUiLayer;
  go->transform().localScale = engine::Vec3(1.0f);
  go->transform().localPosition = engine::Vec3(0.0f);
  // Each cell starts one shrunken width beyond the last: with scaleMin 0.5 and itemSize 200, the
  // third has before = 2 and stands at 300.
  engine::ui::RectTransform::Ensure(*go).SetAnchoredPosition(Vec2(scaleMin * itemSize * static_cast<float>(before + 1), 0.0f));
  if (auto* cell = go->GetComponent<Cell>()) {
    cell->InitWithMeta(meta, gamesCarousel.get());
    gameList.emplace_back(cell);
  } else {
    log::Error("=>GamesFollowerCarousel::AddItem() the cell has no games cell");
  }
  if (LaysOutEachCell()) UpdateDimensions();
}

template <typename Cell>
float GamesFollowerCarousel<Cell>::CentreFor(Vec2 position) const {
  // Maps 0..1 onto a row centred on zero: for a total of 600, position 0 gives -300, 0.5 gives 0
  // and 1 gives 300. The result must share the cells' anchored coordinates, since Falloff compares
  // the two; the indicator overrides this for its own layout.
  const float total = GetTotalSize();
  return position.x * total - total / 2.0f;
}

template <typename Cell>
void GamesFollowerCarousel<Cell>::UpdateItemsForPosition(Vec2 position) {
  if (GetItemsCount() == 0) return;
  const float centre = CentreFor(position);
  for (const engine::Weak<Cell>& weak : gameList) {
    Cell* cell = weak.get();
    if (cell == nullptr) continue;
    auto* rect = cell->gameObject().template GetComponent<engine::ui::RectTransform>();
    if (rect == nullptr) continue;
    float scale = 1.0f, alpha = 1.0f;
    Falloff(*this, rect->anchoredPosition().x, centre, scale, alpha);
    cell->UpdateStyle(scale, alpha);
  }
}

template <typename Cell>
void GamesFollowerCarousel<Cell>::OnScroll(Vec2 newPosition) {
  // Unless elastic, the follower stops at its ends while the rail overshoots: 1.08 from the rail
  // becomes 1 here.
  const Vec2 p = isElastic ? newPosition : Clamped(newPosition);
  SetNormalizedPosition(p);
  UpdateItemsForPosition(p);
}

template <typename Cell>
void GamesFollowerCarousel<Cell>::OnContentDeepLinked(BundleMetaRef) {
  StartRoutine(MatchMasterDeepLink(), "MatchMasterDeepLink");
}

template <typename Cell>
engine::Routine GamesFollowerCarousel<Cell>::MatchMasterDeepLink() {
  // Waiting for the end of the frame lets the position read afterwards include whatever the rail
  // still does in this one.
  co_await engine::EndOfFrame{};
  MatchMaster();
}

template <typename Cell>
void GamesFollowerCarousel<Cell>::MatchMaster() {
  // With no master scroll rect the follower keeps its own position, and its cells are still
  // restyled. Unlike OnScroll, this does not clamp.
  const Vec2 master = scrollRectMaster ? scrollRectMaster->normalizedPosition() : NormalizedPosition();
  SetNormalizedPosition(master);
  UpdateItemsForPosition(master);
}

template <typename Cell>
float GamesFollowerCarousel<Cell>::GetNormalizedFloatWithLimits(float f) const {
  return std::clamp(f, 0.0f, 1.0f);
}

template <typename Cell>
Cell* GamesFollowerCarousel<Cell>::FindCell(const std::string& id) const {
  // The first match wins, so a game configured twice, or one that also closes the rail, is started
  // through its earliest cell.
  for (const engine::Weak<Cell>& weak : gameList)
    if (Cell* cell = weak.get(); cell != nullptr && cell->meta && cell->meta->id == id) return cell;
  return nullptr;
}

void GamesIndicatorCarousel::UpdateDimensions() {
  const float total = GetTotalSize();
  const float offset = GetOffsetForSize(total);
  // Returns the row to its start and keeps y. The rail's position has to be applied again
  // afterwards, as Build does through MatchMaster.
  SetNormalizedPosition(Vec2(0.0f, NormalizedPosition().y));
  for (std::size_t i = 0; i < gameList.size(); ++i) {
    GamesIndicatorCarouselItem* cell = gameList[i].get();
    if (cell == nullptr) continue;
    auto& rect = engine::ui::RectTransform::Ensure(cell->gameObject());
    rect.SetAnchoredPosition(Vec2(Slot(static_cast<int>(i)) - offset, rect.anchoredPosition().y));
    rect.sizeDelta = Vec2(itemSize, itemSize);
  }
  FitBackdrop();
}

void GamesIndicatorCarousel::UpdateItemsForPosition(Vec2 position) {
  GamesFollowerCarousel::UpdateItemsForPosition(position);
  // The plate lies outside the content, so scrolling does not carry it along and it must be
  // refitted at each new position.
  FitBackdrop();
}

// The plate spans the row of cells with a margin round the largest, wherever the row has been laid out.
void GamesIndicatorCarousel::FitBackdrop() {
  engine::ui::RectTransform* plate = backdrop.get();
  if (plate == nullptr) return;
  float left = 0.0f, right = 0.0f, y = 0.0f;
  bool any = false;
  for (const engine::Weak<GamesIndicatorCarouselItem>& weak : gameList) {
    const GamesIndicatorCarouselItem* cell = weak.get();
    if (cell == nullptr) continue;
    const Vec2 at = engine::ui::RectTransform::Ensure(cell->gameObject()).anchoredPosition();
    // The first live cell sets both bounds; starting from the initial zeros would stretch the
    // plate to x = 0 even when no cell stands there.
    left = any ? std::min(left, at.x) : at.x;
    right = any ? std::max(right, at.x) : at.x;
    // The last live cell's y serves for the whole row, which is taken to be level.
    y = at.y;
    any = true;
  }
  plate->gameObject().SetActive(any);
  if (!any) return;
  const Vec2 shift = content ? content->anchoredPosition() : Vec2(0.0f);
  plate->SetAnchoredPosition(Vec2((left + right) * 0.5f, y) + shift);
  // The bounds are cell centres, so one itemSize covers the two outer halves. Cells at -60, 0 and
  // 60 with itemSize 20 and margin 10 give a plate 160 wide and 40 high.
  plate->sizeDelta = Vec2(right - left + itemSize + 2.0f * backdropMargin, itemSize + 2.0f * backdropMargin);
}

// The template bodies live in this source and the header declares these instantiations extern, so
// a follower with another cell type needs a line in both places.
template class GamesFollowerCarousel<GamesHeroCarouselItem>;
template class GamesFollowerCarousel<GamesIndicatorCarouselItem>;

void GamesHeroSpacing::Apply() {
  Seen();
  auto* heroes = gameObject().GetComponent<GamesHeroCarousel>();
  const float perUnit = PixelsPerUnit(gameObject());
  // A scale of zero or less cannot turn the screen's pixels into carousel units, so the spacing
  // stays as it was.
  if (heroes == nullptr || perUnit <= 0.0f) return;
  const float half = static_cast<float>(engine::screen::Width()) * 0.5f / perUnit;
  const float cell = heroes->itemSize;
  // Whether no hero a whole number of `step`s from the middle one lies across the screen's edge.
  const auto clear = [&](float step) {
    // Stops at the first hero whose inner edge is at or past the screen's edge, as those further
    // out are off it too.
    for (int k = 1; static_cast<float>(k) * step - sideHalfWidth < half; ++k)
      if (static_cast<float>(k) * step + sideHalfWidth > half) return false;
    return true;
  };
  // A cell apart when that leaves none cut; else the least spacing that puts some hero just off the edge
  // and the nearer ones whole on the screen. A step the width of the screen always does.
  constexpr float kOff = 2.0f;
  float step = cell;
  if (!clear(step)) {
    // With half 500, sideHalfWidth 150 and cell 300, the second hero would span 450 to 750 and be
    // cut. One hero off the edge needs a step of 652; k = 2 gives 326, which leaves the first hero
    // ending at 476 and the second starting at 502. k = 3 falls below the cell size and ends the
    // search, so itemSize must be above zero.
    step = std::max(cell, half + sideHalfWidth + kOff);
    for (int k = 2; (half + sideHalfWidth + kOff) / static_cast<float>(k) >= cell; ++k)
      if (const float s = (half + sideHalfWidth + kOff) / static_cast<float>(k); clear(s)) step = std::min(step, s);
  }
  const float padding = step - cell;
  // The same screen and sizes give exactly the same padding, so a repeated call does not lay the
  // row out again.
  if (padding == heroes->itemPadding) return;
  heroes->itemPadding = padding;
  if (heroes->GetItemsCount() == 0) return;
  // Laid out again on the rail's position, which the layout set aside.
  heroes->UpdateDimensions();
  if (heroes->scrollRectMaster) heroes->OnScroll(heroes->scrollRectMaster->normalizedPosition());
}

}  // namespace com::kelvane::ui
