/*
 * Checks the path from a JSON data file to the application model and on to the bundles and
 * pictures that the model names. A DataLoader component announces the model once, and its routines
 * read a file and lay the parsed text over a model the test owns. Failures are looked for in two
 * places: the model must keep its earlier values, and the captured log must carry the error. The
 * last tests go further, loading the repository's own data folder and checking how picture paths
 * are built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/application_data.hpp"
#include "content/authored_image_path.hpp"
#include "content/data_loader.hpp"
#include "engine/bundles.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "scenes/scenes.hpp"
#include "tests/support/scratch_dir.hpp"

namespace gt = com::kelvane::glowtide;
namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for each test, so the log sink and the scratch folder start
// fresh. The runtime is shared by the whole process, which is why it is reset both before and
// after.
class DataLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::log::SetSink(sink);
  }
  void TearDown() override {
    // The reset comes while the sink is still installed, so anything logged during it is still
    // captured.
    engine::Runtime::Reset();
    engine::log::SetSink(nullptr);
  }
  std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
  glowtide::testing::ScratchDir scratch;
};

}  // namespace

TEST_F(DataLoaderTest, AnnouncesTheModelOnceAtTheEndOfTheFirstFrame) {
  int heard = 0;
  // The handle holds the subscription, and resetting it further down is what disconnects the
  // counter.
  auto connection = gt::DataLoader::OnDataLoaded.Connect([&] { ++heard; });
  auto* loader = engine::World::Create("Loader")->AddComponent<gt::DataLoader>();
  EXPECT_TRUE(loader->forceLocal);
  engine::Runtime::Step();
  EXPECT_EQ(heard, 1);
  // A second Init on a loader that has already announced must stay silent, however many frames
  // follow.
  loader->Init();
  engine::Runtime::Steps(3);
  EXPECT_EQ(heard, 1);
  // Nobody listening: the end of the first frame passes without effect.
  connection.Reset();
  engine::World::Create("Other")->AddComponent<gt::DataLoader>();
  engine::Runtime::Step();
  EXPECT_EQ(heard, 1);
}

TEST_F(DataLoaderTest, ATextOverwritesTheFieldsItNamesAndKeepsTheRest) {
  gt::ApplicationData model;
  // These two fields are absent from the text below, so they must come out unchanged.
  model.deepLinkId = "kept";
  model.herosPath = "Heros/";
  // The list holds three entries, but the bare 7 is not an object and is skipped, so "b" ends up
  // at index 1 and the size is 2.
  ASSERT_TRUE(gt::OverwriteApplicationData(model, R"({
      "videoCaptureQuality": 480, "thumbsPath": "T/",
      "content": [{"id": "a", "contentType": 1, "locked": true, "scaleInit": 1.5, "markerIdList": ["m1", "m2"]},
                  7, {"id": "b"}]})"));
  EXPECT_EQ(model.videoCaptureQuality, 480);
  EXPECT_EQ(model.thumbsPath, "T/");
  EXPECT_EQ(model.herosPath, "Heros/");
  EXPECT_EQ(model.deepLinkId, "kept");
  ASSERT_EQ(model.content.size(), 2u);
  EXPECT_EQ(model.content[0]->id, "a");
  EXPECT_EQ(model.content[0]->contentType, 1);
  EXPECT_TRUE(model.content[0]->locked);
  EXPECT_FLOAT_EQ(model.content[0]->scaleInit, 1.5f);
  EXPECT_EQ(model.content[0]->extras().markerIdList, (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(model.content[1]->id, "b");

  // An empty text, an array, a cut-off object and a bare string are all refused. The cut-off one
  // already names "content", so a reader that emptied the list before the parse succeeded would
  // fail the size check.
  for (const char* bad : {"", "[1,2]", "{\"content\":", "\"text\""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(gt::OverwriteApplicationData(model, bad));
    EXPECT_EQ(model.content.size(), 2u);
  }
}

TEST_F(DataLoaderTest, TheFileRoutineReadsTheModelAndAMissingFileIsLogged) {
  scratch.Write("Data/glowTideData.json", R"({"maxVideoDuration": 12})");
  // The local routine looks for Data/glowTideData.json below this path, so it must be set before
  // the routine starts.
  engine::paths::SetStreamingAssetsPath(scratch.path().string());
  gt::ApplicationData model;
  auto* loader = engine::World::Create("Loader")->AddComponent<gt::DataLoader>(&model);
  loader->StartRoutine(loader->LoadApplicationDataFromLocal());
  engine::Runtime::Steps(2);
  EXPECT_EQ(model.maxVideoDuration, 12);
  EXPECT_TRUE(sink->Contains("LoadApplicationDataFromLocal"));

  // No frame is stepped before the check: the failure is logged while StartRoutine is still
  // running the routine.
  loader->StartRoutine(loader->LoadApplicationDataFromPath((scratch.path() / "missing.json").string()));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "LoadApplicationDataFromRemote failed: " +
                                                          (scratch.path() / "missing.json").string() + "\n"));
  EXPECT_FALSE(gt::LoadAuthoredApplicationData(model, scratch.path() / "nowhere"));
  EXPECT_EQ(model.maxVideoDuration, 12);
}

TEST_F(DataLoaderTest, AnEmptyDataFileOrAFolderInItsPlaceIsLoggedAsUnreadableAndLeavesTheModel) {
  scratch.Write("empty.json", "");
  // A folder passes a plain existence test, so this case is only caught when the read itself is
  // checked.
  fs::create_directories(scratch.path() / "folder.json");
  for (const char* name : {"empty.json", "folder.json"}) {
    SCOPED_TRACE(name);
    sink->Clear();
    gt::ApplicationData model;
    // The default is read from the model rather than written out here, so the test holds if the
    // default changes.
    const int before = model.maxVideoDuration;
    auto* loader = engine::World::Create("Loader")->AddComponent<gt::DataLoader>(&model);
    const std::string path = (scratch.path() / name).string();
    loader->StartRoutine(loader->LoadApplicationDataFromPath(path));
    engine::Runtime::Steps(2);
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error,
                               "LoadApplicationDataFromRemote failed: " + path + "\ncannot read the file"));
    EXPECT_EQ(model.maxVideoDuration, before);
    // The loader points at this pass's model, so it has to go before the model leaves scope.
    engine::World::DestroyImmediate(&loader->gameObject());
  }
}

TEST_F(DataLoaderTest, ShippedContentNamesBundlesTemplatesAndPicturesThatExist) {
  const fs::path data = fs::path(GLOWTIDE_SOURCE_DIR) / "data";
  engine::paths::SetStreamingAssetsPath(data.string());
  // Templates::Has below answers from what is registered here; without these calls no unlocked
  // entry would find its template.
  gt::RegisterContentTemplates();
  gt::RegisterEffectTemplates();
  gt::ApplicationData model;
  ASSERT_TRUE(gt::LoadAuthoredApplicationData(model, data));
  // With an empty list the loop would check nothing and still pass.
  ASSERT_FALSE(model.content.empty());

  engine::bundles::Manager manager(data.string());
  const auto setup = manager.Initialize();
  // Manager operations finish during a frame, so their results are read only after a step.
  engine::Runtime::Step();
  ASSERT_FALSE(setup->failed);
  for (const auto& meta : model.content) {
    SCOPED_TRACE(meta->id);
    EXPECT_TRUE(manager.manifest()->Contains(meta->extras().assetBundle));
    const auto bundle = manager.LoadBundleAsync(meta->extras().assetBundle);
    engine::Runtime::Step();
    ASSERT_TRUE(bundle->bundle);
    bool hasTemplate = false;
    // One asset is enough: its extension must be the template one and its stem a registered
    // template.
    for (const auto& asset : bundle->bundle->GetAllAssetNames())
      if (engine::bundles::ExtensionOf(asset) == engine::bundles::kTemplateExtension)
        hasTemplate = hasTemplate || engine::Templates::Has(engine::bundles::StemOf(asset));
    // A game still to come (locked) has nothing to place; everything else brings its template.
    EXPECT_EQ(hasTemplate, !meta->locked);

    // A thumbnail is required of each entry, while a hero picture is checked only where one is
    // named.
    std::vector<std::optional<std::string>> pictures = {gt::AuthoredThumbPath(model, meta->thumb)};
    if (!meta->extras().hero.empty()) pictures.push_back(gt::AuthoredHeroPath(model, meta->extras().hero));
    for (const auto& path : pictures) {
      ASSERT_TRUE(path.has_value());
      const engine::image::Texture picture = engine::image::DecodeFile(*path);
      // The picture must be taller than the placeholder, so a placeholder cannot pass for the real
      // one.
      EXPECT_GT(picture.height, engine::image::kPlaceholderSize) << *path;
    }
  }
}

TEST_F(DataLoaderTest, PicturePathsStayInsideTheDataFolder) {
  engine::paths::SetStreamingAssetsPath("/ro");
  EXPECT_EQ(gt::AuthoredImagePath("Images/Thumbs/", "a.png"), "/ro/Images/Thumbs/a.png");
  gt::ApplicationData model;
  EXPECT_EQ(gt::AuthoredHeroPath(model, "h.png"), "/ro/Images/Heros/h.png");
  // A name must be a single path part: "sub/a.png" is refused although it would stay inside the
  // folder. The last two pairs have a plain name but a folder that climbs out or is absolute.
  const std::pair<const char*, const char*> refused[] = {
      {"Images/Thumbs/", "../secret.png"}, {"Images/Thumbs/", "sub/a.png"}, {"Images/Thumbs/", "sub\\a.png"},
      {"Images/Thumbs/", ".."},            {"../", "a.png"},                {"/etc/", "a.png"},
  };
  for (const auto& [folder, name] : refused) {
    SCOPED_TRACE(std::string(folder) + name);
    sink->Clear();
    EXPECT_FALSE(gt::AuthoredImagePath(folder, name).has_value());
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "refused"));
  }
}
