// A configuration after the first reuses the storage of the previous one's
// records that nothing else holds. What the host, the screens and the
// stored settings see must be exactly what a first configuration gives.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "content/app_data_file.hpp"
#include "content/cache_id.hpp"
#include "content/download/online_downloader.hpp"
#include "content/pack_config.hpp"
#include "content/sticker_config.hpp"
#include "content_fixture.hpp"
#include "engine/android.hpp"
#include "tests/support/cached_sticker.hpp"

namespace content_test {
namespace {

using ReconfigurationTest = ContentTest;

// Every field of a sticker record, in one text.
std::string Fields(const StickerConfig& s) {
  std::ostringstream o;
  o << s.id << '|' << s.title << '|' << s.dosTriggerId << '|' << s.dosBonusContentId << '|' << s.state << '|' << s.type
    << '|' << s.asset_thumbnail << '|' << s.asset_thumbnail_bg << '|' << s.asset_sprite_sheet << '|' << s.asset_sound
    << '|' << s.asset_size << '|' << s.is_locked << '|' << s.frames_count << '|' << s.frame_size_x << '|'
    << s.frame_size_y << '|' << s.frame_rate << '|' << s.scale_default << '|' << s.scale_max << '|' << s.scale_min
    << '|' << s.drop_shadow << '|' << s.sponsor_title << '|' << s.sponsor_image_url << '|'
    << s.sponsor_clickthrough_url << '|' << s.UniqueId();
  return o.str();
}

// Every field of a pack record but its stickers, in one text.
std::string PackFields(const PackConfig& p) {
  std::ostringstream o;
  o << p.title << '|' << p.state << '|' << p.id << '|' << p.btnSize << '|' << p.dosTrigger << '|' << p.packImage_bg
    << '|' << p.packImage_bgPath << '|' << p.uniqueId << '|' << p.packImageDownloaded << p.packHasBeenCollected
    << p.mandatoryDownloadRequired << p.containsSponsorImage << p.containsSponsorURL << '|' << p.sponsorTitle << '|'
    << p.sponsorClickThroughURL << '|' << p.sponsorImage_bg << '|' << p.sponsorImage_bgPath << '|'
    << p.sponsorUniqueId << '|' << p.sponsorImageDownloaded;
  for (const CollectableConfig& c : p.collectableData) o << '|' << c.id << c.state << c.status << c.isCollected;
  return o.str();
}

const std::string kEverything = R"({"id":"full","state":"collectable","title":"A long title, longer than a short text",
  "type":"3d","dos_trigger_id":"QR-1","dos_bonus_content_id":"bonus","frame_size_x":256,"frame_size_y":128,
  "frames_count":48,"asset_size":412.5,"is_locked":true,"frame_rate":12,"scale_default":2,"scale_max":3,
  "scale_min":0.5,"drop_shadow":false,"sponsor_title":"A sponsor with a long name",
  "sponsor_image_url":"//cdn/sponsor/logo-with-a-long-address.png","sponsor_clickthrough_url":"https://sponsor/x",
  "asset_thumbnail":"//cdn/0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d/fg.png",
  "asset_thumbnail_bg":"//cdn/ffffffff-eeee-dddd-cccc-bbbbbbbbbbbb/bg.png",
  "asset_sprite_sheet":"//cdn/sheet.png","asset_sound":"//cdn/sound.wav"})";

TEST_F(ReconfigurationTest, AStickerReadOverAnOldRecordEqualsAFreshOne) {
  const std::vector<std::string> texts = {
      kEverything,
      R"({"id":"bare"})",
      R"({"id":"first","id":"second","title":null,"type":null,"scale_max":"2.5"})",
      R"({"asset_thumbnail":"//cdn/99999999-8888-7777-6666-555555555555/x.png"})",
      R"(["not", "an", "object"])",
      R"("text")",
  };
  for (const std::string& before : texts) {
    for (const std::string& after : texts) {
      StickerConfig reused(Parse(before).Root());
      reused.UniqueId();  // leaves the remembered cache id of `before`
      reused.Assign(Parse(after).Root());
      EXPECT_EQ(Fields(reused), Fields(StickerConfig(Parse(after).Root()))) << before << " then " << after;
    }
  }
  EXPECT_EQ(StickerConfig(Parse(R"({"id":"first","id":"second"})").Root()).id, "first");
}

TEST_F(ReconfigurationTest, ACacheIdFollowsItsThumbnailsWhenTheyChange) {
  StickerConfig s(Parse(kEverything).Root());
  const std::string original = s.UniqueId();
  s.asset_thumbnail = "//cdn/11111111-2222-3333-4444-555555555555/fg.png";
  const std::string changed = s.UniqueId();
  EXPECT_NE(changed, original);
  EXPECT_EQ(changed, cache_id::ForJoinedURLs(s.asset_thumbnail, s.asset_thumbnail_bg));
  s.asset_thumbnail_bg.clear();
  EXPECT_EQ(s.UniqueId(), cache_id::ForJoinedURLs(s.asset_thumbnail, ""));
  s.asset_thumbnail = StickerConfig(Parse(kEverything).Root()).asset_thumbnail;
  s.asset_thumbnail_bg = StickerConfig(Parse(kEverything).Root()).asset_thumbnail_bg;
  EXPECT_EQ(s.UniqueId(), original);
}

TEST_F(ReconfigurationTest, APackReadOverASpareListKeepsThatListAndEqualsAFreshPack) {
  const std::string three = R"({"id":"p","state":"active","stickers":[)" + kEverything +
                            R"(,{"id":"b"},{"id":"c","state":"unlocked"}]})";
  const std::string one = R"({"id":"p","state":"active","stickers":[{"id":"only","type":"2D"}]})";
  const std::string notAList = R"({"id":"p","state":"active","stickers":{"id":"x","state":"y"}})";
  for (const std::string* before : {&three, &one, &notAList}) {
    for (const std::string* after : {&three, &one, &notAList}) {
      auto spare = PackConfig(Parse(*before).Root()).stickers;
      const StickerConfigList* storage = spare.get();
      const PackConfig reused(Parse(*after).Root(), std::move(spare));
      const PackConfig fresh(Parse(*after).Root());
      EXPECT_EQ(reused.stickers.get(), storage);
      ASSERT_EQ(reused.stickers->size(), fresh.stickers->size()) << *before << " then " << *after;
      ASSERT_EQ(reused.collectableData.size(), fresh.collectableData.size());
      for (std::size_t i = 0; i < fresh.stickers->size(); ++i) {
        EXPECT_EQ(Fields((*reused.stickers)[i]), Fields((*fresh.stickers)[i]));
        EXPECT_EQ(reused.collectableData[i].id, fresh.collectableData[i].id);
        EXPECT_EQ(reused.collectableData[i].state, fresh.collectableData[i].state);
      }
    }
  }
}

// A pack record read over with another pack (after downloads and a collection
// changed it) is what a new record of that pack is, down to its collected flags.
TEST_F(ReconfigurationTest, APackReadOverAnOldRecordEqualsAFreshOne) {
  engine::prefs::SetInt("collectedfull", 1);
  engine::prefs::SetInt("collectedpack", 1);
  engine::prefs::SetInt("kept", 2);
  const std::vector<std::string> texts = {
      R"({"id":"full","title":"A pack with a title long enough to be kept apart","state":"collectable","size":"double",
        "dos_trigger_id":"QR-9","background":"//cdn/0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d/background.png",
        "sponsor_image_url":"//cdn/ffffffff-eeee-dddd-cccc-bbbbbbbbbbbb/sponsor.png",
        "sponsor_clickthrough_url":"https://sponsor.example.com/","sponsor_title":"Sponsor",
        "stickers":[{"id":"kept","state":"collectable"},{"id":"new_one"},{"state":"no id"}]})",
      R"({"id":"pack","state":"collectable","background":"//cdn/99999999-8888-7777-6666-555555555555/b.png",
        "sponsor_image_url":null,"stickers":[{"id":"kept"}]})",
      R"({"id":"bare"})",
      R"({"id":"full","background":7,"sponsor_title":null,"size":null,"stickers":"not a list"})",
      R"(["not", "an", "object"])",
  };
  for (const std::string& before : texts) {
    for (const std::string& after : texts) {
      PackConfig reused(Parse(before).Root());
      reused.packImage_bgPath = reused.sponsorImage_bgPath = "a cached file's path, long enough to be kept apart";
      reused.packImageDownloaded = reused.sponsorImageDownloaded = reused.mandatoryDownloadRequired = true;
      reused.SetPackCollected("someone");
      for (CollectableConfig& c : reused.collectableData) c.SetCollected("");
      reused.Assign(Parse(after).Root(), nullptr);
      const PackConfig fresh(Parse(after).Root());
      EXPECT_EQ(PackFields(reused), PackFields(fresh)) << before << " then " << after;
      ASSERT_EQ(reused.stickers->size(), fresh.stickers->size());
      for (std::size_t i = 0; i < fresh.stickers->size(); ++i)
        EXPECT_EQ(Fields((*reused.stickers)[i]), Fields((*fresh.stickers)[i]));
    }
  }
  EXPECT_EQ(engine::prefs::GetInt("new_one", 5), 0);  // a sticker's first configuration stores its flag
}

std::string Sticker(const std::string& id, const std::string& extra = "") {
  return R"({"id":")" + id + R"(","state":"unlocked","title":"Title of )" + id +
         R"(","asset_thumbnail":"//cdn/)" + id + id + id + id +
         R"(-4e5f-6a7b-8c9d-0e1f2a3b4c5d/fg.png","asset_thumbnail_bg":"//cdn/ffffffff-eeee-dddd-cccc-bbbbbbbbbbbb/bg.png",)"
         R"("asset_sprite_sheet":"//cdn/)" + id + R"(/sheet.png")" + extra + "}";
}

std::string Packs(const std::vector<std::vector<std::string>>& packs) {
  std::string s = R"({"packs":[)";
  for (std::size_t p = 0; p < packs.size(); ++p) {
    s += (p ? "," : "") + std::string(R"({"id":"pack)") + std::to_string(p) + R"(","state":"active","stickers":[)";
    for (std::size_t i = 0; i < packs[p].size(); ++i) s += (i ? "," : "") + packs[p][i];
    s += "]}";
  }
  return s + "]}";
}

// Everything the configuration leaves in the model, as text.
std::string Model(const DataManager& dm, const ApplicationData& model) {
  std::ostringstream o;
  for (const auto& pack : dm.configsPacks) {
    o << "pack " << PackFields(*pack) << '\n';
    for (const StickerConfig& s : *pack->stickers) o << ' ' << Fields(s) << '\n';
    for (const CollectableConfig& c : pack->collectableData) o << ' ' << c.id << c.status << c.isCollected << '\n';
  }
  for (const auto* lists : {&model.oldStickersList, &model.downloadedStickersList, &model.stickersToBeDownloaded,
                            &model.stickersList}) {
    o << "lists\n";
    for (const auto& list : *lists)
      for (const auto& m : *list) o << ' ' << app_data_file::BundleMetaJson(*m) << '\n';
  }
  for (std::size_t p = 0; p < dm.NewStickersAvailable.size(); ++p) o << dm.NewStickersAvailable[p];
  return o.str();
}

TEST_F(ReconfigurationTest, AReconfigurationGivesWhatAFirstConfigurationGives) {
  engine::prefs::SetInt("downloaded_a2", 1);
  engine::prefs::SetString("downloaded_a2_thumb", "CACHE/a2.png");
  engine::prefs::SetInt("downloaded_b1", 1);
  engine::prefs::SetString("downloaded_b1_spriteSheetURL", "//cdn/elsewhere/sheet.png");  // stale
  // a1 twice: the second entry shares the first one's record.
  const std::string wanted = Packs({{Sticker("a1"), Sticker("a2"), Sticker("a1"), Sticker("a3", R"(,"type":"3d")")},
                                    {Sticker("b1"), Sticker("b2", R"(,"is_locked":true)")}});
  Configure(wanted);
  const std::string first = Model(*dm, *model);
  const std::string file = ReadAppDataFile();

  const std::vector<std::string> before = {
      Packs({{Sticker("x1"), Sticker("x2"), Sticker("x3"), Sticker("x4")}}),
      Packs({{Sticker("a1")}, {Sticker("b1"), Sticker("b2"), Sticker("b3")}, {Sticker("c1")}}),
      wanted,
      Packs({}),
  };
  for (const std::string& other : before) {
    Configure(other);
    Configure(wanted);
    EXPECT_EQ(Model(*dm, *model), first) << other;
    EXPECT_EQ(ReadAppDataFile(), file) << other;
  }
}

// A configuration large enough that the message's copies of its pack texts
// are handed back as the packs are read (in one pack, or a few small packs at
// a time): what follows the packs is still read, and the sticker records of
// every pack hold every text in full.
TEST_F(ReconfigurationTest, ALargeConfigurationReadsWhatFollowsItsPacksAndKeepsEveryText) {
  constexpr int kStickers = 5000;
  // About a kilobyte more per sticker: several megabytes of texts.
  const std::string sponsor = R"(,"sponsor_title":")" + std::string(1000, 's') + R"(")";
  for (const int perPack : {kStickers, 10}) {
    SCOPED_TRACE(perPack);
    Configure(Packs({}));  // no records of a configuration before to read over
    std::vector<std::vector<std::string>> packs;
    for (int i = 0; i < kStickers; ++i) {
      if (i % perPack == 0) packs.emplace_back();
      packs.back().push_back(Sticker("s" + std::to_string(i), sponsor));
    }
    std::string wanted = Packs(packs);
    wanted.pop_back();
    wanted += R"(,"hth":{"is_live":true,"user_levels":[{"name":"Rookie","required_xp":0}]}})";
    Configure(wanted);
    const std::string first = Model(*dm, *model);
    ASSERT_EQ(dm->configUserLevels.size(), 1u);
    EXPECT_EQ(dm->configUserLevels[0].name, "Rookie");
    EXPECT_TRUE(isHTHLive);
    ASSERT_EQ(model->stickersToBeDownloaded.size(), packs.size());
    for (std::size_t p = 0; p < packs.size(); ++p) {
      ASSERT_EQ(model->stickersToBeDownloaded[p]->size(), static_cast<std::size_t>(perPack));
      const BundleMeta& last = *model->stickersToBeDownloaded[p]->back();
      const std::string id = "s" + std::to_string((p + 1) * static_cast<std::size_t>(perPack) - 1);
      EXPECT_EQ(last.title, "Title of " + id);
      EXPECT_EQ(last.spriteSheetDownloadURL, "//cdn/" + id + "/sheet.png");
      EXPECT_EQ(last.sponsor_title, std::string(1000, 's'));
    }
    Configure(wanted);
    EXPECT_EQ(Model(*dm, *model), first);
  }
}

// A released record is filled again by comparing: whatever was changed on it
// after its configuration (by a download, an unlock, ...) must not survive.
TEST_F(ReconfigurationTest, ARecordChangedAfterItsConfigurationIsReadOverToAFreshOne) {
  const std::string wanted = Packs({{Sticker("a1"), Sticker("a2", R"(,"type":"3d")")}});
  Configure(wanted);
  const std::string first = Model(*dm, *model);
  for (const BundleMetaRef& m : *model->stickersToBeDownloaded[0]) {
    for (engine::SharedText* text :
         {&m->id, &m->EditExtras().assetBundle, &m->title, &m->thumb, &m->background, &m->imageUrl, &m->soundUrl,
          &m->EditExtras().hero, &m->thumbCollectable, &m->thumbLocked, &m->EditExtras().heroLocked,
          &m->EditExtras().instructions, &m->objectTemplate, &m->uniqueId,
          &m->state, &m->dosTriggerId, &m->dosBonusContentId, &m->thumbForegroundDownloadURL,
          &m->thumbBackgroundDownloadURL, &m->spriteSheetDownloadURL, &m->sponsor_title, &m->sponsor_image_url,
          &m->sponsor_clickthrough_url, &m->soundFileDownloadURL})
      *text = "changed after the configuration, long enough to be kept apart";
    m->EditExtras().markerIdList = {"marker"};
    m->contentType = m->type = m->thumbSize = m->framerate = m->numFrames = m->frameWidth = m->frameHeight = 7;
    m->locked = m->lockedVisible = m->thumbsDownloaded = m->assetsDownloaded = !m->hasDropShadow;
    m->hasDropShadow = !m->hasDropShadow;
    m->scaleInit = m->scaleMin = m->scaleMax = m->duration = m->size = 9.5f;
  }
  Configure(wanted);
  EXPECT_EQ(Model(*dm, *model), first);
}

TEST_F(ReconfigurationTest, RecordsSomeoneStillHoldsAreLeftAsTheyWere) {
  Configure(Packs({{Sticker("a1"), Sticker("a2")}}));
  const PackConfigRef heldPack = dm->configsPacks[0];
  const BundleMetaRef heldRecord = (*model->stickersToBeDownloaded[0])[0];
  const BundleMetaListRef heldList = model->stickersToBeDownloaded[0];
  const std::string packBefore = Fields((*heldPack->stickers)[0]);
  const std::string packFieldsBefore = PackFields(*heldPack);
  const std::string recordBefore = app_data_file::BundleMetaJson(*heldRecord);

  Configure(Packs({{Sticker("z9", R"(,"type":"3d","is_locked":true)")}}));
  EXPECT_NE(dm->configsPacks[0], heldPack);
  EXPECT_NE(dm->configsPacks[0]->stickers, heldPack->stickers);
  EXPECT_EQ(heldPack->stickers->size(), 2u);
  EXPECT_EQ(Fields((*heldPack->stickers)[0]), packBefore);
  EXPECT_EQ(PackFields(*heldPack), packFieldsBefore);
  EXPECT_EQ(app_data_file::BundleMetaJson(*heldRecord), recordBefore);
  EXPECT_EQ(heldList->size(), 2u);
  EXPECT_EQ((*model->stickersToBeDownloaded[0])[0]->id, "z9");
}

// The per-pack lists kept from one configuration to the next start empty:
// the downloader gets each pack's list of stickers to download, and an
// empty list of its own for a pack with none, whichever configuration came
// before.
TEST_F(ReconfigurationTest, EachConfigurationGivesTheDownloaderItsOwnPacksListsOnly) {
  using com::quenbury::glowtide::OnlineDownloader;
  OnlineDownloader* downloader = OnlineDownloader::Instance();
  ASSERT_NE(downloader, nullptr);
  const std::vector<std::string> configurations = {
      Packs({{Sticker("a1"), Sticker("a2")}, {}, {Sticker("c1")}}),
      Packs({{}, {Sticker("b1")}}),
      Packs({{Sticker("a1"), Sticker("a2")}, {}, {Sticker("c1")}}),
      Packs({{}, {}, {}, {Sticker("d1")}}),
      Packs({{Sticker("b1")}}),
  };
  for (const std::string& wanted : configurations) {
    SCOPED_TRACE(wanted);
    Configure(wanted);
    ASSERT_EQ(downloader->DataToBeDownloaded.size(), dm->configsPacks.size());
    for (std::size_t p = 0; p < dm->configsPacks.size(); ++p) {
      const BundleMetaListRef& toDownload = model->stickersToBeDownloaded[p];
      const BundleMetaListRef& entry = downloader->DataToBeDownloaded[p];
      ASSERT_TRUE(entry);
      EXPECT_EQ(toDownload->size(), dm->configsPacks[p]->stickers->size()) << p;
      if (toDownload->empty()) {
        EXPECT_NE(entry, toDownload) << p;
        EXPECT_TRUE(entry->empty()) << p;
      } else {
        EXPECT_EQ(entry, toDownload) << p;
      }
    }
  }
}

// A configuration read over the last one's records skips every sticker
// whose part of the message is unchanged, and every pack record that has
// read its pack's part unchanged before (from its second reading on). Whatever else changed between the
// two (the message elsewhere, the stored settings, the cache files) must
// show exactly as it does in a session that only ever had the second
// message (after an empty one, so both have started up alike): host messages
// in, frames run, and what the host, the screens, the stored settings, the
// log and the app data file get compared.
class SteadyConfigurationTest : public ReconfigurationTest {
 protected:
  struct Outcome {
    std::string model, file, settings, sent, log;
  };

  void SetUp() override {
    ReconfigurationTest::SetUp();
    engine::host::SetChannel(host);
    engine::android::SetAnswerPolicy(engine::android::kPermissionCamera, engine::android::AnswerPolicy::Granted);
    bridge = engine::World::Create("NativeBridge")->AddComponent<NativeBridge>();
  }
  void TearDown() override {
    engine::host::SetChannel(nullptr);
    engine::prefs::Close();  // a case may have opened a store file
    ReconfigurationTest::TearDown();
  }
  void Restart() {
    TearDown();
    host->texts.clear();
    SetUp();
  }

  Outcome Send(const std::string& data) {
    host->texts.clear();
    sink->Clear();
    bridge->OnNativeMessage(R"({"action":"config","data":)" + data + "}");
    for (int frame = 0; frame < 3; ++frame) engine::Runtime::Step();
    Outcome o;
    o.model = WithoutDataDir(Model(*dm, *model));
    o.file = ReadAppDataFile();
    // The stored settings of the stickers this message names (an earlier
    // message's stickers keep theirs, as they would in any session).
    for (const std::string id : {"a1", "a2", "a3", "b1", "b2", "bare"})
      if (data.find(R"("id":")" + id + '"') != std::string::npos)
          o.settings += id + '=' + std::to_string(engine::prefs::GetInt(id, -9)) + '/' +
                      std::to_string(engine::prefs::GetInt("downloaded_" + id, -9)) + ' ';
    for (const std::string& text : host->texts) o.sent += text + '\n';
    for (const auto& line : sink->Lines()) o.log += WithoutDataDir(line.text) + '\n';
    return o;
  }

  std::string WithoutDataDir(std::string text) const {
    const std::string dir = dataDir.string();
    for (std::size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at))
      text.replace(at, dir.size(), "DATA");
    return text;
  }

  std::shared_ptr<HostChannel> host = std::make_shared<HostChannel>();
  NativeBridge* bridge = nullptr;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Packs of uneven sizes, their cache ids worked out together: each waiting
// record's cache id is the digest of its own thumbnails' asset ids, and a
// sticker with the same thumbnails as one before it in its pack waits once.
TEST_F(ReconfigurationTest, InPacksOfAnySizeEachCacheIdIsTheDigestOfItsOwnThumbnails) {
  std::vector<std::vector<std::string>> packs;
  std::size_t distinct = 0;
  for (std::size_t size : {1, 3, 9, 17, 40}) {
    std::vector<std::string> stickers;
    for (std::size_t i = 0; i < size; ++i)
      stickers.push_back(Sticker("p" + std::to_string(packs.size()) + "s" + std::to_string(i)));
    distinct += size;
    packs.push_back(stickers);
  }
  // Another id with p4s7's thumbnails, in the same pack.
  packs[4].push_back(Replaced(Sticker("p4s7"), R"("id":"p4s7")", R"("id":"p4twin")"));
  Configure(Packs(packs));

  std::size_t waitingTotal = 0;
  for (std::size_t p = 0; p < packs.size(); ++p) {
    const StickerConfigList& stickers = *dm->configsPacks[p]->stickers;
    const BundleMetaList& waiting = *model->stickersToBeDownloaded[p];
    ASSERT_EQ(waiting.size(), packs[p].size() - (p == 4 ? 1 : 0)) << "pack " << p;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      const std::string expected = cache_id::ForJoinedURLs(stickers[i].asset_thumbnail, stickers[i].asset_thumbnail_bg);
      EXPECT_EQ(waiting[i]->id, stickers[i].id);
      EXPECT_EQ(waiting[i]->uniqueId, expected) << waiting[i]->id;
      EXPECT_EQ(stickers[i].ConfiguredUniqueIdView(), expected) << waiting[i]->id;
    }
    waitingTotal += waiting.size();
  }
  EXPECT_EQ(waitingTotal, distinct);
  EXPECT_EQ(dm->configsPacks[4]->stickers->back().ConfiguredUniqueIdView(), (*model->stickersToBeDownloaded[4])[7]->uniqueId);
}

// A hidden pack between two of more stickers than are digested together:
// its records go before the next pack is read, and every shown sticker still
// has the cache id of its own thumbnails.
TEST_F(ReconfigurationTest, AroundAHiddenPackEachCacheIdIsTheDigestOfItsOwnThumbnails) {
  std::vector<std::vector<std::string>> packs(3);
  for (std::size_t p = 0; p < packs.size(); ++p)
    for (std::size_t i = 0; i < (p == 1 ? 5u : 70u); ++i)
      packs[p].push_back(Sticker("q" + std::to_string(p) + "s" + std::to_string(i)));
  Configure(Replaced(Packs(packs), R"("id":"pack1","state":"active")", R"("id":"pack1","state":"hidden")"));

  ASSERT_EQ(dm->configsPacks.size(), 2u);
  for (std::size_t p = 0; p < 2; ++p) {
    const StickerConfigList& stickers = *dm->configsPacks[p]->stickers;
    const BundleMetaList& waiting = *model->stickersToBeDownloaded[p];
    ASSERT_EQ(waiting.size(), 70u) << "pack " << p;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      const std::string expected = cache_id::ForJoinedURLs(stickers[i].asset_thumbnail, stickers[i].asset_thumbnail_bg);
      EXPECT_EQ(waiting[i]->uniqueId, expected) << waiting[i]->id;
      EXPECT_EQ(stickers[i].ConfiguredUniqueIdView(), expected) << waiting[i]->id;
    }
  }
}

// More new packs than are digested together, some hidden, some without a
// background or a sponsor image: each shown pack's cache ids are the digests
// of its own images' asset ids from the first configuration, and read again
// they stay as they were.
TEST_F(ReconfigurationTest, EachNewPackHasTheCacheIdsOfItsOwnImages) {
  std::string message = R"({"packs":[)";
  for (std::size_t p = 0; p < 75; ++p) {
    const std::string n = std::to_string(100 + p);
    message += (p ? "," : "") + std::string(R"({"id":"pack)") + n + R"(","state":")" +
               (p % 7 == 3 ? "hidden" : "active") + '"';
    if (p % 3 != 0) message += R"(,"background":"//cdn/bg)" + n + R"(-aaaa-bbbb-cccc-dddddddddddd/bg.png")";
    if (p % 4 == 1) message += R"(,"sponsor_image_url":"//cdn/sp)" + n + R"(-aaaa-bbbb-cccc-dddddddddddd/logo.png")";
    message += R"(,"stickers":[)" + Sticker("k" + n) + "]}";
  }
  message += "]}";
  Configure(message);

  ASSERT_EQ(dm->configsPacks.size(), 64u);
  std::string first;
  for (const PackConfigRef& pack : dm->configsPacks) {
    const std::string id = std::string(pack->id.view());
    EXPECT_EQ(pack->uniqueId, pack->packImage_bg.empty() ? "" : cache_id::ForURL(pack->packImage_bg)) << id;
    EXPECT_EQ(pack->sponsorUniqueId, pack->containsSponsorImage ? cache_id::ForURL(pack->sponsorImage_bg) : "") << id;
    EXPECT_EQ(pack->uniqueId.empty(), (std::stoi(id.substr(4)) - 100) % 3 == 0) << id;
    first += PackFields(*pack) + '\n';
  }
  Configure(message);
  std::string again;
  for (const PackConfigRef& pack : dm->configsPacks) again += PackFields(*pack) + '\n';
  EXPECT_EQ(again, first);
}

TEST_F(SteadyConfigurationTest, EveryChangeBetweenTwoConfigurationsShowsAsInASessionWithTheSecondOnly) {
  const std::string first = Packs({{Sticker("a1"), Sticker("a2"), Sticker("a3", R"(,"frame_rate":12)")},
                                   {Sticker("b1"), Sticker("b2"), R"({"id":"bare","state":"unlocked"})"}});
  const std::string collectablePack =
      Replaced(first, R"("id":"pack1","state":"active")", R"("id":"pack1","state":"collectable")");
  // Three packs, then the middle one hidden: the records of the packs after
  // a hidden one read other packs than they did before.
  const std::string threePacks =
      Packs({{Sticker("a1")}, {Sticker("a2"), Sticker("a3", R"(,"frame_rate":12)")}, {Sticker("b1"), Sticker("b2")}});
  const std::string middleHidden =
      Replaced(threePacks, R"("id":"pack1","state":"active")", R"("id":"pack1","state":"hidden")");
  // a2 with a1's thumbnails: it waits only when a1 does not.
  const std::string twins = Replaced(first, "a2a2a2a2-", "a1a1a1a1-");
  std::shared_ptr<StickerConfigList> held;  // a sticker list something else still holds
  auto noStep = [] {};
  auto removeCacheFile = [this] { std::filesystem::remove(dataDir / "C" / "sprite_sheet.png"); };
  auto storeFlags = [] {
    engine::prefs::SetInt("b1", 1);
    engine::prefs::SetInt("b2", 2);
    glowtide::testing::StoreCachedSticker("a2");
  };
  struct Case {
    const char* name;
    std::string second;
    std::function<void()> before;   // in both sessions, before any message
    std::function<void()> between;  // between the two messages; before the only one in the other session
    std::string read = {};          // the message read before the second ("" for `first`)
  };
  const std::vector<Case> cases = {
      {"the same message", first, noStep, noStep},
      {"one sticker's title", Replaced(first, "Title of b2", "Another title"), noStep, noStep},
      {"one sticker's thumbnail", Replaced(first, "b2b2b2b2-", "c9c9c9c9-"), noStep, noStep},
      {"one sticker's background thumbnail", Replaced(first, "ffffffff-eeee", "99999999-eeee"), noStep, noStep},
      {"one sticker's thumbnail moved, its asset id kept",
       Replaced(first, "0e1f2a3b4c5d/fg.png", "0e1f2a3b4c5d/front.png"), noStep, noStep},
      {"one sticker's number", Replaced(first, R"("frame_rate":12)", R"("frame_rate":13)"), noStep, noStep},
      {"a sticker's missing thumbnails given empty",
       Replaced(first, R"("id":"bare","state":"unlocked")",
                R"("id":"bare","state":"unlocked","asset_thumbnail":"","asset_thumbnail_bg":"")"),
       noStep, noStep},
      {"one sticker hidden", Replaced(first, R"("id":"a2","state":"unlocked")", R"("id":"a2","state":"hidden")"),
       noStep, noStep},
      {"a removed sticker", Packs({{Sticker("a1"), Sticker("a3", R"(,"frame_rate":12)")},
                                   {Sticker("b1"), Sticker("b2"), R"({"id":"bare","state":"unlocked"})"}}),
       noStep, noStep},
      {"the packs swapped", Packs({{Sticker("b1"), Sticker("b2"), R"({"id":"bare","state":"unlocked"})"},
                                   {Sticker("a1"), Sticker("a2"), Sticker("a3", R"(,"frame_rate":12)")}}),
       noStep, noStep},
      {"a sticker stored as downloaded", first, noStep, [] { glowtide::testing::StoreCachedSticker("a2"); }},
      {"a stored collected flag", first, noStep, [] { engine::prefs::SetInt("b1", 1); }},
      {"two stickers with the same thumbnails, read again", twins, noStep, noStep, twins},
      {"a sticker kept out by its stored flag let in, its twin after it", twins,
       [] { engine::prefs::SetInt("downloaded_a1", 2); }, [] { engine::prefs::SetInt("downloaded_a1", 0); }, twins},
      {"a deleted cache file", first, [] { glowtide::testing::StoreCachedSticker("a2"); }, removeCacheFile},
      // Stored flags that differ from sticker to sticker, then changed in
      // ways that move or remove the store's entries.
      {"the packs swapped, with stored flags",
       Packs({{Sticker("b1"), Sticker("b2"), R"({"id":"bare","state":"unlocked"})"},
              {Sticker("a1"), Sticker("a2"), Sticker("a3", R"(,"frame_rate":12)")}}),
       storeFlags, noStep},
      {"stored flags deleted, another setting moving into their place", first, storeFlags,
       [] {
         engine::prefs::SetInt("another setting", 1);
         engine::prefs::DeleteKey("a1");
         engine::prefs::DeleteKey("downloaded_a2");
       }},
      {"every setting deleted", first, storeFlags, [] { engine::prefs::DeleteAll(); }},
      {"another store opened", first, storeFlags,
       [this] {
         engine::prefs::Open((dataDir / "other.db").string());
         engine::prefs::SetInt("a3", 1);
       }},
      // Changes to a pack's own part of the message, and to what a pack
      // record reads besides it.
      {"one pack's title",
       Replaced(first, R"("id":"pack1","state":"active")", R"("id":"pack1","state":"active","title":"T")"), noStep,
       noStep},
      {"one pack's state", collectablePack, noStep, noStep},
      {"a stored pack collected flag", collectablePack, noStep, [] { engine::prefs::SetInt("collectedpack1", 1); },
       collectablePack},
      {"a hidden pack between two, read again", middleHidden, noStep, noStep, middleHidden},
      {"a hidden pack shown", threePacks, noStep, noStep, middleHidden},
      {"a pack hidden between two", middleHidden, noStep, noStep, threePacks},
      {"the first pack's sticker list held elsewhere", first, noStep,
       [this, &held] {
         if (!model->lastConfig.empty()) held = model->lastConfig[0];
       }},
  };
  // Read once before, or twice (a pack record then knows its pack's digest).
  for (const int reads : {1, 2}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + ", first read " + std::to_string(reads) + "x";
      Restart();
      held.reset();
      c.before();
      for (int r = 0; r < reads; ++r) Send(c.read.empty() ? first : c.read);
      c.between();
      const Outcome again = Send(c.second);

      Restart();
      Send(Packs({}));  // the session's start-up done, and nothing to read over
      c.before();
      c.between();
      const Outcome only = Send(c.second);
      EXPECT_EQ(again.model, only.model) << name;
      EXPECT_EQ(again.file, only.file) << name;
      EXPECT_EQ(again.settings, only.settings) << name;
      EXPECT_EQ(again.sent, only.sent) << name;
      EXPECT_EQ(again.log, only.log) << name;
    }
  }
}

// The outcomes above must also differ where the change shows, or the
// comparison proves nothing: each change is seen in the records it touches.
TEST_F(SteadyConfigurationTest, AChangedStickerIsReadAgainAndAnUnchangedOneKeepsItsRecords) {
  const std::string first = Packs({{Sticker("a1"), Sticker("a2")}});
  Send(first);
  const StickerConfig* a1 = &(*dm->configsPacks[0]->stickers)[0];
  const std::uint64_t a1Revision = a1->Revision();
  const std::uint64_t a2Revision = (*dm->configsPacks[0]->stickers)[1].Revision();

  Send(Replaced(Replaced(first, "Title of a2", "Another title"), "a2a2a2a2-", "c9c9c9c9-"));
  const StickerConfigList& stickers = *dm->configsPacks[0]->stickers;
  EXPECT_EQ(&stickers[0], a1);
  EXPECT_EQ(stickers[0].Revision(), a1Revision);  // left as it was
  EXPECT_NE(stickers[1].Revision(), a2Revision);  // read again
  EXPECT_EQ(stickers[1].title, "Another title");
  const BundleMetaList& waiting = *model->stickersToBeDownloaded[0];
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[1]->title, "Another title");
  EXPECT_EQ(waiting[1]->uniqueId, cache_id::ForJoinedURLs(stickers[1].asset_thumbnail, stickers[1].asset_thumbnail_bg));
  EXPECT_NE(waiting[1]->uniqueId, waiting[0]->uniqueId);

  // A sticker without thumbnails is warned of on every configuration, read or not.
  const std::string bare = Packs({{R"({"id":"bare","state":"unlocked"})"}});
  Send(bare);
  Send(bare);
  EXPECT_EQ(sink->Count("id[bare] has no thumbnail address"), 1);
}

// A new pack's first sticker takes the last pack's copy of a text only where
// it reads the same: each sticker still reads every text of its own entry.
TEST_F(ReconfigurationTest, ANewPacksFirstStickerSharesTheLastPacksTextsOnlyWhereTheyReadTheSame) {
  auto sponsor = [](const std::string& name) {
    return R"(,"sponsor_image_url":"//cdn/sponsor/)" + name + R"(-logo-with-a-long-address.png",)"
           R"("sponsor_clickthrough_url":"https://sponsor.example.com/a-long-address")";
  };
  const std::vector<std::vector<std::string>> packs = {
      {Sticker("a1", sponsor("first")), Sticker("a2", sponsor("first"))},
      {Sticker("b1", sponsor("first"))},
      {Sticker("c1", sponsor("second"))},
  };
  Configure(Packs(packs));
  ASSERT_EQ(dm->configsPacks.size(), 3u);
  const StickerConfig& a2 = (*dm->configsPacks[0]->stickers)[1];
  const StickerConfig& b1 = (*dm->configsPacks[1]->stickers)[0];
  const StickerConfig& c1 = (*dm->configsPacks[2]->stickers)[0];
  EXPECT_EQ(b1.sponsor_image_url.data(), a2.sponsor_image_url.data());
  EXPECT_EQ(c1.sponsor_clickthrough_url.data(), b1.sponsor_clickthrough_url.data());
  EXPECT_NE(c1.sponsor_image_url.data(), b1.sponsor_image_url.data());
  for (std::size_t p = 0; p < packs.size(); ++p)
    for (std::size_t i = 0; i < packs[p].size(); ++i)
      EXPECT_EQ(Fields((*dm->configsPacks[p]->stickers)[i]), Fields(StickerConfig(Parse(packs[p][i]).Root())))
          << p << "/" << i;
}

// A sticker's content record holds the very texts of its configuration
// (no copy of them), the stickers of one sponsor hold one copy of its
// texts, and a configuration read again with the same texts keeps them.
TEST_F(ReconfigurationTest, ContentRecordsShareTheirStickersTextsAndKeepThemWhenReadAgain) {
  const std::string sponsor =
      R"(,"sponsor_title":"A sponsor with a long name","sponsor_image_url":"//cdn/sponsor/logo-with-a-long-address.png",)"
      R"("sponsor_clickthrough_url":"https://sponsor.example.com/a-long-address","asset_sound":"//cdn/x/sound.wav")";
  const std::string message = Packs({{Sticker("a1", sponsor), Sticker("a2", sponsor), Sticker("a3")}});
  Configure(message);
  const StickerConfigList& stickers = *dm->configsPacks[0]->stickers;
  const BundleMetaList& waiting = *model->stickersToBeDownloaded[0];
  ASSERT_EQ(waiting.size(), 3u);
  using Pair = std::pair<engine::SharedText BundleMeta::*, engine::SharedText StickerConfig::*>;
  const Pair pairs[] = {
      {&BundleMeta::id, &StickerConfig::id},
      {&BundleMeta::title, &StickerConfig::title},
      {&BundleMeta::state, &StickerConfig::state},
      {&BundleMeta::dosTriggerId, &StickerConfig::dosTriggerId},
      {&BundleMeta::dosBonusContentId, &StickerConfig::dosBonusContentId},
      {&BundleMeta::thumbForegroundDownloadURL, &StickerConfig::asset_thumbnail},
      {&BundleMeta::thumbBackgroundDownloadURL, &StickerConfig::asset_thumbnail_bg},
      {&BundleMeta::spriteSheetDownloadURL, &StickerConfig::asset_sprite_sheet},
      {&BundleMeta::soundFileDownloadURL, &StickerConfig::asset_sound},
      {&BundleMeta::sponsor_title, &StickerConfig::sponsor_title},
      {&BundleMeta::sponsor_image_url, &StickerConfig::sponsor_image_url},
      {&BundleMeta::sponsor_clickthrough_url, &StickerConfig::sponsor_clickthrough_url},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    for (const auto& [record, sticker] : pairs)
      EXPECT_TRUE(((*waiting[i]).*record).SharesWith(stickers[i].*sticker)) << stickers[i].*sticker;
    EXPECT_TRUE(waiting[i]->uniqueId.SharesWith(stickers[i].ConfiguredUniqueId()));
    EXPECT_EQ(waiting[i]->uniqueId, stickers[i].UniqueId());
  }
  // One copy of the sponsor's texts and the thumbnails' background for the stickers that name them.
  EXPECT_EQ(stickers[1].sponsor_image_url.data(), stickers[0].sponsor_image_url.data());
  EXPECT_EQ(stickers[1].sponsor_clickthrough_url.data(), stickers[0].sponsor_clickthrough_url.data());
  EXPECT_EQ(stickers[2].asset_thumbnail_bg.data(), stickers[1].asset_thumbnail_bg.data());
  EXPECT_EQ(waiting[1]->thumbLocked.data(), waiting[0]->thumbLocked.data());

  // Read again: every text keeps its storage, and the model reads as before.
  auto storage = [&] {
    std::vector<const char*> out;
    for (const BundleMetaRef& m : *model->stickersToBeDownloaded[0])
      for (const auto& [record, sticker] : pairs) out.push_back(((*m).*record).data());
    return out;
  };
  const std::string before = Model(*dm, *model);
  const std::vector<const char*> first = storage();
  Configure(message);
  EXPECT_EQ(storage(), first);
  EXPECT_EQ(Model(*dm, *model), before);

  // A changed text is the new one, in the sticker and in its record alike.
  Configure(Replaced(message, "Title of a2", "Another title for a2"));
  EXPECT_EQ((*dm->configsPacks[0]->stickers)[1].title, "Another title for a2");
  EXPECT_EQ((*model->stickersToBeDownloaded[0])[1]->title, "Another title for a2");
  EXPECT_EQ((*model->stickersToBeDownloaded[0])[0]->title, "Title of a1");
}

}  // namespace
}  // namespace content_test
