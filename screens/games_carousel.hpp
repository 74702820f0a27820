#pragma once
// The games menu's rail: one cell per configured game, in configuration order, then the game list's last
// record as a trailing cell that a tap never starts. Replaced as a whole, on a fresh content object, by
// every configuration. A tap on the centred cell starts the game it shows through that game's hero cell.
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/ui/carousel.hpp"
#include "framework/ui/carousel_item.hpp"

namespace com::kelvane::animation {
class ButtonAnimator;
}

namespace com::kelvane::glowtide {

class GamesCarousel : public ui::Carousel {
 public:
  using ItemSelected = engine::Event<BundleMetaRef>;
  using StateChanged = engine::Event<ui::CarouselState>;
  using ItemsLoaded = engine::Event<>;

  inline static ItemSelected OnItemSelected;
  inline static StateChanged OnStateChanged;
  ItemsLoaded OnItemsLoaded;
  engine::Weak<engine::GameObject> viewportGO;
  std::string contentTemplate;
  // The game ids of the last configuration, in its order.
  std::vector<std::string> configuredGames;
  // How many cells, from the first, show configured games: an id that names no game has none, so the
  // trailing coming-soon cell comes right after them rather than after one cell per configured id.
  int gameCells = 0;

  void OnAssetsLoaded() override;
  void OnStateChange(utils::State s) override;
  void Init() override;
  void DispatchOnItemSelected() override;
  void DispatchStateChanged() override;

  void SetContent();
  void OrganizeListOfGames(const std::vector<std::string>& configuredGamesList);
  void DispatchOnItemsLoaded();
  // The record of the configured game in the centred cell; none for the trailing cell or an empty rail.
  BundleMetaRef RecordToPreload() const override;
  int CellForLinked(const BundleMetaRef& meta) const override;
};

class GamesCarouselItem : public ui::CarouselItem {
 public:
  engine::Weak<animation::ButtonAnimator> startButton;

  void OnStateChange(utils::State s) override;
  void OnItemClick() override;
  void ShowStartButton();
  void Show() { ShowStartButton(); }
  void OnGameStartClick();

 private:
  // The centred cell of a configured game starts it; `caller` names the entry in the log lines.
  void StartIfCentred(const std::string& caller);
};

}  // namespace com::kelvane::glowtide
