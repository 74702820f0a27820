#include "screens/stickers_carousel.hpp"

#include <memory>

#include "bridge/deep_linker.hpp"
#include "capture/picture_ui.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide {

using utils::State;
using utils::StateMachine;
namespace log = engine::log;

namespace {
bool InState(State state) {
  const StateMachine* machine = StateMachine::Instance();
  return machine != nullptr && machine->IsCurrentState(state);
}
// A pending link to the sticker screen (the host's "stickers", or a sticker) that the lobby would start
// again, back onto this empty rail: it ends here, so the lobby shows.
void DropLinkToTheStickerScreen() {
  DeepLinker* linker = DeepLinker::Instance();
  if (linker == nullptr || linker->contentId.empty()) return;
  const BundleMetaRef meta =
      linker->applicationData != nullptr ? linker->applicationData->GetBundleMetaFromId(linker->contentId) : nullptr;
  const bool here = meta ? meta->contentType == static_cast<std::int32_t>(Content::ContentTypes::Sticker)
                         : linker->contentId == DeepLinker::STICKERS_DEEPLINK;
  if (!here) return;
  log::Info("=>StickersCarousel: nothing to offer for the pending link [" + linker->contentId + "]; it ends here");
  linker->ResetDeepLink();
}
}  // namespace

// The id keeps a cell's name the same wherever it stands in the row: id "cat" gives "Sticker_cat".
// A null record or an empty id falls back to the index, so index 3 gives "Sticker_3".
std::string StickerCellName(const BundleMeta* meta, int index) {
  if (meta == nullptr || meta->id.empty()) return "Sticker_" + std::to_string(index);
  return "Sticker_" + meta->id;
}

BundleMetaList OfferedStickers(ApplicationData& model, const BundleMetaList& list) {
  BundleMetaList kept;
  for (const BundleMetaRef& meta : list) {
    if (!meta) continue;
    if (meta->type == static_cast<std::int32_t>(Content::Types::Content3D))
      if (BundleMetaRef known = model.GetBundleMetaFromId(meta->id))
        meta->SetExtra(&BundleMeta::Extras::assetBundle, known->extras().assetBundle);
    std::string background = meta->thumb;
    if (const auto at = background.find("_foreground"); at != std::string::npos)
      background.replace(at, std::string("_foreground").size(), "_background");
    meta->background = background;
    const bool offered = meta->state == "locked" || meta->state == "unlocked" || meta->state == "collectable" ||
                         (meta->state == "bonus" && model.HasBeenCollected(meta->id));
    if (offered) kept.push_back(meta);
  }
  return kept;
}

void StickersCarousel::Awake() {
  Carousel::Awake();
  captureMode_ = CaptureModeSelector::OnCaptureModeChanged.Connect(
      Life(), [this](CaptureModeSelector::CaptureMode mode) { OnCaptureModeChanged(mode); });
  if (applicationData != nullptr)
    listsReplaced_ = applicationData->OnStickerListsReplaced.Connect(Life(), [this] { OnStickerListsReplaced(); });
}

void StickersCarousel::OnDestroy() {
  Carousel::OnDestroy();
  captureMode_.Reset();
  listsReplaced_.Reset();
}

void StickersCarousel::OnAssetsLoaded() {
  const ApplicationData& model = *applicationData;
  // This fill takes the list as it stands; the filtering happens in Refresh. With no list for the
  // pack, items keeps what it held and Init still runs.
  if (const BundleMetaList* list = ApplicationData::PackList(model.stickersList, model.currentPackId)) {
    items = *list;
    log::Info("=>StickerCarousel::OnAssetsLoaded, items.Count = " + std::to_string(items.size()));
  }
  Init();
}

void StickersCarousel::OnStateChange(State state) {
  switch (state) {
    case State::Games:
    case State::StickersInstructions:
    case State::DayOfShow:
      hasPreloadedFirst = false;
      break;
    case State::Stickers:
      log::Info("=>StickersCarousel::OnStateChange, Stickers");
      Refresh();
      // No pack configured, or one with nothing to offer: the lobby, not an empty rail.
      LeaveWhenNothingToOffer();
      break;
    default:
      break;
  }
}

void StickersCarousel::DispatchOnItemSelected() {
  if (!OnItemSelected.HasListeners()) return;
  if (BundleMetaRef selected = GetSelectedItem()) OnItemSelected.Raise(selected);
}

void StickersCarousel::DispatchStateChanged() {
  if (OnStateChanged.HasListeners()) OnStateChanged.Raise(currentState);
}

// Stops the snap tween and the free scroll, and tells whether the rail was in motion, so that
// Refresh knows whether listeners are still waiting for a scroll to end.
bool StickersCarousel::StopScrolling() {
  const bool tweening = engine::tween::Kill(gameObject()) > 0;
  // A killed tween never completes, so the shared flag is cleared here.
  if (tweening) isTweening = false;
  isAutoSnap = false;
  // The velocity is read before StopMovement so that the result reports the motion as it was
  // found.
  const bool moving = scrollRect && scrollRect->velocity().x != 0.0f;
  if (scrollRect) scrollRect->StopMovement();
  return tweening || moving || currentState == ui::CarouselState::Scrolling;
}

void StickersCarousel::Refresh() {
  // A scroll of the old cells must not settle on, or announce, a cell of the new ones.
  const bool wasScrolling = StopScrolling();
  // Within a visit the rebuilt rail stays on the cell it showed, which is what the user placed.
  const BundleMetaRef shown = hasPreloadedFirst ? GetSelectedItem() : nullptr;
  // The old cells go at once, so the new ones are counted alone and no cell outlives its record.
  if (content)
    while (content->transform().childCount() > 0)
      engine::World::DestroyImmediate(&content->transform().GetChild(0)->gameObject());
  ApplicationData& model = *applicationData;
  const BundleMetaList* list = ApplicationData::PackList(model.stickersList, model.currentPackId);
  if (list == nullptr) {
    log::Warning("=>StickersCarousel::PerformRefresh: no sticker list for pack[" + std::to_string(model.currentPackId) +
                 "]");
    // With no list, Init is skipped, so the rail is emptied and marked as initialised by hand
    // before the check for the empty message.
    items.clear();
    hasInit = true;
    CheckForEmptyItems();
    return;
  }
  log::Info("=>StickersCarousel::PerformRefresh: applicationData.currentPackId[" + std::to_string(model.currentPackId) +
            "] items.Count[" + std::to_string(list->size()) + "]");
  items = OfferedStickers(model, *list);
  Init();
  // The old cells' pictures are no longer shown.
  engine::assets::UnloadUnusedAssets();
  // Init settles without announcing; listeners that saw the scroll start hear it end.
  if (wasScrolling) DispatchStateChanged();
  if (items.empty()) {
    log::Info("=>StickersCarousel::PerformRefresh: no sticker to offer");
    return;
  }
  HideEmptyItemsMessage();
  if (shown)
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == shown) {
        // The match is on the record itself, not its id. A record that is no longer offered
        // matches nothing, and the rail stays where Init left it.
        MoveToItem(static_cast<int>(i));
        SetLastSelection();
      }
  // Only the sticker screen places what the rail announces; a refresh behind the download prompt leaves a
  // pending deep link for the screen's entry.
  if (!hasPreloadedFirst && InState(State::Stickers)) PreloadFirst();
}

bool StickersCarousel::LeaveWhenNothingToOffer() {
  if (!items.empty()) return false;
  DropLinkToTheStickerScreen();
  if (StateMachine* machine = StateMachine::Instance()) machine->ChangeState(State::EverGreen);
  return true;
}

void StickersCarousel::OnStickerListsReplaced() {
  // Taken before Refresh, which replaces the items and destroys the cells the selection refers to.
  const BundleMetaRef selected = GetSelectedItem();
  Refresh();
  if (!selected) return;
  // New lists can carry a new record for the same sticker, which the record comparison in Refresh
  // would miss, so the ids are compared here. If the sticker is gone, the rail is left as Refresh
  // set it.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] && items[i]->id == selected->id) MoveToItem(static_cast<int>(i));
}

void StickersCarousel::OnCaptureModeChanged(CaptureModeSelector::CaptureMode) {
  const int selected = GetSelectedId();
  // Guards GetChild below: an empty rail, or a selection outside the current cells, flashes
  // nothing.
  if (selected < 0 || selected >= GetItemsCount()) return;
  if (auto* cell = content->transform().GetChild(selected)->gameObject().GetComponent<StickersCarouselItem>())
    cell->FlashThumb();
}

// Announces the first sticker of a visit: the front item, unless a deep link names another one in
// the row. An empty link id is ignored, and a link to a sticker not offered here falls back to the
// front item.
void StickersCarousel::ShowFirstItemSelected() {
  if (items.empty() || !OnItemSelected.HasListeners()) return;
  BundleMetaRef selected = items.front();
  if (auto* linker = engine::World::FindFirst<DeepLinker>(true))
    for (const BundleMetaRef& item : items)
      if (item && !linker->contentId.empty() && item->id == linker->contentId) selected = item;
  // The row starts on the announced cell, so the rail shows the sticker being placed.
  if (GetItemsCount() == static_cast<int>(items.size())) MoveToItem(GetIdForItem(selected));
  OnItemSelected.Raise(selected);
}

void StickersCarousel::showOnlyCurrentItem() { SetCellsActive(false, GetSelectedId()); }

void StickersCarousel::showAllItems() {
  log::Info("=>StickersCarousel::showAllItems()");
  SetCellsActive(true);
}

void StickersCarousel::hideAllItems() {
  SetCellsActive(false);
  // With no cells to switch off, the empty-rail message is what remains to be hidden.
  if (GetItemsCount() == 0) HideEmptyItemsMessage();
}

void StickersCarouselItem::Awake() {
  CarouselItem::Awake();
  // The second way back for a thumbnail hidden by FlashThumb, besides its own delayed call;
  // whichever comes first starts the fade.
  pictureIconHidden_ = PictureUI::OnPictureIconHidden.Connect(Life(), [this] { ShowThumb(); });
}

void StickersCarouselItem::OnDestroy() {
  CarouselItem::OnDestroy();
  pictureIconHidden_.Reset();
}

void StickersCarouselItem::InitWithData(BundleMetaRef m, ui::Carousel* c) {
  CarouselItem::InitWithData(std::move(m), c);
  // The argument has been moved into the base call by now, so the name is built from the cell's
  // own record, after the base has set it up.
  gameObject().name = StickerCellName(meta.get(), GetIndex());
}

// Looks the group up on first use and keeps it in thumbCG, which callers use directly after a
// non-null result. Null means the cell has no thumb or the thumb has no canvas group.
engine::ui::CanvasGroup* StickersCarouselItem::ThumbGroup() {
  if (!thumbCG && thumb) thumbCG = thumb->gameObject().GetComponent<engine::ui::CanvasGroup>();
  return thumbCG.get();
}

void StickersCarouselItem::OnStateChange(State state) {
  if (state != State::Stickers) return;
  LoadThumb();
  LoadBackground();
}

void StickersCarouselItem::FlashThumb() {
  HideThumb();
  // A Refresh can destroy the cell during the delay, so the callback checks the life token before
  // touching it.
  engine::tween::DelayedCall(1.0f, [life = std::weak_ptr<char>(Life()), this] {
    if (!life.expired()) ShowThumb();
  });
}

void StickersCarouselItem::HideThumb() {
  if (ThumbGroup() == nullptr) return;
  engine::tween::Kill(thumbCG->gameObject());
  // Listeners hear of the hidden thumb only when the fade runs to its end; a fade killed by
  // ShowThumb does not raise the event.
  engine::tween::Fade(*thumbCG, 0.0f, speed).OnComplete([] { OnCarouselThumbHidden.Raise(); });
}

void StickersCarouselItem::ShowThumb() {
  // A second trigger during the fade-in, or at full alpha, returns here instead of restarting the
  // fade.
  if (ThumbGroup() == nullptr || isThumbAnimating || thumbCG->alpha >= 1.0f) return;
  isThumbAnimating = true;
  engine::tween::Kill(thumbCG->gameObject());
  engine::tween::Fade(*thumbCG, 1.0f, speed).OnComplete([this] { isThumbAnimating = false; });
}

}  // namespace com::kelvane::glowtide
