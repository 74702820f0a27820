// Placeholder templates of the authored content: each root carries the record component the asset-bundle
// loader fills in. The games' own parts join with the games. The built-in sticker templates: the blank 2D
// one that plays a downloaded sprite sheet, and the 3D ones chosen by sticker id.
#include <memory>
#include <string>
#include <type_traits>

#include "ar/animate_3d_sticker.hpp"
#include "ar/ar_game.hpp"
#include "ar/ar_object_pinch_scaler.hpp"
#include "ar/ar_object_repositioner.hpp"
#include "ar/ar_object_rotator.hpp"
#include "ar/ar_sticker.hpp"
#include "ar/sticker_animator_controller.hpp"
#include "ar/sticker_audio.hpp"
#include "content/asset_loader.hpp"
#include "effects/simple_board_fx.hpp"
#include "engine/log.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/animator_controller.hpp"
#include "engine/render/legacy_animation.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/audio.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "content/bundle_data.hpp"
#include "engine/world.hpp"
#include "games/game_templates.hpp"
#include "scenes/dos_effect_templates.hpp"
#include "scenes/object_looks.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/template_records.hpp"
#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide {

namespace {
// What every placed sticker carries: its touch target and the pinch, twist and move handlers, and the audio
// source its sound plays on.
void AddManipulation(engine::GameObject& root, engine::Vec3 touchCenter, engine::Vec3 touchSize) {
  auto* collider = root.AddComponent<engine::physics::BoxCollider>();
  collider->center = touchCenter;
  collider->size = touchSize;
  root.AddComponent<ar::ARObjectPinchScaler>();
  root.AddComponent<ar::ARObjectRotator>();
  root.AddComponent<ar::ARObjectRepositioner>();
  root.AddComponent<engine::AudioSource>();
}

// The blank 2D sticker: the sprite over its drop shadow (first child, and its first child), animated from
// the sprite sheet the loader hands over.
void BuildBlankSticker(engine::GameObject& root) {
  engine::GameObject* sprite = engine::World::Create(std::string(scene_names::kStickerSpriteObject), &root);
  auto* renderer = sprite->AddComponent<engine::render::SpriteRenderer>();
  engine::GameObject* shadow = engine::World::Create(std::string(scene_names::kStickerShadowObject), sprite);
  shadow->transform().SetLocalEulerAngles({90, 0, 0});
  auto* shadowRenderer = shadow->AddComponent<engine::render::SpriteRenderer>();
  shadowRenderer->color = {0, 0, 0, 0.35f};
  shadowRenderer->sortingOrder = -2;  // under the sticker, which sorts at -1
  AddManipulation(root, {0, 0.5f, 0}, {1, 1, 0.2f});
  root.AddComponent<StickerAnimatorController>();
  root.AddComponent<ARSticker>()->sprite = renderer;
}

// A 3D sticker: its model's place under the root with the model's one take; the sound it plays on its
// animation's events.
constexpr std::string_view kModelTake = "Take 001";
constexpr float kModelTakeSeconds = 2.0f;
// A 3D sticker's stand-in for its model: one shape standing on the floor.
struct ModelLook {
  looks::Shape shape;
  engine::Vec3 size;
  engine::Color color;
};

template <typename Audio>
void Build3DSticker(engine::GameObject& root, const ModelLook& look) {
  engine::GameObject* model = engine::World::Create(std::string(scene_names::kStickerModelObject), &root);
  looks::AddShape(*model, "Shape", look.shape, look.size, look.color, engine::Vec3(0.0f, look.size.y * 0.5f, 0.0f));
  auto* animation = model->AddComponent<engine::render::Animation>();
  animation->AddClip(std::string(kModelTake), kModelTakeSeconds);
  animation->clip = std::string(kModelTake);
  animation->playAutomatically = false;  // the sticker starts it, looping
  root.AddComponent<Animate3DSticker>()->anim = animation;
  // The touch target is the shape the sticker shows, standing on the floor.
  AddManipulation(root, engine::Vec3(0.0f, look.size.y * 0.5f, 0.0f), look.size);
  if constexpr (!std::is_void_v<Audio>) root.AddComponent<Audio>();
  root.AddComponent<ar::ARObject>();
}

// A sticker effect: particles of its own, resting until PlayFX plays "fxanim", whose events start them and
// at its end complete the effect. They move in the effect's space, so its scale sets their spread.
struct EffectLook {
  std::string_view name;
  float seconds;
  looks::Burst burst;
};
const EffectLook kEffects[] = {
    {scene_names::kStickerPortalTemplate, 1.0f,
     {.count = 40, .color = {0.6f, 0.3f, 0.95f, 0.85f}, .size = {0.02f, 0.05f}, .speed = {0.3f, 0.8f},
      .lifetime = {0.6f, 1.0f}, .radius = 1.0f, .space = engine::render::SimulationSpace::Local,
      .look = engine::render::ParticleShape::Disc}},
    {scene_names::kStickerSmokeTemplate, 0.5f,
     {.count = 24, .color = {0.85f, 0.85f, 0.85f, 0.6f}, .size = {0.08f, 0.16f}, .speed = {0.2f, 0.6f},
      .lifetime = {0.35f, 0.5f}, .radius = 0.3f, .space = engine::render::SimulationSpace::Local,
      .look = engine::render::ParticleShape::Disc}},
    {scene_names::kStickerSparksTemplate, 0.8f,
     {.count = 30, .color = {1.0f, 0.85f, 0.2f, 1.0f}, .size = {0.015f, 0.03f}, .speed = {2.0f, 4.0f},
      .lifetime = {0.5f, 0.8f}, .gravity = 0.3f, .radius = 0.2f,
      .space = engine::render::SimulationSpace::Local,
      .look = engine::render::ParticleShape::Disc}}};

// Its controller is worked out when the effect is first made, and kept for the later ones: a session that
// plays no effect parses none.
void RegisterEffect(const EffectLook& look) {
  auto controller = std::make_shared<engine::render::ControllerRef>();
  engine::Templates::Register(std::string(look.name), [controller, look](engine::GameObject& root) {
    if (!*controller) *controller = looks::EffectController(std::string(look.name), look.seconds);
    looks::SetBurst(*root.AddComponent<engine::render::ParticleSystem>(), look.burst);
    root.AddComponent<engine::render::Animator>()->SetController(*controller);
    root.AddComponent<fx::SimpleBoardFX>();
  });
}

template <typename Audio>
void Register3DSticker(std::string_view name, ModelLook look) {
  engine::Templates::Register(std::string(name), [look](engine::GameObject& root) { Build3DSticker<Audio>(root, look); });
}
}  // namespace

void RegisterContentTemplates() {
  RegisterBaseballTemplates();
  RegisterFootballTemplates();
  RegisterWhackAMoleTemplates();
  RegisterBasketballTemplates();
  RegisterDosEffectTemplates();
  RegisterWithRecord<StickerData>(scene_names::kAuthoredStickerTemplate);
  engine::Templates::Register(std::string(scene_names::kBlankStickerTemplate), BuildBlankSticker);
  fx::RegisterSimpleBoardFXEvents();
  for (const EffectLook& effect : kEffects) RegisterEffect(effect);
  using looks::Shape;
  Register3DSticker<BasketballStickerAudio>(scene_names::kBallStickerTemplate,
                                            {Shape::Sphere, engine::Vec3(0.5f), {0.95f, 0.45f, 0.1f, 1.0f}});
  Register3DSticker<SlimeStickerAudio>(scene_names::kSlimeStickerTemplate,
                                       {Shape::Sphere, engine::Vec3(0.6f, 0.4f, 0.6f), {0.35f, 0.9f, 0.2f, 1.0f}});
  Register3DSticker<void>(scene_names::kBlimpStickerTemplate,
                          {Shape::Sphere, engine::Vec3(0.9f, 0.4f, 0.4f), {0.85f, 0.85f, 0.9f, 1.0f}});
  Register3DSticker<void>(scene_names::kWendricStickerTemplate,
                          {Shape::Capsule, engine::Vec3(0.35f, 0.9f, 0.35f), {0.55f, 0.3f, 0.85f, 1.0f}});
  Register3DSticker<void>(scene_names::kPellamStickerTemplate,
                          {Shape::Capsule, engine::Vec3(0.35f, 0.8f, 0.35f), {0.2f, 0.7f, 0.75f, 1.0f}});
}

}  // namespace com::kelvane::glowtide
