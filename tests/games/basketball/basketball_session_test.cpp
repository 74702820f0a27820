// A basketball session as the glowtide program runs it: the floor 1.4 m below the camera, the game anchored
// while looking down and shot looking level; the tutorial's arrows start the round, the slider is found
// with @locate and pulled down, a basket and ten misses end the round, and play again starts the next one.
#include <sstream>

#include "engine/prefs.hpp"
#include "games/basketball/basketball_keys.hpp"
#include "tests/games/basketball/basketball_fixture.hpp"

namespace {

using namespace basketball_test;

// A pull that sends the ball from the bottom of the level view through the hoop 2 m away.
constexpr float kBasketForce = 3.3f;

// The RU Devo pages the host heard, in order.
std::vector<std::string> GamePages(const std::string& out) {
  std::vector<std::string> pages;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("RU Devo") != std::string::npos) pages.push_back(line);
  return pages;
}

// A pull from the top of the slider found at (x, y) to the value `force` (the slider runs 800 units from
// 1 at its top to 8.5 at its bottom).
std::string Pull(const std::string& x, float y, float force) {
  return "@drag " + x + " " + std::to_string(y + 390.0f) + " " + x + " " +
         std::to_string(y + 400.0f - (force - 1.0f) / 7.5f * 800.0f) + " 0.3";
}

TEST_F(BasketballFixture, ABasketAndTenMissesThroughTheSlider) {
  Place();
  Lines({"@press " + std::string(names::kTutorialNext), "@frames 2", "@press " + std::string(names::kTutorialNext),
         "@frames 2", "@seconds 1", "@locate " + std::string(names::kSlider)});
  std::istringstream answer(Answers());
  std::string word, name, x;
  float y = 0;
  answer >> word >> name >> x >> y;
  ASSERT_EQ(word, "@locate");
  Lines({Pull(x, y, kBasketForce), "@seconds 2"});
  EXPECT_EQ(game->GameScore->Value, 1);
  EXPECT_EQ(engine::prefs::GetInt(gt::basketball_keys::kBasketballGameScore), 1);
  for (int miss = 0; miss < 10; ++miss) Lines({"@seconds 0.2", Pull(x, y, 1.0f), "@seconds 1.5"});
  Lines({"@seconds 2.5", "@press " + std::string(names::kPlayAgain), "@frames 2"});
  const std::vector<std::string> expected = {
      R"({"action":"track","data":["RU Devo Interaction","{\"contentName\":\"RUDevo_evergreen_basketball\"}"]})",
      R"({"action":"track","data":["RU Devo Instruction Toggle","{\"contentName\":\"RUDevo_evergreen_basketball\"}"]})",
      R"({"action":"track","data":["RU Devo Round Started","{\"contentName\":\"RUDevo_evergreen_basketball_round1\"}"]})",
      R"({"action":"track","data":["RU Devo Instruction Toggle","{\"contentName\":\"RUDevo_evergreen_basketball\"}"]})",
      R"({"action":"track","data":["RU Devo Round Completed","{\"contentName\":\"RUDevo_evergreen_basketball_round1\",\"score\":\"1\"}"]})",
      R"({"action":"track","data":["RU Devo Replay","{\"contentName\":\"RUDevo_evergreen_basketball\"}"]})",
      R"({"action":"track","data":["RU Devo Round Started","{\"contentName\":\"RUDevo_evergreen_basketball_round1\"}"]})",
  };
  EXPECT_EQ(GamePages(out.str()), expected);
}

}  // namespace
