// The catching game's object template: the bootstrapper with its two records and four data assets (two
// innings), the origin with the pitching machine and the aim point, the mitt, the four panels with the
// inning intro, lives, score and tutorial, the low-camera warning, the sponsor logo and the sounds.
#include <memory>
#include <string>

#include "ar/ar_game.hpp"
#include "content/bundle_data.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/audio.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "games/baseball/baseball_names.hpp"
#include "games/baseball/inning_animation.hpp"
#include "games/baseball/logo_handler.hpp"
#include "games/baseball/main_state_machine.hpp"
#include "games/baseball/parabola.hpp"
#include "games/baseball/tutorial_ui.hpp"
#include "games/game_templates.hpp"
#include "scenes/object_looks.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/template_records.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide {

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;
namespace bb = ::BaseballGame;
namespace params = bb::GameParameters;
namespace ui = bb::UI;
namespace bbnames = bb::names;
using bb::StateMachine::MainStateMachine::StatesDataBootstrapper;

// Drawn above the app's screens, below the permission screens.
constexpr int kGameCanvasSortingOrder = 10;
const Vec2 kButtonSize(360.0f, 140.0f);
// The instruction pages' arrows: narrow enough to stand on the page's plate either side of its dots.
constexpr Vec2 kArrowSize(200.0f, 140.0f);
// The mitt hangs before the camera in the lower middle of the view, about 290 units left of the centre to
// 190 right and 340 to 770 below it however the screen is shaped: the tutorial's plate and its Play stand
// above it.
constexpr ui_building::PagePlate kTutorialPlate{{940.0f, 340.0f}, 0.0f, kArrowSize, 130.0f};
const Vec2 kTutorialPlayAt(0.0f, -220.0f);
// The end screen's heading and score stand above where Play stood, and its Play Again there.
const Vec2 kEndHeadingAt(0.0f, 320.0f);
const Vec2 kEndScoreAt(0.0f, 40.0f);
constexpr int kCountDownSize = 180;
// The inning's messages and count-down stand high, between the HUD and the pitching machine, whose top the
// player following the pitches brings up to about 110 units above the screen's middle: there they hid it.
const Vec2 kAnnouncementAt(0.0f, 430.0f);
// The play panel's score box in the top middle, and its row of lives left of it.
const Vec2 kScoreAt(0.0f, 800.0f);
const Vec2 kScoreSize(300.0f, 120.0f);
const Vec2 kLivesRowSize(300.0f, 100.0f);
constexpr float kLivesGap = 24.0f;
const Vec2 kLivesRowAt(kScoreAt.x - kScoreSize.x / 2 - kLivesGap - kLivesRowSize.x / 2, 730.0f);
// The mitt's place in the camera's view at the two calibration fields of view.
const bb::MittLogic::MittController::MittPosition kMittAtNarrow(40.0f, Vec3(0.0f, -0.1f, 0.7f));
const bb::MittLogic::MittController::MittPosition kMittAtWide(80.0f, Vec3(0.0f, -0.3f, 0.5f));
constexpr float kThrowPointHeight = 1.0f;
constexpr float kBallSize = 0.09f;
const engine::Color kBallWhite{0.97f, 0.96f, 0.92f, 1.0f};
const engine::Color kLeather{0.55f, 0.3f, 0.12f, 1.0f};
const engine::Color kPalm{0.72f, 0.45f, 0.22f, 1.0f};
const engine::Color kMachineDark{0.2f, 0.22f, 0.26f, 1.0f};
const engine::Color kMachineBlue{0.15f, 0.35f, 0.75f, 1.0f};
// A catch throws gold sparks out of the mitt; a release puffs a little smoke out of the machine's mouth.
const looks::Burst kCatchSparks{.count = 16, .color = {1.0f, 0.8f, 0.2f, 1.0f}, .size = {0.01f, 0.02f},
                                .speed = {0.4f, 0.9f}, .lifetime = {0.3f, 0.5f}, .gravity = 0.3f,
                                .look = engine::render::ParticleShape::Disc};
const looks::Burst kReleasePuff{.count = 12, .color = {0.85f, 0.85f, 0.8f, 0.7f}, .size = {0.06f, 0.12f},
                                .speed = {0.3f, 0.8f}, .lifetime = {0.4f, 0.7f},
                                .shape = engine::render::ShapeType::Cone, .angle = 30.0f, .radius = 0.08f,
                                .look = engine::render::ParticleShape::Disc};

struct Assets {
  std::shared_ptr<params::ScoreHolder> score = std::make_shared<params::ScoreHolder>();
  std::shared_ptr<params::LifesHolder> lifes = std::make_shared<params::LifesHolder>();
  std::shared_ptr<params::InningsData> innings = std::make_shared<params::InningsData>();
  std::shared_ptr<params::GameTimings> timings = std::make_shared<params::GameTimings>();
  std::shared_ptr<bb::GameEvents::GameEventsForAnalytics> events =
      std::make_shared<bb::GameEvents::GameEventsForAnalytics>();
  Assets() {
    // Two innings, the second faster; each fits its ten balls in under a minute with the intro, and each
    // ball lands before the next leaves, so an inning ends with no ball in the air.
    innings->roundsData = {params::InningData(2.5f, 0.9f, 0.2f, 3.0f), params::InningData(3.0f, 1.0f, 0.2f, 2.5f)};
  }
};

GameObject* Child(std::string_view name, GameObject* parent, Vec3 localPosition = Vec3(0.0f)) {
  GameObject* go = World::Create(std::string(name), parent);
  go->transform().localPosition = localPosition;
  return go;
}

namespace palette = ui_building::palette;

GameObject* Panel(std::string_view name, GameObject* parent) { return ui_building::Stretched(name, parent); }

GameObject* Widget(std::string_view name, GameObject* parent, Vec2 at, Vec2 size) {
  return ui_building::Box(name, parent, at, size);
}

// Pictures and texts do not take touches; only the buttons do.
engine::ui::Image* Picture(GameObject& go, engine::Color colour = palette::kPicture) {
  return ui_building::Picture(&go, colour);
}

// A centred text that reads at arm's length.
engine::ui::Text* Label(GameObject& go, std::string text, int size = ui_building::text_size::kBody) {
  return ui_building::Captioned(ui_building::Label(&go, text), size);
}

template <typename Action>
engine::ui::Button* Press(GameObject& go, Action action) {
  auto* button = ui_building::PlainButton(&go);
  button->onClick.Subscribe(std::move(action));
  return button;
}

std::shared_ptr<engine::ui::Sprite> Sprite(std::string name, int width, int height) {
  auto sprite = std::make_shared<engine::ui::Sprite>();
  sprite->name = std::move(name);
  sprite->width = width;
  sprite->height = height;
  return sprite;
}

// A screen starts unseen and takes no press, as the flow's first state leaves every screen: the frame the
// game is placed in shows none of them over another, nor the end screen's button within reach.
engine::ui::CanvasGroup* Group(GameObject& panel) {
  auto* group = panel.AddComponent<engine::ui::CanvasGroup>();
  group->alpha = 0.0f;
  group->interactable = false;
  return group;
}

// The pitching machine: a dark stand on a base plate, the launcher's body and its barrel toward the player
// (+z), at the height balls leave from.
void AddMachineLook(GameObject& model) {
  looks::AddShape(model, "Base", looks::Shape::Cylinder, Vec3(0.7f, 0.06f, 0.7f), kMachineDark, Vec3(0.0f, 0.03f, 0.0f));
  looks::AddShape(model, "Stand", looks::Shape::Cylinder, Vec3(0.14f, 0.7f, 0.14f), kMachineDark,
                  Vec3(0.0f, 0.4f, 0.0f));
  looks::AddShape(model, "Body", looks::Shape::Box, Vec3(0.5f, 0.36f, 0.5f), kMachineBlue,
                  Vec3(0.0f, kThrowPointHeight - 0.05f, -0.05f));
  looks::AddShape(model, "Wheel", looks::Shape::Cylinder, Vec3(0.42f, 0.08f, 0.42f), kMachineDark,
                  Vec3(0.0f, kThrowPointHeight - 0.05f, -0.05f), Vec3(0.0f, 0.0f, 90.0f));
  looks::AddShape(model, "Barrel", looks::Shape::Cylinder, Vec3(0.16f, 0.4f, 0.16f), kMachineDark,
                  Vec3(0.0f, kThrowPointHeight, 0.25f), Vec3(90.0f, 0.0f, 0.0f));
}

// Where the mitt hangs for the device's default pose, as seen from the game's origin below the camera.
Vec3 EndPointFromOrigin(float heightOfAllObjects) {
  namespace device = engine::ar::device;
  const device::Pose pose;
  const float span = kMittAtWide.CameraFOV() - kMittAtNarrow.CameraFOV();
  const float t = (device::kCameraFieldOfView - kMittAtNarrow.CameraFOV()) / span;
  const Vec3 inCamera = glm::mix(kMittAtNarrow.Position(), kMittAtWide.Position(), t);
  const Vec3 world = pose.position + pose.rotation() * inCamera;
  return world - Vec3(pose.position.x, -heightOfAllObjects, pose.position.z);
}

void AddStartPanel(GameObject* canvas, const Assets& assets, ui::ScreensTransitionsUI& screens) {
  GameObject* panel = Panel("StartGame", canvas);
  screens.screens.push_back({ui::ScreenType::StartGame, Group(*panel)});
  auto* tutorial = panel->AddComponent<ui::ListOfText>();
  tutorial->eventsForAnalytics = assets.events;
  tutorial->listOfTextData = std::make_shared<ui::ListOfTextData>();
  tutorial->listOfTextData->text = {"Hold your phone like a mitt and catch the balls the machine pitches!",
                                    "Keep your phone up: a ball caught too low costs a life.",
                                    "Three misses and the game is over."};
  // A dark plate under the page's words: white words alone did not read over a light camera picture.
  GameObject* plate =
      ui_building::Panel("TutorialPlate", panel, kTutorialPlate.Centre(), kTutorialPlate.size, palette::kPlate);
  tutorial->tutorialText =
      Label(*Widget("TutorialText", panel, kTutorialPlate.WordsAt(), kTutorialPlate.WordsSize()), "");
  engine::Weak<ui::ListOfText> pages = tutorial;
  GameObject* previous = Widget(bbnames::kTutorialPreviousButton, panel, kTutorialPlate.ArrowAt(-1.0f), kArrowSize);
  Press(*previous, [pages] {
    if (!pages) return;
    pages->PreviousText();
    pages->BroadcastClickArrowOnTutorialGameEvent();
  });
  GameObject* next = Widget(bbnames::kTutorialNextButton, panel, kTutorialPlate.ArrowAt(1.0f), kArrowSize);
  Press(*next, [pages] {
    if (!pages) return;
    pages->NextText();
    pages->BroadcastClickArrowOnTutorialGameEvent();
  });
  ui_building::Caption(previous, "<");
  ui_building::Caption(next, ">");
  tutorial->previousButton = previous;
  tutorial->nextButton = next;
  // The page dots side by side; the tutorial adds one per page.
  GameObject* dots = ui_building::List("Dots", panel, kTutorialPlate.DotsAt(), Vec2(300.0f, 40.0f),
                                       ui_building::Grid(Vec2(30.0f, 30.0f), Vec2(30.0f, 0.0f)));
  // On a plate: the grey of the other pages' dots did not stand out from a light camera picture.
  ui_building::Backdrop(dots, palette::kPlate);
  tutorial->point = Picture(*Widget("Dot", dots, Vec2(0.0f), Vec2(30.0f, 30.0f)), palette::kMark);
  tutorial->pointTemplate = [](GameObject& dot) {
    engine::ui::RectTransform::Ensure(dot).sizeDelta = Vec2(30.0f, 30.0f);
    Picture(dot, palette::kMark);
  };
  engine::Weak<ui::ScreensTransitionsUI> fader = &screens;
  GameObject* play = Widget(bbnames::kPlayButton, panel, kTutorialPlayAt, kButtonSize);
  Press(*play, [fader] {
    if (fader) fader->PlayGame();
  });
  ui_building::Caption(play, "Play");
  auto* fit = panel->AddComponent<com::kelvane::ui::PlateFitsItsRow>();
  fit->plate = plate;
  fit->words = &tutorial->tutorialText->gameObject();
  fit->button = next;
  fit->buttonSize = kArrowSize;
  fit->pages = tutorial->listOfTextData->text;
}

// A centred text of `size` over the whole of `go`.
engine::ui::Text* Heading(GameObject& go, std::string text, int size = ui_building::text_size::kTitle) {
  return ui_building::Caption(&go, text, size);
}

// The game's score in figures that read across the room.
constexpr int kEndScoreSize = 150;

void AddEndPanels(GameObject* canvas, const Assets& assets, ui::ScreensTransitionsUI& screens) {
  GameObject* inning = Panel("EndInning", canvas);
  screens.screens.push_back({ui::ScreenType::EndInning, Group(*inning)});
  Heading(*ui_building::Panel("Title", inning, kAnnouncementAt, Vec2(900.0f, 200.0f)), "Inning over!");

  // The end of the game on a plate of its own, above its score and the Play Again button, all above the mitt
  // as the tutorial is.
  GameObject* end = Panel("EndGame", canvas);
  screens.screens.push_back({ui::ScreenType::EndGame, Group(*end)});
  auto* variants = end->AddComponent<ui::EndGameUI>();
  GameObject* over = ui_building::Panel("GameOver", end, kEndHeadingAt, Vec2(900.0f, 240.0f));
  Heading(*over, "Game over");
  GameObject* final = ui_building::Panel("FinalScore", end, kEndHeadingAt, Vec2(900.0f, 240.0f));
  Heading(*final, "Final score");
  variants->screens = {{ui::EndGameType::GameOver, over}, {ui::EndGameType::FinalScore, final}};
  // Under either heading, the catches of the whole game: the panel follows the score from its creation, so
  // it holds the last catch's count when it fades in.
  GameObject* score = Widget(bbnames::kEndScoreText, end, kEndScoreAt, Vec2(600.0f, 220.0f));
  auto* endScore = score->AddComponent<ui::UIScore>();
  endScore->scoreHolder = assets.score;
  // On a plate drawn before the figures, as during play: the end screen leaves the camera picture around.
  ui_building::Backdrop(score, palette::kPlate);
  endScore->scoreText = Label(*score, "0", kEndScoreSize);
  engine::Weak<ui::ScreensTransitionsUI> fader = &screens;
  GameObject* again = Widget(bbnames::kPlayAgainButton, end, kTutorialPlayAt, kButtonSize);
  Press(*again, [fader] {
    if (fader) fader->PlayAgain();
  });
  ui_building::Caption(again, "Play Again");
}

void AddGameplayPanel(GameObject* canvas, const Assets& assets, ui::ScreensTransitionsUI& screens) {
  GameObject* panel = Panel("Gameplay", canvas);
  screens.screens.push_back({ui::ScreenType::Gameplay, Group(*panel)});
  GameObject* score = Widget("Score", panel, kScoreAt, kScoreSize);
  auto* uiScore = score->AddComponent<ui::UIScore>();
  uiScore->scoreHolder = assets.score;
  // On a plate drawn before the figures: white alone vanished over a light camera picture.
  ui_building::Backdrop(score, palette::kPlate);
  uiScore->scoreText = Label(*score, "0", ui_building::text_size::kTitle);

  // The life icons side by side, below the back button and a gap left of the score box, which they touched;
  // the game adds one per life.
  GameObject* lifes = ui_building::List("Lifes", panel, kLivesRowAt, kLivesRowSize,
                                        ui_building::Grid(Vec2(80.0f, 80.0f), Vec2(10.0f, 0.0f)));
  // On the plate of the game's other figures: the yellow balls alone vanish over a light camera picture.
  ui_building::Backdrop(lifes, palette::kPlate);
  auto lifeIcon = [](GameObject& icon) {
    engine::ui::RectTransform::Ensure(icon).sizeDelta = Vec2(80.0f, 80.0f);
    // A yellow ball over a red cross: the cross shows once the life is lost.
    Picture(icon, palette::kLeave)->sprite = Sprite("LifeCross", 80, 80);
    GameObject* marker = Widget("Marker", &icon, Vec2(0.0f), Vec2(80.0f, 80.0f));
    Picture(*marker, palette::kMark)->sprite = Sprite("LifeBall", 80, 80);
  };
  GameObject* first = World::Create("Life", lifes);
  lifeIcon(*first);
  auto* uiLifes = lifes->AddComponent<ui::UILifes>();
  uiLifes->lifesHolder = assets.lifes;
  uiLifes->gameTimings = assets.timings;
  uiLifes->lifeGO = first;
  uiLifes->lifeTemplate = lifeIcon;

  GameObject* badge = Widget("Inning", panel, Vec2(350.0f, 800.0f), Vec2(200.0f, 100.0f));
  // On the smallest sideways phones its words, raised to be read, took two lines and showed only the
  // first: it widens about its middle just enough for them on one.
  auto* wide = badge->AddComponent<com::kelvane::ui::FingertipSize>();
  wide->fingertip = 72.0f;
  wide->grows = com::kelvane::ui::FingertipSize::Grows::WidthOnly;
  auto* inning = badge->AddComponent<ui::ChangeInningUI>();
  inning->inningsData = assets.innings;
  inning->inningImage = Picture(*badge, palette::kPanel);
  inning->inningText = Heading(*badge, "", ui_building::text_size::kSmall);
  inning->inningSprites = {Sprite("Inning1", 200, 100), Sprite("Inning2", 200, 100)};
}

void AddInningAnimation(GameObject* canvas, ui::ScreensTransitionsUI& screens) {
  GameObject* holder = Panel("InningAnimation", canvas);
  auto* intro = holder->AddComponent<ui::InningAnimation>();
  GameObject* message = Widget("InningMessage", holder, kAnnouncementAt, Vec2(800.0f, 300.0f));
  intro->inningGO = message;
  intro->inningImages = {Picture(*message, palette::kSheet),
                         Heading(*Widget("InningText", message, Vec2(0.0f), Vec2(800.0f, 300.0f)), "New inning!")};
  // The count-down and the call to catch are plates with their words on them.
  GameObject* countDown = Widget("CountDown", holder, kAnnouncementAt, Vec2(300.0f, 300.0f));
  intro->countDown = Picture(*countDown, palette::kButton);
  intro->countDownNumber = Heading(*countDown, "3", kCountDownSize);
  intro->coundDownSprites = {Sprite("CountDown3", 300, 300), Sprite("CountDown2", 300, 300),
                             Sprite("CountDown1", 300, 300)};
  GameObject* catchIt = Widget("CatchIt", holder, kAnnouncementAt, Vec2(600.0f, 300.0f));
  intro->catchIt = Picture(*catchIt, palette::kGood);
  intro->catchIt->sprite = Sprite("CatchIt", 600, 300);
  // Dark words on the light green: white ones did not read on it.
  intro->catchItWords = Heading(*catchIt, "Catch it!", kCountDownSize / 2);
  intro->catchItWords->color = palette::kInk;
  screens.inningAnimation = intro;
  // Shown by the inning's start only.
  intro->DisableAll();
}

void AddSponsorLogo(GameObject* canvas) {
  GameObject* logo = Widget("SponsorLogo", canvas, Vec2(380.0f, 650.0f), Vec2(240.0f, 120.0f));
  auto* handler = logo->AddComponent<ui::LogoHandler>();
  handler->parentLogo = logo;
  engine::Weak<ui::LogoHandler> tap = handler;
  GameObject* button = Widget(bbnames::kSponsorLogoButton, logo, Vec2(0.0f), Vec2(240.0f, 120.0f));
  Press(*button, [tap] {
    if (tap) tap->GotToSponsorLink();
  });
  // Untinted: the sponsor's picture shows in its own colours.
  handler->logoImage = button->GetComponent<engine::ui::Image>();
  handler->logoImage->color = palette::kPicture;
}

engine::GameObject* AddCanvas(GameObject& root, const Assets& assets, bb::MittLogic::MittController& mitt) {
  GameObject* canvas = World::Create("BaseballUI", &root);
  auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vec2(1080.0f, 1920.0f);
  // Turned or reshaped, the screen still holds the whole portrait design: HUD, tutorial and end screen.
  scaler->screenMatchMode = engine::ui::CanvasScaler::ScreenMatchMode::Expand;
  canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = kGameCanvasSortingOrder;
  auto* screens = canvas->AddComponent<ui::ScreensTransitionsUI>();
  // Later siblings lie on top: the end panel's button over the start panel's, the overlay and logo over both.
  AddStartPanel(canvas, assets, *screens);
  AddEndPanels(canvas, assets, *screens);
  AddGameplayPanel(canvas, assets, *screens);
  AddInningAnimation(canvas, *screens);
  // Under the mitt: a phone held too low shows the machine high on the screen, where the warning hid it.
  GameObject* warning =
      ui_building::Panel(bbnames::kWarningScreen, canvas, Vec2(0.0f, -860.0f), Vec2(900.0f, 150.0f), palette::kLeave);
  Label(*warning, "Hold your phone higher!", ui_building::text_size::kTitle);
  mitt.warningScreen = warning;
  // Shown only while play finds the phone held too low.
  warning->SetActive(false);
  AddSponsorLogo(canvas);
  return canvas;
}

GameObject* AddMitt(GameObject& root, const Assets& assets, bb::MittLogic::MittController& controller) {
  GameObject* mitt = World::Create(std::string(scene_names::kMittObject), &root);
  auto* trigger = mitt->AddComponent<bb::MittLogic::MittTrigger>();
  trigger->scoreHolder = assets.score;
  trigger->lifesHolder = assets.lifes;
  GameObject* glove = Child("Glove", mitt);
  // A leather mitt held up before the camera, palm out, with its thumb at the side.
  looks::AddShape(*glove, "Leather", looks::Shape::Sphere, Vec3(0.13f, 0.15f, 0.04f), kLeather);
  looks::AddShape(*glove, "Palm", looks::Shape::Sphere, Vec3(0.08f, 0.09f, 0.01f), kPalm, Vec3(0.0f, -0.01f, -0.02f));
  looks::AddShape(*glove, "Thumb", looks::Shape::Capsule, Vec3(0.04f, 0.08f, 0.03f), kLeather,
                  Vec3(-0.07f, -0.025f, 0.0f), Vec3(0.0f, 0.0f, 30.0f));
  auto* box = glove->AddComponent<engine::physics::BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(0.5f);
  trigger->trigger = box;
  trigger->endCatchPoint = Child("EndCatchPoint", mitt, Vec3(0.0f, 0.0f, -0.1f));
  trigger->catchEffect = Child("CatchEffect", mitt)->AddComponent<engine::render::ParticleSystem>();
  looks::SetBurst(*trigger->catchEffect, kCatchSparks);
  controller.mitt = mitt;
  controller.mittTrigger = trigger;
  controller.mittPositionsScope = {kMittAtNarrow, kMittAtWide};
  // Hung on the camera when a game starts.
  mitt->SetActive(false);
  return mitt;
}

void BuildBaseballGame(GameObject& root) {
  const Assets assets;
  auto* boot = root.AddComponent<StatesDataBootstrapper>();
  auto* analytics = root.AddComponent<bb::GameEvents::BaseballGame::AnalyticsHandler>();
  analytics->gameEventsForAnalytics = assets.events;
  analytics->inningsData = assets.innings;
  analytics->scoreHolder = assets.score;

  GameObject* audio = Child("Audio", &root);
  auto* player = audio->AddComponent<bb::Audio::AudioPlayer>();
  auto* crowd = Child("CrowdSource", audio)->AddComponent<engine::AudioSource>();
  crowd->loop = true;
  player->backgroundAudioSource = crowd;
  player->soundAudioSource = Child("SoundSource", audio)->AddComponent<engine::AudioSource>();
  player->audioData = std::make_shared<bb::Audio::AudioData>();
  using bb::Audio::AudioType;
  player->audioData->audioList = {
      {AudioType::CrowdBackground, std::make_shared<engine::AudioClip>("BaseballCrowd", 12.0)},
      {AudioType::MissBall, std::make_shared<engine::AudioClip>("BaseballMiss", 1.0)},
      {AudioType::Intro, std::make_shared<engine::AudioClip>("BaseballIntro", 3.0)},
      {AudioType::HitBall, std::make_shared<engine::AudioClip>("BaseballHit", 0.5)},
      {AudioType::CatchBall, std::make_shared<engine::AudioClip>("BaseballCatch", 0.6)},
  };

  GameObject* origin = Child("Origin", &root);
  auto* initializator = origin->AddComponent<bb::SceneObjects::Initializator>();
  auto* appearing = origin->AddComponent<bb::SceneObjects::SceneObjectsAppearencing>();
  GameObject* machine = Child("PitchingMachine", origin);
  machine->transform().SetLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));  // faces the player
  initializator->inningsData = assets.innings;
  initializator->gameEvents = assets.events;
  initializator->ballLauncher = machine;
  appearing->sceneObjects = {machine};

  // The machine stands on the level the game was placed on, above the game's origin below it.
  const Vec3 onTheFloor(0.0f, initializator->heightOfAllObjects, 0.0f);
  GameObject* model = Child("Model", machine, onTheFloor);
  AddMachineLook(*model);
  auto* animator = model->AddComponent<engine::render::Animator>();
  animator->controllerName = "PitchingMachine";
  auto* launcher = model->AddComponent<bb::BallsGenerator::BallLauncherAnimationController>();
  launcher->launcherAnimator = animator;
  auto* hit = model->AddComponent<bb::BallsGenerator::HitEffect>();
  hit->ballMesh = Child("MachineBall", model, Vec3(0.0f, kThrowPointHeight, 0.0f));
  looks::AddShape(*hit->ballMesh, "Ball", looks::Shape::Sphere, Vec3(kBallSize), kBallWhite, Vec3(0.0f, 0.0f, 0.3f));
  hit->hitParticleSystem = Child("HitParticles", model, Vec3(0.0f, kThrowPointHeight, 0.0f))
                               ->AddComponent<engine::render::ParticleSystem>();
  looks::SetBurst(*hit->hitParticleSystem, kReleasePuff);

  auto* controller = root.AddComponent<bb::MittLogic::MittController>();
  AddMitt(root, assets, *controller);

  auto* thrower = machine->AddComponent<bb::BallsGenerator::BallThrower>();
  thrower->hitEffect = hit;
  thrower->launcher = launcher;
  thrower->audioPlayer = player;
  thrower->mittTrigger = controller->mittTrigger;
  thrower->inningsData = assets.innings;
  thrower->throwPoint = Child("ThrowPoint", machine, onTheFloor + Vec3(0.0f, kThrowPointHeight, 0.0f));
  thrower->endPoint = Child("EndPoint", origin, EndPointFromOrigin(initializator->heightOfAllObjects));
  thrower->ballTemplate = [score = assets.score, lifes = assets.lifes](GameObject& ball) {
    looks::AddShape(ball, "Look", looks::Shape::Sphere, Vec3(kBallSize), kBallWhite);
    auto* component = ball.AddComponent<bb::BallsGenerator::Ball>();
    component->scoreHolder = score;
    component->lifesHolder = lifes;
  };

  GameObject* canvas = AddCanvas(root, assets, *controller);
  auto* screens = canvas->GetComponent<ui::ScreensTransitionsUI>();

  auto& data = boot->gameData;
  data.scoreHolder = assets.score;
  data.lifesHolder = assets.lifes;
  data.inningsData = assets.innings;
  data.gameTimings = assets.timings;
  data.gameEventsForAnalytics = assets.events;
  auto& refs = boot->gameReferences;
  refs.ballLauncher = thrower;
  refs.mittController = controller;
  refs.screensTransitions = screens;
  refs.audioPlayer = player;
  refs.sceneObjectsAppearencing = appearing;
}
}  // namespace

void RegisterBaseballTemplates() {
  // The method table outlives resets: registered once per process.
  static const bool methods = [] {
    engine::render::RegisterAnimationMethod("StartHitEffect", &bb::BallsGenerator::HitEffect::StartHitEffect);
    return true;
  }();
  (void)methods;
  RegisterWithRecord<GameData, ARGame>(scene_names::kBaseballTemplate, BuildBaseballGame);
}

}  // namespace com::kelvane::glowtide
