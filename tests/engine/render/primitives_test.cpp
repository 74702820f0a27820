#include <gtest/gtest.h>

#include <vector>

#include "engine/render/primitives.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine::render;
using engine::Vec3;

namespace {

struct ShapeCase {
  PrimitiveType type;
  Vec3 size;
  Vec3 bounds;  // what the mesh's bounds measure
  bool flat;
};

class PrimitivesTest : public test_support::DeviceTest {};

}  // namespace

// Every face of a closed shape looks away from its centre; a flat shape is as whole seen from below as from
// above: as many faces, and as much of it, look down as up.
TEST_F(PrimitivesTest, EachShapeFillsItsSizeAndItsFacesLookOutwards) {
  const ShapeCase cases[] = {
      {PrimitiveType::Box, {1, 2, 3}, {1, 2, 3}, false},
      {PrimitiveType::Sphere, {2, 1, 2}, {2, 1, 2}, false},
      {PrimitiveType::Cylinder, {0.5f, 2, 0.5f}, {0.5f, 2, 0.5f}, false},
      {PrimitiveType::Capsule, {0.5f, 2, 0.5f}, {0.5f, 2, 0.5f}, false},
      {PrimitiveType::Capsule, {1, 0.5f, 1}, {1, 0.5f, 1}, false},  // shorter than wide: only its two ends
      {PrimitiveType::Plane, {2, 0, 3}, {2, 0, 3}, true},
      {PrimitiveType::Ring, {2, 0.25f, 2}, {2, 0, 2}, true},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const MeshRef mesh = PrimitiveMesh(c.type, c.size);
    ASSERT_FALSE(mesh->triangles.empty());
    ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(mesh->bounds().size()[axis], c.bounds[axis], 1e-4f);
    int up = 0, down = 0;
    float upArea = 0.0f, downArea = 0.0f;
    for (std::size_t i = 0; i < mesh->triangles.size(); i += 3) {
      ASSERT_TRUE(mesh->IsValidTriangle(static_cast<int>(i)));
      const Vec3 a = mesh->vertices[mesh->triangles[i]], b = mesh->vertices[mesh->triangles[i + 1]],
                 d = mesh->vertices[mesh->triangles[i + 2]];
      const Vec3 n = glm::cross(b - a, d - a);
      if (c.flat) {
        (n.y > 0 ? up : down)++;
        (n.y > 0 ? upArea : downArea) += 0.5f * glm::length(n);
      } else
        EXPECT_GT(glm::dot(n, (a + b + d) / 3.0f), 0.0f) << "triangle " << i / 3;
    }
    if (c.flat) {
      EXPECT_EQ(up, down);
      EXPECT_GT(upArea, 0.0f);
      EXPECT_NEAR(upArea, downArea, 1e-5f);
    }
  }
  EXPECT_NEAR(static_cast<int>(PrimitiveMesh(PrimitiveType::Sphere)->triangles.size()) / 3, 500, 50);
}

TEST_F(PrimitivesTest, AnObjectGetsTheShapeInItsOwnMaterialOfTheColour) {
  engine::GameObject* go = engine::World::Create("Ball");
  MeshRenderer* first = AddPrimitive(*go, PrimitiveType::Sphere, Vec3(0.3f), {1, 0, 0, 1});
  MeshRenderer* second = AddPrimitive(*go, PrimitiveType::Box, Vec3(0.3f), {0, 0, 1, 1});
  EXPECT_EQ(first, second);  // the object keeps its renderer
  EXPECT_EQ(go->GetComponents<MeshFilter>().size(), 1u);
  EXPECT_EQ(go->GetComponent<MeshFilter>()->mesh->name, "Box");
  ASSERT_TRUE(second->sharedMaterial());
  EXPECT_EQ(second->sharedMaterial()->color, (engine::Color{0, 0, 1, 1}));
  // The colour must arrive through the shared material, without a private copy for this renderer.
  EXPECT_FALSE(second->HasOwnMaterial());
}

// A triangle naming a vertex the mesh lacks (past its end, or negative) adds nothing to any vertex's normal.
TEST_F(PrimitivesTest, NormalsComeFromTheTrianglesWhoseVerticesAllExist) {
  const std::vector<int> goodOnly = {0, 1, 2};
  const std::vector<int> withBad[] = {{0, 1, 2, 0, 1, 3}, {0, 1, 2, 2, -1, 0}, {3, 0, 1, 0, 1, 2, 1, 2, 9}};
  const auto normalsOf = [](const std::vector<int>& triangles) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh.triangles = triangles;
    mesh.RecalculateNormals();
    return mesh.normals;
  };
  const std::vector<Vec3> expected = normalsOf(goodOnly);
  ASSERT_EQ(expected.size(), 3u);
  for (const Vec3& n : expected) EXPECT_NEAR(glm::length(n), 1.0f, 1e-6f);
  for (const std::vector<int>& triangles : withBad) {
    SCOPED_TRACE(::testing::PrintToString(triangles));
    EXPECT_EQ(normalsOf(triangles), expected);
  }
}
