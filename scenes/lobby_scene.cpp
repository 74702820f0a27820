// The lobby's screens (scene "Scenes/Lobby") and the games and sticker-pack menus (kept across loads: a
// configuration rebuilds their rail and buttons whatever scene is loaded).
#include "scenes/lobby_scene.hpp"

#include <array>
#include <cmath>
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
#include "framework/copy/copy_keys.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/scale_animator.hpp"
#include "framework/ui/shape_layout.hpp"
#include "framework/ui/sideways_zoom.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/ui_building.hpp"
#include "screens/evergreen_ui.hpp"
#include "screens/games_carousel.hpp"
#include "screens/games_hero_carousel.hpp"
#include "screens/games_ui.hpp"
#include "screens/lobby_layout.hpp"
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
constexpr float kHeroPlateWidth = kHeroCellSize - 120.0f;
constexpr float kIndicatorCellSize = 40.0f;
// The share of its size a hero beside the middle one is drawn at, and a rail cell beside the selected one.
constexpr float kHeroSideScale = 0.7f, kRailSideScale = 0.7f;
// How far, in its own units, a hero's Start grown for a fingertip may reach below its foot as built.
constexpr float kHeroStartRoomBelow = 40.0f;
// The least a small phone draws words at, in pixels to the em; a cell's words are raised so that they still
// read at it when the cell is drawn smaller beside the middle one.
constexpr float kSmallPhoneEm = 14.0f;
// Pixels across a rail cell's name takes at least on a small phone: "Whack-a-Mole" whole on one line at the
// raised size, where at 120 it broke mid-word. A sideways 1280x720 phone's names stand in 144 already.
constexpr float kRailNameWidth = 144.0f;
// The least size a long game name on a rail cell goes down to, two thirds of its own.
constexpr int kRailNameLeast = 20;
void ReadableAtSideScale(engine::ui::Text* words, float sideScale) {
  words->gameObject().GetComponent<com::kelvane::ui::ReadableSize>()->em =
      static_cast<int>(std::ceil(kSmallPhoneEm / sideScale));
}
// How much larger the games menu's rail and heroes are drawn sideways than the portrait reference's fit
// would draw them: at its 0.56 the names of the games beside the selected one stood 12 pixels high, their
// start buttons 28, and the selected hero's start button 79. At these the rail's names stand 21 to 30, its
// selected cell 236 pixels across, and the hero's start button 94 high; the rail drops nearer the foot so
// that it stays clear of the page dots.
constexpr float kSidewaysRailScale = 1.75f, kSidewaysHeroScale = 1.2f;
// The back button's: 68 pixels across at the fit, 94 at this, within the header's band.
constexpr float kSidewaysBackScale = 1.4f;
constexpr float kRailY = -650.0f, kSidewaysRailY = -700.0f;

using ui_building::AnimatedPanel;
using ui_building::Box;
using ui_building::Caption;
using ui_building::CopyCaption;
namespace copy = copy_keys;
namespace text_size = ui_building::text_size;
using ui_building::OnClick;
using ui_building::Stretched;
namespace palette = ui_building::palette;

ButtonAnimator* PressButton(std::string_view name, GameObject* parent, Vec2 position, Vec2 size = kButtonSize,
                            engine::Color colour = palette::kButton) {
  return ui_building::PressButton(name, parent, position, size, colour);
}
// A corner button that leaves its screen.
// The marks of the corner buttons that close a screen and that go back from it.
constexpr std::string_view kCloseMark = "\u2715";
constexpr std::string_view kBackMark = "\u2190";

// Its centre lies this far from the top edge of the 1080 x 1920 reference, and from a side for a corner.
constexpr float kFromEdge = 100.0f;

// Held at the top of its screen, whatever the screen's height: `x` from the middle, or in the corner of
// that side's edge when `corner` is set.
void KeepToTop(GameObject* go, float x, bool corner = false) {
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  const float side = !corner ? 0.5f : (x < 0.0f ? 0.0f : 1.0f);
  rect.anchorMin = rect.anchorMax = Vec2(side, 1.0f);
  rect.SetAnchoredPosition(Vec2(!corner ? x : (x < 0.0f ? kFromEdge : -kFromEdge), -kFromEdge));
}

// A corner button that leaves its screen, in the top corner on the side of `x`. With a `sidewaysScale`, it
// stands in a corner box drawn that much larger about the screen's corner on a sideways screen: the
// button's press feedback and animators scale the button itself.
ButtonAnimator* LeaveButton(std::string_view name, GameObject* parent, float x, std::string_view mark,
                            float sidewaysScale = 1.0f) {
  GameObject* corner = parent;
  if (sidewaysScale != 1.0f) {
    corner = Box(std::string(name) + "Corner", parent, Vec2(0.0f), kCornerButtonSize);
    KeepToTop(corner, x, true);
    ui_building::GrowsSidewaysFromItsCorner(corner, sidewaysScale);
  }
  ButtonAnimator* button = PressButton(name, corner, Vec2(0.0f), kCornerButtonSize, palette::kLeave);
  if (corner == parent)
    KeepToTop(&button->gameObject(), x, true);
  else
    ui_building::GrowsAwayFromItsHoldersCorner(&button->gameObject());
  Caption(&button->gameObject(), mark, text_size::kTitle);
  return button;
}

// A screen's title along its top edge, between its corner buttons.
void Title(GameObject* screen, std::string_view key) {
  GameObject* title = ui_building::Box("Title", screen, Vec2(0.0f), Vec2(720.0f, 120.0f));
  KeepToTop(title, 0.0f);
  CopyCaption(title, key, text_size::kTitle);
}

// A badge held in its parent's top-right corner, whatever size the parent takes later; its text is dark.
GameObject* Badge(std::string_view name, GameObject* parent, bool active) {
  GameObject* go = &ui_building::Picture(name, parent, Vec2(-12.0f, -12.0f), Vec2(150.0f, 64.0f), palette::kMark)->gameObject();
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(1.0f, 1.0f);
  rect.SetAnchoredPosition(Vec2(-12.0f, -12.0f));
  go->SetActive(active);
  return go;
}
engine::ui::Text* BadgeText(GameObject* badge, std::string_view key) {
  engine::ui::Text* text = key.empty() ? Caption(badge, {}, text_size::kSmall) : CopyCaption(badge, key, text_size::kSmall);
  text->color = palette::kInk;
  return text;
}

// A badge, banner or plate that its owner shows; decorative.
GameObject* Marker(std::string_view name, GameObject* parent, bool active) {
  GameObject* go = &ui_building::Picture(name, parent, Vec2(0.0f), Vec2(60.0f, 60.0f), palette::kMark)->gameObject();
  go->SetActive(active);
  return go;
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
  lobby->closeButton = LeaveButton(names::kLobbyCloseButton, menu, 1.0f, kCloseMark);
  // Over the lower third, where the show's event tile stands, there is room for that tile.
  GameObject* tileBox = Stretched("Tiles", menu);
  ButtonAnimator* hunt = PressButton(names::kLobbyHuntTile, tileBox, Vec2(0.0f, 520.0f), kTileSize, palette::kTile);
  ButtonAnimator* games = PressButton(names::kLobbyGamesTile, tileBox, Vec2(0.0f, 150.0f), kTileSize, palette::kTile);
  ButtonAnimator* stickers =
      PressButton(names::kLobbyStickersTile, tileBox, Vec2(0.0f, -220.0f), kTileSize, palette::kTile);
  // Each tile says where it leads, over the tile's picture when it has one.
  CopyCaption(&games->gameObject(), copy::INTERACTIVE_BUTTON, text_size::kTitle);
  CopyCaption(&stickers->gameObject(), copy::PACKS_1_BUTTON, text_size::kTitle, copy::PACKS_2_BUTTON);
  lobby->huntTheHintButton = hunt;
  lobby->interactiveButton = games;
  lobby->stickersButton = stickers;
  OnClick(hunt, lobby, &EvergreenUI::OnHuntTheHintButtonPress);
  OnClick(games, lobby, &EvergreenUI::OnInteractiveButtonPress);
  OnClick(stickers, lobby, &EvergreenUI::OnStickersButtonPress);
  // The clue hunt's tile pictures: the default one, and over it the live one while the hunt is live.
  scene_parts::AddHthTile(0, &hunt->gameObject(), Vec2(0.0f), kTileSize);
  lobby->hthPlayLiveNow = Box(names::kLobbyPlayLiveNow, &hunt->gameObject(), Vec2(0.0f), kTileSize);
  lobby->hthPlayLiveNow->SetActive(false);
  scene_parts::AddHthTile(1, lobby->hthPlayLiveNow.get(), Vec2(0.0f), kTileSize);
  CopyCaption(&hunt->gameObject(), copy::HUNT_THE_HINT_1_BUTTON, text_size::kTitle, copy::HUNT_THE_HINT_2_BUTTON);
  // While the hunt is live its tile says so along its foot.
  CopyCaption(ui_building::Box("PlayNow", lobby->hthPlayLiveNow.get(), Vec2(0.0f, -120.0f), Vec2(280.0f, 60.0f)),
              copy::PLAY_NOW_BUTTON, text_size::kSmall);
  lobby->newStickersBadge = Badge(names::kLobbyNewStickersBadge, &stickers->gameObject(), false);
  BadgeText(lobby->newStickersBadge.get(), copy::WHATS_NEW_SMALL_LABEL);
  // The show-mode tiles' place; their owner builds them in.
  GameObject* showTiles = Stretched(names::kLobbyShowModeTiles, menu);
  auto* layout = menu->AddComponent<LobbyLayout>();
  layout->tileBox = tileBox;
  layout->tiles = {&hunt->gameObject(), &games->gameObject(), &stickers->gameObject()};
  layout->showTiles = showTiles;
  // Drawn larger sideways through a zoom a fingertip's and a word's least size are worked out through, so a
  // show tile's button grows to a fingertip on a small phone rather than over the tile's message.
  for (GameObject* grown : {tileBox, showTiles})
    grown->AddComponent<com::kelvane::ui::SidewaysScale>()->sidewaysScale = layout->sidewaysScale;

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
  // Before the first placement: what the camera needs to find a place to play.
  CopyCaption(Box("IntroTitle", screen, Vec2(0.0f, 300.0f), Vec2(900.0f, 260.0f)), copy::PLANEFIX_INSTRUCTIONS_TITLE,
              text_size::kTitle);
  CopyCaption(Box("IntroDescription", screen, Vec2(0.0f, 0.0f), Vec2(900.0f, 200.0f)),
              copy::PLANEFIX_INSTRUCTIONS_DESCRIPTION, text_size::kBody);
  intro->okayButton = PressButton(names::kEvergreenIntroOkay, screen, Vec2(0.0f, -600.0f));
  CopyCaption(&intro->okayButton->gameObject(), copy::PLANEFIX_INSTRUCTIONS_BUTTON);
}

void AddTooltip(GameObject* canvas) {
  // Over the sticker screen, by the mode switch whose video it tells of: upright above the capture
  // controls. Sideways the screen's middle is the camera's view of the placed sticker, which a bubble above
  // the controls covered, so it stands right of the switch, its foot level with the switch's, clear of the
  // rail below it. The switch and the bubble are both drawn larger sideways about the middle of the screen's
  // foot.
  const Vec2 size(600.0f, 200.0f);
  GameObject* go = Box(names::kNewTooltipObject, canvas, Vec2(0.0f, -420.0f), size);
  constexpr float kSwitchHalfWidth = ui_building::kModeSwitchWidth / 2.0f, kSwitchFoot = ui_building::kModeSwitchFoot;
  constexpr float kGap = 40.0f;
  com::kelvane::ui::RectPlace sideways;
  sideways.anchorMin = sideways.anchorMax = Vec2(0.5f, 0.0f);
  sideways.position = Vec2(kSwitchHalfWidth * ui_building::kSidewaysFootScale + kGap + size.x / 2.0f,
                           kSwitchFoot * ui_building::kSidewaysFootScale + size.y / 2.0f);
  sideways.size = size;
  go->AddComponent<com::kelvane::ui::ShapeLayout>()->Add(go, com::kelvane::ui::RectPlace::Centred(Vec2(0.0f, -420.0f), size),
                                                        sideways);
  // On the smallest phones its words, raised to be read, took more of its height and reached up under the
  // badge; it grows upwards from its foot just enough for them to stand below the badge.
  auto* tall = go->AddComponent<com::kelvane::ui::FingertipSize>();
  tall->fingertip = 66.0f;
  tall->grows = com::kelvane::ui::FingertipSize::Grows::HeightOnly;
  go->AddComponent<ScaleAnimator>();
  // It takes the tap that puts it away, which would otherwise reach the sticker behind it. The bubble goes
  // with its words: left on the root, it stood wordless over the camera as the hide scaled it away.
  GameObject* bubble = ui_building::Sheet(Stretched("TooltipBubble", go), palette::kPanel);
  bubble->SetActive(false);
  auto* tooltip = go->AddComponent<NewTooltipUI>();
  GameObject* badge = Badge("TooltipArrow", go, false);
  BadgeText(badge, copy::WHATS_NEW_SMALL_LABEL);
  GameObject* text = Box("TooltipText", go, Vec2(0.0f, -20.0f), Vec2(560.0f, 140.0f));
  CopyCaption(text, copy::WHATS_NEW_TITLE, text_size::kBody);
  text->SetActive(false);
  tooltip->toolTipObjects = {bubble, badge, text};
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
    // The game's title over its thumb, the start along the cell's foot, inside it. A long one goes smaller,
    // a word too wide even so breaks with a hyphen, and one with more lines than the cell holds ends in an
    // ellipsis, rather than break a word or lose lines with no mark.
    cell->label = ui_building::FitsItsName(ui_building::Caption("Label", &root, Vec2(0.0f, 50.0f),
                                                                Vec2(kRailCellSize - 20.0f, 120.0f), {}, text_size::kSmall),
                                           kRailNameLeast);
    ButtonAnimator* start = PressButton("StartButton", &root, Vec2(0.0f, -70.0f), Vec2(180.0f, 70.0f));
    // On the smallest phones a side cell's name and Start were drawn 10 pixels to the em. Raised, a name
    // like "Basketball" outgrew the selected cell's box there, which widens to hold it, clear of the cells
    // beside it.
    ReadableAtSideScale(cell->label.get(), kRailSideScale);
    auto* nameWidth = cell->label->gameObject().AddComponent<com::kelvane::ui::FingertipSize>();
    nameWidth->fingertip = kRailNameWidth;
    nameWidth->grows = com::kelvane::ui::FingertipSize::Grows::WidthOnly;
    ReadableAtSideScale(CopyCaption(&start->gameObject(), copy::START_BUTTON, text_size::kSmall), kRailSideScale);
    // Grown for a fingertip it keeps to the cell: past the room above the cell's foot it grows upwards,
    // where on a 768x1024 tablet or a 480x854 phone its foot stood below the cell's.
    start->gameObject().GetComponent<com::kelvane::ui::FingertipSize>()->roomBelow = kRailCellSize / 2 - 70.0f - 35.0f;
    cell->startButton = start;
    OnClick(start, cell, &GamesCarouselItem::OnGameStartClick);
  });
  engine::Templates::Register(std::string(names::kGamesRailContentTemplate), [](GameObject& root) {
    engine::ui::RectTransform::Ensure(root).Stretch();
  });
}

// A game's hero: its name, large, over the hero picture, on a dark see-through plate so that it reads over a
// light camera picture too.
GameObject* Hero(std::string_view name, GameObject* cell, std::string_view title, bool active = false) {
  GameObject* go = Box(name, cell, Vec2(0.0f, 0.0f), Vec2(kHeroCellSize - 40.0f, 200.0f));
  if (!title.empty()) {
    ui_building::Backdrop(Box("TitlePlate", go, Vec2(0.0f), Vec2(kHeroPlateWidth, 140.0f)), palette::kBar);
    Caption(Stretched("Title", go), title, 80);
  }
  go->SetActive(active);
  return go;
}

// A hero cell: the generic hero, one hero object per known game, the hero picture and the start button.
void RegisterHeroCell() {
  engine::Templates::Register(std::string(names::kGamesHeroCellTemplate), [](GameObject& root) {
    engine::ui::RectTransform::Ensure(root);
    root.AddComponent<engine::ui::CanvasGroup>();
    auto* cell = root.AddComponent<ui::GamesHeroCarouselItem>();
    cell->heroImage = LoadedPicture("HeroImage", &root);
    GameObject* standard = Hero("StandardHero", &root, {}, true);
    cell->gamestandardHero = standard;
    // In its place right after the generic hero, drawn and touched in the same order as the other parts.
    cell->makeGameHero = [cellObject = engine::Weak<GameObject>(&root),
                          generic = engine::Weak<GameObject>(standard)](std::string_view id) -> GameObject* {
      static constexpr std::array<std::array<std::string_view, 3>, 6> kHeroes = {{
          {"evergreen_baseball", "BaseballHero", "Baseball"},
          {"evergreen_football", "FootballHero", "Football"},
          {"evergreen_whackamole", "WhackAMoleHero", "Whack-a-Mole"},
          {"evergreen_basketball", "BasketballHero", "Basketball"},
          {"evergreen_slime", "SlimeHero", "Slime"},
          {"game_2", "ComingSoonHero", "Coming Soon"},
      }};
      if (!cellObject) return nullptr;
      for (const auto& [game, name, title] : kHeroes) {
        if (game != id) continue;
        GameObject* hero = Hero(name, cellObject.get(), title);
        if (generic) hero->transform().SetSiblingIndex(generic->transform().GetSiblingIndex() + 1);
        return hero;
      }
      return nullptr;
    };
    cell->startButton = PressButton("StartButton", &root, Vec2(0.0f, -300.0f));
    // A side hero's Start starts its game as the middle one's does (unlike the rail's side cells, whose tap
    // only scrolls), so it takes a fingertip at the size a side hero is drawn: sideways on a small phone it
    // was 94x44 pixels beside the middle one.
    // Grown about its middle on the smallest sideways phones, its foot reached under the page dots, which
    // stand 63 of its units below its foot as built: past this it grows upwards.
    auto* startSize = cell->startButton->gameObject().GetComponent<com::kelvane::ui::FingertipSize>();
    startSize->fingertip /= kHeroSideScale;
    startSize->roomBelow = kHeroStartRoomBelow;
    ReadableAtSideScale(CopyCaption(&cell->startButton->gameObject(), copy::START_BUTTON, text_size::kTitle),
                        kHeroSideScale);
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
  // Over the camera view, under the menu: a finger that misses the menu's controls reaches no AR object.
  GameObject* blocker = Stretched("TouchBlocker", panel);
  blocker->AddComponent<engine::ui::Image>()->color = palette::kClear;
  blocker->SetActive(false);
  games->touchBlocker = blocker;

  GameObject* railObject = ScrollStrip(names::kGamesRailObject, panel, kRailY, kRailCellSize + 40.0f);
  // Its own see-through image takes the drags between and beside the cells, which the touch blocker under
  // the menu swallowed: a swipe that set off between two games left the row where it was.
  railObject->AddComponent<engine::ui::Image>()->color = palette::kClear;
  // Drawn larger about its middle sideways: a drag on it still moves its cells with the finger.
  {
    auto upright = com::kelvane::ui::RectPlace::Centred(Vec2(0.0f, kRailY), Vec2(0.0f, kRailCellSize + 40.0f));
    upright.anchorMin = Vec2(0.0f, 0.5f);
    upright.anchorMax = Vec2(1.0f, 0.5f);
    com::kelvane::ui::RectPlace sideways = upright;
    sideways.position.y = kSidewaysRailY;
    railObject->AddComponent<com::kelvane::ui::ShapeLayout>()->Add(railObject, upright, sideways);
    railObject->AddComponent<com::kelvane::ui::SidewaysScale>()->sidewaysScale = kSidewaysRailScale;
  }
  GameObject* viewport = Stretched("Viewport", railObject);
  auto* rail = railObject->AddComponent<GamesCarousel>();
  rail->contentType = Content::ContentTypes::Interactive;
  rail->viewportGO = viewport;
  rail->contentTemplate = std::string(names::kGamesRailContentTemplate);
  rail->itemTemplate = std::string(names::kGamesRailCellTemplate);
  rail->itemSize = kRailCellSize;
  rail->itemPadding = 20.0f;
  rail->scaleMin = kRailSideScale;
  // The games beside the selected one keep their size's falloff but stay opaque: at half opacity their
  // names did not read over the camera. The falloff's range was taken when the rail woke.
  rail->alphaMin = 1.0f;
  rail->alphaMinDif = 0.0f;
  games->gamesCarousel = railObject;

  auto* heroes = AddFollower<ui::GamesHeroCarousel>(names::kGamesHeroCarouselObject, panel, rail,
                                                    names::kGamesHeroCellTemplate, 100.0f, kHeroCellSize);
  heroes->gameObject().AddComponent<com::kelvane::ui::SidewaysScale>()->sidewaysScale = kSidewaysHeroScale;
  heroes->alphaMin = 1.0f;
  heroes->alphaMinDif = 0.0f;
  heroes->scaleMin = kHeroSideScale;
  heroes->scaleMinDif = 1.0f - kHeroSideScale;
  // A side hero's widest part is its title plate, which its name stands on.
  heroes->gameObject().AddComponent<ui::GamesHeroSpacing>()->sideHalfWidth = 0.5f * kHeroPlateWidth * kHeroSideScale;
  games->gamesHeroCarousel = &heroes->gameObject();
  auto* indicators = AddFollower<ui::GamesIndicatorCarousel>(names::kGamesIndicatorCarouselObject, panel, rail,
                                                             names::kGamesIndicatorCellTemplate, -450.0f,
                                                             kIndicatorCellSize);
  // The dots, the dim ones above all, stand on the plate the games' own page dots have, not on the camera.
  GameObject* dotsPlate = ui_building::Panel("IndicatorPlate", &indicators->gameObject(), Vec2(0.0f),
                                             Vec2(kIndicatorCellSize), palette::kPlate);
  dotsPlate->transform().SetSiblingIndex(0);
  dotsPlate->SetActive(false);
  indicators->backdrop = engine::ui::RectTransform::Of(*dotsPlate);
  games->gamesIndicatorCarousel = &indicators->gameObject();

  Title(panel, copy::INTERACTIVE_BUTTON);
  ui_building::HeaderBand(panel, names::kGamesHeaderBand, 2.0f * kFromEdge);
  GameObject* instructions =
      ui_building::Panel(names::kGamesInstructionsPanel, panel, Vec2(0.0f, 600.0f), Vec2(800.0f, 200.0f));
  games->instructions = instructions;
  // It stays in the top-left corner over a game, whatever the screen's shape.
  ButtonAnimator* back = LeaveButton(names::kGamesBackButton, root, -1.0f, kBackMark, kSidewaysBackScale);
  auto* backAnimator = back->gameObject().AddComponent<ScaleAnimator>();
  backAnimator->resetOnInit = true;
  games->backButton = back;
  games->backButtonAnimator = backAnimator;

  // The selected game's instruction text, over the game.
  GameObject* text = Stretched(names::kGameInstructionsObject, root);
  auto* gameText = text->AddComponent<InstructionsGameUI>();
  // Under the top corner buttons, over the game.
  GameObject* background = ui_building::Panel("InstructionsBkg", text, Vec2(0.0f, 620.0f), Vec2(900.0f, 220.0f), palette::kSheet);
  background->SetActive(false);
  gameText->instructionsBkg = background;
  engine::ui::Text* words =
      ui_building::Caption("InstructionsText", text, Vec2(0.0f, 620.0f), Vec2(860.0f, 200.0f), {}, text_size::kBody);
  GameObject* label = &words->gameObject();
  label->SetActive(false);
  gameText->instructions = label;
}

// A banner across the middle of a pack button; the button sizes it to its own width.
GameObject* Banner(std::string_view name, GameObject* parent, std::string_view text, engine::Color colour,
                   engine::Color ink, bool active) {
  GameObject* go = &ui_building::Picture(name, parent, Vec2(0.0f), Vec2(345.0f, 48.0f), colour)->gameObject();
  Caption(go, text, text_size::kSmall)->color = ink;
  // A small phone sideways draws the button, and the banner sized to it, narrower than its words raised to be
  // read on one line: the banner grows about its middle to hold their second line, which it cut off.
  auto* tall = go->AddComponent<com::kelvane::ui::FingertipSize>();
  tall->fingertip = 36.0f;
  tall->grows = com::kelvane::ui::FingertipSize::Grows::HeightOnly;
  go->SetActive(active);
  return go;
}

// The title plate along a pack button's foot, shown only on a button without a picture: high enough for
// three lines of a long pack name at the least size that reads, and still below the coming-soon banner
// in the middle of a small button.
GameObject* NamePlate(std::string_view name, GameObject* parent, engine::Color colour, bool active) {
  GameObject* go = ui_building::Panel(name, parent, palette::kClear);
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.anchorMin = Vec2(0.0f, 0.0f);
  rect.anchorMax = Vec2(1.0f, 0.0f);
  rect.pivot = Vec2(0.5f, 0.0f);
  rect.sizeDelta = Vec2(0.0f, 112.0f);
  rect.SetAnchoredPosition(Vec2(0.0f, 0.0f));
  ui_building::Backdrop(go, colour);
  go->SetActive(active);
  return go;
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
    GameObject* plate = NamePlate("NamePlate", &root, palette::kPanel, true);
    button->namePlate = plate;
    button->title = ui_building::FitsItsName(Caption(plate, {}, text_size::kCaption));
    GameObject* grey = NamePlate("NamePlateGrey", &root, engine::Color{0.45f, 0.45f, 0.45f, 1.0f}, false);
    button->namePlateGrey = grey;
    button->titleGrey = ui_building::FitsItsName(Caption(grey, {}, text_size::kCaption));
    button->newSticker = Badge("NewSticker", &root, false);
    BadgeText(button->newSticker.get(), copy::WHATS_NEW_SMALL_LABEL);
    GameObject* toDownload = Badge("NumToDlSticker", &root, false);
    button->numToDlSticker = toDownload;
    button->badgeCount = BadgeText(toDownload, {});
    button->collectable = Banner("Collectable", &root, "Win it at the show", palette::kMark, palette::kInk, false);
    button->collectableBanner = Marker("CollectableBanner", &root, false);
    GameObject* soon = Stretched("ComingSoon", &root);
    soon->SetActive(false);
    button->comingSoon = soon;
    button->comingSoonBanner = Banner("ComingSoonBanner", soon, "Coming Soon", palette::kSheet, palette::kText, true);
  });
}

void AddPacksMenu(GameObject* canvas, DataManager& dm) {
  RegisterPackButton(names::kPackButtonTemplate);
  RegisterPackButton(names::kPackButtonBigTemplate);
  GameObject* root = Stretched(names::kPacksObject, canvas);
  auto* packs = root->AddComponent<PacksUI>();
  GameObject* panel = AnimatedPanel(names::kPacksPanel, root);
  packs->closeButton = LeaveButton(names::kPacksCloseButton, panel, 1.0f, kCloseMark);
  Title(panel, copy::STICKER_PACKS);
  // The column of packs scrolls under the band.
  ui_building::HeaderBand(panel, names::kPacksHeaderBand, 2.0f * kFromEdge);
  // The pack button list the data manager holds moves into the menu.
  PackButtonScrollableList* list = dm.packBtnList.get();
  if (list == nullptr) return;
  list->transform().SetParent(&panel->transform(), false);
  packs->menu = &list->gameObject();
  list->packsUI = packs;
  list->packButtonTemplate = std::string(names::kPackButtonTemplate);
  list->packButtonBigTemplate = std::string(names::kPackButtonBigTemplate);
  // More packs than the screen holds scroll up and down: a drag on a button or between them moves the
  // column, which hangs from the top and is as high as its rows. The list goes under the title and the close
  // button, which stay over the column as it passes.
  GameObject& listObject = list->gameObject();
  listObject.transform().SetAsFirstSibling();
  listObject.AddComponent<engine::ui::Image>()->color = palette::kClear;
  auto* scroll = listObject.AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = false;
  GameObject* content = World::Create("Content", &listObject);
  auto& contentRect = engine::ui::RectTransform::Ensure(*content);
  contentRect.anchorMin = Vec2(0.0f, 1.0f);
  contentRect.anchorMax = Vec2(1.0f, 1.0f);
  contentRect.pivot = Vec2(0.5f, 1.0f);
  contentRect.sizeDelta = Vec2(0.0f, 0.0f);
  contentRect.SetAnchoredPosition(Vec2(0.0f));
  scroll->content = &contentRect;
  list->buttonListContent = content;
}
}  // namespace

void AddLobbyScreens() {
  RegisterCountdownEvents();
  GameObject* canvasObject = World::Create(std::string(names::kLobbyCanvas));
  ui_building::PortraitScaler(canvasObject);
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
