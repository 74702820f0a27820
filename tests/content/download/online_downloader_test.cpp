/*
 * Runs the downloader's phases against the loopback server and compares the requests, events,
 * files, preferences and log lines they leave. Most tests configure stickers, connect the phases
 * so that finished thumbnails start the assets, begin the first phase and step frames until a name
 * turns up in the shared events list. Boot stands for a restart: it keeps the data directory and
 * settings but drops events and connections, so the phases must be chained again before a test can
 * wait for a later one.
 */
#include "content/download/online_downloader.hpp"

#include <gtest/gtest.h>

#include "content/download/cache_paths.hpp"
#include "tests/content/download/download_fixture.hpp"

namespace download_test {
namespace {

namespace fs = std::filesystem;
namespace prefs = engine::prefs;

class DownloaderTest : public DownloadFixture {
 protected:
  void Record(const std::string& name, const BundleMetaRef& m) { events.push_back(name + " " + m->id); }
  // Sticker events go into the same list as the phase events of ChainPhases, so one comparison
  // covers the order between the two kinds. Boot drops these connections as well.
  void WatchStickerEvents() {
    connections.push_back(OnlineDownloader::OnThumbnailDownloadCompleted.Connect([this](BundleMetaRef m) { Record("thumb", m); }));
    connections.push_back(OnlineDownloader::OnAssetDownloadCompleted.Connect([this](BundleMetaRef m) { Record("asset", m); }));
    connections.push_back(OnlineDownloader::OnAssetDownloadStarted.Connect([this](BundleMetaRef m) { Record("started", m); }));
    connections.push_back(OnlineDownloader::OnAssetsDownloadStarted.Connect([this] { events.push_back("assets started"); }));
  }
  // Hides the fixture's DownloadPack: this one neither chains the phases nor clears events
  // afterwards. Call ChainPhases first, or "assets done" is never recorded and the wait fails at
  // its frame limit. The events stay for the test to compare, so a second download needs a Boot
  // before it. A failed ASSERT here returns from this helper only, not from the test.
  void DownloadPack(int p = 0) {
    model->currentPackId = p;
    downloader->DownloadThumbnails();
    ASSERT_TRUE(RunUntil([this] { return Happened("assets done"); }));
  }
};

TEST_F(DownloaderTest, FetchesOneFileAtATimeThumbnailsFirstAndRecordsEachSticker) {
  const ServedSticker a{"s1"}, b{"s2", "3d", "unlocked", false};
  Configure({{a, b}});
  // Keeps references to the sticker objects, so they can be examined after the downloader has
  // dropped its entry for the pack.
  const BundleMetaList stickers = ToDownload();
  ASSERT_EQ(stickers.size(), 2u);
  ChainPhases();
  WatchStickerEvents();
  server.ResetStats();

  DownloadPack();

  // Both stickers' thumbnails come before the first sprite sheet. The second sticker has neither
  // sheet nor sound, so there are 2 + 2 + 2 = 6 requests, not 8.
  EXPECT_EQ(server.RequestLog(), (std::vector<std::string>{a.Path("fg.png"), a.Path("bg.png"), b.Path("fg.png"),
                                                           b.Path("bg.png"), a.Path("sheet.png"), a.Path("sound.wav")}));
  EXPECT_EQ(server.MaxConcurrent(), 1);
  // Never fetched before: no sticker has a sprite sheet yet, so no per-sticker start is announced.
  EXPECT_EQ(events, (std::vector<std::string>{"thumb s1", "thumb s2", "thumbnails done", "assets started", "asset s1",
                                              "assets done"}));
  // By now the address fields hold paths of cached files instead of server addresses, which is why
  // ReadFile can open them below.
  const BundleMeta& m = *stickers[0];
  const std::pair<std::string, std::string> files[] = {
      {m.thumb, "fg.png"}, {m.background, "bg.png"}, {m.imageUrl, "sheet.png"}, {m.soundUrl, "sound.wav"}};
  for (const auto& [path, served] : files) EXPECT_EQ(ReadFile(path), ServedBytes(a, served)) << served;
  EXPECT_EQ(m.thumb, CacheFile(stickers[0], "thumb_foreground").string());
  EXPECT_EQ(m.soundUrl, (DataDir() / m.uniqueId.view() / "sound.wav").string());
  EXPECT_TRUE(m.thumbsDownloaded && m.assetsDownloaded);
  EXPECT_TRUE(stickers[1]->thumbsDownloaded);
  // With no sheet or sound to fetch, s2 is never marked as having its assets, and the events above
  // hold no "asset s2".
  EXPECT_FALSE(stickers[1]->assetsDownloaded);
  EXPECT_TRUE(stickers[1]->imageUrl.empty());

  const std::string& u = m.uniqueId;
  EXPECT_EQ(prefs::GetInt("downloaded_s1"), 1);
  // The thumb, background, imageUrl and soundUrl records are paths relative to the data directory,
  // while the keys ending in URL keep the address each file came from.
  const std::pair<std::string, std::string> texts[] = {
      {"uniqueid_s1", u},
      {"downloaded_s1_thumb", u + "/thumb_foreground.png"},
      {"downloaded_s1_background", u + "/thumb_background.png"},
      {"downloaded_s1_imageUrl", u + "/sprite_sheet.png"},
      {"downloaded_s1_soundUrl", u + "/sound.wav"},
      {"downloaded_s1_thumbForegroundURL", server.BaseUrl() + a.Path("fg.png")},
      {"downloaded_s1_thumbBackgroundURL", server.BaseUrl() + a.Path("bg.png")},
      {"downloaded_s1_spriteSheetURL", server.BaseUrl() + a.Path("sheet.png")},
      {"downloaded_s1_soundURL", server.BaseUrl() + a.Path("sound.wav")},
  };
  for (const auto& [key, value] : texts) EXPECT_EQ(prefs::GetString(key), value) << key;
  // One tracking call in all: s1 finished its assets, and s2, which has none, is not tracked.
  EXPECT_EQ(host->texts, (std::vector<std::string>{
                             R"({"action":"track","data":["AR Sticker Download","{\"contentName\":\"Sticker_s1\"}"]})"}));
  EXPECT_EQ(downloader->DataToBeDownloaded[0], nullptr);
  EXPECT_TRUE(PartFiles().empty());
}

TEST_F(DownloaderTest, ARestartFindsTheDownloadedStickerCached) {
  const ServedSticker a{"s1"};
  Configure({{a}});
  ChainPhases();
  DownloadPack();

  Boot();
  server.ResetStats();
  Configure({{a}});
  // A cached sticker moves from the waiting list to the pack's stickersList, with its fields
  // already pointing at the files on disk.
  EXPECT_TRUE(ToDownload().empty());
  ASSERT_EQ(model->stickersList[0]->size(), 1u);
  const BundleMeta& m = *model->stickersList[0]->front();
  for (const auto& [path, served] : std::vector<std::pair<std::string, std::string>>{
           {m.thumb, "fg.png"}, {m.background, "bg.png"}, {m.imageUrl, "sheet.png"}, {m.soundUrl, "sound.wav"}})
    EXPECT_EQ(ReadFile(path), ServedBytes(a, served)) << served;
  EXPECT_TRUE(server.RequestLog().empty());
}

// A failed file never becomes a cache file, does not stop the phase, and
// leaves the sticker uncached, so that the next run fetches it again.
TEST_F(DownloaderTest, AFailedFileLeavesNoCacheFileAndIsFetchedAgainNextRun) {
  struct Case {
    const char* name;
    std::string file;
    std::string type;
    LoopbackRoute route;
    // Runs after Configure, which writes the served files and would overwrite a body put there
    // earlier. Null where the route alone causes the failure.
    std::function<void(const ServedSticker&)> setup;
  };
  // Each case spoils one of four files and leaves the others whole. Bodies are 3000 bytes, so a
  // drop after 1000 falls inside one, and the 20,000-byte cap stops the 50,000-byte picture but
  // lets its neighbours through. The one-second idle limit keeps the stalled case short.
  const std::vector<Case> cases = {
      {"not found", "fg.png", "thumb_foreground", {.status = 404}, nullptr},
      {"dropped mid-body", "sheet.png", "sprite_sheet", {.drop_after_bytes = 1000}, nullptr},
      {"stalled", "sound.wav", "sound", {.stall = true},
       [](const ServedSticker&) { AssetDownloadHandler::FileLimits().idleTimeoutSeconds = 1; }},
      {"larger than the cap", "bg.png", "thumb_background", {},
       [this](const ServedSticker& s) {
         served.Write(s.Path("bg.png").substr(1), glowtide::testing::PictureBytes(50'000, 3));
         AssetDownloadHandler::FileLimits().maxFileBytes = 20'000;
       }},
  };
  // A new id per case gives each sticker its own server paths, cache folder and records, so no
  // case sees what another stored. It also makes the logged address below belong to this case.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServedSticker s{"f" + std::to_string(n++)};
    Configure({{s}});
    if (c.setup) c.setup(s);
    server.SetRoute(s.Path(c.file), c.route);
    const BundleMetaRef m = ToDownload().at(0);
    ChainPhases();
    DownloadPack();

    EXPECT_FALSE(fs::exists(CacheFile(m, c.type)));
    EXPECT_TRUE(PartFiles().empty());
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "=>OnlineDownloader::FetchFile, url[" + server.BaseUrl() + s.Path(c.file)));
    // The three other files must be there, even those asked for after the failed one.
    for (std::string_view other : {"thumb_foreground", "thumb_background", "sprite_sheet", "sound"})
      if (other != c.type) {
        EXPECT_TRUE(fs::exists(CacheFile(m, other))) << other;
      }
    EXPECT_EQ(prefs::GetInt("downloaded_" + s.id), 0);

    Boot();
    server.ClearRoutes();
    // The limits are static and outlive Boot, so they have to be reset by hand. Configure then
    // writes a 3000-byte body back over the oversized one.
    AssetDownloadHandler::FileLimits() = {};
    Configure({{s}});
    ASSERT_EQ(ToDownload().size(), 1u);
    ChainPhases();
    DownloadPack();
    EXPECT_EQ(ReadFile(CacheFile(m, c.type)), ServedBytes(s, c.file));
    EXPECT_EQ(prefs::GetInt("downloaded_" + s.id), 1);
    // Clears the "assets done" left by the second download. Without this the next case's wait
    // would return at once, before its files were fetched.
    Boot();
  }
}

TEST_F(DownloaderTest, ADownloadCutShortByTheAppEndingDoesNotCountAsCached) {
  const ServedSticker s{"s1"};
  Configure({{s}});
  // The answer is held back, so Boot comes while the request has reached the server but has no
  // reply.
  server.SetRoute(s.Path("fg.png"), {.hold = true});
  model->currentPackId = 0;
  downloader->DownloadThumbnails();
  ASSERT_TRUE(RunUntil([&] { return !server.RequestLog().empty(); }));

  Boot();
  Configure({{s}});
  EXPECT_EQ(ToDownload().size(), 1u);
}

TEST_F(DownloaderTest, AFileThatCannotBeOpenedFailsItsRequest) {
  const ServedSticker s{"s1", "3d", "unlocked", false};
  Configure({{s}});
  const BundleMetaRef m = ToDownload().at(0);
  served.Write("blocker", std::string_view("x"));
  fs::copy_file(served.path() / "blocker", DataDir() / m->uniqueId.view());  // a file where the sticker's folder goes
  ChainPhases();
  WatchStickerEvents();
  model->currentPackId = 0;
  downloader->DownloadThumbnails();
  // The phase still reports its end although neither file could be stored; only the sticker's own
  // event is missing.
  ASSERT_TRUE(RunUntil([this] { return Happened("thumbnails done"); }));

  // One for each thumbnail: this sticker has no other files, and both need the folder whose place
  // is taken.
  EXPECT_EQ(sink->Count("cannot be opened"), 2);
  EXPECT_TRUE(sink->Contains("the download handler refused the data"));
  EXPECT_FALSE(Happened("thumb s1"));
  EXPECT_FALSE(m->thumbsDownloaded);
  EXPECT_EQ(prefs::GetInt("downloaded_s1"), 0);
}

TEST_F(DownloaderTest, ARedownloadIntoALongerFileLeavesExactlyTheNewBytes) {
  const ServedSticker s{"s1", "3d", "unlocked", false, 700};
  Configure({{s}});
  const BundleMetaRef m = ToDownload().at(0);
  fs::create_directories(DataDir() / m->uniqueId.view());
  // The old file has 40,000 bytes and the new body 700. Writing over it in place without cutting
  // it would leave 39,300 old bytes at the end.
  scratch.Write("data/" + m->uniqueId + "/thumb_foreground.png", Bytes(40'000, 9));
  ChainPhases();
  model->currentPackId = 0;
  downloader->DownloadThumbnails();
  ASSERT_TRUE(RunUntil([this] { return Happened("thumbnails done"); }));
  EXPECT_EQ(ReadFile(CacheFile(m, "thumb_foreground")), ServedBytes(s, "fg.png"));
}

TEST_F(DownloaderTest, ProgressIsReportedPerChunkInWholeKilobytes) {
  const ServedSticker s{"s1", "3d", "unlocked", false};
  Configure({{s}});
  // Written after Configure, which would otherwise replace these sizes with the usual 3000 bytes.
  served.Write(s.Path("fg.png").substr(1), glowtide::testing::PictureBytes(1023, 1));
  served.Write(s.Path("bg.png").substr(1), glowtide::testing::PictureBytes(1024, 2));
  std::vector<std::pair<std::string, int>> progress;
  connections.push_back(OnlineDownloader::OnAssetDownloadProgress.Connect(
      [&](BundleMetaRef m, int kb) { progress.emplace_back(m->id, kb); }));
  ChainPhases();
  model->currentPackId = 0;
  downloader->DownloadThumbnails();
  ASSERT_TRUE(RunUntil([this] { return Happened("thumbnails done"); }));
  // Kilobytes are rounded down: 1023 / 1024 gives 0 and 1024 / 1024 gives 1. Each body is small
  // enough to arrive as one chunk, hence one report per file.
  EXPECT_EQ(progress, (std::vector<std::pair<std::string, int>>{{"s1", 0}, {"s1", 1}}));
}

TEST_F(DownloaderTest, APackDownloadWalksEveryPackThatMustDownloadInConfigurationOrder) {
  // The collectable stickers make packs 0 and 2 the ones that must download. The unlocked c keeps
  // pack 1 out, so its files must not show up in the requests.
  const ServedSticker a{"a", "2d", "collectable"}, b{"b", "3d", "collectable", false}, c{"c"}, d{"d", "2d", "collectable"};
  Configure({{a, b}, {c}, {d}});
  const float expectedSize = downloader->CalculateTotalPacksDownloadSize();
  EXPECT_FLOAT_EQ(expectedSize, ToDownload(0)[0]->size + ToDownload(0)[1]->size + ToDownload(2)[0]->size);
  ChainPhases();
  WatchStickerEvents();
  int progressEvents = 0;
  connections.push_back(OnlineDownloader::OnAssetDownloadProgress.Connect([&](BundleMetaRef, int) { ++progressEvents; }));
  dm->packsDownload = true;
  model->currentPackId = 0;
  server.ResetStats();

  downloader->DownloadPacksThumbnails();
  // The combined list is filled by the call itself, before a frame is stepped, and is empty again
  // once the assets are done.
  std::vector<std::string> combined;
  for (const auto& m : downloader->TotalPackDataToBeDownloaded) combined.push_back(m->id);
  EXPECT_EQ(combined, (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_FLOAT_EQ(downloader->GetTotalPacksDownloadSize(), expectedSize);
  ASSERT_TRUE(RunUntil([this] { return Happened("packs assets done"); }));

  EXPECT_EQ(server.RequestLog(),
            (std::vector<std::string>{a.Path("fg.png"), a.Path("bg.png"), b.Path("fg.png"), b.Path("bg.png"), d.Path("fg.png"),
                                      d.Path("bg.png"), a.Path("sheet.png"), a.Path("sound.wav"), d.Path("sheet.png"),
                                      d.Path("sound.wav")}));
  // Here each sticker's start is announced, unlike in the single-pack test. For b, "started" has
  // no matching "asset", because it has neither sheet nor sound to fetch.
  EXPECT_EQ(events, (std::vector<std::string>{"thumb a", "thumb b", "thumb d", "packs thumbnails done", "assets started",
                                              "started a", "asset a", "started b", "started d", "asset d",
                                              "packs assets done"}));
  EXPECT_GT(progressEvents, 0);
  EXPECT_TRUE(downloader->TotalPackDataToBeDownloaded.empty());
}

// A phase belongs to the pack and the configuration it started with; if
// either changed meanwhile it ends without reporting (or chaining) anything.
TEST_F(DownloaderTest, APhaseWhosePackOrConfigurationChangedReportsNoCompletion) {
  const ServedSticker a{"a"}, b{"b"};
  struct Case {
    const char* name;
    bool assets;
    // Called right after the phase starts, with no frame stepped in between.
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"thumbnails, new configuration", false, [&] { Configure({{a}, {b}}); }},
      {"thumbnails, another pack", false, [&] { model->currentPackId = 1; }},
      {"assets, new configuration", true, [&] { Configure({{a}, {b}}); }},
      {"assets, another pack", true, [&] { model->currentPackId = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot();
    // Files of the case before may still be in the cache. Without their records the stickers count
    // as not downloaded, so Configure lists them again.
    prefs::DeleteAll();
    Configure({{a}, {b}});
    ChainPhases();
    model->currentPackId = 0;
    c.assets ? downloader->DownloadAssets() : downloader->DownloadThumbnails();
    c.change();
    // Copied after the change, since Configure itself replaces these entries. What is checked is
    // that the outdated phase, on ending, does not clear an entry that now belongs to the new
    // configuration.
    const auto entries = downloader->DataToBeDownloaded;
    // No event is expected, so the test waits for the requests to run out and then steps three
    // more frames for a late report to appear.
    ASSERT_TRUE(RunIdle());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "its completion is not reported"));
    EXPECT_EQ(downloader->DataToBeDownloaded, entries);
  }
}

// The next file of a phase goes out as the one before it ends, unless the
// phase's configuration changed meanwhile: then nothing more is asked for,
// and no cache or temporary file is left of it.
TEST_F(DownloaderTest, NoFileIsSentAheadForAPhaseThatEnded) {
  const ServedSticker a{"a"}, b{"b"};
  Configure({{a, b}});
  ChainPhases();
  server.SetRoute(a.Path("fg.png"), {.hold = true});
  model->currentPackId = 0;
  downloader->DownloadThumbnails();
  ASSERT_TRUE(RunUntil([&] { return server.InFlight() > 0; }));
  // Taken before the second Configure, which rebuilds the waiting lists, so that it names the
  // sticker the running phase works on.
  const BundleMetaRef sticker = ToDownload().at(0);
  Configure({{a}, {b}});
  server.Release(a.Path("fg.png"));
  ASSERT_TRUE(RunIdle());

  EXPECT_TRUE(events.empty());
  // The file already on its way is completed and kept. The background, next in line, is never
  // asked for, so the sticker stays unmarked.
  EXPECT_TRUE(fs::exists(CacheFile(sticker, "thumb_foreground")));
  EXPECT_FALSE(fs::exists(CacheFile(sticker, "thumb_background")));
  EXPECT_TRUE(PartFiles().empty());
  EXPECT_EQ(server.RequestLog(), std::vector<std::string>{a.Path("fg.png")});
  EXPECT_EQ(prefs::GetInt("downloaded_a"), 0);
}

TEST_F(DownloaderTest, NothingToDownloadStartsNothing) {
  ChainPhases();
  WatchStickerEvents();
  model->currentPackId = 0;
  downloader->DownloadThumbnails();  // before any configuration
  // Pack 0 has no stickers, so Configure leaves its downloader entry null; s1 waits in pack 1,
  // which is not the current pack.
  Configure({{}, {ServedSticker{"s1"}}});
  model->currentPackId = 0;  // configured, but nothing to fetch
  downloader->DownloadThumbnails();
  downloader->DownloadAssets();
  downloader->DownloadPacksThumbnails();  // no pack needs a mandatory download
  EXPECT_EQ(downloader->GetDownloadSize(), 0.0f);
  EXPECT_EQ(downloader->CalculateTotalPacksDownloadSize(), 0.0f);
  // Gives a request or event started by mistake a few frames to show up before the lists are
  // checked.
  engine::Runtime::Steps(5);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(server.RequestLog().empty());
}

}  // namespace
}  // namespace download_test

namespace download_test {
namespace {

// The downloader does not guard against a second phase while one runs: both
// run to their end and leave whole files.
TEST_F(DownloaderTest, TwoPhasesAtOnceBothFinishWithWholeFiles) {
  const ServedSticker a{"a"}, b{"b"};
  Configure({{a, b}});
  const BundleMetaList stickers = ToDownload();
  ChainPhases();
  // Connecting twice makes the single end of the thumbnails call DownloadAssets twice, which is
  // how two asset phases come to run side by side.
  ChainPhases();
  model->currentPackId = 0;
  downloader->DownloadThumbnails();
  ASSERT_TRUE(RunUntil([this] { return Happened("assets done"); }));
  // The wait above ends with the first phase to finish; this one lets the other's requests finish
  // before the files are read.
  ASSERT_TRUE(RunIdle());
  for (const auto& m : stickers) EXPECT_EQ(ReadFile(m->soundUrl.view()), ServedBytes(m->id == "a" ? a : b, "sound.wav"));
  EXPECT_TRUE(PartFiles().empty());
}

}  // namespace
}  // namespace download_test
