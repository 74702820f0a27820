// The mole-whacking game's object template: the flow with its rounds asset, the board with nine holes, the
// mallet, the screens with their buttons, the sponsor logo, the sound table, and the templates of what pops.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ar/ar_game.hpp"
#include "content/bundle_data.hpp"
#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "games/game_templates.hpp"
#include "games/whackamole/game_board.hpp"
#include "games/whackamole/game_manager.hpp"
#include "games/whackamole/mallet.hpp"
#include "games/whackamole/mallet_look.hpp"
#include "games/whackamole/mole_names.hpp"
#include "games/whackamole/panel_visibility.hpp"
#include "games/whackamole/play_cues.hpp"
#include "games/whackamole/ready_set_go.hpp"
#include "games/whackamole/sound_manager.hpp"
#include "games/whackamole/sponsor_manager.hpp"
#include "games/whackamole/strike_marks.hpp"
#include "games/whackamole/targets.hpp"
#include "games/whackamole/ui_manager.hpp"
#include "scenes/object_looks.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/template_records.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace mole = Tessaloom::Whack_A_Mole;
namespace names = mole::mole_names;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

const engine::Color kGrass{0.3f, 0.65f, 0.25f, 1.0f};
const engine::Color kHoleDark{0.1f, 0.06f, 0.03f, 1.0f};
const engine::Color kEyeWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The slime is a brighter, yellower green than the grass it lands on, so a burst reads over the board.
const looks::Burst kSlimeDrops{.count = 36, .color = {0.55f, 1.0f, 0.1f, 1.0f}, .size = {0.02f, 0.045f},
                               .speed = {0.3f, 0.8f}, .lifetime = {1.0f, 1.5f}, .gravity = 0.5f,
                               .look = engine::render::ParticleShape::Disc};
const looks::Burst kSlimeMist{.count = 14, .color = {0.7f, 1.0f, 0.4f, 0.55f}, .size = {0.04f, 0.08f},
                              .speed = {0.1f, 0.3f}, .lifetime = {0.6f, 0.9f}, .gravity = 0.05f,
                              .look = engine::render::ParticleShape::Disc};

// ---- Authored animator controllers: every controller knows every parameter the game may set.
std::string Parameters() {
  std::string text;
  for (int i = 0; i < mole::kAnimationTriggerCount; ++i)
    text += "parameter trigger " + std::string(mole::TriggerName(static_cast<mole::AnimationTrigger>(i))) + "\n";
  for (int i = 0; i < mole::kAnimationIntegerCount; ++i)
    text += "parameter int " + std::string(mole::IntegerName(static_cast<mole::AnimationInteger>(i))) + "\n";
  return text;
}

struct ControllerText {
  std::string_view name;
  std::string_view body;
};
constexpr ControllerText kControllers[] = {
    {names::kPanelController,
     "state Hidden 1 loop\nstate Shown 1 loop\ndefault Hidden\ntransition any Shown trigger Appear\n"
     "transition any Hidden trigger Hide\ntransition any Shown trigger ScoreAppear\ntransition any Hidden trigger ScoreHide\n"},
    {names::kHoleController,
     "state Hidden 1 loop\nstate Appear 0.5\nstate Shown 1 loop\ndefault Hidden\ntransition Hidden Appear trigger Appear\n"
     "transition Appear Shown exit 1\n"},
    {names::kFlashController, "state Idle 1 loop\nstate Appear 0.6\ntransition any Appear trigger Appear\ntransition Appear Idle exit 1\n"},
    {names::kMalletController,
     "state Idle 1 loop\nstate Poise 0.1 loop\nstate Swing 0.3\nevent Swing 0.1 HitTarget\nevent Swing 0.28 SwingComplete\n"
     "transition any Idle trigger Idle\ntransition any Poise trigger Poise\ntransition any Swing trigger Swing\n"},
    {names::kCharacterController,
     "state Idle 1 loop\nstate Hit 1.2\nstate Miss 0.6\ntransition Idle Hit int Hit greater 0\n"
     "transition Miss Hit int Hit greater 0\ntransition Idle Miss int Miss greater 0\ntransition Hit Idle exit 1\n"
     "transition Miss Idle exit 1\n"},
};

// Read once a process, when the first mole game object is built: most sessions never play the game.
const std::vector<engine::render::ControllerRef>& ParsedControllers() {
  static const std::vector<engine::render::ControllerRef> parsed = [] {
    std::vector<engine::render::ControllerRef> controllers;
    for (const ControllerText& c : kControllers) {
      std::string error;
      auto read = engine::render::AnimatorController::Parse(std::string(c.name), Parameters() + std::string(c.body), error);
      if (!read) {
        engine::log::Error("Mole game controller " + std::string(c.name) + ": " + error);
        continue;
      }
      controllers.push_back(std::make_shared<const engine::render::AnimatorController>(std::move(*read)));
    }
    return controllers;
  }();
  return parsed;
}

// Each controller in the engine's library unless one of its name is there already (a bundle's, or ours
// before a runtime reset emptied the library).
void EnsureControllers() {
  for (const engine::render::ControllerRef& controller : ParsedControllers())
    if (!engine::render::FindController(controller->name)) engine::render::AddController(controller);
}

void AddAnimationMethods() {
  engine::render::RegisterAnimationMethod("HitTarget", &mole::Mallet::HitTarget);
  engine::render::RegisterAnimationMethod("SwingComplete", &mole::Mallet::SwingComplete);
}

mole::AnimationActivator* Animated(GameObject& go, std::string_view controller) {
  EnsureControllers();
  go.AddComponent<engine::render::Animator>()->controllerName = std::string(controller);
  return go.AddComponent<mole::AnimationActivator>();
}

// ---- Looks: shapes in a colour each, scaled by their object.
GameObject* Solid(std::string_view name, GameObject* parent, Vec3 at, Vec3 size, engine::Color color,
                  looks::Shape shape = looks::Shape::Box) {
  GameObject* go = World::Create(std::string(name), parent);
  go->transform().localPosition = at;
  go->transform().localScale = size;
  go->AddComponent<engine::render::MeshFilter>()->mesh = looks::ShapeMesh(shape, Vec3(1.0f));
  auto material = std::make_shared<engine::render::Material>();
  material->name = std::string(name);
  material->color = color;
  go->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(material);
  return go;
}

// ---- Targets and effects, each its own template.
void RegisterCharacter(std::string_view name, engine::Color color) {
  engine::Templates::Register(std::string(name), [color](GameObject& root) {
    // As tall as a target rises, about its origin: sunk, its top meets the hole's rim; risen, its foot does,
    // so it stands on the rim rather than floating over it.
    GameObject* model = Solid("Model", &root, Vec3(0), Vec3(0.11f, 0.2f, 0.11f), color, looks::Shape::Capsule);
    // Eyes on the side facing the player: the board turns its +z towards the camera.
    for (const float x : {-0.2f, 0.2f})
      looks::AddShape(*model, "Eye", looks::Shape::Sphere, Vec3(0.18f, 0.1f, 0.15f), kEyeWhite, Vec3(x, 0.3f, 0.42f));
    Animated(*model, names::kCharacterController);
    GameObject* attach = World::Create("ColliderAttachPoint", &root);
    attach->transform().localPosition = Vec3(0, 0.06f, 0);
    auto* character = root.AddComponent<mole::Character>();
    character->colliderAttachPoint = attach;
    character->dizzyStarsTemplates = {std::string(names::kDizzyStarsTemplate)};
    character->characterUITemplate = std::string(names::kPointsTemplate);
  });
}

void RegisterEffects() {
  engine::Templates::Register(std::string(names::kBalloonTemplate), [](GameObject& root) {
    Solid("Balloon Body", &root, Vec3(0, 0.06f, 0), Vec3(0.09f, 0.11f, 0.09f), {0.3f, 0.85f, 0.2f, 1},
          looks::Shape::Sphere);
    GameObject* attach = World::Create("ColliderAttachPoint", &root);
    attach->transform().localPosition = Vec3(0, 0.06f, 0);
    auto* body = root.AddComponent<engine::physics::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* balloon = root.AddComponent<mole::Balloon>();
    balloon->colliderAttachPoint = attach;
    balloon->slimeTemplate = std::string(names::kSlimeTemplate);
  });
  engine::Templates::Register(std::string(names::kSlimeTemplate), [](GameObject& root) {
    // Round drops of bright lime slime thrown out of the balloon and falling back onto the board (the board's
    // limit stops those that fall through it), in a softer, paler mist that hangs a moment and fades.
    std::vector<engine::Weak<engine::render::ParticleSystem>> systems;
    for (const auto& [part, burst] : {std::pair{"Slime Drops", kSlimeDrops}, std::pair{"Slime Mist", kSlimeMist}}) {
      GameObject* go = World::Create(part, &root);
      auto* ps = go->AddComponent<engine::render::ParticleSystem>();
      looks::SetBurst(*ps, burst);
      systems.emplace_back(ps);
    }
    auto& mist = systems.back()->colorOverLifetime;
    mist.enabled = true;
    mist.color.keys = {{0.0f, {1, 1, 1, 1}}, {0.6f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    auto* explosion = root.AddComponent<mole::SlimeExplosion>();
    explosion->limitedParticles = {systems.front()};
  });
  engine::Templates::Register(std::string(names::kDizzyStarsTemplate), [](GameObject& root) {
    Solid("Stars", &root, Vec3(0), Vec3(0.05f, 0.01f, 0.05f), {1, 0.9f, 0.2f, 1}, looks::Shape::Ring);
    root.AddComponent<mole::DizzyStars>();
  });
  engine::Templates::Register(std::string(names::kPointsTemplate), [](GameObject& root) {
    GameObject* text = World::Create("Points Text", &root);
    // About a character's height, centred over it, so the points read at arm's length.
    auto* points = text->AddComponent<engine::ui::TextMesh>();
    points->characterSize = 0.06f;
    points->anchor = engine::ui::TextAnchor::MiddleCenter;
    Animated(root, names::kFlashController);
    root.AddComponent<mole::CharacterUI>();
  });
  engine::Templates::Register(std::string(names::kStrikeMarkerTemplate), [](GameObject& root) {
    Solid("Strike", &root, Vec3(0), Vec3(0.05f, 0.005f, 0.05f), {0.9f, 0.1f, 0.1f, 1}, looks::Shape::Cylinder);
    Animated(root, names::kFlashController);
    root.AddComponent<mole::StrikeMarker>();
  });
}

// ---- The board: nine holes in three rows, the corners it is scaled by and the slime's limits.
void AddBoard(GameObject& root) {
  GameObject* board = Solid(names::kBoardObject, &root, Vec3(0), Vec3(1.0f, 0.04f, 0.6f), {0.45f, 0.3f, 0.15f, 1});
  // The board is the ground the game stands on: drawn first, then its grass and holes, then what is on it.
  board->GetComponent<engine::render::MeshRenderer>()->sortingOrder = -3;
  board->AddComponent<engine::physics::BoxCollider>();
  // The board's box would hide its children's scale; the holes sit on an unscaled frame.
  GameObject* frame = World::Create("Holes", board);
  frame->transform().localScale = Vec3(1.0f / 1.0f, 1.0f / 0.04f, 1.0f / 0.6f);
  looks::AddShape(*frame, "Grass", looks::Shape::Plane, Vec3(0.96f, 0.0f, 0.56f), kGrass, Vec3(0.0f, 0.0205f, 0.0f))
      ->GetComponent<engine::render::MeshRenderer>()
      ->sortingOrder = -2;
  for (int i = 0; i < 9; ++i) {
    const float x = static_cast<float>(i % 3 - 1) * 0.3f;
    const float z = static_cast<float>(1 - i / 3) * 0.18f;
    GameObject* hole = World::Create("Hole" + std::to_string(i + 1), frame);
    hole->transform().localPosition = Vec3(x, 0.02f, z);
    looks::AddShape(*hole, "HoleLook", looks::Shape::Cylinder, Vec3(0.15f, 0.004f, 0.13f), kHoleDark,
                    Vec3(0.0f, 0.002f, 0.0f))
        ->GetComponent<engine::render::MeshRenderer>()
        ->sortingOrder = -1;
    Animated(*hole, names::kHoleController);
    GameObject* spot = World::Create(std::string(names::kHitSpotObject), hole);
    spot->transform().localPosition = Vec3(0, 0.03f, 0);
    auto* capsule = spot->AddComponent<engine::physics::CapsuleCollider>();
    capsule->radius = 0.06f;
    capsule->height = 0.12f;
    GameObject* mark = World::Create("StrikeMarker", hole);
    Animated(*mark, names::kFlashController);
    mark->AddComponent<mole::StrikeMarker>();
    hole->AddComponent<mole::MoleHole>()->hitSpotCenter = spot;
  }
  GameObject* left = World::Create("LeftCorner", frame);
  left->transform().localPosition = Vec3(-0.5f, 0, 0);
  GameObject* right = World::Create("RightCorner", frame);
  right->transform().localPosition = Vec3(0.5f, 0, 0);
  // Under the board and out of the taps' way.
  GameObject* limit = World::Create("SlimeLimit", frame);
  limit->layer = engine::physics::kIgnoreRaycastLayer;
  limit->transform().localPosition = Vec3(0, -0.3f, 0);
  auto* volume = limit->AddComponent<engine::physics::BoxCollider>();
  volume->isTrigger = true;
  volume->size = Vec3(1.2f, 0.4f, 0.8f);
  limit->AddComponent<mole::SlimeLimit>();
  auto* gameBoard = board->AddComponent<mole::GameBoard>();
  gameBoard->leftCorner = left;
  gameBoard->rightCorner = right;
  gameBoard->strikeMarkerTemplate = std::string(names::kStrikeMarkerTemplate);
}

mole::Mallet* AddMallet(GameObject& root) {
  GameObject* mallet = World::Create(std::string(scene_names::kMalletParentObject), &root);
  // A barrel head lying along x on a round handle, sized so that at its hitting scale the head is about as
  // wide as a hole, and at rest a small mallet in the corner of the view rather than a block over the board.
  GameObject* model = World::Create("Mallet Model", mallet);
  Solid("Mallet Head", model, Vec3(0, 0, 0), Vec3(0.09f, 0.045f, 0.045f), {0.8f, 0.2f, 0.2f, 1});
  Solid("Mallet Handle", model, Vec3(0, 0.09f, 0), Vec3(0.012f, 0.15f, 0.012f), {0.6f, 0.45f, 0.25f, 1},
        looks::Shape::Cylinder);
  GameObject* sweet = World::Create("SweetSpot", model);
  sweet->transform().localPosition = Vec3(0, -0.024f, 0);
  // A thin, fading swish behind the head; the board's scale widens it. Thin, as it passes close before the
  // camera on its way back to rest. It follows the mallet's origin, where the head is while it strikes, and
  // so stays off the model's resting place close before the camera.
  auto* trail = World::Create("Trail", mallet)->AddComponent<engine::render::TrailRenderer>();
  trail->time = 0.2f;
  trail->startWidth = 0.004f;
  trail->endWidth = 0.0f;
  trail->startColor = {1.0f, 1.0f, 1.0f, 0.5f};
  trail->endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  Animated(*mallet, names::kMalletController);
  auto* hitter = mallet->AddComponent<mole::Mallet>();
  hitter->sweetSpot = sweet;
  auto* look = mallet->AddComponent<mole::MalletLook>();
  look->mallet = hitter;
  look->model = model;
  // At rest the head leans up and to the left, the handle running down towards the screen's corner.
  look->restTurn = engine::QuatFromEuler(Vec3(0.0f, 0.0f, -140.0f));
  return hitter;
}

// ---- Screens.
using ui_building::Box;
namespace palette = ui_building::palette;

// The scores along the top; the round's and the end's texts across the middle.
constexpr Vec2 kScoreSize{330, 80};
// The score and the round stand in from the score line's ends, each in a box that holds more digits than a
// game reaches, all on the plate: the score line's left end lies beside the back button.
constexpr Vec2 kScoreLine{744, 80};
constexpr Vec2 kScoreEndSize{160, 80};
constexpr float kScoreEndX = kScoreLine.x / 2 - 16 - kScoreEndSize.x / 2;
constexpr Vec2 kMiddleSize{900, 240};
constexpr int kScoreFont = ui_building::text_size::kBody;
constexpr int kEndScoreFont = 150;
using ui_building::Caption;

constexpr Vec2 kButtonSize{360, 120};
// The instruction pages' arrows: narrow enough to stand on the page's plate either side of its dots.
constexpr Vec2 kArrowSize{200, 120};
// The round panels' plates stand above the board, clear of its far holes however the screen is shaped,
// and below the score line. The instructions' plate holds the page's words over a row of its arrows and
// dots.
constexpr float kRoundPlateFoot = 340;
constexpr ui_building::PagePlate kInstructions{{940, 320}, kRoundPlateFoot, kArrowSize, 130};
// Play stands below the board's front edge and its near holes, upright, sideways and on a tablet.
constexpr Vec2 kPlayAt{0, -720};
constexpr Vec2 kRoundPlate{500, 260};
// Its top below the back button's foot.
constexpr Vec2 kGameOverPlate{860, 430};

GameObject* Button(std::string_view name, GameObject* parent, Vec2 at, std::string_view caption,
                   std::function<void()> action, Vec2 size = kButtonSize) {
  engine::ui::Button* button = ui_building::PlainButton(name, parent, at, size);
  button->onClick.Subscribe(std::move(action));
  ui_building::Caption(&button->gameObject(), caption);
  return &button->gameObject();
}

// A panel shows its contents while its animator stands in its shown state.
GameObject* Panel(std::string_view name, GameObject* canvas, engine::Weak<mole::AnimationActivator>& activator) {
  GameObject* panel = World::Create(std::string(name), canvas);
  engine::ui::RectTransform::Ensure(*panel).Stretch();
  activator = Animated(*panel, names::kPanelController);
  GameObject* content = World::Create("Content", panel);
  engine::ui::RectTransform::Ensure(*content).Stretch();
  // Hidden until its animator shows it: the frame the game is placed in shows no panel over another.
  content->SetActive(false);
  panel->AddComponent<mole::PanelVisibility>()->content = content;
  return content;
}

void AddScreens(GameObject& root, mole::Mallet* mallet) {
  GameObject* canvasObject = World::Create(std::string(names::kCanvasObject), &root);
  canvasObject->AddComponent<engine::ui::Canvas>()->sortingOrder = 10;
  auto* scaler = canvasObject->AddComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  // Turned or reshaped, the screen still holds the whole portrait design: HUD, tutorial and end screen.
  scaler->screenMatchMode = engine::ui::CanvasScaler::ScreenMatchMode::Expand;
  auto* ui = canvasObject->AddComponent<mole::UIManager>();
  engine::Weak<mole::UIManager> weak(ui);
  auto call = [weak](void (mole::UIManager::*f)()) {
    return [weak, f] {
      if (weak) (weak.get()->*f)();
    };
  };

  GameObject* round1 = Panel("Round1Panel", canvasObject, ui->round1Activator);
  GameObject* pagePlate =
      ui_building::Panel("InstructionsPlate", round1, kInstructions.Centre(), kInstructions.size, palette::kPlate);
  ui->instructionsTextField =
      Caption("InstructionsText", round1, kInstructions.WordsAt(), kInstructions.WordsSize(), {}, kScoreFont);
  ui->leftInstructionButton = Button(names::kLeftInstructionButton, round1, kInstructions.ArrowAt(-1), "<",
                                     call(&mole::UIManager::LeftInstructionButtonPushed), kArrowSize);
  ui->rightInstructionButton = Button(names::kRightInstructionButton, round1, kInstructions.ArrowAt(1), ">",
                                      call(&mole::UIManager::RightInstructionButtonPushed), kArrowSize);
  GameObject* dotsObject = ui_building::List("PaginationDots", round1, kInstructions.DotsAt(), {200, 40},
                                             ui_building::Grid({30, 30}, {30, 0}));
  // The dots, the dim ones above all, stand on their plate rather than on the camera picture.
  ui_building::Backdrop(dotsObject, palette::kPlate);
  auto* dots = dotsObject->AddComponent<mole::PaginationDots>();
  for (int i = 0; i < 3; ++i)
    dots->dots.emplace_back(ui_building::Picture("Dot" + std::to_string(i + 1), dotsObject, {0, 0}, {30, 30}, palette::kMark));
  // Laid out now: the page shows in the frame its panel does, before the row would lay them out itself.
  dotsObject->GetComponent<engine::ui::ListLayout>()->Arrange();
  Button(names::kPlayButton, round1, kPlayAt, "Play", call(&mole::UIManager::PlayButtonPushed));
  auto* fit = round1->AddComponent<com::kelvane::ui::PlateFitsItsRow>();
  fit->plate = pagePlate;
  fit->words = &ui->instructionsTextField->gameObject();
  fit->button = ui->rightInstructionButton;
  fit->buttonSize = kArrowSize;
  fit->pages.assign(mole::kInstructionPages.begin(), mole::kInstructionPages.end());

  GameObject* between = Panel("BetweenRoundsPanel", canvasObject, ui->betweenRoundsActivator);
  constexpr float kRoundPlateY = kRoundPlateFoot + kRoundPlate.y / 2;
  ui_building::Panel("RoundPlate", between, {0, kRoundPlateY}, kRoundPlate, palette::kPlate);
  Caption("RoundHeading", between, {0, kRoundPlateY + 60}, {900, 120}, "Round", ui_building::text_size::kTitle);
  ui->betweenRoundsTextField =
      Caption("RoundNumberText", between, {0, kRoundPlateY - 60}, {900, 120}, {}, ui_building::text_size::kTitle);
  Button(names::kPlayButton, between, kPlayAt, "Play", call(&mole::UIManager::PlayButtonPushed));

  GameObject* play = Panel("GamePlayPanel", canvasObject, ui->gamePlayActivator);
  // The score line on a plate over the camera picture: between the back button's right edge and as far on
  // the right, as this canvas draws over the corner button.
  ui_building::Panel("ScoreLinePlate", play, {0, 850}, kScoreLine, palette::kPlate);
  ui->scoreTextField = Caption("ScoreText", play, {-kScoreEndX, 850}, kScoreEndSize, {}, kScoreFont);
  ui->timeTextField = Caption("TimeText", play, {0, 850}, kScoreSize, {}, kScoreFont);
  // Yellow on its plate in a round's last ten seconds.
  auto* warning = ui->timeTextField->gameObject().AddComponent<mole::TimerWarningLook>();
  warning->text = ui->timeTextField;
  warning->normal = palette::kText;
  warning->warning = palette::kMark;
  ui->roundTextField = Caption("RoundText", play, {kScoreEndX, 850}, kScoreEndSize, {}, kScoreFont);
  // The start of each round's play, across the middle over the board.
  GameObject* cueHolder = Box("ReadySetGo", play, {0, 450}, kMiddleSize);
  auto* cue = cueHolder->AddComponent<mole::ReadySetGoCue>();
  cue->mallet = mallet;
  // On a plate of its own, drawn before the words and shown with them.
  cue->text = ui_building::Captioned(
      ui_building::Label(ui_building::Backdrop(Box("ReadySetGoText", cueHolder, {0, 0}, {480, 150}), palette::kPlate)),
      ui_building::text_size::kTitle);
  // A popped balloon's banner, under the strike marks and above where the slimed characters' points rise.
  GameObject* slimed = ui_building::Panel("SlimedBanner", play, {0, 620}, {640, 150}, palette::kGood);
  Caption("SlimedText", slimed, {0, 0}, {640, 150}, "Slimed! x2", ui_building::text_size::kTitle)->color =
      palette::kInk;
  slimed->SetActive(false);
  play->transform().parent()->gameObject().AddComponent<mole::SlimedBanner>()->banner = slimed;
  // The strikes given so far, under the time: three crosses, lit one by one.
  GameObject* strikeRow = ui_building::Panel("StrikeMarks", play, {0, 760}, {240, 80}, palette::kPlate);
  auto* strikes = strikeRow->AddComponent<mole::StrikeMarks>();
  strikes->panel = play->transform().parent()->gameObject().GetComponent<engine::render::Animator>();
  strikes->given = palette::kLeave;
  strikes->open = {1.0f, 1.0f, 1.0f, 0.35f};
  for (int i = 0; i < 3; ++i)
    strikes->marks.emplace_back(
        Caption("StrikeMark" + std::to_string(i + 1), strikeRow, {-80.0f + 80.0f * i, 0}, {80, 80}, "X", kScoreFont));

  // The end: the final score and the best one on a dark plate over the camera's picture, standing where the
  // round panels' plates stand, clear of the board's far holes, and below the back button; the high score
  // belongs to this panel.
  GameObject* over = Panel("GameOverPanel", canvasObject, ui->gameOverActivator);
  GameObject* plate = ui_building::Panel("GameOverPlate", over, {0, kRoundPlateFoot + kGameOverPlate.y / 2},
                                         kGameOverPlate, palette::kSheet);
  Caption("GameOverHeading", plate, {0, 140}, {800, 110}, "Game Over", ui_building::text_size::kTitle);
  ui->gameOverScoreTextField = Caption("GameOverScoreText", plate, {0, -5}, {800, 180}, {}, kEndScoreFont);
  ui->highScoreTextField = Caption("HighScoreText", plate, {0, -150}, {800, 90}, {}, ui_building::text_size::kCaption);
  // Where Play stands, below the board's front edge: higher up it lay over a near hole.
  Button(names::kPlayAgainButton, over, kPlayAt, "Play Again", call(&mole::UIManager::PlayAgainButtonPushed));

  // The sponsor logo: shown once its picture has arrived.
  GameObject* sponsor = Box("SponsorLogo", canvasObject, {380, -820}, {260, 140});
  GameObject* logo = Box("SponsorLogoImage", sponsor, {0, 0}, {260, 140});
  logo->SetActive(false);
  auto* image = logo->AddComponent<engine::ui::Image>();
  auto* manager = sponsor->AddComponent<mole::SponsorManager>();
  manager->sponsorImage = image;
  manager->sponsorGO = logo;
  engine::Weak<mole::SponsorManager> weakManager(manager);
  logo->AddComponent<engine::ui::Button>()->onClick.Subscribe([weakManager] {
    if (weakManager) weakManager->GoToSponsorLink();
  });
}

void AddSounds(GameObject& root) {
  GameObject* go = World::Create("SoundManager", &root);
  auto* sounds = go->AddComponent<SoundManager>();
  for (int i = 0; i <= static_cast<int>(SoundType::go); ++i) {
    Sound sound;
    sound.soundType = static_cast<SoundType>(i);
    sound.clips.push_back(std::make_shared<engine::AudioClip>("WAM_" + std::string(SoundTypeName(sound.soundType)), 0.5));
    sounds->sounds.push_back(std::move(sound));
  }
}

// The rounds asset, authored with two rounds; one per registration, as one per app run.
std::shared_ptr<mole::RoundManager> AuthoredRounds() {
  auto rounds = std::make_shared<mole::RoundManager>();
  const std::vector<std::string> characters = {std::string(names::kCharacterATemplate), std::string(names::kCharacterBTemplate)};
  rounds->rounds.push_back({30, 2.0f, 0.2f, 1.0f, 1.2f, 1, 2, characters});
  rounds->rounds.push_back({30, 1.6f, 0.2f, 1.1f, 1.0f, 2, 3, characters});
  rounds->slimeBalloonTemplate = std::string(names::kBalloonTemplate);
  return rounds;
}
}  // namespace

void RegisterWhackAMoleTemplates() {
  AddAnimationMethods();
  RegisterCharacter(names::kCharacterATemplate, {0.55f, 0.35f, 0.8f, 1});
  RegisterCharacter(names::kCharacterBTemplate, {0.95f, 0.55f, 0.2f, 1});
  RegisterEffects();
  auto rounds = AuthoredRounds();
  RegisterWithRecord<GameData, ARGame>(scene_names::kWhackAMoleTemplate, [rounds](GameObject& root) {
    AddSounds(root);
    AddBoard(root);
    AddScreens(root, AddMallet(root));
    root.AddComponent<mole::TouchController>();
    root.AddComponent<mole::GameManager>()->roundManager = rounds;
  });
}

}  // namespace com::kelvane::glowtide
