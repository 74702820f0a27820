// The basketball screens and the day-of-show variant: the shot slider, the end screens' counts, the
// countdown that ends a day-of-show round and its way back to the host, and the variant's shots.
#include "engine/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "framework/state/state_machine.hpp"
#include "games/basketball/basketball_inputs.hpp"
#include "tests/games/basketball/basketball_fixture.hpp"

namespace {

using namespace basketball_test;

std::string TextOf(std::string_view parent, std::string_view child) {
  return engine::World::FindIncludingInactive(parent)
      ->transform()
      .Find(child)
      ->gameObject()
      .GetComponent<engine::ui::TextPro>()
      ->text;
}

// The slider stands at x 940 from y 990 (value 1) down to y 190 (value 8.5).
std::string DragTo(float value) {
  const float y = 990.0f - (value - 1.0f) / 7.5f * 800.0f;
  return "@drag 940 980 940 " + std::to_string(y) + " 0.2";
}

TEST_F(BasketballFixture, TheSliderShootsWithItsValueAtReleaseAndRestsWithoutABall) {
  Place();
  auto* slider = Named(names::kSlider)->GetComponent<engine::ui::Slider>();
  EXPECT_FALSE(slider->enabled());  // no round yet
  FinishTutorial(2);
  Lines({"@seconds 1", "@frames 1"});
  EXPECT_TRUE(slider->enabled());
  gt::ARBasketball* ball = game->heldBall();
  Lines({DragTo(3.0f)});
  EXPECT_TRUE(sink->Contains("SHOOT! 3.0"));
  ASSERT_EQ(pool->liveBalls.size(), 1u);
  EXPECT_EQ(pool->liveBalls.front().get(), ball);
  EXPECT_NEAR(ball->rb_projectile->velocity().z, 3.0f, 1e-3f);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  // No ball in hand until this one lands: a second pull shoots nothing and the slider snaps back.
  Lines({DragTo(5.0f)});
  EXPECT_EQ(pool->liveBalls.size(), 1u);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

// Beside the tutorial's arrows and behind the end sheet there is no slider to pull: it slides in from the
// right as a round starts, leaves with the end screen and slides in again with Play Again.
TEST_F(BasketballFixture, TheShotSliderSlidesInAsARoundStartsAndLeavesWithTheEndScreen) {
  Place();
  engine::GameObject* slider = Named(names::kSlider);
  auto& rect = engine::ui::RectTransform::Ensure(*slider);
  EXPECT_FALSE(slider->activeInHierarchy());
  const engine::Vec2 rest = rect.anchoredPosition();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first round" : "played again");
    if (round == 0)
      FinishTutorial(2);
    else
      Lines({"@press " + std::string(names::kPlayAgain), "@frames 2"});
    EXPECT_TRUE(slider->activeInHierarchy());
    EXPECT_GT(rect.anchoredPosition().x, rest.x + 50.0f);
    Lines({"@seconds 1.05"});
    EXPECT_NEAR(rect.anchoredPosition().x, rest.x, 0.5f);
    EXPECT_NEAR(rect.anchoredPosition().y, rest.y, 0.5f);
    // The last life lost: the game-over text, then the end screen.
    game->GameLives->Value = 1;
    game->LoseLife();
    Lines({"@seconds 1"});
    EXPECT_TRUE(slider->activeInHierarchy()) << "still there under the game-over text";
    Lines({"@seconds 1.5"});
    ASSERT_TRUE(Named(names::kEndScreen)->activeSelf());
    EXPECT_FALSE(slider->activeInHierarchy());
  }
}

TEST_F(BasketballFixture, TheEvergreenEndScreenCountsTheScoreUpBesideTheHighScore) {
  Place();
  FinishTutorial(2);
  auto* screen = Named(names::kEndScreen);
  game->HighScore->Value = 12;
  screen->SetActive(true);
  EXPECT_EQ(TextOf(names::kEndScreen, "Score"), "00");
  EXPECT_EQ(TextOf(names::kEndScreen, "HighScore"), "12");
  screen->SetActive(false);
  game->GameScore->Value = 7;
  screen->SetActive(true);
  EXPECT_EQ(TextOf(names::kEndScreen, "Score"), "00");
  Lines({"@seconds 1"});
  EXPECT_NE(TextOf(names::kEndScreen, "Score"), "07");
  Lines({"@seconds 1.05"});
  EXPECT_EQ(TextOf(names::kEndScreen, "Score"), "07");
  EXPECT_EQ(Named(names::kEndScreen)
                ->transform()
                .Find("ScoreSTD")
                ->gameObject()
                .GetComponent<engine::ui::Text>()
                ->text,
            "07");
}

TEST_F(BasketballFixture, TheLivesShowAsIconsAndTwoDigits) {
  Place();
  FinishTutorial(2);
  game->GameLives->Value = 3;
  Lines({"@frames 1"});
  EXPECT_EQ(Named(names::kLivesDisplay)->GetComponent<engine::ui::TextPro>()->text, "03");
  engine::Transform& icons = Named(names::kLives)->transform();
  ASSERT_EQ(icons.childCount(), 10);
  for (int i = 0; i < icons.childCount(); ++i) EXPECT_EQ(icons.GetChild(i)->gameObject().activeSelf(), i < 3) << i;
}

// A tutorial that moves on by itself, three steps of a second each: one step a second, whatever the panel's
// start-up, and one completion.
TEST_F(BasketballFixture, AnAutomaticTutorialAdvancesOneStepAtATime) {
  engine::GameObject* go = engine::World::Create("TestTutorial");
  auto* panel = go->AddComponent<gt::TutorialPanel>();
  panel->instructionsVariables = {"EVERGREEN_BASKETBALL_INSTRUCTIONS_1", "EVERGREEN_BASKETBALL_INSTRUCTIONS_2",
                                  "EVERGREEN_BASKETBALL_YOUR_SCORE"};
  panel->autoNext = true;
  panel->autoTimings = {1.0f, 1.0f, 1.0f};
  auto first = std::make_shared<engine::Event<>>();
  int firstShown = 0, completed = 0;
  auto a = first->Connect([&firstShown] { ++firstShown; });
  auto b = panel->OnTutorialComplete.Connect([&completed] { ++completed; });
  panel->InstructionEvents = {first};
  Lines({"@frames 1"});
  EXPECT_EQ(firstShown, 1);
  Lines({"@seconds 1.05"});
  EXPECT_EQ(panel->currentInstruction, 1);
  Lines({"@seconds 1"});
  EXPECT_EQ(panel->currentInstruction, 2);
  EXPECT_EQ(completed, 0);
  Lines({"@seconds 1.5"});
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(firstShown, 1);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(BasketballFixture, TheTutorialArrowsStepThroughAndReportEachToggle) {
  Place();
  auto* panel = Named(names::kTutorial)->GetComponent<gt::TutorialPanel>();
  EXPECT_FALSE(Named(names::kTutorialPrevious)->activeSelf());
  EXPECT_EQ(TextOf(names::kTutorial, names::kTutorialText), "Make as many shots as you can by pulling down!");
  const int clicks = Played("BUTTON_PRESS");
  Lines({"@press " + std::string(names::kTutorialPrevious), "@frames 2"});
  EXPECT_EQ(panel->currentInstruction, 0);
  Lines({"@press " + std::string(names::kTutorialNext), "@frames 2"});
  EXPECT_EQ(TextOf(names::kTutorial, names::kTutorialText), "You can only miss 10 times!");
  EXPECT_TRUE(Named(names::kTutorialPrevious)->activeSelf());
  Lines({"@press " + std::string(names::kTutorialPrevious), "@frames 2"});
  EXPECT_EQ(panel->currentInstruction, 0);
  EXPECT_FALSE(game->isGameStarted());
  FinishTutorial(2);
  EXPECT_FALSE(Named(names::kTutorial)->activeSelf());
  EXPECT_EQ(Played("BUTTON_PRESS") - clicks, 4);
}

class DayOfShow : public BasketballFixture {
 protected:
  void SetUp() override {
    BasketballFixture::SetUp();
    Place(true);
  }
  std::string Clock() const { return Named(names::kCountdown)->GetComponent<engine::ui::TextMesh>()->text; }
};

TEST_F(DayOfShow, TheCountdownFromNinetyEndsTheRoundAndTheFeedButtonClosesTheCamera) {
  EXPECT_FALSE(Named(names::kFloorCollider)->activeSelf());
  EXPECT_FALSE(Named(names::kEvergreenBoard)->activeSelf());
  EXPECT_TRUE(Named(names::kDosBoard)->activeSelf());
  FinishTutorial(1);
  EXPECT_EQ(Clock(), "01:30");
  Lines({"@seconds 1"});
  EXPECT_EQ(Clock(), "01:29");
  Lines({"@seconds 88.9"});
  EXPECT_TRUE(game->isGameStarted());
  Lines({"@seconds 0.2"});
  EXPECT_EQ(Clock(), "00:00");
  EXPECT_FALSE(game->isGameStarted());
  EXPECT_TRUE(Sent("RU Devo Round Completed"));
  ASSERT_TRUE(Named(names::kDosEndScreen)->activeSelf());
  EXPECT_EQ(TextOf(names::kDosEndScreen, "Score"), "000");
  Lines({"@press " + std::string(names::kGoToFeed), "@frames 2"});
  EXPECT_EQ(HostActions().back(), "close");
  EXPECT_EQ(Current(), State::Iddle);
}

TEST_F(DayOfShow, AShotCostsNothingAndTheNextBallComesATenthOfASecondLater) {
  FinishTutorial(1);
  int missed = 0;
  auto counted = pool->OnBallMiss.Connect([&missed] { ++missed; });
  Shoot(3.0f);
  EXPECT_EQ(game->heldBall(), nullptr);
  Lines({"@seconds 0.08"});
  EXPECT_EQ(game->heldBall(), nullptr);
  Lines({"@seconds 0.04"});
  EXPECT_NE(game->heldBall(), nullptr);
  // Without a floor the ball leaves play below -10: one miss, no life lost.
  gt::ARBasketball* shot = pool->liveBalls.front().get();
  Lines({"@seconds 3"});
  EXPECT_EQ(missed, 1);
  EXPECT_FALSE(shot->gameObject().activeSelf());
  EXPECT_EQ(game->GameLives->Value, 10);
  game->GameScore->Value = 7;
  Named(names::kDosEndScreen)->SetActive(true);
  Lines({"@seconds 2.05"});
  EXPECT_EQ(TextOf(names::kDosEndScreen, "Score"), "007");
}

TEST_F(DayOfShow, ACountdownThatNeverRanEndsNothingWhenTheGameGoes) {
  Enter(State::Games);
  Lines({"@frames 2"});
  EXPECT_EQ(engine::World::FindFirst<BasketballGame>(true), nullptr);
  EXPECT_FALSE(sink->Contains("GAME OVER"));
  EXPECT_FALSE(Sent("RU Devo Round Completed"));
}

}  // namespace

namespace {

// The host's link to the day-of-show game places its variant the way a game is placed, and its end screen
// closes the camera view.
TEST_F(BasketballFixture, TheDayOfShowGameLinkPlacesTheVariantWhoseCountdownEndsOnTheFeedButton) {
  Lines({R"({"action":"state","data":{"id":"dos_basketball"}})", "@seconds 1", "@press IntroOkayButton",
         "@seconds 1.1", "@tap 540 960"});
  for (int k = 0; k < 600 && game == nullptr; ++k) {
    device->RunFrames(1);
    game = engine::World::FindFirst<BasketballGame>();
  }
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(Current(), State::GameStarted);
  EXPECT_FALSE(game->isEvergreen);
  EXPECT_TRUE(Named(names::kDosBoard)->activeSelf());
  Lines({"@seconds 2.5"});
  FinishTutorial(1);
  Lines({"@seconds 90.5"});
  EXPECT_TRUE(Sent("RU Devo Round Completed"));
  Lines({"@press " + std::string(names::kGoToFeed), "@frames 2"});
  EXPECT_EQ(HostActions().back(), "close");
  EXPECT_EQ(Current(), State::Iddle);
}

}  // namespace
