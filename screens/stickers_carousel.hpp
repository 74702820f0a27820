#pragma once
// The sticker rail (scene object "StickersCarousel"): the current pack's stickers that may be offered,
// rebuilt on every entry to the sticker screen. The settled cell is announced through OnItemSelected
// (the content loader places it) and the scroll state through OnStateChanged.
#include <string>

#include "content/application_data.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/ui/carousel.hpp"
#include "framework/ui/carousel_item.hpp"

namespace engine::ui {
class CanvasGroup;
}

namespace com::kelvane::glowtide {

class StickersCarousel : public ui::Carousel {
 public:
  using ItemSelected = engine::Event<BundleMetaRef>;
  using StateChanged = engine::Event<ui::CarouselState>;

  // The record of the cell the rail has just settled on; the content loader places it.
  inline static ItemSelected OnItemSelected;
  inline static StateChanged OnStateChanged;

  void OnAssetsLoaded() override;
  void OnStateChange(utils::State state) override;
  void DispatchOnItemSelected() override;
  void DispatchStateChanged() override;

  // Rebuilds the cells from the current pack's list, keeping only the stickers that may be offered.
  void Refresh();
  // Announces the pending deep-linked sticker when the rail lists it, else the first one.
  void ShowFirstItemSelected();
  void showOnlyCurrentItem();
  void showAllItems();
  void hideAllItems();

 private:
  void SetCellsActive(bool active, int except = -1);
};

class StickersCarouselItem : public ui::CarouselItem {
 public:
  using CarouselThumbHidden = engine::Event<>;

  float speed = 0.1f;
  inline static CarouselThumbHidden OnCarouselThumbHidden;
  bool isThumbAnimating = false;
  engine::Weak<engine::ui::CanvasGroup> thumbCG;

  void OnStateChange(utils::State state) override;
  void FlashThumb();
  void HideThumb();
  void ShowThumb();

 private:
  // The thumb's canvas group, taken once the thumb is known.
  engine::ui::CanvasGroup* ThumbGroup();
};

}  // namespace com::kelvane::glowtide
