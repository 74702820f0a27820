// The basketball templates: the evergreen game and its day-of-show variant. The root takes the anchor; the
// controller, the hoop with its bones and volumes, the boards, the floor, the ball pool and the effects stand
// in the world, the screens on the game's own canvas. The hoop faces away from the camera along the root's
// forward axis: the rim hangs in front of the board, its two scoring volumes one above the other, overlapping
// by more than a fast ball travels in one physics step.
#include <cmath>
#include <numbers>
#include <string>

#include "content/bundle_data.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "games/basketball/basketball_names.hpp"
#include "games/basketball/basketball_screens.hpp"
#include "games/basketball/basketball_template_parts.hpp"
#include "games/game_templates.hpp"
#include "scenes/object_looks.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/template_records.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace names = basketball_names;
namespace physics = engine::physics;
using basketball_template::Bind;
using basketball_template::Variant;
using engine::GameObject;
using engine::Vec3;
using engine::World;

// Authored height of the hoop and boards over the anchor; the evergreen board is raised from here.
constexpr float kBoardHeight = 1.83f;
// The rim, relative to the hoop: below the hoop's origin, out from the board toward the player.
const Vec3 kRimCentre{0.0f, -0.25f, 0.48f};
constexpr float kRimRadius = 0.2f;
constexpr float kRimTube = 0.02f;
constexpr int kRimSolids = 32;
constexpr int kRimSegments = 20;
constexpr float kRimTriggerRadius = 0.045f;
constexpr int kRimTriggers = 16;
// Scoring volumes: both as wide as the inside of the ring, overlapping from 0.25 to 0.02 m below it.
constexpr float kPointWidth = 0.24f;
constexpr float kPoint1Top = 0.08f, kPoint1Bottom = -0.25f;
constexpr float kPoint2Top = -0.02f, kPoint2Bottom = -0.5f;
const Vec3 kBoardCentre{0.0f, 0.1f, 0.75f};
const Vec3 kBoardSize{1.2f, 0.8f, 0.04f};
constexpr float kFloorSide = 30.0f;
constexpr float kBallRadius = 0.12f;  // 6 cm once launched at half scale
constexpr float kBallMass = 0.6f;
constexpr float kBallBounce = 0.6f;

const engine::Color kOrange{0.95f, 0.45f, 0.1f, 1.0f};
const engine::Color kShadow{0.0f, 0.0f, 0.0f, 0.4f};
const engine::Color kSpark{1.0f, 0.9f, 0.3f, 1.0f};
const engine::Color kSeam{0.15f, 0.08f, 0.05f, 1.0f};
const engine::Color kRimOrange{0.95f, 0.35f, 0.05f, 1.0f};
const engine::Color kNetWhite{1.0f, 1.0f, 1.0f, 0.35f};
const engine::Color kBoardWhite{0.96f, 0.96f, 0.96f, 1.0f};
const engine::Color kBoardPaint{0.12f, 0.12f, 0.14f, 1.0f};
const engine::Color kDosBoardFace{0.2f, 0.15f, 0.45f, 1.0f};
const engine::Color kDosBoardPaint{0.4f, 1.0f, 0.5f, 1.0f};
const engine::Color kSparkRed{1.0f, 0.35f, 0.3f, 1.0f};

GameObject* Child(std::string_view name, GameObject& parent, Vec3 at = Vec3(0.0f)) {
  GameObject* go = World::Create(std::string(name), &parent);
  go->transform().localPosition = at;
  return go;
}

void AddBox(GameObject& go, Vec3 centre, Vec3 size, bool trigger) {
  auto* box = go.AddComponent<physics::BoxCollider>();
  box->center = centre;
  box->size = size;
  box->isTrigger = trigger;
}

// Spheres round the ring, in the rim bone's horizontal plane.
void AddRing(GameObject& go, float ring, float radius, int count, bool trigger) {
  for (int i = 0; i < count; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
    auto* sphere = go.AddComponent<physics::SphereCollider>();
    sphere->center = {ring * std::cos(a), 0.0f, ring * std::sin(a)};
    sphere->radius = radius;
    sphere->isTrigger = trigger;
  }
}

GameObject* Volume(std::string_view tag, GameObject& hoop, float top, float bottom) {
  GameObject* go = Child(tag, hoop, kRimCentre);
  go->tag = std::string(tag);
  AddBox(*go, {0.0f, (top + bottom) * 0.5f, 0.0f}, {kPointWidth, top - bottom, kPointWidth}, true);
  return go;
}

// The rim an orange ring on a bracket from the board, the net a see-through white sleeve under it.
void AddHoopLook(GameObject& hoop, GameObject& rim, GameObject& net) {
  // The ring as a tube of short capsules, so that it keeps its thickness seen from level with it.
  const float chord = 2.0f * kRimRadius * std::sin(std::numbers::pi_v<float> / kRimSegments);
  for (int i = 0; i < kRimSegments; ++i) {
    const float a = 360.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kRimSegments);
    const float r = glm::radians(a);
    looks::AddShape(rim, "RimLook", looks::Shape::Capsule, Vec3(kRimTube * 2.0f, chord + kRimTube * 2.0f, kRimTube * 2.0f),
                    kRimOrange, Vec3(kRimRadius * std::cos(r), 0.0f, kRimRadius * std::sin(r)), Vec3(90.0f, -a, 0.0f));
  }
  const float outer = kRimRadius + kRimTube;
  const float back = kRimCentre.z + outer, front = kBoardCentre.z - kBoardSize.z * 0.5f;
  looks::AddShape(hoop, "Bracket", looks::Shape::Box, Vec3(0.08f, 0.03f, front - back + 0.02f), kRimOrange,
                  Vec3(0.0f, kRimCentre.y, (back + front) * 0.5f));
  looks::AddShape(net, "NetLook", looks::Shape::Cylinder, Vec3(kRimRadius * 1.8f, 0.3f, kRimRadius * 1.8f), kNetWhite,
                  Vec3(0.0f, -0.16f, 0.0f));
}

// The hoop: volumes first, so that a ball entering both in one step is armed before it scores.
HoopReactions* BuildHoop(GameObject& root) {
  GameObject* hoopObject = Child(names::kHoop, root, {0.0f, kBoardHeight, 0.0f});
  Volume(names::kPointCollider1, *hoopObject, kPoint1Top, kPoint1Bottom);
  Volume(names::kPointCollider2, *hoopObject, kPoint2Top, kPoint2Bottom);
  GameObject* rimBone = Child(names::kRimBone, *hoopObject, kRimCentre);
  GameObject* solid = Child("RimSolid", *rimBone);
  solid->tag = std::string(names::kObstacle);
  AddRing(*solid, kRimRadius, kRimTube, kRimSolids, false);
  GameObject* rimTrigger = Child(names::kRim, *rimBone);
  rimTrigger->tag = std::string(names::kRim);
  AddRing(*rimTrigger, kRimRadius, kRimTriggerRadius, kRimTriggers, true);
  GameObject* net = Child(names::kNetBone, *hoopObject, kRimCentre);
  AddHoopLook(*hoopObject, *rimBone, *net);
  auto* hoop = hoopObject->AddComponent<HoopReactions>();
  hoop->rimBoneObject = rimBone;
  hoop->netBoneObject = net;
  return hoop;
}

// A board with the square painted over the rim on its face toward the player (-z).
GameObject* BuildBoard(std::string_view name, GameObject& root, engine::Color face, engine::Color paint) {
  GameObject* board = Child(name, root, {0.0f, kBoardHeight, 0.0f});
  board->tag = std::string(names::kObstacle);
  AddBox(*board, kBoardCentre, kBoardSize, false);
  looks::AddShape(*board, "BoardLook", looks::Shape::Box, kBoardSize, face, kBoardCentre);
  const float z = kBoardCentre.z - kBoardSize.z * 0.5f - 0.003f, w = 0.46f, h = 0.34f, line = 0.03f;
  const float bottom = kRimCentre.y + 0.04f;
  const struct {
    Vec3 size, at;
  } lines[] = {{{w, line, 0.004f}, {0.0f, bottom, z}},
               {{w, line, 0.004f}, {0.0f, bottom + h, z}},
               {{line, h, 0.004f}, {-w * 0.5f, bottom + h * 0.5f, z}},
               {{line, h, 0.004f}, {w * 0.5f, bottom + h * 0.5f, z}}};
  for (const auto& l : lines) looks::AddShape(*board, "Paint", looks::Shape::Box, l.size, paint, l.at);
  return board;
}

void BuildBall(GameObject& ball) {
  engine::render::AddPrimitive(ball, engine::render::PrimitiveType::Sphere, Vec3(kBallRadius * 2.0f), kOrange);
  for (const Vec3 turn : {Vec3(0.0f), Vec3(90.0f, 0.0f, 0.0f)})
    looks::AddShape(ball, "Seam", looks::Shape::Ring, Vec3(kBallRadius * 2.02f), kSeam, Vec3(0.0f), turn, 0.94f);
  auto* body = ball.AddComponent<physics::Rigidbody>();
  body->mass = kBallMass;
  body->collisionDetectionMode = physics::CollisionDetectionMode::ContinuousDynamic;
  auto* sphere = ball.AddComponent<physics::SphereCollider>();
  sphere->radius = kBallRadius;
  sphere->material.bounciness = kBallBounce;
  sphere->material.bounceCombine = physics::PhysicMaterialCombine::Maximum;
  ball.AddComponent<ARBasketball>();
}

void BuildShadow(GameObject& shadow) {
  engine::render::AddPrimitive(shadow, engine::render::PrimitiveType::Cylinder, Vec3(kBallRadius * 2.0f, 0.004f, kBallRadius * 2.0f),
                               kShadow);
  auto* part = shadow.AddComponent<BallShadow>();
  part->shadowRenderer = shadow.GetComponent<engine::render::Renderer>();
}

// A basket's firework: a burst of sparks over the rim, put out of sight by its animator's end event.
fx::SimpleBoardFX* Firework(std::string_view name, GameObject& root, Vec3 at, engine::Color color) {
  static const engine::render::ControllerRef controller = looks::EffectController("BasketballFirework", 1.0f);
  GameObject* go = Child(name, root, at);
  looks::SetBurst(*go->AddComponent<engine::render::ParticleSystem>(),
                  {.count = 40, .color = color, .size = {0.02f, 0.04f}, .speed = {0.8f, 1.4f},
                   .lifetime = {0.6f, 0.9f}, .gravity = 0.15f, .radius = 0.02f,
                   .look = engine::render::ParticleShape::Disc});
  go->AddComponent<engine::render::Animator>()->SetController(controller);
  return go->AddComponent<fx::SimpleBoardFX>();
}

std::shared_ptr<KelvaneKit::IntVar> Var(int defaultValue) {
  auto var = std::make_shared<KelvaneKit::IntVar>();
  var->DefaultValue = defaultValue;
  var->Value = defaultValue;
  return var;
}

void BuildGame(GameObject& root, const Variant& variant) {
  auto* arGame = root.GetComponent<ARGameBasketball>();
  GameObject* controller = Child(names::kController, root);
  auto* game = controller->AddComponent<BasketballGame>();
  arGame->basketballGame = game;
  game->isEvergreen = variant.evergreen;
  game->GameScore = Var(0);
  game->GameLives = Var(variant.lives);
  game->ExtraLifeScore = Var(variant.extraLifeStep);
  game->HighScore = Var(0);
  game->GameHighScore = game->HighScore;
  game->CountdownTimerValue = Var(variant.roundSeconds);

  game->hoopController = BuildHoop(root);
  game->EvergreenBoard = BuildBoard(names::kEvergreenBoard, root, kBoardWhite, kBoardPaint);
  game->DOSBoard = BuildBoard(names::kDosBoard, root, kDosBoardFace, kDosBoardPaint);
  GameObject* boardShadow = Child(names::kBoardShadow, root, {0.0f, 0.0f, kBoardCentre.z});
  engine::render::AddPrimitive(*boardShadow, engine::render::PrimitiveType::Box,
                               Vec3(kBoardSize.x, 0.004f, kBoardSize.y * 0.5f), kShadow);
  game->boardShadow = boardShadow;
  GameObject* floor = Child(names::kFloorCollider, root);
  floor->tag = std::string(names::kFloor);
  AddBox(*floor, {0.0f, -0.1f, 0.0f}, {kFloorSide, 0.2f, kFloorSide}, false);
  game->FloorCollider = floor;
  // Only the variant's own board, from the frame the game is placed in on; the day-of-show variant has no
  // board shadow nor floor from its creation.
  (variant.evergreen ? game->DOSBoard : game->EvergreenBoard)->SetActive(false);
  if (!variant.evergreen) {
    boardShadow->SetActive(false);
    floor->SetActive(false);
  }

  // The pool stands with the controller; its balls and shadows are made under it.
  GameObject* poolObject = controller;
  auto* pool = poolObject->AddComponent<BallManager>();
  pool->ballTemplateName = std::string(names::kBallTemplate);
  pool->shadowTemplateName = std::string(names::kShadowTemplate);
  GameObject* sceneBall = Child(names::kSceneBall, *poolObject);
  BuildBall(*sceneBall);
  pool->ballTemplate = sceneBall;
  game->ball = sceneBall;
  GameObject* shadowTemplate = Child(names::kShadowTemplateObject, *poolObject);
  BuildShadow(*shadowTemplate);
  pool->shadowTemplate = shadowTemplate;
  game->ballManager = pool;
  HoopReactions* hoop = game->hoopController.get();
  pool->bindBall = [game, hoop](ARBasketball& ball) {
    Bind(ball.OnScoreUpdate, *game, [game](ARBasketball* b) { game->IncrementScore(b); });
    // The game's score asks for the swish; the hoop only shakes its net, or a basket would swish twice.
    Bind(ball.OnScoreUpdate, *hoop, [hoop](ARBasketball*) { hoop->ShakeNet(); });
  };
  Bind(pool->OnBallMiss, *game, [game] { game->LoseLife(); });

  const Vec3 overRim = Vec3(0.0f, kBoardHeight, 0.0f) + kRimCentre + Vec3(0.0f, 0.3f, 0.0f);
  game->firework1 = Firework(names::kFirework1, root, overRim + Vec3(-0.3f, 0.0f, 0.0f), kSpark);
  game->firework2 = Firework(names::kFirework2, root, overRim + Vec3(0.3f, 0.0f, 0.0f), kSparkRed);

  basketball_template::BuildCanvas(root, *game, variant);
}

void RegisterParts() {
  engine::Templates::Register(std::string(names::kBallTemplate), BuildBall);
  engine::Templates::Register(std::string(names::kShadowTemplate), BuildShadow);
}
}  // namespace

void RegisterBasketballTemplates() {
  RegisterParts();
  RegisterWithRecord<GameData, ARGameBasketball>(scene_names::kBasketballTemplate,
                                                 [](GameObject& root) { BuildGame(root, Variant{}); });
  RegisterWithRecord<GameData, ARGameBasketball>(scene_names::kBasketballDosTemplate, [](GameObject& root) {
    Variant dos;
    dos.evergreen = false;
    BuildGame(root, dos);
  });
}

}  // namespace com::kelvane::glowtide
