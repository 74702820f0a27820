// The hotspot search through the device: taps on the clue picture (origin bottom-left) against the
// clue's hotspot on a 1080 x 1920 screen, points lost per miss, the overlays and the clue-found popup.
#include <gtest/gtest.h>

#include "tests/hunt/hint_hunt_fixture.hpp"

namespace hunt_test {
namespace {

namespace names = gt::markers_names;

class HotspotTest : public HuntFixture {
 protected:
  // From the scanner through the clue-detected popup into the search for `code`.
  void Search(const std::string& code) {
    Scan(code);
    ASSERT_EQ(Current(), State::HTHClueDetected);
    Lines({"@press " + std::string(names::kHuntThisHintButton), "@seconds 0.6"});
    ASSERT_EQ(Current(), State::HTHFindTheClue);
  }
  void Tap(int x, int y) { Lines({"@tap " + std::to_string(x) + " " + std::to_string(y), "@frames 2"}); }
  std::string Bonus() const { return TextOf(Hunt()->bonusTxt[Layout()]); }
  std::string Reward() const { return TextOf(Hunt()->rewardTxt[Layout()]); }
  static std::size_t Layout() { return static_cast<std::size_t>(Hunt()->resIndex); }
  static bool CrossShown() { return Hunt()->crossGO->activeSelf(); }
  static bool RedShown() { return Hunt()->redImage[Layout()]->activeSelf(); }
};

// The hit-test line is a developer's: a user's search shows none, and it is drawn once the host has
// switched the debug menu on.
TEST_F(HotspotTest, TheHitTestLineIsDrawnOnlyWhileTheDebugMenuIsOn) {
  struct Case {
    const char* host;  // the host's debug-menu message before the search, if any
    bool drawn;
  };
  for (const Case& c : {Case{nullptr, false}, Case{R"({"action":"showdebug","data":{}})", true},
                        Case{R"({"action":"hidedebug","data":{}})", false}}) {
    SCOPED_TRACE(c.host != nullptr ? c.host : "no message");
    Fresh();
    if (c.host != nullptr) Lines({c.host, "@frames 2"});
    EnterHunt();
    Search("CLUE-16");
    Tap(800, 1100);
    EXPECT_EQ(TextOf(Hunt()->debugText), "<IS OUTSIDE THE HOTSPOT>");
    EXPECT_EQ(Hunt()->debugText->gameObject().activeInHierarchy(), c.drawn);
    EXPECT_TRUE(CrossShown()) << "the miss itself shows either way";
  }
}

// The 16:9 clue's frame is 1000 px wide at the screen's centre: left 40, top 678.75, height 562.5; its
// hotspot is the picture's top-left quarter, 40..540 by 678.75..960 from the top.
TEST_F(HotspotTest, TapsOnThePictureFrameAndHotspot) {
  EnterHunt();
  Search("CLUE-16");
  ASSERT_EQ(Hunt()->resIndex, 1);
  EXPECT_EQ(Bonus(), "+2000 POINTS");
  EXPECT_EQ(TextOf(Hunt()->instructionTxt[1]), "Find the lamp");
  // The clue picture arrived from the loopback server.
  ASSERT_TRUE(Hunt()->clueImage[1]->sprite);
  EXPECT_EQ(Hunt()->clueImage[1]->sprite->width, 1600);

  struct Case {
    int x, y;
    const char* debug;
    const char* bonus;
  };
  const std::vector<Case> cases = {
      {1041, 1100, "<OUTSIDE THE SCREENGRAB>", "+2000 POINTS"},  // just beyond the right edge: costs nothing
      {1040, 1100, "<IS OUTSIDE THE HOTSPOT>", "+1800 POINTS"},  // on the border: inside the picture, a miss
      {800, 1100, "<IS OUTSIDE THE HOTSPOT>", "+1600 POINTS"},
  };
  for (const Case& c : cases) {
    Tap(c.x, c.y);
    EXPECT_EQ(TextOf(Hunt()->debugText), c.debug) << c.x;
    EXPECT_EQ(Bonus(), c.bonus) << c.x;
    Lines({"@seconds 2.1"});
  }
  EXPECT_EQ(Sent(Track("Activation Challenge Interacted", "Activation Challenge Interacted_Find the lamp_incorrect")), 2);

  Tap(290, 1100);
  EXPECT_EQ(TextOf(Hunt()->debugText), "<IS INSIDE THE HOTSPOT>");
  EXPECT_EQ(Reward(), "Great Job!");
  EXPECT_EQ(TextOf(Hunt()->attemptsTxt[1]), "<color=#F7AE0D>+1600 POINTS</color>");
  EXPECT_EQ(Bonus(), "");
  EXPECT_EQ(Stored("currentUserXp"), 100 + 1600);
  EXPECT_EQ(Stored("currentMedalXpm_gold"), 100 + 1600);
  EXPECT_EQ(Stored("qrcode_CLUE-16_clueCaptured"), 1);
  EXPECT_EQ(Stored("ignoreBackButton"), 1);
  EXPECT_EQ(Sent(Track("Activation Challenge Interacted", "Activation Challenge Interacted_Find the lamp_correct")), 1);
  // Taps after the hit are ignored.
  Tap(800, 1100);
  Tap(290, 1100);
  EXPECT_EQ(Stored("currentUserXp"), 1700);

  // The popup 1.9 s after the hit, with the basic points and the points won.
  Lines({"@seconds 1.7"});
  EXPECT_EQ(Current(), State::HTHFindTheClue);
  Lines({"@seconds 0.3"});
  EXPECT_EQ(Current(), State::HTHCongrats);
  auto* found = Find<hth::ClueFoundPopupUI>();
  ASSERT_TRUE(Up(found));
  EXPECT_EQ(TextOf(found->messageText), "Gold Finder");
  EXPECT_EQ(TextOf(found->awardedXP), "<color=#F7AE0D>+1700 POINTS</color> ");
  EXPECT_EQ(Sent(Track("Activation Challenge End Screen", "Activation Challenge End Screen_Gold Finder")), 1);
  Lines({"@seconds 1"});
  EXPECT_EQ(Stored("ignoreBackButton"), 0);

  Lines({"@press " + std::string(names::kClueViewMedalsButton), "@seconds 1"});
  EXPECT_EQ(Current(), State::HTHMainMenu);
  EXPECT_EQ(Sent(Track("Activation Challenge End Screen Interacted",
                       "Activation Challenge End Screen Interacted_View Medal Progress")),
            1);
}

TEST_F(HotspotTest, PenaltyPerMissFlooredAtTheMinimum) {
  struct Case {
    std::string penalty;
    int bonus, minimum;
    std::vector<int> after;  // the points after each miss
  };
  const std::vector<Case> cases = {
      {"0.1", 2000, 1000, {1800, 1600, 1400, 1200, 1000, 1000}},
      {"0.1", 2000, 5000, {5000, 5000}},      // a minimum above the bonus: raised at the first miss
      {"0.333", 10, 0, {7, 4, 1, 0}},         // 3.33 truncated
      {"1e30", 2000, -5, {-5}},               // a product beyond the int range is held at it
  };
  EnterHunt();
  bool first = true;
  for (const Case& c : cases) {
    ClueOptions o;
    o.penalty = c.penalty;
    o.bonus = c.bonus;
    o.minimum = c.minimum;
    if (!first) Back();
    first = false;
    // The configuration checks the camera again; the host's link then shows the scanner.
    ASSERT_NO_FATAL_FAILURE(EnterHunt(o));
    Search("CLUE-16");
    for (int expected : c.after) {
      Tap(800, 1100);
      EXPECT_EQ(Hunt()->currentRewardXp, expected) << c.penalty << " " << c.bonus;
    }
    Lines({"@seconds 2.1"});
  }
}

TEST_F(HotspotTest, EncouragementsNeverTwiceInARowAndTryAgainWithoutAny) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {R"([{"encouraging_copy":"A"},{"encouraging_copy":"B"}])", {"A", "B"}},
      {R"([{"encouraging_copy":"Only"}])", {"Only"}},
      {"[]", {"Try Again!"}},
  };
  bool first = true;
  for (const auto& [list, texts] : cases) {
    // Each configuration adds its texts to the list: a new run for each.
    if (!first) Fresh();
    first = false;
    ClueOptions o;
    o.encouragements = list;
    EnterHunt(o);
    engine::prefs::SetInt("qrcode_CLUE-16", 0);
    Search("CLUE-16");
    std::string previous;
    for (int i = 0; i < 6; ++i) {
      Tap(800, 1100);
      const std::string now = Reward();
      EXPECT_NE(std::find(texts.begin(), texts.end(), now), texts.end()) << list << " " << now;
      if (texts.size() > 1) {
        EXPECT_NE(now, previous) << list;
      } else {
        EXPECT_EQ(now, texts.front());
      }
      previous = now;
    }
    Lines({"@seconds 2.1"});
  }
}

TEST_F(HotspotTest, ASecondMissRestartsTheRedOverlayAndKeepsTheClueDownload) {
  EnterHunt();
  // The clue picture is held at the server: a miss must not drop its download.
  glowtide::app::LoopbackRoute held;
  held.hold = true;
  server.SetRoute("/clues/clue16.png", held);
  Search("CLUE-16");
  Tap(800, 1100);
  EXPECT_TRUE(CrossShown());
  EXPECT_TRUE(RedShown());
  EXPECT_EQ(Stored("ignoreBackButton"), 1);
  // Back does nothing while the overlay runs.
  Back();
  EXPECT_EQ(Current(), State::HTHFindTheClue);
  Lines({"@seconds 1"});
  Tap(800, 1100);
  server.Release("/clues/clue16.png");
  Lines({"@seconds 1.8"});  // 3.5 s after the first miss, under 2 s after the second
  EXPECT_TRUE(CrossShown());
  EXPECT_TRUE(RedShown());
  Lines({"@seconds 0.3"});
  EXPECT_FALSE(CrossShown());
  EXPECT_FALSE(RedShown());
  EXPECT_EQ(Reward(), "");
  EXPECT_EQ(Stored("ignoreBackButton"), 0);
  ASSERT_TRUE(Hunt()->clueImage[1]->sprite);
  EXPECT_EQ(Hunt()->clueImage[1]->sprite->width, 1600);
  // Now back works, by the button: to the scanner.
  Lines({"@press " + std::string(names::kBackButton), "@seconds 0.5"});
  EXPECT_EQ(Current(), State::HTHQRCapture);
}

// A 4:3 clue on a landscape screen: layout 2, its 1000 px frame at the centre (left 460, top 165,
// height 750) and the 1200-wide hotspot space: the right half of the picture.
TEST_F(HotspotTest, AFourByThreeClueInLandscapeUsesLayoutTwo) {
  Lines({"@screen 1920 1080"});
  EnterHunt();
  Search("CLUE-43");
  ASSERT_EQ(Hunt()->resIndex, 2);
  EXPECT_TRUE(Hunt()->screengrabUI[2]->activeSelf());
  Tap(900, 540);  // left half: a miss, 150 of 300 lost
  EXPECT_EQ(Hunt()->currentRewardXp, 150);
  Lines({"@seconds 2.1"});
  Tap(1000, 540);
  EXPECT_EQ(TextOf(Hunt()->debugText), "<IS INSIDE THE HOTSPOT>");
  EXPECT_EQ(Stored("currentUserXp"), 50 + 150);
  Lines({"@seconds 2"});
  EXPECT_EQ(TextOf(Find<hth::ClueFoundPopupUI>()->awardedXP), "<color=#F7AE0D>+200 POINTS</color> ");
}

TEST_F(HotspotTest, AConfigurationBeforeThePopupLeavesItWithoutAMedalToRead) {
  EnterHunt();
  Search("CLUE-16");
  Tap(290, 1100);
  ASSERT_EQ(Stored("currentUserXp"), 100 + 2000);
  std::string none = Config();
  none.replace(none.find(R"("medal_collections":[)"), std::string(R"("medal_collections":[)").size(),
               R"("medal_collections":[],"unused":[)");
  Lines({none, "@seconds 2.5"});
  // The popup still opens with the medal's name; its stored indices point nowhere and nothing is read there.
  auto* found = Find<hth::ClueFoundPopupUI>();
  EXPECT_TRUE(Up(found));
  EXPECT_EQ(TextOf(found->messageText), "Gold Finder");
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "=>HintHuntPopup::Show, no medal at [0][0]"));
  EXPECT_EQ(found->medalId, "");
}

}  // namespace
}  // namespace hunt_test
