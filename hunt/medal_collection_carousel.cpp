/*
 * Fills the carousel with the current pack's stickers and refills it whenever the Stickers state
 * is entered. A refresh clears the old cells, waits until they are gone, filters the pack and
 * builds again, or leaves for the lobby when nothing is left to offer. Selection and scroll state
 * go out through static events, so a listener hears every carousel of this class.
 */
#include "hunt/medal_collection_carousel.hpp"

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "screens/stickers_carousel.hpp"

namespace com::kelvane::glowtide {

using utils::State;
namespace log = engine::log;

void MedalCollectionCarousel::Awake() {
  Carousel::Awake();
  // The mode change has nothing to show on these cells; the subscription is kept for its lifetime only.
  captureMode_ = CaptureModeSelector::OnCaptureModeChanged.Connect(Life(), [](CaptureModeSelector::CaptureMode) {});
}

void MedalCollectionCarousel::OnDestroy() {
  Carousel::OnDestroy();
  captureMode_.Reset();
}

// The whole pack is taken unfiltered here, before the base class runs; a missing pack keeps the
// items already held.
void MedalCollectionCarousel::OnAssetsLoaded() {
  const ApplicationData& model = *applicationData;
  if (const BundleMetaList* list = ApplicationData::PackList(model.stickersList, model.currentPackId)) items = *list;
  Carousel::OnAssetsLoaded();
}

void MedalCollectionCarousel::OnStateChange(State state) {
  switch (state) {
    case State::Games:
    case State::StickersInstructions:
    case State::DayOfShow:
      // Clearing the flag makes the next refresh preload the first item again.
      hasPreloadedFirst = false;
      break;
    case State::Stickers:
      Refresh();
      break;
    default:
      break;
  }
}

void MedalCollectionCarousel::Refresh() { StartRoutine(PerformRefresh(), "PerformRefresh"); }

engine::Routine MedalCollectionCarousel::PerformRefresh() {
  RemoveAll();
  // Destroys are deferred: the new cells are counted alone once the old ones are gone.
  while (content && content->transform().childCount() > 0) co_await engine::NextFrame{};
  // The pack is read after the wait, so a change made meanwhile is picked up. A missing pack
  // becomes an empty list and takes the way out below.
  ApplicationData& model = *applicationData;
  const BundleMetaList* list = ApplicationData::PackList(model.stickersList, model.currentPackId);
  items = list != nullptr ? OfferedStickers(model, *list) : BundleMetaList{};
  Init();
  if (items.empty()) {
    log::Info("=>MedalCollectionCarousel::PerformRefresh: no sticker to offer");
    if (auto* machine = utils::StateMachine::Instance()) machine->ChangeState(State::EverGreen);
  } else {
    HideEmptyItemsMessage();
    if (!hasPreloadedFirst) PreloadFirst();
  }
  engine::assets::UnloadUnusedAssets();
}

void MedalCollectionCarousel::DispatchOnItemSelected() {
  // No selection raises nothing, so listeners are not handed a null item.
  if (!OnItemSelected.HasListeners()) return;
  if (BundleMetaRef selected = GetSelectedItem()) OnItemSelected.Raise(selected);
}

void MedalCollectionCarousel::DispatchStateChanged() {
  if (OnStateChanged.HasListeners()) OnStateChanged.Raise(static_cast<int>(currentState));
}

void MedalCollectionCarousel::ShowFirstItemSelected() {
  if (!items.empty() && OnItemSelected.HasListeners()) OnItemSelected.Raise(items.front());
}

void MedalCollectionCarousel::showOnlyCurrentItem() { SetCellsActive(false, GetSelectedId()); }

void MedalCollectionCarousel::showAllItems() { SetCellsActive(true); }

void MedalCollectionCarousel::hideAllItems() {
  SetCellsActive(false);
  if (GetItemsCount() == 0) HideEmptyItemsMessage();
}

}  // namespace com::kelvane::glowtide
