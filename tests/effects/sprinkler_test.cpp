// The slime sprinkler: the slider's speed, the hum's pitch, the crossed spray, the spouts' tube meshes and
// the path extrusion along a spout's skeleton.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/effect_names.hpp"
#include "effects/machine_controller.hpp"
#include "effects/path_extruder.hpp"
#include "effects/spray_path.hpp"
#include "engine/render/lighting.hpp"
#include "engine/runtime.hpp"
#include "tests/effects/effects_fixture.hpp"

namespace gt = com::kelvane::glowtide;
namespace names = gt::effect_names;
using namespace engine;

namespace {

// Tests the sprinkler from its parts up to the placed template. The slider sets the machine's
// speed, which turns the spinner, drives the hum's pitch and, through the rotation, switches the
// crossed spray; the spouts read the machine to bend their streams and build tubes, and the
// extruder lays a strip along a spout's points. The fixture builds a bare machine with the parts
// its step reads, so most tests can set a value, step a number of frames and compare with exact
// figures. Each call of the helper makes a new slider and overwrites the fixture's pointer to the
// last one.
class SprinklerTest : public test_support::EffectsTest {
 protected:
  // A machine with a slider and a hum, and no spouts: what its per-frame step reads.
  gt::MachineController* Machine() {
    GameObject* go = World::Create("Machine");
    auto* machine = go->AddComponent<gt::MachineController>();
    machine->audioSource = go->AddComponent<AudioSource>();
    slider = World::Create("Slider")->AddComponent<ui::Slider>();
    machine->speedControl = slider;
    machine->spinner = World::Create("Spinner");
    return machine;
  }
  ui::Slider* slider = nullptr;
};

}  // namespace

TEST_F(SprinklerTest, TheSliderSetsTheSpinnerSpeedAndTheHumPitch) {
  struct Case {
    float value;
    int frames;
    float speed;  // degrees per frame
  };
  // Full slider means 30 degrees a frame, approached by 0.6 a frame: 10 frames give 6 and 50 are
  // enough to reach 30. At 0.25 the target is 7.5, and after 5 frames the speed is 3.
  for (const Case c : {Case{1.0f, 50, 30.0f}, Case{1.0f, 10, 6.0f}, Case{0.5f, 50, 15.0f}, Case{0.25f, 5, 3.0f},
                       Case{0.0f, 20, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.value << " for " << c.frames << " frames");
    gt::MachineController* machine = Machine();
    slider->SetValue(c.value);
    Runtime::Steps(c.frames);
    EXPECT_NEAR(machine->currentVelocity, c.speed, 1e-4f);
    // The pitch runs from 0.7 at rest to 1.4 at full speed; half speed gives 15 / 30 × 0.7 + 0.7 =
    // 1.05.
    EXPECT_NEAR(machine->audioSource->pitch, c.speed / 30.0f * 0.7f + 0.7f, 1e-5f);
    const Quat spin = QuatFromEuler(Vec3(-90, 0, machine->currentRotation));
    EXPECT_NEAR(std::abs(glm::dot(machine->spinner->transform().localRotation, spin)), 1.0f, 1e-5f);
    World::Destroy(&machine->gameObject());
    Runtime::Step();
  }
  EXPECT_FLOAT_EQ(gt::MachineController::HumPitch(30, 30), 1.4f);
  EXPECT_FLOAT_EQ(gt::MachineController::HumPitch(0, 0), 0.7f);
}

TEST_F(SprinklerTest, ReleasedTheSliderEasesBackToZeroAndThePressHoldsIt) {
  gt::MachineController* machine = Machine();
  slider->SetValue(1);
  Runtime::Steps(50);
  machine->ReleaseController();
  EXPECT_TRUE(sink->Contains("RELEASE CONTROLLER"));
  // The return takes 31 frames: after 30 the slider is still above zero, and the next step must
  // land on exactly 0 and clear isReturning.
  Runtime::Steps(30);
  EXPECT_GT(slider->value(), 0.0f);
  Runtime::Step();
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_FALSE(machine->isReturning);
  // The speed follows at 0.6 a frame, from the frame after the release's first step.
  EXPECT_NEAR(machine->currentVelocity, 30.0f - 30 * 0.6f, 1e-3f);

  slider->SetValue(1);
  machine->ReleaseController();
  // Three frames leave the return under way, so cancelling has something to stop. The value read
  // next must then hold for ten more frames.
  Runtime::Steps(3);
  machine->CancelControllerRelease();
  const float held = slider->value();
  Runtime::Steps(10);
  EXPECT_FLOAT_EQ(slider->value(), held);
}

TEST_F(SprinklerTest, TheCrossedSprayPlaysWhileTheSpinnerIsBetween170And210DegreesEitherWay) {
  gt::MachineController* machine = Machine();
  auto* spray = World::Create("Crossed")->AddComponent<render::ParticleSystem>();
  // Kept from starting by itself, so any emission seen below was started by the machine.
  spray->main.playOnAwake = false;
  machine->crossedStreamSpray = spray;
  Runtime::Step();
  struct Case {
    float rotation;
    bool on;
  };
  // The sign is dropped before whole turns are taken off: -560 becomes 560 and then 200, which is
  // on, though wrapping it upwards would give 160. In the same way 530 becomes 170, the inclusive
  // lower edge.
  for (const Case c : {Case{100, false}, Case{170, true}, Case{209, true}, Case{211, false}, Case{-175, true},
                       Case{-360 - 200, true}, Case{-215, false}, Case{530, true}}) {
    SCOPED_TRACE(c.rotation);
    machine->currentRotation = c.rotation;
    Runtime::Step();
    EXPECT_EQ(machine->crossedStreamOn, c.on);
    EXPECT_EQ(spray->isEmitting(), c.on);
  }
}

TEST_F(SprinklerTest, TheMachineDropsThenItsSpoutsDrawTubesAndTheSliderSlidesIn) {
  GameObject* root = Templates::Instantiate(std::string(names::kSprinklerTemplate));
  auto* machine = root->GetComponent<gt::MachineController>();
  Runtime::Step();
  EXPECT_TRUE(sink->Contains("Anchored Position: "));
  // The clip height handed to the spout's material is the root's own height in the world, where
  // the machine stands.
  EXPECT_FLOAT_EQ(machine->spouts.front()->gameObject().GetComponent<render::MeshRenderer>()->sharedMaterial()->GetFloat(
                      "_ClipPos"),
                  root->transform().position().y);
  EXPECT_FALSE(machine->spouts.front()->meshDrawActive);
  Runtime::Steps(150);  // dropped in 1 s after 1 s, streams opened in 0.35 s
  EXPECT_NEAR(machine->machineRootTransform->transform().localPosition.y, 1.71f, 1e-4f);
  EXPECT_NEAR(machine->machineShadow->transform().localScale.x, 7.0f, 1e-4f);
  EXPECT_TRUE(machine->fakeFloor->activeSelf());
  EXPECT_EQ(render::GetShadows(*light), render::LightShadows::Hard);
  for (auto& spout : machine->spouts) {
    EXPECT_TRUE(spout->meshDrawActive);
    EXPECT_FLOAT_EQ(spout->endPos, 1.0f);
    EXPECT_EQ(spout->generatedMesh->mesh->vertexCount(), 180);
    // The same tube as the gold streams: 29 gaps between 30 rings, 6 quads each and 6 indices a
    // quad.
    EXPECT_EQ(spout->generatedMesh->mesh->triangles.size(), 1044u);
    for (auto& p : spout->particleSystems) EXPECT_TRUE(p->isPlaying());
  }
  EXPECT_FALSE(machine->sliderIsVisible);
  Runtime::Steps(40);  // slid in 0.7 s after 0.25 s
  EXPECT_TRUE(machine->sliderIsVisible);
  World::Destroy(root);
  Runtime::Step();
  // Removing the machine has to undo what it did to the shared scene light: shadows are off again
  // and the pitch is back at 50 degrees.
  EXPECT_EQ(render::GetShadows(*light), render::LightShadows::None);
  EXPECT_NEAR(lightObject->transform().localEulerAngles().x, 50.0f, 1e-3f);
}

TEST_F(SprinklerTest, AtRestTheStreamHangsAtHeightFactorPointThreeAndReachesIOverElevenOfItsSpread) {
  gt::MachineController* machine = Machine();
  GameObject* go = World::Create("Spout");
  go->AddComponent<render::MeshFilter>();
  auto* spout = go->AddComponent<gt::SprayPath>();
  spout->sprayMachine = machine;
  spout->meshDrawActive = true;
  Runtime::Steps(400);  // every point has eased to the machine's (still) angle
  for (int i = 0; i < spout->pointCount; ++i) {
    const gt::PathPoint& p = spout->points[i];
    // Only the horizontal distance is compared, as the angle is left to the machine. With ten
    // points the last one reaches 9/11 of the spread, never the whole of it.
    EXPECT_NEAR(glm::length(Vec2(p.position.x, p.position.z)), i / 11.0f * spout->spread, 1e-4f);
    EXPECT_NEAR(p.position.y, p.yPos * 0.3f, 1e-4f);
  }
  // The easing grows tenfold from the first point to the tenth.
  EXPECT_NEAR(spout->points[0].easing, 2.2f, 1e-5f);
  EXPECT_NEAR(spout->points[9].easing, 22.0f, 1e-5f);
}

// Counts that content may leave at zero give an empty stream, never a division by zero.
TEST_F(SprinklerTest, ZeroCountsGiveAnEmptyStream) {
  struct Case {
    int pointCount, curveResolution, sides;
    int vertices;
  };
  // The vertex count is points × rings × sides when a tube can be built: 2 × 1 × 2 = 4 and 10 × 3
  // × 6 = 180. A single point has no length and a single side no surface, so both give 0, like the
  // zero counts.
  for (const Case c : {Case{0, 3, 6, 0}, Case{10, 0, 6, 0}, Case{10, 3, 0, 0}, Case{10, 3, 1, 0}, Case{1, 3, 6, 0},
                       Case{2, 1, 2, 4}, Case{10, 3, 6, 180}}) {
    SCOPED_TRACE(testing::Message() << c.pointCount << " points, " << c.curveResolution << " rings, " << c.sides
                                    << " sides");
    gt::MachineController* machine = Machine();
    slider->SetValue(1);
    GameObject* go = World::Create("Spout");
    go->AddComponent<render::MeshFilter>();
    auto* spout = go->AddComponent<gt::SprayPath>();
    spout->sprayMachine = machine;
    spout->pointCount = c.pointCount;
    spout->curveResolution = c.curveResolution;
    spout->sides = c.sides;
    spout->meshDrawActive = true;
    // A constant profile of 1 keeps the radius away from zero, so an empty mesh can only come from
    // the counts.
    spout->jetProfile = render::AnimationCurve::Constant(0, 1, 1);
    Runtime::Steps(3);
    const render::Mesh& mesh = *go->GetComponent<render::MeshFilter>()->mesh;
    EXPECT_EQ(mesh.vertexCount(), c.vertices);
    // One sum is enough: a NaN or infinity in any coordinate makes the whole sum non-finite.
    for (const Vec3& v : mesh.vertices) EXPECT_TRUE(std::isfinite(v.x + v.y + v.z));
    for (const gt::PathPoint& p : spout->points) EXPECT_TRUE(std::isfinite(p.position.x + p.position.y));
    World::Destroy(go);
    World::Destroy(&machine->gameObject());
    Runtime::Step();
  }
}

TEST_F(SprinklerTest, FiveSidesStepByNinetyDegreesSoTheFifthVertexRepeatsTheFirst) {
  GameObject* go = World::Create("Spout");
  auto* spout = go->AddComponent<gt::SprayPath>();
  // Five sides would suggest 72 degrees, but the step is 90, so index 4 comes round to 360 degrees
  // and falls on index 0.
  spout->sides = 5;
  const auto ring = spout->GetRingVerts(Vec3(0.0f), QuatIdentity(), 1.0f);
  ASSERT_EQ(ring.size(), 5u);
  EXPECT_NEAR(glm::distance(ring[1], Vec3(0, 1, 0)), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::distance(ring[4], ring[0]), 0.0f, 1e-6f);
}

TEST_F(SprinklerTest, TheExtrusionOfAStraightFourPointPathIsAFlatStripShortOfItsEnd) {
  GameObject* go = World::Create("Spout");
  go->AddComponent<render::MeshFilter>();
  auto* spout = go->AddComponent<gt::SprayPath>();
  spout->pointCount = 4;
  auto* extruder = go->AddComponent<gt::PathExtruder>();
  // The step lets the spout set up its points first. They are then overwritten with a straight
  // line along z, and the mesh is rebuilt at once so that no frame can move them.
  Runtime::Step();
  for (int i = 0; i < 4; ++i) spout->points[i].position = Vec3(0, 0, static_cast<float>(i));
  extruder->GenerateMesh();
  const render::Mesh& mesh = *go->GetComponent<render::MeshFilter>()->mesh;
  ASSERT_EQ(mesh.vertexCount(), 40);
  // Ten frames of four vertices leave nine gaps, each with three quads across: 9 × 3 × 6 = 162.
  EXPECT_EQ(mesh.triangles.size(), 162u);
  EXPECT_EQ(mesh.normals.size(), 40u);
  // The first frame at the first point, the strip reaching one unit to its side in the horizontal plane.
  EXPECT_NEAR(glm::distance(mesh.vertices[0], Vec3(0, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(mesh.vertices[1], Vec3(1, 0, 0)), 0.0f, 1e-5f);
  // The last frame at t = 0.9: 2.7 along, short of the last point at 3.
  EXPECT_NEAR(glm::distance(mesh.vertices[36], Vec3(0, 0, 2.7f)), 0.0f, 1e-4f);
  // Vertex 36 opens the tenth frame (9 × 4), and 37 is its neighbour one unit to the side.
  EXPECT_NEAR(glm::distance(mesh.vertices[37], Vec3(1, 0, 2.7f)), 0.0f, 1e-4f);
  for (const Vec3& n : mesh.normals) EXPECT_NEAR(glm::distance(n, Vec3(0, 1, 0)), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(mesh.uv[0].y, 0.0f);
  EXPECT_FLOAT_EQ(mesh.uv[39].y, 1.0f);
  // The first quad: (o + b, o + a, o + a + V) and (o + a + V, o + b + V, o + b).
  EXPECT_EQ(std::vector<int>(mesh.triangles.begin(), mesh.triangles.begin() + 6), (std::vector<int>{1, 0, 4, 4, 5, 1}));
  // One mesh, reused every frame.
  const render::Mesh* first = go->GetComponent<render::MeshFilter>()->mesh.get();
  // The mesh must be refilled in place: another pointer here would mean that a new one is made as
  // frames go by.
  Runtime::Step();
  EXPECT_EQ(go->GetComponent<render::MeshFilter>()->mesh.get(), first);

  // All frames at one place: the strip has no length to spread its texture along.
  for (int i = 0; i < 4; ++i) spout->points[i].position = Vec3(1, 1, 1);
  extruder->GenerateMesh();
  // With a total length of zero, dividing by it would give NaN; the coordinate has to be exactly 0
  // instead.
  for (const Vec2& uv : mesh.uv) EXPECT_EQ(uv.y, 0.0f);
}
