// The mole game's screens and mallet as the player sees them: the high score, the timer warning, the
// instruction pages and where the mallet rests.
#include <string>

#include "engine/audio.hpp"
#include "engine/prefs.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/screen.hpp"
#include "games/whackamole/ui_manager.hpp"
#include "tests/games/whackamole/mole_fixture.hpp"

namespace {

using namespace mole_test;

TEST(MoleHighScore, ReadsHighWithAtLeastTwoDigits) {
  EXPECT_EQ(mole::HighScoreText(7), "HIGH: 07");
  EXPECT_EQ(mole::HighScoreText(123), "HIGH: 123");
  EXPECT_EQ(mole::HighScoreText(0), "HIGH: 00");
}

TEST_F(MoleGame, AFirstEverGameShowsHighZeroAtItsFirstRoundPanel) {
  PlaceAndWait();
  EXPECT_EQ(mole::UIManager::Instance()->highScoreTextField->text, "HIGH: 00");
}

TEST_F(MoleGame, TheStoredHighScoreShowsAndARiseIsSavedForTheNextRun) {
  engine::prefs::SetInt("WAM_high_score", 7);
  PlaceAndWait();
  EXPECT_EQ(mole::UIManager::Instance()->highScoreTextField->text, "HIGH: 07");
  Play();
  Game()->score = 7;
  Game()->ResolveHitCompletion(true, Hole(0));
  EXPECT_EQ(mole::UIManager::Instance()->highScoreTextField->text, "HIGH: 08");
  Restart();
  EXPECT_EQ(engine::prefs::GetInt("WAM_high_score"), 8);
}

TEST_F(MoleGame, TheTimerWarnsOnceARoundAtTenSeconds) {
  PlaceAndWait();
  for (auto& round : Game()->roundManager->rounds) round.characters.clear();
  Play();
  engine::audio::ClearPlayLog();
  Lines({"@seconds 18.5"});  // 11 s left
  EXPECT_EQ(engine::audio::PlayCount("WAM_almostTime"), 0);
  Lines({"@seconds 1.5"});
  EXPECT_EQ(engine::audio::PlayCount("WAM_almostTime"), 1);
  EXPECT_EQ(mole::UIManager::Instance()->timeTextField->text, "9");
  Lines({"@seconds 8"});
  EXPECT_EQ(engine::audio::PlayCount("WAM_almostTime"), 1);
}

TEST_F(MoleGame, TheInstructionArrowsTurnThePagesAndAreReported) {
  PlaceAndWait();
  auto* ui = mole::UIManager::Instance();
  EXPECT_EQ(ui->instructionsTextField->text, "Smash as many as you can in 30 seconds!");
  EXPECT_FALSE(ui->leftInstructionButton->activeSelf());
  Lines({"@press RightInstructionButton", "@frames 2", "@press RightInstructionButton", "@frames 2"});
  EXPECT_EQ(ui->instructionsTextField->text, "Slime balloons clear the board and DOUBLE your points!");
  EXPECT_FALSE(ui->rightInstructionButton->activeSelf());
  EXPECT_EQ(CountTracks("RU Devo Instruction Toggle|{\"contentName\":\"RUDevo_evergreen_whackamole\"}"), 2);
}

struct RestCase {
  int width, height;
  float xShare;
};

class MoleMalletRest : public MoleGame, public ::testing::WithParamInterface<RestCase> {};

TEST_P(MoleMalletRest, TheMalletRestsAtTheLowerRightOfTheView) {
  const RestCase c = GetParam();
  Lines({"@screen " + std::to_string(c.width) + " " + std::to_string(c.height)});
  Place();
  Lines({"@frames 2"});
  const engine::Vec3 rest = engine::Camera::main()->WorldToScreenPoint(Mallet()->restingPosition);
  EXPECT_NEAR(rest.x, c.width * c.xShare, 1.0f);
  EXPECT_NEAR(rest.y, c.height * 0.1f, 1.0f);
  EXPECT_EQ(Mallet()->State(), mole::Mallet::States::Hidden);
}

INSTANTIATE_TEST_SUITE_P(Screens, MoleMalletRest,
                         ::testing::Values(RestCase{2048, 1536, 1.2f}, RestCase{1920, 1080, 0.75f}));

}  // namespace

namespace {

// The world width of the first object of that name under `root`, drawn at its scale.
float WidthOf(engine::Transform& root, const char* name) {
  if (root.gameObject().name == name) return root.lossyScale().x;
  for (engine::Transform* child : root.children())
    if (const float width = WidthOf(*child, name); width >= 0.0f) return width;
  return -1.0f;
}

// Swung at a hole, the mallet's head comes down over that hole and not its neighbours, and its swish
// behind it is a thin streak, not a sheet over the board.
TEST_F(MoleGame, TheMalletStrikesWithAHeadTheSizeOfAHoleAndAThinSwish) {
  PlaceAndWait();
  for (auto& round : Game()->roundManager->rounds) round.characters.clear();  // nothing pops
  Play();
  TapHole(4, "@frames 1");
  // The impact: a swing at the empty hole is a strike.
  RunUntil([] { return Game()->strikes == 1; }, 1);
  ASSERT_EQ(Game()->strikes, 1);
  ASSERT_EQ(Mallet()->State(), mole::Mallet::States::Swinging);
  const float head = WidthOf(Mallet()->transform(), "Mallet Head");
  const float spacing = glm::length(Hole(5)->transform().position() - Hole(4)->transform().position());
  EXPECT_GT(head, spacing * 0.3f);
  EXPECT_LT(head, spacing * 0.8f);
  auto* trail = Mallet()->gameObject().GetComponentInChildren<engine::render::TrailRenderer>(true);
  ASSERT_NE(trail, nullptr);
  EXPECT_LT(trail->WidthAt(1.0f), head * 0.25f);
}

}  // namespace
