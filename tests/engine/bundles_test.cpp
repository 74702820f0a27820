/*
 * Checks how manifest and bundle texts are parsed, then drives a bundle manager over files written
 * to a scratch directory. Each load request hands back an operation object at once, and that
 * object settles on the next Runtime::Step, as done or as failed. The manager is initialized
 * first, because the manifest it reads decides which bundle names may be loaded; a loaded bundle
 * then hands out templates. The runtime and the log sink are shared state, so the manager test
 * resets both when it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/bundles.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/scratch_dir.hpp"

using namespace engine::bundles;

TEST(BundleFormat, ManifestAndBundleTextsParseOrSayWhyNot) {
  std::string error;
  // The input mixes a comment, a blank line, a CRLF ending, indentation and a repeated name; a, b,
  // a comes out as a, b, in order of first mention.
  auto manifest = Manifest::Parse("# shipped\n\nglowtide-manifest 1\r\nbundle a\n  bundle b  \nbundle a\n", error);
  ASSERT_TRUE(manifest.has_value()) << error;
  EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(manifest->Contains("b"));
  EXPECT_FALSE(manifest->Contains("c"));

  auto bundle = Bundle::Parse("a", "glowtide-bundle 1\nasset Assets/X/Pic.png\nasset Assets/X/Game.template\n", error);
  ASSERT_TRUE(bundle.has_value()) << error;
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Assets/X/Pic.png", "Assets/X/Game.template"}));
  // An asset is found by its bare stem as well as by its full path.
  EXPECT_TRUE(bundle->Contains("Game"));
  EXPECT_TRUE(bundle->Contains("Assets/X/Pic.png"));
  EXPECT_EQ(StemOf("Assets/X/Game.template"), "Game");
  EXPECT_EQ(ExtensionOf("Assets/X/Game.template"), ".template");

  for (const char* text : {"", "bundle a\n", "glowtide-manifest 2\n", "glowtide-manifest 1\nbundle ../x\n",
                           "glowtide-manifest 1\nbundle sub/x\n", "glowtide-manifest 1\nasset a\n",
                           "glowtide-manifest 1\nbundle\n"}) {
    SCOPED_TRACE(text);
    // Cleared on each pass so that a message left by the previous text cannot satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(Manifest::Parse(text, error).has_value());
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(Bundle::Parse("a", "glowtide-bundle 1\nasset\n", error).has_value());
  EXPECT_FALSE(Bundle::Parse("a", "glowtide-manifest 1\n", error).has_value());
}

TEST(BundleManager, LoadsCompleteOnTheNextFrameAndRefusalsAreLogged) {
  engine::Runtime::Reset();
  auto sink = std::make_shared<engine::CaptureSink>();
  engine::log::SetSink(sink);
  glowtide::testing::ScratchDir dir;
  dir.Write("AssetBundles/AssetBundles.manifest", "glowtide-manifest 1\nbundle good\nbundle gone\n");
  dir.Write("AssetBundles/good.bundle",
            "glowtide-bundle 1\nasset A/Pic.png\nasset A/Known.template\nasset A/Unknown.template\n");
  engine::Templates::Register("Known", [](engine::GameObject&) {});

  Manager manager(dir.path().string());
  EXPECT_EQ(manager.manifest(), nullptr);
  const auto setup = manager.Initialize();
  EXPECT_FALSE(setup->isDone);
  engine::Runtime::Step();
  ASSERT_TRUE(setup->isDone);
  EXPECT_FALSE(setup->failed);
  ASSERT_NE(manager.manifest(), nullptr);

  const auto good = manager.LoadBundleAsync("good");
  const auto gone = manager.LoadBundleAsync("gone");          // listed, but no file
  const auto unlisted = manager.LoadBundleAsync("elsewhere");  // not in the manifest
  engine::Runtime::Step();
  ASSERT_TRUE(good->bundle);
  EXPECT_TRUE(gone->failed);
  EXPECT_TRUE(unlisted->failed);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "'elsewhere' is not in the manifest"));
  EXPECT_EQ(manager.LoadedBundleCount(), 1);

  const auto known = good->bundle->LoadTemplateAsync("Known");
  // Three ways to fail: Unknown is listed but not registered with Templates, Pic is listed but is
  // not a .template asset, and Nothing is not in the bundle.
  const auto unknown = good->bundle->LoadTemplateAsync("Unknown");
  const auto picture = good->bundle->LoadTemplateAsync("Pic");
  const auto absent = good->bundle->LoadTemplateAsync("Nothing");
  engine::Runtime::Step();
  EXPECT_EQ(known->templateName, "Known");
  for (const auto& failed : {unknown, picture, absent}) {
    EXPECT_TRUE(failed->isDone && failed->failed);
    EXPECT_EQ(failed->templateName, "");
  }
  manager.UnloadBundle(good->bundle);
  EXPECT_EQ(manager.LoadedBundleCount(), 0);
  // Unloading lowers the bundle count but leaves the registered template in place.
  EXPECT_TRUE(engine::Templates::Has("Known"));

  Manager empty((dir.path() / "nowhere").string());
  const auto missing = empty.Initialize();
  engine::Runtime::Step();
  EXPECT_TRUE(missing->failed);
  EXPECT_EQ(empty.manifest(), nullptr);
  engine::Runtime::Reset();
  engine::log::SetSink(nullptr);
}
