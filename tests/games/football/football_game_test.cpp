// The goal-kicking game placed from its template: levels, the end and play again, the kick's geometry,
// lives through physics, the target test, the blimp, the screens' texts and the goal's shake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "engine/camera.hpp"
#include "engine/http.hpp"
#include "engine/image.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/ui/button.hpp"
#include "games/football/ball.hpp"
#include "games/football/football_extras.hpp"
#include "games/football/football_ui.hpp"
#include "games/football/gate.hpp"
#include "games/football/moving_target.hpp"
#include "screens/sponsor_logos.hpp"
#include "tests/games/football/football_fixture.hpp"
#include "tests/support/frame_checks.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace football_test;
using engine::Vec3;

// Adds two shortcuts to the shared scene. The tests place the game, press play, step simulated
// time and then read three things: the static state in Common, the screen objects by name and the
// lines the host received. Common outlives a single game object, which is why the fixture's SetUp
// resets it; a test that skips Place still works on that same static state.
class FootballGameTest : public FootballScene {
 protected:
  // Play pressed and the first count-down over: the level's time runs.
  void PlayToTimer() {
    Play();
    Seconds(4.1);
    // A failed ASSERT leaves just this helper, not the test that called it, so the checks after
    // the call still run and may report follow-on failures.
    ASSERT_TRUE(Common::isTimer);
  }
  // Looks up inactive objects too, so a label can be read while its panel is hidden. A missing
  // object or one without a Text gives "?", which fails a comparison instead of dereferencing
  // null.
  static std::string Text(std::string_view name) {
    auto* go = Named(name);
    auto* text = go != nullptr ? go->GetComponent<engine::ui::Text>() : nullptr;
    return text != nullptr ? text->text : "?";
  }
};

// Follows a single two-second level from the tutorial to the end screen. With a count-down of
// about 4 s the time runs out about 6 s after play, so the waits of 3.9 s and 2.3 s stop just
// before the clock starts and just after it ends.
TEST_F(FootballGameTest, OneLevelEndsOnItsTimeWithRoundOne) {
  Place({MakeLevel(0, 2)});
  EXPECT_EQ(Common::currentState, State::tutorial);
  EXPECT_TRUE(Shown("TutorialScreen"));
  EXPECT_EQ(HostLines("RU Devo Interaction").size(), 1u);
  Play();
  EXPECT_EQ(Common::currentState, State::balling);
  EXPECT_TRUE(Shown("PlayScreen"));
  EXPECT_TRUE(Shown("Gate"));
  EXPECT_EQ(HostLines("RUDevo_evergreen_football_round1").size(), 1u);
  Seconds(3.9);  // the count-down: no time runs yet
  EXPECT_FALSE(Common::isTimer);
  // Still the full two seconds: the clock has lost nothing to the count-down.
  EXPECT_FLOAT_EQ(Common::currentTime, 2.0f);
  Seconds(2.3);
  EXPECT_EQ(Common::currentState, State::totalScore);
  EXPECT_TRUE(Shown("EndScreen"));
  EXPECT_TRUE(Common::isTimer);  // the end keeps the flag
  const auto completed = HostLines("RU Devo Round Completed");
  ASSERT_EQ(completed.size(), 1u);
  // The event's data is JSON stored as a string inside the JSON line, so its quotes arrive with a
  // backslash before them. The raw literal has to contain those backslashes to match.
  EXPECT_NE(completed[0].find(R"(\"score\":\"0\")"), std::string::npos) << completed[0];
  const auto ended = HostLines("RU Devo Game Ended");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_NE(ended[0].find("RUDevo_evergreen_football_game end"), std::string::npos) << ended[0];
  EXPECT_NE(ended[0].find(R"(\"round\":\"RUDevo_evergreen_football_round1\")"), std::string::npos)
      << ended[0];
  EXPECT_EQ(Text("EndTitle"), "Final score");
}

// A zero-time level starts and completes within the three frames that Play steps, without a
// count-down. Hence two rounds started, one completed, and the game already standing in the second
// level.
TEST_F(FootballGameTest, ALevelOfTimeZeroEndsAsItStarts) {
  Place({MakeLevel(0, 0), MakeLevel(1, 3)});
  Play();
  EXPECT_EQ(HostLines("RU Devo Round Started").size(), 2u);
  ASSERT_EQ(HostLines("RU Devo Round Completed").size(), 1u);
  // The completed round must be the skipped one; the second level has started but not finished.
  EXPECT_EQ(HostLines("RU Devo Round Completed")[0].find("round2"), std::string::npos);
  EXPECT_EQ(Common::CurrentLevel().levelIndex, 1);
  EXPECT_EQ(Common::currentState, State::balling);
  EXPECT_TRUE(HostLines("RU Devo Game Ended").empty());
}

// The one-second level ends about 5 s after play. The two looks at the button therefore fall
// roughly 4.9 s and 5.4 s into the end screen, on either side of its five-second delay.
TEST_F(FootballGameTest, PlayAgainShowsAfterFiveSecondsAndSkipsTheTutorial) {
  Place({MakeLevel(0, 1)});
  Play();
  Seconds(5.2);
  ASSERT_EQ(Common::currentState, State::totalScore);
  Seconds(4.7);
  EXPECT_FALSE(Shown("PlayAgain"));
  Seconds(0.5);
  ASSERT_TRUE(Shown("PlayAgain"));
  // Score and lives are moved off their starting values first, so that the 0 and 3 expected below
  // can come just from a reset.
  Common::SetScore(40);
  Common::SetCurrentLives(1);
  // The first round left the tutorial as well; with the log emptied, the exit found below belongs
  // to the replay.
  sink->Clear();
  ASSERT_TRUE(engine::ui::EventSystem::PressAndRelease("PlayAgain"));
  Frames(3);
  // The replay still passes through the tutorial state and leaves it at once, so code tied to that
  // state's exit runs although its screen stays hidden.
  EXPECT_TRUE(sink->Contains("StateMachine_Out tutorial"));
  EXPECT_FALSE(Shown("TutorialScreen"));
  EXPECT_EQ(Common::currentState, State::balling);
  EXPECT_EQ(Common::Score(), 0);
  EXPECT_EQ(Common::CurrentLives(), 3);
  EXPECT_EQ(Common::CurrentLevel().levelIndex, 0);
  EXPECT_EQ(HostLines("RU Devo Replay").size(), 1u);
}

// The ball's place depends on the field of view: constant up to 35 degrees, constant from 60, and
// linear between. At 47.5, halfway, y is (-0.042 - 0.065) / 2 = -0.0535 and z is (0.163 + 0.14) /
// 2 = 0.1515.
TEST_F(FootballGameTest, BallSpawnAndAimFollowTheCamera) {
  Place();
  Play();
  auto* launcher = game->GetComponent<fb::BallLauncher>();
  auto* cam = camera->GetComponent<engine::Camera>();
  const struct {
    float fov;
    Vec3 at;
  } spawns[] = {{20, {0, -0.042f, 0.163f}},
                {35, {0, -0.042f, 0.163f}},
                {47.5f, {0, -0.0535f, 0.1515f}},
                {60, {0, -0.065f, 0.14f}},
                {90, {0, -0.065f, 0.14f}}};
  for (const auto& s : spawns) {
    cam->fieldOfView = s.fov;
    const Vec3 got = launcher->GetBallPosition(*cam);
    EXPECT_NEAR(got.y, s.at.y, 1e-5f) << s.fov;
    EXPECT_NEAR(got.z, s.at.z, 1e-5f) << s.fov;
  }
  auto* point = Named("FootballDirectionPoint(Clone)");
  ASSERT_NE(point, nullptr);
  // As a child of the camera, the aim point turns with the view, and its local position holds just
  // the aim.
  EXPECT_EQ(point->transform().parent(), &camera->transform());
  // Height rises linearly with the slider value, y = 0.5 + 0.4 * value, so 0.5 gives 0.7; the
  // distance ahead stays 1.
  for (const auto& [value, y] : {std::pair{0.0f, 0.5f}, {1.0f, 0.9f}, {0.5f, 0.7f}}) {
    launcher->SetDirection(value);
    EXPECT_NEAR(point->transform().localPosition.y, y, 1e-5f);
    EXPECT_FLOAT_EQ(point->transform().localPosition.z, 1.0f);
  }
  auto* ball = Named("FootballBall(Clone)");
  ASSERT_NE(ball, nullptr);
  // Until it is kicked the ball is kinematic, so gravity cannot pull it from its place before the
  // camera.
  EXPECT_TRUE(ball->GetComponent<engine::physics::Rigidbody>()->isKinematic);
}

TEST_F(FootballGameTest, AKickCountsOnlyWithTheTimerAndTheNextBallWaitsASecond) {
  Place();
  Play();
  auto* launcher = game->GetComponent<fb::BallLauncher>();
  auto* drag = engine::World::FindFirst<fb::SliderDrag>();
  ASSERT_NE(drag, nullptr);
  // During the count-down a kick does nothing and the slider stays usable.
  fb::FootballEvents<float>::BallForceAction(100.0f);
  // The launcher still holds its ball, so the ignored kick has not used it up.
  ASSERT_TRUE(launcher->ballRgb);
  EXPECT_TRUE(drag->accepting());
  EXPECT_FALSE(sink->Contains("VEL: "));

  Seconds(4.1);
  ASSERT_TRUE(Common::isTimer);
  // Kicked away from the field with no ground below: the ball touches nothing.
  engine::World::Destroy(Named("FieldGround"));
  // The goal lies along +z; half a turn about y sends the ball along -z.
  camera->transform().SetLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
  Frames(1);
  // A weak handle tests false once its object is destroyed, which is how the end of the ball's
  // life is seen below. A raw pointer could not tell.
  const engine::Weak<engine::GameObject> kicked(&launcher->ballRgb->gameObject());
  auto* trail = kicked->GetComponentInChildren<engine::render::TrailRenderer>(true);
  ASSERT_NE(trail, nullptr);
  fb::FootballEvents<float>::BallForceAction(100.0f);
  EXPECT_TRUE(sink->Contains("VEL: "));
  // Detached from the camera, the flying ball no longer follows the user's movements.
  EXPECT_EQ(kicked->transform().parent(), nullptr);
  EXPECT_FALSE(kicked->GetComponent<engine::physics::Rigidbody>()->isKinematic);
  EXPECT_FALSE(drag->accepting());
  EXPECT_TRUE(trail->gameObject().activeSelf());
  Seconds(0.9);
  // The launcher lets go of the kicked ball while it is still flying; an empty ballRgb here means
  // no ball is ready, not that the old one is gone.
  EXPECT_FALSE(launcher->ballRgb);
  EXPECT_FALSE(drag->accepting());
  Seconds(0.2);
  EXPECT_TRUE(launcher->ballRgb);
  EXPECT_TRUE(drag->accepting());
  Seconds(1.5);  // 2.6 s after the kick
  EXPECT_TRUE(trail->gameObject().activeSelf());
  Seconds(0.3);
  EXPECT_FALSE(trail->gameObject().activeSelf());
  Seconds(1.0);  // 3.9 s
  EXPECT_TRUE(kicked);
  Seconds(0.2);
  EXPECT_FALSE(kicked);
  // A ball that touches nothing until it is removed costs no life.
  EXPECT_EQ(Common::CurrentLives(), 3);
}

// The order of touches decides: ground first costs a life, and further bounces of that ball cost
// no more; goal first scores, and the later ground touch is free. These balls go through real
// physics contacts, unlike the tests that call GetCollision themselves.
TEST_F(FootballGameTest, AGroundTouchedTwiceCostsOneLifeAndTheGoalFirstNone) {
  Place();
  PlayToTimer();
  Frames(130);  // the goal has reached the first marker
  // Releases a fresh ball outside the launcher. It has to be made non-kinematic before gravity and
  // velocity can move it, and the high bounciness brings it back to the ground for a second touch
  // within the wait.
  const auto drop = [](Vec3 at, Vec3 velocity) {
    engine::GameObject* ball = engine::Templates::Instantiate("FootballBall");
    ball->transform().localPosition = at;
    auto* body = ball->GetComponent<engine::physics::Rigidbody>();
    body->isKinematic = false;
    body->useGravity = true;
    body->SetVelocity(velocity);
    ball->GetComponent<engine::physics::SphereCollider>()->material.bounciness = 0.9f;
    return ball;
  };
  drop(Vec3(1.5f, 0.9f, 1.0f), Vec3(0.0f));
  Seconds(1.5);
  EXPECT_EQ(Common::CurrentLives(), 2);
  // Read after the first ball, so the difference below belongs to the second one alone.
  const int score = Common::Score();
  // Starts at z 1.8 and moves at 3 m/s along +z, so it enters the goal before it lands.
  drop(Vec3(0.0f, 0.9f, 1.8f), Vec3(0.0f, 0.0f, 3.0f));
  Seconds(1.5);
  EXPECT_EQ(Common::CurrentLives(), 2);
  EXPECT_EQ(Common::Score(), score + 10);
}

TEST_F(FootballGameTest, TheTargetTestMeasuresInTheTargetsPlane) {
  engine::GameObject* target = engine::World::Create("Target");
  target->AddComponent<fb::GateAdditionalTrigger>()->scoreValue = 5;
  const struct {
    float scale;
    float offset;
    bool timer;
    fb::Target result;
  } cases[] = {{1, 0.39f, true, fb::Target::target},
               {1, 0.4f, true, fb::Target::empty},
               {2, 0.79f, true, fb::Target::target},
               {2, 0.8f, true, fb::Target::empty},
               {1, 0.0f, false, fb::Target::empty}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.offset));
    target->transform().localScale = Vec3(c.scale);
    Common::SetCurrentTarget(&target->transform());
    Common::isTimer = c.timer;
    // Both numbers are static, so a hit in one case would otherwise carry over into the next.
    Common::SetScoreTemp(0);
    Common::goalCounter = 0;
    // The ball's z does not count: it is moved onto the target's plane.
    EXPECT_EQ(Common::IsTargetShot(Vec3(c.offset, 0.0f, 3.0f)), c.result);
    EXPECT_EQ(Common::ScoreTemp(), c.result == fb::Target::target ? 5 : 0);
  }
  // Without a target the test logs the fact and answers empty, so callers may ask at any time.
  Common::SetCurrentTarget(nullptr);
  Common::isTimer = true;
  EXPECT_EQ(Common::IsTargetShot(Vec3(0.0f)), fb::Target::empty);
  EXPECT_TRUE(sink->Contains("no current target"));
}

// The first level lasts a second and the next two no time at all, so play falls straight through
// to index 3. Missing scenery there is logged as an error and the level goes on, its goal still
// worth its 15 points.
TEST_F(FootballGameTest, ALevelPastTheMarkersAndSetsScoresTheGoalOnly) {
  // The template holds three markers and three target sets; a fourth level finds neither.
  Place({MakeLevel(0, 1), MakeLevel(1, 0), MakeLevel(2, 0), MakeLevel(3, 30, 15)});
  PlayToTimer();
  Seconds(1.1);
  ASSERT_EQ(Common::CurrentLevel().levelIndex, 3);
  Seconds(9.1);  // the result of the level before, its name and the count-down
  ASSERT_TRUE(Common::isTimer);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "no goal marker for level 3"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "no target set for level 3"));
  EXPECT_EQ(Common::CurrentTarget(), nullptr);
  auto* mouth = engine::World::FindFirst<fb::GateTrigger>();
  ASSERT_NE(mouth, nullptr);
  // Calling the trigger directly stands in for a physics contact. The plain object needs no
  // collider or body.
  mouth->GetCollision(*engine::World::Create("TestBall"));
  EXPECT_EQ(Common::Score(), 15);
  EXPECT_TRUE(Shown("Circle"));
  EXPECT_EQ(Common::currentState, State::balling);
}

// Misses between two target hits do not reset the goal counter, so the second hit still makes the
// blimp the current target. Hitting the blimp sets the counter to zero and hands the target back
// to an ordinary one.
TEST_F(FootballGameTest, TwoHitsWithMissesBetweenBringTheBlimp) {
  Place();
  PlayToTimer();
  auto* mouth = engine::World::FindFirst<fb::GateTrigger>();
  ASSERT_NE(mouth, nullptr);
  engine::GameObject* ball = engine::World::Create("TestBall");
  const auto shoot = [&](bool atTarget) {
    // Fetched anew for each shot, because a hit can change which target is current.
    engine::Transform* target = Common::CurrentTarget();
    // Five units to the side is far outside the target's radius, yet the call still counts as a
    // goal.
    ball->transform().localPosition =
        atTarget ? target->position() : target->position() + Vec3(5.0f, 0.0f, 0.0f);
    mouth->GetCollision(*ball);
  };
  shoot(true);
  shoot(false);
  shoot(false);
  EXPECT_EQ(Common::GoalCounter(), 1);
  EXPECT_EQ(Common::CurrentTarget()->gameObject().GetComponent<fb::BlimpController>(), nullptr);
  shoot(true);
  auto* blimp = Common::CurrentTarget()->gameObject().GetComponent<fb::BlimpController>();
  ASSERT_NE(blimp, nullptr);
  EXPECT_TRUE(blimp->gameObject().activeInHierarchy());
  // Four goals at 10 and two target hits at 10 more make 60.
  EXPECT_EQ(Common::Score(), 10 + 10 + 10 + 10 + 10 + 10);
  Frames(1);
  shoot(true);
  EXPECT_EQ(Common::GoalCounter(), 0);
  // The blimp shot adds 10 for the goal and 20 for the blimp, giving 90.
  EXPECT_EQ(Common::Score(), 60 + 10 + 20);
  EXPECT_EQ(Common::CurrentTarget()->gameObject().GetComponent<fb::BlimpController>(), nullptr);
  Seconds(1.4);
  // The blimp is no longer the target but stays visible for a while, going out between 1.4 s and 2
  // s after the hit.
  EXPECT_TRUE(blimp->gameObject().activeSelf());
  Seconds(0.6);
  EXPECT_FALSE(blimp->gameObject().activeSelf());
  EXPECT_NEAR(blimp->_animator->speed, 0.8f, 1e-4f);
}

// Checks both ends of the confetti's size: enough to be seen, but in small pieces that cover less
// than 3 percent of the picture. The particle count must be zero before the hit and again once the
// burst is over.
TEST_F(FootballGameTest, ATargetHitShootsSmallConfettiAndBouncesTheScorePanelWithoutComplaint) {
  Place();
  PlayToTimer();
  auto* mouth = engine::World::FindFirst<fb::GateTrigger>();
  ASSERT_NE(mouth, nullptr);
  ASSERT_EQ(mouth->celebrationStart.size(), 2u);
  const auto confetti = [&] {
    int count = 0;
    for (const auto& system : mouth->celebrationStart) count += system->particleCount();
    return count;
  };
  Seconds(1);
  EXPECT_EQ(confetti(), 0);
  auto* panel = Named("ScorePanel")->GetComponent<engine::render::Animator>();
  EXPECT_TRUE(panel->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  engine::GameObject* ball = engine::World::Create("TestBall");
  ball->transform().localPosition = Common::CurrentTarget()->position();
  mouth->GetCollision(*ball);
  // A few frames let the particles appear and the panel's animator move from Idle to Bounce.
  Frames(6);
  EXPECT_GT(confetti(), 0);
  test_support::Frame("football_confetti");
  EXPECT_TRUE(panel->GetCurrentAnimatorStateInfo(0).IsName("Bounce"));
  for (const auto& system : mouth->celebrationStart)
    for (const auto& p : system->particles()) EXPECT_LE(p.startSize, 0.05f);
  // Compares the picture with the confetti hidden and shown. Switching off the renderers leaves
  // the particles themselves alive, so the same burst comes back for the second picture.
  const double covered = test_support::ShareCoveredBy(
      [&] {
        for (const auto& system : mouth->celebrationStart) system->renderer.enabled = false;
      },
      [&] {
        for (const auto& system : mouth->celebrationStart) system->renderer.enabled = true;
      });
  EXPECT_GT(covered, 0.0);
  EXPECT_LT(covered, 0.03);
  Seconds(1.5);
  EXPECT_EQ(confetti(), 0);
  EXPECT_FALSE(sink->Contains("not playing an AnimatorController"));
  EXPECT_FALSE(sink->Contains("score panel animation"));
}

// Takes the formatting functions first, which need no game, then the panels as score, lives and
// the step-back warning change.
TEST_F(FootballGameTest, ScreenTexts) {
  // Three digits are a minimum width: 7 is padded to 007, while 1234 keeps its four.
  const std::pair<int, const char*> scores[] = {{0, "000"}, {7, "007"}, {1234, "1234"}};
  for (const auto& [score, text] : scores) EXPECT_EQ(fb::UIController::ScoreText(score), text);
  // One decimal, padded to two digits before the point. 0.25 and 0.75 are exact in binary and so
  // true ties; they round to the even digit, giving 00.2 and 00.8.
  const std::pair<float, const char*> times[] = {
      {12.34f, "12.3"}, {9.5f, "09.5"}, {0.25f, "00.2"}, {0.75f, "00.8"}};
  for (const auto& [time, text] : times) EXPECT_EQ(fb::UIController::TimeText(time), text) << time;

  Place();
  Play();
  // During the count-down the warning stays hidden however close the camera is.
  Common::SetIsStepBack(true);
  EXPECT_FALSE(Shown("StepBackPanel"));
  Seconds(4.1);
  EXPECT_EQ(Text("ScoreText"), "000");
  Common::SetScoreTemp(0);
  // Raising the event moves the pending shot score into the total and shows it as an added score,
  // unless it is zero.
  fb::FootballEvents<>::CalculateScore();
  EXPECT_FALSE(Shown("AddedScorePanel"));  // a shot worth nothing
  Common::SetScoreTemp(10);
  fb::FootballEvents<>::CalculateScore();
  EXPECT_TRUE(Shown("AddedScorePanel"));
  EXPECT_EQ(Text("AddedScoreText"), "+10");
  EXPECT_EQ(Text("ScoreText"), "010");
  Seconds(1.6);
  EXPECT_FALSE(Shown("AddedScorePanel"));
  Common::TakeDamage();
  auto* third = Named("Life3")->GetComponent<engine::ui::Image>();
  // Lives go from the last icon backwards: with two left the third is lost and the second still
  // kept.
  EXPECT_EQ(third->sprite->name, "LifeLost");
  EXPECT_TRUE(Named("Life3")->GetComponent<engine::render::Animator>()->enabled());
  EXPECT_EQ(Named("Life2")->GetComponent<engine::ui::Image>()->sprite->name, "LifeKept");
  // A lost life is tinted apart from a kept one.
  const engine::Color lost = third->color, kept = Named("Life2")->GetComponent<engine::ui::Image>()->color;
  EXPECT_FALSE(lost.r == kept.r && lost.g == kept.g && lost.b == kept.b);
  // The same call that had no effect during the count-down shows the warning now that time is
  // running.
  Common::SetIsStepBack(true);
  EXPECT_TRUE(Shown("StepBackPanel"));
  // Lives run out: game over, and the end screen says so two seconds later.
  Common::TakeDamage();
  Common::TakeDamage();
  EXPECT_EQ(Common::currentState, State::gameOver);
  Seconds(2.1);
  EXPECT_EQ(Common::currentState, State::totalScore);
  EXPECT_EQ(Text("EndTitle"), "Game over");
  // Losing the lives reports neither event, unlike a game whose time runs out, which sends both.
  EXPECT_TRUE(HostLines("RU Devo Round Completed").empty());
  EXPECT_TRUE(HostLines("RU Devo Game Ended").empty());
}

// As a level is announced its name stands on the level's plate, and reads there: hiding the text changes
// what the screen shows.
TEST_F(FootballGameTest, TheLevelsNameReadsOnItsPlateAsItIsAnnounced) {
  Place();
  Play();
  Seconds(0.2);
  ASSERT_TRUE(Shown("LevelImage"));
  ASSERT_TRUE(Shown("LevelText"));
  EXPECT_EQ(Text("LevelText"), Common::CurrentLevel().levelName);
  engine::GameObject* name = Named("LevelText");
  // An active text could still be hidden behind its plate, so the picture is compared with and
  // without it; more than 0.1 percent of it must change.
  EXPECT_GT(test_support::ShareCoveredBy([&] { name->SetActive(false); }, [&] { name->SetActive(true); }), 0.001);
}

// Between levels the result panel stands for about 5 s and the next count-down takes about 4 s, so
// the second level's clock starts about 9 s after the level begins. A first level has no result to
// show and skips the panel.
TEST_F(FootballGameTest, TheSecondLevelShowsTheFirstLevelsResultFirst) {
  Place({MakeLevel(0, 1), MakeLevel(1, 5)});
  Play();
  EXPECT_FALSE(Shown("RoundScorePanel"));
  Seconds(5.1);
  ASSERT_EQ(Common::CurrentLevel().levelIndex, 1);
  EXPECT_TRUE(Shown("RoundScorePanel"));
  // The current level has already moved on, so the name on the panel is that of the level about to
  // start.
  EXPECT_EQ(Text("RoundScoreName"), "L2");
  Seconds(5.0);
  EXPECT_FALSE(Shown("RoundScorePanel"));
  EXPECT_FALSE(Common::isTimer);
  Seconds(4.0);
  EXPECT_TRUE(Common::isTimer);  // 9 s after the level began
}

// A second shake begins while the goal is displaced by the first. It must return to the original
// rest position; taking the displaced one as rest would let the goal drift a little with every
// overlap.
TEST_F(FootballGameTest, OverlappingShakesReturnTheGoal) {
  engine::GameObject* goal = engine::World::Create("Gate");
  // Placed before the shake component is added, so this is the rest position it has to restore.
  goal->transform().localPosition = Vec3(0.3f, 0.0f, 2.0f);
  auto* shake = goal->AddComponent<fb::GateShake>();
  Frames(1);
  shake->Shake();
  Frames(10);
  EXPECT_NE(goal->transform().localPosition, Vec3(0.3f, 0.0f, 2.0f));
  shake->Shake();
  Frames(5);
  shake->test = true;
  Seconds(1.0);
  const Vec3 back = goal->transform().localPosition;
  EXPECT_NEAR(back.x, 0.3f, 1e-5f);
  EXPECT_NEAR(back.y, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(back.z, 2.0f);
}

// The tap needs both a stored address and a sponsor screen; lacking either, the game stays active
// and the host hears nothing. With both, the address goes to the sponsor's logo, the tap is
// reported and the game is switched off.
TEST_F(FootballGameTest, TheSponsorTapHandsTheAddressToTheSponsorScreenAndStopsTheGame) {
  engine::prefs::SetString("footballSponsorTitle", "Acme");
  Place();
  Play();
  // No stored image: the address is "https:" alone, the download fails and the logo stays hidden.
  EXPECT_FALSE(Shown("SponsorLogo"));
  auto* sponsor = game->GetComponent<fb::SponsorManager>();
  ASSERT_NE(Named("FootballBall(Clone)"), nullptr);

  // No click-through address, then no sponsor screen: the tap changes nothing.
  sponsor->GotToSponsorLink();
  EXPECT_TRUE(sink->Contains("=>NO CLICKTHROUGH URL FOR FOOTBALL GAME - IGNORE"));
  engine::prefs::SetString("footballSponsorUrl", "https://acme.example/offer");
  sponsor->GotToSponsorLink();
  EXPECT_TRUE(game->activeSelf());
  EXPECT_NE(Named("FootballBall(Clone)"), nullptr);
  EXPECT_TRUE(HostLines("Ad Sponsor Logo Tapped").empty());

  engine::GameObject* holder = engine::World::Create("Sponsor LOGO Cam");
  auto* parent = holder->AddComponent<SponsorParent>();
  auto* logo = engine::World::Create("SponsorLogoUI", holder)->AddComponent<com::kelvane::glowtide::SponsoredLogoUI>();
  parent->sponsoredLogoUI = logo;
  // The reported name is the stored one without its ten-character "evergreen_" prefix, followed by
  // the sponsor's title. "short" has fewer than ten characters and leaves an empty name, hence
  // "_Acme".
  const std::pair<const char*, const char*> games[] = {{"evergreen_football", R"(football_Acme)"},
                                                       {"short", R"(\"contentName\":\"_Acme\")"}};
  for (const auto& [stored, reported] : games) {
    SCOPED_TRACE(stored);
    engine::prefs::SetString("selectedGame", stored);
    // Empties the host's lines so the count of one holds for this pass alone.
    out.str("");
    // The pass before switched the game off, so it is switched on again for the next tap.
    game->SetActive(true);
    sponsor->GotToSponsorLink();
    const auto tapped = HostLines("Ad Sponsor Logo Tapped");
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_NE(tapped[0].find(reported), std::string::npos) << tapped[0];
    EXPECT_EQ(logo->sponsorClickthroughURL, std::optional<std::string>("https://acme.example/offer"));
    EXPECT_FALSE(game->activeSelf());
  }
  Frames(1);
  // Named also finds inactive objects, so null means destroyed, not hidden. The aim point hangs on
  // the camera, so switching off the game would not remove it by itself.
  EXPECT_EQ(Named("FootballBall(Clone)"), nullptr);
  EXPECT_EQ(Named("FootballDirectionPoint(Clone)"), nullptr);
}

// Downloads a real picture from a local server. Arrival alone sets the texture but leaves the logo
// hidden; leaving the tutorial with Play is the state change that shows it.
TEST_F(FootballGameTest, TheSponsorPictureReachesTheLoopbackServerAndTheLogoShowsAtTheNextState) {
  glowtide::testing::ScratchDir dir;
  // Four by two pixels with four bytes each make the 32 bytes of the buffer.
  ASSERT_TRUE(engine::image::WritePng(engine::image::Texture{4, 2, std::vector<std::uint8_t>(32, 200)},
                                      dir.path() / "logo.png"));
  glowtide::app::LoopbackServer server{dir.path()};
  ASSERT_GT(server.Start(), 0);
  const std::string origin = "127.0.0.1:" + std::to_string(server.Port());
  // The address is stored without a scheme and the game would put "https:" before it; naming this
  // origin is what lets it be reached over plain HTTP.
  engine::http::SetPlainHttpOrigin(origin);
  // Stored without its scheme, as the host's configuration writes it.
  engine::prefs::SetString("footballSponsorImage", "//" + origin + "/logo.png");
  Place();
  // A real transfer does not keep to the simulated clock, so the loop steps until both downloads
  // are logged and gives up after 600 frames.
  for (int i = 0; i < 600 && sink->Count("Logo downloaded") < 2; ++i) Frames(1);
  ASSERT_EQ(sink->Count("Logo downloaded"), 2);  // the logo and the banner
  EXPECT_TRUE(game->GetComponent<fb::SponsorManager>()->isTextured);
  EXPECT_FALSE(Shown("SponsorLogo"));  // the next state change shows it
  auto* banner = Named("Banner")->GetComponent<engine::render::MeshRenderer>();
  ASSERT_NE(banner->sharedMaterial()->mainTexture, nullptr);
  // The width of 4 shows that the banner carries the served picture and not another texture.
  EXPECT_EQ(banner->sharedMaterial()->mainTexture->width, 4);
  Play();
  EXPECT_TRUE(Shown("SponsorLogo"));
  // The permitted origin is global and would outlast this test, so it is cleared. The HTTP client
  // is shut down before the server it talks to.
  engine::http::SetPlainHttpOrigin("");
  engine::http::Shutdown();
  server.Stop();
}

}  // namespace
