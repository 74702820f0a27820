/*
 * These tests fix the exact JSON text that saving the application data produces, and which
 * operations write the file, skip the write or run a completion. The expected records are spelled
 * out by hand, and a builder makes the record that has to serialise to one of them, so the text
 * and the builder must change together. A test changes the model, saves it directly or by handling
 * a configuration, and then compares the file with the expected text or looks for one field in it.
 * Completions of successful saves arrive with a frame, so the runtime is stepped before they are
 * counted.
 */
#include <sys/stat.h>

#include <string>

#include "content/app_data_file.hpp"
#include "content/data_loader.hpp"
#include "content_fixture.hpp"
#include "tests/support/cached_sticker.hpp"

namespace content_test {
namespace {

// Tells a replaced file from one left alone: a new file moved into place brings its own inode
// number, while an untouched file keeps the old one. A file that cannot be examined gives 0.
ino_t Inode(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The adjacent literals join with nothing between them, so the comma ending each piece belongs to
// the JSON. Number style matters as well: floating-point fields print as 0.0 and integer fields as
// 0, as "size" and "thumbSize" show.
const char* const kEmptyRecord =
    R"({"id":"","assetBundle":"","title":"","contentType":0,"type":0,"thumb":"","background":"","imageUrl":"",)"
    R"("soundUrl":"","hero":"","locked":false,"lockedVisible":false,"thumbCollectable":"","thumbLocked":"",)"
    R"("heroLocked":"","markerIdList":[],"scaleInit":0.0,"scaleMin":0.0,"scaleMax":0.0,"duration":0.0,)"
    R"("instructions":"","objectTemplate":"","uniqueId":"","state":"","dosTriggerId":"","dosBonusContentId":"",)"
    R"("thumbForegroundDownloadURL":"","thumbBackgroundDownloadURL":"","spriteSheetDownloadURL":"",)"
    R"("sponsor_title":"","sponsor_image_url":"","sponsor_clickthrough_url":"","soundFileDownloadURL":"",)"
    R"("thumbsDownloaded":false,"assetsDownloaded":false,"thumbSize":0,"size":0.0,"framerate":0,"numFrames":0,)"
    R"("frameWidth":0,"frameHeight":0,"hasDropShadow":false})";

const char* const kGameRecord =
    R"({"id":"evergreen_baseball","assetBundle":"games","title":"Catch \"em\" \u00e9","contentType":1,"type":0,)"
    R"("thumb":"baseball.png","background":"","imageUrl":"","soundUrl":"","hero":"hero.png","locked":true,)"
    R"("lockedVisible":true,"thumbCollectable":"","thumbLocked":"","heroLocked":"","markerIdList":["m1","m2"],)"
    R"("scaleInit":1.1,"scaleMin":0.75,"scaleMax":1.5,"duration":2.5,"instructions":"Catch!",)"
    R"("objectTemplate":"BaseballGame","uniqueId":"","state":"","dosTriggerId":"","dosBonusContentId":"",)"
    R"("thumbForegroundDownloadURL":"","thumbBackgroundDownloadURL":"","spriteSheetDownloadURL":"",)"
    R"("sponsor_title":"","sponsor_image_url":"","sponsor_clickthrough_url":"","soundFileDownloadURL":"",)"
    R"("thumbsDownloaded":false,"assetsDownloaded":true,"thumbSize":0,"size":-3.25,"framerate":24,"numFrames":8,)"
    R"("frameWidth":256,"frameHeight":128,"hasDropShadow":true})";

// Each call builds a separate record, so a test may change one without touching another.
BundleMetaRef GameRecord() {
  auto m = std::make_shared<BundleMeta>();
  m->id = "evergreen_baseball";
  // The bundle, hero, markers and instructions are reached through EditExtras(), yet the JSON
  // lists them flat among the other fields.
  m->EditExtras().assetBundle = "games";
  // The title covers both kinds of special character: quotes, which the writer must escape, and
  // the two UTF-8 bytes of an accented letter, which it must leave as they are.
  m->title = "Catch \"em\" \xC3\xA9";
  m->contentType = 1;
  m->thumb = "baseball.png";
  m->EditExtras().hero = "hero.png";
  m->locked = true;
  m->lockedVisible = true;
  m->EditExtras().markerIdList = {"m1", "m2"};
  // 1.1 has no exact binary form, so the expected "1.1" also checks that the writer prints the
  // short form of a float. Widened to double and printed in full it would read about 1.10000002.
  m->scaleInit = 1.1f;
  m->scaleMin = 0.75f;
  m->scaleMax = 1.5f;
  m->duration = 2.5f;
  m->EditExtras().instructions = "Catch!";
  m->objectTemplate = "BaseballGame";
  m->assetsDownloaded = true;
  m->size = -3.25f;
  m->framerate = 24;
  m->numFrames = 8;
  m->frameWidth = 256;
  m->frameHeight = 128;
  m->hasDropShadow = true;
  return m;
}

// The writer keeps "\u00e9" as UTF-8 bytes; the expected text spells it escaped for readability.
std::string Utf8(std::string s) {
  const std::string escaped = "\\u00e9";
  // Each pass swaps the six-character escape for two bytes. The replacement never contains the
  // escape, so searching again from the start still ends.
  for (auto at = s.find(escaped); at != std::string::npos; at = s.find(escaped)) s.replace(at, escaped.size(), "\xC3\xA9");
  return s;
}

using AppDataFileTest = ContentTest;

TEST_F(AppDataFileTest, ExactBytesOfASmallModel) {
  auto game = GameRecord();
  // One shared record goes into two lists, and the file must spell it out in full in both.
  model->content.push_back(game);
  model->gamesList.push_back(game);
  model->captureOptions.push_back(std::make_shared<BundleMeta>());
  // Set only to show that saving clears it: the file holds an empty deepLinkId, and so does the
  // model afterwards.
  model->deepLinkId = "pending";
  model->currentPackId = 1;
  model->videoCaptureQuality = 640;
  // Per-pack lists never reach the file.
  (*model->stickersList[0]).push_back(GameRecord());
  (*model->downloadedStickersList[1]).push_back(GameRecord());

  dm->SaveApplicationData();  // written at once, inside the call
  // Values this test does not set, such as forceReset and the two paths, are those the fixture's
  // model starts with.
  const std::string expected = Utf8(std::string(R"({"forceReset":true,"videoCaptureQuality":640,"maxVideoDuration":10,)") +
                                    R"("videoCaptureFPS":30,"content":[)" + kGameRecord +
                                    R"(],"thumbsPath":"Images/Thumbs/","herosPath":"Images/Heros/","deepLinkId":"",)" +
                                    R"("gamesList":[)" + kGameRecord + R"(],"currentPackId":1,"dayOfShowList":[],)" +
                                    R"("captureOptions":[)" + kEmptyRecord + "]}");
  EXPECT_EQ(ReadAppDataFile(), expected);
  EXPECT_EQ(model->deepLinkId, "");
}

TEST_F(AppDataFileTest, AnEmptyRecordWritesEveryDefault) {
  EXPECT_EQ(app_data_file::BundleMetaJson(BundleMeta{}), kEmptyRecord);
}

// What only games and menu entries give (a hero, a bundle, markers, instructions) comes back from the file
// as written, and a record that gives none of them comes back as the empty one.
TEST_F(AppDataFileTest, RecordsReadBackFromTheFileWriteAsTheyWereWritten) {
  model->content = {GameRecord(), std::make_shared<BundleMeta>()};
  dm->SaveApplicationData();
  ApplicationData read;
  ASSERT_TRUE(OverwriteApplicationData(read, ReadAppDataFile()));
  // Stops the test here on a wrong count, since both elements are indexed below.
  ASSERT_EQ(read.content.size(), 2u);
  EXPECT_EQ(app_data_file::BundleMetaJson(*read.content[0]), Utf8(kGameRecord));
  EXPECT_EQ(app_data_file::BundleMetaJson(*read.content[1]), kEmptyRecord);
}

// A record copied (as a game is, to be placed again) has its hero and markers of its own.
TEST_F(AppDataFileTest, ACopiedRecordChangesItsOwnHeroAndMarkersOnly) {
  const BundleMetaRef game = GameRecord();
  // A copy by value. If it still shared its extras with the original, the edits below would show
  // up in the original's JSON. The untouched assetBundle shows that editing does not reset the
  // rest.
  BundleMeta copy = *game;
  copy.EditExtras().hero = "other.png";
  copy.EditExtras().markerIdList.clear();
  EXPECT_EQ(app_data_file::BundleMetaJson(*game), Utf8(kGameRecord));
  EXPECT_EQ(copy.extras().hero, "other.png");
  EXPECT_EQ(copy.extras().assetBundle, "games");
  EXPECT_TRUE(copy.extras().markerIdList.empty());
}

TEST_F(AppDataFileTest, ContentKindTests) {
  struct Case {
    int kind;
    bool preloader;
    bool deeplink;
  };
  // The two answers differ only for kind 2, which may have a deep link but shows no preloader.
  // Kinds 0, 1 and 4 get both, and 3, 5 and -1 get neither.
  for (const Case& c : {Case{0, true, true}, Case{1, true, true}, Case{2, false, true}, Case{3, false, false},
                        Case{4, true, true}, Case{5, false, false}, Case{-1, false, false}}) {
    BundleMeta m;
    m.contentType = c.kind;
    EXPECT_EQ(Content::HasPreloader(m), c.preloader) << c.kind;
    EXPECT_EQ(Content::CanHaveDeeplink(m), c.deeplink) << c.kind;
  }
}

TEST_F(AppDataFileTest, AnUnlockSavesAtOnceAndCompletesAtTheEndOfTheFrame) {
  model->content.push_back(GameRecord());
  int completions = 0;
  dm->UnlockContentId("evergreen_baseball", [&] { ++completions; }, false);
  EXPECT_TRUE(std::filesystem::exists(AppDataFile()));  // once its writer is done, the folder "Data" created
  EXPECT_EQ(completions, 0);
  engine::Runtime::Step();
  EXPECT_EQ(completions, 1);
  // The model's only record starts locked, so this text can come only from the unlock.
  EXPECT_NE(ReadAppDataFile().find(R"("locked":false)"), std::string::npos);
}

TEST_F(AppDataFileTest, AnUnknownIdCompletesAtOnceWithoutWriting) {
  int completions = 0;
  dm->UnlockContentId("nobody", [&] { ++completions; }, false);
  // No frame is stepped before this check, so the completion must have run inside the call.
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(std::filesystem::exists(AppDataFile()));
}

TEST_F(AppDataFileTest, AFailedWriteIsLoggedAndSkipsTheCompletion) {
  // The data directory is a plain file: the folder cannot be created.
  const auto blocked = dataDir / "blocked";
  // The temporary stream closes at the end of the statement, so the plain file is in place before
  // the data path points at it.
  std::ofstream(blocked) << "x";
  engine::paths::SetPersistentDataPath(blocked.string());
  int completions = 0;
  dm->SaveApplicationData([&] { ++completions; });
  EXPECT_FALSE(app_data_file::Flush());
  // Gives a wrongly queued completion several frames in which to show itself.
  engine::Runtime::Steps(3);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "=>DataManager::GetDataPath"));
}

TEST_F(AppDataFileTest, AConfigurationSavesOnlyForPacksWithStickersToDownload) {
  glowtide::testing::StoreCachedSticker("cached");
  // The case that writes nothing has to come first, because the second configuration leaves a file
  // behind.
  Configure(R"({"packs":[{"id":"p","state":"active","stickers":[{"id":"cached","state":"unlocked","type":"3d"}]}]})");
  EXPECT_FALSE(std::filesystem::exists(AppDataFile()));
  Configure(R"({"packs":[{"id":"p","state":"active","stickers":[{"id":"new","state":"unlocked","type":"3d"}]}]})");
  EXPECT_TRUE(std::filesystem::exists(AppDataFile()));
}

TEST_F(AppDataFileTest, TheFileHoldsTheModelAsTheLastPackWithDownloadsLeftIt) {
  glowtide::testing::StoreCachedSticker("cached");
  Configure(R"({"packs":[{"id":"p0","state":"active","stickers":[{"id":"new","state":"unlocked","type":"3d"}]},
      {"id":"p1","state":"active","stickers":[{"id":"cached","state":"unlocked","type":"3d"}]}]})");
  EXPECT_EQ(model->currentPackId, 1);
  // Pack 0 has a sticker to download, so it was saved while it was current. Pack 1 has only a
  // cached one, so the model moved on to 1 without another save.
  EXPECT_NE(ReadAppDataFile().find(R"("currentPackId":0)"), std::string::npos);
}

// A save that would write the bytes the file already holds (the same
// configuration handled again) leaves that file in place; any other save
// replaces it, and neither leaves a temporary file beside it.
TEST_F(AppDataFileTest, ASaveOfTheBytesTheFileHoldsLeavesItAndAnyOtherReplacesIt) {
  const std::string config =
      R"({"packs":[{"id":"p","state":"active","stickers":[{"id":"new","state":"unlocked","type":"3d"}]}]})";
  Configure(config);
  const auto inode = [this] { return Inode(AppDataFile()); };
  const ino_t first = inode();
  const std::string bytes = ReadAppDataFile();
  // A stale temporary file, which the next save must clear away even though it leaves the data
  // file itself in place.
  std::ofstream(AppDataFile().string() + ".tmp") << "left by an ended run";

  Configure(config);
  EXPECT_EQ(inode(), first);
  EXPECT_EQ(ReadAppDataFile(), bytes);
  EXPECT_FALSE(std::filesystem::exists(AppDataFile().string() + ".tmp"));

  // The same length, another byte: written anew.
  std::string altered = bytes;
  // Picks a letter that differs from the one there: 'a' becomes 'b', and anything else becomes
  // 'a'. With the length unchanged, comparing sizes alone would miss the difference.
  altered[altered.size() / 2] = altered[altered.size() / 2] == 'a' ? 'b' : 'a';
  std::ofstream(AppDataFile(), std::ios::binary | std::ios::trunc) << altered;
  // Read again after the overwrite, so that the check below compares against the altered file.
  const ino_t alteredInode = inode();
  Configure(config);
  EXPECT_NE(inode(), alteredInode);
  EXPECT_EQ(ReadAppDataFile(), bytes);

  model->currentPackId = 7;
  dm->SaveApplicationData();
  EXPECT_NE(ReadAppDataFile().find(R"("currentPackId":7)"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(AppDataFile().string() + ".tmp"));
}

}  // namespace
}  // namespace content_test
