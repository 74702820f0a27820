// When the mole game lets a slime balloon out, and what its pop does to the characters that are up.
#include <string>

#include "tests/games/whackamole/mole_fixture.hpp"

namespace {

using namespace mole_test;

struct BalloonCase {
  const char* name;
  int popsSoFar;
  int occurrences;
  int balloonsSoFar;
  int upTargets;  // rising or holding
  bool balloonOut;
  bool expected;
};

class MoleBalloons : public MoleGame {
 protected:
  // Rows run without a frame between them, so the old targets must be destroyed at once. The
  // pointer is cleared before ResetHole so the hole does not keep a destroyed target.
  void ClearBoard() {
    for (auto& hole : Board()->moleHoles) {
      if (hole->currentTarget) engine::World::DestroyImmediate(&hole->currentTarget->gameObject());
      hole->currentTarget = nullptr;
      hole->ResetHole();
    }
  }
};

TEST_F(MoleBalloons, TheFirstBalloonComesAfterFourPopsWithTwoTargetsUpAndNoneOut) {
  // The first row meets every condition and the others each break one. The last allows two
  // balloons, so the round's allowance is not what refuses it.
  const BalloonCase cases[] = {
      {"all met", 4, 1, 0, 2, false, true},
      {"three pops only", 3, 1, 0, 2, false, false},
      {"none left in the round", 4, 1, 1, 2, false, false},
      {"one target up", 4, 1, 0, 1, false, false},
      {"a balloon already out", 4, 2, 0, 2, true, false},
  };
  PlaceAndWait();
  auto& rounds = *Game()->roundManager;
  for (const BalloonCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBoard();
    // Only the length of the history stands for the pops so far; the entries are left at their
    // defaults.
    rounds.characterPopHistory.assign(static_cast<std::size_t>(c.popsSoFar), {});
    rounds.rounds[static_cast<std::size_t>(rounds.roundIndex)].balloonOccurrences = c.occurrences;
    rounds.balloonCount = c.balloonsSoFar;
    for (int i = 0; i < c.upTargets; ++i) PopInto(i);
    if (c.balloonOut) PopInto(8, "WhackAMoleBalloon")->currentState = mole::Target::State::waitingForHit;
    EXPECT_EQ(rounds.SpawnBalloon(), c.expected);
  }
}

TEST_F(MoleBalloons, ALaterBalloonHasOneChanceInSixEachFrame) {
  PlaceAndWait();
  auto& rounds = *Game()->roundManager;
  rounds.characterPopHistory.assign(5, {});
  rounds.rounds[static_cast<std::size_t>(rounds.roundIndex)].balloonOccurrences = 3;
  rounds.balloonCount = 1;
  PopInto(0);
  PopInto(1);
  int yes = 0;
  // The conditions hold throughout, as a true answer uses up none of the allowance. One in six of
  // 1200 is 200, and the bounds lie 60 either side, more than four standard deviations.
  for (int i = 0; i < 1200; ++i) yes += rounds.SpawnBalloon() ? 1 : 0;
  EXPECT_GT(yes, 140);
  EXPECT_LT(yes, 260);
}

TEST_F(MoleBalloons, APoppedBalloonSlimesTheCharactersUpForTwoPointsEachAndHoldsPopsBack) {
  PlaceAndWait();
  Play();
  mole::Target* up = PopInto(0);
  mole::Target* sunk = PopInto(1);
  mole::Target* balloon = PopInto(4, "WhackAMoleBalloon");
  Lines({"@seconds 0.6"});
  // The second character has gone back below its hole's rest height.
  sunk->currentState = mole::Target::State::waitingForHit;
  // Its state still says it is up, so only its position can exempt it from the slime.
  sunk->transform().SetPosition(sunk->startLocation);
  Lines({"@frames 1"});
  Game()->score = 0;
  // A nonzero start makes the restart to 0 visible.
  Game()->slimeCooldownTimer = 5;
  balloon->PrepareForHit();  // as the tap on its hole does
  Mallet()->targetHole = Hole(4);
  Mallet()->goodHit = true;
  Mallet()->HitTarget();
  // Two points for the one character slimed; counting the sunk one would give 4.
  EXPECT_EQ(Game()->score, 2);
  EXPECT_EQ(Game()->strikes, 0);
  EXPECT_EQ(Game()->slimeCooldownTimer, 0);
  EXPECT_EQ(up->currentState, mole::Target::State::gettingHit);
  EXPECT_TRUE(static_cast<mole::Character*>(up)->slimed);
  EXPECT_FALSE(static_cast<mole::Character*>(sunk)->slimed);
  EXPECT_EQ(engine::time::TimeScale(), 1.0f);
}

}  // namespace
