/*
 * Exercises the model's lookups, collecting, unlocking and prize rule on small configurations.
 * Stickers whose files are cached land in the lists that lookups search, the others in lists
 * waiting for download. Collected flags live both in the model and in the stored preferences, and
 * a configuration reads them back, so preferences have to be set before ConfigureEvent. Refusals
 * are told apart by the notice in the log, since CheckDosTrigger itself answers just true or
 * false.
 */
#include <string>
#include <vector>

#include "bridge/deep_linker.hpp"
#include "content_fixture.hpp"
#include "tests/support/cached_sticker.hpp"

namespace content_test {
namespace {

// 3D stickers are matched by id; a stored download flag of 1 lists them at once.
std::string Badge(const std::string& id, const std::string& state, const std::string& trigger = "") {
  // Storing the sticker is a side effect of building its JSON, and it happens before Configure
  // runs because arguments are evaluated first. For b1 the result has title T-b1, bonus id
  // bonus-b1 and image //s/b1.png.
  glowtide::testing::StoreCachedSticker(id);
  return R"({"id":")" + id + R"(","state":")" + state + R"(","type":"3d","title":"T-)" + id +
         R"(","dos_trigger_id":")" + trigger + R"(","dos_bonus_content_id":"bonus-)" + id +
         R"(","sponsor_image_url":"//s/)" + id + R"(.png"})";
}

BundleMetaRef Record(const std::string& id, Content::ContentTypes kind, bool locked = false) {
  auto m = std::make_shared<BundleMeta>();
  m->id = id;
  m->contentType = static_cast<int>(kind);
  m->locked = locked;
  return m;
}

class ApplicationDataTest : public ContentTest {
 protected:
  // Pack 0: two ordinary stickers; pack 1, the prize pack: four badges, the
  // last one the prize.
  void ConfigureEvent() {
    Configure(R"({"packs":[
        {"id":"pack0","state":"active","stickers":[)" +
              Badge("s1", "unlocked", "OTHER") + "," + Badge("s2", "locked") + R"(]},
        {"id":"pack1","state":"collectable","stickers":[)" +
              Badge("b1", "collectable", "T1") + "," + Badge("b2", "collectable", "T2") + "," +
              Badge("b3", "collectable", "T3") + "," + Badge("prize", "collectable", "PRIZE") + "]}]}");
  }
  std::string Notice() const {
    const std::string prefix = "=>NotificationQrSender::SendNotifcation, message[";
    // Takes the first notice logged, without the prefix and the closing bracket, or an empty
    // string when there is none. An older notice would win, so a test that causes several must
    // clear the log in between.
    for (const auto& line : sink->Lines())
      if (line.text.rfind(prefix, 0) == 0) return line.text.substr(prefix.size(), line.text.size() - prefix.size() - 1);
    return "";
  }
};

TEST_F(ApplicationDataTest, PrizeRuleOfTheDayOfShowTrigger) {
  struct Case {
    std::vector<std::string> collected;
    std::string scanned;
    bool answer;
    std::string notice;
  };
  // Codes match without regard to case: t1 finds T1. The prize counts the other three badges, so
  // two collected are refused as 2 of 3, all three are enough, and a prize already collected is
  // refused.
  const std::vector<Case> cases = {
      {{}, "t1", true, ""},
      {{}, "T3", true, ""},
      {{"b1", "b2", "b3", "prize"}, "prize", false,
       "You already claimed your Zezuv Uvadi. The limit is one per person"},
      {{"b1", "b2", "b3"}, "Prize", true, ""},
      {{"b1", "b2"}, "PRIZE", false,
       "You only collected 2 of 3!\nYou\xE2\x80\x99re almost there! Finish collecting all 3 badges before redeeming "
       "your prize."},
      {{}, "OTHER", false, "This QR Code is not used in OOZEGALA"},  // a trigger of another pack
      {{}, "nothing", false, "This QR Code is not used in OOZEGALA"},
  };
  for (const Case& c : cases) {
    // Preferences outlive a configuration, so flags of the previous case would otherwise count in
    // this one.
    engine::prefs::DeleteAll();
    for (const auto& id : c.collected) engine::prefs::SetInt(id, 1);
    ConfigureEvent();
    sink->Clear();
    EXPECT_EQ(model->CheckDosTrigger(c.scanned), c.answer) << c.scanned;
    EXPECT_EQ(Notice(), c.notice) << c.scanned;
  }
}

TEST_F(ApplicationDataTest, WithoutConfiguredTriggersEveryCodeIsRefused) {
  EXPECT_FALSE(model->CheckDosTrigger("T1"));
  EXPECT_EQ(Notice(), "This QR Code is not used in OOZEGALA");
}

TEST_F(ApplicationDataTest, LookupsById) {
  ConfigureEvent();
  model->content.push_back(Record("s1", Content::ContentTypes::Interactive));

  EXPECT_EQ(model->GetBundleMetaFromId("s1"), model->content[0]);  // content wins over a sticker
  EXPECT_EQ(model->GetBundleMetaFromId("b2"), (*model->stickersList[1])[1]);
  EXPECT_EQ(model->GetBundleMetaFromId("nope"), nullptr);

  // A pack id answers its first usable sticker and makes it the pending deep link.
  EXPECT_EQ(model->GetBundleMetaFromId("pack1")->id, "b1");
  // Looking up a pack id is more than a read: it also overwrites the deep linker's contentId.
  EXPECT_EQ(DeepLinker::Instance()->contentId, "b1");

  EXPECT_EQ(model->GetPackNumFromStickerId("b3"), 1);
  // An unknown id answers 0, the same as a sticker of the first pack, so the result alone doesn't
  // show that the sticker exists.
  EXPECT_EQ(model->GetPackNumFromStickerId("unknown"), 0);
  EXPECT_EQ(model->GetStickerTitleFromId("b1"), "T-b1");
  EXPECT_EQ(model->GetStickerTitleFromId("unknown"), std::nullopt);
  EXPECT_EQ(model->GetStickerStateFromId("s2"), "locked");
  EXPECT_EQ(model->GetDosTriggerIdFromBadgeId("b2"), "T2");
  EXPECT_EQ(model->GetIdFromDosTriggerId("T2"), "b2");
  EXPECT_EQ(model->GetIdFromDosTriggerId("t2"), std::nullopt);  // exact, unlike the QR check
  EXPECT_EQ(model->GetDosTriggerIdFromId("prize"), "PRIZE");
  EXPECT_EQ(model->GetDosBonusContentIdFromId("b3"), "bonus-b3");
  EXPECT_EQ(model->GetSponsorUrlFromId("s1"), "//s/s1.png");
  EXPECT_EQ(model->GetPackConfigFromId("pack1"), dm->configsPacks[1]);
  EXPECT_EQ(model->GetPackConfigFromId("pack9"), nullptr);
}

TEST_F(ApplicationDataTest, APackWhoseUsableStickersAllWaitAnswersNone) {
  Configure(R"({"packs":[{"id":"p","state":"active","stickers":[{"id":"w","state":"unlocked","type":"3d"}]}]})");
  // Makes sure the sticker really is waiting; otherwise the null answers below could come from one
  // that was never configured.
  ASSERT_EQ(model->stickersToBeDownloaded[0]->size(), 1u);
  EXPECT_EQ(model->GetBundleMetaFromId("p"), nullptr);
  EXPECT_EQ(model->GetBundleMetaFromId("w"), nullptr);  // to-download lists are never searched
}

TEST_F(ApplicationDataTest, UnlockingRaisesTheEventEveryTimeAndListsOnce) {
  model->content.push_back(Record("game", Content::ContentTypes::Interactive, true));
  std::vector<std::string> loud, silent;
  auto c1 = model->OnContentUnlocked.Connect([&](BundleMetaRef m) { loud.push_back(m->id); });
  auto c2 = model->OnContentUnlockedSilently.Connect([&](BundleMetaRef m) { silent.push_back(m->id); });

  // The second argument picks the event: false raises OnContentUnlocked, true the silent one. A
  // repeated unlock still returns true and raises its event, yet three successful calls leave one
  // entry in gamesList. An unknown id returns false and raises neither.
  EXPECT_TRUE(model->UnlockContent("game", false));
  EXPECT_FALSE(model->content[0]->locked);
  EXPECT_TRUE(model->UnlockContent("game", false));  // already unlocked: announced again
  EXPECT_TRUE(model->UnlockContent("game", true));
  EXPECT_FALSE(model->UnlockContent("missing", false));
  EXPECT_EQ(loud, (std::vector<std::string>{"game", "game"}));
  EXPECT_EQ(silent, std::vector<std::string>{"game"});
  ASSERT_EQ(model->gamesList.size(), 1u);

  // A locked item that is not visible stays out of the lists until unlocked.
  auto hidden = Record("dos", Content::ContentTypes::DayOfShow, true);
  model->AddBundleMetaToListEnd(hidden);
  EXPECT_TRUE(model->dayOfShowList.empty());
  // Being visible is enough for listing while locked stays true; the second add leaves the single
  // entry as it is.
  hidden->lockedVisible = true;
  model->AddBundleMetaToListStart(hidden);
  model->AddBundleMetaToListEnd(hidden);
  EXPECT_EQ(model->dayOfShowList.size(), 1u);
}

TEST_F(ApplicationDataTest, CollectedFlagsComeBackWithTheNextConfiguration) {
  ConfigureEvent();
  model->UnlockCollectableSticker("b1");
  EXPECT_TRUE(model->HasBeenCollected("b1"));
  EXPECT_EQ(engine::prefs::GetInt("b1"), 1);
  EXPECT_EQ(model->GetAvailableStickers(), 2);  // s1 unlocked, b1 collected

  // Clears the flags in the model but not in the preferences, which is why the next configuration
  // brings b1 back.
  model->ClearCollectableStickers();
  EXPECT_FALSE(model->HasBeenCollected("b1"));
  ConfigureEvent();
  EXPECT_TRUE(model->HasBeenCollected("b1"));

  model->UnlockCollectablePack("pack1");
  EXPECT_TRUE(dm->configsPacks[1]->packHasBeenCollected);
  EXPECT_EQ(engine::prefs::GetInt("collectedpack1"), 1);
}

TEST_F(ApplicationDataTest, ThreeDStickerAwardsFollowTheBonusOrder) {
  Configure(R"({"packs":[{"id":"p","state":"collectable","stickers":[
      {"id":"a","state":"bonus"},{"id":"c","state":"collectable"},{"id":"b","state":"bonus"}]}]})");
  // A count of 4 gives the first bonus sticker, a, and 8 the second, b, passing over the
  // collectable c between them. 12 finds no third one and 5 is no multiple of four, so both give
  // an empty string.
  EXPECT_EQ(model->GetNext3DStickerToBeAwarded(4), "a");
  EXPECT_EQ(model->GetNext3DStickerToBeAwarded(8), "b");
  EXPECT_EQ(model->GetNext3DStickerToBeAwarded(12), "");
  EXPECT_EQ(model->GetNext3DStickerToBeAwarded(5), "");
}

TEST_F(ApplicationDataTest, EnablingTheModelAddsTheTwoCaptureOptions) {
  model->deepLinkId = "x";
  model->OnEnable();
  ASSERT_EQ(model->captureOptions.size(), 2u);
  EXPECT_EQ(model->captureOptions[0]->title, "Photo");
  EXPECT_EQ(model->captureOptions[1]->title, "Video");
  EXPECT_EQ(model->deepLinkId, "");
  EXPECT_EQ(model->stickersList.size(), 2u);
}

}  // namespace
}  // namespace content_test
