// Freeing unused assets: what only a cache holds goes, what is in use stays, and the calls are counted.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine;

namespace {

using AssetsTest = test_support::DeviceTest;

// An asset that owns a cache of its own, as a loaded bundle keeps its pictures.
struct Pack {
  assets::AssetCache<image::Texture> pictures;
};

}  // namespace

TEST_F(AssetsTest, ATextureInUseSurvivesAnUnloadAndOneOnlyTheCacheHoldsIsDropped) {
  assets::AssetCache<image::Texture> textures;
  textures.Put("shown", render::NewTexture(4, 4, {1, 0, 0, 1}));
  textures.Put("unused", render::NewTexture(4, 4, {0, 1, 0, 1}));
  auto* renderer = World::Create("Badge")->AddComponent<render::SpriteRenderer>();
  renderer->sprite = render::Sprite::Create(textures.Find("shown"), {0, 0, 4, 4});
  const std::weak_ptr<image::Texture> unused = textures.Find("unused");

  EXPECT_EQ(assets::UnloadUnusedAssetsCalls(), 0);
  assets::UnloadUnusedAssets();
  EXPECT_EQ(assets::UnloadUnusedAssetsCalls(), 1);
  ASSERT_TRUE(textures.Find("shown"));
  EXPECT_EQ(textures.Find("shown"), renderer->sprite->texture);
  EXPECT_FALSE(textures.Find("unused"));
  EXPECT_TRUE(unused.expired()) << "nothing else held it";

  // Once the sprite is gone, the next unload drops that texture too.
  renderer->sprite.reset();
  assets::UnloadUnusedAssets();
  EXPECT_EQ(textures.size(), 0u);
  EXPECT_EQ(assets::UnloadUnusedAssetsCalls(), 2);
}

TEST_F(AssetsTest, AnUnloadThatFreesACacheOfCachesIsSafeAndTheCountRestartsWithTheEngine) {
  assets::AssetCache<Pack> packs;
  auto pack = std::make_shared<Pack>();
  pack->pictures.Put("logo", render::NewTexture(2, 2));
  packs.Put("pack", pack);
  pack.reset();
  // Registered after `packs`, the pack's own cache is gone by the time its turn would come.
  assets::UnloadUnusedAssets();
  EXPECT_EQ(packs.size(), 0u);
  Runtime::Reset();
  EXPECT_EQ(assets::UnloadUnusedAssetsCalls(), 0);
}
