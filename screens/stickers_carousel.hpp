#pragma once
// The sticker rail (scene object "StickersCarousel"): the current pack's stickers that may be offered,
// rebuilt on every entry to the sticker screen. The settled cell is announced through OnItemSelected
// (the content loader places it) and the scroll state through OnStateChanged. Cells are named
// "Sticker_" + the sticker's id, so a session can list and press them.
#include <string>

#include "capture/capture_mode_selector.hpp"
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

  // Rebuilds the cells from the current pack's list, keeping only the stickers that may be offered; a
  // scroll under way ends where it is. On the sticker screen, the first refresh of a visit then starts
  // a pending sticker deep link or announces the selected sticker to be loaded.
  void Refresh();
  // A rail that offers nothing (no pack configured, or none of its stickers to offer) sends the user back
  // to the lobby, ending a pending link that would bring them back here; true when it did.
  bool LeaveWhenNothingToOffer();
  // Flashes the selected cell's thumb around the capture screen's mode icon.
  void OnCaptureModeChanged(CaptureModeSelector::CaptureMode mode);
  // Announces the pending deep-linked sticker when the rail lists it, else the first one.
  void ShowFirstItemSelected();
  void showOnlyCurrentItem();
  void showAllItems();
  void hideAllItems();

 protected:
  void Awake() override;
  void OnDestroy() override;
  // The cell the rail set out from is the sticker on the floor: a cell tapped on the way is announced when
  // the rail settles on it, and the one on the floor, tapped on the way back, is not placed again.
  bool TouchJoinsTheScroll() const override { return true; }

 private:
  // Ends a scroll tween or an inertial scroll of the old cells; true when one was under way.
  bool StopScrolling();
  // A new configuration replaced the sticker lists: the cells are rebuilt at once on the new records,
  // staying on the sticker that was selected when the new list still has it.
  void OnStickerListsReplaced();

  engine::Connection captureMode_;
  engine::Connection listsReplaced_;
};

class StickersCarouselItem : public ui::CarouselItem {
 public:
  using CarouselThumbHidden = engine::Event<>;

  float speed = 0.1f;
  inline static CarouselThumbHidden OnCarouselThumbHidden;
  bool isThumbAnimating = false;
  engine::Weak<engine::ui::CanvasGroup> thumbCG;

  void OnStateChange(utils::State state) override;
  // Names the cell after its sticker.
  void InitWithData(BundleMetaRef m, ui::Carousel* c) override;
  void FlashThumb();
  void HideThumb();
  void ShowThumb();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The thumb's canvas group, taken once the thumb is known.
  engine::ui::CanvasGroup* ThumbGroup();

  engine::Connection pictureIconHidden_;
};

// The stickers of a pack's list that a sticker carousel offers (locked, unlocked, collectable, and bonus
// ones once collected), each given its background thumb path and, for a 3D sticker, its bundle.
BundleMetaList OfferedStickers(ApplicationData& model, const BundleMetaList& list);

// The name of the rail's cell for `meta`.
std::string StickerCellName(const BundleMeta* meta, int index);

}  // namespace com::kelvane::glowtide
