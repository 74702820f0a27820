// A renderer's whole list of materials: shared slots, own instances of every slot, and lists given whole.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine::render;

namespace {

using MaterialLists = test_support::DeviceTest;

// Makes a new material per call, so comparing references tells which one sits in a slot.
MaterialRef Named(const char* name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

}  // namespace

TEST_F(MaterialLists, EverySlotIsSharedUntilTheRendererAsksForItsOwnInstances) {
  auto* r = engine::World::Create("Target")->AddComponent<MeshRenderer>();
  EXPECT_TRUE(r->sharedMaterials().empty());
  EXPECT_TRUE(r->materials().empty());

  const MaterialRef body = Named("Body"), glass = Named("Glass");
  // Sharing stores the given references as they are, and the first slot is also what
  // sharedMaterial returns.
  r->SetSharedMaterials({body, glass});
  EXPECT_EQ(r->sharedMaterials(), (std::vector<MaterialRef>{body, glass}));
  EXPECT_EQ(r->sharedMaterial(), body);

  // Asking for own materials copies each slot and puts the copies in the renderer's list. From
  // here on sharedMaterials returns the copies too, which is why _Alpha reads 0.25 there at the
  // end while the original glass lacks it.
  const std::vector<Material*> own = r->materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]->name, "Body (Instance)");
  EXPECT_EQ(own[1]->name, "Glass (Instance)");
  own[1]->SetFloat("_Alpha", 0.25f);
  own[1]->renderQueue = 3000;
  EXPECT_FALSE(glass->HasProperty("_Alpha")) << "the shared material is left alone";
  EXPECT_EQ(glass->renderQueue, -1);
  // Compares pointers, so a second round of copying would fail even with equal contents.
  EXPECT_EQ(r->materials(), own) << "instances are made once";
  EXPECT_FLOAT_EQ(r->sharedMaterials()[1]->GetFloat("_Alpha"), 0.25f);
}

TEST_F(MaterialLists, AListGivenWholeIsUsedAsItIsAndSwappingListsSwapsWhatTheRendererShows) {
  auto* r = engine::World::Create("Target")->AddComponent<MeshRenderer>();
  const MaterialRef standard = Named("Standard"), transparent = Named("Transparent");
  // Unlike the shared list, this one is not copied when materials() is called: the pointers stay
  // those of the caller's materials, without an "(Instance)" twin. An empty list leaves no slots.
  r->SetMaterials({transparent});
  transparent->color = {1, 1, 1, 1};
  ASSERT_EQ(r->materials().size(), 1u);
  EXPECT_EQ(r->materials()[0], transparent.get());
  EXPECT_EQ(&r->material(), transparent.get());
  r->SetMaterials({standard});
  EXPECT_EQ(r->sharedMaterial(), standard);
  r->SetMaterials({});
  EXPECT_TRUE(r->materials().empty());
  // A missing slot is a fresh material, never none.
  r->SetMaterials({nullptr, standard});
  ASSERT_EQ(r->materials().size(), 2u);
  EXPECT_NE(r->materials()[0], nullptr);
}
