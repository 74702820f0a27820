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
#include "engine/audio.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "content/bundle_data.hpp"
#include "engine/world.hpp"
#include "games/game_templates.hpp"
#include "scenes/dos_effect_templates.hpp"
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
template <typename Audio>
void Build3DSticker(engine::GameObject& root) {
  engine::GameObject* model = engine::World::Create(std::string(scene_names::kStickerModelObject), &root);
  auto* animation = model->AddComponent<engine::render::Animation>();
  animation->AddClip(std::string(kModelTake), kModelTakeSeconds);
  animation->clip = std::string(kModelTake);
  animation->playAutomatically = false;  // the sticker starts it, looping
  root.AddComponent<Animate3DSticker>()->anim = animation;
  AddManipulation(root, {0, 0.5f, 0}, {1, 1, 1});
  if constexpr (!std::is_void_v<Audio>) root.AddComponent<Audio>();
  root.AddComponent<ar::ARObject>();
}

// A sticker effect: a square sprite of its colour, its animator resting until PlayFX plays "fxanim", whose
// end events complete the effect and then put it out of sight.
struct EffectLook {
  std::string_view name;
  engine::Color color;
  float seconds;
};
constexpr EffectLook kEffects[] = {{scene_names::kStickerPortalTemplate, {0.55f, 0.25f, 0.85f, 0.8f}, 1.0f},
                                   {scene_names::kStickerSmokeTemplate, {0.8f, 0.8f, 0.8f, 0.7f}, 0.5f},
                                   {scene_names::kStickerSparksTemplate, {1.0f, 0.85f, 0.2f, 0.9f}, 0.8f}};

void RegisterEffect(const EffectLook& look) {
  const std::string name(look.name);
  const std::string seconds = std::to_string(look.seconds);
  std::string error;
  auto controller = engine::render::AnimatorController::Parse(
      name,
      "state idle 1 loop\nstate fxanim " + seconds + "\nevent fxanim " + seconds + " OnAnimationComplete\nevent fxanim " +
          seconds + " StopFX\n",
      error);
  if (!controller) {
    engine::log::Error("Effect " + name + ": " + error);
    return;
  }
  auto shared = std::make_shared<const engine::render::AnimatorController>(std::move(*controller));
  auto texture = engine::render::NewTexture(64, 64, {1, 1, 1, 1});
  engine::Templates::Register(name, [shared, texture, look](engine::GameObject& root) {
    auto* renderer = root.AddComponent<engine::render::SpriteRenderer>();
    renderer->sprite = engine::render::Sprite::Create(texture, {0, 0, 64, 64});
    renderer->color = look.color;
    root.AddComponent<engine::render::Animator>()->SetController(shared);
    root.AddComponent<fx::SimpleBoardFX>();
  });
}

template <typename Audio>
void Register3DSticker(std::string_view name) {
  engine::Templates::Register(std::string(name), Build3DSticker<Audio>);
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
  Register3DSticker<BasketballStickerAudio>(scene_names::kBallStickerTemplate);
  Register3DSticker<SlimeStickerAudio>(scene_names::kSlimeStickerTemplate);
  for (std::string_view sticker : {scene_names::kBlimpStickerTemplate, scene_names::kWendricStickerTemplate,
                                   scene_names::kPellamStickerTemplate})
    Register3DSticker<void>(sticker);
}

}  // namespace com::kelvane::glowtide
