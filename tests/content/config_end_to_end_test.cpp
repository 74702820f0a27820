// A configuration message from the host, as text, through to the content
// model, the stored settings on disk and the app data file.
#include <malloc.h>

#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "content/app_data_file.hpp"
#include "content_fixture.hpp"
#include "engine/android.hpp"
#include "engine/screen.hpp"
#include "tests/support/cached_sticker.hpp"

namespace content_test {
namespace {

// The numbers come both as text and as plain numbers, and 801 is odd so that the rounding down to
// 800 shows. The three packs take different paths: pack-a has a sticker that the test stores
// beforehand, pack-h is hidden, and pack-b has a collectable sticker still to be fetched.
const char* const kMessage = R"({"action":"config","data":{
  "video_capturing_quality":"801","video_capturing_duration":12,"video_capturing_fps":25,
  "stickers_download_threshold":3000,
  "games":[{"id":"evergreen_whackamole","is_sponsored":true,"sponsor_title":"Moles Inc",
            "sponsor_image":"//img/moles.png"}],
  "packs":[
    {"id":"pack-a","title":"A","state":"active","background":"//cdn/11111111-2222-3333-4444-555555555555/bg.png",
     "stickers":[{"id":"cached","state":"unlocked","type":"3d","frame_rate":12}]},
    {"id":"pack-h","state":"hidden","stickers":[{"id":"ghost","state":"unlocked"}]},
    {"id":"pack-b","title":"B","state":"collectable","stickers":[
      {"id":"badge","state":"collectable","title":"Badge","dos_trigger_id":"QR-1",
       "asset_thumbnail":"//cdn/aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee/fg.png",
       "asset_thumbnail_bg":"//cdn/ffffffff-0000-1111-2222-333333333333/bg.png"}]}],
  "hth":{"is_live":true,"default_tile_image":"//t/d.png","live_tile_image":"//t/l.png",
         "medal_tile_image":"//t/m.png","user_levels":[{"name":"Rookie","required_xp":0}]}}})";

class ConfigEndToEndTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    engine::host::SetChannel(host);
    // The camera permission is answered in advance because a configuration is applied only with
    // it; without it the model and the settings would stay as they were.
    engine::android::SetAnswerPolicy(engine::android::kPermissionCamera, engine::android::AnswerPolicy::Granted);
  }
  // Undoes SetUp in reverse: the host channel is taken away before the base fixture is torn down.
  void TearDown() override {
    engine::host::SetChannel(nullptr);
    ContentTest::TearDown();
  }
  // Records the texts sent to the host, so the tests can read the latest answer with back().
  std::shared_ptr<HostChannel> host = std::make_shared<HostChannel>();
};

TEST_F(ConfigEndToEndTest, AHostConfigurationMessageBuildsTheModelSettingsAndFile) {
  const std::string store = (dataDir / "settings.db").string();
  engine::prefs::Open(store);
  // This has to come before the message: a sticker found in the store goes into the ready list,
  // and one that is not found goes into the list to be downloaded.
  glowtide::testing::StoreCachedSticker("cached");
  engine::prefs::Save();

  NativeBridge* bridge = engine::World::Create("NativeBridge")->AddComponent<NativeBridge>();
  bridge->OnNativeMessage(kMessage);
  // The state change asked for by the configuration takes effect when a frame is stepped, so the
  // state below is read only after this.
  engine::Runtime::Step();
  ASSERT_FALSE(host->texts.empty());
  EXPECT_EQ(host->texts.back(), R"({"action":"log","data":["Action Received","config"]})");

  // The model.
  EXPECT_EQ(model->videoCaptureQuality, 800);
  EXPECT_EQ(model->maxVideoDuration, 12);
  EXPECT_EQ(model->videoCaptureFPS, 25);
  EXPECT_EQ(dm->AllowedDownloadSizeInKB, 3000);
  EXPECT_EQ(bridge->gameConfigList, std::vector<std::string>{"evergreen_whackamole"});
  // Three packs were sent and the hidden one was dropped, so pack-b has index 1 in the pack list
  // and in both sticker lists.
  ASSERT_EQ(dm->numPacks, 2);
  EXPECT_EQ(dm->configsPacks[1]->id, "pack-b");
  ASSERT_EQ(model->stickersList[0]->size(), 1u);
  EXPECT_EQ((*model->stickersList[0])[0]->thumb, dataDir.string() + "/C/thumb_foreground.png");
  // The picture paths come from the store, but the frame rate is the one in the message.
  EXPECT_EQ((*model->stickersList[0])[0]->framerate, 12);
  // "badge" was never stored, so it waits for download. As it is collectable, its pack makes the
  // download mandatory, and that leads to the state checked below.
  ASSERT_EQ(model->stickersToBeDownloaded[1]->size(), 1u);
  EXPECT_TRUE(dm->configsPacks[1]->mandatoryDownloadRequired);
  EXPECT_EQ(com::kelvane::utils::StateMachine::Instance()->currentState(), State::MandatoryDownload);
  EXPECT_TRUE(bridge->isHTHLive);
  EXPECT_FALSE(bridge->mandatoryDownloadCheck);
  EXPECT_EQ(dm->configUserLevels[0].name, "Rookie");

  // The stored settings, read back from the file.
  engine::prefs::Close();
  engine::prefs::Open(store);
  // A default of -1 tells a stored 0 from a key that was never written. The sponsor address below
  // uses "x" in the same way: the message has none, and an empty text is stored.
  EXPECT_EQ(engine::prefs::GetInt("alreadyCollected", -1), 0);
  EXPECT_EQ(engine::prefs::GetInt("hasShownEvergreenIntro", -1), 0);
  EXPECT_EQ(engine::prefs::GetInt("beenAskedMandatoryDownload"), 1);
  EXPECT_TRUE(engine::prefs::HasKey("badge"));
  EXPECT_TRUE(engine::prefs::HasKey("cached"));
  EXPECT_TRUE(engine::prefs::HasKey("ghost"));  // a hidden pack is built before it is dropped
  EXPECT_EQ(engine::prefs::GetString("whackamoleSponsorTitle"), "Moles Inc");
  EXPECT_EQ(engine::prefs::GetString("whackamoleSponsorImage"), "//img/moles.png");
  EXPECT_EQ(engine::prefs::GetString("whackamoleSponsorUrl", "x"), "");
  engine::prefs::Close();

  // The app data file, written for the pack that still has a sticker to fetch.
  auto file = engine::json::Document::Parse(ReadAppDataFile());
  ASSERT_TRUE(file.has_value());
  const engine::json::Node root = file->Root();
  EXPECT_EQ(root["videoCaptureQuality"].AsInt(), 800);
  EXPECT_EQ(root["maxVideoDuration"].AsInt(), 12);
  EXPECT_EQ(root["videoCaptureFPS"].AsInt(), 25);
  EXPECT_EQ(root["currentPackId"].AsInt(), 1);
  // Read as an optional text, so that an empty value in the file is told apart from a member that
  // is absent.
  EXPECT_EQ(root["deepLinkId"].AsOptionalText(), std::optional<std::string>(""));
  EXPECT_TRUE(root["content"].IsArray());
  EXPECT_FALSE(root["stickersList"].IsPresent());
}

// The file is built once, when the configuration's packs are done, and holds
// what the save of the last pack with stickers to fetch took: that pack as
// the current one, even when later packs have nothing to fetch.
TEST_F(ConfigEndToEndTest, TheAppDataFileNamesTheLastPackThatAskedForItsSave) {
  NativeBridge* bridge = engine::World::Create("NativeBridge")->AddComponent<NativeBridge>();
  // Packs a and b each have a sticker to fetch and c has none. The model therefore ends with pack
  // index 2 while the file keeps 1, the index of b.
  bridge->OnNativeMessage(R"({"action":"config","data":{"packs":[)"
                          R"({"id":"a","state":"active","stickers":[{"id":"new","state":"unlocked","type":"3d"}]},)"
                          R"({"id":"b","state":"active","stickers":[{"id":"fresh","state":"unlocked","type":"3d"}]},)"
                          R"({"id":"c","state":"active","stickers":[]}]}})");
  EXPECT_EQ(model->currentPackId, 2);
  auto file = engine::json::Document::Parse(ReadAppDataFile());
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->Root()["currentPackId"].AsInt(), 1);
  // Building the text from the finished model with pack index 1 gives exactly the file's contents,
  // so the index is the only thing taken from the earlier save.
  EXPECT_EQ(ReadAppDataFile(), app_data_file::ApplicationDataJson(*model, 1));
}

// A host may send a number beyond any range, or cut a text in the middle of
// an emoji: the message is still handled, the field's own rule deciding what
// such a number means.
TEST_F(ConfigEndToEndTest, OutOfRangeNumbersAndHalfSurrogatesLeaveTheRestOfTheMessageApplied) {
  struct Case {
    std::string fields;  // the data object's first members
    int quality;
    int duration;
    int threshold;
  };
  const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
  // Quality and duration have a range, so a number that is too large, or so small that it reads as
  // 0, is refused and the starting 320 or 10 stays. The threshold has none, so it ends at the
  // nearest limit of an int: 1 followed by 400 zeros, negated, gives the minimum. A threshold left
  // out gives 20000. The last case puts half a surrogate in a field that is not read.
  const std::vector<Case> cases = {
      {R"("video_capturing_quality":1e400,"video_capturing_duration":12,"stickers_download_threshold":-1e400)", 320,
       12, std::numeric_limits<int>::min()},
      {R"("video_capturing_quality":18446744073709551616,"stickers_download_threshold":99999999999999999999999)",
       320, 10, std::numeric_limits<int>::max()},
      {R"("video_capturing_quality":640,"video_capturing_duration":-9223372036854775809)", 640, 10, 20000},
      {R"("video_capturing_quality":2e-400,"video_capturing_duration":4)", 320, 4, 20000},
      {R"("title_note":"\udc00","video_capturing_quality":500)", 500, 10, 20000},
  };
  // Each lone half becomes one replacement character, so two high halves in a row give two, and
  // the text around them is kept. A high half followed by a low one joins into a single character
  // of four bytes.
  const std::vector<std::pair<std::string, std::string>> titles = {
      {R"(broken \ud83d)", "broken " + kReplacement},
      {R"(\ud83d\ud83d!)", kReplacement + kReplacement + "!"},
      {R"(\ude00 and \ud83d\ude00)", kReplacement + " and \xF0\x9F\x98\x80"},
      {R"(\\ud83d)", "\\ud83d"},  // an escaped backslash, not an escape
  };
  // The odd fields come before the packs, so the packs and the title are reached only if reading
  // goes on past them.
  auto message = [](const std::string& fields, const std::string& title) {
    return R"({"action":"config","data":{)" + fields + R"(,"packs":[{"id":"p","state":"active","stickers":[)"
           R"({"id":"s","state":"unlocked","type":"3d","title":")" + title + R"("}]}]}})";
  };
  NativeBridge* bridge = engine::World::Create("NativeBridge")->AddComponent<NativeBridge>();
  for (const Case& c : cases) {
    for (const auto& [titleText, titleRead] : titles) {
      SCOPED_TRACE(c.fields + " / " + titleText);
      // A refused value leaves the earlier one in place, so without this reset the 640 of the
      // third case would still be there when the fourth expects 320. The threshold needs no reset,
      // as it falls back by itself.
      model->videoCaptureQuality = 320;
      model->maxVideoDuration = 10;
      host->texts.clear();
      bridge->OnNativeMessage(message(c.fields, titleText));
      engine::Runtime::Step();
      ASSERT_FALSE(host->texts.empty());
      EXPECT_EQ(host->texts.back(), R"({"action":"log","data":["Action Received","config"]})");
      EXPECT_EQ(model->videoCaptureQuality, c.quality);
      EXPECT_EQ(model->maxVideoDuration, c.duration);
      EXPECT_EQ(dm->AllowedDownloadSizeInKB, c.threshold);
      ASSERT_EQ(model->stickersToBeDownloaded.size(), 1u);
      ASSERT_EQ(model->stickersToBeDownloaded[0]->size(), 1u);
      EXPECT_EQ((*model->stickersToBeDownloaded[0])[0]->title, titleRead);
    }
  }
}

// No frame is stepped here: the answer is sent and the orientation set within the call, although
// the data holds half a surrogate and a number beyond any range.
TEST_F(ConfigEndToEndTest, OtherMessagesWithAHalfSurrogateAreRoutedAndAnswered) {
  NativeBridge* bridge = engine::World::Create("NativeBridge")->AddComponent<NativeBridge>();
  bridge->OnNativeMessage(R"({"action":"orientlandscapeleft","data":{"note":"cut \ud83d","n":1e999}})");
  ASSERT_FALSE(host->texts.empty());
  EXPECT_EQ(host->texts.back(), R"({"action":"log","data":["Action Received","orientlandscapeleft"]})");
  EXPECT_EQ(engine::screen::GetOrientation(), engine::screen::Orientation::LandscapeLeft);
}

// The program's resident memory in KiB.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  long resident = 0;
  for (std::string field; status >> field;)
    if (field == "VmRSS:") status >> resident;
  return resident;
}

// A configuration of `packs` packs of `perPack` stickers, each with its texts and addresses.
std::string LargeConfiguration(int packs, int perPack) {
  std::string s = R"({"action":"config","data":{"packs":[)";
  for (int p = 0; p < packs; ++p) {
    s += std::string(p ? "," : "") + R"({"id":"pack_)" + std::to_string(p) + R"(","state":"active","stickers":[)";
    for (int i = 0; i < perPack; ++i) {
      const std::string n = std::to_string(p * perPack + i);
      s += std::string(i ? "," : "") + R"({"id":"sticker_)" + n + R"(","state":")" +
           (i % 10 == 0 ? "collectable" : "unlocked") + R"(","title":"Sticker number )" + n +
           R"(","dos_trigger_id":"QR-)" + n + R"(","asset_thumbnail":"//cdn/)" + n +
           R"(/thumb_foreground.png","asset_thumbnail_bg":"//cdn/)" + n +
           R"(/thumb_background.png","asset_sprite_sheet":"//cdn/)" + n + R"(/sprite_sheet.png",)"
           R"("frames_count":48,"frame_rate":24,"scale_max":1.5,"sponsor_title":"Sticker sponsor"})";
    }
    s += "]}";
  }
  return s + R"(],"hth":{"is_live":false}}})";
}

// The settings store opened and a first configuration of 100 packs of 100 stickers handled by the bridge.
void HandleLargeConfiguration(const std::filesystem::path& dataDir, const DataManager* dm) {
  engine::prefs::Open((dataDir / "settings.db").string());
  NativeBridge* bridge = engine::World::Create("NativeBridge")->AddComponent<NativeBridge>();
  bridge->OnNativeMessage(LargeConfiguration(100, 100));
  ASSERT_EQ(dm->numPacks, 100);
}

// A configuration of thousands of stickers leaves the heap with a megabyte or so free among the records
// it made once the settings it stored are committed: the frame after, that memory is the system's again,
// not resident beside the records for the rest of the session.
TEST_F(ConfigEndToEndTest, ALargeConfigurationGivesItsFreedHeapBackOnceItsSettingsAreCommitted) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine, so no free heap is given back";
#endif
  ASSERT_NO_FATAL_FAILURE(HandleLargeConfiguration(dataDir, dm));
  // Frames as the device runs them, each one's settings committed before the next.
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(engine::prefs::Flush());
    engine::Runtime::Step();
  }
  const long resident = ResidentKiB();
  ::malloc_trim(0);
  EXPECT_LT(resident - ResidentKiB(), 128) << "KiB of free heap were still resident";
}

// Bytes the heap holds for the program.
std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A first configuration of thousands of stickers stores a flag for each; the frames after it record each
// pack's image too. The settings store took room for those records along with the flags, so recording them
// moves none of its entries to a table twice the size.
TEST_F(ConfigEndToEndTest, ALargeFirstConfigurationsPackImageRecordsFitTheRoomTheSettingsStoreTookForIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator keeps its own account of the heap";
#endif
  ASSERT_NO_FATAL_FAILURE(HandleLargeConfiguration(dataDir, dm));
  ASSERT_TRUE(engine::prefs::Flush());
  const std::size_t before = HeapInUse();
  for (int frame = 0; frame < 2; ++frame) {
    engine::Runtime::Step();
    ASSERT_TRUE(engine::prefs::Flush());
  }
  ASSERT_TRUE(engine::prefs::HasKey("downloaded_PackImage_pack_99"));
  EXPECT_LT(static_cast<long>(HeapInUse()) - static_cast<long>(before), 256 * 1024) << "bytes more held";
}

}  // namespace
}  // namespace content_test
