/*
 * Applies configuration objects straight to the parser, without the host's message around them,
 * and checks the model, the stored settings and the state machine afterwards. Most cases go
 * through the fixture's Configure; those that involve the games carousel or the medals menu call
 * ParseConfig with those objects themselves. Values persist from one configuration to the next
 * within a test, so the order of the steps is part of what is tested. State changes show only
 * after a frame is stepped.
 */
#include <string>
#include <vector>

#include "content_fixture.hpp"
#include "hunt/main_menu.hpp"
#include "screens/games_carousel.hpp"
#include "screens/games_ui.hpp"

namespace content_test {
namespace {

using StateMachine = com::kelvane::utils::StateMachine;

class ConfigParserTest : public ContentTest {
 protected:
  // Applies each configuration in turn, checking one value after each.
  template <typename Read>
  void ExpectSequence(const std::vector<std::pair<std::string, int>>& steps, Read read) {
    // The steps share one model: each expected value may depend on what the steps before it left
    // behind.
    for (const auto& [data, expected] : steps) {
      Configure(data);
      EXPECT_EQ(read(), expected) << data;
    }
  }
};

// Values from 120 to 1024 are taken and odd ones lose 1: 121 gives 120 and 1023 gives 1022.
// Anything else keeps the previous value, so 1025 leaves 120 and "abc" leaves 640. Digits in a
// text count as a number.
TEST_F(ConfigParserTest, VideoQualityIsTakenOnlyInRangeAndMadeEven) {
  ExpectSequence({{R"({"video_capturing_quality":119})", 320},
                  {R"({"video_capturing_quality":121})", 120},
                  {R"({"video_capturing_quality":1025})", 120},
                  {R"({"video_capturing_quality":120})", 120},
                  {R"({"video_capturing_quality":1023})", 1022},
                  {R"({"video_capturing_quality":1024})", 1024},
                  {R"({"video_capturing_quality":"640"})", 640},
                  {R"({"video_capturing_quality":"abc"})", 640},
                  {R"({})", 640}},
                 [&] { return model->videoCaptureQuality; });
}

// Both ends belong to the range. A refused or missing value keeps the previous one: 16 leaves 3,
// and an empty object leaves 15.
TEST_F(ConfigParserTest, VideoDurationIsTakenOnlyFrom3To15) {
  ExpectSequence({{R"({"video_capturing_duration":2})", 10},
                  {R"({"video_capturing_duration":3})", 3},
                  {R"({"video_capturing_duration":16})", 3},
                  {R"({"video_capturing_duration":15})", 15},
                  {R"({})", 15}},
                 [&] { return model->maxVideoDuration; });
}

// Unlike quality and duration, a refused or missing rate does not keep the last one: after 24, a
// value of 11 gives 30. The 24 is set again before 31 so that the fallback shows once more.
TEST_F(ConfigParserTest, FrameRateFallsBackTo30) {
  ExpectSequence({{R"({"video_capturing_fps":24})", 24},
                  {R"({"video_capturing_fps":11})", 30},
                  {R"({"video_capturing_fps":24})", 24},
                  {R"({"video_capturing_fps":31})", 30},
                  {R"({"video_capturing_fps":"12"})", 12},
                  {R"({})", 30}},
                 [&] { return model->videoCaptureFPS; });
}

// Zero and negative numbers pass through as they are. Only a missing value brings the default, and
// it replaces the 5000 set just before.
TEST_F(ConfigParserTest, DownloadThresholdIsUncheckedAndDefaultsTo20000) {
  ExpectSequence({{R"({"stickers_download_threshold":5000})", 5000},
                  {R"({})", 20000},
                  {R"({"stickers_download_threshold":0})", 0},
                  {R"({"stickers_download_threshold":-5})", -5},
                  {R"({"stickers_download_threshold":"7"})", 7}},
                 [&] { return dm->AllowedDownloadSizeInKB; });
}

TEST_F(ConfigParserTest, WithoutTheCameraPermissionNothingChanges) {
  engine::prefs::SetInt("alreadyCollected", 1);
  // The last argument withholds the camera permission. The frame stepped afterwards gives a
  // delayed state change the chance to show, and the state must still be Init.
  Configure(R"({"video_capturing_fps":24,"packs":[{"id":"p","state":"active"}],"hth":{"is_live":true}})", false);
  engine::Runtime::Step();
  EXPECT_EQ(engine::prefs::GetInt("alreadyCollected"), 1);
  EXPECT_FALSE(engine::prefs::HasKey("hasShownEvergreenIntro"));
  EXPECT_EQ(StateMachine::Instance()->currentState(), State::Init);
  EXPECT_EQ(model->videoCaptureFPS, 30);
  EXPECT_TRUE(dm->configsPacks.empty());
  EXPECT_FALSE(isHTHLive);
}

TEST_F(ConfigParserTest, AMandatoryDownloadFollowsTheCameraCheckInTheSameFrame) {
  // Both flags start at 1 so that their reset to 0 can be seen.
  engine::prefs::SetInt("alreadyCollected", 1);
  engine::prefs::SetInt("hasShownEvergreenIntro", 1);
  Configure(R"({"packs":[{"id":"p","state":"collectable","stickers":[{"id":"b","state":"collectable"}]}]})");
  EXPECT_EQ(engine::prefs::GetInt("alreadyCollected", -1), 0);
  EXPECT_EQ(engine::prefs::GetInt("hasShownEvergreenIntro", -1), 0);
  EXPECT_EQ(engine::prefs::GetInt("beenAskedMandatoryDownload"), 1);
  EXPECT_FALSE(mandatoryDownloadCheck);
  EXPECT_EQ(dm->nextState, "main_menu");
  // One step carries out both requests in order: the camera check is already the previous state
  // when the mandatory download is the current one.
  engine::Runtime::Step();
  EXPECT_EQ(StateMachine::Instance()->currentState(), State::MandatoryDownload);
  EXPECT_EQ(StateMachine::Instance()->previousState(), State::JustCameraCheck);

  // Nothing collectable to fetch: the flag is reset and only the camera check is requested.
  Configure(R"({"packs":[{"id":"p","state":"active","stickers":[{"id":"b","state":"unlocked"}]}]})");
  // The earlier configuration left this at 1; the -1 default shows that a 0 was really written and
  // the key not just removed.
  EXPECT_EQ(engine::prefs::GetInt("beenAskedMandatoryDownload", -1), 0);
  engine::Runtime::Step();
  EXPECT_EQ(StateMachine::Instance()->currentState(), State::JustCameraCheck);
}

// The configuration is otherwise applied with the permission, so the editor setting alone is what
// keeps the state at Init.
TEST_F(ConfigParserTest, InTheEditorNoCameraCheckIsRequested) {
  engine::host::SetIsEditor(true);
  Configure(R"({})");
  engine::Runtime::Step();
  EXPECT_EQ(StateMachine::Instance()->currentState(), State::Init);
}

// Of indices 0 to 2, the hidden pack would have had 1; since it goes first, "c" takes 1, and the
// sticker lists and the current pack follow the same numbering.
TEST_F(ConfigParserTest, HiddenPacksAreDroppedBeforeNumbering) {
  Configure(R"({"packs":[{"id":"a","state":"active"},{"id":"h","state":"hidden"},{"id":"c","state":"coming_soon"}]})");
  ASSERT_EQ(dm->configsPacks.size(), 2u);
  EXPECT_EQ(dm->configsPacks[1]->id, "c");
  EXPECT_EQ(dm->numPacks, 2);
  EXPECT_EQ(model->stickersList.size(), 2u);
  EXPECT_EQ(model->currentPackId, 1);
}

TEST_F(ConfigParserTest, GamesAreListedInOrderAndTheCarouselTakesThatOrder) {
  auto* games = engine::World::Create("Games")->AddComponent<GamesUI>();
  auto* rail = engine::World::Create("GamesCarousel");
  rail->AddComponent<GamesCarousel>();
  // The games screen reaches the carousel through this object, so it must be set before the
  // configuration is parsed.
  games->gamesCarousel = rail;
  engine::json::Document doc = Parse(R"({"games":[{"id":"evergreen_football"},{"id":"bad"},
      {"id":"evergreen_baseball","is_sponsored":true,"sponsor_title":"Acme"}]})");
  // "bad" is not a known game and is left out of the list without stopping the ones after it. The
  // null medals menu is allowed too: it is logged as a warning.
  ParseConfig(doc.Root(), true, {gameConfigList, isHTHLive, mandatoryDownloadCheck, games, nullptr});
  EXPECT_EQ(gameConfigList, (std::vector<std::string>{"evergreen_football", "evergreen_baseball"}));
  EXPECT_EQ(rail->GetComponent<GamesCarousel>()->configuredGames, gameConfigList);
  EXPECT_EQ(engine::prefs::GetString("baseballSponsorTitle"), "Acme");
  EXPECT_TRUE(sink->Contains("=>GamesCarousel::SetContent()"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "the medals menu is not set"));
}

TEST_F(ConfigParserTest, ClueHuntSettings) {
  // An entry that is there beforehand shows that the encouragement texts are added to the list and
  // do not replace it.
  dm->hthClueCatchingCopy = {"authored"};
  auto* menu = engine::World::Create("Medals")->AddComponent<com::huntthehint::MainMenu>();
  auto* portrait = engine::World::Create("Portrait");
  auto* landscape = engine::World::Create("Landscape");
  menu->scoreBarPanelGO = {portrait, landscape};
  // Selects which of the two score bar panels may show: with 1 it is the second, so the portrait
  // panel is switched off.
  menu->resMode = 1;
  auto& list = engine::ui::RectTransform::Ensure(*engine::World::Create("MedalList"));
  list.anchorMin = {0.0f, 0.0f};
  list.anchorMax = {1.0f, 1.0f};
  // The vertical offsets, 40 and -10, are ones that the configuration replaces; the horizontal
  // ones, 12 and -12, must come through unchanged.
  list.SetOffsetMin({12.0f, 40.0f});
  list.SetOffsetMax({-12.0f, -10.0f});
  menu->scollableParent = &list;
  const std::string data = R"({"hth":{"is_live":true,"default_tile_image":"//t/d.png","live_tile_image":"//t/l.png",
      "locked_medal_background_colour":"#112233","results_header_points_visibility":"SHOW",
      "play_button_shortcut_copy":"Play","scanning_instruction_copy":"Scan","scanning_success_copy":"Yes",
      "scanning_already_captured_copy":"Again","scanning_popup_positive_copy":"Great",
      "clue_catching_encouragement_copy_options":[{"encouraging_copy":"Go!"},{"encouraging_copy":"More!"}],
      "user_levels":[{"name":"b","required_xp":200},{"name":"a","required_xp":100}],
      "medal_collections":[{"hth_collection_medal_name":"One"},{"hth_collection_medal_name":"Two"}]}})";
  auto apply = [&](const std::string& text) {
    engine::json::Document doc = Parse(text);
    ParseConfig(doc.Root(), true, {gameConfigList, isHTHLive, mandatoryDownloadCheck, nullptr, menu});
  };
  apply(data);
  EXPECT_TRUE(isHTHLive);
  // There are three buttons in a fixed order, default, live and medal, even though the data has no
  // medal image.
  ASSERT_EQ(dm->configHTHButtons.size(), 3u);
  EXPECT_EQ(dm->configHTHButtons[0].id, "default");
  EXPECT_EQ(dm->configHTHButtons[1].buttonImage_bg, "//t/l.png");
  EXPECT_EQ(dm->configHTHButtons[2].id, "medal");
  EXPECT_EQ(dm->configHTHButtons[2].uniqueId, "D41D8CD98F00B204E9800998ECF8427E");  // no medal tile: logged
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "hth has no medal_tile_image"));
  EXPECT_EQ(dm->lockedMedalBgColour, "#112233");
  // "SHOW" turns the header on, while the "shown" used further down does not. With the header on
  // the list's top offset is -300, and with it off -185.
  EXPECT_TRUE(dm->showResultsPointsHeader);
  EXPECT_FALSE(portrait->activeSelf());
  EXPECT_TRUE(landscape->activeSelf());
  EXPECT_FLOAT_EQ(list.offsetMax().y, -300.0f);
  EXPECT_FLOAT_EQ(list.offsetMin().y, 0.0f);
  EXPECT_FLOAT_EQ(list.offsetMin().x, 12.0f);  // horizontal offsets stay
  EXPECT_FLOAT_EQ(list.offsetMax().x, -12.0f);
  EXPECT_EQ(dm->hthCopy, (std::array<std::string, 5>{"Play", "Scan", "Yes", "Again", "Great"}));
  // The levels are sent with 200 before 100 and come out in order of the points they need, so "a"
  // is first.
  EXPECT_EQ(dm->configUserLevels[0].name, "a");
  ASSERT_EQ(dm->configMedalCollections.size(), 2u);
  EXPECT_EQ(dm->configMedalCollections[1].collectionIndex, 1);

  // The same configuration again: every list is rebuilt the same, the texts accumulate.
  apply(data);
  EXPECT_EQ(dm->configHTHButtons.size(), 3u);
  EXPECT_EQ(dm->configUserLevels.size(), 2u);
  EXPECT_EQ(dm->configMedalCollections.size(), 2u);
  // Two texts from each of the two rounds follow the one that was there first, five in all, while
  // the buttons, levels and collections keep their counts.
  EXPECT_EQ(dm->hthClueCatchingCopy, (std::vector<std::string>{"authored", "Go!", "More!", "Go!", "More!"}));

  // Left out: texts and flags become empty and false, the header hides.
  apply(R"({"hth":{"results_header_points_visibility":"shown"}})");
  EXPECT_FALSE(isHTHLive);
  EXPECT_FALSE(dm->showResultsPointsHeader);
  EXPECT_EQ(dm->lockedMedalBgColour, "");
  EXPECT_EQ(dm->hthCopy[0], "");
  EXPECT_FALSE(landscape->activeSelf());
  EXPECT_FLOAT_EQ(list.offsetMax().y, -185.0f);
  EXPECT_TRUE(dm->configMedalCollections.empty());
}

TEST_F(ConfigParserTest, AMissingDataObjectIsLoggedAndReadAsEmpty) {
  // Sets values other than the defaults first, so that the return to 30 and 20000 below can be
  // seen.
  Configure(R"({"video_capturing_fps":24,"stickers_download_threshold":1})");
  // A default-made node plays the part of the absent object. The permission is granted, so the
  // rest of the parsing still runs: the flag is written and the three buttons are built.
  ParseConfig(engine::json::Node(), true, {gameConfigList, isHTHLive, mandatoryDownloadCheck});
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error,
                             "ORVEX-STICKERS Error while parsing config object. Possibly no \"data\" json object?"));
  EXPECT_EQ(model->videoCaptureFPS, 30);
  EXPECT_EQ(dm->AllowedDownloadSizeInKB, 20000);
  EXPECT_EQ(engine::prefs::GetInt("alreadyCollected", -1), 0);
  EXPECT_EQ(dm->configHTHButtons.size(), 3u);
}

}  // namespace
}  // namespace content_test
