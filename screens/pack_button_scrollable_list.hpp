#pragma once
// The sticker-pack menu's button list: one button per configured pack, rebuilt by every configuration
// (small or big by the pack's size, marked by its state), revealed together a tenth of a second per
// visible pack after the menu opens. Badge operations address a pack's button by its index; an index
// outside the list is ignored.
#include <string>
#include <vector>

#include "content/pack_config.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"

class PackButtonSetup;

namespace com::kelvane::glowtide {

class PacksUI;

class PackButtonScrollableList : public engine::Component {
 public:
  std::string packButtonTemplate;
  std::string packButtonBigTemplate;
  engine::Weak<engine::GameObject> buttonListContent;
  // Index i belongs to pack record i of the data manager's configured packs.
  std::vector<engine::Weak<engine::GameObject>> buttonList;
  engine::Weak<PacksUI> packsUI;

  void CreatePackButtons(int numPacks);
  void ShowNewStickerForPack(int packId);
  void HideNewStickerForPack(int packId);
  void ShowDownloadStickerForPack(int packId, int count);
  void HideDownloadStickerForPack(int packId);
  void ShowCollectable(int packId);
  void HideCollectable(int packId);
  void HideComingSoon(int packId);
  engine::Routine DisplayButton();
  void PackBackgroundHasBeenDownloaded(PackConfigRef meta);

  // The button of pack `packId`; none outside the list.
  PackButtonSetup* Button(int packId) const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void LayOutButtons();
  engine::Connection packImage_;
};

}  // namespace com::kelvane::glowtide
