#pragma once
// The sticker rail (scene object "StickersCarousel"). Only what the data
// manager asks of it after a download is here so far: the records it lists,
// taken from the current pack. Its cells, filtering and selection join with
// the sticker screen.
#include "bridge/deep_linker.hpp"
#include "content/application_data.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class StickersCarousel : public engine::Component {
 public:
  using ItemSelected = engine::Event<BundleMetaRef>;

  BundleMetaList items;
  // The record of the cell the rail has just selected; the content loader places it.
  inline static ItemSelected OnItemSelected;

  void Refresh() {
    const ApplicationData& model = ApplicationData::Shared();
    const BundleMetaList* list = ApplicationData::PackList(model.stickersList, model.currentPackId);
    items = list != nullptr ? *list : BundleMetaList{};
  }
  // Announces the pending deep-linked sticker when the rail lists it, else the first one.
  void ShowFirstItemSelected() {
    if (items.empty()) return;
    BundleMetaRef selected = items.front();
    if (auto* linker = engine::World::FindFirst<DeepLinker>(true))
      for (const BundleMetaRef& item : items)
        if (item && !linker->contentId.empty() && item->id == linker->contentId) selected = item;
    if (OnItemSelected.HasListeners()) OnItemSelected.Raise(selected);
  }
};

}  // namespace com::kelvane::glowtide
