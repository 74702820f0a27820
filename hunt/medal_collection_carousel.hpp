#pragma once
// A carousel of the current sticker pack, rebuilt on every entry to the sticker screen once the old cells
// have gone. A pack with nothing to offer sends the user back to the lobby. Its selection and scroll
// state are announced to whoever listens.
#include "capture/capture_mode_selector.hpp"
#include "engine/event.hpp"
#include "engine/routine.hpp"
#include "framework/ui/carousel.hpp"

namespace com::kelvane::glowtide {

class MedalCollectionCarousel : public ui::Carousel {
 public:
  using ItemSelected = engine::Event<BundleMetaRef>;
  using StateChanged = engine::Event<int>;

  inline static ItemSelected OnItemSelected;
  inline static StateChanged OnStateChanged;

  void OnAssetsLoaded() override;
  void OnStateChange(utils::State state) override;
  void DispatchOnItemSelected() override;
  void DispatchStateChanged() override;

  // Removes the cells, waits for them to go, then adds the current pack's stickers that may be offered.
  void Refresh();
  void ShowFirstItemSelected();
  void showOnlyCurrentItem();
  void showAllItems();
  void hideAllItems();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine PerformRefresh();

  engine::Connection captureMode_;
};

}  // namespace com::kelvane::glowtide
