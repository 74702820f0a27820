// The screens kept across loads, on a canvas of their own: the sticker screen with its rail and the
// sticker-unlocked popup, the pack button list, the games and packs menus, the medal menu with its tile, the
// collection popups and both download prompts; the notices on a kept canvas above every other.
// A sticker route downloads from whatever scene is loaded, so everything the data manager holds is here.
#include <array>
#include <string>

#include "content/data_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/boot/global_element.hpp"
#include "hunt/hth_button_setup.hpp"
#include "scenes/dos_scene.hpp"
#include "scenes/hunt_menu_scene.hpp"
#include "scenes/hunt_menu_scene_names.hpp"
#include "scenes/download_prompts.hpp"
#include "scenes/lobby_scene.hpp"
#include "scenes/markers_scene.hpp"
#include "scenes/notification_popups.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/ui_building.hpp"
#include "screens/pack_button_scrollable_list.hpp"

namespace com::kelvane::glowtide {

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::World;
using ui_building::Stretched;
namespace names = scene_names;

// The width every pack button takes: two columns of them fill the packs menu.
const Vec2 kStickerButtonSize(460.0f, 460.0f);
// The medal menu's tile, in the top corner across from the close button: clear of the score bar under both
// and of the rows.
const Vec2 kMedalTileSize(110.0f, 110.0f);
const Vec2 kMedalTilePosition(-450.0f, 892.0f);
// One tile per clue-hunt tile record, in the records' order: default, live, medal.
constexpr std::array<std::string_view, 3> kHthTileNames = {"HTHButtonDefault", "HTHButtonLive", "HTHButtonMedal"};
constexpr std::size_t kMedalTileSlot = 2;

GameObject* Sized(std::string_view name, GameObject* parent, Vec2 size) {
  return ui_building::Box(name, parent, Vec2(0.0f), size);
}

void AddPackButtons(GameObject* canvas, DataManager& dm) {
  GameObject* list = Stretched(names::kPackButtonList, canvas);
  dm.packBtnList = list->AddComponent<PackButtonScrollableList>();
  dm.stickerButton = Sized(names::kStickerButton, list, kStickerButtonSize);
}

// Each tile is drawn only as part of its screen: the lobby's scene builds the default and live tiles into
// its clue-hunt tile, and the medal tile heads the medal menu.
// The medal tile comes with the medal menu's parts.
void AddHthTiles() {
  if (DataManager* dm = DataManager::Instance()) dm->buttonBtnList.assign(kHthTileNames.size(), {});
}

}  // namespace

namespace scene_parts {
void AddHthTile(std::size_t slot, GameObject* parent, Vec2 position, Vec2 size) {
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr || slot >= kHthTileNames.size()) return;
  GameObject* tile = ui_building::Box(kHthTileNames[slot], parent, position, size);
  auto* image = tile->AddComponent<engine::ui::Image>();
  image->raycastTarget = false;
  image->SetEnabled(false);
  auto* setup = tile->AddComponent<HTHButtonSetup>();
  setup->thumb = image;
  if (dm->buttonBtnList.size() < kHthTileNames.size()) dm->buttonBtnList.resize(kHthTileNames.size());
  dm->buttonBtnList[slot] = setup;
}

void AddMedalTile(GameObject* menu) {
  AddHthTile(kMedalTileSlot, menu, Vec2(0.0f), kMedalTileSize);
  if (GameObject* tile = World::FindIncludingInactive(kHthTileNames[kMedalTileSlot]))
    hunt_menu_scene::KeepToEdge(tile, kMedalTilePosition, 1.0f);
}

GameObject* AddKeptCanvas(std::string_view name, int sortingOrder) {
  GameObject* canvasObject = World::Create(std::string(name));
  canvasObject->AddComponent<com::kelvane::utils::GlobalElement>();
  ui_building::PortraitScaler(canvasObject);
  canvasObject->AddComponent<engine::ui::Canvas>()->sortingOrder = sortingOrder;
  return canvasObject;
}

void AddKeptScreens(DataManager& dataManager) {
  GameObject* canvas = AddKeptCanvas(names::kScreensCanvas, kScreensSortingOrder);
  AddStickerScreens(canvas);
  AddPackButtons(canvas, dataManager);
  lobby_scene::AddMenuScreens(canvas, dataManager);
  hunt_menu_scene::AddMedalMenu(canvas, dataManager);
  AddHthTiles();
  // A collection popup comes up over whatever screen asked for it, the loaded scene's included.
  GameObject* popups = AddKeptCanvas(names::kPopupsCanvas, kPopupsSortingOrder);
  BuildMedalDetailPopup(popups, BuildCollectionPopups(popups, dataManager));
  BuildDownloadPrompts(canvas);
  // A collection popup is one portrait design from top to bottom: on a wide or squat screen it stays whole.
  popups->GetComponent<engine::ui::CanvasScaler>()->screenMatchMode = engine::ui::CanvasScaler::ScreenMatchMode::Expand;
  BuildNotificationPopups(AddKeptCanvas(names::kNoticesCanvas, kNoticesSortingOrder));
}
}  // namespace scene_parts

}  // namespace com::kelvane::glowtide
