// Downloads that got some files and not others, and a pack switch during a
// download: what the user is told, what stays waiting, and what reaches the
// cache.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "download_fixture.hpp"

namespace content_test {
namespace {

namespace fs = std::filesystem;
using IncompleteDownloadTest = DownloadTest;

std::vector<std::string> Ids(const BundleMetaList& list) {
  std::vector<std::string> ids;
  for (const auto& m : list) ids.push_back(m->id);
  return ids;
}

TEST_F(IncompleteDownloadTest, APackDownloadWithOneStickerFailedWarnsKeepsItWaitingAndOffersItAgain) {
  Configure(Packs({Pack("p0", "active",
                        {Sticker("a1", 1, "collectable"), Sticker("a2", 2, "collectable"), Sticker("a3", 3, "collectable")})}));
  ASSERT_TRUE(RunUntil([&] { return Current() == State::MandatoryDownload; }));
  // Cut on its way: the connection may be at fault.
  server.SetRoute("/a2/sheet.png", {.drop_after_bytes = 2});
  RunPacksDownloadToItsWarning();

  EXPECT_EQ(Current(), State::MandatoryDownload);
  EXPECT_FALSE(Active("PacksProgress"));
  EXPECT_TRUE(dm->configsPacks[0]->mandatoryDownloadRequired);
  EXPECT_EQ(Ids(*model->stickersToBeDownloaded[0]), (std::vector<std::string>{"a2"}));
  EXPECT_EQ(Ids(*model->stickersList[0]), (std::vector<std::string>{"a1", "a3"}));
  EXPECT_EQ(engine::prefs::GetInt("downloaded_a1"), 1);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_a2"), 0);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_a3"), 1);
  // A deep link to the missing sticker goes to the download, not to placement.
  EXPECT_TRUE(com::kelvane::glowtide::CheckForMandatoryDownload("sticker"));

  // The warning's OK offers the rest again; this time it arrives, and only it is asked for.
  Press("PacksInternetOKButton");
  EXPECT_TRUE(Active("PacksQuestion"));
  server.ClearRoutes();
  server.ResetStats();
  Press("PacksDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Current() == State::EverGreen; }));
  EXPECT_FALSE(dm->configsPacks[0]->mandatoryDownloadRequired);
  EXPECT_EQ(Ids(*model->stickersList[0]), (std::vector<std::string>{"a1", "a2", "a3"}));
  EXPECT_TRUE(model->stickersToBeDownloaded[0]->empty());
  EXPECT_EQ(engine::prefs::GetInt("downloaded_a2"), 1);
  const std::vector<std::string> asked = server.RequestLog();
  for (const std::string& path : asked) EXPECT_EQ(path.find("/a1/"), std::string::npos) << path;
  EXPECT_NE(std::find(asked.begin(), asked.end(), "/a2/sheet.png"), asked.end());
}

// A switch of pack while a file of the old one is still arriving ends that
// transfer at once: the rest of its body never comes, and nothing of it is
// left in the cache.
TEST_F(IncompleteDownloadTest, APackSwitchEndsTheTransferInFlightAndWritesNothingOfTheOldPack) {
  engine::android::ApplyPermissionCommand("camera", "granted");
  Configure(Packs({Pack("p0", "active", {Sticker("s1", 1), Sticker("s2", 2)}), Pack("p1", "active", {Sticker("t1", 3)})}));
  // s1's sprite sheet sends its first bytes and then nothing more.
  server.SetRoute("/s1/sheet.png", {.stall = true, .stall_after_bytes = 50});
  model->currentPackId = 0;
  OpenStickerPrompt();
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return server.InFlight() > 0 && server.RequestLog().back() == "/s1/sheet.png"; }));

  DeepLinker::Instance()->StartDeepLinkedContentWithId("t1");  // the host's "state" message for t1
  ASSERT_TRUE(RunUntil([&] { return model->currentPackId == 1; }));
  // Gone from the wire within a few frames, though the server would have sent more.
  ASSERT_TRUE(RunUntil([&] { return engine::http::InFlightCount() == 0; }, 30));
  engine::Runtime::Steps(10);

  const std::string s1 = (*model->stickersToBeDownloaded[0])[0]->uniqueId;
  EXPECT_FALSE(fs::exists(Cached(s1, "sprite_sheet.png")));
  EXPECT_FALSE(fs::exists(Cached(s1, "sound.wav")));
  for (const auto& e : fs::recursive_directory_iterator(dataDir))
    EXPECT_NE(e.path().extension(), ".part") << e.path();
  EXPECT_EQ(server.RequestLog().back(), "/s1/sheet.png");
  EXPECT_EQ(engine::prefs::GetInt("downloaded_s1"), 0);

  // The new pack's question is answered as usual.
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Reached(State::StickersInstructions); }));
  EXPECT_EQ(engine::prefs::GetInt("downloaded_t1"), 1);
  EXPECT_FALSE(fs::exists(Cached(s1, "sprite_sheet.png")));
}

}  // namespace
}  // namespace content_test
