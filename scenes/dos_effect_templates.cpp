// Templates of the day-of-show effect sequences: the basketball shower with its pool of balls, the slime
// badge (video on the main camera, particles, sound), the slime shooter (video plane, hemisphere, facing
// particles, fans, sound) and the blob whose clip event ends the sequence.
#include "scenes/dos_effect_templates.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include "ar/ar_game.hpp"
#include "content/bundle_data.hpp"
#include "effects/dos_sequences.hpp"
#include "engine/audio.hpp"
#include "engine/media/video_player.hpp"
#include "engine/paths.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/world.hpp"
#include "games/basketball/basketball_names.hpp"
#include "scenes/template_records.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace names = dos_effect_names;
using engine::Color;
using engine::GameObject;
using engine::Vec3;
namespace render = engine::render;

// Shared by the particles' start colour and the blob's material, so drops and blob stay the same
// green.
constexpr Color kSlime{0.35f, 0.9f, 0.2f, 1};
// The fan loop puts index 0 on the left and any other index on the right, so a third fan would
// land on top of the second.
constexpr int kFans = 2;

// `local` is relative to the parent, so a child moves, turns and scales with the object it is
// built under.
GameObject* Child(GameObject& parent, std::string name, Vec3 local = Vec3(0.0f)) {
  GameObject* go = engine::World::Create(std::move(name), &parent);
  go->transform().localPosition = local;
  return go;
}

// Gives a one-shot burst that rests until something plays it; a caller wanting a steady stream
// sets `loop` afterwards. Rate times the 1.5 s lifetime bounds the drops alive at once: the
// badge's 25 a second gives about 37.
render::ParticleSystem* Particles(GameObject& go, float duration, float speed, float rate) {
  auto* p = go.AddComponent<render::ParticleSystem>();
  p->main.playOnAwake = false;
  p->main.duration = duration;
  p->main.loop = false;
  p->main.startColor = kSlime;
  p->main.startSpeed = speed;
  p->main.startSize = render::MinMax(0.05f, 0.15f);
  p->main.startLifetime = 1.5f;
  p->main.gravityModifier = 1;
  // In world space, drops already in the air keep their own path when the emitter moves or turns.
  p->main.simulationSpace = render::SimulationSpace::World;
  p->emission.rateOverTime = rate;
  p->shape.angle = 25;
  p->shape.radius = 0.1f;
  p->renderer.shape = render::ParticleShape::Disc;  // drops of slime
  return p;
}

engine::AudioSource* Sound(GameObject& go, std::string_view name, double seconds) {
  auto* audio = go.AddComponent<engine::AudioSource>();
  audio->clip = std::make_shared<engine::AudioClip>(std::string(name), seconds);
  return audio;
}

// A square centred on its object's origin in the XY plane, so half of `side` lies below the
// object's position: a side of 1.1 placed at height 0.55 has its lower edge at 0.
render::MeshRef Quad(float side) {
  auto mesh = std::make_shared<render::Mesh>();
  const float h = side / 2;
  mesh->vertices = {{-h, -h, 0}, {h, -h, 0}, {-h, h, 0}, {h, h, 0}};
  mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Both triangles wind the same way, towards -Z; reversing just one would split the normals
  // computed from them below.
  mesh->triangles = {0, 2, 1, 1, 2, 3};
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// The ball template must be registered by the time this builder runs, since the ball is
// instantiated here and not when the shower is registered.
void BuildShower(GameObject& root) {
  GameObject* showerObject = Child(root, "BallShower", Vec3(0, 0.5f, 0));
  // The authored ball the pool is copied from; put away when the shower starts.
  GameObject* ball = engine::Templates::Instantiate(std::string(basketball_names::kBallTemplate), showerObject);
  auto* shower = showerObject->AddComponent<BasketballStickerUnlock>();
  shower->ballTemplate = ball;
  shower->ballTemplateName = std::string(basketball_names::kBallTemplate);
  shower->ballCount = names::kShowerPoolSize;
}

// Video player, sound and effect share one object, while the particles get a child of their own,
// one unit up. The player is given no clip here.
void BuildBadge(GameObject& root) {
  GameObject* effectObject = Child(root, "SlimeBadge");
  auto* effect = effectObject->AddComponent<BadgeSlimeEffect>();
  effect->videoPlayer = effectObject->AddComponent<engine::media::VideoPlayer>();
  // Long enough for the video to start three seconds in.
  effect->particles = Particles(*Child(*effectObject, "BadgeParticles", Vec3(0, 1, 0)), 6, 2, 25);
  effect->audioSource = Sound(*effectObject, names::kBadgeSound, 4);
}

void BuildShooter(GameObject& root) {
  GameObject* effectObject = Child(root, "SlimeShooter");
  auto* shooter = effectObject->AddComponent<SlimeShooter>();
  // Standing on the floor behind the spot, low enough to be seen whole from a phone held at the anchor, and
  // turned so that its picture faces the player the placed object faces (unmirrored).
  GameObject* plane = Child(*effectObject, "VideoPlane", Vec3(0, 0.55f, 0));
  plane->transform().SetLocalEulerAngles(Vec3(0, 180, 0));
  plane->AddComponent<render::MeshFilter>()->mesh = Quad(1.1f);
  auto* screen = plane->AddComponent<render::MeshRenderer>();
  // A new material for each build, so the video drawn into it does not show on other objects.
  auto material = std::make_shared<render::Material>();
  material->name = "SlimeVideo";
  screen->SetSharedMaterial(material);
  auto* video = plane->AddComponent<engine::media::VideoPlayer>();
  // Material override draws the frames into the target renderer's material, so the player needs
  // both the renderer and the material set above.
  video->renderMode = engine::media::VideoRenderMode::MaterialOverride;
  video->targetMaterialRenderer = screen;
  shooter->videoPlayer = video;
  GameObject* hemisphere = Child(*effectObject, "Hemisphere");
  hemisphere->transform().localScale = Vec3(3.0f);
  shooter->hemisphere = hemisphere;
  shooter->particles = Particles(*Child(*effectObject, "FacingParticles", Vec3(0, 1.2f, 0)), 5, 3, 30);
  // Overrides the one-shot default: the 5 seconds become the length of a cycle and the drops keep
  // coming until stopped.
  shooter->particles->main.loop = true;
  for (int k = 0; k < kFans; ++k) {
    GameObject* fan = Child(*effectObject, "Fan" + std::to_string(k), Vec3(k == 0 ? -0.8f : 0.8f, 0.2f, 0));
    // The fans mirror each other: fan 0 stands at x -0.8 turned by -30 degrees, fan 1 at 0.8
    // turned by 30, both with the same tilt.
    fan->transform().SetLocalEulerAngles(Vec3(-60, k == 0 ? -30.0f : 30.0f, 0));
    auto* p = Particles(*fan, 2, 4, 40);
    p->main.loop = true;
    shooter->particleSystems.emplace_back(p);
  }
  shooter->audioSource = Sound(*effectObject, names::kShooterSound, 2);
}

void BuildBlob(GameObject& root) {
  GameObject* blob = Child(root, "Blob", Vec3(0, 0.5f, 0));
  // Turned, as the shooter's video plane, so its face is the side the player sees: from behind it is not drawn.
  blob->transform().SetLocalEulerAngles(Vec3(0, 180, 0));
  blob->AddComponent<render::MeshFilter>()->mesh = Quad(0.6f);
  auto material = std::make_shared<render::Material>();
  material->name = "Blob";
  material->color = kSlime;
  blob->AddComponent<render::MeshRenderer>()->SetSharedMaterial(material);
  blob->AddComponent<BlobMethods>();
  blob->AddComponent<render::Animator>()->controllerName = names::kBlobController;
}

// Only composes the path and does not check that the file exists. `file` must be relative, because
// joining an absolute path would discard the data folder.
std::shared_ptr<engine::media::VideoClip> Video(std::string name, std::string_view file) {
  auto clip = std::make_shared<engine::media::VideoClip>();
  clip->name = std::move(name);
  clip->originalPath = (std::filesystem::path(engine::paths::StreamingAssetsPath()) / file).string();
  return clip;
}
}  // namespace

void RegisterDosEffectTemplates() {
  RegisterWithRecord<GameData, ARDosGame>(names::kShowerTemplate, BuildShower);
  RegisterWithRecord<GameData, ARDosGame>(names::kBadgeTemplate, BuildBadge);
  RegisterWithRecord<GameData, ARDosGame>(names::kShooterTemplate, BuildShooter);
  RegisterWithRecord<GameData, ARDosGame>(names::kBlobTemplate, BuildBlob);
  // A static local is initialised once, so the method is registered a single time however often
  // this function runs; the bool only gives the lambda something to initialise. The string must
  // match the event name in the blob's clip.
  static const bool methods = [] {
    render::RegisterAnimationMethod("EndSequence", &BlobMethods::EndSequence);
    return true;
  }();
  (void)methods;
}

// Every call adds another component, so call it once for the managers object.
void AddAppVideoClips(GameObject& managers) {
  auto* clips = managers.AddComponent<AppVideoClips>();
  clips->slimeBadgeVideo = Video("SlimeBadge", names::kBadgeVideoFile);
  clips->evergreenSlimeVideo = Video("EvergreenSlime", names::kEvergreenVideoFile);
}

}  // namespace com::kelvane::glowtide
