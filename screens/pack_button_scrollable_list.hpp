#pragma once
// The pack menu's button list. Only the button objects and the badge
// operations the data manager and the pack-image downloads call are here so
// far; building the buttons and their badges join with the pack menu.
#include <vector>

#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class PackButtonScrollableList : public engine::Component {
 public:
  // Index i belongs to pack record i of the data manager's configured packs.
  std::vector<engine::Weak<engine::GameObject>> buttonList;

  void CreatePackButtons(int numPacks) { (void)numPacks; }
  void ShowNewStickerForPack(int packId) { (void)packId; }
  void HideNewStickerForPack(int packId) { (void)packId; }
  void ShowDownloadStickerForPack(int packId, int count) { (void)packId, (void)count; }
  void HideDownloadStickerForPack(int packId) { (void)packId; }
};

}  // namespace com::kelvane::glowtide
