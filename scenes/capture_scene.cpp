// The capture objects of the AR scenes: the frame capture on the AR camera, and on a canvas of its own the
// capture screen "Picture" with its shutter, mode selector and icon, flash, thumbnail, full-screen preview
// (their print borders drawn with the first photo) and video panels (built with the first recording), the
// sponsor logos with their bumper, and the video recorder driver on its named object.
#include <filesystem>
#include <memory>
#include <string>

#include "capture/ar_screen_capture.hpp"
#include "capture/camera_button.hpp"
#include "capture/capture_mode_selector.hpp"
#include "capture/capture_names.hpp"
#include "capture/picture_ui.hpp"
#include "capture/preview_screens.hpp"
#include "capture/video_capture_driver.hpp"
#include "capture/view_spot.hpp"
#include "capture/watermark.hpp"
#include "content/download/download_prompt_names.hpp"
#include "engine/paths.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/render/renderer.hpp"
#include "engine/world.hpp"
#include "framework/copy/application_copy_text.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/scale_animator.hpp"
#include "framework/ui/shape_layout.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "framework/ui/ui_fade_animator.hpp"
#include "scenes/capture_glyphs.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/ui_building.hpp"
#include "screens/sponsor_logos.hpp"
#include "screens/stickers_ui.hpp"

namespace com::kelvane::glowtide {

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::World;
using ui_building::Stretched;
namespace names = capture_names;
namespace ui = engine::ui;

constexpr int kCaptureSortingOrder = 10;

namespace palette = ui_building::palette;
namespace text_size = ui_building::text_size;
namespace copy = copy_keys;
using ui_building::Caption;
using ui_building::CopyCaption;

// The mark of the buttons that close a view.
constexpr std::string_view kCloseMark = "\u2715";

GameObject* Rect(std::string_view name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 at) {
  GameObject* go = ui_building::Box(name, parent, Vec2(0.0f), size);
  auto& rect = *ui::RectTransform::Of(*go);
  rect.anchorMin = anchor;
  rect.anchorMax = anchor;
  rect.SetAnchoredPosition(at);
  return go;
}

// A pressable image with the press feel; its click is the animator's OnClickFinished.
animation::ButtonAnimator* AddButton(std::string_view name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 at,
                                     engine::Color colour = palette::kButton) {
  return ui_building::PressButton(Rect(name, parent, size, anchor, at), colour);
}

std::shared_ptr<Watermark> WatermarkOfData() {
  return std::make_shared<Watermark>(std::filesystem::path(engine::paths::StreamingAssetsPath()) /
                                     std::string(names::kWatermarkFile));
}

com::kelvane::ui::CameraButton* AddShutter(GameObject* parent) {
  // Over the rail's middle, on the selected cell: drags that start on it are handed to the rail.
  GameObject* shutter = Rect(names::kShutter, parent, Vec2(220, 220), Vec2(0.5f, 0.0f), Vec2(0, 160));
  ui_building::PlainButton(shutter);
  // A round orange band with a clear middle: the selected cell's thumbnail, and the mode icon in its place,
  // show through it. The whole square still takes the press.
  shutter->GetComponent<ui::Image>()->sprite = capture_glyphs::Ring();
  // The recording's progress runs round the orange band, clockwise from the top, leaving the middle clear.
  auto* fill = ui_building::Picture("ProgressRing", shutter, palette::kLeave);
  fill->sprite = capture_glyphs::Ring();
  fill->type = ui::Image::Type::Filled;
  fill->fillMethod = ui::Image::FillMethod::Radial360;
  fill->fillOrigin = 2;
  fill->raycastTarget = false;
  fill->SetFillAmount(0.0f);
  auto* button = shutter->AddComponent<com::kelvane::ui::CameraButton>();
  button->progressImage = fill;
  if (GameObject* rail = World::FindIncludingInactive(com::quenbury::glowtide::prompt_names::kStickersCarousel))
    button->carousel = rail->GetComponent<com::kelvane::ui::Carousel>();
  return button;
}

void AddModeSelector(GameObject* parent) {
  // Just above the rail, where the sticker screen keeps its strip for it, below the floor area that
  // placement taps aim at.
  GameObject* selectorObject = Rect(names::kModeSelector, parent, Vec2(ui_building::kModeSwitchWidth, ui_building::kModeSwitchHeight),
                                   Vec2(0.5f, 0.0f), Vec2(0.0f, ui_building::kModeSwitchCentreY));
  ui_building::Backdrop(selectorObject, palette::kSheet);
  // On a small phone the switch grows upwards from its foot for a fingertip, its colour and buttons, as high
  // as it is, with it: grown about their middles the buttons reached down over the shutter's top.
  auto* tall = selectorObject->AddComponent<com::kelvane::ui::FingertipSize>();
  tall->grows = com::kelvane::ui::FingertipSize::Grows::HeightOnly;
  const auto asHighAsTheSwitch = [](GameObject* go) {
    auto& rect = *ui::RectTransform::Of(*go);
    rect.anchorMin = Vec2(rect.anchorMin.x, 0.0f);
    rect.anchorMax = Vec2(rect.anchorMax.x, 1.0f);
    rect.sizeDelta = Vec2(rect.sizeDelta.x, 0.0f);
    rect.SetAnchoredPosition(Vec2(rect.anchoredPosition().x, 0.0f));
    return go;
  };
  // The colour slides under the chosen mode; the two buttons are see-through, their names over it.
  GameObject* background =
      asHighAsTheSwitch(Rect("ColorBackground", selectorObject, Vec2(200, 120), Vec2(0.5f, 0.5f), Vec2(-100, 0)));
  ui_building::Picture(background, palette::kButton);
  auto* selector = selectorObject->AddComponent<CaptureModeSelector>();
  selector->photoColor = palette::kButton;
  selector->videoColor = palette::kLeave;
  selector->colorBackground = background;
  selector->photoButton = AddButton(names::kPhotoMode, selectorObject, Vec2(200, 120), Vec2(0.5f, 0.5f), Vec2(-100, 0),
                                    palette::kClear);
  asHighAsTheSwitch(&selector->photoButton->gameObject());
  CopyCaption(&selector->photoButton->gameObject(), copy::CAMERA_CAROUSEL_IMAGE);
  selector->videoButton = AddButton(names::kVideoMode, selectorObject, Vec2(200, 120), Vec2(0.5f, 0.5f), Vec2(100, 0),
                                    palette::kClear);
  asHighAsTheSwitch(&selector->videoButton->gameObject());
  CopyCaption(&selector->videoButton->gameObject(), copy::CAMERA_CAROUSEL_VIDEO);
  // The sticker screen, kept across scenes, puts the switch away while a video records and back with its
  // stickers; the switch itself comes anew with each camera scene.
  if (GameObject* stickers = World::FindIncludingInactive(com::quenbury::glowtide::prompt_names::kStickers))
    if (auto* screen = stickers->GetComponent<StickersUI>()) screen->captureModeSelector = selectorObject;
}

// A band of `width` round the outside of `go`'s rectangle, whatever size it takes later; `inset` bands in
// from the rectangle's edge to the band's inner side. Draws over nothing inside `go` and takes no touches.
// Each side is named `kind` and the side ("RimTop"), so that a name finds one band's side alone.
void AddFrameBand(GameObject* go, std::string_view kind, float inset, float width, engine::Color colour) {
  struct Side {
    std::string_view name;
    Vec2 anchorMin, anchorMax, pivot, size;
  };
  const float reach = 2.0f * (inset + width);
  for (const Side& side : {Side{"Top", Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 0), Vec2(reach, width)},
                           Side{"Bottom", Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 1), Vec2(reach, width)},
                           Side{"Left", Vec2(0, 0), Vec2(0, 1), Vec2(1, 0.5f), Vec2(width, reach)},
                           Side{"Right", Vec2(1, 0), Vec2(1, 1), Vec2(0, 0.5f), Vec2(width, reach)}}) {
    GameObject* band = ui_building::Box(std::string(kind).append(side.name), go, Vec2(0.0f), side.size);
    auto& rect = *ui::RectTransform::Of(*band);
    rect.anchorMin = side.anchorMin;
    rect.anchorMax = side.anchorMax;
    rect.pivot = side.pivot;
    const Vec2 out = (side.anchorMin + side.anchorMax) - Vec2(1.0f);  // which way is outward, per axis
    rect.SetAnchoredPosition(out * inset);
    ui_building::Picture(band, colour);
  }
}

// A photo's white print border with a dark rim round it, its sides named `prefix` + "Border" or "Rim" and
// the side.
void AddPrintBorder(GameObject* go, std::string_view prefix) {
  AddFrameBand(go, std::string(prefix).append("Border"), 0.0f, 10.0f, palette::kPicture);
  AddFrameBand(go, std::string(prefix).append("Rim"), 10.0f, 4.0f, palette::kInk);
}

void AddPhotoViews(GameObject* screen, GameObject* controls, PictureUI& picture) {
  // In the shutter's clear middle, in place of the selected cell's thumbnail, which fades out first; dark on
  // the cell's light background, above the cell's title.
  GameObject* icon = Rect(names::kModeIcon, controls, Vec2(110, 110), Vec2(0.5f, 0.0f), Vec2(0, 180));
  ui_building::Picture(icon, palette::kInk)->raycastTarget = false;
  icon->AddComponent<ui::CanvasGroup>()->alpha = 0.0f;
  picture.takePictureIcon = icon;
  picture.photoIcon = capture_glyphs::PhotoCamera();
  picture.videoIcon = capture_glyphs::MovieCamera();

  GameObject* thumbObject = Rect(names::kThumb, screen, Vec2(180, 320), Vec2(0.0f, 0.0f), Vec2(150, 440));
  // Upright an upright photo's thumbnail, the tallest, stands on the rail's top; sideways the rail is drawn
  // larger about the screen's foot and its top stands higher, and the thumbnail rises with it, so that no
  // rail cell lies under it, where the thumbnail would take a touch meant for the cell.
  constexpr float kRailTop = ui_building::kModeSwitchFoot;
  auto* rise = screen->AddComponent<com::kelvane::ui::SidewaysShift>();
  rise->target = thumbObject;
  rise->sidewaysOffset = Vec2(0.0f, kRailTop * (ui_building::kSidewaysFootScale - 1.0f));
  thumbObject->AddComponent<ui::Image>()->preserveAspect = true;
  picture.picturePreviewButton = thumbObject->AddComponent<ui::Button>();
  picture.picturePreviewThumb = thumbObject->AddComponent<PicturePreviewThumb>();
  picture.picturePreviewThumb->fitSide = 320.0f;
  auto* thumbAnimator = thumbObject->AddComponent<animation::ScaleAnimator>();
  thumbAnimator->scaleDown = 0.0f;
  thumbAnimator->resetOnInit = true;
  picture.picturePreviewThumbAnimator = thumbAnimator;

  GameObject* overlay = Stretched(names::kPreviewOverlay, screen);
  overlay->AddComponent<ui::Image>()->color = engine::Color{0, 0, 0, 0.8f};
  overlay->AddComponent<ui::CanvasGroup>();
  GameObject* previewObject = Rect(names::kPreview, screen, Vec2(180, 320), Vec2(1.0f, 1.0f), Vec2(0, 0));
  ui::RectTransform::Of(*previewObject)->pivot = Vec2(1.0f, 1.0f);
  auto* previewImage = previewObject->AddComponent<ui::Image>();
  previewImage->preserveAspect = true;
  auto* back = AddButton(names::kPreviewBack, previewObject, Vec2(140, 140), Vec2(0.0f, 1.0f), Vec2(90, -90),
                         palette::kLeave);
  Caption(&back->gameObject(), kCloseMark, text_size::kTitle);
  auto* preview = previewObject->AddComponent<FullScreenPicturePreview>();
  preview->overlay = overlay;
  preview->backButton = back;
  preview->thumbRT = ui::RectTransform::Of(*thumbObject);
  preview->preview = previewImage;
  picture.fullScreenPicturePreview = preview;
  preview->Hidden();
  picture.photoFrames = [](PictureUI& ui) {
    // A photo of a light room over that same room would melt into it, and of a dark one into the dark: a
    // white print border with a dark rim shows where the thumbnail to press is over any camera picture.
    if (ui.picturePreviewThumb) AddPrintBorder(&ui.picturePreviewThumb->gameObject(), "");
    // Grown out of the thumbnail, the photo keeps its print border: a dark room's photo would otherwise melt
    // into the dark backdrop round it.
    if (ui.fullScreenPicturePreview) AddPrintBorder(&ui.fullScreenPicturePreview->gameObject(), "Preview");
  };

  GameObject* flash = Stretched(names::kFlash, screen);
  auto* flashImage = ui_building::Picture(flash);
  picture.pictureFlash = flashImage;
}

// A panel over the screen whose content fades with the panel's state.
GameObject* PanelContent(std::string_view name, GameObject* screen, GameObject** panel) {
  *panel = Stretched(name, screen);
  GameObject* content = Stretched("Content", *panel);
  content->AddComponent<ui::CanvasGroup>();
  content->AddComponent<animation::UIFadeAnimator>()->resetOnInit = true;
  return content;
}

// A panel's message on a sheet, `y` above the middle: its title over its description.
void Message(GameObject* content, std::string_view titleKey, std::string_view descriptionKey, float y = 150.0f) {
  GameObject* sheet = ui_building::Panel("Message", content, Vec2(0.0f, y), Vec2(960.0f, 420.0f), palette::kSheet);
  CopyCaption(ui_building::Box("Title", sheet, Vec2(0.0f, 110.0f), Vec2(900.0f, 120.0f)), titleKey, text_size::kTitle);
  CopyCaption(ui_building::Box("Description", sheet, Vec2(0.0f, -70.0f), Vec2(900.0f, 220.0f)), descriptionKey,
              text_size::kBody);
}

// The save question's sheet, 420 high, clear of a notice's 300 above the middle.
constexpr float kSaveQuestionY = 560.0f;

void AddVideoPanels(GameObject* screen, PictureUI& picture) {
  GameObject* panel = nullptr;
  GameObject* content = PanelContent(names::kVideoPreview, screen, &panel);
  auto* dismiss = AddButton(names::kVideoPreviewDismiss, content, Vec2(160, 160), Vec2(0.0f, 1.0f), Vec2(120, -120),
                            palette::kLeave);
  Caption(&dismiss->gameObject(), kCloseMark, text_size::kTitle);
  auto* save = AddButton(names::kVideoPreviewSave, content, Vec2(500, 160), Vec2(0.5f, 0.0f), Vec2(0, 300));
  CopyCaption(&save->gameObject(), copy::STICKERS_PREVIEW_SAVE_BUTTON);
  auto* videoPreview = panel->AddComponent<VideoPreviewUI>();
  videoPreview->xButton = dismiss;
  videoPreview->saveButton = save;
  picture.videoPreviewUI = videoPreview;

  content = PanelContent(names::kVideoConverting, screen, &panel);
  Message(content, copy::VIDEO_IS_PROCESSING_TITLE, copy::VIDEO_IS_PROCESSING_DESCRIPION);
  panel->AddComponent<VideoConvertingUI>();

  // A day-of-show notice can come up over this question, in the middle of the screen, 600 high: the question
  // stands above it and the answers below the middle, where the camera request's buttons stand, so the
  // notice hides neither the question nor its answers and takes no press meant for them.
  content = PanelContent(names::kVideoConfirmSave, screen, &panel);
  Message(content, copy::VIDEO_SAVE_TITLE, copy::VIDEO_SAVE_DESCRIPTION, kSaveQuestionY);
  auto* yes = AddButton(names::kVideoSaveYes, content, Vec2(500, 160), Vec2(0.5f, 0.5f), Vec2(0, -500));
  CopyCaption(&yes->gameObject(), copy::VIDEO_SAVE_YES);
  auto* no = AddButton(names::kVideoSaveNo, content, Vec2(500, 160), Vec2(0.5f, 0.5f), Vec2(0, -700), palette::kLeave);
  CopyCaption(&no->gameObject(), copy::VIDEO_SAVE_NO);
  auto* confirm = panel->AddComponent<VideoConfirmSaveUI>();
  confirm->yesButton = yes;
  confirm->noButton = no;
  // The storage request fades as this question does (a photo's, before any recording built this, takes the
  // screen's default, the same as a fade's).
  if (const auto* fade = content->GetComponent<animation::UIFadeAnimator>())
    picture.questionHideSeconds = fade->delayHide + fade->speedHide;
}
// The watermark in the AR camera's own image, in front of the camera, `width` world units wide at its spot's
// depth, its pivot on the spot. Hidden until a recording shows it, which is when its picture is
// first needed.
GameObject* AddCameraWatermark(std::string_view name, GameObject* parent, const std::shared_ptr<Watermark>& watermark,
                               float width, engine::Vec2 pivot, const ViewSpot& spot) {
  GameObject* go = World::Create(std::string(name), parent);
  go->SetActive(false);
  go->transform().localPosition = engine::Vec3(0.0f, 0.0f, spot.depth);
  go->AddComponent<engine::render::SpriteRenderer>();
  auto* picture = go->AddComponent<WatermarkPicture>();
  picture->watermark = watermark;
  picture->width = width;
  picture->pivot = pivot;
  picture->spot = spot;
  return go;
}

// A logo plane whose box, shown at `shownScale`, has its top-right corner on `spot`; the logo is drawn by a
// child that keeps the picture's shape inside that box.
SponsoredPlaneLogoUI* AddLogoPlane(std::string_view name, GameObject* parent, const engine::render::SpriteRef& blank,
                                   const ViewSpot& spot, engine::Vec3 shownScale) {
  GameObject* go = World::Create(std::string(name), parent);
  go->transform().localPosition = engine::Vec3(0.0f, 0.0f, spot.depth);
  go->transform().localScale = engine::Vec3(0.0f);
  auto* renderer = World::Create("SponsorLogoPicture", go)->AddComponent<engine::render::SpriteRenderer>();
  auto* plane = go->AddComponent<SponsoredPlaneLogoUI>();
  plane->sponsorButton = go;
  plane->sponsorMaterial = renderer;
  plane->boxAspect = shownScale.x / shownScale.y;
  plane->spot = spot;
  plane->SetLogoSponsorSprite(blank);
  return plane;
}

// The holder on "Sponsor LOGO Cam" with the sponsor switch; the logo planes and the watermarks in the AR
// camera's image; the 2D logo and the bumper on the capture canvas.
void AddSponsorObjects(GameObject& arCamera, GameObject* canvas, const std::shared_ptr<Watermark>& watermark) {
  GameObject* holderObject = World::Create(std::string(names::kSponsorHolder));
  auto* holder = holderObject->AddComponent<SponsorParent>();
  auto blankTexture = engine::render::NewTexture(1, 1);
  holder->blankSponsor = engine::render::Sprite::Create(blankTexture, engine::Rect{0, 0, 1, 1}, Vec2(0, 0), 1.0f);

  GameObject* arLogos = World::Create(std::string(names::kSponsorLogoARCam), &arCamera);
  // Towards the top-right corner, near where the sticker screen's own logo stands when no capture runs (a
  // 2:1 logo upright a little lower): clear of the back button and the title, which stay on the screen
  // while a recording runs.
  holder->sponsoredLogoArUI = AddLogoPlane(names::kSponsorPlanePortrait, arLogos, holder->blankSponsor,
                                           ViewSpot{10.0f, -31.0f, 784.0f}, SponsorLogoSwitch::kPortraitScale);
  holder->sponsoredLogoLandscapeArUI = AddLogoPlane(names::kSponsorPlaneLandscape, arLogos, holder->blankSponsor,
                                                    ViewSpot{5.0f, -43.0f, 821.0f},
                                                    SponsorLogoSwitch::kLandscapeScale);
  // In the bottom-right corner, right of the shutter.
  holder->watermarkARCam = AddCameraWatermark(names::kWatermarkARCam, &arCamera, watermark, 0.86f, Vec2(1, 0),
                                              ViewSpot{4.0f, -33.0f, 87.0f, true});
  holder->watermarkARCamLandscape = AddCameraWatermark(names::kWatermarkARCamLandscape, &arCamera, watermark, 2.0f,
                                                       Vec2(1, 0), ViewSpot{4.0f, -85.0f, 87.0f, true});

  GameObject* logoRoot = Stretched(names::kSponsoredLogo, canvas);
  GameObject* button = Rect(names::kSponsorButton, logoRoot, Vec2(240, 120), Vec2(1.0f, 1.0f), Vec2(-160, -200));
  auto* thumb = button->AddComponent<ui::Image>();
  thumb->preserveAspect = true;
  button->AddComponent<com::kelvane::ui::FingertipSize>()->keepShape = true;
  // Enabled once a logo has arrived (SetThumb): a button whose logo never came would take touches where the
  // user sees only the camera.
  thumb->SetEnabled(false);
  auto* logo = logoRoot->AddComponent<SponsoredLogoUI>();
  logo->sponsorButton = button;
  logo->thumb = thumb;
  logo->ba = button->AddComponent<animation::ButtonAnimator>();
  GameObject* title = Rect("SponsorTitle", button, Vec2(240, 40), Vec2(0.5f, 1.0f), Vec2(0, 30));
  ui_building::Captioned(ui_building::Label(title), text_size::kSmall);
  logo->title = title;
  holder->sponsoredLogoUI = logo;

  GameObject* bumperObject = Stretched(names::kSponsorBumper, canvas);
  auto* bumper = bumperObject->AddComponent<SponsorBumperUI>();
  GameObject* display = Stretched("BumperDisplay", bumperObject);
  display->AddComponent<ui::Image>()->color = engine::Color{0, 0, 0, 0.9f};
  GameObject* message = Rect("DisappearMessage", display, Vec2(900, 120), Vec2(0.5f, 0.5f), Vec2(0, 0));
  bumper->disappearMessage = ui_building::Captioned(ui_building::Label(message), text_size::kBody);
  auto* proceed = AddButton(names::kSponsorContinue, display, Vec2(500, 160), Vec2(0.5f, 0.5f), Vec2(0, -300));
  CopyCaption(&proceed->gameObject(), copy::CONTINUE_BUTTON);
  const engine::Weak<SponsorBumperUI> weakBumper(bumper);
  proceed->OnClickFinished.Connect(bumper->Life(), [weakBumper] {
    if (weakBumper) weakBumper->ContinueToSponsorSite();
  }).Release();
  display->SetActive(false);
  bumper->displayGO = display;
  bumper->sponsoredLogoUI = logo;
  logo->sponsorBumperUI = bumper;
  holder->sponsorBumperUI = bumper;

  auto* sponsorSwitch = holderObject->AddComponent<SponsorLogoSwitch>();
  sponsorSwitch->sponsorLogoARCam = arLogos;
  sponsorSwitch->sponsorLogoCam = logoRoot;
}
}  // namespace

namespace scene_parts {
void AddCaptureObjects(GameObject& arCamera) {
  arCamera.AddComponent<ar::ARScreenCapture>();
  GameObject* canvas = World::Create(std::string(names::kCaptureCanvas));
  ui_building::PortraitScaler(canvas);
  canvas->AddComponent<ui::Canvas>()->sortingOrder = kCaptureSortingOrder;

  GameObject* screen = Stretched(names::kPicture, canvas);
  auto* picture = screen->AddComponent<PictureUI>();
  picture->watermark = WatermarkOfData();
  // The shutter and its mode switch show and hide together, so neither covers other screens' controls.
  // Sideways they are drawn larger, as the rail under them is, the mode icon in the shutter's middle with them.
  GameObject* controls = ui_building::FootZoom("CaptureControls", screen);
  GameObject* shutterGroup = Rect("ShutterGroup", controls, Vec2(400, 400), Vec2(0.5f, 0.0f), Vec2(0, 200));
  auto* shutter = AddShutter(shutterGroup);
  picture->takePictureButton = shutter;
  auto* shutterAnimator = shutterGroup->AddComponent<animation::ScaleAnimator>();
  shutterAnimator->scaleDown = 0.0f;
  shutterAnimator->resetOnInit = true;
  picture->takePictureButtonAnimator = shutterAnimator;
  AddModeSelector(shutterGroup);
  AddPhotoViews(screen, controls, *picture);
  picture->videoPanels = [](PictureUI& ui) { AddVideoPanels(&ui.gameObject(), ui); };
  AddSponsorObjects(arCamera, canvas, picture->watermark);
  picture->videoRecorder = World::Create(std::string(names::kVideoRecorder))->AddComponent<VideoCaptureDriver>();
}
}  // namespace scene_parts

}  // namespace com::kelvane::glowtide
