/*
 * Drives the debug menu and the developer operations of a booted bridge through simulated touches,
 * host messages and direct calls. Results are read from the menu object's active state, the stored
 * "showDebug" value, the content model's lists and the files on disk. The touch tests and the
 * content tests boot during SetUp, while the start-up tests call Boot themselves because the
 * editor flag and stored settings must be in place first. Touch input and scene loads take effect
 * only as frames are stepped, so the helpers step the runtime after changing input.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/app_data_file.hpp"
#include "content/application_data.hpp"
#include "engine/input.hpp"
#include "engine/paths.hpp"
#include "engine/ui/canvas_group.hpp"
#include "tests/bridge/bridge_fixture.hpp"

namespace {

class DebugMenuTest : public bridge_test::BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    Boot();
  }
  // Uses finger ids 0 to count - 1, so LiftFingers needs the same count or some touches stay down.
  void FingersDown(int count) {
    for (int i = 0; i < count; ++i) engine::input::FingerDown(i, {100.0f * static_cast<float>(i + 1), 500.0f});
    engine::Runtime::Step();
  }
  void LiftFingers(int count) {
    for (int i = 0; i < count; ++i) engine::input::FingerUp(i);
    engine::Runtime::Steps(2);  // the lift is reported, then the touches are gone
  }
  // Steps whole frames until the game clock has advanced far enough. The 1e-9 allowance keeps
  // rounding in the summed frame times from costing an extra frame.
  void RunGameSeconds(double seconds) {
    const double start = engine::time::Time();
    while (engine::time::Time() - start < seconds - 1e-9) engine::Runtime::Step();
  }
  // The fingers are already down for one frame before the timed stretch begins, so the real hold
  // is slightly longer than `seconds`.
  void Hold(int fingers, double seconds) {
    FingersDown(fingers);
    RunGameSeconds(seconds);
    LiftFingers(fingers);
  }
  bool MenuShown() { return MenuObject().activeSelf(); }
};

}  // namespace

TEST_F(DebugMenuTest, MoreThanThreeFingersHeldSixSecondsOpenTheMenuOnRelease) {
  struct Case {
    int fingers;
    double seconds;
    bool opens;
  };
  // 5.9 and 6.0 bracket the time limit, with enough room below it for the extra frames Hold adds.
  // Three fingers for 10 seconds shows that time alone is not enough.
  const std::vector<Case> cases = {{4, 5.9, false}, {4, 6.0, true}, {5, 6.5, true}, {3, 10.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fingers) + " fingers for " + std::to_string(c.seconds) + " s");
    // Clears the previous case's result: the three-finger case follows one that opened the menu
    // and would otherwise find it still showing.
    bridge->HideDebugMenu();
    Hold(c.fingers, c.seconds);
    EXPECT_EQ(MenuShown(), c.opens);
    EXPECT_EQ(SavedInt("showDebug"), c.opens ? 1 : 0);
  }

  bridge->HideDebugMenu();
  FingersDown(4);
  RunGameSeconds(8.0);
  EXPECT_FALSE(MenuShown());  // not while the fingers are still down
  LiftFingers(4);
  EXPECT_TRUE(MenuShown());
}

TEST_F(DebugMenuTest, HoldCountsScaledGameTimeOnly) {
  FingersDown(4);
  RunGameSeconds(3.0);
  engine::time::SetTimeScale(0.0f);
  engine::Runtime::Steps(300);  // five unscaled seconds
  engine::time::SetTimeScale(1.0f);
  // 3.0 + 2.8 gives 5.8 scaled seconds, just short of six. Had the five paused seconds counted,
  // the total would be 10.8 and the menu would open.
  RunGameSeconds(2.8);
  LiftFingers(4);
  EXPECT_FALSE(MenuShown());
}

TEST_F(DebugMenuTest, ShortcutDisabledByTheHostWhileShowDebugStillWorks) {
  bridge->OnNativeMessage(R"({"action":"disabledebugmenushortcut","data":{}})");
  Hold(4, 7.0);
  EXPECT_FALSE(MenuShown());
  EXPECT_FALSE(bridge->debugIsEnabled);

  auto* group = MenuObject().GetComponent<engine::ui::CanvasGroup>();
  // Starts from a transparent group, so the alpha of 1 checked below must have been set by the
  // "showdebug" message.
  group->alpha = 0.0f;
  bridge->OnNativeMessage(R"({"action":"showdebug","data":{}})");
  EXPECT_TRUE(MenuShown());
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(SavedInt("showDebug"), 1);

  bridge->OnNativeMessage(R"({"action":"hidedebug","data":{}})");
  EXPECT_FALSE(MenuShown());
  EXPECT_EQ(SavedInt("showDebug"), 0);
}

namespace {
class BridgeStartupTest : public bridge_test::BridgeFixture {};
}  // namespace

TEST_F(BridgeStartupTest, OnADeviceStartHidesTheMenuInTheEditorItStaysAsItWas) {
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor" : "device");
    engine::Runtime::Reset();
    engine::host::SetIsEditor(editor);
    // Both passes start from a stored 1, so the device pass has something to reset to 0 and the
    // editor pass something to keep.
    engine::prefs::SetInt("showDebug", 1);
    engine::prefs::Save();
    Boot();
    EXPECT_EQ(MenuObject().activeSelf(), editor);
    EXPECT_EQ(SavedInt("showDebug"), editor ? 1 : 0);
  }
}

TEST_F(BridgeStartupTest, CreationSwitchesEngineAnalyticsOffAndTheBridgeSurvivesSceneLoads) {
  Boot();
  const auto& analytics = engine::host::Analytics();
  EXPECT_TRUE(analytics.limitUserTracking);
  EXPECT_FALSE(analytics.deviceStatsEnabled);
  EXPECT_FALSE(analytics.enabled);
  EXPECT_NE(engine::World::FindWithTag(bridge_test::names::kMainCameraTag), nullptr);

  // The empty scene creates nothing, so a bridge or menu found afterwards must have come through
  // from the first scene. The vanished main camera proves that scene was really unloaded.
  engine::Scenes::Register("Scenes/Empty", [] {});
  engine::Scenes::LoadAsync("Scenes/Empty");
  engine::Runtime::Step();
  EXPECT_EQ(engine::Scenes::ActivePath(), "Scenes/Empty");
  EXPECT_EQ(engine::World::FindWithTag(bridge_test::names::kMainCameraTag), nullptr);
  EXPECT_EQ(NativeBridge::Instance(), bridge);
  ASSERT_TRUE(bridge->debugMenuUI);
  bridge->OnNativeMessage(R"({"action":"showdebug","data":{}})");
  // Being active in the hierarchy also requires every parent to be active, which activeSelf would
  // not show.
  EXPECT_TRUE(MenuObject().activeInHierarchy());
}

namespace {

using com::kelvane::glowtide::ApplicationData;
using com::kelvane::glowtide::BundleMeta;
using com::kelvane::glowtide::BundleMetaRef;

// The developer operations on the content: the data directory is the test's own.
class DeveloperOperationsTest : public bridge_test::BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    // Set after the base SetUp has created `dir` and before Boot, so start-up already runs against
    // the test's own directory.
    engine::paths::SetPersistentDataPath(dir.string());
    Boot();
    model = &ApplicationData::Shared();
  }
  // Once every save handed to the file's writer has landed.
  std::filesystem::path AppDataFile() const {
    com::kelvane::glowtide::app_data_file::Flush();
    return dir / "Data" / "glowTideData.json";
  }
  static BundleMetaRef Sticker(const std::string& id, const std::string& uniqueId = "") {
    auto m = std::make_shared<BundleMeta>();
    m->id = id;
    m->uniqueId = uniqueId;
    return m;
  }
  void Touch(const std::filesystem::path& relative) {
    std::filesystem::create_directories((dir / relative).parent_path());
    std::ofstream(dir / relative) << "x";
  }
  // An out-of-range pack makes `at` throw, which fails the test instead of reading past the lists.
  static std::vector<std::string> Ids(const ApplicationData::PerPackLists& lists, int pack) {
    std::vector<std::string> out;
    for (const BundleMetaRef& m : *lists.at(static_cast<std::size_t>(pack))) out.push_back(m->id);
    return out;
  }

  ApplicationData* model = nullptr;
};

}  // namespace

TEST_F(DeveloperOperationsTest, UnlockContentByIdUnlocksSilentlyAndSavesTheAppData) {
  BundleMetaRef locked = Sticker("locked-one");
  locked->locked = true;
  model->content.push_back(locked);
  int silent = 0, loud = 0;
  auto quiet = model->OnContentUnlockedSilently.Connect([&](BundleMetaRef) { ++silent; });
  auto told = model->OnContentUnlocked.Connect([&](BundleMetaRef) { ++loud; });

  bridge->UnlockContentById("nothing-of-that-name");
  // AppDataFile flushes first, so a missing file means no save was requested, not that one is
  // still on its way.
  EXPECT_FALSE(std::filesystem::exists(AppDataFile()));

  bridge->UnlockContentById("locked-one");
  // The model holds the same shared record, so the unlock is visible through this pointer.
  EXPECT_FALSE(locked->locked);
  EXPECT_EQ(silent, 1);
  EXPECT_EQ(loud, 0);
  ASSERT_TRUE(std::filesystem::exists(AppDataFile()));
  std::ifstream in(AppDataFile());
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find(R"("id":"locked-one")"), std::string::npos);
  EXPECT_NE(saved.find(R"("locked":false)"), std::string::npos);
}

TEST_F(DeveloperOperationsTest, DeleteDownloadedStickersRemovesSponsorFoldersAndEmptiesTheFirstTwoPacks) {
  const std::string a = "0123456789ABCDEF0123456789ABCDEF";
  const std::string b = "FEDCBA9876543210FEDCBA9876543210";
  model->InitStickerLists(3);
  model->currentPackId = 1;
  *model->downloadedStickersList[0] = {Sticker("p0-got")};
  *model->stickersToBeDownloaded[0] = {Sticker("p0-wait")};
  *model->downloadedStickersList[1] = {Sticker("p1-a", a), Sticker("p1-b", b)};
  *model->stickersToBeDownloaded[1] = {Sticker("p1-wait")};
  *model->stickersList[1] = {(*model->downloadedStickersList[1])[0]};
  *model->downloadedStickersList[2] = {Sticker("p2-got")};
  *model->stickersToBeDownloaded[2] = {Sticker("p2-wait")};
  // Only the first sticker gets a sponsor folder; the second has none, so the deletion also has to
  // cope with a missing one.
  Touch("Data/SelfServiced/" + a + "/SponsorImage.png");
  Touch(a + "/thumb_foreground.png");

  bridge->DeleteDownloadedStickers();
  EXPECT_FALSE(std::filesystem::exists(dir / "Data" / "SelfServiced" / a));
  EXPECT_TRUE(std::filesystem::exists(dir / a / "thumb_foreground.png"));  // the sticker's own cache stays
  for (int pack : {0, 1}) {
    SCOPED_TRACE(pack);
    EXPECT_TRUE(Ids(model->downloadedStickersList, pack).empty());
    EXPECT_TRUE(Ids(model->stickersToBeDownloaded, pack).empty());
  }
  // This list shares its record with the emptied downloaded list, yet must keep it: the sticker
  // stays known to the pack after its download entry is gone.
  EXPECT_EQ(Ids(model->stickersList, 1), std::vector<std::string>{"p1-a"});
  EXPECT_EQ(Ids(model->downloadedStickersList, 2), std::vector<std::string>{"p2-got"});
  EXPECT_EQ(Ids(model->stickersToBeDownloaded, 2), std::vector<std::string>{"p2-wait"});
  EXPECT_TRUE(std::filesystem::exists(AppDataFile()));

  // With a single pack there is no second one to empty.
  std::filesystem::remove(AppDataFile());
  model->InitStickerLists(1);
  model->currentPackId = 0;
  *model->downloadedStickersList[0] = {Sticker("only")};
  bridge->DeleteDownloadedStickers();
  EXPECT_TRUE(Ids(model->downloadedStickersList, 0).empty());
  // The file was removed before this second call, so its presence shows that the call saved again.
  EXPECT_TRUE(std::filesystem::exists(AppDataFile()));
}
