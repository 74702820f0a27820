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
#include "games/football/gate.hpp"
#include "screens/games_ui.hpp"
#include "tests/ar/ar_scene_fixture.hpp"
#include "tests/games/football/football_fixture.hpp"
#include "tests/support/frame_checks.hpp"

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
  // Up the bar, which stands on the upright screen.
  Lines({"@drag " + std::to_string(x) + " " + std::to_string(y - 200) + " " + std::to_string(x) + " " +
             std::to_string(y - 50) + " 0.5",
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

TEST_F(FootballSession, TheGoalTheTargetsTheMarkersTheBallTheBannerAndTheBlimpAreDrawnWhereTheyStand) {
  Lines({"@press TutorialPlay", "@seconds 4.2"});
  ASSERT_TRUE(FootballGame::Common::isTimer);
  Lines({"@seconds 3"});  // the goal has slid to its marker
  test_support::Frame("football_play");
  // The posts stand beyond the sides of an upright screen at the first level's distance.
  for (const char* part : {"Crossbar", "NetBack", "Banner"}) {
    SCOPED_TRACE(part);
    engine::GameObject* go = engine::World::Find(part);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(test_support::DrawnAtItsPlace(*go));
  }
  EXPECT_TRUE(test_support::DrawnAtItsPlace(FootballGame::Common::CurrentTarget()->gameObject()));
  // The ball in flight, kicked by the debug key.
  Lines({"@key P", "@frames 8"});
  test_support::Frame("football_kick");
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*engine::World::Find("FootballBall(Clone)")));
  Lines({"@seconds 3"});

  // A target hit marks where the ball entered; two bring the blimp.
  auto* mouth = engine::World::FindFirst<FootballGame::GateTrigger>();
  engine::GameObject* ball = engine::World::Create("TestBall");
  for (int hit = 0; hit < 2; ++hit) {
    ball->transform().localPosition = FootballGame::Common::CurrentTarget()->position();
    mouth->GetCollision(*ball);
    Lines({"@frames 2"});
    if (hit == 0) {
      EXPECT_TRUE(test_support::DrawnAtItsPlace(*engine::World::Find("Splash")));
    }
  }
  engine::GameObject* blimp = &FootballGame::Common::CurrentTarget()->gameObject();
  ASSERT_EQ(blimp->name, "Blimp");
  test_support::Frame("football_blimp");
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*blimp));
  // A goal away from the target, up at the right of the mouth.
  ball->transform().localPosition = engine::World::Find("Gate")->transform().TransformPoint(engine::Vec3(0.4f, 0.6f, 0.0f));
  mouth->GetCollision(*ball);
  Lines({"@frames 2"});
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*engine::World::Find("Circle")));
  test_support::Frame("football_markers");
}

}  // namespace
