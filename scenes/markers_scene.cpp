// The markers scene's clue-hunt objects (the QR scanner, the hotspot screen with its four layouts under a
// canvas and a projecting camera, the back button, the scanner tooltip and the three code popups, set on
// the collection sender's clue-hunt fields as the scene loads), and the kept medal-detail popup.
#include "scenes/markers_scene.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "bridge/native_bridge.hpp"
#include "collection/pack_collection_sender.hpp"
#include "devtools/hth_debug_menu.hpp"
#include "effects/scene_behaviours.hpp"
#include "engine/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/world.hpp"
#include "hunt/hint_popups.hpp"
#include "hunt/hint_scanner.hpp"
#include "hunt/hint_scanner_nav.hpp"
#include "hunt/hotspot_search.hpp"
#include "hunt/medals.hpp"
#include "scenes/dos_scene_parts.hpp"
#include "scenes/scene_parts.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace names = markers_names;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using namespace dos_parts;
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

// The picture frames per layout (portrait 4:3, portrait 16:9, landscape 4:3, landscape 16:9), in canvas
// units at the screen's centre; their heights follow the clue's ratio.
constexpr std::array<float, HuntAHintUI::kLayouts> kFrameWidths = {1000.0f, 1000.0f, 1000.0f, 1400.0f};
constexpr std::array<float, HuntAHintUI::kLayouts> kFrameRatios = {3.0f / 4.0f, 9.0f / 16.0f, 3.0f / 4.0f, 9.0f / 16.0f};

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

HTHQRCodeReader* AddScanner(GameObject* canvas) {
  GameObject* go = Filling(names::kScanner, canvas);
  auto* reader = go->AddComponent<HTHQRCodeReader>();
  auto* feed = go->AddComponent<engine::ui::RawImage>();
  feed->raycastTarget = false;
  reader->rawImage = feed;
  reader->loadingObj = Filling("Loading", go);
  reader->scanLineOrangeObj = Filling(names::kScanLineOrange, go);
  reader->scanLineGreenObj = Filling(names::kScanLineGreen, go);
  GameObject* hint = Filling(names::kQrHint, go);
  reader->scanLineQRCodeObj = hint;
  reader->qrCodeSprite = hint->AddComponent<engine::render::SpriteRenderer>();
  reader->frameMaskObj = Filling("FrameMask", go);
  reader->result = Filling("Result", go);
  reader->result->SetActive(false);
  reader->instructions = Filling(names::kScannerInstructions, go);
  reader->instructionText = Text(names::kScannerInstructionText, reader->instructions.get());
  reader->scalePortrait = 1.0f;
  reader->scaleLandscape = 0.8f;
  reader->scalePortraitFrame = 1.0f;
  reader->scaleLandscapeFrame = 0.8f;
  reader->maxTimeWaitPulse = 1.0f;
  reader->maxTimePulse = 0.5f;
  reader->maxTimeHoldPulse = 0.5f;
  reader->startColor = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
  reader->endColor = engine::Color{1.0f, 0.68f, 0.05f, 1.0f};
  reader->debugMenu = BuildHTHDebugMenuUI(canvas);
  return reader;
}

void AddLayout(HuntAHintUI& hunt, GameObject* panel, std::size_t k) {
  GameObject* root = Filling(std::string(names::kLayoutPrefix) + std::to_string(k), panel);
  root->SetActive(false);
  hunt.screengrabUI[k] = root;
  auto* frame = ui_building::Picture(names::kClueFrame, root, Vec2(0.0f),
                                     Vec2(kFrameWidths[k], kFrameWidths[k] * kFrameRatios[k]));
  hunt.snapshotImage[k] = frame;
  hunt.clueImage[k] = ui_building::Picture(names::kClueImage, &frame->gameObject());
  hunt.redImage[k] = Filling("RedFrame", &frame->gameObject());
  hunt.greenImage[k] = Filling("GreenFrame", &frame->gameObject());
  hunt.attemptsHolder[k] = Filling("Attempts", root);
  hunt.attemptsTxt[k] = Text("AttemptsText", hunt.attemptsHolder[k].get());
  hunt.rewardTxt[k] = Text("RewardText", root);
  hunt.instructionTxt[k] = Text("InstructionText", root);
  hunt.bonusTxt[k] = Text("BonusText", root);
  hunt.loadingSprite[k] = std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{"ClueLoading", 0, 0, Vec2(0.0f), nullptr});
}

HuntAHintUI* AddHotspotScreen(GameObject* canvas, HTHQRCodeReader& reader) {
  GameObject* cameraObject = World::Create(std::string(names::kHotspotCamera));
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // It only projects: disabled, it never draws over the AR camera.
  camera->SetEnabled(false);
  cameraObject->AddComponent<HotspotCameraRig>()->camera = camera;

  GameObject* go = Filling(names::kHotspotScreen, canvas);
  auto* hunt = go->AddComponent<HuntAHintUI>();
  hunt->cam = camera;
  hunt->canvasUI = canvas;
  hunt->snapshotCanvas = canvas->GetComponent<engine::ui::Canvas>();
  hunt->rawImage = &reader.rawImage->gameObject();
  hunt->overlayGO = Filling("Overlay", go);
  GameObject* panel = AnimatedPanel("Panel", go);
  for (std::size_t k = 0; k < HuntAHintUI::kLayouts; ++k) AddLayout(*hunt, panel, k);
  hunt->tickGO = &ui_building::Picture(names::kTick, panel, Vec2(0.0f), Vec2(100.0f, 100.0f),
                                        ui_building::palette::kGood)->gameObject();
  hunt->crossGO = &ui_building::Picture(names::kCross, panel, Vec2(0.0f), Vec2(100.0f, 100.0f),
                                         ui_building::palette::kLeave)->gameObject();
  hunt->tickGO->SetActive(false);
  hunt->crossGO->SetActive(false);
  hunt->debugText = Text("DebugText", panel);
  reader.huntAHintUI = hunt;
  return hunt;
}

void AddBackButton(GameObject* canvas) {
  GameObject* go = Filling(names::kBack, canvas);
  auto* back = go->AddComponent<HTHQRCaptureBack>();
  GameObject* panel = AnimatedPanel("Panel", go);
  back->closeButton = LeaveButton(names::kBackButton, panel, Vec2(-420.0f, 820.0f));
}

void AddTooltip(GameObject* canvas) {
  GameObject* go = Filling(names::kScannerTooltip, canvas);
  auto* tooltip = go->AddComponent<SQSCodeReaderTooltipUI>();
  GameObject* panel = AnimatedPanel("Panel", go);
  tooltip->contentGO = ui_building::Panel("Content", panel, Vec2(0.0f), Vec2(600.0f, 200.0f));
  tooltip->toolTipObjects = {Filling("TooltipArrow", tooltip->contentGO.get()),
                             Filling("TooltipText", tooltip->contentGO.get())};
  tooltip->portraitPos = Sized("PortraitPos", panel, Vec2(1.0f, 1.0f));
  tooltip->landscapePos = Sized("LandscapePos", panel, Vec2(1.0f, 1.0f));
  tooltip->portraitPos->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(Vec2(0.0f, -600.0f));
  tooltip->landscapePos->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(Vec2(0.0f, -380.0f));
}

// A popup's own medal tile; it fetches its picture itself (the menu's tiles lend none here).
MedalUI* AddMedalTile(GameObject* panel) {
  GameObject* go = Sized(names::kPopupMedal, panel, Vec2(400.0f, 400.0f));
  auto* tile = go->AddComponent<MedalUI>();
  tile->imageMedal = Picture("MedalBackground", go, Vec2(400.0f, 400.0f));
  tile->imageShow = Picture("MedalPicture", go, Vec2(360.0f, 360.0f));
  tile->showText = Text("MedalName", go);
  tile->imageDownloaded = false;
  tile->loadingImage = std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{"MedalLoading", 0, 0, Vec2(0.5f), nullptr});
  return tile;
}

template <typename Popup>
Popup* AddPopup(std::string_view name, GameObject* canvas, GameObject** panel) {
  auto* popup = Filling(name, canvas)->AddComponent<Popup>();
  *panel = SheetPanel("Panel", &popup->gameObject());
  popup->messageText = Text("Message", *panel);
  popup->medalUI = AddMedalTile(*panel);
  if (NativeBridge* bridge = NativeBridge::Instance()) popup->hthMainMenuUI = bridge->hthMainMenuUI;
  popup->confetti = World::FindFirst<CamConfetti>(true);
  return popup;
}

void AddPopups(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* detected = AddPopup<QRCodeDetectedPopupUI>(names::kCodeDetectedPopup, canvas, &panel);
  detected->awardedXP = Text("AwardedXP", panel);
  detected->huntThisHintButton = Button(names::kHuntThisHintButton, panel);

  auto* found = AddPopup<ClueFoundPopupUI>(names::kClueFoundPopup, canvas, &panel);
  found->awardedXP = Text("AwardedXP", panel);
  found->keepPlayingButton = Button(names::kClueKeepPlayingButton, panel, Vec2(-220.0f, -300.0f));
  found->viewMedalsButton = Button(names::kClueViewMedalsButton, panel, Vec2(220.0f, -300.0f));

  auto* caught = AddPopup<BobCollectedPopupUI>(names::kBobCollectedPopup, canvas, &panel);
  caught->descriptionText = Text("Description", panel);
  caught->typeCommonText = Filling("Type", panel)->AddComponent<engine::ui::TextPro>();
  caught->keepPlayingButton = Button(names::kBobKeepPlayingButton, panel, Vec2(-220.0f, -300.0f));
  caught->viewMedalsButton = Button(names::kBobViewMedalsButton, panel, Vec2(220.0f, -300.0f));

  if (auto* sender = PackCollectionSender::Instance()) {
    sender->notificationQrCodeDetectedUI = detected;
    sender->notificationClueFoundUI = found;
    sender->notificationBobCollectedUI = caught;
  }
}
}  // namespace

void BuildMedalDetailPopup(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* detail = AddPopup<BobClickedOnPopupUI>(names::kMedalDetailPopup, canvas, &panel);
  detail->descriptionText = Text("Description", panel);
  detail->typeCommonText = Filling("Type", panel)->AddComponent<engine::ui::TextPro>();
  detail->closeButton = Button(names::kMedalDetailCloseButton, panel);
  if (auto* sender = PackCollectionSender::Instance()) sender->notificationBobClickedOnUI = detail;
}

void BuildMarkersHunt() {
  GameObject* canvas = AddCanvas();
  HTHQRCodeReader* reader = AddScanner(canvas);
  AddHotspotScreen(canvas, *reader);
  AddBackButton(canvas);
  AddTooltip(canvas);
  AddPopups(canvas);
}

}  // namespace com::kelvane::glowtide
