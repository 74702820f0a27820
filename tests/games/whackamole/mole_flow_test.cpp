// The mole game placed at the anchor: the holes' appearance, scoring and strikes, pops held to the round's
// limits, Play Again, touches, a tap during a swing, and what its removal leaves.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/screen.hpp"
#include "games/game_round.hpp"
#include "games/whackamole/ui_manager.hpp"
#include "tests/games/whackamole/mole_fixture.hpp"

namespace {

using namespace mole_test;

// The sound log serves as the clock: a hole that appears plays WAM_holeAppears under its own name.
// The log is cleared before placing, so entries from earlier do not count.
TEST_F(MoleGame, NineHolesAppearLastFirstAQuarterSecondApartAndTheBoardIsReadyAfterTwoAndAHalfSeconds) {
  engine::audio::ClearPlayLog();
  Place();
  double ready = -1;
  // Four seconds is only the upper bound of the wait. If the state never comes, the loop gives up
  // and the time check at the end fails.
  RunUntil([&] { return Game()->fsm->State() == States::BetweenRounds; }, 4);
  ready = engine::time::UnscaledTime();
  std::vector<double> appeared(9, -1);
  // The number in the source name counts from one: "Hole3" gives substr(4) = "3" and so index 2. A
  // hole that never sounds keeps its -1.
  for (const auto& played : engine::audio::PlayLog())
    if (played.clip == "WAM_holeAppears" && played.source.rfind("Hole", 0) == 0)
      appeared[static_cast<std::size_t>(std::stoi(played.source.substr(4)) - 1)] = played.time;
  // The last hole is the zero point for all the times below, so the test stops here if it never
  // sounded.
  ASSERT_GE(appeared[8], 0);
  // Hole index 7 is due at 0.25 s and index 0 at 8 * 0.25 = 2 s. A hole still at -1 gives a
  // negative difference and fails too. The board is then ready half a second after the last hole
  // to appear.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(appeared[static_cast<std::size_t>(i)] - appeared[8], (8 - i) * 0.25, 0.02) << i;
  EXPECT_NEAR(ready - appeared[8], 2.5, 0.02);
}

TEST_F(MoleGame, TheBoardSpansTheScreenWidth) {
  PlaceAndWait();
  const float left = OnScreen(Board()->leftCorner->transform().position()).x;
  const float right = OnScreen(Board()->rightCorner->transform().position()).x;
  // The corners are compared in pixels, with 2% of the width allowed: 21.6 on a screen 1080 wide.
  // The absolute value makes it irrelevant which corner lies further left on the screen.
  EXPECT_NEAR(std::fabs(right - left), static_cast<float>(engine::screen::Width()), 0.02f * engine::screen::Width());
  EXPECT_GT(Board()->boardScaleFactor, 0.0f);
}

// The screen the game starts on, and the one it is turned to while the board waits for Play (none: not
// turned).
struct FitCase {
  const char* name;
  int width, height;
  // Only turnedWidth is tested for zero, so a case that turns must give both values.
  int turnedWidth, turnedHeight;
};

class MoleBoardFit : public MoleGame, public ::testing::WithParamInterface<FitCase> {};

// Upright, the board spans the screen's width; sideways, its height, which keeps it on the screen; turned,
// it is fitted again to the screen it is turned to; every hole stays on the screen and takes a tap.
TEST_P(MoleBoardFit, TheBoardSpansTheScreenAcrossAndEveryHoleTakesATap) {
  const FitCase c = GetParam();
  // The size is set before the game is placed, so the board's first fit is already made for this
  // screen.
  Lines({"@screen " + std::to_string(c.width) + " " + std::to_string(c.height)});
  PlaceAndWait();
  int width = c.width, height = c.height;
  if (c.turnedWidth > 0) {
    width = c.turnedWidth;
    height = c.turnedHeight;
    // The frames after the turn let the board notice the new size and fit itself again before it
    // is measured.
    Lines({"@screen " + std::to_string(width) + " " + std::to_string(height), "@frames 2"});
  }
  const float left = OnScreen(Board()->leftCorner->transform().position()).x;
  const float right = OnScreen(Board()->rightCorner->transform().position()).x;
  // The shorter side is the width when upright and the height when sideways: 1920 by 1080 gives
  // 1080, as does 1080 by 2340.
  const float across = static_cast<float>(std::min(width, height));
  EXPECT_NEAR(std::fabs(right - left), across, 0.02f * across);
  // Where a finger goes for a hole: its hit spot.
  const auto spot = [](int i) { return OnScreen(Hole(i)->hitSpotCenter->transform().position()); };
  for (int i = 0; i < 9; ++i) {
    const engine::Vec2 at = spot(i);
    EXPECT_TRUE(at.x >= 0 && at.x < width && at.y >= 0 && at.y < height) << "hole " << i << " at " << at.x << " " << at.y;
  }
  // A tap on each hole, one swing at a time: a swing at an empty hole is a strike.
  for (auto& round : Game()->roundManager->rounds) round.characters.clear();  // nothing pops
  Play();
  // Nine strikes from zero would end the game at the third. From -10 they run up to -1, so the
  // round goes on through all the holes.
  Game()->strikes = -10;
  for (int i = 0; i < 9; ++i) {
    // Half a second lets the swing finish. A tap that comes while the mallet still swings starts
    // no swing, and its strike would be missing.
    TouchAt(spot(i), "@seconds 0.5");
    // The count is checked after each tap, so a failure names its hole: hole 0 must give -9 and
    // hole 8 must give -1.
    EXPECT_EQ(Game()->strikes, -9 + i) << "hole " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MoleBoardFit,
                         ::testing::Values(FitCase{"upright", 1080, 1920, 0, 0}, FitCase{"sideways", 1920, 1080, 0, 0},
                                           FitCase{"turnedTall", 1080, 1920, 1080, 2340},
                                           FitCase{"turnedSideways", 1080, 1920, 1920, 1080},
                                           FitCase{"turnedUpright", 1920, 1080, 1080, 1920}),
                         [](const auto& info) { return std::string(info.param.name); });

// With both corners at one point the board measures zero pixels across, which gives no ratio to
// scale by. Scale and factor must both come through the call unchanged.
TEST_F(MoleGame, CornersAtOneScreenXLeaveTheBoardItsScale) {
  PlaceAndWait();
  const engine::Vec3 scale = Board()->transform().localScale;
  const float factor = Board()->boardScaleFactor;
  Board()->rightCorner->transform().SetPosition(Board()->leftCorner->transform().position());
  Board()->ScaleWithBoardWidth();
  EXPECT_EQ(Board()->transform().localScale, scale);
  EXPECT_EQ(Board()->boardScaleFactor, factor);
}

// What one swing's impact does to the score and the strikes.
struct Impact {
  const char* name;
  bool onHole;
  bool goodHit;
  // A balloon is put in the hole before the impact, which then costs no strike although goodHit is
  // false.
  bool balloonInHole;
  int strikesBefore;
  int score;
  int strikes;
  States after;
};

// The mallet's target and verdict are set by hand and HitTarget is called directly, so no swing or
// tap has to be timed. The third strike has to stay the last row, because it ends the game that
// the other rows need running.
TEST_F(MoleGame, EachImpactScoresOrStrikesByWhatItMet) {
  const Impact cases[] = {
      {"good hit", true, true, false, 0, 1, 0, States::GamePlay},
      {"bad hit", true, false, false, 0, 0, 1, States::GamePlay},
      {"balloon's hole", true, false, true, 0, 0, 0, States::GamePlay},
      {"bare board", false, false, false, 0, 0, 1, States::GamePlay},
      {"third strike", false, false, false, 2, 0, 3, States::GameOver},
  };
  PlaceAndWait();
  Play();
  for (const Impact& c : cases) {
    SCOPED_TRACE(c.name);
    Game()->score = 0;
    Game()->strikes = c.strikesBefore;
    mole::MoleHole* hole = Hole(4);
    if (c.balloonInHole) PopInto(4, "WhackAMoleBalloon");
    // A null target hole stands for a swing that landed on the bare board.
    Mallet()->targetHole = c.onHole ? hole : nullptr;
    Mallet()->goodHit = c.goodHit;
    Mallet()->HitTarget();
    EXPECT_EQ(Game()->score, c.score);
    EXPECT_EQ(Game()->strikes, c.strikes);
    EXPECT_EQ(Game()->fsm->State(), c.after);
    Lines({"@frames 2"});
  }
}

// The first round ends with one strike and the game waits for Play in round 2. The second starts
// with two strikes, so its missing point makes the third and ends the game.
TEST_F(MoleGame, ARoundWithoutAPointIsAStrikeAndTheNextRoundFollowsWhileStrikesStandBelowThree) {
  PlaceAndWait();
  // A round made past the list copies the characters of the last one, so it would be empty as
  // well.
  for (auto& round : Game()->roundManager->rounds) round.characters.clear();  // nothing pops
  Play();
  Lines({"@seconds 30"});
  EXPECT_EQ(Game()->strikes, 1);
  EXPECT_EQ(Game()->fsm->State(), States::BetweenRounds);
  EXPECT_EQ(Game()->currentRound, 2);
  Game()->strikes = 2;
  Play();
  Lines({"@seconds 30"});
  EXPECT_EQ(Game()->strikes, 3);
  EXPECT_EQ(Game()->fsm->State(), States::GameOver);
}

// A full board puts the next pop off instead of forbidding it, so one target above maxSimultaneous
// can still come up. The limit seen by the player is therefore 2 + 1 = 3.
TEST_F(MoleGame, WithTwoSimultaneousAThirdTargetMayPopButNoFourth) {
  PlaceAndWait();
  auto& round = Game()->roundManager->rounds[0];
  round.maxSimultaneous = 2;
  // Pops due every 0.05 s and held for 3 s press against the limit all the time. With slower
  // settings the count might never reach three and the test would prove nothing.
  round.popInterval = 0.05f;
  round.popHoldTime = 3;
  round.balloonOccurrences = 0;
  Play();
  int most = 0;
  // The count is taken after each of 720 frames, so a fourth target up for a single frame would
  // show.
  for (int frame = 0; frame < 60 * 12; ++frame) {
    device->RunFrames(1);
    most = std::max(most, Board()->GetActiveHoleCount());
  }
  EXPECT_EQ(most, 3);
}

TEST_F(MoleGame, PlayAgainStartsAtRoundOneWithTheRoundsAlreadyMade) {
  PlaceAndWait();
  Play();
  Game()->currentRound = 3;  // as if two rounds had passed, making a third
  // The made round is appended to the list, which gives the replay something to keep.
  Game()->roundManager->GenerateNextRound();
  const auto rounds = Game()->roundManager->rounds.size();
  Game()->score = 5;
  Game()->strikes = 2;
  // The strike goes from 2 to 3 through AddStrike, since setting the field alone would not move
  // the game to GameOver.
  Game()->AddStrike(nullptr);
  ASSERT_EQ(Game()->fsm->State(), States::GameOver);
  Lines({"@seconds 1", "@press PlayAgain", "@seconds 2"});
  EXPECT_EQ(Game()->fsm->State(), States::BetweenRounds);
  EXPECT_EQ(Game()->currentRound, 1);
  EXPECT_EQ(Game()->score, 0);
  EXPECT_EQ(Game()->strikes, 0);
  // Only the game's own counters start over. The list keeps its length, and the replay goes
  // through it from the front.
  EXPECT_EQ(Game()->roundManager->rounds.size(), rounds);
  EXPECT_EQ(CountTracks("RU Devo Replay|{\"contentName\":\"RUDevo_evergreen_whackamole\"}"), 1);
}

// The finger stays down for two seconds, long enough for several swings. One strike in all shows
// that neither holding nor lifting it swings again.
TEST_F(MoleGame, OnlyATouchThatBeginsSwings) {
  PlaceAndWait();
  Play();
  const engine::Vec2 at = BoardPoint();
  engine::input::FingerDown(9001, at);
  Lines({"@seconds 2"});
  // The id must match the one given to FingerDown, which makes the two calls one touch.
  engine::input::FingerUp(9001);
  Lines({"@seconds 1"});
  EXPECT_EQ(Game()->strikes, 1);
}

TEST_F(MoleGame, ATapDuringASwingStartsNoSwingAndLeavesItsHoleFree) {
  PlaceAndWait();
  Play();
  // One frame is enough to start the swing but not to finish it, so the next tap falls inside it.
  TapHole(0, "@frames 1");
  ASSERT_EQ(Mallet()->State(), mole::Mallet::States::Swinging);
  EXPECT_TRUE(Hole(0)->holeBeingHit);
  TapHole(8, "@frames 1");
  // The tap must not mark hole 8: no swing is coming for it, so no impact would take the mark
  // away.
  EXPECT_FALSE(Hole(8)->holeBeingHit);
  Lines({"@seconds 1"});
  EXPECT_EQ(Game()->strikes, 1);  // the empty hole struck by the first swing
  EXPECT_EQ(Mallet()->State(), mole::Mallet::States::Idle);
  const auto free = Board()->AvailableHoles();
  EXPECT_NE(std::find(free.begin(), free.end(), Hole(8)), free.end());
}

// The game is in GamePlay as soon as the sequence runs, so that state alone does not mean taps
// count. The mallet decides: it is Hidden here, 1.5 s after Play, and Idle once the sequence is
// over.
TEST_F(MoleGame, TapsDuringReadySetGoTakeNothing) {
  PlaceAndWait();
  Lines({"@press Play", "@seconds 1.5"});
  ASSERT_EQ(Game()->fsm->State(), States::GamePlay);
  TapHole(3);
  EXPECT_FALSE(Hole(3)->holeBeingHit);
  EXPECT_EQ(Mallet()->State(), mole::Mallet::States::Hidden);
}

TEST_F(MoleGame, AStrikeReachesOnlyTheTargetOfItsOwnHole) {
  PlaceAndWait();
  Play();
  mole::Target* mine = PopInto(2);
  mole::Target* other = PopInto(5);
  Lines({"@seconds 0.5"});
  // Both targets are made ready, so hole 5's target could take the hit as well if it did not check
  // which hole was struck.
  mine->PrepareForHit();
  other->PrepareForHit();
  Mallet()->targetHole = Hole(2);
  Mallet()->goodHit = true;
  Mallet()->HitTarget();
  EXPECT_EQ(mine->currentState, mole::Target::State::gettingHit);
  EXPECT_EQ(other->currentState, mole::Target::State::waitingForHit);
}

TEST_F(MoleGame, ASwingThatEndsAfterTheRoundLeavesTheMalletHidden) {
  PlaceAndWait();
  Play();
  TapHole(1, "@frames 1");
  ASSERT_EQ(Mallet()->State(), mole::Mallet::States::Swinging);
  Mallet()->EndRound();
  Lines({"@seconds 1"});
  // The completion is called by hand after EndRound, as a late one would arrive. Going back to
  // Idle here would let the mallet take taps between rounds.
  Mallet()->SwingComplete();
  EXPECT_EQ(Mallet()->State(), mole::Mallet::States::Hidden);
}

TEST_F(MoleGame, ABoardResetClearsTheMarkOfATapTheMalletWasBusyFor) {
  PlaceAndWait();
  // The mark is set directly, without a swing that could clear it, so only ResetBoard can be what
  // removes it.
  Hole(4)->holeBeingHit = true;
  Board()->ResetBoard();
  EXPECT_FALSE(Hole(4)->holeBeingHit);
}

TEST_F(MoleGame, LeavingMidRoundReportsAbandonRestoresTimeAndLeavesNothingListening) {
  PlaceAndWait();
  Play();
  // A character and a balloon are up when the game is left, so the listener checks below cover
  // targets in play as well as the managers.
  PopInto(0);
  PopInto(3, "WhackAMoleBalloon")->PrepareForHit();
  Game()->timeFactor = 1.5f;
  Game()->score = 4;
  // The time scale belongs to the engine and outlives the game, so leaving has to put it back to
  // 1.
  engine::time::SetTimeScale(1.5f);
  Enter(ar_test::State::Games);
  Lines({"@frames 2"});
  EXPECT_EQ(mole::GameManager::Instance(), nullptr);
  EXPECT_EQ(engine::time::TimeScale(), 1.0f);
  EXPECT_EQ(CountTracks("RU Devo Game Ended|{\"contentName\":\"RUDevo_evergreen_whack_abandon\",\"round\":"
                        "\"RUDevo_evergreen_whack_round1\",\"score\":\"4\"}"),
            1);
  // These events belong to the classes, not to one game. A listener left behind would be called by
  // the next game after its object is gone.
  EXPECT_FALSE(mole::Mallet::RaiseHitTargetEvent.HasListeners());
  EXPECT_FALSE(mole::Mallet::RaiseMissedHitCompleteEvent.HasListeners());
  EXPECT_FALSE(mole::UIManager::ButtonPushedEvent.HasListeners());
  EXPECT_FALSE(mole::Mallet::RaiseMissedAllCharactersEvent.HasListeners());
  EXPECT_FALSE(mole::Balloon::RaiseBalloonPopEvent.HasListeners());
  EXPECT_FALSE(mole::Balloon::RaiseBalloonLaunchEvent.HasListeners());
  // Inactive objects are searched too, so a mallet or resting position that was merely hidden
  // would be found.
  EXPECT_EQ(Mallet(), nullptr);
  EXPECT_EQ(engine::World::FindIncludingInactive("MalletRestingPosition"), nullptr);
  // Round and score can still be read after the manager has gone, with the values the game had
  // when it was left.
  const gt::GameRound left = gt::WhackAMoleRound();
  EXPECT_EQ(left.round, 1);
  EXPECT_EQ(left.score, 4);
}

}  // namespace
