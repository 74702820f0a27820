// The clue hunt's landing screen, medal menu, score bars, medal rows and tiles, and tooltips.
#include "scenes/hunt_menu_scene.hpp"

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "content/data_manager.hpp"
#include "engine/render/fonts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/copy/application_copy_text.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/copy/copy_text_lookup.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/scale_animator.hpp"
#include "framework/ui/sideways_zoom.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "hunt/hunt_landing.hpp"
#include "hunt/main_menu.hpp"
#include "hunt/medal_collection_scrollable_list.hpp"
#include "hunt/medal_menu.hpp"
#include "hunt/medals.hpp"
#include "scenes/hunt_menu_scene_names.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/tooltip_bubble.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide::hunt_menu_scene {

namespace {
using animation::ButtonAnimator;
using animation::ScaleAnimator;
using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace names = hunt_menu_names;

using ui_building::AnimatedPanel;
using ui_building::Box;
using ui_building::OnClick;
using ui_building::PressButton;
using ui_building::Stretched;

namespace palette = ui_building::palette;

engine::ui::Image* Picture(std::string_view name, GameObject* parent) { return ui_building::Picture(name, parent); }

engine::ui::Text* Caption(std::string_view name, GameObject* parent, Vec2 position, Vec2 size = Vec2(400.0f, 60.0f),
                          int fontSize = 40) {
  return ui_building::Caption(name, parent, position, size, {}, fontSize);
}

// A button's words, centred over it; with a copy key, that key's fixed text.
ButtonAnimator* Worded(ButtonAnimator* button, std::string_view words, std::string_view copyKey = {}) {
  GameObject* go = &button->gameObject();
  engine::ui::Text* text = Caption("Label", go, Vec2(0.0f), go->GetComponent<engine::ui::RectTransform>()->sizeDelta, 48);
  text->text = std::string(words);
  if (!copyKey.empty()) ui_building::ShowsCopy(text, copyKey);
  return button;
}

// A mark (padlock, count badge) that its owner shows.
GameObject* Hidden(std::string_view name, GameObject* parent) {
  GameObject* go = &ui_building::Picture(name, parent, Vec2(0.0f), Vec2(60.0f, 60.0f), palette::kMark)->gameObject();
  go->SetActive(false);
  return go;
}

// A band across the top (`edge` 1) or the foot (`edge` 0) of `parent`, `height` high, in the menu's opaque
// colour: what scrolls under it is hidden.
constexpr float kHeaderBand = 300.0f;
constexpr float kFootBand = 330.0f;
constexpr engine::Color kBandColour{palette::kSheet.r, palette::kSheet.g, palette::kSheet.b, 1.0f};
GameObject* EdgeBand(std::string_view name, GameObject* parent, float edge, float height) {
  GameObject* go = ui_building::Panel(name, parent, kBandColour);
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.anchorMin = Vec2(0.0f, edge);
  rect.anchorMax = Vec2(1.0f, edge);
  rect.pivot = Vec2(0.5f, edge);
  rect.sizeDelta = Vec2(0.0f, height);
  rect.SetAnchoredPosition(Vec2(0.0f));
  return go;
}

// How much larger the rows are drawn sideways than the portrait reference's fit would draw them: at its
// 0.56 the tiles' names stood 18 pixels high and the rows took a third of the screen's width; at this the
// names stand 26, and the first two rows' names still show between the score bar and the play button's
// tooltip.
constexpr float kSidewaysRowsScale = 1.45f;
// The same for the landing's buttons: at 0.56 they stood 79 pixels high and the close button 68 across,
// less than a fingertip; at this they stand 110 and 94, their words 38 pixels to the em.
constexpr float kSidewaysLandingScale = 1.4f;

// The light plates of a medal tile.
constexpr engine::Color kTilePlate{0.96f, 0.96f, 0.98f, 1.0f};

// On the smallest sideways phones a long name, in a plate two lines high, lost its last words even at the
// least size it may go down to: there the plate and the words grow down to three lines' height. A name that
// two lines hold keeps them, even with a word broken over them, as do the other screens' names.
class NameTakesAThirdLine : public com::kelvane::ui::FollowsScreenShape {
 public:
  engine::Weak<GameObject> plate, words;
  float twoLines = 0.0f, threeLines = 0.0f;

  void Apply() override {
    Seen();
    if (!plate || !words) return;
    auto* text = words->GetComponent<engine::ui::Text>();
    auto* fit = words->GetComponent<com::kelvane::ui::ReadableSize>();
    auto* plateTall = plate->GetComponent<com::kelvane::ui::FingertipSize>();
    auto* wordsTall = words->GetComponent<com::kelvane::ui::FingertipSize>();
    if (text == nullptr || fit == nullptr || plateTall == nullptr || wordsTall == nullptr) return;
    fitted_ = text->text;
    // The words are fitted again to the box each height leaves them.
    const auto tallAs = [&](float height) {
      plateTall->fingertip = wordsTall->fingertip = height;
      plateTall->Apply();
      wordsTall->Apply();
      fit->Apply();
    };
    tallAs(twoLines);
    Measured();
    if (!com::kelvane::ui::SmallScreen() || text->text.empty()) return;
    const auto lines = engine::render::LinesOnScreen(*text);
    if (lines.shown < lines.needed || !lines.wordsWhole) {
      tallAs(threeLines);
      // A word wider than a line stays broken however tall the plate: where the words still take the two
      // lines they had, the third would only stand empty under them.
      const auto taller = engine::render::LinesOnScreen(*text);
      if (taller.needed <= lines.shown && taller.wordsWhole == lines.wordsWhole) tallAs(twoLines);
    }
    Measured();
  }

 protected:
  // New words are measured again, and so are words drawn at a new scale (the rows growing in, or a tile
  // placed in its sideways row): its width, which only its scale changes, tells.
  // Asked every frame of every tile: the width on the screen, which walks the tile's rectangles up to the
  // canvas four times over, is read only once the words' own width or their scale is no longer the one
  // measured (the tiles stand upright, so nothing else changes it).
  bool Stale() const override {
    const auto* text = words ? words->GetComponent<engine::ui::Text>() : nullptr;
    const auto* rect = words ? engine::ui::RectTransform::Of(*words) : nullptr;
    if (text == nullptr || rect == nullptr) return false;
    if (text->text != fitted_) return true;
    if (rect->rect().width == ownWidth_ && rect->transform().lossyScale().x == scale_) return false;
    return rect->ScreenRect().width != drawnWidth_;
  }

 private:
  void Measured() {
    const auto& rect = engine::ui::RectTransform::Ensure(*words);
    drawnWidth_ = rect.ScreenRect().width;
    ownWidth_ = rect.rect().width;
    scale_ = rect.transform().lossyScale().x;
  }

  std::string fitted_;
  float drawnWidth_ = 0.0f, ownWidth_ = 0.0f, scale_ = 0.0f;
};

void RegisterMedalTile() {
  engine::Templates::Register(std::string(names::kMedalTileTemplate), [](GameObject& root) {
    engine::ui::RectTransform::Ensure(root).sizeDelta = Vec2(200.0f, 240.0f);
    root.AddComponent<engine::ui::Image>()->color = engine::Color{0, 0, 0, 0};
    root.AddComponent<engine::ui::Button>();
    auto* press = root.AddComponent<ButtonAnimator>();
    auto* tile = root.AddComponent<MedalUI>();
    // The tile in its level's colour, framing a light plate with the medal's picture on it and the progress
    // as a bar over a dark track along the plate's foot (the bar takes the level's colour too, so it shows
    // only off the frame), and the name under it on a light plate, since the name is written in dark colours.
    tile->imageMedal = Picture(names::kTileBackground, &root);
    ui_building::Picture("MedalPlate", &root, Vec2(0.0f, 16.0f), Vec2(176.0f, 176.0f), kTilePlate);
    ui_building::Picture("MedalProgressTrack", &root, Vec2(0.0f, -52.0f), Vec2(150.0f, 16.0f), palette::kInk);
    engine::ui::Image* progress =
        ui_building::Picture(names::kTileProgress, &root, Vec2(0.0f, -52.0f), Vec2(150.0f, 16.0f));
    progress->type = engine::ui::Image::Type::Filled;
    progress->fillMethod = engine::ui::Image::FillMethod::Horizontal;
    tile->imageMedalProgress = progress;
    engine::ui::Image* picture = ui_building::Picture(names::kTilePicture, &root, Vec2(0.0f, 30.0f), Vec2(130.0f, 130.0f));
    picture->SetEnabled(false);
    tile->imageShow = picture;
    // Three lines' room under the tile: a medal's name is the host's, and a long one keeps its last words.
    // The words keep 10 units in from the plate's sides: written across all of it they touched its edges,
    // and a drawn letter could lose its last column there.
    constexpr Vec2 kNameAt(0.0f, -162.0f), kNameSize(200.0f, 74.0f), kNameInset(20.0f, 0.0f);
    // Two lines of words 14 pixels to the em, the least they are raised to, with a little room: the
    // plate's height holds them wherever the canvas draws it that high or more.
    constexpr float kNameLeastHeight = 34.0f, kNameThreeLinesHeight = 50.0f;
    constexpr int kSmallestWholeName = 10;
    engine::ui::Image* plate = ui_building::Picture("MedalNamePlate", &root, kNameAt, kNameSize, kTilePlate);
    tile->showText = ui_building::FitsItsName(Caption(names::kTileName, &root, kNameAt, kNameSize - kNameInset, 32), 20);
    // A name of some four words, raised to be read on a small sideways phone, needed a third line the plate
    // lacks and lost its last word: it goes smaller there, as far as it must to show whole.
    tile->showText->gameObject().GetComponent<com::kelvane::ui::ReadableSize>()->wholeDownTo = kSmallestWholeName;
    // On the smallest sideways phones the words, raised to be read, took more than the plate's height for
    // two lines and a two-word name lost its second: the plate and the words grow downwards, away from the
    // tile, to two lines' height at that size.
    for (GameObject* go : {&plate->gameObject(), &tile->showText->gameObject()}) {
      auto* tall = go->AddComponent<com::kelvane::ui::FingertipSize>();
      tall->fingertip = kNameLeastHeight;
      tall->grows = com::kelvane::ui::FingertipSize::Grows::HeightOnly;
      tall->roomAbove = 0.0f;
    }
    auto* third = root.AddComponent<NameTakesAThirdLine>();
    third->plate = &plate->gameObject();
    third->words = &tile->showText->gameObject();
    third->twoLines = kNameLeastHeight;
    third->threeLines = kNameThreeLinesHeight;
    tile->padlock = Hidden(names::kTilePadlock, &root);
    GameObject* badge = Hidden(names::kTileCount, &root);
    badge->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(Vec2(80.0f, 100.0f));
    tile->bobCount = badge;
    tile->textBobCount = Caption("Text", badge, Vec2(0.0f), Vec2(60.0f, 60.0f), 32);
    OnClick(press, tile, &MedalUI::OnClicked);
  });
}

void RegisterRows() {
  engine::Templates::Register(std::string(names::kCollectionRowTemplate), [](GameObject& root) {
    // The collection's title and count along the top, over the medal tiles (their name plates hang below
    // them). The title is the host's: it has two lines' room, so a long one goes on to a second line beside
    // the count instead of losing its end.
    constexpr float kRowHeight = 430.0f, kHeading = 96.0f, kTilesAt = -10.0f;
    engine::ui::RectTransform::Ensure(root).sizeDelta = Vec2(1000.0f, kRowHeight);
    auto* row = root.AddComponent<MedalCollectionUI>();
    constexpr float kHeadingAt = kRowHeight * 0.5f - kHeading * 0.5f;
    row->collectionNameText =
        ui_building::FitsItsName(Caption(names::kRowTitle, &root, Vec2(-200.0f, kHeadingAt), Vec2(560.0f, kHeading), 44));
    row->collectedNumberText = Caption(names::kRowCount, &root, Vec2(380.0f, kHeadingAt), Vec2(200.0f, 60.0f), 44);
    row->medalListContent =
        ui_building::List(names::kRowMedals, &root, Vec2(0.0f, kTilesAt), Vec2(1000.0f, 360.0f), ui_building::kRow);
    // Five medals or more reach across an upright phone to its very edges, under its rounded corners: there
    // the tiles are drawn smaller, to keep as far in from the sides as the title and the count.
    constexpr float kRowSideMargin = 60.0f;
    auto* keepsOff = row->medalListContent->AddComponent<com::kelvane::ui::RowKeepsOffTheSides>();
    keepsOff->margin = kRowSideMargin;
    keepsOff->spacing = ui_building::kRow.spacing.x;
    row->medalTemplate = std::string(names::kMedalTileTemplate);
  });
  // Under the last row, as high as the menu's foot band, so the last row scrolls clear of it.
  engine::Templates::Register(std::string(names::kCollectionSpacerTemplate), [](GameObject& root) {
    engine::ui::RectTransform::Ensure(root).sizeDelta = Vec2(1000.0f, kFootBand);
  });
}

// The score bar shows whether or not the header's band does, so it keeps to the strip over the rows that
// the list leaves when the band is hidden, between the medal picture and the close button in the top corners,
// as far from each (15 units): at 760 across it stood 5 from the close, too near for a finger to tell apart.
constexpr Vec2 kScoreBarSize(750.0f, 150.0f);
constexpr float kScoreBarFromTop = 18.0f;
constexpr float kScoreBarX = -5.0f;

// A score bar's look: its track, the fill, the level badge and the points.
ScoreBarHeaderUI* AddScoreBar(std::string_view name, GameObject* panel, std::string_view levelName = names::kScoreLevelText,
                              std::string_view pointsName = names::kScoreXpText) {
  GameObject* go = Box(name, panel, Vec2(0.0f), kScoreBarSize);
  auto* bar = go->AddComponent<ScoreBarHeaderUI>();
  ui_building::Backdrop(go, palette::kPanel);
  engine::ui::Image* fill = ui_building::Picture(names::kScoreFill, go, palette::kMark);
  fill->type = engine::ui::Image::Type::Filled;
  fill->fillMethod = engine::ui::Image::FillMethod::Horizontal;
  fill->SetFillAmount(0.0f);
  bar->scoreBarFill = fill;
  GameObject* badge = ui_building::Panel(names::kScoreLevelBadge, go, Vec2(-300.0f, 0.0f), Vec2(120.0f, 120.0f), palette::kTile);
  bar->levelGO = badge;
  bar->levelText = Caption(levelName, badge, Vec2(0.0f), Vec2(120.0f, 120.0f), 44);
  bar->xpText = Caption(pointsName, go, Vec2(70.0f, 0.0f), Vec2(580.0f, 120.0f), 56);
  // The fill runs on under the words as the points grow: a dark edge keeps the light figures readable on
  // the light fill as on the dark track.
  bar->xpText->outline = palette::kInk;
  return bar;
}

// The medal menu's first-time tooltip is the play button's: a bubble just over the button, its tail pointing
// down at it, with the words the menu gives the button's tooltip. They show only with the tooltip.
constexpr Vec2 kMedalsTooltipSize(640.0f, 96.0f);
constexpr float kPlayButtonFromFoot = 140.0f;
constexpr Vec2 kPlayButtonSize(400.0f, 140.0f);

engine::ui::Text* AddMedalsTooltip(GameObject* canvas) {
  constexpr float kGap = 12.0f;
  // The play button and its bubble stand in one box, from the button's foot to the bubble's top. On the
  // smallest sideways phones the button grows upwards for a fingertip past the gap under the bubble, so the
  // box grows upwards too, to the pixels it takes on a screen 720 high at least, where it is drawn as built.
  constexpr float kTogether = kPlayButtonSize.y + kGap + tooltip_bubble::kTailReach + kMedalsTooltipSize.y;
  constexpr float kTogetherLeast = 103.0f;
  GameObject* together = Box("MedalsTooltipAndPlay", canvas, Vec2(0.0f), Vec2(kPlayButtonSize.x, kTogether));
  KeepToEdge(together, Vec2(0.0f, kPlayButtonFromFoot - kPlayButtonSize.y / 2.0f + kTogether / 2.0f - 960.0f), 0.0f);
  auto* grows = together->AddComponent<com::kelvane::ui::FingertipSize>();
  grows->fingertip = kTogetherLeast;
  grows->grows = com::kelvane::ui::FingertipSize::Grows::HeightOnly;
  GameObject* go = Box(names::kMedalsTooltip, together, Vec2(0.0f), kMedalsTooltipSize);
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.anchorMin = rect.anchorMax = Vec2(0.5f, 1.0f);
  rect.SetAnchoredPosition(Vec2(0.0f, -kMedalsTooltipSize.y / 2.0f));
  go->AddComponent<ScaleAnimator>();
  auto* tooltip = go->AddComponent<SQSMedalsTooltipUI>();
  // Kept across scenes: its parts get names of their own so they never shadow the scanner tooltip's.
  const auto bubble = tooltip_bubble::Make(go, "MedalsTooltipArrow", "MedalsTooltipText", names::kMedalMenuTooltipPlayText,
                                           kMedalsTooltipSize, tooltip_bubble::Points::Down, 44);
  bubble.tail->SetActive(false);
  bubble.plate->SetActive(false);
  tooltip->toolTipObjects = {bubble.tail, bubble.plate};
  return bubble.words;
}

// Keeps `go`, placed `at` from the centre of the 1080 x 1920 reference, as far from the top-right corner on
// every screen: a close button stays in its corner however wide or tall the screen.
void KeepToTopRight(GameObject* go, Vec2 at) {
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.anchorMin = rect.anchorMax = Vec2(1.0f, 1.0f);
  rect.SetAnchoredPosition(Vec2(at.x - 540.0f, at.y - 960.0f));
}
}  // namespace

void KeepToEdge(GameObject* go, Vec2 at, float edge) {
  constexpr float kHalfReferenceHeight = 960.0f;
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.anchorMin = Vec2(0.5f, edge);
  rect.anchorMax = Vec2(0.5f, edge);
  rect.SetAnchoredPosition(Vec2(at.x, at.y + (edge > 0.5f ? -kHalfReferenceHeight : kHalfReferenceHeight)));
}

void AddHuntLanding() {
  GameObject* canvas = World::Create(std::string(names::kLandingCanvas));
  ui_building::PortraitScaler(canvas);
  canvas->AddComponent<engine::ui::Canvas>();
  GameObject* root = Stretched(names::kLandingObject, canvas);
  auto* landing = root->AddComponent<HuntTheHintUI>();
  GameObject* screen = ui_building::Sheet(ui_building::Screen("Screen", root, palette::kSheet));
  // The hunt's name over the screen, in the menus' two copy lines.
  for (const auto& [key, y] : {std::pair{copy_keys::HUNT_THE_HINT_1_BUTTON, 420.0f}, std::pair{copy_keys::HUNT_THE_HINT_2_BUTTON, 290.0f}}) {
    engine::ui::Text* title = Caption("Title", screen, Vec2(0.0f, y), Vec2(900.0f, 140.0f), 120);
    title->color = palette::kMark;
    title->gameObject().AddComponent<utils::ApplicationCopyText>(std::string(key), true);
  }
  landing->preGame = Stretched(names::kLandingPreGame, screen);
  GameObject* live = Stretched(names::kLandingLive, screen);
  landing->live = live;
  const std::string playWords = utils::CopyTextFor(copy_keys::PLAY_THE_GAME_1_BUTTON, false).value_or("") + " " +
                                 utils::CopyTextFor(copy_keys::PLAY_THE_GAME_2_BUTTON, false).value_or("");
  // Sideways the two buttons are drawn larger about the screen's middle, and the close button about the
  // screen's corner, from holders: the buttons' press feedback scales the buttons themselves.
  GameObject* buttons = Stretched("LandingButtons", screen);
  buttons->AddComponent<com::kelvane::ui::SidewaysScale>()->sidewaysScale = kSidewaysLandingScale;
  OnClick(Worded(PressButton(names::kLandingPlayButton, buttons, Vec2(0.0f, -300.0f), Vec2(400.0f, 140.0f)), playWords),
          landing, &HuntTheHintUI::OnPlayTheGamePressed);
  OnClick(Worded(PressButton(names::kLandingMedalsButton, buttons, Vec2(0.0f, -500.0f), Vec2(400.0f, 140.0f)), {},
                 copy_keys::MEDALS_BUTTON),
          landing, &HuntTheHintUI::OnMedalsPressed);
  GameObject* corner = Box("LandingCloseCorner", screen, Vec2(0.0f), Vec2(120.0f, 120.0f));
  KeepToTopRight(corner, Vec2(440.0f, 860.0f));
  ui_building::GrowsSidewaysFromItsCorner(corner, kSidewaysLandingScale);
  landing->closeButton = Worded(
      PressButton(names::kLandingCloseButton, corner, Vec2(0.0f), Vec2(120.0f, 120.0f), palette::kLeave), "X");
  ui_building::GrowsAwayFromItsHoldersCorner(&landing->closeButton->gameObject());
  // The user's points and level as they stand, over the hunt's name; the medal menu counts them up.
  for (std::size_t i = 0; i < 2; ++i) {
    ScoreBarHeaderUI* bar = AddScoreBar(names::kLandingScoreBars[i], screen, names::kLandingLevelText, names::kLandingXpText);
    engine::ui::RectTransform::Ensure(bar->gameObject()).SetAnchoredPosition(Vec2(0.0f, 640.0f));
    landing->scoreBarGO[i] = &bar->gameObject();
  }
}

namespace {
void AddMedalMenuParts(com::huntthehint::MainMenu* menu, DataManager& dataManager);
}  // namespace

void AddMedalMenu(GameObject* canvas, DataManager& dataManager) {
  RegisterMedalTile();
  RegisterRows();
  GameObject* root = Stretched(names::kMedalMenuObject, canvas);
  auto* menu = root->AddComponent<com::huntthehint::MainMenu>();
  DataManager* dm = &dataManager;
  menu->BuildPartsWhenShown([dm](com::huntthehint::MainMenu& built) { AddMedalMenuParts(&built, *dm); });
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->hthMainMenuUI = menu;
  menu->toolttipPlayBtnText = AddMedalsTooltip(canvas);
}

namespace {
void AddMedalMenuParts(com::huntthehint::MainMenu* menu, DataManager& dataManager) {
  GameObject* root = &menu->gameObject();
  GameObject* overlay = ui_building::Sheet(Stretched(names::kMedalMenuOverlay, root));
  menu->overlayGO = overlay;
  GameObject* ui = AnimatedPanel(names::kMedalMenuUi, root);
  menu->uiGO = ui;
  // Where the landing's close stands, so the way out stays under the same thumb, and as the landing's grown
  // sideways from its corner: a close hard against the screen's top edge is hard to reach.
  GameObject* corner = Box("MedalMenuCloseCorner", ui, Vec2(0.0f), Vec2(120.0f, 120.0f));
  KeepToTopRight(corner, Vec2(440.0f, 860.0f));
  ui_building::GrowsSidewaysFromItsCorner(corner, kSidewaysLandingScale);
  menu->closeButton = Worded(
      PressButton(names::kMedalMenuCloseButton, corner, Vec2(0.0f), Vec2(110.0f, 110.0f), palette::kLeave), "X");
  ui_building::GrowsAwayFromItsHoldersCorner(&menu->closeButton->gameObject());
  ButtonAnimator* play = PressButton(names::kMedalMenuPlayButton, ui, Vec2(0.0f), kPlayButtonSize);
  KeepToEdge(&play->gameObject(), Vec2(0.0f, kPlayButtonFromFoot - 960.0f), 0.0f);
  OnClick(play, menu, &com::huntthehint::MainMenu::EnterQrCodeReader);
  menu->playTheGameButton = &play->gameObject();
  menu->playBtnText = Caption(names::kMedalMenuPlayText, &play->gameObject(), Vec2(0.0f), Vec2(380.0f, 120.0f), 48);
  menu->medalTemplate = std::string(names::kMedalTileTemplate);
  for (std::size_t i = 0; i < 2; ++i) {
    // The header's backdrop and the bar over it: the configuration may hide the backdrop only. The backdrop
    // is a band across the top, over the rows as they scroll up past the bar.
    menu->scoreBarPanelGO[i] = EdgeBand(names::kScorePanels[i], ui, 1.0f, kHeaderBand);
    ScoreBarHeaderUI* bar = AddScoreBar(names::kScoreBars[i], ui);
    KeepToEdge(&bar->gameObject(), Vec2(kScoreBarX, 960.0f - kScoreBarFromTop - kScoreBarSize.y / 2.0f), 1.0f);
    menu->scoreBar[i] = bar;
    menu->scoreBarGO[i] = &bar->gameObject();
  }
  // The rows scroll up and down under a finger, below the score bar and behind the close and play
  // buttons, which stay in reach over them: the column hangs from the list's top, as high as its rows.
  GameObject* listObject = Stretched(names::kMedalList, ui);
  listObject->transform().SetAsFirstSibling();
  menu->scollableParent = listObject->GetComponent<engine::ui::RectTransform>();
  auto* list = listObject->AddComponent<MedalCollectionScrollableList>();
  list->medalCollectionTemplate = std::string(names::kCollectionRowTemplate);
  list->medalCollectionBufferTemplate = std::string(names::kCollectionSpacerTemplate);
  GameObject* content = ui_building::List(names::kMedalListContent, listObject, ui_building::kColumn);
  auto& contentRect = *content->GetComponent<engine::ui::RectTransform>();
  contentRect.anchorMin = Vec2(0.0f, 1.0f);
  contentRect.anchorMax = Vec2(1.0f, 1.0f);
  contentRect.pivot = Vec2(0.5f, 1.0f);
  contentRect.sizeDelta = Vec2(0.0f, 0.0f);
  contentRect.SetAnchoredPosition(Vec2(0.0f));
  // Sideways the column is drawn larger from the list's top, under the header as upright.
  content->AddComponent<com::kelvane::ui::SidewaysScale>()->sidewaysScale = kSidewaysRowsScale;
  list->medalCollectionListContent = content;
  listObject->AddComponent<engine::ui::Image>()->color = palette::kClear;
  auto* scroll = listObject->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = false;
  scroll->content = &contentRect;
  // A band along the foot, over the rows, under the play button and its words; both bands under every
  // button.
  EdgeBand("MedalMenuFoot", ui, 0.0f, kFootBand)->transform().SetSiblingIndex(1);
  for (std::size_t i = 0; i < 2; ++i) menu->scoreBarPanelGO[i]->transform().SetSiblingIndex(static_cast<int>(2 + i));
  menu->medalCollectionScrollableList = list;
  dataManager.medalCollectionScrollableList = list;
  scene_parts::AddMedalTile(ui);
}
}  // namespace

}  // namespace com::kelvane::glowtide::hunt_menu_scene
