// The goal-kicking game's templates: the game (field, goal with its targets and blimps, screens, sounds,
// sponsor logo and banner, analytics, debug keys), the ball and the aim point.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ar/ar_game.hpp"
#include "content/bundle_data.hpp"
#include "engine/audio.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "games/football/ball.hpp"
#include "games/football/football_extras.hpp"
#include "games/football/football_ui.hpp"
#include "games/football/game_controller.hpp"
#include "games/football/gate.hpp"
#include "games/football/moving_target.hpp"
#include "games/football/power_slider_layout.hpp"
#include "games/game_templates.hpp"
#include "scenes/object_looks.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/template_records.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace fb = FootballGame;
namespace names = scene_names;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using engine::ui::RectTransform;

// Field and goal, metres; the field's +z faces the camera, so the far markers lie at negative z.
constexpr float kGoalWidth = 2.0f;
constexpr float kGoalHeight = 1.2f;
constexpr float kPostThickness = 0.08f;
constexpr float kNetDepth = 0.4f;
constexpr float kBallRadius = 0.11f;
constexpr float kBallLook = 0.03f;  // diameter
constexpr float kBallMass = 100.0f;
// The power slider's bar, and the way its handle travels: the span the last shot's marker uses.
constexpr float kSliderWidth = 800.0f;
constexpr float kSliderThickness = 100.0f;
constexpr float kHandleTravel = 0.95f;
// Upright the bar stands up the lower right edge: its top below the targets at the first marker and the
// blimp's flight, its left side clear of the waiting ball.
const Vec2 kUprightSliderSize(120.0f, 600.0f);
const Vec2 kUprightSliderFromCorner(-40.0f, 70.0f);
// Sideways it lies in the lower right corner, a fingertip thick where the fit draws the design at 0.56.
const Vec2 kSidewaysSliderSize(kSliderWidth, 112.0f);
constexpr float kMarkerSpacing = 0.75f;
// Flat looks stand in the goal's x-y plane, their face toward the kicker (+z).
const Vec3 kFacingKicker(90.0f, 0.0f, 0.0f);
const engine::Color kWhite{0.97f, 0.97f, 0.97f, 1.0f};
const engine::Color kBallColor{1.0f, 0.9f, 0.1f, 1.0f};  // a bright ball that shows against the white frame
const engine::Color kNet{1.0f, 1.0f, 1.0f, 0.3f};
const engine::Color kTargetRed{0.9f, 0.15f, 0.15f, 1.0f};
const engine::Color kSplashGold{1.0f, 0.8f, 0.15f, 1.0f};
const engine::Color kCrossRed{0.95f, 0.1f, 0.1f, 1.0f};
const engine::Color kBlimpRed{0.8f, 0.15f, 0.2f, 1.0f};
const engine::Color kBlimpBlue{0.45f, 0.6f, 0.95f, 1.0f};
const engine::Color kBannerLeg{0.3f, 0.3f, 0.32f, 1.0f};
const engine::Color kTurf{0.22f, 0.55f, 0.22f, 1.0f};
const engine::Color kMarkerYellow{1.0f, 0.85f, 0.2f, 1.0f};
// The turf: from a little behind the ball to past the banner, as wide as the lines and numbers need.
constexpr float kFieldWidth = 3.0f;
constexpr float kFieldLength = 5.5f;
constexpr float kFieldFront = 1.2f;

const std::vector<fb::Level>& AuthoredLevels() {
  static const std::vector<fb::Level> levels = {
      {"Level 1", 0, 30, 10, 1.5f, Vec2(40.0f, 200.0f)},
      {"Level 2", 1, 30, 20, 1.5f, Vec2(60.0f, 240.0f)},
      {"Level 3", 2, 30, 30, 1.5f, Vec2(80.0f, 280.0f)},
  };
  return levels;
}

GameObject* Child(std::string name, GameObject* parent, Vec3 at = Vec3(0.0f)) {
  GameObject* go = World::Create(std::move(name), parent);
  go->transform().localPosition = at;
  return go;
}

engine::physics::BoxCollider* Box(GameObject* go, Vec3 size, Vec3 center = Vec3(0.0f), bool trigger = false) {
  auto* box = go->AddComponent<engine::physics::BoxCollider>();
  box->size = size;
  box->center = center;
  box->isTrigger = trigger;
  return box;
}

engine::render::MaterialRef Material(std::string name, engine::Color color) {
  auto material = std::make_shared<engine::render::Material>();
  material->name = std::move(name);
  material->color = color;
  return material;
}

// A target hit shoots confetti up from the goal line, inside the posts (which a phone held upright at the
// kicking distance hardly sees).
constexpr float kConfettiX = 0.4f;
looks::Burst Confetti(engine::Color color) {
  return {.count = 30, .color = color, .size = {0.025f, 0.05f}, .speed = {2.0f, 3.2f}, .lifetime = {0.9f, 1.3f},
          .gravity = 0.4f, .shape = engine::render::ShapeType::Cone, .angle = 20.0f, .radius = 0.05f};
}
const looks::Burst kConfettiGold = Confetti({1.0f, 0.8f, 0.15f, 1.0f});
const looks::Burst kConfettiBlue = Confetti({0.2f, 0.55f, 1.0f, 1.0f});

engine::render::ParticleSystem* Celebration(std::string name, GameObject* goal, float x, const looks::Burst& look) {
  GameObject* go = Child(std::move(name), goal, Vec3(x, 0.0f, 0.0f));
  go->transform().SetLocalEulerAngles(Vec3(-90.0f, 0.0f, 0.0f));  // emits straight up
  auto* system = go->AddComponent<engine::render::ParticleSystem>();
  looks::SetBurst(*system, look);
  return system;
}

// ---- UI ----

namespace palette = ui_building::palette;
constexpr int kFigureSize = 110;
const Vec2 kHudBox(260.0f, 120.0f);

GameObject* Ui(std::string name, GameObject* parent, Vec2 size = Vec2(100.0f), Vec2 at = Vec2(0.0f)) {
  return ui_building::Box(name, parent, at, size);
}

GameObject* Panel(std::string name, GameObject* parent) { return ui_building::Stretched(name, parent); }

// A centred label that reads at arm's length.
engine::ui::Text* Label(std::string name, GameObject* parent, Vec2 at, std::string text = {},
                        int size = ui_building::text_size::kBody, Vec2 box = Vec2(600.0f, 120.0f)) {
  return ui_building::Caption(name, parent, at, box, text, size);
}

engine::ui::Button* Button(std::string name, GameObject* parent, Vec2 at, Vec2 size = Vec2(300.0f, 140.0f)) {
  return ui_building::PlainButton(name, parent, at, size);
}

// A decorative picture of `size` at `at`.
engine::ui::Image* Picture(std::string name, GameObject* parent, Vec2 size, Vec2 at = Vec2(0.0f),
                           engine::Color colour = palette::kPicture) {
  return ui_building::Picture(name, parent, at, size, colour);
}

std::shared_ptr<engine::ui::Sprite> Sprite(std::string name) {
  auto sprite = std::make_shared<engine::ui::Sprite>();
  sprite->name = std::move(name);
  sprite->width = sprite->height = 64;
  return sprite;
}

// A page dot's picture: white at `alpha`, so the dot shows in its image's colour, whole for the page shown
// and dim for the others.
std::shared_ptr<engine::ui::Sprite> DotSprite(std::string name, std::uint8_t alpha) {
  auto sprite = Sprite(std::move(name));
  sprite->drawOnFirstUse = [alpha] {
    constexpr int kSide = 4;
    std::vector<std::uint8_t> pixels(std::size_t{4} * kSide * kSide, 255);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = alpha;
    return std::make_shared<const engine::image::Texture>(engine::image::Texture{kSide, kSide, std::move(pixels)});
  };
  return sprite;
}

void Activate(const std::vector<GameObject*>& shown, const std::vector<GameObject*>& hidden) {
  for (GameObject* go : hidden) go->SetActive(false);
  for (GameObject* go : shown) go->SetActive(true);
}

struct Screens {
  GameObject* tutorial = nullptr;
  GameObject* play = nullptr;
  GameObject* end = nullptr;
  GameObject* kickSprite = nullptr;
};

// The tutorial's page, arrows and dots on one plate high over the field, and Play between the plate and the
// top of the sponsor's banner, clear of the banner's feet, the distance lines and the goal's markers.
constexpr ui_building::PagePlate kTutorialPlate{{940.0f, 340.0f}, 300.0f, {140.0f, 140.0f}, 130.0f};
const Vec2 kTutorialPlayAt(0.0f, 140.0f);

void BuildTutorial(GameObject* canvas, fb::UIController& ui, Screens& screens) {
  GameObject* tutorial = Panel("TutorialScreen", canvas);
  tutorial->SetActive(false);
  auto* pages = tutorial->AddComponent<fb::TutorialUI>();
  pages->tutorialInfo = {"Drag the power slider and let go to kick the ball.",
                         "Hit the target for extra points; two hits bring the blimp.",
                         "A ball that lands or hits the goal frame costs a life."};
  // A dark plate under the page's words: white words alone did not read over a light camera picture.
  GameObject* plate =
      ui_building::Panel("TutorialPlate", tutorial, kTutorialPlate.Centre(), kTutorialPlate.size, palette::kPlate);
  pages->tutorialTxt = Label("TutorialText", tutorial, kTutorialPlate.WordsAt(), {}, ui_building::text_size::kBody,
                             kTutorialPlate.WordsSize());
  pages->activeSprite = DotSprite("DotActive", 255);
  pages->inactiveSprite = DotSprite("DotInactive", 64);
  GameObject* dots = ui_building::List("TutorialDots", tutorial, kTutorialPlate.DotsAt(), Vec2(300.0f, 60.0f),
                                       ui_building::Grid(Vec2(40.0f), Vec2(40.0f, 0.0f)));
  // On a plate, like the page's words: yellow dots barely stood out from a light camera picture.
  ui_building::Backdrop(dots, palette::kPlate);
  pages->pointParent = dots;
  for (int i = 0; i < 3; ++i) Picture("Dot" + std::to_string(i + 1), dots, Vec2(40.0f), Vec2(0.0f), palette::kMark);
  pages->leftBtn = Button("TutorialLeft", tutorial, kTutorialPlate.ArrowAt(-1.0f), kTutorialPlate.arrow);
  pages->rightBtn = Button("TutorialRight", tutorial, kTutorialPlate.ArrowAt(1.0f), kTutorialPlate.arrow);
  // Words on the plates: a bare orange square does not say what it does.
  ui_building::Caption(&pages->leftBtn->gameObject(), "<");
  ui_building::Caption(&pages->rightBtn->gameObject(), ">");
  engine::Weak<fb::UIController> weak(&ui);
  engine::ui::Button* play = Button("TutorialPlay", tutorial, kTutorialPlayAt);
  ui_building::Caption(&play->gameObject(), "Play");
  play->onClick.Subscribe([weak] {
    if (weak) weak->OnTutorialPlay();
  });
  auto* fit = tutorial->AddComponent<com::kelvane::ui::PlateFitsItsRow>();
  fit->plate = plate;
  fit->words = &pages->tutorialTxt->gameObject();
  fit->button = &pages->rightBtn->gameObject();
  fit->buttonSize = kTutorialPlate.arrow;
  fit->pages = pages->tutorialInfo;
  screens.tutorial = tutorial;
}

void BuildPlayScreen(GameObject* canvas, fb::UIController& ui, Screens& screens) {
  GameObject* play = Panel("PlayScreen", canvas);
  play->SetActive(false);
  // Boxes no wider than their figures need: on the screen in every shape and clear of the back button.
  // Each figure on a plate over the camera picture, as narrow as the figure so that it stays clear too.
  ui_building::Panel("ScorePlate", play, Vec2(-300.0f, 850.0f), Vec2(140.0f, 80.0f), palette::kPlate);
  ui_building::Panel("TimePlate", play, Vec2(300.0f, 850.0f), Vec2(140.0f, 80.0f), palette::kPlate);
  ui.scoreCurrentTxt = Label("ScoreText", play, Vec2(-300.0f, 850.0f), "000", ui_building::text_size::kBody, kHudBox);
  ui.timeTxt = Label("TimeText", play, Vec2(300.0f, 850.0f), "00.0", ui_building::text_size::kBody, kHudBox);
  auto* bounce =
      Ui("ScorePanel", play, Vec2(300.0f, 120.0f), Vec2(-300.0f, 850.0f))->AddComponent<fb::ScorePanel>();
  auto* animator = bounce->gameObject().AddComponent<engine::render::Animator>();
  std::string error;
  if (auto controller = engine::render::AnimatorController::Parse(
          "FootballScorePanel",
          "parameter int state\nstate Idle 1 loop\nstate Bounce 0.3\ndefault Idle\n"
          "transition Idle Bounce int state equals 1\ntransition Bounce Idle exit 1\n",
          error))
    animator->SetController(
        std::make_shared<const engine::render::AnimatorController>(std::move(*controller)));
  else
    engine::log::Error("FootballGame: score panel animation: " + error);
  bounce->_animator = animator;

  GameObject* lives = Ui("Lives", play, Vec2(300.0f, 80.0f), Vec2(0.0f, 850.0f));
  for (int i = 0; i < 3; ++i) {
    GameObject* icon =
        &Picture("Life" + std::to_string(i + 1), lives, Vec2(80.0f), Vec2(-100.0f + 100.0f * i, 0.0f), palette::kMark)
             ->gameObject();
    icon->AddComponent<engine::render::Animator>()->SetEnabled(false);
    auto* life = icon->AddComponent<fb::HitPointUI>();
    life->healthSpr = Sprite("LifeKept");
    life->deathSpr = Sprite("LifeLost");
    life->healthColour = palette::kMark;
    life->deathColour = palette::kLeave;
    ui.livesImgList.emplace_back(life);
  }

  const Vec2 sliderSize(kSliderWidth, kSliderThickness);
  GameObject* sliderObject = Ui("PowerSlider", play, sliderSize, Vec2(0.0f, -750.0f));
  auto* layout = sliderObject->AddComponent<fb::PowerSliderLayout>();
  layout->upright.anchorMin = layout->upright.anchorMax = layout->upright.pivot = Vec2(1.0f, 0.0f);
  layout->upright.position = kUprightSliderFromCorner;
  layout->upright.size = kUprightSliderSize;
  layout->sideways.anchorMin = layout->sideways.anchorMax = layout->sideways.pivot = Vec2(1.0f, 0.0f);
  layout->sideways.position = Vec2(-20.0f, 60.0f);
  layout->sideways.size = kSidewaysSliderSize;
  layout->handleTravel = kHandleTravel;
  sliderObject->AddComponent<engine::ui::Image>()->color = palette::kPanel;
  sliderObject->AddComponent<com::kelvane::ui::FingertipSize>();
  auto* slider = sliderObject->AddComponent<engine::ui::Slider>();
  auto* drag = sliderObject->AddComponent<fb::SliderDrag>();
  GameObject* handle = &Picture("SliderHandle", sliderObject, Vec2(80.0f), Vec2(0.0f), palette::kButton)->gameObject();
  drag->sliderIcon = handle;
  GameObject* previous = &Picture("PreviousShotPoint", sliderObject, Vec2(20.0f, kSliderThickness))->gameObject();
  previous->SetActive(false);
  drag->previousShotPoint = previous;
  layout->slider = slider;
  layout->drag = drag;
  layout->handle = handle;
  layout->marker = previous;
  engine::Weak<fb::SliderDrag> weakDrag(drag);
  // The handle stands at the value along the bar, where the last shot's marker will mark it, so the player
  // sees the power being set; it starts at the empty end.
  engine::Weak<fb::PowerSliderLayout> weakLayout(layout);
  layout->PlaceHandle(slider->value());
  (void)slider->onValueChanged.Subscribe([weakDrag, weakLayout](float value) {
    if (weakLayout) weakLayout->PlaceHandle(value);
    if (weakDrag) weakDrag->OnValueChanged();
  });
  ui.powerSlider = slider;

  // The kick's mark: a word in the lives' yellow over the field, with no plate to hide the next ball.
  GameObject* kick = &Picture("KickSprite", play, Vec2(300.0f, 120.0f), Vec2(0.0f, -550.0f), palette::kClear)->gameObject();
  ui_building::Caption(kick, "Kick!", ui_building::text_size::kTitle)->color = palette::kMark;
  kick->AddComponent<fb::KickBallSprite>();
  kick->SetActive(false);
  screens.kickSprite = kick;
  screens.play = play;
}

// The level's announcement and the last level's result stand where the tutorial's plate stood, over the
// crossbar, which rises up to 200 units above the screen's middle at the first level's marker: in the
// middle they hid the goal's top and its banner.
const Vec2 kAnnouncementAt(0.0f, 450.0f);
const Vec2 kAnnouncementPlate(600.0f, 300.0f);
const Vec2 kAnnouncementLine(0.0f, 60.0f);

void BuildAnnouncements(GameObject* canvas, fb::UIController& ui) {
  GameObject* level = Panel("LevelPanel", canvas);
  ui.levelPanel = level;
  // The level's plate: without a picture of its own it shows only its colour, which must not be the white
  // of the level's name written over it.
  GameObject* image =
      &Picture("LevelImage", level, kAnnouncementPlate, kAnnouncementAt, palette::kPanel)->gameObject();
  ui.levelImg = image;
  // The name alone on its plate, then the count-down where the plate stood: both at its middle, where the
  // eye already is, rather than on the lines the level result's two rows take.
  ui.levelTxt = Label("LevelText", level, kAnnouncementAt, {}, ui_building::text_size::kTitle);
  ui.countDownTxt = Label("CountDownText", level, kAnnouncementAt, {}, ui_building::text_size::kTitle);
  // The count-down shows without the level's plate: a dark edge keeps its white figures readable over a
  // light camera picture.
  ui.countDownTxt->outline = palette::kInk;
  level->SetActive(false);

  GameObject* result = Panel("RoundScorePanel", canvas);
  ui.roundScorePanel = result;
  // On the level's plate: white words alone barely read over a light camera picture.
  ui_building::Panel("RoundScorePlate", result, kAnnouncementAt, kAnnouncementPlate, palette::kPanel);
  ui.roundScoreNameTxt =
      Label("RoundScoreName", result, kAnnouncementAt + kAnnouncementLine, {}, ui_building::text_size::kTitle);
  ui.roundScoreTxt = Label("RoundScore", result, kAnnouncementAt - kAnnouncementLine, {}, kFigureSize,
                           Vec2(600.0f, 160.0f));
  result->SetActive(false);

  auto* added =
      Ui("AddedScore", canvas, Vec2(300.0f, 120.0f), Vec2(0.0f, 600.0f))->AddComponent<fb::AddedScoreUI>();
  GameObject* popup = Ui("AddedScorePanel", &added->gameObject(), Vec2(300.0f, 120.0f));
  added->scorePanel = popup;
  added->scoreTxt = Label("AddedScoreText", popup, Vec2(0.0f), {}, ui_building::text_size::kTitle, Vec2(300.0f, 120.0f));
  popup->SetActive(false);

  auto* stepBack = Panel("StepBack", canvas)->AddComponent<fb::StepBackUI>();
  // A notice on a plate below the score bar, leaving the goal in view.
  GameObject* warning = ui_building::Panel("StepBackPanel", &stepBack->gameObject(), Vec2(0.0f, 560.0f),
                                           Vec2(640.0f, 150.0f), palette::kLeave);
  ui_building::Caption(warning, "Step back!", ui_building::text_size::kTitle);
  warning->SetActive(false);
  stepBack->stepBackPanel = warning;
}

// The end plate between the back button's foot and the goal's crossbar, whatever the screen's shape: lower,
// it hid most of the goal. The total over Play Again, on the plate.
constexpr float kEndPlateFoot = 230.0f;
const Vec2 kEndPlateSize(1000.0f, 540.0f);
const Vec2 kPlayAgainAt(0.0f, kEndPlateFoot + 105.0f);

void BuildEndScreen(GameObject* canvas, fb::UIController& ui, Screens& screens) {
  GameObject* end = Panel("EndScreen", canvas);
  end->SetActive(false);
  // A plate behind the end texts, leaving the back button in view.
  ui_building::Panel("EndPlate", end, Vec2(0.0f, kEndPlateFoot + kEndPlateSize.y / 2), kEndPlateSize, palette::kSheet);
  auto* title = Label("EndTitle", end, Vec2(0.0f, 700.0f), {}, ui_building::text_size::kTitle, Vec2(900.0f, 100.0f));
  auto* endText = title->gameObject().AddComponent<fb::TotalScoreText>();
  endText->_txt = title;
  endText->gameOver = "Game over";
  endText->finalScore = "Final score";
  GameObject* panel = Ui("EndScorePanel", end, Vec2(600.0f, 160.0f), Vec2(0.0f, 545.0f));
  ui.scorePanel = panel;
  ui_building::Backdrop(panel, palette::kPanel);
  ui.scoreTimeOverTxt = Label("EndScore", panel, Vec2(0.0f), {}, kFigureSize, Vec2(600.0f, 160.0f));
  engine::Weak<fb::UIController> weak(&ui);
  engine::ui::Button* again = Button("PlayAgain", end, kPlayAgainAt, Vec2(480.0f, 150.0f));
  ui_building::Caption(&again->gameObject(), "Play Again");
  (void)again->onClick.Subscribe([weak] {
    if (weak) weak->OnClickPlayAgain();
  });
  ui.playAgainBtn = &again->gameObject();
  screens.end = end;
}

Screens BuildScreens(GameObject& root, fb::SponsorManager& sponsor) {
  GameObject* canvasObject = World::Create("FootballCanvas", &root);
  canvasObject->AddComponent<engine::ui::Canvas>()->sortingOrder = 10;
  auto* scaler = canvasObject->AddComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vec2(1080.0f, 1920.0f);
  // Turned or reshaped, the screen still holds the whole portrait design: HUD, tutorial and end screen.
  scaler->screenMatchMode = engine::ui::CanvasScaler::ScreenMatchMode::Expand;
  auto* ui = canvasObject->AddComponent<fb::UIController>();
  Screens screens;
  BuildTutorial(canvasObject, *ui, screens);
  BuildPlayScreen(canvasObject, *ui, screens);
  BuildAnnouncements(canvasObject, *ui);
  BuildEndScreen(canvasObject, *ui, screens);

  GameObject* logo = Ui("SponsorLogo", canvasObject, Vec2(200.0f, 120.0f), Vec2(380.0f, 700.0f));
  sponsor.logoImage = logo->AddComponent<engine::ui::Image>();
  engine::Weak<fb::SponsorManager> weak(&sponsor);
  (void)logo->AddComponent<engine::ui::Button>()->onClick.Subscribe([weak] {
    if (weak) weak->GotToSponsorLink();
  });
  sponsor.parentLogo = logo;
  logo->SetActive(false);
  return screens;
}

// ---- Field, goal, targets ----

fb::BlimpController* BuildBlimp(GameObject* set, GameObject* moving, int level) {
  GameObject* path = Child("BlimpPath", set);
  const float y = kGoalHeight - 0.3f;
  Child("PathPoint1", path, Vec3(-0.7f, y, 0.0f));
  Child("PathPoint2", path, Vec3(0.7f, y, 0.0f));
  GameObject* blimp = Child("Blimp", moving, Vec3(0.0f, y, 0.0f));
  blimp->transform().localScale = Vec3(0.8f);
  blimp->AddComponent<fb::GateAdditionalTrigger>()->scoreValue = 20 + 10 * level;
  GameObject* body = Child("BlimpBody", blimp);
  body->AddComponent<engine::render::MeshFilter>()->mesh =
      looks::ShapeMesh(looks::Shape::Sphere, Vec3(0.7f, 0.28f, 0.28f));
  auto* renderer = body->AddComponent<engine::render::MeshRenderer>();
  // The gondola and fins keep their colour while the envelope fades.
  looks::AddShape(*blimp, "Gondola", looks::Shape::Capsule, Vec3(0.08f, 0.16f, 0.08f), kBlimpRed,
                  Vec3(0.0f, -0.15f, 0.0f), Vec3(0.0f, 0.0f, 90.0f));
  looks::AddShape(*blimp, "Fin", looks::Shape::Box, Vec3(0.1f, 0.12f, 0.015f), kBlimpRed, Vec3(-0.33f, 0.0f, 0.0f),
                  Vec3(0.0f, 0.0f, 20.0f));
  auto* movement = blimp->AddComponent<fb::PointMovement>();
  movement->movePointParrent = path;
  movement->moveSpeed = 0.4f;
  movement->isRandomNext = level == 2;
  engine::Weak<fb::PointMovement> weak(movement);
  movement->moveAction.push_back([weak] {
    if (weak) weak->SimpleMovingLoop();
  });
  auto* animator = blimp->AddComponent<engine::render::Animator>();
  auto* controller = blimp->AddComponent<fb::BlimpController>();
  controller->_animator = animator;
  controller->meshRenderer = renderer;
  controller->standatMat = {Material("BlimpBody", kBlimpBlue)};
  // The fade tints its material white at the alpha it has reached, so the envelope's blue is the fade
  // material's picture: a hit blimp keeps its colour as it grows see-through.
  auto fade = Material("BlimpFade", {1.0f, 1.0f, 1.0f, 1.0f});
  fade->mainTexture = engine::render::NewTexture(1, 1, kBlimpBlue);
  controller->transparentMat = {fade};
  return controller;
}

// A round target facing the kicker: a red disc with a white ring.
void AddTargetLook(GameObject& target) {
  looks::AddShape(target, "Disc", looks::Shape::Cylinder, Vec3(0.5f, 0.02f, 0.5f), kTargetRed, Vec3(0.0f),
                  kFacingKicker);
  looks::AddShape(target, "Ring", looks::Shape::Ring, Vec3(0.34f, 0.0f, 0.34f), kWhite, Vec3(0.0f, 0.0f, 0.015f),
                  kFacingKicker, 0.65f);
}

// The goal's frame and net, white, with the net see-through.
void AddGoalLook(GameObject& goal) {
  const float half = kGoalWidth * 0.5f;
  for (const float x : {-half, half})
    looks::AddShape(goal, x < 0 ? "PostLeft" : "PostRight", looks::Shape::Cylinder,
                    Vec3(kPostThickness, kGoalHeight, kPostThickness), kWhite, Vec3(x, kGoalHeight * 0.5f, 0.0f));
  looks::AddShape(goal, "Crossbar", looks::Shape::Cylinder, Vec3(kPostThickness, kGoalWidth + kPostThickness, kPostThickness),
                  kWhite, Vec3(0.0f, kGoalHeight, 0.0f), Vec3(0.0f, 0.0f, 90.0f));
  looks::AddShape(goal, "NetBack", looks::Shape::Plane, Vec3(kGoalWidth, 0.0f, kGoalHeight), kNet,
                  Vec3(0.0f, kGoalHeight * 0.5f, -kNetDepth), kFacingKicker);
  looks::AddShape(goal, "NetTop", looks::Shape::Plane, Vec3(kGoalWidth, 0.0f, kNetDepth), kNet,
                  Vec3(0.0f, kGoalHeight, -kNetDepth * 0.5f));
}

// Where a ball entered: a gold splash after a target hit, a white ring about a faint disc otherwise; a red cross beside the goal.
void AddMarkerLooks(GameObject& splash, GameObject& circle, GameObject& cross) {
  looks::AddShape(splash, "Look", looks::Shape::Cylinder, Vec3(0.22f, 0.01f, 0.22f), kSplashGold, Vec3(0.0f),
                  kFacingKicker);
  looks::AddShape(circle, "Look", looks::Shape::Ring, Vec3(0.22f, 0.0f, 0.22f), kWhite, Vec3(0.0f), kFacingKicker,
                  0.6f);
  looks::AddShape(circle, "Fill", looks::Shape::Cylinder, Vec3(0.14f, 0.005f, 0.14f), kNet, Vec3(0.0f), kFacingKicker);
  for (const float turn : {45.0f, -45.0f})
    looks::AddShape(cross, turn > 0 ? "Stroke1" : "Stroke2", looks::Shape::Box, Vec3(0.26f, 0.05f, 0.01f), kCrossRed,
                    Vec3(0.0f), Vec3(0.0f, 0.0f, turn));
}

void BuildTargets(GameObject* goal) {
  GameObject* targets = Child("Targets", goal);
  std::vector<engine::Weak<fb::TargetsController>> sets;
  for (int level = 0; level < 3; ++level) {
    GameObject* set = Child("Level" + std::to_string(level + 1) + "Targets", targets);
    set->SetActive(false);
    GameObject* simple = Child("FixedTargets", set);
    GameObject* moving = Child("MovingTargets", set);
    const float scale = 0.6f - 0.1f * level;
    // Whole on an upright phone at the first marker, which sees 0.65 m either side of the middle there and
    // a tall 20:9 one only 0.52 m; the middle one high enough that the ball waiting near the camera, drawn
    // large, does not hide its foot.
    const Vec3 places[] = {{-0.33f, 0.85f, 0.0f}, {0.33f, 0.85f, 0.0f}, {0.0f, 0.55f, 0.0f}};
    for (int i = 0; i < 3; ++i) {
      GameObject* target = Child("Target" + std::to_string(i + 1), simple, places[i]);
      target->transform().localScale = Vec3(scale);
      AddTargetLook(*target);
      target->AddComponent<fb::GateAdditionalTrigger>()->scoreValue = 10;
      target->SetActive(false);
    }
    BuildBlimp(set, moving, level)->gameObject().SetActive(false);
    auto* controller = set->AddComponent<fb::TargetsController>();
    controller->simpleTargetT = simple;
    controller->movingTargetT = moving;
    sets.emplace_back(controller);
  }
  targets->AddComponent<fb::LevelTargetsController>()->listOfLevelTargets = std::move(sets);
}

GameObject* BuildGoal(GameObject& root) {
  // Hidden until the tutorial's play button; its parts become active with it.
  GameObject* goal = Child("Gate", &root);
  goal->SetActive(false);
  const float half = kGoalWidth * 0.5f;
  // The frame: two posts and the crossbar, all on the goal so that its shake hears the strikes.
  Box(goal, Vec3(kPostThickness, kGoalHeight, kPostThickness), Vec3(-half, kGoalHeight * 0.5f, 0.0f));
  Box(goal, Vec3(kPostThickness, kGoalHeight, kPostThickness), Vec3(half, kGoalHeight * 0.5f, 0.0f));
  Box(goal, Vec3(kGoalWidth + kPostThickness, kPostThickness, kPostThickness), Vec3(0.0f, kGoalHeight, 0.0f));
  goal->AddComponent<fb::GateShake>();
  AddGoalLook(*goal);
  Box(Child("GateNet", goal), Vec3(kGoalWidth, kGoalHeight, 0.05f),
      Vec3(0.0f, kGoalHeight * 0.5f, -kNetDepth));

  // The mouth, a little behind the goal line so that a ball through it is inside the frame.
  GameObject* mouth = Child("GateMouth", goal);
  Box(mouth, Vec3(kGoalWidth - kPostThickness, kGoalHeight - kPostThickness, 0.1f),
      Vec3(0.0f, (kGoalHeight - kPostThickness) * 0.5f, -0.15f), true);
  auto* trigger = mouth->AddComponent<fb::GateTrigger>();
  // The first level starts while the goal is still hidden, before the mouth listens for levels.
  trigger->scoreValue = AuthoredLevels().front().simpleScore;
  trigger->splashObj = Child("Splash", goal);
  trigger->circleObj = Child("Circle", goal);
  trigger->circleObj->SetActive(false);
  trigger->celebrationStart = {Celebration("CelebrationLeft", goal, -kConfettiX, kConfettiGold),
                               Celebration("CelebrationRight", goal, kConfettiX, kConfettiBlue)};

  GameObject* outside = Child("OutsideVolumes", goal);
  auto* crosses = outside->AddComponent<fb::OutsideTriggerController>();
  crosses->crossObj = Child("Cross", goal);
  AddMarkerLooks(*trigger->splashObj, *trigger->circleObj, *crosses->crossObj);
  const float side = 0.6f;
  const struct {
    const char* name;
    Vec3 size, center;
  } volumes[] = {
      {"OutsideLeft",
       {side, kGoalHeight + side, 0.1f},
       {-half - side * 0.5f, (kGoalHeight + side) * 0.5f, 0}},
      {"OutsideRight",
       {side, kGoalHeight + side, 0.1f},
       {half + side * 0.5f, (kGoalHeight + side) * 0.5f, 0}},
      {"OutsideTop", {kGoalWidth, side, 0.1f}, {0.0f, kGoalHeight + side * 0.5f + kPostThickness, 0}}};
  for (const auto& v : volumes) {
    GameObject* volume = Child(v.name, outside);
    Box(volume, v.size, v.center, true);
    volume->AddComponent<fb::OutsideGateTrigger>();
  }
  BuildTargets(goal);
  return goal;
}

// Markings painted on the turf: drawn over it and under everything that stands on the field.
void OnTurf(GameObject* marking) { marking->GetComponent<engine::render::MeshRenderer>()->sortingOrder = -1; }

void BuildField(GameObject& root, fb::ObjectInterpolation& field) {
  GameObject* ground = Child("FieldGround", &root);
  Box(ground, Vec3(8.0f, 0.2f, 14.0f), Vec3(0.0f, -0.1f, -3.0f));
  // The turf under the kicker's feet and the goal's whole run; drawn first, as its big triangles' centres
  // would otherwise put it over the markings and the goal beyond them.
  looks::AddShape(*ground, "Turf", looks::Shape::Plane, Vec3(kFieldWidth, 0.0f, kFieldLength), kTurf,
                  Vec3(0.0f, 0.0f, kFieldFront - kFieldLength * 0.5f))
      ->GetComponent<engine::render::MeshRenderer>()
      ->sortingOrder = -2;
  GameObject* points = Child("GoalMarkers", &root);
  for (int i = 0; i < 3; ++i) {
    GameObject* marker = Child("Marker" + std::to_string(i + 1), points,
                               Vec3(0.0f, 0.0f, -kMarkerSpacing * static_cast<float>(i)));
    OnTurf(looks::AddShape(*marker, "Spot", looks::Shape::Cylinder, Vec3(0.22f, 0.006f, 0.22f), kMarkerYellow,
                           Vec3(0.0f, 0.003f, 0.0f)));
  }
  GameObject* lines = Child("FieldLines", &root, Vec3(0.0f, 0.001f, 0.0f));
  GameObject* numbers = Child("FieldNumbers", &root, Vec3(1.2f, 0.001f, 0.0f));
  // A line and its distance number every metre past the first marker, as far as the last one.
  for (int i = 0; i < 2; ++i) {
    OnTurf(looks::AddShape(*Child("Line" + std::to_string(i + 1), lines), "Stripe", looks::Shape::Box,
                           Vec3(kFieldWidth - 0.2f, 0.004f, 0.05f), kWhite));
    auto* number = Child("Number" + std::to_string(i + 1), numbers)->AddComponent<engine::ui::TextMesh>();
    number->text = std::to_string(i + 1) + "m";
    number->color = kWhite;
    number->characterSize = 0.04f;  // letters a hand tall beside their line
    number->anchor = engine::ui::TextAnchor::LowerCenter;
    number->transform().SetLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));  // read from the kicker's side
  }
  field.myParent = &root;
  field.pointObj = points;
  field.linesObj = lines;
  field.numbersObj = numbers;
  field.distanceBtwLine = -1.0f;

  GameObject* banner = Child("Banner", &root, Vec3(0.0f, 0.6f, -3.0f));
  // The sponsor's picture goes on its material; standing on two legs behind the goal.
  banner->AddComponent<engine::render::MeshFilter>()->mesh =
      looks::ShapeMesh(looks::Shape::Box, Vec3(2.4f, 0.6f, 0.03f));
  for (const float x : {-1.1f, 1.1f})
    looks::AddShape(*banner, x < 0 ? "LegLeft" : "LegRight", looks::Shape::Box, Vec3(0.05f, 0.6f, 0.05f), kBannerLeg,
                    Vec3(x, -0.3f, -0.03f));
  auto* renderer = banner->AddComponent<engine::render::MeshRenderer>();
  renderer->SetSharedMaterial(Material("Banner", {1.0f, 1.0f, 1.0f, 1.0f}));
  banner->AddComponent<fb::BannerManager>()->meshRenderer = renderer;
}

std::shared_ptr<engine::AudioClip> Clip(const char* name, double seconds) {
  return std::make_shared<engine::AudioClip>(name, seconds);
}

void BuildGame(GameObject& root) {
  // Components become active in this order, and so hear the slider's release in it: the launcher moves
  // the aim point before the controller turns the release into a kick.
  auto* launcher = root.AddComponent<fb::BallLauncher>();
  launcher->ballTemplate = std::string(names::kFootballBallTemplate);
  launcher->directionTemplate = std::string(names::kFootballDirectionPointTemplate);
  auto* controller = root.AddComponent<fb::GameController>();
  controller->lvlHolder.levels = AuthoredLevels();
  auto* field = root.AddComponent<fb::ObjectInterpolation>();
  root.AddComponent<engine::AudioSource>();
  auto* sounds = root.AddComponent<fb::AudioManager>();
  sounds->hitGoalPost = Clip("FootballHitGoalPost", 0.5);
  sounds->hitTarget = Clip("FootballHitTarget", 0.6);
  sounds->gameOver = Clip("FootballGameOver", 1.5);
  sounds->crowdCheer = Clip("FootballCrowdCheer", 2.0);
  sounds->highScoreCheer = Clip("FootballHighScoreCheer", 2.5);
  sounds->kickMediumPower = Clip("FootballKick", 0.3);
  sounds->countDown = Clip("FootballCountDown", 0.8);
  root.AddComponent<fb::FootballAnalytics>();
  auto* sponsor = root.AddComponent<fb::SponsorManager>();
  sponsor->gameRootName = std::string(names::kFootballTemplate) + "(Clone)";
  auto* debug = root.AddComponent<fb::DebugTool>();
  debug->editorCam = Child("EditorCam", &root);
  debug->mobileCam = Child("MobileCam", &root);
  root.AddComponent<fb::DynamicTuneIn>();

  BuildField(root, *field);
  field->childGate = BuildGoal(root);
  const Screens screens = BuildScreens(root, *sponsor);
  launcher->kickSprite = screens.kickSprite;

  engine::Weak<fb::BallLauncher> weakLauncher(launcher);
  const engine::Weak<GameObject> tutorial(screens.tutorial), play(screens.play), end(screens.end);
  const auto show = [](std::vector<engine::Weak<GameObject>> shown,
                       std::vector<engine::Weak<GameObject>> hidden) {
    return [shown, hidden] {
      std::vector<GameObject*> s, h;
      for (const auto& go : shown)
        if (go) s.push_back(go.get());
      for (const auto& go : hidden)
        if (go) h.push_back(go.get());
      Activate(s, h);
    };
  };
  controller->tutorialState.stateIN = {show({tutorial}, {play, end})};
  controller->tutorialState.stateOUT = {show({}, {tutorial})};
  controller->ballingState.stateIN = {show({play}, {tutorial, end}), [weakLauncher] {
                                        if (weakLauncher) weakLauncher->Init();
                                      }};
  controller->totalScoreState.stateIN = {show({end}, {play})};
  controller->totalScoreState.stateOUT = {show({}, {end})};
}

void BuildBall(GameObject& ball) {
  ball.AddComponent<engine::physics::SphereCollider>()->radius = kBallRadius;
  auto* body = ball.AddComponent<engine::physics::Rigidbody>();
  body->mass = kBallMass;
  body->isKinematic = true;
  body->useGravity = false;
  // Smaller than its collider: it waits 0.14 m before the camera, at the foot of the screen.
  ball.AddComponent<engine::render::MeshFilter>()->mesh = looks::ShapeMesh(looks::Shape::Sphere, Vec3(kBallLook));
  ball.AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(Material("Ball", kBallColor));
  ball.AddComponent<engine::render::Animator>();
  GameObject* trail = World::Create("Trail", &ball);
  auto* renderer = trail->AddComponent<engine::render::TrailRenderer>();
  // As wide as the ball and fading behind it: the kick starts a hand's width from the camera, where a wider
  // or solid trail would cover the goal.
  renderer->time = 0.5f;
  renderer->startWidth = kBallLook;
  renderer->endWidth = 0.0f;
  renderer->startColor = {1.0f, 1.0f, 1.0f, 0.6f};
  renderer->endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  auto* flight = ball.AddComponent<fb::BallController>();
  flight->fadeOutMat = Material("BallFade", {kBallColor.r, kBallColor.g, kBallColor.b, 0.5f});
}
}  // namespace

void RegisterFootballTemplates() {
  static const bool reset = [] {
    engine::Runtime::AddResetHandler([] { fb::Common::ResetProcess(); });
    return true;
  }();
  (void)reset;
  RegisterWithRecord<GameData, ARGame>(scene_names::kFootballTemplate, BuildGame);
  engine::Templates::Register(std::string(names::kFootballBallTemplate), BuildBall);
  engine::Templates::Register(std::string(names::kFootballDirectionPointTemplate),
                              [](GameObject& point) { point.AddComponent<fb::BallDirection>(); });
}

}  // namespace com::kelvane::glowtide
