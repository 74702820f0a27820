// The day-of-show objects of the lobby and day-of-show scenes, set on the kept managers and popups.
#include "scenes/dos_scene.hpp"

#include <array>
#include <string>

#include "bridge/notification_qr_sender.hpp"
#include "collection/badge_popups.hpp"
#include "collection/pack_collection_sender.hpp"
#include "collection/pack_popups.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/world.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/ui/shape_layout.hpp"
#include "scenes/dos_scene_parts.hpp"
#include "scenes/scene_parts.hpp"
#include "showday/dos_modes.hpp"
#include "showday/dos_screens.hpp"
#include "showday/dos_triggers.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace names = dos_names;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using namespace dos_parts;
using ui_building::Caption;
using ui_building::CopyCaption;

// The authored width of an event tile, at which its titles keep their authored scale; tall enough for the
// live tile's button to stand under the message as far in from the foot as the show's name from the top.
constexpr float kTileHeight = 470.0f;
const Vec2 kTileSize(674.0f, kTileHeight);
constexpr float kTileInset = 35.0f;
// Below the lobby's three tiles, clear of them, with the live tile's button inside it: its centre this
// high above the screen's bottom edge, so that on a shorter screen (4:3) it stays whole on the screen, its
// foot as far off that edge as the lobby's tiles stand apart.
constexpr float kTileAboveBottom = kTileHeight / 2.0f + 50.0f;
const Vec2 kTitleSize(640.0f, 90.0f);
const Vec2 kTitlePosition(0.0f, kTileSize.y / 2.0f - kTileInset - kTitleSize.y / 2.0f);
// Under the tile's message, inside the tile.
const Vec2 kCheckItSize(320.0f, 96.0f);
const Vec2 kCheckItPosition(0.0f, -kTileSize.y / 2.0f + kTileInset + kCheckItSize.y / 2.0f);
// What each tile says, by its place in the title arrays: before the show, on its day, while it is on.
constexpr std::array<std::string_view, 3> kModeMessageKeys = {copy_keys::DOS_PRE_SHOW_MESSAGE,
                                                              copy_keys::DOS_DAY_SHOW_MESSAGE,
                                                              copy_keys::DOS_LIVE_SHOW_MESSAGE};

GameObject* AddCanvas() {
  GameObject* go = World::Create(std::string(names::kDosCanvas));
  // Scaled with the screen as the lobby's canvas is: at one pixel size the viewfinder and the back button
  // would meet on a 4:3 screen. A 1080 x 1920 screen, either way round, keeps its pixel size.
  auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vec2(1080.0f, 1920.0f);
  scaler->matchWidthOrHeight = 0.5f;
  // Under the kept canvas, so the collection popups come up over these screens.
  go->AddComponent<engine::ui::Canvas>()->sortingOrder = scene_parts::kScreensSortingOrder - 1;
  return go;
}

// A screen over the camera: its panel is clear, so the feed shows behind its content. A sheet covers it.
GameObject* AddPanel(DosScreen& screen, bool sheet) {
  return sheet ? SheetPanel("Panel", &screen.gameObject()) : AnimatedPanel("Panel", &screen.gameObject());
}

template <typename Screen>
Screen* AddScreen(std::string_view name, GameObject* canvas, GameObject** panel, bool sheet = false) {
  auto* screen = Filling(name, canvas)->AddComponent<Screen>();
  *panel = AddPanel(*screen, sheet);
  return screen;
}

// A screen whose panel `build(screen, panel)` fills when the screen is first shown.
template <typename Screen, typename Build>
void AddScreenBuiltWhenShown(std::string_view name, GameObject* canvas, bool sheet, Build build) {
  Filling(name, canvas)->AddComponent<Screen>()->BuildPartsWhenShown([sheet, build](DosScreen& screen) {
    build(static_cast<Screen&>(screen), AddPanel(screen, sheet));
  });
}

// One event tile with its three titles; `index` is its place in the title arrays.
GameObject* AddTile(std::string_view name, GameObject* parent, DosModes& modes, std::size_t index,
                    engine::Weak<com::kelvane::animation::AnimatorBase>& animator) {
  GameObject* tile = Sized(name, parent, kTileSize);
  auto* place = tile->GetComponent<engine::ui::RectTransform>();
  place->anchorMin = place->anchorMax = Vec2(0.5f, 0.0f);
  place->SetAnchoredPosition(Vec2(0.0f, kTileAboveBottom));
  ui_building::Backdrop(tile, ui_building::palette::kTile);
  auto* scale = tile->AddComponent<com::kelvane::animation::ScaleAnimator>();
  scale->delayShow = 0.1f;
  animator = scale;
  // The tile's words: the show's name at the top, what this mode means under it, and on the pre-show tile
  // that the show is coming. The mode's layout scales and moves them.
  namespace text_size = ui_building::text_size;
  GameObject* show = ui_building::Box(names::kGlimmerDashTitle, tile, kTitlePosition, kTitleSize);
  ui_building::Caption(show, "GLIMMERDASH", text_size::kTitle);
  modes.glimmerDashTitle[index] = show;
  GameObject* message = ui_building::Box(names::kGleamcupTitle, tile, Vec2(0.0f, -46.0f), Vec2(900.0f, 160.0f));
  ui_building::CopyCaption(message, kModeMessageKeys[index], text_size::kCaption);
  modes.gleamcupTitle[index] = message;
  GameObject* soon = ui_building::Box(names::kComingSoon, tile, Vec2(0.0f, -150.0f), Vec2(640.0f, 60.0f));
  ui_building::Caption(soon, "Coming Soon", text_size::kSmall);
  soon->SetActive(index == 0);
  modes.comingSoon[index] = soon;
  tile->SetActive(false);
  return tile;
}

void AddModeTiles(GameObject* canvas) {
  DosModes* modes = DosModes::Instance();
  if (modes == nullptr) return;
  GameObject* tiles = World::FindIncludingInactive(names::kModeTiles);
  if (tiles == nullptr) tiles = Filling(names::kModeTiles, canvas);
  modes->preModeButton = AddTile(names::kPreModeTile, tiles, *modes, 0, modes->preModeButtonAnimator);
  modes->dayModeButton = AddTile(names::kDayModeTile, tiles, *modes, 1, modes->dayModeButtonAnimator);
  modes->liveModeButton = AddTile(names::kLiveModeTile, tiles, *modes, 2, modes->liveModeButtonAnimator);
  auto* checkIt = ui_building::PressButton(names::kLiveCheckItButton, modes->liveModeButton.get(), kCheckItPosition,
                                          kCheckItSize);
  ui_building::CopyCaption(&checkIt->gameObject(), copy_keys::DOS_LIVE_BUTTON);
  auto* live = modes->liveModeButton->AddComponent<DOSLiveModeUI>();
  checkIt->OnClickFinished.Connect(live->Life(), [live] { live->OnCheckItButtonPress(); }).Release();
}

using ui_building::palette::kPanel;
using ui_building::palette::kText;

// A translucent bar over the camera with one copy text on it.
void AddInstructionBar(GameObject* parent, std::string_view key) {
  ui_building::ShowsCopy(InstructionBar(parent, "InstructionsText"), key);
}

// An intro screen with its text plate and its Continue and Cancel buttons.
template <typename Intro>
void AddIntro(std::string_view name, GameObject* canvas, std::string_view continueName, std::string_view cancelName,
              std::string_view textKey) {
  AddScreenBuiltWhenShown<Intro>(name, canvas, true, [continueName, cancelName, textKey](Intro& intro, GameObject* panel) {
    GameObject* screen = Filling("IntroScreen", panel);
    intro.introScreen = screen;
    GameObject* plate = ui_building::Panel("Plate", screen, Vec2(0.0f, 200.0f), Vec2(900.0f, 560.0f), kPanel);
    // The plate's top, 480 units up, would meet the screen's top on a wide phone held sideways; it may come
    // down 100 units, keeping 50 above the buttons.
    auto* keeps = screen->AddComponent<com::kelvane::ui::KeepsUnderTheTop>();
    keeps->top = 480.0f;
    keeps->margin = 30.0f;
    keeps->room = 100.0f;
    CopyCaption("Description", plate, Vec2(0.0f), Vec2(820.0f, 480.0f), textKey, 60);
    intro.overlay = Filling("Overlay", panel);
    intro.continueButton = CopyLabelled(Button(continueName, panel, Vec2(220.0f, -300.0f)), copy_keys::CONTINUE_BUTTON);
    intro.cancelButton = CopyLabelled(LeaveButton(cancelName, panel, Vec2(-220.0f, -300.0f)), copy_keys::CANCEL_BUTTON);
  });
}

void AddEndScreen(GameObject* canvas) {
  AddScreenBuiltWhenShown<DOSEndScreenUI>(names::kDosEndScreenUI, canvas, true, [](DOSEndScreenUI& end, GameObject* panel) {
    CopyCaption("Title", panel, Vec2(0.0f, 420.0f), Vec2(900.0f, 140.0f), copy_keys::DOS_END_SCREEN_TITLE, 96);
    GameObject* plate = ui_building::Panel("Plate", panel, Vec2(0.0f, 120.0f), Vec2(900.0f, 360.0f), kPanel);
    CopyCaption("Description", plate, Vec2(0.0f), Vec2(820.0f, 300.0f), copy_keys::DOS_END_SCREEN_DESCRIPTION, 56);
    end.feedButton = CopyLabelled(Button(names::kDosFeedButton, panel), copy_keys::GO_TO_FEED_BUTTON);
  });
}

void AddMarkerScreens(GameObject* canvas) {
  AddIntro<MarkersIntroUI>(names::kMarkersIntroUI, canvas, names::kMarkersIntroContinue, names::kMarkersIntroCancel,
                           copy_keys::MARKERS_START_SCREEN_DESCRIPTION);

  AddScreenBuiltWhenShown<MarkersIntructionsUI>(
      names::kMarkersInstructionsUI, canvas, false, [](MarkersIntructionsUI& instructions, GameObject* panel) {
        instructions.instructionsGO = AnimatedPanel("Instructions", panel);
        AddInstructionBar(instructions.instructionsGO.get(), copy_keys::MARKERS_START_SCREEN_DESCRIPTION);
        auto* back = BackButton(names::kMarkersBackButton, panel);
        auto* screen = &instructions;
        back->OnClickFinished.Connect(instructions.Life(), [screen] { screen->OnBackButtonPress(); }).Release();
      });

  auto* target = World::Create(std::string(names::kPellamTarget))->AddComponent<DetectImage>();
  target->targetName = std::string(names::kPellamTarget);
}
}  // namespace

void BuildDosLobby() {
  GameObject* canvas = AddCanvas();
  AddModeTiles(canvas);
  AddIntro<DOSIntroUI>(names::kDosIntroUI, canvas, names::kDosIntroContinue, names::kDosIntroCancel,
                       copy_keys::DOS_START_SCREEN_DESCRIPTION);
  AddMarkerScreens(canvas);
  AddEndScreen(canvas);
}

void BuildDosScanner() {
  GameObject* canvas = AddCanvas();
  auto* reader = Filling(names::kQrCodeReader, canvas)->AddComponent<QRCodeReader>();
  // Set before the reader's first frame, which shows and hides them.
  reader->rawImage = AddCameraView(&reader->gameObject());
  reader->loadingObj = Filling("Loading", &reader->gameObject());
  reader->scanLineObj = ScanLine(names::kScanLine, &reader->gameObject(), kViewfinderSide, ui_building::palette::kButton);
  reader->scanLineGreenObj =
      ScanLine(names::kScanLineGreen, &reader->gameObject(), kViewfinderSide, ui_building::palette::kGood);

  GameObject* panel = nullptr;
  auto* instructions = AddScreen<DOSIntructionsUI>(names::kDosInstructionsUI, canvas, &panel);
  instructions->instructions = Filling(names::kDosInstructionsPanel, panel);
  AddInstructionBar(instructions->instructions.get(), copy_keys::DOS_QR_CODE_START_SCREEN_DESCRIPTION);
  Viewfinder("Viewfinder", instructions->instructions.get(), kViewfinderSide, ui_building::palette::kMark);
  auto* back = BackButton(names::kDosBackButton, panel);
  back->OnClickFinished.Connect(instructions->Life(), [instructions] { instructions->OnBackButtonPress(); })
      .Release();

  auto* main = AddScreen<DOSMainUI>(names::kDosMainUI, canvas, &panel);
  // The overlay's only way on: without it the user would be left on a bare camera view.
  auto* close = BackButton(names::kDosCloseButton, panel);
  close->OnClickFinished.Connect(main->Life(), [main] { main->ReturnToLobby(); }).Release();
  main->closeButton = &close->gameObject();

  if (auto* notice = NotificationQrSender::Instance() ? NotificationQrSender::Instance()->notificationUI.get()
                                                      : nullptr) {
    notice->dOSIntructionsUI = instructions;
    notice->dosMainUI = main;
  }
  if (auto* sender = PackCollectionSender::Instance()) {
    sender->dosMainUI = main;
    if (auto* popup = sender->notificationUI.get()) {
      popup->dosMainUI = main;
      popup->dosInstructions = instructions->instructions;
      main->collectedPopup = &popup->gameObject();
    }
  }
  if (auto* sender = PackCurrentCollectionSender::Instance())
    if (auto* popup = sender->notificationUI.get()) {
      popup->dosMainUI = main;
      popup->dOSIntructionsUI = instructions;
      main->currentCollectionPopup = &popup->gameObject();
    }
  if (auto* sender = PackBadgesCompleteRedeemSender::Instance())
    if (auto* popup = sender->notificationUI.get()) {
      popup->dOSMainUI = main;
      popup->dOSIntructionsUI = instructions;
    }
  if (auto* sender = PackCollectedSender::Instance())
    if (auto* popup = sender->notificationUI.get()) popup->dosInstructions = instructions->instructions;
  if (auto* sender = Pack3DAwardedSender::Instance())
    if (auto* popup = sender->notificationUI.get()) main->awardPopup = &popup->gameObject();
}

}  // namespace com::kelvane::glowtide
