#pragma once
// The two passive carousels of the games menu that follow the rail: the hero carousel (one hero picture
// and start button per game) and the indicator carousel (one small cell per game). Both hold the whole
// game list in list order, copy the rail's normalised scroll position whenever it moves, rebuild when the
// rail has taken its records (a rebuild before the menu's first showing waits for that showing), and
// re-sync at the end of the frame of a deep link to a game. A hero cell's
// start raises GamesHeroCarouselItem::OnItemSelected, which the games screen follows.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "framework/image_loader.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/carousel_base.hpp"
#include "framework/ui/follows_screen_shape.hpp"

namespace engine::ui {
class Image;
class RectTransform;
class ScrollRect;
}  // namespace engine::ui
namespace com::kelvane::animation {
class ButtonAnimator;
}
namespace com::kelvane::glowtide {
class GamesCarousel;
}

namespace com::kelvane::ui {

class Carousel;

// What the hero and indicator cells share.
class GamesCellBase : public engine::Component {
 public:
  using GameSelected = engine::Event<glowtide::BundleMetaRef>;

  engine::Weak<engine::ui::Image> heroImage;
  glowtide::BundleMetaRef meta;
  engine::Weak<Carousel> carousel;
  engine::Weak<engine::ui::RectTransform> rt;
  bool isHeroLoaded = false;
  bool isGame = false;

  virtual void UpdateStyle(float scale, float alpha);
  virtual void InitWithMeta(glowtide::BundleMetaRef m, Carousel* c);
  virtual void Show() = 0;
  void OnStateChange(utils::State s);
  void OnContentUnlocked(glowtide::BundleMetaRef m);
  void OnStartButtonGamePress() { DispatchOnItemSelected(); }
  void DispatchOnItemSelected();
  // Whether a start now would be taken: a start while any carousel's scroll tween runs is dropped.
  bool StartsNow();
  std::string GetHero() const;
  void LoadHero();
  void OnHeroLoaded(utils::SpriteRef sprite);
  void SetHeroImage(const utils::SpriteRef& sprite);

 protected:
  void Awake() override;
  void OnDestroy() override;
  virtual GameSelected& Selected() = 0;

 private:
  engine::Connection state_;
  engine::Connection unlocked_;
};

class GamesHeroCarouselItem : public GamesCellBase {
 public:
  engine::Weak<animation::ButtonAnimator> startButton;
  inline static GameSelected OnItemSelected;
  engine::Weak<engine::GameObject> gamestandardHero;
  // Makes the hero object of a known game (by its id), inactive, when the cell is handed that game: a cell
  // shows at most one game's hero, so the others are never made.
  std::function<engine::GameObject*(std::string_view gameId)> makeGameHero;

  void InitWithMeta(glowtide::BundleMetaRef m, Carousel* c) override;
  void Show() override { ShowStartButton(); }
  void ShowStartButton();

 protected:
  void OnDestroy() override;
  GameSelected& Selected() override { return OnItemSelected; }

 private:
  engine::Connection start_;
};

class GamesIndicatorCarouselItem : public GamesCellBase {
 public:
  inline static GameSelected OnItemSelected;

  void InitWithMeta(glowtide::BundleMetaRef m, Carousel* c) override;
  void Show() override;

 protected:
  GameSelected& Selected() override { return OnItemSelected; }
};

// A carousel that follows the games rail, with cells of type Cell. The rail must be given at creation.
template <typename Cell>
class GamesFollowerCarousel : public CarouselBase {
 public:
  explicit GamesFollowerCarousel(glowtide::GamesCarousel* rail) : gamesCarousel(rail) {}

  engine::Weak<glowtide::GamesCarousel> gamesCarousel;
  // Index i is the cell of the game of the rail's cell i (of the game list's record i before the rail has
  // cells), so that the hero and the dot in the middle are those of the game in the middle of the rail.
  std::vector<engine::Weak<Cell>> gameList;
  bool isElastic = false;
  engine::Weak<engine::ui::ScrollRect> scrollRectMaster;

  void AddItem(glowtide::BundleMetaRef meta) override;
  void UpdateItemsForPosition(engine::Vec2 position) override;
  // Rebuilds the cells for the rail's games; until the menu first shows, only marks them due.
  void Init();
  // For the menu's showing, before its animators show: builds the cells due, hidden as a hidden menu's
  // are, so that the showing brings them in with the rest. True when it built them.
  bool BuildDueCells();
  // After that showing: the new cells take the menu's state, which they came too late to hear.
  void ShowCells();
  void OnScroll(engine::Vec2 newPosition);
  void OnContentDeepLinked(glowtide::BundleMetaRef meta);
  engine::Routine MatchMasterDeepLink();
  float GetNormalizedFloatWithLimits(float f) const;
  // The live cell of the game `id`; none when the carousel holds no such game.
  Cell* FindCell(const std::string& id) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  // The falloff's centre for a position.
  virtual float CentreFor(engine::Vec2 position) const;

 private:
  void MatchMaster();
  void Build();
  glowtide::BundleMetaList RailGames() const;
  // The menu has shown once; cells are built at once from then on.
  bool shown_ = false;
  // A rebuild waits for the menu's first showing.
  bool due_ = false;
  engine::Connection scrolled_;
  engine::Connection loaded_;
  engine::Connection deepLinked_;
};

class GamesHeroCarousel : public GamesFollowerCarousel<GamesHeroCarouselItem> {
 public:
  using GamesFollowerCarousel::GamesFollowerCarousel;
};

// Spaces the hero carousel on its object for the screen's width: each hero beside the middle one stands
// wholly on the screen or wholly off it, never cut by an edge with half its name and Start showing. Heroes
// a cell apart do so on a tall phone and sideways; on a wider upright screen, such as a tablet's, they
// stand further apart, just off it. `sideHalfWidth` is half the widest part of a side hero as drawn, in
// the carousel's units. Laid out again whenever the screen turns or resizes.
class GamesHeroSpacing : public FollowsScreenShape {
 public:
  float sideHalfWidth = 0.0f;

  void Apply() override;
};

class GamesIndicatorCarousel : public GamesFollowerCarousel<GamesIndicatorCarouselItem> {
 public:
  using GamesFollowerCarousel::GamesFollowerCarousel;
  // A plate drawn behind the row of cells, outside the content (which is rebuilt), kept fitted to the row:
  // the dots stand on it rather than on the camera picture.
  engine::Weak<engine::ui::RectTransform> backdrop;
  float backdropMargin = 10.0f;
  void UpdateDimensions() override;
  // Also after a rebuild that left no cell, so no plate stands for a row that has gone.
  void UpdateItemsForPosition(engine::Vec2 position) override;
  void FitBackdrop();

 protected:
  float CentreFor(engine::Vec2 position) const override { return GetRelativeToPosition(position); }
};

extern template class GamesFollowerCarousel<GamesHeroCarouselItem>;
extern template class GamesFollowerCarousel<GamesIndicatorCarouselItem>;

}  // namespace com::kelvane::ui
