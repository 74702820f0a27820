/*
 * Drives the data manager's sticker downloads against a local server, from the connection probe
 * through the prompts to the cached files. Most tests follow one path: set the probe addresses,
 * configure packs, open a prompt, press its button, then run frames until a panel or state
 * appears. A finished sticker moves from the model's stickersToBeDownloaded to its stickersList,
 * and the tests read both lists to tell what really happened. Requests are answered over several
 * frames, so results are awaited with RunUntil, and extra frames are run where something must not
 * happen. Other tests call the data manager directly for progress, navigation after an award and
 * folder deletion.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "download_fixture.hpp"
#include "engine/ui/canvas_group.hpp"
#include "framework/ui/ui_fade_animator.hpp"

namespace content_test {
namespace {

using DataManagerDownloadTest = DownloadTest;

TEST_F(DataManagerDownloadTest, ProbeFallsBackAndCountsAnyBodyAsConnected) {
  server.SetRoute("/error.html", {.status = 404});
  struct Case {
    const char* name;
    std::string primary, fallback;
    bool connected;
  };
  // Each address that should not matter is a dead one, so the expected answer can only come from
  // the other. The 404 page still counts as connected because a body arrived, whatever the status.
  const std::vector<Case> cases = {
      {"primary up", Url("/probe.txt"), DeadUrl(), true},
      {"primary down, fallback up", DeadUrl(), Url("/probe.txt"), true},
      {"both down", DeadUrl(), DeadUrl(), false},
      {"an error page with a body", Url("/error.html"), DeadUrl(), true},
      {"no address set", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ApplyConnectivitySettings({c.primary, c.fallback, "http"}));
    std::vector<bool> answers;
    dm->CheckInternetConnection([&](bool connected) { answers.push_back(connected); });
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    // The extra frames give a second callback time to show up; comparing with a one-element vector
    // then checks both the value and that it came once.
    engine::Runtime::Steps(3);
    EXPECT_EQ(answers, std::vector<bool>{c.connected});
  }
}

TEST_F(DataManagerDownloadTest, PackDownloadThroughThePromptToTheStickerInstructions) {
  // Primary probe address down, the fallback up: the download still starts.
  ASSERT_TRUE(ApplyConnectivitySettings({DeadUrl(), Url("/probe.txt"), "http"}));
  // The collectable sticker is what makes this pack's download mandatory; the pack in a later test
  // with only a plain sticker needs none.
  Configure(Packs({Pack("p0", "active", {Sticker("s1", 1, "collectable"), Sticker("s2", 2)})}));
  PackConfig* pack = dm->ConfiguredPack(0);
  ASSERT_NE(pack, nullptr);
  EXPECT_TRUE(pack->mandatoryDownloadRequired);
  OpenStickerPrompt();
  EXPECT_TRUE(Active("StickersQuestion"));
  EXPECT_EQ(Tracked("New Stickers Pop Up").size(), 1u);
  // Copied now, because the entry leaves this list once the download is done.
  const std::string uniqueId = (*model->stickersToBeDownloaded[0])[0]->uniqueId;
  // Removed so that its presence at the end proves this download wrote it again.
  std::filesystem::remove(AppDataFile());

  Press("StickersDownloadButton");
  EXPECT_FALSE(Active("StickersQuestion"));
  ASSERT_TRUE(RunUntil([&] { return Reached(State::StickersInstructions); }));

  EXPECT_FALSE(Active("StickersNoInternetWarning"));
  EXPECT_FALSE(Active("StickersProgress"));
  EXPECT_FALSE(pack->mandatoryDownloadRequired);
  EXPECT_FALSE(CheckForMandatoryDownload("main_menu"));
  EXPECT_TRUE(model->stickersToBeDownloaded[0]->empty());
  EXPECT_EQ(model->stickersList[0]->size(), 2u);
  EXPECT_FALSE(dm->NewStickersAvailable[0]);
  EXPECT_EQ(ReadFile(Cached(uniqueId, "thumb_foreground.png")), StickerBody("s1", "fg.png"));
  EXPECT_EQ(ReadFile(Cached(uniqueId, "sprite_sheet.png")), StickerBody("s1", "sheet.png"));
  EXPECT_EQ(ReadFile(Cached(uniqueId, "sound.wav")), StickerBody("s1", "sound.wav"));
  EXPECT_TRUE(std::filesystem::exists(AppDataFile()));
}

TEST_F(DataManagerDownloadTest, SizeAboveTheThresholdWarnsStrictly) {
  struct Case {
    float sizeKB;
    std::optional<std::string> warning;
  };
  // The limit is 20000 KB and only a larger size warns, so 20000 passes and 20001 does not. The
  // text divides by 1024 and keeps one decimal: 20000 and 20001 both give 19.5, and 25600 gives
  // 25.0.
  const std::vector<Case> cases = {
      {20000.0f, std::nullopt},
      {20001.0f, "The Stickers are over 19.5MB (19.5MB) please use a wi-fi connection!"},
      {25600.0f, "The Stickers are over 19.5MB (25.0MB) please use a wi-fi connection!"},
  };
  const auto instructionsReached = [&] { return Reached(State::StickersInstructions); };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeKB);
    // Each case has its own sticker id and number, so a sticker fetched by the case before cannot
    // stand in for this one.
    Configure(Packs({Pack("p0", "active", {Sticker("big" + std::to_string(n), 10 + n, "unlocked", c.sizeKB)})}));
    ++n;
    OpenStickerPrompt();
    EXPECT_EQ(dm->AllowedDownloadSizeInKB, 20000);
    Press("StickersDownloadButton");
    // Waiting for either outcome lets a wrong one fail the expectation below at once instead of
    // using up the wait.
    ASSERT_TRUE(RunUntil(
        [&] { return Active("StickersLargeSizeWarning") || instructionsReached(); }));
    EXPECT_EQ(Active("StickersLargeSizeWarning"), c.warning.has_value());
    if (c.warning) {
      // Nothing is fetched while the warning waits for an answer.
      EXPECT_FALSE(Active("StickersProgress"));
      EXPECT_FALSE(instructionsReached());
      EXPECT_EQ(prompts.stickers->largeDownloadDescription->text, *c.warning);
      // Proceeding on the warning starts the download after all.
      Press("StickersWiFiProceedButton");
    }
    ASSERT_TRUE(RunUntil(instructionsReached));
    EXPECT_TRUE(model->stickersToBeDownloaded[0]->empty());
  }
  // The same text built directly: 20480 / 1024 is exactly 20.0.
  EXPECT_EQ(BigDownloadText(20000, 20480.0f), "The Stickers are over 19.5MB (20.0MB) please use a wi-fi connection!");
}

// The probe can take seconds: until it answers, the empty progress panel stands in for the question (so
// the screen is not left blank with nothing to press), and the answer takes its place.
TEST_F(DataManagerDownloadTest, WhileTheProbeIsUnansweredTheEmptyProgressShowsUntilItsAnswer) {
  struct Case {
    const char* name;
    glowtide::app::LoopbackRoute probe;  // held until the probe has been seen waiting
    float sizeKB;
    const char* answer;  // the panel that follows, or none when the download runs to the instructions
  };
  // A held route keeps its answer back until Release. The offline case then drops the connection
  // before any byte is sent, and with the fallback dead as well the probe finds no connection.
  const std::vector<Case> cases = {
      {"connected", {.hold = true}, 10.0f, nullptr},
      {"offline", {.drop_after_bytes = 0, .hold = true}, 10.0f, "StickersNoInternetWarning"},
      {"large", {.hold = true}, 25600.0f, "StickersLargeSizeWarning"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A path of its own for each case keeps one case's held route from affecting the next. The
    // file is written without the leading slash, relative to the served folder.
    const std::string probe = "/held-probe-" + std::to_string(n) + ".txt";
    web.Write(probe.substr(1), "ok");
    server.SetRoute(probe, c.probe);
    ASSERT_TRUE(ApplyConnectivitySettings({Url(probe), DeadUrl(), "http"}));
    Configure(Packs({Pack("p0", "active", {Sticker("w" + std::to_string(n), 20 + n, "unlocked", c.sizeKB)})}));
    ++n;
    // The bar is filled beforehand so that the zero expected further down shows it was emptied,
    // not merely never used.
    prompts.stickers->UpdateDownloadProgressWithPercentage(1.0f);  // a finished download's bar
    OpenStickerPrompt();
    Press("StickersDownloadButton");
    // Only once the server holds the request is the probe known to be waiting; the frames after it
    // let the panels settle.
    ASSERT_TRUE(RunUntil([&] { return server.InFlight() > 0; }));
    engine::Runtime::Steps(5);
    EXPECT_FALSE(Active("StickersQuestion"));
    EXPECT_TRUE(Active("StickersProgress"));
    EXPECT_EQ(prompts.stickers->downloadProgressBar->fillAmount(), 0.0f);
    EXPECT_FALSE(Reached(State::StickersInstructions));

    server.Release(probe);
    if (c.answer == nullptr) {
      ASSERT_TRUE(RunUntil([&] { return Reached(State::StickersInstructions); }));
      EXPECT_TRUE(model->stickersToBeDownloaded[0]->empty());
    } else {
      ASSERT_TRUE(RunUntil([&] { return Active(c.answer); }));
      EXPECT_FALSE(Active("StickersProgress")) << "the warning alone";
      // The sticker is still waiting, since neither warning lets a download begin by itself.
      EXPECT_EQ(model->stickersToBeDownloaded[0]->size(), 1u);
    }
  }
}

TEST_F(DataManagerDownloadTest, NoConnectionShowsTheWarningAndStartsNothing) {
  ASSERT_TRUE(ApplyConnectivitySettings({DeadUrl(), DeadUrl(), "http"}));
  Configure(Packs({Pack("p0", "active", {Sticker("s1", 1)})}));
  OpenStickerPrompt();
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return Active("StickersNoInternetWarning"); }));
  // Time for a download started by mistake to show its progress panel.
  engine::Runtime::Steps(30);
  EXPECT_FALSE(Active("StickersProgress"));
  EXPECT_EQ(model->stickersToBeDownloaded[0]->size(), 1u);

  Press("StickersInternetSettingsButton");
  // Asserted first, since calling back() on an empty list is undefined.
  ASSERT_FALSE(engine::android::StartedActivities().empty());
  EXPECT_EQ(engine::android::StartedActivities().back().action, engine::android::kActionWifiSettings);
}

TEST_F(DataManagerDownloadTest, MandatoryDownloadOfEveryPackThatNeedsIt) {
  // Packs 0 and 2 hold a collectable sticker and need the mandatory download; pack 1 has only a
  // plain one and must be passed over.
  Configure(Packs({Pack("p0", "active", {Sticker("a1", 1, "collectable"), Sticker("a2", 2)}),
                   Pack("p1", "active", {Sticker("b1", 3)}),
                   Pack("p2", "collectable", {Sticker("c1", 4, "collectable")})}));
  ASSERT_TRUE(RunUntil([&] { return Current() == State::MandatoryDownload; }));
  prompts.packs->ShowPacksDialog();
  EXPECT_EQ(Tracked("New Stickers Pop Up").size(), 1u);
  // A content id left pending here must have been cleared by the time the download completes,
  // which is checked below.
  DeepLinker::Instance()->SetContentId("pending");

  Press("PacksDownloadButton");
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine::prefs::GetInt("notnowmandatorydownload", -1), 0);
  ASSERT_TRUE(RunUntil([&] { return Current() == State::EverGreen; }));

  for (int p : {0, 2}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(dm->configsPacks[static_cast<std::size_t>(p)]->mandatoryDownloadRequired);
    EXPECT_TRUE(model->stickersToBeDownloaded[static_cast<std::size_t>(p)]->empty());
    EXPECT_FALSE(dm->NewStickersAvailable[static_cast<std::size_t>(p)]);
  }
  // The plain sticker "a2" comes along with the collectable "a1", and the list keeps the
  // configured order.
  std::vector<std::string> order;
  for (const auto& m : *model->stickersList[0]) order.push_back(m->id);
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2"}));
  // The pack that needed no mandatory download still waits for its own prompt.
  EXPECT_EQ(model->stickersToBeDownloaded[1]->size(), 1u);
  EXPECT_TRUE(dm->NewStickersAvailable[1]);
  EXPECT_EQ(ReadFile(Cached((*model->stickersList[2])[0]->uniqueId, "sound.wav")), StickerBody("c1", "sound.wav"));
  EXPECT_FALSE(Active("PacksProgress"));
  EXPECT_TRUE(DeepLinker::Instance()->contentId.empty());
  EXPECT_TRUE(OnlineDownloader::Instance()->TotalPackDataToBeDownloaded.empty());

  // The same completion, on the download's screen, left for the day-of-show route goes there instead.
  engine::android::ApplyPermissionCommand("camera", "granted");
  // Set before the completion handler runs, which chooses its destination from it. The handler is
  // then called directly, with no second download.
  dm->nextState = std::string(DataManager::DOS_LIVE);
  state->ChangeState(State::MandatoryDownload);
  ASSERT_TRUE(RunUntil([&] { return Current() == State::MandatoryDownload; }));
  dm->OnPacksAssetsDownloaded();
  engine::Runtime::Step();
  EXPECT_TRUE(sink->Contains("=>DeepLinker::ContinueDeepLinkToDOS"));
  EXPECT_EQ(Current(), State::EverGreen);
}

// The downloader's progress events as the data manager turns them into the running prompt's bar: the
// kilobytes received so far over the download's total.
TEST_F(DataManagerDownloadTest, ProgressFillsTheBarOfTheRunningDownloadsPrompt) {
  // The two sizes add up to the 40 KB that the fractions below are taken from.
  Configure(Packs({Pack("p0", "active", {Sticker("s1", 1, "unlocked", 10.0f), Sticker("s2", 2, "unlocked", 30.0f)})}));
  OnlineDownloader* downloader = OnlineDownloader::Instance();
  const BundleMetaRef s1 = (*model->stickersToBeDownloaded[0])[0];
  // A prompt that has shown and filled nothing has made no bar yet: it reads empty.
  auto fill = [](const auto& bar) { return bar ? bar->fillAmount() : 0.0f; };
  auto stickersBar = [&] { return fill(prompts.stickers->downloadProgressBar); };
  auto packsBar = [&] { return fill(prompts.packs->downloadProgressBar); };
  struct Step {
    int kb;
    float fill;
  };

  // One pack's download: 40 KB in all.
  dm->packsDownload = false;
  // The events are raised by hand with no download started, so the running sum has to be zeroed
  // here, and again before each later part.
  dm->CumulativeAssetsDownloadedSize = 0;
  // Each event adds its kilobytes to the sum: 10 of 40 gives 0.25, 20 more makes 30 of 40 or 0.75,
  // and 30 more makes 60, which is held at 1.
  for (const Step& step : {Step{0, 0.0f}, Step{10, 0.25f}, Step{20, 0.75f}, Step{30, 1.0f}}) {
    SCOPED_TRACE(step.kb);
    OnlineDownloader::OnAssetDownloadProgress.Raise(s1, step.kb);
    EXPECT_FLOAT_EQ(stickersBar(), step.fill);
    EXPECT_FLOAT_EQ(packsBar(), 0.0f);
  }

  // The pack download: the total of the stickers it collected, here 10 KB; the other prompt is left alone.
  downloader->TotalPackDataToBeDownloaded = {s1};
  dm->packsDownload = true;
  dm->CumulativeAssetsDownloadedSize = 0;
  // 5 of the 10 KB collected gives 0.5, while the sticker bar keeps the 1.0 it reached above.
  OnlineDownloader::OnAssetDownloadProgress.Raise(s1, 5);
  EXPECT_FLOAT_EQ(packsBar(), 0.5f);
  EXPECT_FLOAT_EQ(stickersBar(), 1.0f);

  // Nothing announced: empty until anything arrives, then full.
  downloader->TotalPackDataToBeDownloaded.clear();
  dm->CumulativeAssetsDownloadedSize = 0;
  OnlineDownloader::OnAssetDownloadProgress.Raise(s1, 0);
  EXPECT_FLOAT_EQ(packsBar(), 0.0f);
  OnlineDownloader::OnAssetDownloadProgress.Raise(s1, 3);
  EXPECT_FLOAT_EQ(packsBar(), 1.0f);
}

TEST_F(DataManagerDownloadTest, NewConfigurationDuringADownloadMarksNothingDownloaded) {
  // The last file is held by the server until the new configuration has arrived.
  server.SetRoute("/s1/sound.wav", {.hold = true});
  Configure(Packs({Pack("p0", "active", {Sticker("s1", 1)})}));
  OpenStickerPrompt();
  Press("StickersDownloadButton");
  // The log is checked for being empty before its last entry is read. Once that entry is the held
  // sound, the download is known to be under way and unable to finish.
  ASSERT_TRUE(RunUntil([&] { return !server.RequestLog().empty() && server.RequestLog().back() == "/s1/sound.wav"; }));

  Configure(Packs({Pack("p0", "active", {Sticker("s9", 9)})}));
  EXPECT_FALSE(Active("StickersProgress"));
  server.Release("/s1/sound.wav");
  // The old request has to end completely, with some frames after it, so that a late completion
  // gets its chance to do harm.
  ASSERT_TRUE(RunUntil([&] { return engine::http::InFlightCount() == 0; }));
  engine::Runtime::Steps(10);
  EXPECT_NE(Current(), State::StickersInstructions);
  // The new sticker sits at the same pack index as the old one, so a completion that went by index
  // alone would mark "s9" as downloaded.
  ASSERT_EQ(model->stickersToBeDownloaded[0]->size(), 1u);
  EXPECT_EQ((*model->stickersToBeDownloaded[0])[0]->id, "s9");
  EXPECT_TRUE(dm->NewStickersAvailable[0]);
}

TEST_F(DataManagerDownloadTest, AfterAnAwardPopupToThePacksDownloadOrItsSticker) {
  // Pack 0 has a sticker waiting and leads to the download check; pack 1 is empty, so the call
  // goes straight to the sticker.
  Configure(Packs({Pack("p0", "active", {Sticker("s1", 1)}), Pack("p1", "active", {})}));
  engine::Runtime::Step();
  // The data manager's object has no animator: it goes on at once.
  dm->GoToStickerPackWithStickerId(0, "s1");
  engine::Runtime::Step();
  EXPECT_EQ(Current(), State::DownloadStickerPackCheck);
  EXPECT_EQ(model->currentPackId, 0);

  // Nothing to download: once the award popup has hidden, the sticker opens.
  auto* popup = engine::World::Create("Popup3DStickerAwarded");
  popup->AddComponent<engine::ui::CanvasGroup>();
  popup->AddComponent<com::kelvane::animation::UIFadeAnimator>()->speedHide = 0.3f;
  dm->popup3DStickerAwarded = popup;
  engine::Runtime::Step();
  dm->GoToStickerPackWithStickerId(1, "bonus_sticker");
  engine::Runtime::Step();
  // One frame after the call the popup is still hiding, so the sticker must not have opened yet;
  // the half second that follows outlasts the hide.
  EXPECT_FALSE(sink->Contains("content[bonus_sticker]"));
  engine::Runtime::RunSeconds(0.5);
  EXPECT_TRUE(sink->Contains("=>DeepLinker::StartDeepLinkedContentWithId, content[bonus_sticker]"));

  // Only packs 0 and 1 exist. The call logs an error and leaves currentPackId at the 1 set by the
  // call before.
  dm->GoToStickerPackWithStickerId(7, "x");
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "=>DataManager::GoToStickerPackWithStickerId, no pack[7]"));
  EXPECT_EQ(model->currentPackId, 1);
}

TEST_F(DataManagerDownloadTest, SponsorFolderDeletionTakesOnlyACacheId) {
  // An accepted id is exactly 32 upper-case hexadecimal digits; the refused values below miss that
  // by case, by one digit more or less, or by added path parts.
  const std::string id = "0123456789ABCDEF0123456789ABCDEF";
  const std::filesystem::path selfServiced = dataDir / "Data" / "SelfServiced";
  scratch->Write("Data/SelfServiced/" + id + "/SponsorImage.png", "logo");
  scratch->Write("Data/SelfServiced/keep.txt", "keep");
  scratch->Write("Data/glowTideData.json", "{}");
  glowtide::testing::ScratchDir outside;
  outside.Write("precious.txt", "precious");
  const std::string linked = "FEDCBA9876543210FEDCBA9876543210";
  // The link's name is a well-formed id, so only a check of what the entry is can refuse it. The
  // file behind it shows that nothing was deleted through the link.
  std::filesystem::create_directory_symlink(outside.path(), selfServiced / linked);

  for (const std::string& refused :
       {std::string(".."), std::string("../.."), std::string(""), std::string("0123456789abcdef0123456789abcdef"),
        std::string("0123456789ABCDEF0123456789ABCDE"), id + "/..", std::string("/tmp"), id + "0"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(dm->RemoveSelfServicedAssetFromStorage(refused));
  }
  EXPECT_FALSE(dm->RemoveSelfServicedAssetFromStorage("00000000000000000000000000000000"));  // no such folder
  EXPECT_FALSE(dm->RemoveSelfServicedAssetFromStorage(linked));
  EXPECT_TRUE(std::filesystem::exists(outside.path() / "precious.txt"));

  // The folder goes with its contents, while the file beside it and the data file one level up
  // stay.
  EXPECT_TRUE(dm->RemoveSelfServicedAssetFromStorage(id));
  EXPECT_FALSE(std::filesystem::exists(selfServiced / id));
  EXPECT_TRUE(std::filesystem::exists(selfServiced / "keep.txt"));
  EXPECT_TRUE(std::filesystem::exists(dataDir / "Data" / "glowTideData.json"));
}

}  // namespace
}  // namespace content_test
