#include "screens/stickers_carousel.hpp"

#include <memory>

#include "bridge/deep_linker.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide {

using utils::State;
namespace log = engine::log;

void StickersCarousel::OnAssetsLoaded() {
  const ApplicationData& model = *applicationData;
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

void StickersCarousel::Refresh() {
  // The old cells go at once, so the new ones are counted alone and no cell outlives its record.
  if (content)
    while (content->transform().childCount() > 0)
      engine::World::DestroyImmediate(&content->transform().GetChild(0)->gameObject());
  ApplicationData& model = *applicationData;
  const BundleMetaList* list = ApplicationData::PackList(model.stickersList, model.currentPackId);
  if (list == nullptr) {
    log::Warning("=>StickersCarousel::PerformRefresh: no sticker list for pack[" + std::to_string(model.currentPackId) +
                 "]");
    items.clear();
    hasInit = true;
    CheckForEmptyItems();
    return;
  }
  log::Info("=>StickersCarousel::PerformRefresh: applicationData.currentPackId[" + std::to_string(model.currentPackId) +
            "] items.Count[" + std::to_string(list->size()) + "]");
  BundleMetaList kept;
  for (const BundleMetaRef& meta : *list) {
    if (!meta) continue;
    if (meta->type == static_cast<std::int32_t>(Content::Types::Content3D))
      if (BundleMetaRef known = model.GetBundleMetaFromId(meta->id)) meta->assetBundle = known->assetBundle;
    meta->background = meta->thumb;
    if (const auto at = meta->background.find("_foreground"); at != std::string::npos)
      meta->background.replace(at, std::string("_foreground").size(), "_background");
    const bool offered = meta->state == "locked" || meta->state == "unlocked" || meta->state == "collectable" ||
                         (meta->state == "bonus" && model.HasBeenCollected(meta->id));
    if (!offered) continue;
    kept.push_back(meta);
  }
  items = kept;
  Init();
  if (items.empty()) {
    log::Info("=>StickersCarousel::PerformRefresh: no sticker to offer");
    return;
  }
  HideEmptyItemsMessage();
}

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

void StickersCarousel::SetCellsActive(bool active, int except) {
  if (!content) return;
  int i = 0;
  for (engine::Transform* child : content->transform().children())
    child->gameObject().SetActive(active || i++ == except);
}

void StickersCarousel::showOnlyCurrentItem() { SetCellsActive(false, GetSelectedId()); }

void StickersCarousel::showAllItems() {
  log::Info("=>StickersCarousel::showAllItems()");
  SetCellsActive(true);
}

void StickersCarousel::hideAllItems() {
  SetCellsActive(false);
  if (GetItemsCount() == 0) HideEmptyItemsMessage();
}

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
  engine::tween::DelayedCall(1.0f, [life = std::weak_ptr<char>(Life()), this] {
    if (!life.expired()) ShowThumb();
  });
}

void StickersCarouselItem::HideThumb() {
  if (ThumbGroup() == nullptr) return;
  engine::tween::Kill(thumbCG->gameObject());
  engine::tween::Fade(*thumbCG, 0.0f, speed).OnComplete([] { OnCarouselThumbHidden.Raise(); });
}

void StickersCarouselItem::ShowThumb() {
  if (ThumbGroup() == nullptr || isThumbAnimating || thumbCG->alpha >= 1.0f) return;
  isThumbAnimating = true;
  engine::tween::Kill(thumbCG->gameObject());
  engine::tween::Fade(*thumbCG, 1.0f, speed).OnComplete([this] { isThumbAnimating = false; });
}

}  // namespace com::kelvane::glowtide
