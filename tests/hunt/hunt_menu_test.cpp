// The clue hunt's landing screen, medal menu, score bar and medal pictures on the headless device: a
// configuration with an "hth" object in, the hunt's stored progress on disk, buttons pressed by name,
// frames ticked; states, texts, fills, stored settings and requests to a loopback server checked.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "bridge/native_bridge.hpp"
#include "collection/pack_collection_sender.hpp"
#include "content/data_manager.hpp"
#include "engine/http.hpp"
#include "engine/image.hpp"
#include "engine/prefs.hpp"
#include "engine/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/state/state_machine.hpp"
#include "hunt/button_ui_config.hpp"
#include "hunt/hint_popups.hpp"
#include "hunt/hth_button_setup.hpp"
#include "hunt/hunt_landing.hpp"
#include "hunt/main_menu.hpp"
#include "hunt/medal_collection_scrollable_list.hpp"
#include "hunt/medal_menu.hpp"
#include "hunt/medals.hpp"
#include "scenes/hunt_menu_scene_names.hpp"
#include "scenes/markers_scene.hpp"
#include "tests/app/demo_server_fixture.hpp"

namespace {



using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;
namespace names = com::kelvane::glowtide::hunt_menu_names;

// Each entry gets its index in its name and as the last digit of its colour, so {100, 250} gives
// L0 with #00FF00 and L1 with #00FF01. The colour keeps six digits only for up to ten levels.
std::string Levels(const std::vector<int>& required) {
  std::string out = "[";
  for (std::size_t i = 0; i < required.size(); ++i)
    out += (i ? "," : "") + std::string(R"({"name":"L)") + std::to_string(i) + R"(","required_xp":)" +
           std::to_string(required[i]) + R"(,"colour":"#00FF0)" + std::to_string(i) + "\"}";
  return out + "]";
}

// Both `levels` and `images` are pasted in as raw JSON. `images` follows the levels directly, so
// it has to start with its own comma; left empty, the medal simply has no picture keys.
std::string Medal(const std::string& id, const std::string& levels, const std::string& images = "") {
  return R"({"id":")" + id + R"(","name":"Medal )" + id + R"(","is_available":true,"levels":)" + levels + images + "}";
}

// The game mode decides which stored progress the tests set for the medals: with true they store
// points under currentMedalXp + id, with false a catch count under medalCount + id.
std::string Collection(const std::string& name, bool gameMode, const std::vector<std::string>& medals) {
  std::string out = R"({"hth_collection_medal_name":")" + name + R"(","hth_game_mode":)" + (gameMode ? "true" : "false") +
                    R"(,"medals":[)";
  for (std::size_t i = 0; i < medals.size(); ++i) out += (i ? "," : "") + medals[i];
  return out + "]}";
}

// The message is built as one line because it is fed to the device as a single entry of Lines.
// `userLevels` must already be a JSON array, "[]" for none, while the collections are joined here.
std::string Config(bool live, const std::string& userLevels, const std::vector<std::string>& collections) {
  std::string list;
  for (std::size_t i = 0; i < collections.size(); ++i) list += (i ? "," : "") + collections[i];
  return R"({"action":"config","data":{"packs":[],"hth":{"is_live":)" + std::string(live ? "true" : "false") +
         R"(,"locked_medal_background_colour":"#808080","play_button_shortcut_copy":"PLAY NOW","user_levels":)" +
         userLevels + R"(,"medal_collections":[)" + list + "]}}}";
}

// User levels at 100, 250 and 500 points.
const std::string kUserLevels = Levels({100, 250, 500});

// The helpers look the menu's objects up anew on each call. A configuration rebuilds the rows, so
// a row or tile pointer kept across one could point at an object that is gone.
class HuntMenuTest : public app_test::DemoServerFixture {
 protected:
  void Configure(const std::string& config) {
    // The camera permission is granted before the configuration goes in, and Continue is pressed
    // only after some frames have passed. A later configuration in the same test is sent bare, as
    // these steps are then behind it.
    Lines({"@permission camera granted", "@seconds 1", config, "@frames 8", "@press Continue", "@seconds 1.5"});
  }
  // Writes progress straight into the settings, past the hunt's own code. The screens pick it up
  // when they are shown, so call it before opening the menu, or close and reopen the menu
  // afterwards.
  static void Store(const std::string& key, int value) {
    engine::prefs::SetInt(key, value);
    engine::prefs::Save();
  }
  // Through the lobby's clue-hunt tile.
  void ToLanding() {
    Lines({R"({"action":"state","data":{"id":"screen_menu"}})", "@seconds 1"});
    Press(com::kelvane::glowtide::scene_names::kLobbyHuntTile);
  }
  // The second after the press lets the screen change finish. Tests that need to see a state in
  // passing, such as a running count-up, send the press through Lines with a shorter wait.
  void Press(std::string_view name) { Lines({"@press " + std::string(name), "@seconds 1"}); }
  void ToMedals() {
    ToLanding();
    Press(names::kLandingMedalsButton);
  }

  static State Current() { return StateMachine::Instance()->currentState(); }
  static com::huntthehint::MainMenu* Menu() { return NativeBridge::Instance()->hthMainMenuUI.get(); }
  // Gives null for an index past the end and for an entry without a MedalCollectionUI, which is
  // how the spacer at the end of the list reads. Callers can therefore test for a missing row
  // without a crash.
  static MedalCollectionUI* Row(std::size_t c) {
    auto* list = Menu()->medalCollectionScrollableList.get();
    if (list == nullptr || c >= list->medalCollectionList.size()) return nullptr;
    engine::GameObject* go = list->medalCollectionList[c].get();
    return go != nullptr ? go->GetComponent<MedalCollectionUI>() : nullptr;
  }
  // The same null rule as Row, applied to both indices. Tests that go on to use the tile assert it
  // first.
  static MedalUI* Tile(std::size_t c, std::size_t m) {
    MedalCollectionUI* row = Row(c);
    if (row == nullptr || m >= row->medalList.size()) return nullptr;
    engine::GameObject* go = row->medalList[m].get();
    return go != nullptr ? go->GetComponent<MedalUI>() : nullptr;
  }
  // The menu holds a bar per layout and resMode picks the one in use, so the index is only
  // meaningful once the menu has chosen its layout.
  static ScoreBarHeaderUI* Bar() { return Menu()->scoreBar[static_cast<std::size_t>(Menu()->resMode)].get(); }
  // Searches all the text held in `out`, so it says neither when nor how often something was sent.
  // A check that something is absent has to come before the step that sends it.
  bool Sent(const std::string& text) const { return out.str().find(text) != std::string::npos; }
};

TEST_F(HuntMenuTest, MedalTilesTakeTheirLevelAndFillFromTheStoredXp) {
  const std::string levels = Levels({100, 200, 300});
  Configure(Config(true, kUserLevels,
                   {Collection("Clues", true,
                               {Medal("a", levels), Medal("b", levels), Medal("c", levels), Medal("d", levels),
                                Medal("one", Levels({50})), Medal("none", "[]")})}));
  // The level is the number of thresholds reached, held at the last index, and the fill runs
  // between the two neighbouring thresholds. 150 reaches 100 only: level 1, (150 - 100) / (200 -
  // 100) = 0.5. 40 gives level 0 and 40 / 100. At the last index the fill is full, so 250 shows
  // 1.0 and "one" stays at level 0 with 999 points.
  const struct {
    const char* id;
    int xp;
    int level;
    float fill;
    bool padlock;
  } cases[] = {
      {"a", 150, 1, 0.5f, false}, {"b", 100, 1, 0.0f, false}, {"c", 250, 2, 1.0f, false},
      {"d", 40, 0, 0.4f, false},  {"one", 999, 0, 1.0f, false},
      // No levels configured: never reached, the locked look.
      {"none", 70, -1, 1.0f, true},
  };
  for (const auto& c : cases) Store(std::string("currentMedalXp") + c.id, c.xp);
  ToMedals();
  ASSERT_EQ(Current(), State::HTHMainMenu);
  // Tile m is checked against cases[m], so the table has to stay in the order of the medals in the
  // configuration above.
  for (std::size_t m = 0; m < std::size(cases); ++m) {
    MedalUI* tile = Tile(0, m);
    ASSERT_NE(tile, nullptr) << cases[m].id;
    EXPECT_EQ(tile->currentMedalLevel, cases[m].level) << cases[m].id;
    EXPECT_FLOAT_EQ(tile->medalProgress, cases[m].fill) << cases[m].id;
    EXPECT_EQ(tile->showText->text, std::string("Medal ") + cases[m].id);
    EXPECT_EQ(tile->padlock->activeSelf(), cases[m].padlock) << cases[m].id;
  }
  // Reached (level 1 or more): a, b and c of six.
  EXPECT_EQ(Row(0)->collectedNumberText->text, "3<color=#ffae24>/6</color>");
  EXPECT_EQ(Row(0)->collectionNameText->text, "Clues");
}

// The row counts medals caught at least once, not catches: 3 of x and 1 of y make 2/2. A full row
// has its whole text inside the colour tag, an unfinished one only the part from the slash on.
TEST_F(HuntMenuTest, CollectiblesShowTheirCountBadgeAndAFullRowIsHighlighted) {
  Configure(Config(true, kUserLevels,
                   {Collection("Catch", false, {Medal("x", Levels({10})), Medal("y", Levels({10}))}),
                    Collection("Empty", false, {Medal("z", Levels({10}))})}));
  Store("medalCountx", 3);
  Store("medalCounty", 1);
  ToMedals();
  ASSERT_NE(Tile(0, 1), nullptr);
  EXPECT_TRUE(Tile(0, 0)->bobCount->activeSelf());
  EXPECT_EQ(Tile(0, 0)->textBobCount->text, "x3");
  // One catch shows no badge; it appears from the second on, as with x3.
  EXPECT_FALSE(Tile(0, 1)->bobCount->activeSelf());
  EXPECT_EQ(Row(0)->collectedNumberText->text, "<color=#ffae24>2/2</color>");
  EXPECT_EQ(Row(1)->collectedNumberText->text, "0<color=#ffae24>/1</color>");
}

TEST_F(HuntMenuTest, ANewConfigurationRebuildsTheRowsAndTheMenuReadsOnlyCurrentOnes) {
  Configure(Config(true, kUserLevels,
                   {Collection("One", true, {Medal("a", Levels({1, 2}))}),
                    Collection("Two", true, {Medal("b", Levels({1, 2})), Medal("c", Levels({1, 2}))})}));
  // The first configuration had two rows, so anything left over from it would show up in the list
  // size or as a second row.
  Lines({Config(true, kUserLevels, {Collection("Only", true, {Medal("a", Levels({1, 2}))})}), "@frames 3"});
  // One row and the spacer.
  ASSERT_EQ(Menu()->medalCollectionScrollableList->medalCollectionList.size(), 2u);
  ToMedals();
  EXPECT_EQ(Row(0)->collectionNameText->text, "Only");
  // Index 1 is within the list but holds the spacer, which has no MedalCollectionUI. A row left
  // from the first configuration would give a pointer here.
  EXPECT_EQ(Row(1), nullptr);
}

TEST_F(HuntMenuTest, TheScoreBarShowsTheUserLevelAndFill) {
  Configure(Config(true, kUserLevels, {}));
  // Unlike a medal, the user stays on a level at its exact threshold: 250 is level 2 and full, and
  // 251 starts level 3 with (251 - 250) / (500 - 250) = 1/250. Beyond the last threshold, as with
  // 600, level and fill stay at their highest.
  const struct {
    int total;
    const char* level;
    float fill;
  } cases[] = {{250, "2", 1.0f}, {251, "3", 1.0f / 250.0f}, {600, "3", 1.0f}, {50, "1", 0.5f}};
  for (const auto& c : cases) {
    // Equal previous and current totals leave nothing to count up, so the bar can be read at once
    // in its resting state.
    Store("previousUserXp", c.total);
    Store("currentUserXp", c.total);
    ToMedals();
    ASSERT_EQ(Current(), State::HTHMainMenu);
    EXPECT_EQ(Bar()->xpText->text, std::to_string(c.total) + " POINTS");
    EXPECT_EQ(Bar()->levelText->text, c.level) << c.total;
    EXPECT_FLOAT_EQ(Bar()->scoreBarFill->fillAmount(), c.fill) << c.total;
    Press(names::kMedalMenuCloseButton);
  }
}

// The two totals differ, which with levels would start a count-up. Without any level there is no
// range to fill and none to cross, so only the points text follows the total.
TEST_F(HuntMenuTest, WithoutUserLevelsTheBarShowsLevelOneAndAnEmptyFill) {
  Configure(Config(true, "[]", {}));
  Store("previousUserXp", 10);
  Store("currentUserXp", 300);
  ToMedals();
  // Long enough for a count-up or a pulse to show itself, if one had been started.
  Lines({"@seconds 3"});
  EXPECT_EQ(Bar()->xpText->text, "300 POINTS");
  EXPECT_EQ(Bar()->levelText->text, "1");
  EXPECT_FLOAT_EQ(Bar()->scoreBarFill->fillAmount(), 0.0f);
  EXPECT_EQ(Bar()->PulsesStarted(), 0);
}

// Going from 40 to 260 crosses the thresholds 100 and 250, which gives the two pulses and ends on
// level 3.
TEST_F(HuntMenuTest, TheCountUpRisesToTheTotalPulsingOnEachNewLevel) {
  Configure(Config(true, kUserLevels, {}));
  Store("previousUserXp", 40);
  Store("currentUserXp", 260);
  ToLanding();
  // The wait is 0.4 s instead of the full second of Press, so that the bar is caught while it is
  // still counting.
  Lines({"@press " + std::string(names::kLandingMedalsButton), "@seconds 0.4"});
  ScoreBarHeaderUI* bar = Bar();
  ASSERT_TRUE(bar->isAddingXp);
  // Two levels crossed: three times the time per level, at 25 frames a second.
  EXPECT_FLOAT_EQ(bar->timeToAddXp, 3.0f * bar->maxTimeToAddXp);
  // 220 is 260 - 40, spread over the frames of the whole count-up. The cast drops the fraction, so
  // the expected step has to be worked out with the same truncation.
  EXPECT_EQ(bar->incrementUserXp, static_cast<int>(220 / (bar->timeToAddXp * 25)));
  Lines({"@seconds 5"});
  EXPECT_FALSE(bar->isAddingXp);
  EXPECT_EQ(bar->xpText->text, "260 POINTS");
  EXPECT_EQ(bar->levelText->text, "3");
  EXPECT_EQ(bar->PulsesStarted(), 2);
  // The finished count-up moves the previous total up to the current one. Without that the same
  // points would be counted again at the next showing.
  EXPECT_EQ(engine::prefs::GetInt("previousUserXp"), 260);
  EXPECT_EQ(engine::prefs::GetInt("currentUserXp"), 260);
  // The next showing starts still.
  Press(names::kMedalMenuCloseButton);
  Press(names::kLandingMedalsButton);
  EXPECT_FALSE(Bar()->isAddingXp);
}

// With no time, the divisor of the step (time x 25) would be zero, so the total has to arrive
// without stepping. Two billion is close to the top of a 32-bit int, which leaves little room for
// a sum that overshoots.
TEST_F(HuntMenuTest, ACountUpWithNoTimeAddsEverythingAtOnce) {
  Configure(Config(true, kUserLevels, {}));
  // Every layout's bar is changed, whichever one resMode picks, and before the menu is shown,
  // since the count-up begins with the showing.
  for (auto& bar : Menu()->scoreBar) bar->maxTimeToAddXp = 0.0f;
  Store("previousUserXp", 0);
  Store("currentUserXp", 2000000000);
  ToLanding();
  Lines({"@press " + std::string(names::kLandingMedalsButton), "@seconds 0.4"});
  EXPECT_FALSE(Bar()->isAddingXp);
  EXPECT_EQ(Bar()->xpText->text, "2000000000 POINTS");
}

TEST_F(HuntMenuTest, MedalsPlayAndCloseSteerThroughTheFlags) {
  Configure(Config(true, kUserLevels, {}));
  ToMedals();
  EXPECT_EQ(engine::prefs::GetInt("hthToMedals"), 1);
  EXPECT_EQ(engine::prefs::GetInt("hasLoadedHTHQRCapture"), 0);
  EXPECT_TRUE(Menu()->playTheGameButton->activeSelf());
  EXPECT_EQ(Menu()->playBtnText->text, "PLAY NOW");
  // The menu's play loads the scanner's scene the first time; its scanner then takes over.
  std::vector<State> entered;
  // The callback writes through a reference to `entered`. The vector is declared before the
  // connection, so it is destroyed after it.
  engine::Connection recorder = StateMachine::OnStateChange.Connect([&](State s) { entered.push_back(s); });
  Press(names::kMedalMenuPlayButton);
  EXPECT_EQ(engine::prefs::GetInt("hasLoadedHTHQRCapture"), 1);
  EXPECT_TRUE(Sent("Activation Medal Progress Interacted_PLAY NOW"));
  Lines({"@frames 20"});
  // The exact size shows that no other state was passed through between loading and scanning. It
  // is asserted because the next lines index the vector.
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[0], State::HTHLoad);
  EXPECT_EQ(entered[1], State::HTHQRCapture);
  // Asserted since the button pressed next belongs to this scene.
  ASSERT_EQ(engine::Scenes::ActivePath(), com::kelvane::glowtide::scene_names::kMarkersScene);
  // Back from the scanner, which was entered from the medals side.
  Press(com::kelvane::glowtide::markers_names::kBackButton);
  ASSERT_EQ(Current(), State::HTHMainMenu);
  // Close after a scanner visit passes through the lobby, which stays hidden, to the landing screen.
  Lines({"@press " + std::string(names::kMedalMenuCloseButton), "@frames 30"});
  EXPECT_EQ(StateMachine::Instance()->previousState(), State::EverGreen);
  EXPECT_EQ(Current(), State::HuntTheHint);
  EXPECT_EQ(engine::prefs::GetInt("hasLoadedHTHQRCapture"), 0);
  // A further wait shows that the landing screen is where the path ends and that the lobby does
  // not come back later.
  Lines({"@seconds 2"});
  EXPECT_EQ(Current(), State::HuntTheHint);
  EXPECT_EQ(engine::Scenes::ActivePath(), com::kelvane::glowtide::scene_names::kLobbyScene);
  // That pass through the lobby used the flag up.
  EXPECT_EQ(engine::prefs::GetInt("returnFromHTHQRCapture"), 0);
}

TEST_F(HuntMenuTest, PlayWhileTheHuntIsNotLiveOnlyReportsInactive) {
  Configure(Config(false, kUserLevels, {}));
  // Set to 1 beforehand, so that the 0 read after the landing screen is shown proves that the
  // showing cleared it.
  Store("hthToMedals", 1);
  ToLanding();
  ASSERT_EQ(Current(), State::HuntTheHint);
  // The panel of a hunt not yet live; showing the landing clears the flag.
  EXPECT_TRUE(engine::World::FindIncludingInactive(names::kLandingPreGame)->activeSelf());
  EXPECT_FALSE(engine::World::FindIncludingInactive(names::kLandingLive)->activeSelf());
  const int hthToMedals = engine::prefs::GetInt("hthToMedals");
  EXPECT_EQ(hthToMedals, 0);
  Press(names::kLandingPlayButton);
  EXPECT_EQ(Current(), State::HuntTheHint);
  EXPECT_TRUE(Sent("_inactive"));
  // The literal ends in a single backslash, so only an "_active" directly followed by one counts,
  // as before an escaped closing quote. "_inactive" cannot match it, because there the underscore
  // is followed by an "i".
  EXPECT_FALSE(Sent("_active\\"));
  EXPECT_EQ(engine::prefs::GetInt("hasLoadedHTHQRCapture"), 0);
  EXPECT_EQ(engine::prefs::GetInt("hthToMedals"), hthToMedals);
  // Not live: the menu has no play button.
  Press(names::kLandingMedalsButton);
  EXPECT_FALSE(Menu()->playTheGameButton->activeSelf());
}

TEST_F(HuntMenuTest, PlayWhileLiveLoadsTheScanner) {
  Configure(Config(true, kUserLevels, {}));
  ToLanding();
  // Looks after 20 frames, while the state is still HTHLoad. Given longer, the scanner takes over
  // and the state moves on to HTHQRCapture, as in the test of the menu's play button.
  Lines({"@press " + std::string(names::kLandingPlayButton), "@frames 20"});
  EXPECT_EQ(Current(), State::HTHLoad);
  EXPECT_EQ(engine::prefs::GetInt("hasLoadedHTHQRCapture"), 1);
  // Play was pressed on the landing screen and not in the medal menu, so the flag that marks the
  // medals side stays 0.
  EXPECT_EQ(engine::prefs::GetInt("hthToMedals"), 0);
  EXPECT_TRUE(Sent("_active\\"));
}

TEST_F(HuntMenuTest, CloseOffersAPendingMandatoryDownloadOnce) {
  Configure(Config(true, kUserLevels, {}));
  ToLanding();
  // The pending download is set directly on the bridge, and the stored "asked" flag is cleared
  // with it: the first close needs both to make the offer.
  NativeBridge::Instance()->mandatoryDownloadCheck = true;
  Store("beenAskedMandatoryDownload", 0);
  Lines({"@press " + std::string(names::kLandingCloseButton), "@frames 30"});
  EXPECT_EQ(Current(), State::MandatoryDownload);
  EXPECT_EQ(engine::prefs::GetInt("beenAskedMandatoryDownload"), 1);
  // Goes back to the landing screen directly. The way through the lobby could make an offer of its
  // own and blur what the second close does.
  StateMachine::Instance()->ChangeState(State::HuntTheHint);
  Lines({"@seconds 1"});
  std::vector<State> entered;
  engine::Connection recorder = StateMachine::OnStateChange.Connect([&](State s) { entered.push_back(s); });
  Lines({"@press " + std::string(names::kLandingCloseButton), "@seconds 0.5"});
  // The second close goes to the lobby (which may then offer the download itself).
  ASSERT_FALSE(entered.empty());
  // Only the first state entered is checked, because what the lobby does afterwards is not part of
  // this test.
  EXPECT_EQ(entered.front(), State::EverGreen);
}

TEST_F(HuntMenuTest, ATapOnACaughtCollectibleOpensItsDetailPopupUntilItsClose) {
  Configure(Config(true, kUserLevels,
                   {Collection("Catch", false, {Medal("x", Levels({10})), Medal("y", Levels({10}))})}));
  Store("medalCountx", 2);
  ToMedals();
  auto* detail = com::kelvane::glowtide::PackCollectionSender::Instance()->notificationBobClickedOnUI.get();
  ASSERT_NE(detail, nullptr);
  auto* dm = com::kelvane::glowtide::DataManager::Instance();
  // A failed ASSERT in here leaves only the lambda, and the test goes on with its next line. The
  // position is read at each tap, from the tile as it is laid out at that moment.
  auto tap = [&](std::size_t m) {
    ASSERT_NE(Tile(0, m), nullptr);
    const engine::Vec2 at = engine::ui::RectTransform::Of(Tile(0, m)->gameObject())->ScreenRect().center();
    Lines({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@seconds 1"});
  };
  // Nothing caught of "y": the tap does nothing.
  tap(1);
  // Checked before the tap on "x", since the text searched for would be in the output from then
  // on.
  EXPECT_FALSE(dm->hasBeenClickedOn);
  EXPECT_FALSE(Sent("AR Badge Collection Screen Interacted"));
  tap(0);
  EXPECT_TRUE(dm->hasBeenClickedOn);
  EXPECT_TRUE(Sent("AR Badge Collection Screen Interacted_Medal x"));
  EXPECT_EQ(detail->messageText->text, "Medal x");
  EXPECT_EQ(detail->medalId, "x");
  EXPECT_EQ(detail->medalUI->imageMedal->color, Tile(0, 0)->imageMedal->color);
  // The popup's close lets the tile open it again.
  Press(com::kelvane::glowtide::markers_names::kMedalDetailCloseButton);
  EXPECT_FALSE(dm->hasBeenClickedOn);
  // Emptied so that the second opening has to write the text again; otherwise the last check would
  // pass on what the first opening left.
  detail->messageText->text.clear();
  tap(0);
  EXPECT_TRUE(dm->hasBeenClickedOn);
  EXPECT_EQ(detail->messageText->text, "Medal x");
}

TEST_F(HuntMenuTest, TheMedalsTooltipShowsOnlyForALiveHuntWithNothingWon) {
  Configure(Config(true, kUserLevels, {Collection("Catch", false, {Medal("x", Levels({10}))})}));
  // The tooltip may be inactive, which the plain lookup would miss. Its own first object is what
  // is switched, so that object's flag is read.
  auto tooltipShown = [] {
    engine::GameObject* go = engine::World::FindIncludingInactive(names::kMedalsTooltip);
    auto* tooltip = go->GetComponent<com::kelvane::glowtide::SQSMedalsTooltipUI>();
    return tooltip->toolTipObjects[0]->activeSelf();
  };
  ToMedals();
  EXPECT_TRUE(tooltipShown());
  Press(names::kMedalMenuCloseButton);
  EXPECT_FALSE(tooltipShown());
  Store("medalCountx", 1);
  Press(names::kLandingMedalsButton);
  EXPECT_FALSE(tooltipShown());
  // The count goes back to 0 so that the 5 points alone must keep the tooltip hidden. The menu is
  // then closed and reopened, as the decision is made when it is shown.
  Store("medalCountx", 0);
  Store("currentUserXp", 5);
  Press(names::kMedalMenuCloseButton);
  Press(names::kLandingMedalsButton);
  EXPECT_FALSE(tooltipShown());
}

// Medal pictures from a second loopback server reached as "https:" + a scheme-less address.
class MedalPicturesTest : public HuntMenuTest {
 protected:
  // The pictures are written before any request can ask for them, and the origin is set after
  // Start because it needs the port. It lets the "https:" addresses of this one host be served by
  // the plain loopback server.
  void SetUp() override {
    HuntMenuTest::SetUp();
    std::filesystem::create_directories(web / kAsset);
    WritePng(web / kAsset / "active.png", 6);
    WritePng(web / kAsset / "default.png", 6);
    ASSERT_GT(pictures.Start(), 0);
    engine::http::SetPlainHttpOrigin("127.0.0.1:" + std::to_string(pictures.Port()));
  }
  // The origin is a global setting, so it is cleared here or later tests would inherit it. The
  // server stops before the base fixture is taken down.
  void TearDown() override {
    engine::http::SetPlainHttpOrigin("");
    pictures.Stop();
    HuntMenuTest::TearDown();
  }
  // Pictures are 4 pixels wide with four bytes per pixel, so a height of 6 takes 96 bytes. The
  // height is what lets a test tell which file a sprite came from.
  static void WritePng(const std::filesystem::path& path, int height) {
    engine::image::Texture t{4, height, std::vector<std::uint8_t>(static_cast<std::size_t>(4 * height * 4), 200)};
    const auto bytes = engine::image::EncodePng(t);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  std::string Address(const std::string& file) const {
    return "//127.0.0.1:" + std::to_string(pictures.Port()) + "/" + kAsset + "/" + file;
  }
  std::string CatchConfig(const std::string& active) const {
    const std::string images =
        R"(,"active_medal_image":")" + active + R"(","default_medal_image":")" + Address("default.png") + "\"";
    return Config(true, kUserLevels, {Collection("Catch", false, {Medal("x", Levels({10}), images)})});
  }
  // Adds each comparison as 0 or 1. The whole path has to match, so files in another asset's
  // folder are not counted.
  int Requests(const std::string& file) const {
    int n = 0;
    for (const auto& path : pictures.RequestLog()) n += path == "/" + std::string(kAsset) + "/" + file;
    return n;
  }

  // The cached file's name is made from this folder name and not from the picture's own name, so
  // two pictures in the folder share one cache file.
  static constexpr const char* kAsset = "0c0ffee0-1111-2222-3333-444455556666";
  // Has to stay above `pictures`: members are initialised in the order of declaration, and the
  // server is given this path.
  std::filesystem::path web = scratch.path() / "web";
  glowtide::app::LoopbackServer pictures{web};
};

TEST_F(MedalPicturesTest, ACaughtCollectibleFetchesItsActivePictureOnceAndThenReadsTheCache) {
  Configure(CatchConfig(Address("active.png")));
  Store("medalCountx", 1);
  ToMedals();
  Lines({"@seconds 1"});
  // The set-up asks twice; one request is made.
  EXPECT_EQ(Requests("active.png"), 1);
  ASSERT_TRUE(Tile(0, 0)->imageShow->sprite);
  EXPECT_EQ(Tile(0, 0)->imageShow->sprite->height, 6);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_ActiveMedalImage_x"), 1);
  EXPECT_EQ(engine::prefs::GetString("downloaded_ActiveMedalImage_x_activeMedalImage"), Address("active.png"));
  // The second showing has to find the picture through the stored flag and address, so the request
  // count must stay at 1.
  Press(names::kMedalMenuCloseButton);
  Press(names::kLandingMedalsButton);
  EXPECT_EQ(Requests("active.png"), 1);
}

TEST_F(MedalPicturesTest, AChangedAddressOrABrokenFileIsFetchedAgain) {
  Configure(CatchConfig(Address("active.png")));
  Store("medalCountx", 1);
  ToMedals();
  Lines({"@seconds 1"});
  ASSERT_EQ(Requests("active.png"), 1);
  Press(names::kMedalMenuCloseButton);
  // Same file name (same asset id), another address.
  WritePng(web / kAsset / "other.png", 7);
  // The cache file name does not change, so only the stored address can reveal that the picture is
  // a new one. The height of 7 instead of 6 then proves that the old file was not shown.
  Lines({CatchConfig(Address("other.png")), "@frames 3"});
  ToMedals();
  Lines({"@seconds 1"});
  EXPECT_EQ(Requests("other.png"), 1);
  ASSERT_TRUE(Tile(0, 0)->imageShow->sprite);
  EXPECT_EQ(Tile(0, 0)->imageShow->sprite->height, 7);
  // A cached file that does not decode is an 8-pixel placeholder: fetched again.
  Press(names::kMedalMenuCloseButton);
  const std::string file = engine::prefs::GetString("downloaded_x_activeMedalImageUrl");
  // The stream is a temporary, so the file is written and closed by the end of this statement,
  // before the menu is opened again. Opening it this way also drops the earlier content.
  std::ofstream(scratch.path() / file, std::ios::binary) << "not a picture";
  Press(names::kLandingMedalsButton);
  Lines({"@seconds 1"});
  EXPECT_EQ(Requests("other.png"), 2);
  ASSERT_TRUE(Tile(0, 0)->imageShow->sprite);
  EXPECT_EQ(Tile(0, 0)->imageShow->sprite->height, 7);
}

TEST_F(MedalPicturesTest, ADownloadThatDoesNotDecodeIsNotFetchedAgainAtOnce) {
  std::ofstream(web / kAsset / "broken.png", std::ios::binary) << "not a picture";
  Configure(CatchConfig(Address("broken.png")));
  Store("medalCountx", 1);
  ToMedals();
  Lines({"@seconds 2"});
  // An exact count over two seconds: neither the second request of the set-up nor later frames may
  // start another fetch of a file that arrived but cannot be decoded.
  EXPECT_EQ(Requests("broken.png"), 1);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_ActiveMedalImage_x"), 0);
  EXPECT_FALSE(Tile(0, 0)->imageShow->sprite);
}

TEST_F(MedalPicturesTest, AFailedFetchIsMarkedForANewFetch) {
  Configure(CatchConfig(Address("missing.png")));
  Store("medalCountx", 1);
  ToMedals();
  Lines({"@seconds 1"});
  // Only a lower bound, as the file does not exist and the number of attempts is left open. What
  // matters is the flag at 0, which allows another fetch.
  EXPECT_GE(Requests("missing.png"), 1);
  EXPECT_EQ(engine::prefs::GetInt("downloaded_ActiveMedalImage_x"), 0);
  // The file name is stored even though nothing was fetched: the hash of the asset id plus the
  // extension.
  EXPECT_EQ(engine::prefs::GetString("downloaded_x_activeMedalImageUrl"),
            ButtonUIConfig::CalculateMD5Hash(kAsset) + ".png");
}

TEST_F(MedalPicturesTest, TheMedalTileKeepsItsFirstPictureOverTwoConfigurations) {
  WritePng(web / kAsset / "tile.png", 5);
  const std::string second = "1c0ffee0-1111-2222-3333-444455556666";
  std::filesystem::create_directories(web / second);
  WritePng(web / second / "tile.png", 9);
  // Built by hand because Config has no place for the tile's picture. Both addresses end in
  // tile.png and differ only in the asset folder, and the heights 5 and 9 tell them apart.
  auto config = [&](const std::string& asset) {
    return R"({"action":"config","data":{"packs":[],"hth":{"is_live":true,"medal_tile_image":")" + pictures.BaseUrl() +
           "/" + asset + R"(/tile.png"}}})";
  };
  Configure(config(kAsset));
  Lines({"@seconds 1"});
  auto* tile = engine::World::FindIncludingInactive("HTHButtonMedal")->GetComponent<HTHButtonSetup>();
  ASSERT_TRUE(tile->isThumbLoaded);
  ASSERT_TRUE(tile->thumb->sprite);
  EXPECT_EQ(tile->thumb->sprite->height, 5);
  Lines({config(second), "@seconds 1"});
  // The record moves on to the new address while the sprite stays the first one: once
  // isThumbLoaded is set, a later configuration does not replace the picture.
  EXPECT_EQ(tile->GetThumb(), pictures.BaseUrl() + "/" + second + "/tile.png");
  EXPECT_EQ(tile->thumb->sprite->height, 5);
  // The live tile, on the lobby's clue-hunt tile, had no address: never handed a record, still without a picture.
  Lines({R"({"action":"state","data":{"id":"screen_menu"}})", "@seconds 1"});
  auto* live = engine::World::FindIncludingInactive("HTHButtonLive")->GetComponent<HTHButtonSetup>();
  EXPECT_FALSE(live->meta.has_value());
  EXPECT_FALSE(live->thumb->sprite);
}

}  // namespace
