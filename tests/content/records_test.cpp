/*
 * Checks how sticker, pack, collectable and game records are built from JSON, and what they leave
 * in the stored preferences. A test usually parses a small literal, passes its root to a
 * constructor and compares the fields. Preferences are the shared state: constructors read flags
 * seeded before them and store values that a later construction or lookup picks up, so the order
 * of statements within a test matters.
 */
#include <string>
#include <vector>

#include "content/collectable_config.hpp"
#include "content/game_config.hpp"
#include "content/pack_config.hpp"
#include "content/sticker_config.hpp"
#include "content_fixture.hpp"

namespace content_test {
namespace {

using RecordsTest = ContentTest;

// Presence of a key, not its value, decides whether a default applies: the first record has only
// an id, the second gives each checked field a value that differs from its default.
TEST_F(RecordsTest, StickerKeysReadOnlyWhenPresentKeepTheirDefaultsOtherwise) {
  const StickerConfig absent(Parse(R"({"id":"s1"})").Root());
  EXPECT_EQ(absent.type, "2d");
  EXPECT_EQ(absent.frame_rate, 24);
  EXPECT_FLOAT_EQ(absent.scale_default, 1.0f);
  EXPECT_FLOAT_EQ(absent.scale_min, 0.75f);
  EXPECT_FLOAT_EQ(absent.scale_max, 1.5f);
  EXPECT_TRUE(absent.drop_shadow);
  EXPECT_FALSE(absent.is_locked);
  EXPECT_EQ(absent.frames_count, 0);
  EXPECT_FLOAT_EQ(absent.asset_size, 0.0f);

  // An explicit 0 or false must win over the default; reading 0 as missing would give a frame_rate
  // of 24 here. The last two numbers arrive as the strings "12" and "1.5" and must still come out
  // numeric.
  const StickerConfig zeros(Parse(R"({"id":"s1","type":"3d","frame_rate":0,"scale_default":0,"scale_min":0,
      "scale_max":0,"drop_shadow":false,"is_locked":true,"frames_count":"12","asset_size":"1.5"})")
                                .Root());
  EXPECT_EQ(zeros.type, "3d");
  EXPECT_EQ(zeros.frame_rate, 0);
  EXPECT_FLOAT_EQ(zeros.scale_default, 0.0f);
  EXPECT_FLOAT_EQ(zeros.scale_min, 0.0f);
  EXPECT_FLOAT_EQ(zeros.scale_max, 0.0f);
  EXPECT_FALSE(zeros.drop_shadow);
  EXPECT_TRUE(zeros.is_locked);
  EXPECT_EQ(zeros.frames_count, 12);
  EXPECT_FLOAT_EQ(zeros.asset_size, 1.5f);
}

TEST_F(RecordsTest, PackDefaultsAndSponsorFlags) {
  const PackConfig plain(Parse(R"({"id":"p1","title":"Pack","state":"active"})").Root());
  EXPECT_EQ(plain.sponsorTitle, "sponsor title");
  EXPECT_FALSE(plain.containsSponsorImage);
  EXPECT_FALSE(plain.containsSponsorURL);
  EXPECT_EQ(plain.uniqueId, "");  // no background, no cache id computed
  EXPECT_EQ(plain.btnSize, "");
  EXPECT_TRUE(plain.stickers->empty());

  // sponsor_title is present but empty, so it stays empty and does not fall back to "sponsor
  // title" as in the record above.
  const PackConfig sponsored(Parse(R"({"id":"p2","state":"active","sponsor_title":"","size":"single",
      "sponsor_image_url":"//x/logo.png","sponsor_clickthrough_url":"https://x","dos_trigger_id":"T"})")
                                 .Root());
  EXPECT_EQ(sponsored.sponsorTitle, "");
  EXPECT_TRUE(sponsored.containsSponsorImage);
  EXPECT_TRUE(sponsored.containsSponsorURL);
  EXPECT_EQ(sponsored.sponsorClickThroughURL, "https://x");
  EXPECT_EQ(sponsored.sponsorUniqueId, "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(sponsored.btnSize, "single");
  EXPECT_EQ(sponsored.dosTrigger, "T");
}

TEST_F(RecordsTest, OnlyACollectablePackReadsItsCollectedFlag) {
  // The flag's key is "collected" plus the pack id. It is stored before both constructions, so the
  // differing results come from the state alone.
  engine::prefs::SetInt("collectedp1", 1);
  EXPECT_FALSE(PackConfig(Parse(R"({"id":"p1","state":"active"})").Root()).packHasBeenCollected);
  EXPECT_TRUE(PackConfig(Parse(R"({"id":"p1","state":"collectable"})").Root()).packHasBeenCollected);

  PackConfig other(Parse(R"({"id":"p2","state":"collectable"})").Root());
  EXPECT_FALSE(other.packHasBeenCollected);
  // Updates the live record and the preference together; both are checked, since the stored flag
  // is what a record built later can read.
  other.SetPackCollected("p2");
  EXPECT_TRUE(other.packHasBeenCollected);
  EXPECT_EQ(engine::prefs::GetInt("collectedp2"), 1);
}

TEST_F(RecordsTest, PackBuildsOneCollectableRecordPerSticker) {
  // Sticker flags are stored under the bare sticker id, and this one has to exist before the pack
  // is built to be read as collected.
  engine::prefs::SetInt("s2", 1);
  const PackConfig pack(Parse(R"({"id":"p","state":"active","stickers":[
      {"id":"s1","state":"collectable"},{"id":"s2","state":"bonus"},{"state":"unlocked"}]})")
                            .Root());
  ASSERT_EQ(pack.stickers->size(), 3u);
  ASSERT_EQ(pack.collectableData.size(), 3u);
  EXPECT_EQ(pack.collectableData[0].id, "s1");
  EXPECT_EQ(pack.collectableData[0].state, "collectable");
  EXPECT_FALSE(pack.collectableData[0].isCollected);
  EXPECT_TRUE(engine::prefs::HasKey("s1"));  // the first configuration stores 0
  EXPECT_EQ(engine::prefs::GetInt("s1", -1), 0);
  EXPECT_TRUE(pack.collectableData[1].isCollected);
  // status does not simply mirror isCollected: this collected bonus sticker has 1, and the
  // collectable in the next test has 1 before collection and 2 after.
  EXPECT_EQ(pack.collectableData[1].status, 1);
  // A sticker without an id is never stored under an empty key.
  EXPECT_FALSE(engine::prefs::HasKey(""));
  EXPECT_FALSE(pack.collectableData[2].isCollected);
}

TEST_F(RecordsTest, CollectedFlagSurvivesIntoTheNextConfiguration) {
  CollectableConfig first("badge", "collectable");
  EXPECT_EQ(first.status, 1);
  first.SetCollected("badge");
  EXPECT_EQ(first.status, 2);
  EXPECT_EQ(engine::prefs::GetInt("badge"), 1);
  const CollectableConfig again("badge", "collectable");
  EXPECT_TRUE(again.isCollected);
}

TEST_F(RecordsTest, GameSponsorSettings) {
  const GameConfig plain(Parse(R"({"id":"evergreen_baseball"})").Root());
  EXPECT_EQ(plain.idCrop, "baseball");
  EXPECT_FALSE(plain.isSponsored);
  // An unsponsored game still stores its three keys, as empty strings; the fallback "x" would show
  // up if one were missing.
  for (const char* key : {"baseballSponsorTitle", "baseballSponsorImage", "baseballSponsorUrl"}) {
    EXPECT_TRUE(engine::prefs::HasKey(key)) << key;
    EXPECT_EQ(engine::prefs::GetString(key, "x"), "") << key;
  }

  const GameConfig full(Parse(R"({"id":"evergreen_football","is_sponsored":true,"sponsor_title":"Acme",
      "sponsor_image":"//img/acme.png","sponsor_clickthrough":"https://acme"})")
                            .Root());
  EXPECT_TRUE(full.isSponsored);
  EXPECT_EQ(engine::prefs::GetString("footballSponsorTitle"), "Acme");
  EXPECT_EQ(engine::prefs::GetString("footballSponsorImage"), "//img/acme.png");
  EXPECT_EQ(engine::prefs::GetString("footballSponsorUrl"), "https://acme");

  // A later sponsored configuration without title and image keeps them; the link is cleared.
  const GameConfig partial(Parse(R"({"id":"evergreen_football","is_sponsored":true})").Root());
  EXPECT_EQ(engine::prefs::GetString("footballSponsorTitle"), "Acme");
  EXPECT_EQ(engine::prefs::GetString("footballSponsorImage"), "//img/acme.png");
  EXPECT_EQ(engine::prefs::GetString("footballSponsorUrl", "x"), "");
}

TEST_F(RecordsTest, AGameIdIsCroppedByCharactersAsTheHostCountsThem) {
  struct Case {
    const char* id;
    const char* crop;  // none: too short to crop
  };
  // The first ten UTF-16 units are dropped. "évergreen_" is ten units but eleven bytes, so a cut
  // by bytes would leave "_football". Five emoji at two units each also make ten, leaving "mole".
  // After "abcdefghi" the tenth unit is the first half of a pair, and the lone second half comes
  // out as U+FFFD.
  const std::vector<Case> cases = {
      {"évergreen_football", "football"},       // two-byte character
      {"日本語のゲームです_かくれんぼ", "かくれんぼ"},  // three-byte characters
      {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600mole", "mole"},  // two units each
      {"abcdefghi\U0001F600rest", "\uFFFDrest"},  // the cut splits a pair: its second half is left
      {"ünïcödé", nullptr},                         // seven characters, though eleven bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const GameConfig game(Parse(std::string(R"({"id":")") + c.id + R"("})").Root());
    EXPECT_EQ(game.HasUsableId(), c.crop != nullptr);
    if (c.crop == nullptr) continue;
    EXPECT_EQ(game.idCrop, c.crop);
    EXPECT_TRUE(engine::prefs::HasKey(std::string(c.crop) + "SponsorUrl"));
  }
}

TEST_F(RecordsTest, AGameIdTooShortToCropIsRefusedAndStoresNothing) {
  for (const char* json : {R"({"id":"short"})", R"({})", R"({"id":42})"}) {
    const GameConfig game(Parse(json).Root());
    EXPECT_FALSE(game.HasUsableId()) << json;
  }
  // Has to precede the exact case below, which stores this same key: an empty crop leaves the bare
  // suffix as the key's name.
  EXPECT_FALSE(engine::prefs::HasKey("SponsorTitle"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "=>GameConfig::GameConfig"));

  const GameConfig exact(Parse(R"({"id":"evergreen_"})").Root());  // exactly 10: an empty crop is allowed
  EXPECT_TRUE(exact.HasUsableId());
  EXPECT_TRUE(engine::prefs::HasKey("SponsorTitle"));
}

}  // namespace
}  // namespace content_test
