/*
 * Feeds pack configurations to the content model and checks where stickers end up in its per-pack
 * lists: shown, downloaded, or waiting for a download. Small helpers build the JSON, and stored
 * preferences stand for what an earlier download left behind. Those preferences have to be written
 * before the configuration is applied, since they decide between shown and waiting. Tests then
 * read the lists directly, or first call ProcessDownloadedStickers, which moves waiting stickers
 * over to the shown ones, and OrderStickers, which restores configuration order. Two tests send
 * the configuration through the native bridge instead and need a runtime step before the lists are
 * read.
 */
#include <functional>
#include <string>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "content_fixture.hpp"
#include "engine/android.hpp"
#include "tests/support/cached_sticker.hpp"

namespace content_test {
namespace {

// Sticker() uses this thumbnail whatever the id, so two "2d" stickers built with it share a cache
// id and collapse into one record. Tests that need separate records pass type "3d" or a thumbnail
// of their own.
const std::string kFg = "//cdn/0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d/fg.png";
const std::string kBg = "//cdn/ffffffff-eeee-dddd-cccc-bbbbbbbbbbbb/bg.png";
const std::string kSheet = "//cdn/sheet.png";
const std::string kSound = "//cdn/sound.wav";

// The defaults are the same addresses RecordCached stores, so a plain Sticker(id) after
// RecordCached(id) counts as unchanged, and a case has to alter just the address it is about.
std::string Sticker(const std::string& id, const std::string& state = "unlocked", const std::string& extra = "",
                    const std::string& sheet = kSheet, const std::string& sound = kSound) {
  // The extra text lands right after the closing quote of the sound address, so it must be empty
  // or start with a comma, as in ,"type":"3d".
  return R"({"id":")" + id + R"(","state":")" + state + R"(","asset_thumbnail":")" + kFg +
         R"(","asset_thumbnail_bg":")" + kBg + R"(","asset_sprite_sheet":")" + sheet + R"(","asset_sound":")" + sound +
         "\"" + extra + "}";
}

// Builds a configuration with a single pack, so its stickers are found at index 0 of the per-pack
// lists.
std::string PackWith(const std::vector<std::string>& stickers, const std::string& state = "active") {
  std::string list;
  for (const auto& s : stickers) list += (list.empty() ? "" : ",") + s;
  return R"({"packs":[{"id":"pack","state":")" + state + R"(","stickers":[)" + list + "]}]}";
}

// Stored download records as the downloader leaves them for a cached sticker.
void RecordCached(const std::string& id, const std::string& sheet = kSheet, const std::string& sound = kSound) {
  // Flag 1 marks the sticker as downloaded; the cases below show that 0 sends it back to the
  // waiting list and that 2 puts it in no list.
  engine::prefs::SetInt("downloaded_" + id, 1);
  // The addresses the files came from are kept per sticker id. A configured address that differs
  // from a recorded one makes the cached copy stale.
  engine::prefs::SetString("downloaded_" + id + "_thumbForegroundURL", kFg);
  engine::prefs::SetString("downloaded_" + id + "_thumbBackgroundURL", kBg);
  engine::prefs::SetString("downloaded_" + id + "_spriteSheetURL", sheet);
  engine::prefs::SetString("downloaded_" + id + "_soundURL", sound);
  glowtide::testing::StoreCachedSticker(id, "CACHE");
}

// A null list gives no ids, so a pack without a list compares equal to an empty one.
std::vector<std::string> Ids(const BundleMetaList* list) {
  std::vector<std::string> ids;
  if (list != nullptr)
    for (const auto& m : *list) ids.push_back(m->id);
  return ids;
}

using StickerListsTest = ContentTest;

TEST_F(StickerListsTest, WhereEachStickerLands) {
  // Shown means listed in both stickersList and downloadedStickersList; Nowhere means absent from
  // all three lists.
  enum Where { ToDownload, Shown, Nowhere };
  struct Case {
    const char* name;
    std::function<void()> stored;
    std::string sticker;
    Where where;
  };
  // An address counts as changed when both sides are non-empty and differ. An empty recorded sheet
  // against "//x.png" stays shown, and so does a recorded sound against an empty configured one,
  // while kSheet against "//cdn/sheet2.png" means a new download.
  const std::vector<Case> cases = {
      {"first run", [] {}, Sticker("s"), ToDownload},
      {"cached and unchanged", [] { RecordCached("s"); }, Sticker("s"), Shown},
      {"changed sprite sheet", [] { RecordCached("s"); }, Sticker("s", "unlocked", "", "//cdn/sheet2.png"), ToDownload},
      {"stored sheet address never recorded", [] { RecordCached("s", ""); }, Sticker("s", "unlocked", "", "//x.png"),
       Shown},
      {"configured sound became empty", [] { RecordCached("s"); }, Sticker("s", "unlocked", "", kSheet, ""), Shown},
      {"sound changed", [] { RecordCached("s"); }, Sticker("s", "unlocked", "", kSheet, "//cdn/other.wav"), ToDownload},
      {"flag 0", [] { engine::prefs::SetInt("downloaded_s", 0); }, Sticker("s"), ToDownload},
      {"unknown flag 2", [] { RecordCached("s"); engine::prefs::SetInt("downloaded_s", 2); }, Sticker("s"), Nowhere},
      {"hidden", [] { RecordCached("s"); }, Sticker("s", "hidden"), Nowhere},
      {"hidden first run", [] {}, Sticker("s", "hidden"), Nowhere},
      {"cached path leaving the data directory",
       [] {
         // The path is overwritten after RecordCached so that it stands whatever that call stored.
         // The flag and addresses still match, so the path alone is what sends the sticker back to
         // the waiting list.
         RecordCached("s");
         engine::prefs::SetString("downloaded_s_imageUrl", "../../etc/passwd");
       },
       Sticker("s"), ToDownload},
  };
  for (const Case& c : cases) {
    // All cases use the id "s" and one model, so preferences left by one case would decide the
    // next.
    engine::prefs::DeleteAll();
    c.stored();
    Configure(PackWith({c.sticker}));
    const auto shown = Ids(ApplicationData::PackList(model->stickersList, 0));
    const auto waiting = Ids(ApplicationData::PackList(model->stickersToBeDownloaded, 0));
    const auto downloaded = Ids(ApplicationData::PackList(model->downloadedStickersList, 0));
    const std::vector<std::string> one{"s"}, none{};
    // All three lists are checked in each case, which also catches a sticker listed twice or left
    // over from the previous configuration.
    EXPECT_EQ(shown, c.where == Shown ? one : none) << c.name;
    EXPECT_EQ(downloaded, c.where == Shown ? one : none) << c.name;
    EXPECT_EQ(waiting, c.where == ToDownload ? one : none) << c.name;
  }
}

TEST_F(StickerListsTest, ACachedStickerTakesItsCachedPaths) {
  RecordCached("s");
  Configure(PackWith({Sticker("s")}));
  const BundleMeta& m = *(*model->stickersList[0])[0];
  // Local paths are the data directory, the cache folder and a fixed file name; nothing of the
  // configured address remains, so "fg.png" becomes "thumb_foreground.png".
  EXPECT_EQ(m.thumb, dataDir.string() + "/CACHE/thumb_foreground.png");
  EXPECT_EQ(m.background, dataDir.string() + "/CACHE/thumb_background.png");
  EXPECT_EQ(m.imageUrl, dataDir.string() + "/CACHE/sprite_sheet.png");
  EXPECT_EQ(m.soundUrl, dataDir.string() + "/CACHE/sound.wav");
  // The unique id still comes from the configuration, not from the cache folder, so it is compared
  // with one computed from the same JSON.
  EXPECT_EQ(m.uniqueId, StickerConfig(Parse(Sticker("s")).Root()).UniqueId());
  EXPECT_FALSE(dm->NewStickersAvailable[0]);
}

TEST_F(StickerListsTest, EntriesWithoutIdOrHiddenAreSkippedButStillCountForOrdering) {
  const std::string threeD = R"(,"type":"3d")";
  // Type "3d" makes "a" and "c" match by id; as "2d" entries with the same thumbnail they would
  // merge into one record.
  Configure(PackWith({Sticker("a", "unlocked", threeD), R"({"state":"unlocked"})", Sticker("b", "hidden", threeD),
                      Sticker("c", "unlocked", threeD)}));
  EXPECT_EQ(Ids(model->stickersToBeDownloaded[0].get()), (std::vector<std::string>{"a", "c"}));
  // The last configuration keeps all four entries, including the two that were skipped. The
  // sticker list has two, and this mismatch is what makes OrderStickers leave it alone below.
  ASSERT_EQ(model->lastConfig[0]->size(), 4u);
  EXPECT_EQ(model->lastConfig[0], dm->configsPacks[0]->stickers);  // the very list of the pack record

  model->ProcessDownloadedStickers();
  EXPECT_TRUE(model->stickersToBeDownloaded[0]->empty());
  EXPECT_EQ(Ids(model->downloadedStickersList[0].get()), (std::vector<std::string>{"a", "c"}));
  model->OrderStickers();  // lengths differ: the list keeps its order
  EXPECT_EQ(Ids(model->stickersList[0].get()), (std::vector<std::string>{"a", "c"}));
}

TEST_F(StickerListsTest, OrderStickersFollowsTheLastConfiguration) {
  // The name becomes the first of eight characters, so "a" gives "aaaaaaaa-bbbb-..." and "b" gives
  // "baaaaaaa-bbbb-...".
  auto thumbs = [](const std::string& n) {
    return R"(,"asset_thumbnail":"//c/)" + n + R"(aaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.png")";
  };
  // Distinct thumbnails give distinct cache ids; "b" is cached, the others wait.
  const std::string a = R"({"id":"a","state":"unlocked")" + thumbs("a") + "}";
  const std::string b = R"({"id":"b","state":"unlocked")" + thumbs("b") + "}";
  // No thumbnail is needed here, because a "3d" entry is matched by its id.
  const std::string c = R"({"id":"c","state":"unlocked","type":"3d"})";
  RecordCached("b");
  engine::prefs::SetString("downloaded_b_thumbForegroundURL", "");  // no address recorded: not stale
  Configure(PackWith({a, b, c}));
  EXPECT_EQ(Ids(model->stickersList[0].get()), (std::vector<std::string>{"b"}));
  model->ProcessDownloadedStickers();
  // Processing appends the waiting "a" and "c" behind the cached "b". With three stickers against
  // three configured entries, OrderStickers can then sort them.
  EXPECT_EQ(Ids(model->stickersList[0].get()), (std::vector<std::string>{"b", "a", "c"}));
  model->OrderStickers();
  EXPECT_EQ(Ids(model->stickersList[0].get()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(StickerListsTest, TypesOtherThanExactly2dAreMatchedById) {
  // Same thumbnails: "2d" entries share one record, "2D" ones are told apart by id.
  Configure(PackWith({Sticker("x"), Sticker("y"), Sticker("u", "unlocked", R"(,"type":"2D")"),
                      Sticker("v", "unlocked", R"(,"type":"2D")")}));
  // "y" has the cache id of "x" and disappears into its record, while "u" and "v" have the same
  // thumbnail but stay apart.
  EXPECT_EQ(Ids(model->stickersToBeDownloaded[0].get()), (std::vector<std::string>{"x", "u", "v"}));
  EXPECT_EQ((*model->stickersToBeDownloaded[0])[1]->type, static_cast<int>(Content::Types::Content2D));

  // Cached, the second "2d" entry reuses the first one's record and lists it twice.
  engine::prefs::DeleteAll();
  RecordCached("x");
  Configure(PackWith({Sticker("x"), Sticker("y", "collectable")}));
  ASSERT_EQ(model->stickersList[0]->size(), 2u);
  // Compares the pointers: both places hold the same record, not two equal ones.
  EXPECT_EQ((*model->stickersList[0])[0], (*model->stickersList[0])[1]);
  EXPECT_EQ((*model->stickersList[0])[0]->state, "collectable");  // the later entry's fields were copied in
}

// Entries of one pack sharing an id or a cache id, as a host's configuration
// message brings them: every later entry finds the first record of its key,
// whichever key that record was listed under, and a later record never takes
// the first one's place. Each message is sent twice: a repeated one lists the same.
TEST_F(StickerListsTest, WithinAPackTheFirstRecordOfAnIdOrACacheIdWins) {
  auto host = std::make_shared<HostChannel>();
  engine::host::SetChannel(host);
  engine::android::SetAnswerPolicy(engine::android::kPermissionCamera, engine::android::AnswerPolicy::Granted);
  auto* bridge = engine::World::Create("NativeBridge")->AddComponent<NativeBridge>();
  const std::string t1 = "//cdn/11111111-1111-1111-1111-111111111111/fg.png";
  const std::string t2 = "//cdn/22222222-2222-2222-2222-222222222222/fg.png";
  const std::string t3 = "//cdn/33333333-3333-3333-3333-333333333333/fg.png";
  // Entries carry no sheet or sound address, so the ones RecordCached stores for "a" cannot make
  // it stale.
  auto entry = [](const std::string& id, const std::string& thumb, const std::string& type,
                  const std::string& state = "unlocked") {
    return R"({"id":")" + id + R"(","state":")" + state + R"(","type":")" + type + R"(","asset_thumbnail":")" +
           thumb + R"(","asset_thumbnail_bg":")" + kBg + R"("})";
  };
  auto send = [&](const std::vector<std::string>& stickers) {
    bridge->OnNativeMessage(R"({"action":"config","data":)" + PackWith(stickers) + "}");
    engine::Runtime::Step();
  };
  // Two records here have the id "a", so the thumbnail address is what tells them apart.
  auto thumbsOf = [](const BundleMetaList& list) {
    std::vector<std::string> thumbs;
    for (const auto& m : list) thumbs.push_back(m->thumbForegroundDownloadURL);
    return thumbs;
  };

  // Nothing cached: every new record waits for its download.
  const std::vector<std::string> waitingPack = {
      entry("a", t1, "2d"),
      entry("a", t2, "2d"),  // same id, a cache id of its own: a record of its own
      entry("b", t1, "2d"),  // the first "a"'s cache id
      entry("a", t3, "3d"),  // by id: the first "a"
      entry("c", t3, "3d"),
      entry("c", t2, "3d"),  // by id: the first "c"
      entry("d", t3, "2d"),  // the cache id of "c", a record listed by id before
  };
  // Seven entries leave three records. The fourth matches the first "a" by id, so t3 is still free
  // when "c" arrives and becomes that record's address; "d" then finds "c" through t3.
  for (int round = 0; round < 2; ++round) {
    send(waitingPack);
    const BundleMetaList& waiting = *model->stickersToBeDownloaded[0];
    EXPECT_EQ(Ids(&waiting), (std::vector<std::string>{"a", "a", "c"})) << "round " << round;
    EXPECT_EQ(thumbsOf(waiting), (std::vector<std::string>{t1, t2, t3})) << "round " << round;
    EXPECT_TRUE(model->stickersList[0]->empty()) << "round " << round;
  }

  // Cached (no addresses recorded, so never stale): a later entry's fields go
  // into the first record of its key, which is listed again.
  RecordCached("a");
  // Preferences are keyed by sticker id, so this one cached "a" serves both records of that id.
  // Clearing the two addresses keeps t2 and t3 from reading as a change against the recorded kFg.
  engine::prefs::SetString("downloaded_a_thumbForegroundURL", "");
  engine::prefs::SetString("downloaded_a_thumbBackgroundURL", "");
  const std::vector<std::string> cachedPack = {
      entry("a", t1, "2d"),
      entry("a", t2, "2d"),
      entry("a", t3, "3d", "collectable"),  // by id: the first "a"
      entry("e", t2, "2d", "locked"),       // by cache id: the second "a"
  };
  for (int round = 0; round < 2; ++round) {
    send(cachedPack);
    const BundleMetaList& shown = *model->stickersList[0];
    ASSERT_EQ(shown.size(), 4u) << "round " << round;
    // The downloaded list holds each record once, while the shown list has four places for the
    // same two records. "e" has nothing stored under its own id and is shown through the second
    // "a".
    EXPECT_EQ(thumbsOf(*model->downloadedStickersList[0]), (std::vector<std::string>{t1, t2})) << "round " << round;
    EXPECT_EQ(shown[2], shown[0]) << "round " << round;
    EXPECT_EQ(shown[3], shown[1]) << "round " << round;
    EXPECT_EQ(shown[0]->state, "collectable") << "round " << round;
    EXPECT_EQ(shown[1]->state, "locked") << "round " << round;
    EXPECT_TRUE(model->stickersToBeDownloaded[0]->empty()) << "round " << round;
  }
  engine::host::SetChannel(nullptr);
}

// A first configuration whose packs are partly in the cache already (as
// after a reinstall that kept the data directory): each pack lists its cached
// stickers as shown, in the message's order, and waits for the rest; the
// same message again lists the same.
TEST_F(StickerListsTest, PartlyCachedPacksListTheirCachedStickersInOrder) {
  auto host = std::make_shared<HostChannel>();
  engine::host::SetChannel(host);
  engine::android::SetAnswerPolicy(engine::android::kPermissionCamera, engine::android::AnswerPolicy::Granted);
  auto* bridge = engine::World::Create("NativeBridge")->AddComponent<NativeBridge>();
  // Each sticker a cache id of its own.
  auto entry = [](const std::string& id, int n) {
    // The number fills the last of eight digits, so it has to stay a single digit for the address
    // to keep its shape.
    const std::string thumb = "//cdn/0000000" + std::to_string(n) + "-1111-2222-3333-444444444444/fg.png";
    return R"({"id":")" + id + R"(","state":"unlocked","asset_thumbnail":")" + thumb + R"(","asset_thumbnail_bg":")" +
           kBg + R"("})";
  };
  for (const char* id : {"a", "c", "d", "g"}) glowtide::testing::StoreCachedSticker(id, "CACHE");
  const std::string data = R"({"packs":[{"id":"p0","state":"active","stickers":[)" + entry("a", 1) + "," +
                           entry("b", 2) + "," + entry("c", 3) + "," + entry("d", 4) + "," + entry("e", 5) +
                           R"(]},{"id":"p1","state":"active","stickers":[)" + entry("f", 6) + "," + entry("g", 7) +
                           "]}]}";
  using Ids3 = std::vector<std::string>;
  // The second round would expose lists that grow with a repeated message instead of being
  // rebuilt.
  for (int round = 0; round < 2; ++round) {
    bridge->OnNativeMessage(R"({"action":"config","data":)" + data + "}");
    engine::Runtime::Step();
    EXPECT_EQ(Ids(model->stickersList[0].get()), (Ids3{"a", "c", "d"})) << "round " << round;
    EXPECT_EQ(Ids(model->downloadedStickersList[0].get()), (Ids3{"a", "c", "d"})) << "round " << round;
    EXPECT_EQ(Ids(model->stickersToBeDownloaded[0].get()), (Ids3{"b", "e"})) << "round " << round;
    EXPECT_EQ(Ids(model->stickersList[1].get()), (Ids3{"g"})) << "round " << round;
    EXPECT_EQ(Ids(model->downloadedStickersList[1].get()), (Ids3{"g"})) << "round " << round;
    EXPECT_EQ(Ids(model->stickersToBeDownloaded[1].get()), (Ids3{"f"})) << "round " << round;
  }
  engine::host::SetChannel(nullptr);
}

TEST_F(StickerListsTest, MandatoryDownloadOnlyForAWaitingCollectable) {
  // In p0 the stickers wait but none is collectable. "b" is "3d" so that it gets a record of its
  // own instead of merging into "a".
  Configure(R"({"packs":[
      {"id":"p0","state":"active","stickers":[)" +
            Sticker("a", "locked") + "," + Sticker("b", "unlocked", R"(,"type":"3d")") + R"(]},
      {"id":"p1","state":"active","stickers":[)" +
            Sticker("c", "collectable", R"(,"type":"3d")") + "]}]}");
  EXPECT_FALSE(dm->configsPacks[0]->mandatoryDownloadRequired);
  EXPECT_TRUE(dm->configsPacks[1]->mandatoryDownloadRequired);
  EXPECT_EQ(model->currentPackId, 1);
  EXPECT_TRUE(dm->NewStickersAvailable[0]);
  EXPECT_TRUE(dm->CreatedNewStickers[1]);
}

TEST_F(StickerListsTest, ThreeDStickersGetTheirBuiltInTemplate) {
  dm->blankStickerTemplate = "BlankSticker";
  dm->blimpStickerTemplate = "BlimpSticker";
  // The same id is configured twice, first as "3d" and then without a type. The second gets the
  // blank template, so the id alone does not select the built-in one.
  Configure(PackWith({Sticker("sticker_blimp_sticker", "unlocked", R"(,"type":"3d")")}));
  EXPECT_EQ((*model->stickersToBeDownloaded[0])[0]->objectTemplate, "BlimpSticker");
  EXPECT_EQ((*model->stickersToBeDownloaded[0])[0]->type, static_cast<int>(Content::Types::Content3D));
  Configure(PackWith({Sticker("sticker_blimp_sticker")}));
  EXPECT_EQ((*model->stickersToBeDownloaded[0])[0]->objectTemplate, "BlankSticker");
}

TEST_F(StickerListsTest, PerPackAccessIsBoundsChecked) {
  // Before any configuration: two empty lists per array.
  EXPECT_EQ(model->stickersList.size(), 2u);
  // With two lists, index 7 is past the end and must be reported, not used. The negative index
  // below checks the other side of the range.
  model->ConfigureStickerList(std::make_shared<StickerConfigList>(), 7);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "no lists for pack[7]"));
  model->ConfigureStickerList(std::make_shared<StickerConfigList>(), -1);

  // A configuration with fewer packs, then with none.
  Configure(PackWith({Sticker("a")}));
  // One pack is configured, so index 3 is out of range for the calls that work on the current
  // pack. Most of them have no result to check; they pass by returning.
  model->currentPackId = 3;
  model->ProcessDownloadedStickers();
  model->OrderStickers();
  model->AddBundleMetaToListEnd(std::make_shared<BundleMeta>());
  dm->ProcessData();
  EXPECT_TRUE(model->FindDownloadedStickersNotPresentInTheConfig({}).empty());
  Configure(R"({"packs":[]})");
  EXPECT_TRUE(model->stickersList.empty());
  EXPECT_EQ(dm->numPacks, 0);
  // With no packs even index 0 is out of range, and the queries must answer false and an empty
  // string.
  model->currentPackId = 0;
  model->ProcessDownloadedStickers();
  model->OrderStickers();
  EXPECT_FALSE(model->CheckDosTrigger("anything"));
  EXPECT_EQ(model->GetNext3DStickerToBeAwarded(4), "");
}

TEST_F(StickerListsTest, DownloadedStickersMissingFromTheConfiguration) {
  RecordCached("a");
  Configure(PackWith({Sticker("a")}));
  // This configuration shares neither id nor thumbnail with the downloaded "a", so "a" is reported
  // missing; against its own last configuration nothing is.
  const StickerConfigList other{StickerConfig(Parse(R"({"id":"z","asset_thumbnail":"//n/none.png"})").Root())};
  const BundleMetaList missing = model->FindDownloadedStickersNotPresentInTheConfig(other);
  EXPECT_EQ(Ids(&missing), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(model->FindDownloadedStickersNotPresentInTheConfig(*model->lastConfig[0]).empty());
}

}  // namespace
}  // namespace content_test
