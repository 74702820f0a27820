#include "screens/pack_button_scrollable_list.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "content/download/online_downloader.hpp"
#include "engine/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "screens/pack_button_setup.hpp"

namespace com::kelvane::glowtide {

namespace log = engine::log;

namespace {
void SetActive(const engine::Weak<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

const PackConfig* PackAt(std::size_t i) {
  const DataManager* dm = DataManager::Instance();
  if (dm == nullptr || i >= dm->configsPacks.size()) return nullptr;
  return dm->configsPacks[i].get();
}

// A missing record counts as not hidden: a button leaves the layout and the reveal only when its
// record says HIDDEN.
bool Hidden(std::size_t i) {
  const PackConfig* pack = PackAt(i);
  return pack != nullptr && pack->state == ApplicationData::HIDDEN;
}
}  // namespace

void PackButtonScrollableList::Start() {
  packImage_ = com::quenbury::glowtide::OnlineDownloader::OnPackImageDownloadCompleted.Connect(
      Life(), [this](PackConfigRef meta) { PackBackgroundHasBeenDownloaded(std::move(meta)); });
}

void PackButtonScrollableList::OnDestroy() { packImage_.Reset(); }

PackButtonSetup* PackButtonScrollableList::Button(int packId) const {
  // The sign is tested before the cast, because -1 as an unsigned index would become huge. A
  // destroyed button or one without the component also gives null, which the badge methods take as
  // nothing to do.
  if (packId < 0 || static_cast<std::size_t>(packId) >= buttonList.size()) return nullptr;
  engine::GameObject* go = buttonList[static_cast<std::size_t>(packId)].get();
  return go != nullptr ? go->GetComponent<PackButtonSetup>() : nullptr;
}

void PackButtonScrollableList::CreatePackButtons(int numPacks) {
  for (auto& go : buttonList)
    if (go) engine::World::DestroyImmediate(go.get());
  buttonList.clear();
  for (int a = 0; a < numPacks; ++a) {
    const PackConfig* pack = PackAt(static_cast<std::size_t>(a));
    if (pack == nullptr) {
      log::Error("=>PackButtonScrollableList::CreatePackButtons, no pack record [" + std::to_string(a) + "]");
      break;
    }
    const bool small = pack->btnSize == "single";
    engine::GameObject* go =
        engine::Templates::Instantiate(small ? packButtonTemplate : packButtonBigTemplate, buttonListContent.get());
    PackButtonSetup* button = go != nullptr ? go->GetComponent<PackButtonSetup>() : nullptr;
    if (button == nullptr) {
      log::Error("=>PackButtonScrollableList::CreatePackButtons, no pack button template");
      if (go != nullptr) engine::World::DestroyImmediate(go);
      break;
    }
    // Sessions and tests press a pack's button by its name.
    go->name = "PackButton_" + pack->id;
    button->ratio = small ? 0.6f : 1.0f;
    button->SetButtonRatio();
    go->SetActive(true);
    SetActive(button->numToDlSticker, false);
    if (auto* t = button->title.get()) t->text = pack->title;
    if (auto* t = button->titleGrey.get()) t->text = pack->title;
    button->id = pack->id;
    button->packID = a;
    button->packsUI = packsUI;
    button->meta = DataManager::Instance()->configsPacks[static_cast<std::size_t>(a)];
    SetActive(button->namePlateGrey, false);
    // The title stays on its plate until a picture, which carries it, is shown: a picture that is still on
    // its way, failed to download or did not decode would leave a button with no words at all.
    SetActive(button->namePlate, true);
    button->SetBannerScaling();
    if (pack->state == ApplicationData::ACTIVE) {
      SetActive(button->collectable, false);
      SetActive(button->comingSoon, false);
      button->collectableFlag = button->comingSoonFlag = false;
    } else if (pack->state == ApplicationData::COMING_SOON) {
      SetActive(button->collectable, false);
      SetActive(button->comingSoon, true);
      SetActive(button->newSticker, false);
      button->collectableFlag = false;
      button->comingSoonFlag = true;
    } else if (pack->state == ApplicationData::COLLECTABLE) {
      const bool toWin = !pack->packHasBeenCollected;
      SetActive(button->collectable, toWin);
      SetActive(button->comingSoon, false);
      if (toWin) SetActive(button->newSticker, false);
      button->collectableFlag = toWin;
      button->comingSoonFlag = false;
    }
    go->transform().localScale = engine::Vec3(1.0f);
    go->transform().localPosition = engine::Vec3(0.0f);
    go->SetActive(false);
    buttonList.emplace_back(go);
  }
  LayOutButtons();
}

// The content's layout: the buttons in two columns, row by row from below the menu's title, each row as
// high as its taller button, a last button alone in its row centred; hidden packs take no room.
void PackButtonScrollableList::LayOutButtons() {
  constexpr float kSpacing = 40.0f;
  constexpr float kTop = 200.0f;
  std::vector<engine::ui::RectTransform*> shown;
  for (std::size_t i = 0; i < buttonList.size(); ++i)
    if (engine::GameObject* go = buttonList[i].get(); go != nullptr && !Hidden(i))
      shown.push_back(&engine::ui::RectTransform::Ensure(*go));
  float y = kTop;
  for (std::size_t row = 0; row < shown.size(); row += 2) {
    const std::size_t count = std::min<std::size_t>(2, shown.size() - row);
    float height = 0.0f;
    for (std::size_t c = 0; c < count; ++c) {
      engine::ui::RectTransform& rect = *shown[row + c];
      rect.anchorMin = rect.anchorMax = engine::Vec2(0.5f, 1.0f);
      rect.pivot = engine::Vec2(0.5f, 1.0f);
      const float x = count == 1 ? 0.0f : (rect.sizeDelta.x + kSpacing) * 0.5f * (c == 0 ? -1.0f : 1.0f);
      rect.SetAnchoredPosition(engine::Vec2(x, -y));
      height = std::max(height, rect.sizeDelta.y);
    }
    y += height + kSpacing;
  }
  // A content that hangs from its parent's top is as high as its rows, so a scroll view over it knows how
  // far it reaches.
  engine::GameObject* content = buttonListContent.get();
  engine::ui::RectTransform* rect = content != nullptr ? engine::ui::RectTransform::Of(*content) : nullptr;
  // Written whole: a rectangle hears of a change only so, and one measured while empty kept its old height.
  if (rect != nullptr && rect->anchorMin.y == rect->anchorMax.y) rect->sizeDelta = engine::Vec2(rect->sizeDelta.x, y);
}

void PackButtonScrollableList::ShowNewStickerForPack(int packId) {
  if (PackButtonSetup* b = Button(packId)) SetActive(b->newSticker, true);
}

void PackButtonScrollableList::HideNewStickerForPack(int packId) {
  if (PackButtonSetup* b = Button(packId)) SetActive(b->newSticker, false);
}

void PackButtonScrollableList::ShowDownloadStickerForPack(int packId, int count) {
  PackButtonSetup* b = Button(packId);
  if (b == nullptr) return;
  SetActive(b->numToDlSticker, true);
  if (auto* text = b->badgeCount.get()) text->text = "+" + std::to_string(count);
}

void PackButtonScrollableList::HideDownloadStickerForPack(int packId) {
  if (PackButtonSetup* b = Button(packId)) SetActive(b->numToDlSticker, false);
}

// Changes the banner only; collectableFlag keeps the value CreatePackButtons gave it.
void PackButtonScrollableList::ShowCollectable(int packId) {
  if (PackButtonSetup* b = Button(packId)) SetActive(b->collectable, true);
}

void PackButtonScrollableList::HideCollectable(int packId) {
  if (PackButtonSetup* b = Button(packId)) SetActive(b->collectable, false);
}

void PackButtonScrollableList::HideComingSoon(int packId) {
  if (PackButtonSetup* b = Button(packId)) SetActive(b->comingSoon, false);
}

// Five visible packs make a wait of half a second in all. The loops go by index and read the size
// anew each time, because buttonList may be rebuilt while the routine is waiting.
engine::Routine PackButtonScrollableList::DisplayButton() {
  for (std::size_t i = 0; i < buttonList.size(); ++i)
    if (!Hidden(i)) co_await engine::WaitForSeconds(0.1);
  // Together, in one frame, once every visible pack has had its tenth of a second.
  for (std::size_t i = 0; i < buttonList.size(); ++i)
    if (!Hidden(i)) SetActive(buttonList[i], true);
}

// The record goes unused: whichever pack got its picture, the whole reveal runs again, and buttons
// already shown are just set active once more.
void PackButtonScrollableList::PackBackgroundHasBeenDownloaded(PackConfigRef) {
  // With the menu closed the next opening reveals the buttons; a routine cannot run on a hidden list.
  if (!gameObject().activeInHierarchy()) return;
  StartRoutine(DisplayButton(), "DisplayButton");
}

}  // namespace com::kelvane::glowtide
