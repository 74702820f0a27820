#pragma once
// The sticker rail (scene object "StickersCarousel"). Only what the data
// manager asks of it after a download is here so far: the records it lists,
// taken from the current pack. Its cells, filtering and selection join with
// the sticker screen.
#include "content/application_data.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class StickersCarousel : public engine::Component {
 public:
  BundleMetaList items;

  void Refresh() {
    const ApplicationData& model = ApplicationData::Shared();
    const BundleMetaList* list = ApplicationData::PackList(model.stickersList, model.currentPackId);
    items = list != nullptr ? *list : BundleMetaList{};
  }
  void ShowFirstItemSelected() {}
};

}  // namespace com::kelvane::glowtide
