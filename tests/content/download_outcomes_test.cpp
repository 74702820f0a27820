// How a sticker download that does not simply succeed ends for the user: every
// file failed, or another pack was opened while it ran.
#include <filesystem>
#include <string>
#include <vector>

#include "download_fixture.hpp"

namespace content_test {
namespace {

using DownloadOutcomesTest = DownloadTest;

TEST_F(DownloadOutcomesTest, ADownloadInWhichEveryFileFailedWarnsAndStaysInTheDownloadCheck) {
  Configure(Packs({Pack("p0", "active", {Sticker("s1", 1), Sticker("s2", 2)})}));
  // Each sticker's files fail in a different way.
  const std::string s1Fg = "/" + AssetId(2) + "/fg.png", s1Bg = "/" + AssetId(3) + "/bg.png";
  const std::string s2Fg = "/" + AssetId(4) + "/fg.png", s2Bg = "/" + AssetId(5) + "/bg.png";
  server.SetRoute(s1Fg, {.status = 404});
  server.SetRoute(s1Bg, {.status = 500});
  server.SetRoute("/s1/sheet.png", {.drop_after_bytes = 2});
  server.SetRoute("/s1/sound.wav", {.status = 404});
  for (const std::string& path : {s2Fg, s2Bg, std::string("/s2/sheet.png"), std::string("/s2/sound.wav")})
    server.SetRoute(path, {.status = 503});
  OpenStickerPrompt();
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Active("StickersNoInternetWarning"); }));
  engine::Runtime::Steps(30);

  EXPECT_EQ(Current(), State::DownloadStickerPackCheck);
  EXPECT_FALSE(Active("StickersProgress"));
  EXPECT_EQ(model->stickersToBeDownloaded[0]->size(), 2u);
  EXPECT_TRUE(model->stickersList[0]->empty());
  EXPECT_TRUE(dm->NewStickersAvailable[0]);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_s1"), 0);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "none of the download's files was fetched"));

  // Once the files are there, the same pack's prompt downloads them.
  server.ClearRoutes();
  Press("StickersInternetOKButton");
  OpenStickerPrompt();
  ASSERT_TRUE(Active("StickersQuestion"));
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Reached(State::StickersInstructions); }));
  EXPECT_EQ(model->stickersList[0]->size(), 2u);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_s1"), 1);
}

// The server answered every request, with "not found": the connection is fine, so the question is asked
// again rather than the user being sent to the Wi-Fi settings.
TEST_F(DownloadOutcomesTest, AMandatoryDownloadInWhichTheServerFoundNoFileAsksAgainAndStaysInThePrompt) {
  Configure(Packs({Pack("p0", "active", {Sticker("a1", 1, "collectable")})}));
  ASSERT_TRUE(RunUntil([&] { return Current() == State::MandatoryDownload; }));
  for (const std::string& path : {"/" + AssetId(2) + "/fg.png", "/" + AssetId(3) + "/bg.png",
                                  std::string("/a1/sheet.png"), std::string("/a1/sound.wav")})
    server.SetRoute(path, {.status = 404});
  RunPacksDownloadToItsWarning("PacksQuestion");

  EXPECT_EQ(Current(), State::MandatoryDownload);
  EXPECT_FALSE(Active("PacksProgress"));
  EXPECT_FALSE(Active("PacksNoInternetWarning"));
  EXPECT_TRUE(dm->configsPacks[0]->mandatoryDownloadRequired);
  EXPECT_EQ(model->stickersToBeDownloaded[0]->size(), 1u);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "the connection is not at fault"));

  server.ClearRoutes();
  Press("PacksDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Current() == State::EverGreen; }));
  EXPECT_FALSE(dm->configsPacks[0]->mandatoryDownloadRequired);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_a1"), 1);
}

struct PartFailure {
  const char* label;
  glowtide::app::LoopbackRoute route;  // of s2's sound
  const char* shown;         // the sticker prompt's panel after the download
  const char* backToQuestion;  // the press that asks again; none when the question is up already
};

const PartFailure kPartFailures[] = {
    // The server answered: the question again.
    {"NotFound", {.status = 404}, "StickersQuestion", nullptr},
    {"ServerError", {.status = 503}, "StickersQuestion", nullptr},
    // The transfer was cut on its way: the connection may be at fault.
    {"CutShort", {.drop_after_bytes = 2}, "StickersNoInternetWarning", "StickersInternetOKButton"},
};

class PartFailureTest : public DownloadTest, public ::testing::WithParamInterface<PartFailure> {};

// A download where only some files failed is not a completion either: the
// stickers that arrived are in the pack's lists, the one with a failed file
// is not recorded as cached and stays waiting, and it is offered again.
TEST_P(PartFailureTest, TheStickersThatArrivedAreShownAndTheOneThatFailedIsOfferedAgain) {
  const PartFailure& c = GetParam();
  Configure(Packs({Pack("p0", "active", {Sticker("s1", 1), Sticker("s2", 2)})}));
  server.SetRoute("/s2/sound.wav", c.route);
  OpenStickerPrompt();
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Active(c.shown); }));
  engine::Runtime::Steps(30);
  for (const char* panel : {"StickersQuestion", "StickersNoInternetWarning", "StickersProgress"})
    EXPECT_EQ(Active(panel), std::string(panel) == c.shown) << panel;
  EXPECT_EQ(Current(), State::DownloadStickerPackCheck);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_s1"), 1);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_s2"), 0);
  ASSERT_EQ(model->stickersList[0]->size(), 1u);
  EXPECT_EQ((*model->stickersList[0])[0]->id, "s1");
  ASSERT_EQ(model->stickersToBeDownloaded[0]->size(), 1u);
  EXPECT_EQ((*model->stickersToBeDownloaded[0])[0]->id, "s2");
  EXPECT_TRUE(dm->NewStickersAvailable[0]);

  if (c.backToQuestion != nullptr) Press(c.backToQuestion);
  ASSERT_TRUE(Active("StickersQuestion"));
  server.ClearRoutes();
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Reached(State::StickersInstructions); }));
  EXPECT_EQ(model->stickersList[0]->size(), 2u);
  EXPECT_TRUE(model->stickersToBeDownloaded[0]->empty());
  EXPECT_EQ(engine::prefs::GetInt("downloaded_s2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, PartFailureTest, ::testing::ValuesIn(kPartFailures),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DownloadOutcomesTest, AnotherPackOpenedDuringAPacksDownloadEndsItAndItsQuestionCanBeAnswered) {
  engine::android::ApplyPermissionCommand("camera", "granted");
  Configure(Packs({Pack("p0", "active", {Sticker("s1", 1), Sticker("s2", 2)}), Pack("p1", "active", {Sticker("t1", 3)})}));
  // s1's background thumbnail is held until the host has asked for t1 meanwhile.
  const std::string s1Bg = "/" + AssetId(3) + "/bg.png";
  server.SetRoute(s1Bg, {.hold = true});
  model->currentPackId = 0;
  OpenStickerPrompt();
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return server.InFlight() > 0 && server.RequestLog().back() == s1Bg; }));
  ASSERT_TRUE(Active("StickersProgress"));

  DeepLinker::Instance()->StartDeepLinkedContentWithId("t1");  // the host's "state" message for t1
  ASSERT_TRUE(RunUntil([&] { return Current() == State::DownloadStickerPackCheck && model->currentPackId == 1; }));
  engine::Runtime::Step();
  EXPECT_FALSE(Active("StickersProgress"));
  EXPECT_TRUE(Active("StickersQuestion"));

  // The old download's file in flight is ended with the switch, and it completes nothing.
  server.Release(s1Bg);
  ASSERT_TRUE(RunUntil([&] { return engine::http::InFlightCount() == 0; }));
  engine::Runtime::Steps(10);
  const std::vector<std::string> asked = server.RequestLog();
  EXPECT_EQ(asked.back(), s1Bg);
  for (const char* id : {"s1", "s2"}) EXPECT_EQ(engine::prefs::GetInt(std::string("downloaded_") + id), 0) << id;
  EXPECT_EQ(model->stickersToBeDownloaded[0]->size(), 2u);
  EXPECT_EQ(Current(), State::DownloadStickerPackCheck);

  // The new pack's question is answered: its sticker downloads and opens.
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Reached(State::StickersInstructions); }));
  EXPECT_EQ(model->currentPackId, 1);
  EXPECT_TRUE(model->stickersToBeDownloaded[1]->empty());
  EXPECT_EQ(engine::prefs::GetInt("downloaded_t1"), 1);
  EXPECT_EQ(model->stickersToBeDownloaded[0]->size(), 2u);
}

}  // namespace
}  // namespace content_test
