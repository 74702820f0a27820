// Templates of the slime effects: the gold shower, the green badge and the sprinkler, with their streams,
// particle systems, splat layers, animators (authored in the slime bundle) and sounds.
#include <cmath>
#include <memory>
#include <string>

#include "effects/effect_names.hpp"
#include "effects/gold_slime_shooter.hpp"
#include "effects/green_slime_badge.hpp"
#include "effects/machine_controller.hpp"
#include "effects/particle_decals.hpp"
#include "effects/path_extruder.hpp"
#include "effects/slime_splats.hpp"
#include "effects/spray_path.hpp"
#include "engine/audio.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/lighting.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/world.hpp"
#include "scenes/scene_parts.hpp"
#include "scenes/scenes.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide {

namespace {

namespace names = effect_names;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace render = engine::render;

// Splats land on the camera view, under every screen's canvas (the day-of-show screens sort one below the
// others): a splat never lies over a button, nor over the end screen a shower hands over to.
constexpr int kSplatsSortingOrder = scene_parts::kScreensSortingOrder - 2;
constexpr Color kGold{0.95f, 0.75f, 0.15f, 1};
constexpr Color kGreen{0.35f, 0.9f, 0.2f, 1};
constexpr Color kRibbon{0.55f, 1.0f, 0.35f, 1};
// The spouts are turned in fixed steps of 90 degrees, so four go exactly once round. Another count
// here would need another step in BuildGoldShower to stay evenly spread.
constexpr int kGoldSpouts = 4;
constexpr int kSprinklerSpouts = 4;
// Pixels along one side of a splat's texture. BuildScreenSplat also uses it as the width and
// height of its rectangle, so changing it resizes that splat on the screen as well as its picture.
constexpr int kSplatSide = 160;
constexpr int kDropSide = 64;
// The drawn length a stream starts from: its animation grows it from here.
constexpr float kStreamStub = 0.02f;

// The slider's press holds it, its release lets it ease back: the machine's scene-wired handlers.
class SliderPressRelay : public engine::Component,
                         public engine::ui::PointerDownHandler,
                         public engine::ui::PointerUpHandler {
 public:
  // Set by BuildSprinkler just after the component is added. Both handlers test it first, so a
  // press with no machine does nothing.
  engine::Weak<MachineController> machine;
  void OnPointerDown(engine::ui::PointerEventData&) override {
    if (machine) machine->CancelControllerRelease();
  }
  void OnPointerUp(engine::ui::PointerEventData&) override {
    if (machine) machine->ReleaseController();
  }
};

// A splat picture: a round blob with lobes, its edge soft.
render::TextureRef Splat(int side, Color colour, int lobes, float phase) {
  render::TextureRef t = render::NewTexture(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Offsets are taken from the texture's centre. At the centre itself both are 0 for an even
      // side, and the distance below comes out 0, which is fully opaque.
      const float dx = x - side / 2.0f, dy = y - side / 2.0f;
      // The rim lies between 0.5 and 0.9 of the half side, so the blob never reaches the texture's
      // border and the division below never meets 0. A whole number of lobes makes the wave close
      // on itself where atan2 jumps from pi to -pi; a fraction would leave a notch there. With 0
      // lobes and phase 0 the rim is 0.7 all round, a plain disc.
      const float edge = 0.7f + 0.2f * std::sin(std::atan2(dy, dx) * lobes + phase);
      // Distance as a share of the rim in this direction: 1 is on the rim. For a side of 160 with
      // lobes 5 and phase 0, straight to the right the rim is 0.7 * 80 = 56 pixels out.
      const float d = std::hypot(dx, dy) / (side / 2.0f) / edge;
      // Alpha is full up to three quarters of the way to the rim and falls to 0 at it: with the
      // rim at 56 pixels, solid to 42 and half clear at 49. The colour's own alpha is ignored.
      render::SetPixel(*t, x, y, {colour.r, colour.g, colour.b, std::clamp(4.0f - d * 4.0f, 0.0f, 1.0f)});
    }
  return t;
}

// Makes a set of differing pictures without chance: picture i has 5 + i lobes and its wave shifted
// by 0.7 * i, so a count of 4 gives 5, 6, 7 and 8 lobes, the same at each build.
std::vector<render::TextureRef> Splats(int count, int side, Color colour) {
  std::vector<render::TextureRef> out;
  for (int i = 0; i < count; ++i) out.push_back(Splat(side, colour, 5 + i, 0.7f * i));
  return out;
}

// Makes a new material at each call, even for a name used before. Objects that are to share one
// must be handed the same reference, as the gold streams are.
render::MaterialRef Material(std::string name, Color colour) {
  auto m = std::make_shared<render::Material>();
  m->name = std::move(name);
  m->color = colour;
  return m;
}

GameObject* Child(GameObject& parent, std::string name, Vec3 local = Vec3(0.0f)) {
  GameObject* go = engine::World::Create(std::move(name), &parent);
  go->transform().localPosition = local;
  return go;
}

// A tube's object: the mesh it writes each frame and the renderer that shows it.
void AddTubeParts(GameObject& go, const render::MaterialRef& material) {
  // The mesh starts empty and belongs to this object alone, since two tubes writing into one mesh
  // would overwrite each other. The material may be shared.
  go.AddComponent<render::MeshFilter>()->mesh = std::make_shared<render::Mesh>();
  go.AddComponent<render::MeshRenderer>()->SetSharedMaterial(material);
}

// A box of the given size centred on its object.
render::MeshRef Box(Vec3 size) {
  auto mesh = std::make_shared<render::Mesh>();
  const Vec3 h = size * 0.5f;
  // The bits of i choose the corner: bit 0 the side in x, bit 1 in y, bit 2 in z. Corner 5, binary
  // 101, is therefore +x, -y, +z. The triangle list below depends on this numbering.
  for (int i = 0; i < 8; ++i) mesh->vertices.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
  // Two triangles to a face, in the order -z, +z, -y, +y, -x, +x. All are wound the same way: for
  // a triangle a, b, c the cross product of b - a and c - a points out of the box. Swapping two
  // indices would turn that triangle inside out.
  mesh->triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  // Normals and bounds are worked out from the vertices and triangles, so both lists must be
  // complete by here.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// Common settings for the drops of slime; callers choose colour, speed and rate. With a lifetime
// of 1.2 seconds about 1.2 times the rate are in the air at once: 30 a second keeps some 36 alive.
render::ParticleSystem* Particles(GameObject& go, Color colour, float speed, float rate) {
  auto* p = go.AddComponent<render::ParticleSystem>();
  // Nothing sprays merely because the effect was created; whoever holds the returned system has to
  // start it.
  p->main.playOnAwake = false;
  p->main.startColor = colour;
  p->main.startSpeed = speed;
  p->main.startSize = render::MinMax(0.05f, 0.12f);
  p->main.startLifetime = 1.2f;
  p->main.gravityModifier = 1;
  // Drops already thrown keep their own course when the spout turns or moves, instead of swinging
  // round with it.
  p->main.simulationSpace = render::SimulationSpace::World;
  p->emission.rateOverTime = rate;
  p->shape.angle = 10;
  p->shape.radius = 0.05f;
  p->renderer.shape = render::ParticleShape::Disc;  // drops of slime
  return p;
}

// A screen canvas under the effect, with a layer filling it that shows `texture`.
GameObject* ScreenLayer(GameObject& parent, std::string name, const render::TextureRef& texture) {
  // The name is still needed here to build the canvas's name; it is moved into the layer two steps
  // on, so these must keep their order.
  GameObject* canvas = Child(parent, name + "Canvas");
  canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = kSplatsSortingOrder;
  GameObject* layer = Child(*canvas, std::move(name));
  engine::ui::RectTransform::Ensure(*layer).Stretch();
  auto* image = ui_building::Picture(layer);
  auto sprite = std::make_shared<engine::ui::Sprite>();
  // Read back from the layer, because the name argument has been moved from by now.
  sprite->name = layer->name;
  sprite->width = texture->width;
  sprite->height = texture->height;
  // The sprite holds the texture itself, not a copy. The callers give the same texture to their
  // splats component as its render texture, so what is stamped there shows through this image.
  sprite->texture = texture;
  image->sprite = sprite;
  // Returns the layer, not its canvas. Callers that switch the whole screen layer reach the canvas
  // as the layer's parent.
  return layer;
}

std::shared_ptr<engine::AudioClip> Sound(std::string_view name, double seconds) {
  return std::make_shared<engine::AudioClip>(std::string(name), seconds);
}

// Fills the shower's root with the shooter, four spouts spread round the centre, and two splat
// layers, one for each screen shape. The shooter finds its parts through the references set here,
// so a part added without its reference is not known to it.
void BuildGoldShower(GameObject& root) {
  auto* shooter = root.AddComponent<GoldSlimeShooter>();
  auto* audio = root.AddComponent<engine::AudioSource>();
  audio->clip = Sound(names::kShowerSound, GoldSlimeShooter::kTotalTime);
  audio->loop = true;  // sprays until the shower stops it, whatever the time scale
  shooter->audioSource = audio;
  // The shower's animation grows the streams from a stub and ends them; these are its first keys.
  shooter->pathRatioToDraw = kStreamStub;
  shooter->meshStartPosition = 0;
  // The controller moves the shooter's fields by the names registered in RegisterEffectTemplates,
  // so those strings tie the animation to this component.
  root.AddComponent<render::Animator>()->controllerName = names::kGoldShowerController;
  shooter->extraRotationAmount = 15;
  // Starts and ends at 0 and peaks at 1 halfway, so an amount multiplied by it has no jump at
  // either end.
  shooter->extraRotation = render::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  shooter->skyboxMaterial = Material("GoldSlimeSky", kGold);
  shooter->reflectionProbe = Child(root, "ReflectionProbe")->AddComponent<render::ReflectionProbe>();
  // Made once, outside the loop, so the four streams share it; a change of this material shows on
  // them all.
  const auto material = Material("GoldSlime", kGold);
  for (int k = 0; k < kGoldSpouts; ++k) {
    GameObject* turn = Child(root, "Spout" + std::to_string(k), Vec3(0, 2.5f, 0));
    // The extra 45 degrees put the spouts on the diagonals, at 45, 135, 225 and 315 degrees.
    turn->transform().SetLocalEulerAngles(Vec3(-20, 90.0f * k + 45.0f, 0));
    auto* stream = turn->AddComponent<GoldSprayPath>();
    AddTubeParts(*turn, material);
    stream->spread = 3;
    stream->minRadius = 0.1f;
    stream->maxRadius = 0.16f;
    stream->jetProfile = render::AnimationCurve({{0, 0.4f, 0, 0}, {0.3f, 1, 0, 0}, {1, 0.7f, 0, 0}});
    shooter->spoutPositions.emplace_back(stream);
    // The spout's solid body is a sibling of the turned stream object, not its child, so it does
    // not take on the stream's rotation.
    GameObject* geom = Child(root, "SpoutGeom" + std::to_string(k), Vec3(0, 2.5f, 0));
    geom->AddComponent<render::MeshFilter>()->mesh = Box(Vec3(0.25f, 0.25f, 0.5f));
    geom->AddComponent<render::MeshRenderer>()->SetSharedMaterial(Material("Spout", {0.5f, 0.4f, 0.1f, 1}));
    shooter->spoutGeoms.emplace_back(geom);
    // The emitter sits on the turned object, so its drops leave in the stream's direction. The
    // shooter's three spout lists are filled in the same pass, and index k means the same spout in
    // each of them.
    shooter->spoutParticles.emplace_back(Particles(*turn, kGold, 3, 20));
  }
  for (bool landscape : {false, true}) {
    // The target has the shape of the screen it is for: 540 x 960 upright, 960 x 540 sideways.
    const render::TextureRef target = render::NewTexture(landscape ? 960 : 540, landscape ? 540 : 960);
    GameObject* layer = ScreenLayer(root, landscape ? "LandscapeSplats" : "NormalSplats", target);
    layer->AddComponent<render::MeshRenderer>()->SetSharedMaterial(Material("GoldSlimeSplats", kGold));
    auto* splats = layer->AddComponent<GoldSlimeSplats>();
    // The very texture the layer's image shows, so stamping into it is what puts a splat on the
    // screen.
    splats->renderTexture = target;
    splats->splatTextures = Splats(4, kSplatSide, kGold);
    splats->dropTextures = Splats(2, kDropSide, kGold);
    splats->splatPositions = {{160, 300}, {900, 240}, {540, 1700}, {200, 1500}, {800, 1200}, {420, 700}};
    // One id for each of the six positions above; a position added there wants its id here.
    splats->splatIds = {0, 1, 2, 3, 4, 5};
    // The layer's animation adds the splats by calling AddNextSplat, which RegisterEffectTemplates
    // ties to GoldSlimeSplats.
    layer->AddComponent<render::Animator>()->controllerName = names::kGoldSplatsController;
    (landscape ? shooter->landscapeSplats : shooter->normalSplats) = &layer->transform().parent()->gameObject();
  }
}

// Fills the badge's root with one stream and its spout, a blob with the point it ends at, and two
// splat layers. The animation on the root drives the badge, while the blob and the splat layers
// have animators of their own.
void BuildGreenBadge(GameObject& root) {
  auto* badge = root.AddComponent<GreenSlimeBadge>();
  root.AddComponent<render::Animator>()->controllerName = names::kGreenBadgeController;
  badge->skyboxMaterial = Material("GreenSlimeSky", kGreen);
  badge->reflectionProbe = Child(root, "ReflectionProbe")->AddComponent<render::ReflectionProbe>();
  GameObject* streamObject = Child(root, "Stream", Vec3(0, 1.5f, 0));
  // A half turn about the vertical points the stream's own +z towards the root's -z, the side on
  // which the blob and its end point stand.
  streamObject->transform().SetLocalEulerAngles(Vec3(0, 180, 0));
  AddTubeParts(*streamObject, Material("GreenSlime", kGreen));
  GameObject* spout = Child(root, "Spout", Vec3(0, 1.5f, 0));
  spout->AddComponent<render::MeshFilter>()->mesh = Box(Vec3(0.4f, 0.4f, 0.4f));
  spout->AddComponent<render::MeshRenderer>()->SetSharedMaterial(Material("Spout", {0.2f, 0.4f, 0.1f, 1}));
  auto* stream = streamObject->AddComponent<GreenSlimePath>();
  stream->pathRatio = kStreamStub;  // the badge's animation grows and ends it
  stream->jetProfile = render::AnimationCurve({{0, 0.3f, 0, 0}, {0.5f, 0.6f, 0, 0}, {1, 0.4f, 0, 0}});
  // The same object goes to the badge below: both the stream and the badge hold the spout.
  stream->spoutGeom = spout;
  // The two particle systems sit on children of their own under the stream, so each can be placed
  // apart while following the stream's position and turn.
  stream->spoutParticles = Particles(*Child(*streamObject, "SpoutParticles"), kGreen, 2, 15);
  stream->meshParticles = Particles(*Child(*streamObject, "MeshParticles"), kGreen, 1, 10);
  auto* streamAudio = streamObject->AddComponent<engine::AudioSource>();
  streamAudio->clip = Sound(names::kGreenStreamSound, 4);
  stream->audioSource = streamAudio;
  badge->spout = spout;

  GameObject* blob = Child(root, "Blob", Vec3(0, 1.5f, -3));
  auto* blobRenderer = blob->AddComponent<render::SpriteRenderer>();
  // The rectangle covers the whole picture; its 128 must follow the side given to Splat.
  blobRenderer->sprite = render::Sprite::Create(Splat(128, kGreen, 6, 0), {0, 0, 128, 128});
  blob->AddComponent<render::Animator>()->controllerName = names::kGreenBlobController;
  badge->blobAnimation = blob->GetComponent<render::Animator>();
  // In front of the viewer: the blob ends half a metre before the device's camera.
  badge->blobEndPosition = Child(root, "BlobEnd", Vec3(0, 1.5f, -5.5f));
  for (bool wide : {false, true}) {
    const render::TextureRef target = render::NewTexture(540, 960);
    GameObject* layer = ScreenLayer(root, wide ? "WideSplats" : "NormalSplats", target);
    auto* splats = layer->AddComponent<GreenSlimeSplats>();
    splats->renderTexture = target;
    // Both stamp in an upright 540 x 960 frame spread over the whole screen; the layer draws each splat as
    // much narrower as that spreads it sideways.
    splats->splatTextures = Splats(4, kSplatSide, kGreen);
    splats->dropTextures = Splats(2, kDropSide, kGreen);
    layer->AddComponent<render::Animator>()->controllerName = names::kGreenSplatsController;
    (wide ? badge->wideSplats : badge->normalSplats) = &layer->transform().parent()->gameObject();
  }
}

// Builds the machine from the ground up: shadow, base, body with its spinner and spouts, then the
// speed slider and the screen splats. The floor and the decal pool come before the spouts, because
// the spouts' emitters are given both.
void BuildSprinkler(GameObject& root) {
  auto* machine = root.AddComponent<MachineController>();
  auto* hum = root.AddComponent<engine::AudioSource>();
  hum->clip = Sound(names::kMachineHumSound, 3);
  hum->loop = true;
  machine->audioSource = hum;

  GameObject* shadow = Child(root, "Shadow", Vec3(0, 0.01f, 0));
  shadow->transform().SetLocalEulerAngles(Vec3(90, 0, 0));
  // At no size the shadow is not seen until its scale is raised.
  shadow->transform().localScale = Vec3(0.0f);
  auto* shadowRenderer = shadow->AddComponent<render::SpriteRenderer>();
  // No lobes and no phase, so the picture is a plain round disc with a soft rim.
  shadowRenderer->sprite = render::Sprite::Create(Splat(64, {0, 0, 0, 1}, 0, 0), {0, 0, 64, 64}, {0.5f, 0.5f}, 200);
  shadowRenderer->color.a = 0.5f;
  shadowRenderer->sortingOrder = -1;  // on the floor, under the machine that stands on it
  machine->machineShadow = shadowRenderer;

  GameObject* base = Child(root, "SprinklerBase");
  base->AddComponent<render::MeshFilter>()->mesh = Box(Vec3(1.2f, 0.2f, 1.2f));
  base->AddComponent<render::MeshRenderer>()->SetSharedMaterial(Material("Base", {0.3f, 0.3f, 0.35f, 1}));
  machine->sprinklerBase = base;

  // Starts 6 units above the base. The spinner, the spouts and the crossed-stream spray are its
  // children, so moving the body carries them along.
  GameObject* body = Child(root, "Machine", Vec3(0, 6, 0));
  body->AddComponent<render::MeshFilter>()->mesh = Box(Vec3(0.5f, 1.4f, 0.5f));
  body->AddComponent<render::MeshRenderer>()->SetSharedMaterial(Material("Machine", {0.8f, 0.2f, 0.5f, 1}));
  machine->machineRootTransform = body;
  // The body is 1.4 high about its centre, so its top is at 0.7; a height of 0.8 is 0.1 clear of
  // it. The spouts and the crossed-stream spray use the same height.
  GameObject* spinner = Child(*body, "Spinner", Vec3(0, 0.8f, 0));
  machine->spinner = spinner;

  GameObject* floor = Child(root, "FakeFloor");
  // Inactive, yet still used: it is the plane that the spouts' colliding drops are tested against.
  floor->SetActive(false);
  machine->fakeFloor = floor;

  GameObject* pool = Child(root, "DecalPool");
  // One pool for the whole machine: the colliding emitter of each spout feeds it, and the particle
  // system beside it on the same object draws the marks.
  auto* decals = pool->AddComponent<ParticleDecalPool>();
  auto* display = pool->AddComponent<render::ParticleSystem>();
  display->main.playOnAwake = false;
  display->main.simulationSpace = render::SimulationSpace::World;
  display->main.startColor = kGreen;
  display->renderer.shape = render::ParticleShape::Disc;  // round splats on the floor
  decals->splatterParticles = display;

  const auto material = Material("SprinklerSlime", kGreen);
  for (int k = 0; k < kSprinklerSpouts; ++k) {
    // Spouts turn with the machine's spin through their own skeleton, so they sit level on the body.
    GameObject* spoutObject = Child(*body, "Spout" + std::to_string(k), Vec3(0, 0.8f, 0));
    spoutObject->transform().SetLocalEulerAngles(Vec3(0, 90.0f * k, 0));
    // Whatever hangs under a spout is drawn at a tenth of its size, so local offsets and sizes
    // below this object count ten times less in the body's space.
    spoutObject->transform().localScale = Vec3(0.1f);
    auto* spray = spoutObject->AddComponent<SprayPath>();
    if (k == 0) {
      // The first spout also lays a flat ribbon of slime along its stream: the ribbon is this object's
      // mesh, so the stream's tube is written into a child of its own.
      GameObject* tube = Child(*spoutObject, "Tube");
      AddTubeParts(*tube, material);
      // Tells the stream to write its tube into the child. The other spouts leave this unset and
      // carry the tube's parts on their own object.
      spray->generatedMesh = tube->GetComponent<render::MeshFilter>();
      AddTubeParts(*spoutObject, Material("SprinklerRibbon", kRibbon));
      spoutObject->AddComponent<PathExtruder>();
    } else {
      AddTubeParts(*spoutObject, material);
    }
    spray->sprayMachine = machine;
    spray->endPos = 0;
    spray->jetProfile = render::AnimationCurve({{0, 1.2f, 0, 0}, {1, 0.6f, 0, 0}});
    GameObject* splash = Child(*spoutObject, "Splash");
    spray->splashPosition = splash;
    for (int s = 0; s < 4; ++s) {
      // The first three emitters hang under the splash point and go wherever it is moved; the
      // fourth hangs under the spout itself.
      GameObject* emitter = Child(s == 3 ? *spoutObject : *splash, "Particles" + std::to_string(s));
      // The fourth throws faster and thicker than the splash emitters: 3 * 8 + 30 makes 54 drops a
      // second for a spout, 216 for the four.
      auto* p = Particles(*emitter, kGreen, s == 3 ? 4.0f : 1.5f, s == 3 ? 30.0f : 8.0f);
      emitter->transform().SetLocalEulerAngles(Vec3(-60, 0, 0));
      if (s == 3) {
        p->collision.enabled = true;
        p->collision.AddPlane(floor);
        // With no bounce a drop does not spring back off the plane it hits, and its mark is left
        // to the pool.
        p->collision.bounce = 0;
        auto* feed = emitter->AddComponent<SprayParticles>();
        feed->particleSystem = p;
        feed->splatPool = decals;
      }
      // Kept in the order built, so index 3 is the colliding emitter and 0 to 2 are the splash.
      spray->particleSystems.emplace_back(p);
    }
    machine->spouts.emplace_back(spray);
  }
  GameObject* crossed = Child(*body, "CrossedStreamSpray", Vec3(0, 0.8f, 0));
  machine->crossedStreamSpray = Particles(*crossed, {0.6f, 1.0f, 0.3f, 1}, 3, 40);

  GameObject* canvas = Child(root, "SliderCanvas");
  canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = 6;
  GameObject* sliderObject = Child(*canvas, "SpeedControl");
  auto& rect = engine::ui::RectTransform::Ensure(*sliderObject);
  rect.anchorMin = rect.anchorMax = Vec2(1.0f, 0.0f);
  rect.sizeDelta = Vec2(200, 60);
  // The offset is counted from the bottom right corner set by the anchors, and a positive x lies
  // beyond the screen's right edge: about its centre the 200 wide control spans 140 to 340
  // outside, so it starts out of sight. Only the height comes from the default position.
  rect.SetAnchoredPosition(Vec2(240, MachineController::kDefaultSliderPos.y));
  auto* track = sliderObject->AddComponent<engine::ui::Image>();
  track->color = {0.1f, 0.1f, 0.1f, 0.7f};
  auto* slider = sliderObject->AddComponent<engine::ui::Slider>();
  machine->speedControl = slider;
  // The speed it is set to, filled from the left: the track alone gave no sign of what it does or where it is.
  engine::ui::Image* fill = ui_building::Picture("SpeedFill", sliderObject, kRibbon);
  fill->type = engine::ui::Image::Type::Filled;
  fill->fillMethod = engine::ui::Image::FillMethod::Horizontal;
  // The fill follows changes of the value, so it stands empty until the first one arrives.
  fill->SetFillAmount(0.0f);
  // The handler holds weak references and tests both, so it keeps neither object alive. It asks
  // for the normalized value instead of using the one passed in, because a fill amount runs from 0
  // to 1 whatever the slider's range.
  slider->onValueChanged.Subscribe([fill = engine::Weak<engine::ui::Image>(fill),
                                    control = engine::Weak<engine::ui::Slider>(slider)](float) {
    if (fill && control) fill->SetFillAmount(control->normalizedValue());
  });
  // On the slider's own object, so that a press on the control reaches the relay as well as the
  // slider.
  sliderObject->AddComponent<SliderPressRelay>()->machine = machine;

  // Splats thrown on the screen while the machine sprays, by the layer's animation events.
  GameObject* splatCanvas = Child(root, "SplatCanvas");
  splatCanvas->AddComponent<engine::ui::Canvas>()->sortingOrder = kSplatsSortingOrder;
  GameObject* layer = Child(*splatCanvas, "ScreenSplats");
  engine::ui::RectTransform::Ensure(*layer).Stretch();
  // The decal is given by template name, not by object, so it must be the name BuildScreenSplat is
  // registered under.
  layer->AddComponent<ScreenSplats>()->splatDecals = {std::string(names::kScreenSplatTemplate)};
  // Its animation events reach ScreenSplats through the method registered as RandomSplat.
  layer->AddComponent<render::Animator>()->controllerName = names::kSprinklerSplatsController;
}

// A screen splat copied by ScreenSplats.
void BuildScreenSplat(GameObject& root) {
  // The picture is put on the template's root itself, so a copy is a single object that can be
  // placed and scaled as a whole.
  auto* image = ui_building::Picture(&root);
  auto sprite = std::make_shared<engine::ui::Sprite>();
  const render::TextureRef t = Splat(kSplatSide, kGreen, 7, 0.3f);
  sprite->name = std::string(names::kScreenSplatTemplate);
  sprite->width = t->width;
  sprite->height = t->height;
  sprite->texture = t;
  image->sprite = sprite;
  // One unit for each texture pixel, so the splat is drawn at its picture's proportions.
  engine::ui::RectTransform::Ensure(root).sizeDelta = Vec2(kSplatSide, kSplatSide);
}

}  // namespace

// May be called again after a reset: the templates are registered anew at each call, the animation
// tables just once.
void RegisterEffectTemplates() {
  engine::Templates::Register(std::string(names::kGoldShowerTemplate), BuildGoldShower);
  engine::Templates::Register(std::string(names::kGreenBadgeTemplate), BuildGreenBadge);
  engine::Templates::Register(std::string(names::kSprinklerTemplate), BuildSprinkler);
  engine::Templates::Register(std::string(names::kScreenSplatTemplate), BuildScreenSplat);
  // The method and property tables outlive resets: registered once per process.
  static const bool methods = [] {
    // Two classes register the same method name, so an event called AddNextSplat serves both the
    // gold and the green layers.
    render::RegisterAnimationMethod("AddNextSplat", &GoldSlimeSplats::AddNextSplat);
    render::RegisterAnimationMethod("AddNextSplat", &GreenSlimeSplats::AddNextSplat);
    render::RegisterAnimationMethod("RandomSplat", &ScreenSplats::RandomSplat);
    // The strings are what an animation refers to. Renaming the C++ field leaves them valid, but
    // changing a string cuts off the animations that use it.
    render::RegisterAnimatedFloat("GoldSlimeShooter", "pathRatioToDraw", &GoldSlimeShooter::pathRatioToDraw);
    render::RegisterAnimatedFloat("GoldSlimeShooter", "meshStartPosition", &GoldSlimeShooter::meshStartPosition);
    render::RegisterAnimatedFloat("GoldSlimeShooter", "sprayStrength", &GoldSlimeShooter::sprayStrength);
    // The class is spelled out because a pointer to an inherited member has the base class's type,
    // and deduction would then settle on the base instead of the class named in the string.
    render::RegisterAnimatedFloat<GoldSprayPath>("GoldSprayPath", "pathRatio", &GoldSprayPath::pathRatio);
    render::RegisterAnimatedFloat<GoldSprayPath>("GoldSprayPath", "pathStartPos", &GoldSprayPath::pathStartPos);
    render::RegisterAnimatedFloat<GreenSlimePath>("GreenSlimePath", "pathRatio", &GreenSlimePath::pathRatio);
    render::RegisterAnimatedFloat<GreenSlimePath>("GreenSlimePath", "pathStartPos", &GreenSlimePath::pathStartPos);
    // The value means nothing in itself; it gives the static something to be initialized with,
    // which is what makes the block run once.
    return true;
  }();
  (void)methods;
}

}  // namespace com::kelvane::glowtide
