// What the compositor draws of the 3D world: meshes lit by the scene's light, far to near per triangle,
// textured meshes, particles through their lifetime and trails as strips; the same pixels in any bands.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/camera.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/lighting.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/world.hpp"
#include "engine/src/render/world_draw.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;
using namespace engine::render;

namespace {

using Rgb = std::array<int, 3>;

Rgb At(const image::Texture& t, int x, int y) {
  const std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
  return {p[0], p[1], p[2]};
}

void ExpectNear(const Rgb& got, const Rgb& want, int tolerance = 3) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
}

Rgb Bytes(Color c) {
  auto b = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  return {b(c.r), b(c.g), b(c.b)};
}

constexpr Color kBackground{0, 0, 0, 1};

// A 360 x 640 screen and a camera at the origin looking along +z: a point 5 m ahead lands on (180, 320), and
// there a metre is about 111 pixels.
class ShadedMeshTest : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    screen::SetSize(360, 640);
    GameObject* go = World::Create("Main Camera");
    go->tag = std::string(kMainCameraTag);
    camera = go->AddComponent<Camera>();
    camera->backgroundColor = kBackground;
  }
  void TearDown() override {
    screen::SetSize(1080, 1920);
    DeviceTest::TearDown();
  }
  // A light shining along the direction its yaw (degrees) turns +z into.
  void AddLight(float yaw) {
    GameObject* go = World::Create("Light");
    go->AddComponent<Light>();
    go->transform().SetLocalEulerAngles({0, yaw, 0});
  }
  // A mesh of triangles given in the camera's view, each facing it; one colour.
  MeshRenderer* AddTriangles(const char* name, std::vector<std::array<Vec3, 3>> triangles, Color colour) {
    auto mesh = std::make_shared<Mesh>();
    for (const auto& t : triangles)
      for (const Vec3& v : t) {
        mesh->triangles.push_back(mesh->vertexCount());
        mesh->vertices.push_back(v);
      }
    mesh->RecalculateBounds();
    GameObject* go = World::Create(name);
    go->AddComponent<MeshFilter>()->mesh = mesh;
    auto* r = go->AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>();
    material->color = colour;
    r->SetSharedMaterial(material);
    return r;
  }
  Camera* camera = nullptr;
};

// Bottom-left, top-left, bottom-right seen from the camera: clockwise, so it faces the camera.
std::array<Vec3, 3> Facing(float x, float y, float z, float side) {
  return {Vec3(x - side, y - side, z), Vec3(x - side, y + side, z), Vec3(x + side, y - side, z)};
}

}  // namespace

// The box is turned 45 degrees: its left face looks to the front left, its right face to the front right.
TEST_F(ShadedMeshTest, ALitBoxsFacesShowTheirColourByHowMuchTheyFaceTheLight) {
  const Color colour{0.8f, 0.6f, 0.4f, 1};
  const Rgb full = Bytes(colour);
  const Rgb ambient = Bytes({colour.r * 0.45f, colour.g * 0.45f, colour.b * 0.45f, 1});
  struct Case {
    const char* light;
    float yaw;
    Rgb left, right;
  };
  const Case cases[] = {
      {"shining to the front right: the left face takes it all", 45, full, ambient},
      {"shining to the front left: the right face takes it all", -45, ambient, full},
      {"none: every face in its colour", 0, full, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.light);
    Runtime::Reset();
    SetUp();
    if (std::string(c.light) != "none: every face in its colour") AddLight(c.yaw);
    GameObject* box = World::Create("Box");
    AddPrimitive(*box, PrimitiveType::Box, Vec3(1.2f), colour);
    box->transform().localPosition = {0, 0, 5};
    box->transform().SetLocalEulerAngles({0, 45, 0});
    const image::Texture frame = ComposeScreen();
    ExpectNear(At(frame, 140, 320), c.left);
    ExpectNear(At(frame, 220, 320), c.right);
    ExpectNear(At(frame, 20, 20), {0, 0, 0});
  }
}

// Each mesh has a triangle nearer and one farther than the other's: no order of whole objects draws this.
TEST_F(ShadedMeshTest, TheNearerTriangleCoversTheFartherWhicheverObjectComesFirst) {
  for (bool redFirst : {true, false}) {
    SCOPED_TRACE(redFirst ? "red made first" : "blue made first");
    Runtime::Reset();
    SetUp();
    auto red = [&] { AddTriangles("Red", {Facing(-0.6f, 0, 4, 0.5f), Facing(0.6f, 0, 6, 0.5f)}, {1, 0, 0, 1}); };
    auto blue = [&] { AddTriangles("Blue", {Facing(-0.6f, 0, 5, 0.5f), Facing(0.6f, 0, 5, 0.5f)}, {0, 0, 1, 1}); };
    if (redFirst) red(), blue();
    else blue(), red();
    const image::Texture frame = ComposeScreen();
    // Left: the red triangle at 4 m over the blue at 5 m; right: the blue at 5 m over the red at 6 m. Both
    // points lie inside every triangle there (near each one's right-angled corner).
    ExpectNear(At(frame, 180 - 85, 335), {255, 0, 0});
    ExpectNear(At(frame, 180 + 50, 330), {0, 0, 255});
  }
}

TEST_F(ShadedMeshTest, ATexturedMeshShowsItsTexturesPixels) {
  // Quarters: bottom-left red, bottom-right green, top-left blue, top-right white.
  TextureRef picture = NewTexture(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      SetPixel(*picture, x, y, y < 4 ? (x < 4 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1})
                                     : (x < 4 ? Color{0, 0, 1, 1} : Color{1, 1, 1, 1}));
  struct Case {
    const char* mesh;
    MeshRef shape;
  };
  auto quad = std::make_shared<Mesh>();
  quad->vertices = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
  quad->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  quad->triangles = {0, 2, 1, 1, 2, 3};
  quad->RecalculateBounds();
  const Case cases[] = {{"a quad: drawn as one picture", quad},
                        {"a box's front face: drawn triangle by triangle", PrimitiveMesh(PrimitiveType::Box, Vec3(2))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    Runtime::Reset();
    SetUp();
    GameObject* go = World::Create("Screen");
    go->AddComponent<MeshFilter>()->mesh = c.shape;
    auto material = std::make_shared<Material>();
    material->mainTexture = picture;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    // The box's front face 5 m ahead, as the quad's.
    go->transform().localPosition = {0, 0, c.shape == quad ? 5.0f : 6.0f};
    const image::Texture frame = ComposeScreen();
    const int d = c.shape == quad ? 55 : 46;  // a quarter of the face across
    ExpectNear(At(frame, 180 - d, 320 + d), {255, 0, 0});
    ExpectNear(At(frame, 180 + d, 320 + d), {0, 255, 0});
    ExpectNear(At(frame, 180 - d, 320 - d), {0, 0, 255});
    ExpectNear(At(frame, 180 + d, 320 - d), {255, 255, 255});
  }
}

// Two particles at a quarter and three quarters of their lives, their colour and size through the modules.
TEST_F(ShadedMeshTest, AParticleShowsItsColourAndSizeForItsAge) {
  for (ParticleShape shape : {ParticleShape::Square, ParticleShape::Disc}) {
    SCOPED_TRACE(shape == ParticleShape::Square ? "square" : "disc");
    Runtime::Reset();
    SetUp();
    auto* system = World::Create("Sparks")->AddComponent<ParticleSystem>();
    system->main.playOnAwake = false;
    system->main.simulationSpace = SimulationSpace::World;
    system->renderer.shape = shape;
    system->colorOverLifetime.enabled = true;
    system->colorOverLifetime.color.keys = {{0, {1, 1, 0, 1}}, {1, {0, 0, 1, 1}}};
    system->sizeOverLifetime.enabled = true;
    system->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 2);
    Particle young, old;
    young.position = {-1, 0, 5}, old.position = {1, 0, 5};
    young.startLifetime = old.startLifetime = 2;
    young.remainingLifetime = 1.5f, old.remainingLifetime = 0.5f;
    young.startSize = old.startSize = 0.5f;
    system->SetParticles(std::vector<Particle>{young, old});
    EXPECT_EQ(system->CurrentColor(system->particles()[0]), (Color{0.75f, 0.75f, 0.25f, 1}));
    const image::Texture frame = ComposeScreen();
    // Centres 111 pixels either side of the middle; 0.625 m (69 pixels) and 0.875 m (97 pixels) across.
    ExpectNear(At(frame, 69, 320), {191, 191, 64});
    ExpectNear(At(frame, 291, 320), {64, 64, 191});
    ExpectNear(At(frame, 291 + 30, 320), {64, 64, 191});
    ExpectNear(At(frame, 69 + 40, 320), {0, 0, 0});
    // A disc leaves its square's corners empty.
    if (shape == ParticleShape::Disc) ExpectNear(At(frame, 291 + 44, 320 + 44), {0, 0, 0});
    else ExpectNear(At(frame, 291 + 44, 320 + 44), {64, 64, 191});
  }
}

TEST_F(ShadedMeshTest, ATrailIsAStripFromItsOldestPointToItsObjectInItsColours) {
  GameObject* ball = World::Create("Ball");
  ball->transform().localPosition = {-1, 0, 5};
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->startWidth = trail->endWidth = 0.2f;
  trail->startColor = {0, 1, 0, 1};
  trail->endColor = {1, 0, 0, 1};
  for (int i = 0; i < 8; ++i) {
    Runtime::Step();
    ball->transform().Translate({0.25f, 0, 0});
  }
  Runtime::Step();
  ASSERT_EQ(trail->positionCount(), 9);
  const image::Texture frame = ComposeScreen();
  // From (69, 320) to (291, 320), 22 pixels wide: red at its old end, green at the ball.
  const Rgb old = At(frame, 80, 320), middle = At(frame, 180, 320), young = At(frame, 282, 320);
  EXPECT_GT(old[0], 200);
  EXPECT_LT(old[1], 60);
  EXPECT_GT(young[1], 200);
  EXPECT_LT(young[0], 60);
  EXPECT_NEAR(middle[0] + middle[1], 255, 40);
  ExpectNear(At(frame, 180, 320 - 20), {0, 0, 0});
  ExpectNear(At(frame, 50, 320), {0, 0, 0});
}

// The compositor draws large frames in bands on several threads: drawn in any bands, the pixels are those
// of the whole frame drawn at once.
TEST_F(ShadedMeshTest, BandsOfAnySizeGiveTheFrameDrawnWhole) {
  AddLight(30);
  for (int i = 0; i < 4; ++i) {
    GameObject* go = World::Create("Shape");
    AddPrimitive(*go, i % 2 ? PrimitiveType::Sphere : PrimitiveType::Capsule, {0.8f, 1.1f, 0.8f},
                 {0.3f + 0.2f * i, 0.5f, 0.9f - 0.2f * i, i == 3 ? 0.6f : 1.0f});
    go->transform().localPosition = {-0.9f + 0.6f * i, 0.3f * (i % 3) - 0.3f, 4.5f + 0.3f * i};
    go->transform().SetLocalEulerAngles({20.0f * i, 35.0f * i, 0});
  }
  auto* system = World::Create("Smoke")->AddComponent<ParticleSystem>();
  system->renderer.shape = ParticleShape::Disc;
  Particle p;
  p.startLifetime = p.remainingLifetime = 1;
  p.startSize = 0.4f;
  p.position = {0.2f, 0.1f, 4.2f};
  system->SetParticles(std::vector<Particle>{p});
  const render::detail::CameraView view(*camera, 360, 640);
  render::detail::WorldPicture picture;
  picture.Collect(view, 360, 640);
  ASSERT_FALSE(picture.empty());
  auto draw = [&](int band) {
    image::Texture t = MakeTexture(360, 640, {0.1f, 0.2f, 0.3f, 1});
    render::detail::PixImage frame = render::detail::Wrap(t, render::detail::kSourceFormat);
    if (band == 0)
      picture.Draw(frame.get(), {});
    else
      for (int y = 0; y < 640; y += band) picture.Draw(frame.get(), {y, std::min(640, y + band)});
    return t;
  };
  const image::Texture whole = draw(0);
  for (int band : {1, 7, 64, 333}) EXPECT_TRUE(draw(band).pixels == whole.pixels) << "bands of " << band << " rows";
}
