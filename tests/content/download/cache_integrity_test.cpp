// What the cache can be trusted with across runs: a sticker counts as cached
// only with every file it needs, an empty answer stores nothing, a file's
// records are stored before it is asked for, what a killed run was writing is
// cleared away at the next start, and a fetch over a cached file replaces it
// only with a whole, different body.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/download/cache_paths.hpp"
#include "tests/content/download/download_fixture.hpp"

namespace download_test {
namespace {

namespace fs = std::filesystem;
namespace prefs = engine::prefs;

using Body = std::vector<std::uint8_t>;

ino_t InodeOf(const fs::path& p) {
  struct stat info {};
  return ::stat(p.c_str(), &info) == 0 ? info.st_ino : 0;
}

class CacheIntegrityTest : public DownloadFixture {
 protected:
  // The text stored under `key` in the settings file itself, as another run would read it.
  std::string StoredOnDisk(const std::string& key) const {
    prefs::Flush();
    sqlite3* db = nullptr;
    std::string value;
    const std::string file = (scratch.path() / "settings.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      }
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
  }
};

TEST_F(CacheIntegrityTest, AStickerCountsAsCachedOnlyWithEveryOneOfItsFiles) {
  const ServedSticker s{"s1"};
  const std::pair<std::string_view, std::string> files[] = {{"thumb_foreground", "fg.png"},
                                                             {"thumb_background", "bg.png"},
                                                             {"sprite_sheet", "sheet.png"},
                                                             {"sound", "sound.wav"}};
  Configure({{s}});
  const BundleMetaRef m = ToDownload().at(0);
  DownloadPack();
  ASSERT_EQ(prefs::GetInt("downloaded_s1"), 1);

  for (const auto& [type, served] : files) {
    SCOPED_TRACE(std::string(type));
    fs::remove(CacheFile(m, type));
    Boot();
    server.ResetStats();
    Configure({{s}});
    ASSERT_EQ(ToDownload().size(), 1u);
    EXPECT_TRUE(model->stickersList[0]->empty());
    DownloadPack();
    EXPECT_EQ(ReadFile(CacheFile(m, type)), ServedBytes(s, served));
    EXPECT_EQ(prefs::GetInt("downloaded_s1"), 1);
  }
  // All there: cached, nothing asked.
  Boot();
  server.ResetStats();
  Configure({{s}});
  EXPECT_TRUE(ToDownload().empty());
  EXPECT_TRUE(server.RequestLog().empty());
}

TEST_F(CacheIntegrityTest, AnEmptyAnswerStoresNoFileAndNoRecord) {
  struct Case {
    const char* name;
    std::string file;
    std::string_view type;
    int status;  // 0: the file is served, empty
  };
  const std::vector<Case> cases = {{"200 with an empty body", "fg.png", "thumb_foreground", 0},
                                   {"204", "sheet.png", "sprite_sheet", 204}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServedSticker s{"e" + std::to_string(n++)};
    Configure({{s}});
    if (c.status == 0)
      served.Write(s.Path(c.file).substr(1), std::string_view());
    else
      server.SetRoute(s.Path(c.file), {.status = c.status});
    const BundleMetaRef m = ToDownload().at(0);
    DownloadPack();
    EXPECT_FALSE(fs::exists(CacheFile(m, c.type)));
    EXPECT_EQ(prefs::GetInt("downloaded_" + s.id), 0);
    EXPECT_TRUE(PartFiles().empty());

    Boot();
    server.ClearRoutes();
    Configure({{s}});
    EXPECT_EQ(ToDownload().size(), 1u);
  }
}

TEST_F(CacheIntegrityTest, AFilesRecordsAreStoredBeforeItIsAskedFor) {
  const ServedSticker s{"s1"};
  Configure({{s}});
  server.SetRoute(s.Path("sheet.png"), {.delay_seconds = 0.5});
  ChainPhases();
  model->currentPackId = 0;
  downloader->DownloadThumbnails();
  ASSERT_TRUE(RunUntil([&] { return server.InFlight() > 0 && server.RequestLog().back() == s.Path("sheet.png"); }));

  const std::string u = ToDownload().at(0)->uniqueId;
  EXPECT_EQ(StoredOnDisk("downloaded_s1_spriteSheetURL"), server.BaseUrl() + s.Path("sheet.png"));
  EXPECT_EQ(StoredOnDisk("downloaded_s1_imageUrl"), u + "/sprite_sheet.png");
  EXPECT_EQ(StoredOnDisk("uniqueid_s1"), u);
  // Not cached while its files are on their way.
  EXPECT_EQ(StoredOnDisk("downloaded_s1"), "0");
  ASSERT_TRUE(RunUntil([this] { return Happened("assets done"); }));
  EXPECT_EQ(StoredOnDisk("downloaded_s1"), "1");
}

// The records of later stickers are committed ahead of their requests, but a
// sticker whose files are all stored is marked cached before the next file is
// asked for, so a run killed then keeps it.
TEST_F(CacheIntegrityTest, AFinishedStickerIsStoredAsCachedBeforeTheNextFileIsAskedFor) {
  const ServedSticker s1{"s1"};
  const ServedSticker s2{"s2"};
  Configure({{s1, s2}});
  server.SetRoute(s2.Path("sheet.png"), {.hold = true});
  ChainPhases();
  model->currentPackId = 0;
  downloader->DownloadThumbnails();
  ASSERT_TRUE(RunUntil([&] { return server.InFlight() > 0 && server.RequestLog().back() == s2.Path("sheet.png"); }));

  EXPECT_EQ(StoredOnDisk("downloaded_s1"), "1");
  EXPECT_EQ(StoredOnDisk("downloaded_s2"), "0");
  EXPECT_EQ(StoredOnDisk("downloaded_s2_spriteSheetURL"), server.BaseUrl() + s2.Path("sheet.png"));
  server.Release(s2.Path("sheet.png"));
  ASSERT_TRUE(RunUntil([this] { return Happened("assets done"); }));
  EXPECT_EQ(StoredOnDisk("downloaded_s2"), "1");
}

// Fetching a file that is already in the cache: a body equal to the cached
// file leaves that file in place, any difference replaces it with exactly the
// new bytes, and a download that breaks off never harms the cached file.
TEST_F(CacheIntegrityTest, AFileAlreadyCachedIsKeptWhenEqualAndReplacedWhenNot) {
  struct Case {
    const char* name;
    std::function<Body(Body)> cached;  // from the served bytes
    LoopbackRoute route;
    bool kept;    // the cached file itself stays (same file, not rewritten)
    bool stored;  // the download counts as done
  };
  const LoopbackRoute chunked{.chunk_size = 4096};
  const std::vector<Case> cases = {
      {"equal", [](Body b) { return b; }, chunked, true, true},
      {"equal, in one piece", [](Body b) { return b; }, {}, true, true},
      {"last byte differs", [](Body b) { b.back() ^= 1; return b; }, chunked, false, true},
      {"first byte differs", [](Body b) { b.front() ^= 1; return b; }, chunked, false, true},
      {"cached file longer, starting with the body",
       [](Body b) { b.insert(b.end(), 5000, 7); return b; }, chunked, false, true},
      {"cached file shorter, the body's start", [](Body b) { b.resize(b.size() / 2); return b; }, chunked, false,
       true},
      {"dropped after an equal prefix", [](Body b) { return b; }, {.chunk_size = 4096, .drop_after_bytes = 50'000},
       true, false},
      {"dropped after a difference", [](Body b) { b[100] ^= 1; return b; },
       {.chunk_size = 4096, .drop_after_bytes = 50'000}, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServedSticker s{"r" + std::to_string(n++), "3d", "unlocked", false, 100'000};
    Configure({{s}});
    server.SetRoute(s.Path("fg.png"), c.route);
    const BundleMetaRef m = ToDownload().at(0);
    const fs::path file = CacheFile(m, "thumb_foreground");
    const Body before = c.cached(ServedBytes(s, "fg.png"));
    scratch.Write(fs::relative(file, scratch.path()).string(), before);
    const ino_t inode = InodeOf(file);

    DownloadPack();

    EXPECT_EQ(InodeOf(file) == inode, c.kept);
    EXPECT_EQ(ReadFile(file), c.stored ? ServedBytes(s, "fg.png") : before);
    EXPECT_EQ(m->thumb == file.string(), c.stored);
    EXPECT_EQ(prefs::GetInt("downloaded_" + s.id), c.stored ? 1 : 0);
    EXPECT_EQ(sink->Contains(engine::LogLevel::Error, "=>OnlineDownloader::FetchFile, url[" + server.BaseUrl() +
                                                          s.Path("fg.png")),
              !c.stored);
    EXPECT_TRUE(PartFiles().empty());
    // Nothing but the sticker's two thumbnails is left once a replaced file is removed.
    AssetDownloadHandler::FinishRemovals();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(file.parent_path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"thumb_background.png", "thumb_foreground.png"}));
  }
}

// The file sent after another has its cached copy read while the one before
// it is on the wire. A cached file replaced in that time is compared as it is
// when the body comes, not as it was read.
TEST_F(CacheIntegrityTest, ACachedFileReplacedWhileTheFileBeforeItIsOnTheWireIsComparedAsItIsThen) {
  const ServedSticker s{"s1"};
  Configure({{s}});
  const BundleMetaRef m = ToDownload().at(0);
  const fs::path bg = CacheFile(m, "thumb_background");
  const Body served = ServedBytes(s, "bg.png");
  scratch.Write(fs::relative(bg, scratch.path()).string(), served);
  server.SetRoute(s.Path("fg.png"), {.hold = true});
  ChainPhases();
  model->currentPackId = 0;
  downloader->DownloadThumbnails();
  ASSERT_TRUE(RunUntil([&] { return server.InFlight() > 0 && server.RequestLog().back() == s.Path("fg.png"); }));

  Body half = served;
  half.resize(half.size() / 2);
  fs::rename(scratch.Write("other.png", half), bg);
  server.Release(s.Path("fg.png"));
  ASSERT_TRUE(RunUntil([this] { return Happened("assets done"); }));
  EXPECT_EQ(ReadFile(bg), served);
  EXPECT_EQ(prefs::GetInt("downloaded_" + s.id), 1);
}

// A failed download leaves the sticker to be fetched again by the next run,
// which then finds the cached file equal and keeps it.
TEST_F(CacheIntegrityTest, ADropAfterAnEqualPrefixIsFetchedAgainNextRun) {
  const ServedSticker s{"s1", "3d", "unlocked", false, 100'000};
  Configure({{s}});
  server.SetRoute(s.Path("bg.png"), {.chunk_size = 4096, .drop_after_bytes = 30'000});
  const BundleMetaRef m = ToDownload().at(0);
  DownloadPack();
  const fs::path fg = CacheFile(m, "thumb_foreground");
  ASSERT_EQ(ReadFile(fg), ServedBytes(s, "fg.png"));
  const ino_t inode = InodeOf(fg);

  Boot();
  server.ClearRoutes();
  Configure({{s}});
  ASSERT_EQ(ToDownload().size(), 1u);
  server.ResetStats();
  DownloadPack();
  EXPECT_EQ(server.RequestLog(), (std::vector<std::string>{s.Path("fg.png"), s.Path("bg.png")}));
  EXPECT_EQ(InodeOf(fg), inode);
  EXPECT_EQ(ReadFile(CacheFile(m, "thumb_background")), ServedBytes(s, "bg.png"));
  EXPECT_EQ(prefs::GetInt("downloaded_s1"), 1);
}

}  // namespace
}  // namespace download_test
