// The markers scene's clue-hunt objects (the QR scanner, the hotspot screen with its four layouts under a
// canvas and a projecting camera, the back button, the scanner tooltip and the three code popups, set on
// the collection sender's clue-hunt fields as the scene loads), and the kept medal-detail popup.
#include "scenes/markers_scene.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "bridge/native_bridge.hpp"
#include "collection/pack_collection_sender.hpp"
#include "devtools/hth_debug_menu.hpp"
#include "effects/scene_behaviours.hpp"
#include "engine/camera.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/world.hpp"
#include "framework/ui/shape_layout.hpp"
#include "framework/ui/sideways_zoom.hpp"
#include "hunt/hint_popups.hpp"
#include "hunt/hint_scanner.hpp"
#include "hunt/hint_scanner_nav.hpp"
#include "hunt/hotspot_search.hpp"
#include "hunt/medals.hpp"
#include "scenes/dos_scene_parts.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/tooltip_bubble.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace names = markers_names;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using namespace dos_parts;
using ui_building::Caption;
using ui_building::CopyCaption;
using namespace com::huntthehint;

// Keeps the hotspot screen's camera where a canvas point at z 0 projects onto the same screen pixel, for
// any screen size: centred on the screen, as far back as a 60° view needs to span its height.
class HotspotCameraRig : public engine::Component {
 public:
  engine::Weak<engine::Camera> camera;

 protected:
  void Start() override { Place(); }
  void Update() override { Place(); }

 private:
  void Place() {
    engine::Camera* c = camera.get();
    if (c == nullptr) return;
    const float w = static_cast<float>(engine::screen::Width());
    const float h = static_cast<float>(engine::screen::Height());
    c->fieldOfView = 60.0f;
    const float distance = (h / 2.0f) / std::tan(std::numbers::pi_v<float> / 6.0f);
    c->transform().SetPosition(engine::Vec3(w / 2.0f, h / 2.0f, -distance));
    c->transform().SetRotation(engine::QuatIdentity());
    c->nearClipPlane = 1.0f;
    c->farClipPlane = distance * 2.0f;
  }
};

// The picture frame's width in canvas units at the screen's centre, upright and sideways, by the clue's
// ratio (4:3, 16:9); its height follows the ratio. Sideways a frame stays clear of the back button in the
// top-left corner, beside it on a 16:9 screen or a wider one and below it on a squarer one, so that no
// corner of the picture, where a hotspot may lie, is under the button.
constexpr std::array<float, 2> kUprightFrameWidths = {1000.0f, 1000.0f};
constexpr std::array<float, 2> kSidewaysFrameWidths = {1000.0f, 1120.0f};
constexpr std::array<float, 2> kFrameRatios = {3.0f / 4.0f, 9.0f / 16.0f};
// The search bar's row of texts sideways: as wide as a 16:9 screen leaves it between the room kept at the
// bar's left for the back button (its margin, width and a gap) and a margin at its right.
constexpr float kSidewaysHeaderLeftRoom = 430.0f;
constexpr float kSidewaysHeaderRightRoom = 30.0f;
constexpr float kSidewaysHeaderRow = 1920.0f - kSidewaysHeaderLeftRoom - kSidewaysHeaderRightRoom;

GameObject* AddCanvas() {
  GameObject* go = World::Create(std::string(names::kHuntCanvas));
  auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vec2(1080.0f, 1920.0f);
  scaler->matchWidthOrHeight = 0.5f;
  // Under the kept canvas, so the kept medal menu and notices come up over these screens.
  go->AddComponent<engine::ui::Canvas>()->sortingOrder = scene_parts::kScreensSortingOrder - 1;
  return go;
}

// The popups' canvas, made after the screens' one in the same order, so drawn over them. The scanner and the
// search lay themselves out for either orientation; the popups are portrait sheets, fitted whole on a
// landscape screen.
GameObject* AddPopupsCanvas() {
  GameObject* go = World::Create(std::string(names::kHuntPopupsCanvas));
  ui_building::PortraitScaler(go);
  go->AddComponent<engine::ui::Canvas>()->sortingOrder = scene_parts::kScreensSortingOrder - 1;
  return go;
}

// The QR hint: a code's picture at the viewfinder's centre, showing a user who has not scanned yet what to
// point the camera at. Light modules on a dim plate, so that it reads over any camera picture and the
// picture shows through; drawn in the pulse's colour, which tints the light modules.
constexpr float kQrHintSide = 300.0f;

std::shared_ptr<const engine::image::Texture> QrHintGlyph() {
  constexpr int kModules = 21, kQuiet = 1, kModulePixels = 12;
  constexpr int kSide = (kModules + 2 * kQuiet) * kModulePixels;
  static const std::shared_ptr<const engine::image::Texture> glyph = [] {
    // A finder square in three corners, the timing lines between them and a fixed scatter of data.
    auto dark = [](int x, int y) {
      for (const auto& [fx, fy] : {std::pair{0, 0}, std::pair{kModules - 7, 0}, std::pair{0, kModules - 7}}) {
        if (x >= fx - 1 && x <= fx + 7 && y >= fy - 1 && y <= fy + 7) {
          const int ring = std::max(std::abs(x - fx - 3), std::abs(y - fy - 3));
          return ring == 3 || ring <= 1;
        }
      }
      if (x == 6 || y == 6) return (x + y) % 2 == 0;
      return ((x * 7 + y * 13 + x * y * 5) % 11) < 5;
    };
    auto texture = std::make_shared<engine::image::Texture>();
    texture->width = texture->height = kSide;
    texture->pixels.resize(static_cast<std::size_t>(kSide) * kSide * 4);
    for (int py = 0; py < kSide; ++py) {
      for (int px = 0; px < kSide; ++px) {
        const int mx = px / kModulePixels - kQuiet, my = py / kModulePixels - kQuiet;
        const bool on = mx >= 0 && my >= 0 && mx < kModules && my < kModules && dark(mx, my);
        std::uint8_t* p = &texture->pixels[(static_cast<std::size_t>(py) * kSide + px) * 4];
        const std::uint8_t value = on ? 255 : 0;
        p[0] = p[1] = p[2] = value;
        p[3] = on ? 235 : 110;
      }
    }
    return std::shared_ptr<const engine::image::Texture>(std::move(texture));
  }();
  return glyph;
}

HTHQRCodeReader* AddScanner(GameObject* canvas) {
  GameObject* go = Filling(names::kScanner, canvas);
  auto* reader = go->AddComponent<HTHQRCodeReader>();
  reader->rawImage = AddCameraView(go);
  reader->loadingObj = Filling("Loading", go);
  reader->scanLineOrangeObj = ScanLine(names::kScanLineOrange, go, kViewfinderSide, ui_building::palette::kButton);
  reader->scanLineGreenObj = ScanLine(names::kScanLineGreen, go, kViewfinderSide, ui_building::palette::kGood);
  GameObject* hint = ui_building::Box(names::kQrHint, go, Vec2(0.0f), Vec2(kQrHintSide));
  reader->scanLineQRCodeObj = hint;
  auto* glyph = hint->AddComponent<engine::ui::RawImage>();
  glyph->texture = QrHintGlyph();
  glyph->raycastTarget = false;
  reader->qrCodeSprite = glyph;
  reader->frameMaskObj = Viewfinder("FrameMask", go, kViewfinderSide, ui_building::palette::kMark);
  reader->result = Filling("Result", go);
  reader->result->SetActive(false);
  reader->instructions = Filling(names::kScannerInstructions, go);
  reader->instructionText = InstructionBar(reader->instructions.get(), names::kScannerInstructionText);
  reader->scalePortrait = 1.0f;
  reader->scaleLandscape = 0.8f;
  reader->scalePortraitFrame = 1.0f;
  reader->scaleLandscapeFrame = 0.8f;
  reader->maxTimeWaitPulse = 1.0f;
  reader->maxTimePulse = 0.5f;
  reader->maxTimeHoldPulse = 0.5f;
  reader->startColor = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
  reader->endColor = engine::Color{1.0f, 0.68f, 0.05f, 1.0f};
  reader->debugMenu = BuildHTHDebugMenuUI();
  return reader;
}

// One layout: the clue's text and the points to win in a bar above the picture, the picture in its frame
// (bordered red after a miss, green after the hit), and the won points in a plate below it. The layout is
// chosen as the search opens; its pieces then stand as the screen's shape asks, and move when it turns.
void AddLayout(HuntAHintUI& hunt, GameObject* panel, std::size_t k, com::kelvane::ui::ShapeLayout& shapes) {
  using com::kelvane::ui::RectPlace;
  GameObject* root = Filling(std::string(names::kLayoutPrefix) + std::to_string(k), panel);
  root->SetActive(false);
  hunt.screengrabUI[k] = root;
  const std::size_t ratio = k % 2;
  const Vec2 upright(kUprightFrameWidths[ratio], kUprightFrameWidths[ratio] * kFrameRatios[ratio]);
  const Vec2 sideways(kSidewaysFrameWidths[ratio], kSidewaysFrameWidths[ratio] * kFrameRatios[ratio]);
  // The texts above the picture, clear of the back button: stacked upright, side by side sideways, where
  // only a strip is left above the picture. That strip is a bar as deep as the back button's margins and
  // height, which it holds; it is made before the picture, so that on a screen wider than 16:9, where the
  // picture rises beside the button into the bar, the bar lies under the picture. Sideways the texts stand
  // in a row right of the button, as a 16:9 screen has them, drawn smaller on a squarer one to stay whole.
  GameObject* header = ui_building::Panel("Header", root, ui_building::palette::kBar);
  shapes.Add(header, RectPlace::Centred(Vec2(0.0f, upright.y / 2.0f + 190.0f), Vec2(1080.0f, 340.0f)),
             RectPlace::TopStrip(-2.0f * kBackFromTopLeft.y));
  GameObject* words = Filling("HeaderWords", header);
  auto* row = words->AddComponent<com::kelvane::ui::SidewaysFitsBeside>();
  row->sidewaysWidth = kSidewaysHeaderRow;
  row->leftRoom = kSidewaysHeaderLeftRoom;
  row->rightRoom = kSidewaysHeaderRightRoom;
  hunt.instructionTxt[k] = ui_building::FitsItsName(Caption("InstructionText", words, Vec2(0.0f), Vec2(0.0f)));
  shapes.Add(&hunt.instructionTxt[k]->gameObject(), RectPlace::Centred(Vec2(0.0f, 90.0f), Vec2(1000.0f, 140.0f), 56),
             RectPlace::Centred(Vec2(-420.0f, 0.0f), Vec2(620.0f, 120.0f), 46));
  hunt.rewardTxt[k] = Caption("RewardText", words, Vec2(0.0f), Vec2(0.0f));
  shapes.Add(&hunt.rewardTxt[k]->gameObject(), RectPlace::Centred(Vec2(0.0f, -30.0f), Vec2(1000.0f, 90.0f), 60),
             RectPlace::Centred(Vec2(120.0f, 0.0f), Vec2(440.0f, 120.0f), 48));
  hunt.bonusTxt[k] = Caption("BonusText", words, Vec2(0.0f), Vec2(0.0f));
  shapes.Add(&hunt.bonusTxt[k]->gameObject(), RectPlace::Centred(Vec2(0.0f, -120.0f), Vec2(1000.0f, 80.0f), 48),
             RectPlace::Centred(Vec2(540.0f, 0.0f), Vec2(380.0f, 120.0f), 40));
  auto* frame = ui_building::Picture(names::kClueFrame, root, Vec2(0.0f), upright);
  shapes.Add(&frame->gameObject(), RectPlace::Centred(Vec2(0.0f), upright), RectPlace::Centred(Vec2(0.0f), sideways));
  hunt.snapshotImage[k] = frame;
  hunt.clueImage[k] = ui_building::Picture(names::kClueImage, &frame->gameObject());
  hunt.redImage[k] = Border("RedFrame", &frame->gameObject(), upright, ui_building::palette::kLeave, 16.0f);
  hunt.greenImage[k] = Border("GreenFrame", &frame->gameObject(), upright, ui_building::palette::kGood, 16.0f);
  for (GameObject* border : {hunt.redImage[k].get(), hunt.greenImage[k].get()})
    engine::ui::RectTransform::Ensure(*border).Stretch();
  // Under the picture, a little flatter sideways.
  const auto plate = [](Vec2 picture, float height) {
    return RectPlace::Centred(Vec2(0.0f, -picture.y / 2.0f - height / 2.0f - 20.0f), Vec2(600.0f, height));
  };
  hunt.attemptsHolder[k] = ui_building::Panel("Attempts", root, Vec2(0.0f), Vec2(600.0f, 140.0f), ui_building::palette::kSheet);
  shapes.Add(hunt.attemptsHolder[k].get(), plate(upright, 140.0f), plate(sideways, 110.0f));
  hunt.attemptsTxt[k] = Caption("AttemptsText", hunt.attemptsHolder[k].get(), Vec2(0.0f), Vec2(0.0f), {}, 60);
  shapes.Add(&hunt.attemptsTxt[k]->gameObject(), RectPlace::Centred(Vec2(0.0f), Vec2(560.0f, 120.0f)),
             RectPlace::Centred(Vec2(0.0f), Vec2(560.0f, 90.0f)));
  hunt.loadingSprite[k] = std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{"ClueLoading", 0, 0, Vec2(0.0f), nullptr});
}

HuntAHintUI* AddHotspotScreen(GameObject* canvas, HTHQRCodeReader& reader) {
  GameObject* cameraObject = World::Create(std::string(names::kHotspotCamera));
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // It only projects: disabled, it never draws over the AR camera.
  camera->SetEnabled(false);
  cameraObject->AddComponent<HotspotCameraRig>()->camera = camera;

  GameObject* go = Filling(names::kHotspotScreen, canvas);
  // Made before the screen, so that after a turn it has moved the picture before the screen's markers
  // follow it there in the same frame.
  auto* shapes = go->AddComponent<com::kelvane::ui::ShapeLayout>();
  auto* hunt = go->AddComponent<HuntAHintUI>();
  hunt->cam = camera;
  hunt->canvasUI = canvas;
  hunt->snapshotCanvas = canvas->GetComponent<engine::ui::Canvas>();
  hunt->rawImage = &reader.rawImage->gameObject();
  hunt->overlayGO = Filling("Overlay", go);
  GameObject* panel = AnimatedPanel("Panel", go);
  for (std::size_t k = 0; k < HuntAHintUI::kLayouts; ++k) AddLayout(*hunt, panel, k, *shapes);
  hunt->tickGO = &ui_building::Picture(names::kTick, panel, Vec2(0.0f), Vec2(100.0f, 100.0f),
                                        ui_building::palette::kGood)->gameObject();
  hunt->crossGO = &ui_building::Picture(names::kCross, panel, Vec2(0.0f), Vec2(100.0f, 100.0f),
                                         ui_building::palette::kLeave)->gameObject();
  hunt->tickGO->SetActive(false);
  hunt->crossGO->SetActive(false);
  hunt->debugText = Caption("DebugText", panel, Vec2(0.0f, -880.0f), Vec2(1000.0f, 60.0f), {}, 28);
  reader.huntAHintUI = hunt;
  return hunt;
}

void AddBackButton(GameObject* canvas) {
  GameObject* go = Filling(names::kBack, canvas);
  auto* back = go->AddComponent<HTHQRCaptureBack>();
  GameObject* panel = AnimatedPanel("Panel", go);
  back->closeButton = BackButton(names::kBackButton, panel);
}

// The scanner's first-time tooltip: a bubble under the viewfinder whose tail points up at it, saying what to
// do with a clue's code. It is laid out large and scaled down by the tooltip, by 0.7 upright and 0.75
// sideways. Either way it keeps to the strip under the viewfinder at its portrait size, which the viewfinder
// keeps when the screen is turned after the scanner was made, down to a 19.5:9 screen's: a bubble placed
// upright stays whole when the phone is then turned.
constexpr Vec2 kScannerTooltipSize(900.0f, 100.0f);
constexpr std::string_view kScannerTooltipWords = "Fit a clue's code in the frame";

void AddTooltip(GameObject* canvas) {
  GameObject* go = Filling(names::kScannerTooltip, canvas);
  auto* tooltip = go->AddComponent<SQSCodeReaderTooltipUI>();
  GameObject* panel = AnimatedPanel("Panel", go);
  tooltip->contentGO = ui_building::Box("Content", panel, Vec2(0.0f), kScannerTooltipSize);
  const auto bubble = tooltip_bubble::Make(tooltip->contentGO.get(), "TooltipArrow", "TooltipText", "TooltipWords",
                                           kScannerTooltipSize, tooltip_bubble::Points::Up, 56);
  bubble.words->text = std::string(kScannerTooltipWords);
  tooltip->toolTipObjects = {bubble.tail, bubble.plate};
  tooltip->portraitPos = Sized("PortraitPos", panel, Vec2(1.0f, 1.0f));
  tooltip->landscapePos = Sized("LandscapePos", panel, Vec2(1.0f, 1.0f));
  tooltip->portraitPos->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(Vec2(0.0f, -445.0f));
  tooltip->landscapePos->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(Vec2(0.0f, -445.0f));
}

constexpr engine::Color kMedalPlate{0.96f, 0.96f, 0.98f, 1.0f};

// A popup's own medal tile; it fetches its picture itself (the menu's tiles lend none here).
MedalUI* AddMedalTile(GameObject* panel) {
  GameObject* go = Sized(names::kPopupMedal, panel, Vec2(400.0f, 400.0f));
  auto* tile = go->AddComponent<MedalUI>();
  // The medal's colour (its level's, or the caught collectible's) framing a light plate with the picture on
  // it, as on the medal menu's tiles, so a picture in the frame's own colour still reads; clear until the
  // tile is set up.
  tile->imageMedal = ui_building::Picture("MedalBackground", go, Vec2(0.0f), Vec2(400.0f, 400.0f),
                                          ui_building::palette::kClear);
  ui_building::Picture("MedalPlate", go, Vec2(0.0f), Vec2(360.0f, 360.0f), kMedalPlate);
  tile->imageShow = Picture("MedalPicture", go, Vec2(320.0f, 320.0f));
  tile->showText = Caption("MedalName", go, Vec2(0.0f, -250.0f), Vec2(800.0f, 80.0f), {}, 52);
  tile->imageDownloaded = false;
  tile->loadingImage = std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{"MedalLoading", 0, 0, Vec2(0.5f), nullptr});
  return tile;
}

// Where a popup's parts sit: its message above the medal, its points or description below, its buttons under
// those.
const Vec2 kMessageAt(0.0f, 480.0f);
const Vec2 kBelowMedalAt(0.0f, -360.0f);
const Vec2 kTypeAt(0.0f, 300.0f);
const Vec2 kLeftButtonAt(-220.0f, -560.0f);
const Vec2 kRightButtonAt(220.0f, -560.0f);

engine::ui::Text* BelowMedal(std::string_view name, GameObject* panel, int fontSize) {
  return Caption(name, panel, kBelowMedalAt, Vec2(960.0f, 160.0f), {}, fontSize);
}
engine::ui::TextPro* TypeLine(GameObject* panel) {
  auto* type = ui_building::Captioned(
      ui_building::Box("Type", panel, kTypeAt, Vec2(900.0f, 80.0f))->AddComponent<engine::ui::TextPro>(), 44);
  type->color = ui_building::palette::kMark;
  return type;
}

// `confetti` when its maker has it at hand, else the kept popups' one is looked for.
template <typename Popup>
Popup* AddPopup(std::string_view name, GameObject* canvas, GameObject** panel, CamConfetti* confetti = nullptr) {
  auto* popup = Filling(name, canvas)->AddComponent<Popup>();
  // Sideways the panel is drawn larger about the screen's middle, from a holder, as its animator scales
  // the panel itself: at the portrait reference's 0.56 fit its buttons stood 81 pixels high, their words
  // 25 to the em; at this 113 and 36, the panel's top and foot still on the screen.
  GameObject* holder = ui_building::Stretched("PanelHolder", &popup->gameObject());
  holder->AddComponent<com::kelvane::ui::SidewaysScale>()->sidewaysScale = 1.4f;
  *panel = SheetPanel("Panel", holder);
  // Often a medal's name, which the host gives: a long one takes a smaller size rather than lose its end
  // where the screen's shape rounds its lines a little wider.
  popup->messageText = ui_building::FitsItsName(Caption("Message", *panel, kMessageAt, Vec2(960.0f, 200.0f), {}, 72), 44);
  popup->medalUI = AddMedalTile(*panel);
  if (NativeBridge* bridge = NativeBridge::Instance()) popup->hthMainMenuUI = bridge->hthMainMenuUI;
  popup->confetti = confetti != nullptr ? confetti : World::FindFirst<CamConfetti>(true);
  return popup;
}

// The points a popup awards, in the marks' colour.
engine::ui::Text* AwardedPoints(GameObject* panel) {
  auto* points = BelowMedal("AwardedXP", panel, 64);
  points->color = ui_building::palette::kMark;
  return points;
}

void AddPopups(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* detected = AddPopup<QRCodeDetectedPopupUI>(names::kCodeDetectedPopup, canvas, &panel);
  detected->awardedXP = AwardedPoints(panel);
  detected->huntThisHintButton = Labelled(Button(names::kHuntThisHintButton, panel, Vec2(0.0f, -560.0f)), "Hunt This Hint");

  auto* found = AddPopup<ClueFoundPopupUI>(names::kClueFoundPopup, canvas, &panel);
  found->awardedXP = AwardedPoints(panel);
  found->keepPlayingButton = Labelled(Button(names::kClueKeepPlayingButton, panel, kLeftButtonAt), "Keep Playing");
  found->viewMedalsButton = Labelled(Button(names::kClueViewMedalsButton, panel, kRightButtonAt), "View Medals");

  auto* caught = AddPopup<BobCollectedPopupUI>(names::kBobCollectedPopup, canvas, &panel);
  caught->descriptionText = BelowMedal("Description", panel, 48);
  caught->typeCommonText = TypeLine(panel);
  caught->keepPlayingButton = Labelled(Button(names::kBobKeepPlayingButton, panel, kLeftButtonAt), "CATCH MORE BOBS");
  caught->viewMedalsButton = Labelled(Button(names::kBobViewMedalsButton, panel, kRightButtonAt), "View Collection");

  if (auto* sender = PackCollectionSender::Instance()) {
    sender->notificationQrCodeDetectedUI = detected;
    sender->notificationClueFoundUI = found;
    sender->notificationBobCollectedUI = caught;
  }
}
}  // namespace

void BuildMedalDetailPopup(GameObject* canvas, CamConfetti* confetti) {
  GameObject* panel = nullptr;
  auto* detail = AddPopup<BobClickedOnPopupUI>(names::kMedalDetailPopup, canvas, &panel, confetti);
  detail->descriptionText = BelowMedal("Description", panel, 48);
  detail->typeCommonText = TypeLine(panel);
  detail->closeButton = Labelled(Button(names::kMedalDetailCloseButton, panel, Vec2(0.0f, -560.0f)), "Close");
  // Taken by the sender when something first asks for it, as the other kept popups are.
  PackCollectionSender::WhenMade(
      [detail = engine::Weak(detail)](PackCollectionSender& sender) { sender.notificationBobClickedOnUI = detail; });
}

void BuildMarkersHunt() {
  GameObject* canvas = AddCanvas();
  HTHQRCodeReader* reader = AddScanner(canvas);
  AddHotspotScreen(canvas, *reader);
  AddBackButton(canvas);
  AddTooltip(canvas);
  AddPopups(AddPopupsCanvas());
}

}  // namespace com::kelvane::glowtide
