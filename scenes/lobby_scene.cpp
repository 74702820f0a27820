// The lobby's screens (scene "Scenes/Lobby") and the games and sticker-pack menus (kept across loads: a
// configuration rebuilds their rail and buttons whatever scene is loaded).
#include "scenes/lobby_scene.hpp"

#include <string>
#include <string_view>

#include "bridge/native_bridge.hpp"
#include "content/data_manager.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/scale_animator.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/ui_building.hpp"
#include "screens/evergreen_ui.hpp"
#include "screens/games_carousel.hpp"
#include "screens/games_hero_carousel.hpp"
#include "screens/games_ui.hpp"
#include "screens/lobby_overlays.hpp"
#include "screens/pack_button_scrollable_list.hpp"
#include "screens/pack_button_setup.hpp"
#include "screens/packs_ui.hpp"
#include "screens/ui_pieces.hpp"

namespace com::kelvane::glowtide::lobby_scene {

namespace {
using animation::ButtonAnimator;
using animation::ScaleAnimator;
using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace names = scene_names;

const Vec2 kButtonSize(300.0f, 140.0f);
const Vec2 kTileSize(320.0f, 320.0f);
const Vec2 kCornerButtonSize(120.0f, 120.0f);
constexpr float kRailCellSize = 240.0f;
constexpr float kHeroCellSize = 800.0f;
constexpr float kIndicatorCellSize = 40.0f;

using ui_building::AnimatedPanel;
using ui_building::Box;
using ui_building::OnClick;
using ui_building::Stretched;
namespace palette = ui_building::palette;

ButtonAnimator* PressButton(std::string_view name, GameObject* parent, Vec2 position, Vec2 size = kButtonSize,
                            engine::Color colour = palette::kButton) {
  return ui_building::PressButton(name, parent, position, size, colour);
}
// A corner button that leaves its screen.
ButtonAnimator* LeaveButton(std::string_view name, GameObject* parent, Vec2 position) {
  return PressButton(name, parent, position, kCornerButtonSize, palette::kLeave);
}

// A badge, banner or plate that its owner shows; decorative.
GameObject* Marker(std::string_view name, GameObject* parent, bool active) {
  GameObject* go = &ui_building::Picture(name, parent, Vec2(0.0f), Vec2(60.0f, 60.0f), palette::kMark)->gameObject();
  go->SetActive(active);
  return go;
}

engine::ui::Text* Label(std::string_view name, GameObject* parent) {
  return ui_building::Label(name, parent, Vec2(0.0f), Vec2(300.0f, 60.0f));
}

// A picture shown once it has loaded.
engine::ui::Image* LoadedPicture(std::string_view name, GameObject* parent) {
  engine::ui::Image* image = ui_building::Picture(name, parent);
  image->SetEnabled(false);
  return image;
}

void AddLobby(GameObject* canvas) {
  GameObject* root = Stretched(names::kLobbyObject, canvas);
  // The scene's fields are set right after the lobby is created; it connects its button when it starts.
  auto* lobby = root->AddComponent<EvergreenUI>();
  GameObject* menu = AnimatedPanel(names::kLobbyMenu, root);
  lobby->menu = menu;
  lobby->closeButton = LeaveButton(names::kLobbyCloseButton, menu, Vec2(440.0f, 860.0f));
  ButtonAnimator* hunt = PressButton(names::kLobbyHuntTile, menu, Vec2(0.0f, 400.0f), kTileSize, palette::kTile);
  ButtonAnimator* games = PressButton(names::kLobbyGamesTile, menu, Vec2(0.0f, 0.0f), kTileSize, palette::kTile);
  ButtonAnimator* stickers = PressButton(names::kLobbyStickersTile, menu, Vec2(0.0f, -400.0f), kTileSize, palette::kTile);
  lobby->huntTheHintButton = hunt;
  lobby->interactiveButton = games;
  lobby->stickersButton = stickers;
  OnClick(hunt, lobby, &EvergreenUI::OnHuntTheHintButtonPress);
  OnClick(games, lobby, &EvergreenUI::OnInteractiveButtonPress);
  OnClick(stickers, lobby, &EvergreenUI::OnStickersButtonPress);
  lobby->hthPlayLiveNow = Marker(names::kLobbyPlayLiveNow, &hunt->gameObject(), false);
  lobby->newStickersBadge = Marker(names::kLobbyNewStickersBadge, &stickers->gameObject(), false);
  // The show-mode tiles' place; their owner builds them in.
  Stretched(names::kLobbyShowModeTiles, menu);

  lobby->downloadStickers = AnimatedPanel(names::kLobbyDownloadStickers, canvas);
  lobby->collectedPopup = AnimatedPanel(names::kLobbyCollectedPopup, canvas);
  lobby->currentCollectionPopup = AnimatedPanel(names::kLobbyCurrentCollectionPopup, canvas);
  lobby->awardPopup = AnimatedPanel(names::kLobbyAwardPopup, canvas);
}

void AddIntro(GameObject* canvas) {
  GameObject* root = Stretched(names::kEvergreenIntroObject, canvas);
  auto* intro = root->AddComponent<EvergreenIntroUI>();
  GameObject* screen = ui_building::Sheet(ui_building::Screen(names::kEvergreenIntroScreen, root, palette::kSheet));
  intro->introScreen = screen;
  intro->overlay = Stretched("Overlay", screen);
  intro->okayButton = PressButton(names::kEvergreenIntroOkay, screen, Vec2(0.0f, -600.0f));
}

void AddTooltip(GameObject* canvas) {
  GameObject* go = Box(names::kNewTooltipObject, canvas, Vec2(0.0f, -500.0f), Vec2(600.0f, 200.0f));
  go->AddComponent<ScaleAnimator>();
  ui_building::Backdrop(go, palette::kPanel);
  auto* tooltip = go->AddComponent<NewTooltipUI>();
  tooltip->toolTipObjects = {Marker("TooltipArrow", go, false), Marker("TooltipText", go, false)};
}

// The rail's cell: the game's thumb and its start button.
void RegisterRailCell() {
  engine::Templates::Register(std::string(names::kGamesRailCellTemplate), [](GameObject& root) {
    engine::ui::RectTransform::Ensure(root);
    root.AddComponent<engine::ui::CanvasGroup>();
    auto* background = root.AddComponent<engine::ui::Image>();
    background->color = palette::kTile;
    engine::ui::Image* thumb = LoadedPicture("Thumb", &root);
    auto* cell = root.AddComponent<GamesCarouselItem>();
    cell->background = background;
    cell->thumb = thumb;
    ButtonAnimator* start = PressButton("StartButton", &root, Vec2(0.0f, -100.0f), Vec2(160.0f, 60.0f));
    cell->startButton = start;
    OnClick(start, cell, &GamesCarouselItem::OnGameStartClick);
  });
  engine::Templates::Register(std::string(names::kGamesRailContentTemplate), [](GameObject& root) {
    engine::ui::RectTransform::Ensure(root).Stretch();
  });
}

// A hero cell: the generic hero, one hero object per known game, the hero picture and the start button.
void RegisterHeroCell() {
  engine::Templates::Register(std::string(names::kGamesHeroCellTemplate), [](GameObject& root) {
    engine::ui::RectTransform::Ensure(root);
    root.AddComponent<engine::ui::CanvasGroup>();
    auto* cell = root.AddComponent<ui::GamesHeroCarouselItem>();
    cell->heroImage = LoadedPicture("HeroImage", &root);
    cell->gamestandardHero = Marker("StandardHero", &root, true);
    cell->gameBaseball = Marker("BaseballHero", &root, false);
    cell->gameFootball = Marker("FootballHero", &root, false);
    cell->gameWhackAMole = Marker("WhackAMoleHero", &root, false);
    cell->gameBasketball = Marker("BasketballHero", &root, false);
    cell->gameSlime = Marker("SlimeHero", &root, false);
    cell->gameComingSoon = Marker("ComingSoonHero", &root, false);
    cell->startButton = PressButton("StartButton", &root, Vec2(0.0f, -300.0f));
  });
  engine::Templates::Register(std::string(names::kGamesIndicatorCellTemplate), [](GameObject& root) {
    engine::ui::RectTransform::Ensure(root);
    root.AddComponent<engine::ui::CanvasGroup>();
    auto* cell = root.AddComponent<ui::GamesIndicatorCarouselItem>();
    cell->heroImage = ui_building::Picture(&root, palette::kMark);
  });
}

GameObject* ScrollStrip(std::string_view name, GameObject* parent, float y, float height) {
  GameObject* go = World::Create(std::string(name), parent);
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.anchorMin = Vec2(0.0f, 0.5f);
  rect.anchorMax = Vec2(1.0f, 0.5f);
  rect.sizeDelta = Vec2(0.0f, height);
  rect.SetAnchoredPosition(Vec2(0.0f, y));
  go->AddComponent<engine::ui::ScrollRect>()->vertical = false;
  return go;
}

template <typename Follower>
Follower* AddFollower(std::string_view name, GameObject* panel, GamesCarousel* rail, std::string_view cell, float y,
                      float size) {
  GameObject* strip = ScrollStrip(name, panel, y, size + 40.0f);
  auto* scroll = strip->GetComponent<engine::ui::ScrollRect>();
  auto* content = Stretched("Content", strip)->GetComponent<engine::ui::RectTransform>();
  scroll->content = content;
  // Passive: the rail's touches move it.
  scroll->SetEnabled(false);
  auto* follower = strip->AddComponent<Follower>(rail);
  follower->content = content;
  follower->itemTemplate = std::string(cell);
  follower->itemSize = size;
  return follower;
}

void AddGamesMenu(GameObject* canvas) {
  RegisterRailCell();
  RegisterHeroCell();
  GameObject* root = Stretched(names::kGamesObject, canvas);
  auto* games = root->AddComponent<GamesUI>();
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->gamesUI = games;
  GameObject* panel = AnimatedPanel(names::kGamesPanel, root);
  games->touchBlocker = Marker("TouchBlocker", panel, false);

  GameObject* railObject = ScrollStrip(names::kGamesRailObject, panel, -650.0f, kRailCellSize + 40.0f);
  GameObject* viewport = Stretched("Viewport", railObject);
  auto* rail = railObject->AddComponent<GamesCarousel>();
  rail->contentType = Content::ContentTypes::Interactive;
  rail->viewportGO = viewport;
  rail->contentTemplate = std::string(names::kGamesRailContentTemplate);
  rail->itemTemplate = std::string(names::kGamesRailCellTemplate);
  rail->itemSize = kRailCellSize;
  rail->itemPadding = 20.0f;
  games->gamesCarousel = railObject;

  auto* heroes = AddFollower<ui::GamesHeroCarousel>(names::kGamesHeroCarouselObject, panel, rail,
                                                    names::kGamesHeroCellTemplate, 100.0f, kHeroCellSize);
  games->gamesHeroCarousel = &heroes->gameObject();
  AddFollower<ui::GamesIndicatorCarousel>(names::kGamesIndicatorCarouselObject, panel, rail,
                                          names::kGamesIndicatorCellTemplate, -450.0f, kIndicatorCellSize);

  GameObject* instructions =
      ui_building::Panel(names::kGamesInstructionsPanel, panel, Vec2(0.0f, 600.0f), Vec2(800.0f, 200.0f));
  games->instructions = instructions;
  ButtonAnimator* back = LeaveButton(names::kGamesBackButton, root, Vec2(-440.0f, 860.0f));
  auto* backAnimator = back->gameObject().AddComponent<ScaleAnimator>();
  backAnimator->resetOnInit = true;
  games->backButton = back;
  games->backButtonAnimator = backAnimator;

  // The selected game's instruction text, over the game.
  GameObject* text = Stretched(names::kGameInstructionsObject, root);
  auto* gameText = text->AddComponent<InstructionsGameUI>();
  gameText->instructionsBkg = Marker("InstructionsBkg", text, false);
  GameObject* label = &Label("InstructionsText", text)->gameObject();
  label->SetActive(false);
  gameText->instructions = label;
}

// One pack button: background, thumb, title plates, badges and banners, a click that opens the pack.
void RegisterPackButton(std::string_view name) {
  engine::Templates::Register(std::string(name), [](GameObject& root) {
    engine::ui::RectTransform::Ensure(root);
    ButtonAnimator* feedback = ui_building::PressButton(&root, palette::kTile);
    auto* button = root.AddComponent<PackButtonSetup>();
    OnClick(feedback, button, &PackButtonSetup::OnClick);
    button->genericBg = &ui_building::Picture("GenericBg", &root, palette::kTile)->gameObject();
    button->thumb = LoadedPicture("Thumb", &root);
    GameObject* plate = Marker("NamePlate", &root, true);
    button->namePlate = plate;
    button->title = Label("Title", plate);
    GameObject* grey = Marker("NamePlateGrey", &root, false);
    button->namePlateGrey = grey;
    button->titleGrey = Label("TitleGrey", grey);
    button->newSticker = Marker("NewSticker", &root, false);
    GameObject* toDownload = Marker("NumToDlSticker", &root, false);
    button->numToDlSticker = toDownload;
    button->badgeCount = Label("BadgeCount", toDownload);
    button->collectable = Marker("Collectable", &root, false);
    button->collectableBanner = Marker("CollectableBanner", &root, false);
    GameObject* soon = Marker("ComingSoon", &root, false);
    button->comingSoon = soon;
    button->comingSoonBanner = Marker("ComingSoonBanner", soon, true);
  });
}

void AddPacksMenu(GameObject* canvas, DataManager& dm) {
  RegisterPackButton(names::kPackButtonTemplate);
  RegisterPackButton(names::kPackButtonBigTemplate);
  GameObject* root = Stretched(names::kPacksObject, canvas);
  auto* packs = root->AddComponent<PacksUI>();
  GameObject* panel = AnimatedPanel(names::kPacksPanel, root);
  packs->closeButton = LeaveButton(names::kPacksCloseButton, panel, Vec2(440.0f, 860.0f));
  // The pack button list the data manager holds moves into the menu.
  PackButtonScrollableList* list = dm.packBtnList.get();
  if (list == nullptr) return;
  list->transform().SetParent(&panel->transform(), false);
  packs->menu = &list->gameObject();
  list->packsUI = packs;
  list->packButtonTemplate = std::string(names::kPackButtonTemplate);
  list->packButtonBigTemplate = std::string(names::kPackButtonBigTemplate);
  list->buttonListContent = Stretched("Content", &list->gameObject());
}
}  // namespace

void AddLobbyScreens() {
  RegisterCountdownEvents();
  GameObject* canvasObject = World::Create(std::string(names::kLobbyCanvas));
  auto* scaler = canvasObject->AddComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vec2(1080.0f, 1920.0f);
  scaler->matchWidthOrHeight = 0.5f;
  canvasObject->AddComponent<engine::ui::Canvas>();
  canvasObject->AddComponent<engine::ui::CanvasGroup>();
  canvasObject->AddComponent<MainUICanvas>();
  AddLobby(canvasObject);
  AddIntro(canvasObject);
  AddTooltip(canvasObject);
}

void AddMenuScreens(GameObject* canvas, DataManager& dataManager) {
  AddGamesMenu(canvas);
  AddPacksMenu(canvas, dataManager);
}

}  // namespace com::kelvane::glowtide::lobby_scene
