/*
 * The asset loader is run against small bundle files and a manifest written to a scratch
 * directory, from start-up through loads on demand. The fixture fills a model with records that
 * each stand for one situation, and listens to the loader's signals, keeping counts and times. A
 * test starts the loader, steps frames until the assets are announced, and then checks the model's
 * lists, the template names put into the records and the timing of the preloader. The records are
 * shared with the model, so what the loader writes into them is visible through the fixture's own
 * members.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/asset_loader.hpp"
#include "content/bundle_data.hpp"
#include "content/data_loader.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "scenes/scenes.hpp"
#include "tests/support/scratch_dir.hpp"

namespace gt = com::kelvane::glowtide;
using gt::AssetLoader;
using gt::BundleMetaRef;

namespace {

// The time bounds below are counted in frames of this length; three of them are 0.05 s.
constexpr double kFrame = 1.0 / 60.0;

// Leaves objectTemplate empty, so a name found there later was put in by a load.
BundleMetaRef Record(const std::string& id, gt::Content::ContentTypes kind, const std::string& bundle,
                     bool locked = false) {
  auto meta = std::make_shared<gt::BundleMeta>();
  meta->id = id;
  meta->contentType = static_cast<std::int32_t>(kind);
  meta->SetExtra(&gt::BundleMeta::Extras::assetBundle, bundle);
  meta->locked = locked;
  return meta;
}

class AssetLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::log::SetSink(sink);
    engine::paths::SetStreamingAssetsPath(scratch.path().string());
    // Registered after the reset; the test that resets the runtime again midway also registers
    // them again.
    gt::RegisterContentTemplates();
    // The text file ahead of the template makes the loader pick the template out of several
    // assets.
    WriteBundle("games_a", {"Assets/A/Readme.txt", "Assets/A/BaseballGame.template"});
    WriteBundle("games_locked", {"Assets/L/WhackAMoleGame.template"});
    WriteBundle("games_empty", {"Assets/E/Picture.png"});
    WriteBundle("dos_a", {"Assets/D/BasketballDosGame.template"});
    WriteBundle("stickers_a", {"Assets/S/AuthoredSticker.template"});
    // games_missing is absent here and has no bundle file either, whereas games_empty is listed
    // but holds no template. The two cases lead to different results below.
    scratch.Write("AssetBundles/AssetBundles.manifest",
                  "glowtide-manifest 1\nbundle games_a\nbundle games_locked\nbundle games_empty\nbundle dos_a\n"
                  "bundle stickers_a\n");
    model.content = {game, missing, locked, noTemplate, dos, sticker};
    connections.push_back(AssetLoader::OnAssetsLoaded.Connect([this] { ++assetsLoaded; }));
    connections.push_back(AssetLoader::OnAssetLoadStarted.Connect([this](const BundleMetaRef&) { started = Now(); }));
    connections.push_back(AssetLoader::OnAssetLoadFinished.Connect([this] { finished = Now(); }));
    connections.push_back(AssetLoader::OnAssetLoadCancelled.Connect([this] { ++cancelled; }));
  }
  void TearDown() override {
    // The callbacks capture the fixture and the signals belong to the class, not to one loader, so
    // the connections are dropped while the fixture still exists.
    connections.clear();
    engine::Runtime::Reset();
    engine::log::SetSink(nullptr);
  }

  void WriteBundle(const std::string& name, const std::vector<std::string>& assets) {
    std::string text = "glowtide-bundle 1\n";
    // The bundle format is a header line and then one line per asset, such as "asset
    // Assets/E/Picture.png".
    for (const auto& a : assets) text += "asset " + a + "\n";
    scratch.Write("AssetBundles/" + name + ".bundle", text);
  }
  static double Now() { return engine::time::Time(); }

  // The first scene's start-up pair: the data loader announces the model at the end of the first frame.
  AssetLoader* Start(bool preload = false) {
    auto* go = engine::World::Create("Loader");
    go->AddComponent<gt::DataLoader>(&model);
    loader = go->AddComponent<AssetLoader>(&model, preload);
    return loader;
  }
  void RunUntilAssetsLoaded() {
    // Waits at most 30 frames and stops at the first announcement. Requiring exactly 1 catches
    // both a signal that never came and one raised twice in the same frame.
    for (int i = 0; i < 30 && assetsLoaded == 0; ++i) engine::Runtime::Step();
    ASSERT_EQ(assetsLoaded, 1);
  }
  // Loads on demand; the completion time, if it came within `seconds`.
  std::optional<double> LoadAndWait(const BundleMetaRef& meta, double seconds) {
    std::optional<double> completed;
    loader->LoadBundleWithMeta(meta, [&](const BundleMetaRef& m) {
      // Compares pointers: the completion must hand back the very record asked for, not an equal
      // copy.
      EXPECT_EQ(m, meta);
      completed = Now();
    });
    // Choose a time longer than the load takes. Kinds with a preloader need about 2.2 s and are
    // given 3, while the others finish within a few frames and are given 0.5.
    engine::Runtime::RunSeconds(seconds);
    return completed;
  }
  // Keeps the list's order, so comparisons with the result check the order as well as the members.
  static std::vector<std::string> Ids(const gt::BundleMetaList& list) {
    std::vector<std::string> ids;
    for (const auto& m : list) ids.push_back(m->id);
    return ids;
  }

  glowtide::testing::ScratchDir scratch;
  std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
  gt::ApplicationData model;
  BundleMetaRef game = Record("g1", gt::Content::ContentTypes::Interactive, "games_a");
  BundleMetaRef missing = Record("g_missing", gt::Content::ContentTypes::Interactive, "games_missing");
  // Locked, with lockedVisible left at its default, which makes this the hidden game that must
  // stay out of the list.
  BundleMetaRef locked = Record("g_locked", gt::Content::ContentTypes::Interactive, "games_locked", true);
  BundleMetaRef noTemplate = Record("g_empty", gt::Content::ContentTypes::Interactive, "games_empty");
  BundleMetaRef dos = Record("dos1", gt::Content::ContentTypes::DayOfShow, "dos_a");
  BundleMetaRef sticker = Record("s1", gt::Content::ContentTypes::Sticker, "stickers_a");
  AssetLoader* loader = nullptr;
  std::vector<engine::Connection> connections;
  int assetsLoaded = 0;
  int cancelled = 0;
  // Optional, so that a signal never raised is distinct from one raised at time 0.
  std::optional<double> started;
  std::optional<double> finished;
};

}  // namespace

TEST_F(AssetLoaderTest, StartUpListsTheRecordsWhoseBundlesTheManifestHasWithoutLoadingThem) {
  Start();
  engine::Runtime::Step();
  // The first frame only announces the data; the assets follow in a later one.
  EXPECT_EQ(assetsLoaded, 0);
  RunUntilAssetsLoaded();
  // g_empty is listed because start-up checks only that the manifest names the bundle, not that it
  // holds a template. g_missing is left out because the manifest does not name its bundle.
  EXPECT_EQ(Ids(model.gamesList), (std::vector<std::string>{"g1", "g_empty"}));  // not the locked, hidden one
  EXPECT_EQ(Ids(model.dayOfShowList), std::vector<std::string>{"dos1"});
  EXPECT_EQ(Ids(*model.oldStickersList[0]), std::vector<std::string>{"s1"});
  EXPECT_EQ(game->objectTemplate, "");
  EXPECT_TRUE(sink->Contains("***=>AssetLoader::CreateBundleMetaList"));

  // Raised once per process: a second start and more frames add nothing.
  loader->Init();
  engine::Runtime::Steps(10);
  EXPECT_EQ(assetsLoaded, 1);
}

TEST_F(AssetLoaderTest, PreloadTakesEveryTemplateOutOfItsBundleAndTheCopiesCarryTheRecord) {
  Start(/*preload=*/true);
  RunUntilAssetsLoaded();
  EXPECT_TRUE(sink->Contains("***=>AssetLoader::LoadBundles"));
  // The template name is the asset's file name without folder and extension:
  // Assets/A/BaseballGame.template gives BaseballGame.
  EXPECT_EQ(game->objectTemplate, "BaseballGame");
  EXPECT_EQ(dos->objectTemplate, "BasketballDosGame");
  EXPECT_EQ(noTemplate->objectTemplate, "");
  // Preloading opens the bundles, so g_empty, which a plain start-up lists, drops out here for
  // want of a template.
  EXPECT_EQ(Ids(model.gamesList), std::vector<std::string>{"g1"});
  EXPECT_EQ(loader->bundleManager->LoadedBundleCount(), 0);  // only templates stay

  engine::GameObject* copy = engine::Templates::Instantiate(game->objectTemplate);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetComponent<gt::GameData>(), nullptr);
  // Pointer equality again: the copy refers to the model's own record, so later changes to that
  // record are seen through the copy.
  EXPECT_EQ(copy->GetComponent<gt::GameData>()->meta(), game);
  EXPECT_EQ(engine::Templates::Instantiate(sticker->objectTemplate)->GetComponent<gt::StickerData>()->meta(), sticker);
}

TEST_F(AssetLoaderTest, OnDemandLoadsShowThePreloaderForTheirKindsOnly) {
  Start();
  RunUntilAssetsLoaded();
  struct Row {
    BundleMetaRef meta;
    bool startEvent;
    bool preloader;
    const char* templateName;
  };
  const Row rows[] = {
      {game, true, true, "BaseballGame"},
      {dos, false, false, "BasketballDosGame"},
      // A preloader kind whose bundle is missing still waits out the preloader, with no start event.
      {missing, false, true, ""},
      {noTemplate, true, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.meta->id);
    // The times outlive a row, so without these resets a row that raises no signal would pass or
    // fail on the previous row's values.
    started.reset();
    finished.reset();
    const double asked = Now();
    const auto completed = LoadAndWait(row.meta, 3.0);
    ASSERT_TRUE(completed.has_value());
    EXPECT_EQ(row.meta->objectTemplate, row.templateName);
    EXPECT_EQ(started.has_value(), row.startEvent);
    if (row.startEvent) {
      // Exact equality, because the start signal must come before the clock moves on from the
      // request.
      EXPECT_DOUBLE_EQ(*started, asked);
    }
    // Ends the test on a mismatch, since the branch below dereferences the time.
    ASSERT_EQ(finished.has_value(), row.preloader);
    if (row.preloader) {
      // 2 s after the template was taken (a few frames at most after the request), then 0.2 s more.
      EXPECT_GE(*finished - asked, 2.0 - 1e-9);
      // At most 2.05 s after the request; the 1e-9 absorbs rounding in the summed frame times.
      EXPECT_LE(*finished - asked, 2.0 + 3 * kFrame + 1e-9);
      EXPECT_NEAR(*completed - *finished, 0.2, 1e-9);
    } else {
      EXPECT_LE(*completed - asked, 3 * kFrame + 1e-9);
    }
  }
}

TEST_F(AssetLoaderTest, StopAllLoadsCancelsWithoutCompletingAndLoadsWorkAfterwards) {
  Start();
  RunUntilAssetsLoaded();
  bool completed = false;
  loader->LoadBundleWithMeta(game, [&](const BundleMetaRef&) { completed = true; });
  // One second in, the preloader is still holding the load back, so the stop falls in the middle
  // of it.
  engine::Runtime::RunSeconds(1.0);
  loader->StopAllLoads();
  EXPECT_EQ(cancelled, 1);
  // Runs well past the 2.2 s at which the load would have completed, so a late completion would be
  // noticed.
  engine::Runtime::RunSeconds(3.0);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(finished.has_value());
  EXPECT_EQ(assetsLoaded, 1);  // the start-up preload had finished: nothing more

  EXPECT_TRUE(LoadAndWait(dos, 0.5).has_value());
}

TEST_F(AssetLoaderTest, StopAllLoadsDuringTheStartUpPreloadStillAnnouncesTheAssetsOnce) {
  Start(/*preload=*/true);
  engine::Runtime::Step();  // the data-loaded signal starts the preload
  loader->StopAllLoads();
  EXPECT_EQ(cancelled, 1);
  // No frame has passed since the stop, so the announcement must come from inside StopAllLoads().
  // The 30 frames that follow show that the interrupted preload does not announce a second time.
  EXPECT_EQ(assetsLoaded, 1);
  engine::Runtime::Steps(30);
  EXPECT_EQ(assetsLoaded, 1);
  // The manifest arrived all the same: on-demand loads work.
  EXPECT_TRUE(LoadAndWait(dos, 0.5).has_value());
  EXPECT_EQ(dos->objectTemplate, "BasketballDosGame");
}

TEST_F(AssetLoaderTest, WithoutAReadableManifestStartUpGoesOnAndLoadsCompleteUnchanged) {
  // The empty string stands for no manifest at all and makes the loop delete the file; the other
  // text is a manifest with the wrong header.
  for (const char* manifest : {"", "not a manifest\n"}) {
    SCOPED_TRACE(manifest);
    engine::Runtime::Reset();
    gt::RegisterContentTemplates();
    // Without this the errors logged in the first round would satisfy the checks of the second.
    // The count goes back to 0 for a similar reason, as RunUntilAssetsLoaded() accepts exactly one
    // announcement.
    sink->Clear();
    assetsLoaded = 0;
    if (*manifest == '\0')
      std::filesystem::remove(scratch.path() / "AssetBundles/AssetBundles.manifest");
    else
      scratch.Write("AssetBundles/AssetBundles.manifest", manifest);
    model.gamesList.clear();
    Start();
    RunUntilAssetsLoaded();
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "the asset bundle manager failed to start"));
    EXPECT_TRUE(model.gamesList.empty());

    finished.reset();
    const auto completed = LoadAndWait(game, 3.0);
    ASSERT_TRUE(completed.has_value());
    // A load that can find nothing still goes through the preloader and completes, leaving the
    // record without a template.
    EXPECT_TRUE(finished.has_value());
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "Can't find manifest"));
    EXPECT_EQ(game->objectTemplate, "");
  }
}

TEST_F(AssetLoaderTest, ALockedHiddenGameJoinsTheGamesListOnlyOnceUnlocked) {
  Start();
  RunUntilAssetsLoaded();
  ASSERT_TRUE(LoadAndWait(locked, 3.0).has_value());
  EXPECT_EQ(locked->objectTemplate, "WhackAMoleGame");
  // Loading gave the locked game its template but did not list it.
  EXPECT_EQ(Ids(model.gamesList), (std::vector<std::string>{"g1", "g_empty"}));
  locked->locked = false;
  // The list gains the game through this second load, which appends it after the two already
  // there.
  ASSERT_TRUE(LoadAndWait(locked, 3.0).has_value());
  EXPECT_EQ(Ids(model.gamesList), (std::vector<std::string>{"g1", "g_empty", "g_locked"}));
}
