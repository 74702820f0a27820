// A session with the goal-kicking game: anchored and started as the games menu starts it, played through
// the device commands of the glowtide program, reported to the host through the tracker.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/application_data.hpp"
#include "engine/audio.hpp"
#include "engine/world.hpp"
#include "games/football/football_common.hpp"
#include "screens/games_ui.hpp"
#include "tests/ar/ar_scene_fixture.hpp"
#include "tests/games/football/football_fixture.hpp"

namespace {

namespace gt = com::kelvane::glowtide;
using ar_test::State;

class FootballSession : public ar_test::ArScene {
 protected:
  void SetUp() override {
    ArScene::SetUp();
    Enter(State::GameInstructions);
    Lines({"@seconds 1.1"});
    Tap({540, 960});
    Lines({"@seconds 2"});
    Enter(State::GameStarted);
    // What the games menu does once the game is anchored.
    auto meta = gt::ApplicationData::Shared().GetBundleMetaFromId("evergreen_football");
    ASSERT_NE(meta, nullptr);
    gt::GamesUI::OnGameSelected.Raise(meta);
    Lines({"@seconds 3", "@ar camera 0 1.4 0 0 0"});
    ASSERT_NE(engine::World::Find("FootballGame(Clone)"), nullptr);
  }
  std::vector<std::string> Host(std::string_view text) const {
    return football_test::LinesWith(out.str(), text);
  }
  // The x and y of the answer "@locate NAME X Y".
  std::pair<float, float> Located(const std::string& name) {
    answers.str("");
    Lines({"@locate " + name});
    std::istringstream words(Answers());
    std::string command, located;
    float x = -1, y = -1;
    words >> command >> located >> x >> y;
    return {x, y};
  }
};

TEST_F(FootballSession, TheTutorialThenAKickFromTheSliderAndADebugKick) {
  EXPECT_EQ(Host(R"(RU Devo Interaction)").size(), 2u);
  EXPECT_EQ(Host(R"(\"contentName\":\"RUDevo_evergreen_football\")").size(), 2u);
  engine::audio::ClearPlayLog();
  Lines({"@press TutorialPlay", "@seconds 4.2"});
  EXPECT_EQ(Host("RUDevo_evergreen_football_round1").size(), 1u);
  ASSERT_TRUE(FootballGame::Common::isTimer);
  ASSERT_NE(engine::World::Find("FootballBall(Clone)"), nullptr);

  const auto [x, y] = Located("PowerSlider");
  ASSERT_GT(x, 0);
  Lines({"@drag " + std::to_string(x - 300) + " " + std::to_string(y) + " " + std::to_string(x - 100) + " " +
             std::to_string(y) + " 0.5",
         "@frames 1"});
  EXPECT_TRUE(sink->Contains("Sliding finished"));
  EXPECT_TRUE(sink->Contains("VEL: "));
  EXPECT_EQ(engine::audio::PlayCount("FootballKick"), 1);
  Lines({"@seconds 5"});
  ASSERT_NE(engine::World::Find("FootballBall(Clone)"), nullptr);  // the next ball waits

  Lines({"@key P", "@frames 2"});
  EXPECT_EQ(engine::audio::PlayCount("FootballKick"), 2);
  EXPECT_EQ(FootballGame::Common::currentState, FootballGame::State::balling);
}

}  // namespace
