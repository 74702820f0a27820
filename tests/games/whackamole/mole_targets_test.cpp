// What pops out of the mole game's holes, struck through real taps: a hit character's points and its
// wait before sinking, the rest of its hole, a tap on a character not yet up far enough, and the near
// miss of a swing at the board.
#include <algorithm>
#include <string>

#include "engine/audio.hpp"
#include "engine/render/animator.hpp"
#include "tests/games/whackamole/mole_fixture.hpp"

namespace {

using namespace mole_test;

class MoleTargets : public MoleGame {
 protected:
  // Only the targets a test places pop.
  void SetUp() override {
    MoleGame::SetUp();
    PlaceAndWait();
    for (auto& round : Game()->roundManager->rounds) round.characters.clear();
    Play();
  }
  bool Free(int i) const {
    const auto free = Board()->AvailableHoles();
    return std::find(free.begin(), free.end(), Hole(i)) != free.end();
  }
  static int Animated(mole::Target* target, const char* integer) {
    auto* animator = target->gameObject().GetComponentInChildren<engine::render::Animator>(true);
    return animator ? animator->GetInteger(integer) : -1;
  }
};

TEST_F(MoleTargets, AHitCharacterShowsPlusOneWaitsAtLeastASecondAndItsHoleRestsAQuarterSecondAfterIt) {
  mole::Target* target = PopInto(0);
  Lines({"@seconds 0.6"});
  ASSERT_TRUE(Hole(0)->targetViable);
  engine::audio::ClearPlayLog();
  TapHole(0, "@seconds 0.4");
  EXPECT_EQ(Game()->score, 1);
  EXPECT_EQ(target->currentState, mole::Target::State::gettingHit);
  EXPECT_GT(Animated(target, "Hit"), 0);
  auto* points = engine::World::FindFirst<mole::CharacterUI>();
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->scoreTextField->text, "+1");
  EXPECT_EQ(engine::audio::PlayCount("WAM_point"), 1);
  EXPECT_EQ(engine::audio::PlayCount("WAM_characterHit"), 1);
  EXPECT_NE(engine::World::FindFirst<mole::DizzyStars>(), nullptr);
  Lines({"@seconds 0.5"});
  EXPECT_EQ(target->currentState, mole::Target::State::gettingHit);
  RunUntil([&] { return !Hole(0)->currentTarget; }, 4);
  ASSERT_FALSE(Hole(0)->currentTarget);
  EXPECT_FALSE(Free(0));
  Lines({"@seconds 0.3"});
  EXPECT_TRUE(Free(0));
}

TEST_F(MoleTargets, ATapOnACharacterNotYetUpFarEnoughIsAStrikeAndItRisesOn) {
  mole::Target* target = PopInto(2);
  Lines({"@frames 1"});
  ASSERT_FALSE(Hole(2)->targetViable);
  TapHole(2, "@seconds 0.5");
  EXPECT_EQ(Game()->score, 0);
  EXPECT_EQ(Game()->strikes, 1);
  EXPECT_NE(target->currentState, mole::Target::State::gettingHit);
  EXPECT_NE(target->currentState, mole::Target::State::waitingForHit);
}

TEST_F(MoleTargets, ASwingAtTheBoardBesideAHoleMakesOnlyThatHolesCharacterFlinch) {
  mole::Target* near = PopInto(4);
  mole::Target* far = PopInto(3);
  Lines({"@seconds 0.6"});
  // A third of the way from the middle hole to its right-hand neighbour: off the hole, within its reach.
  const engine::Vec3 beside =
      Hole(4)->transform().position() + (Hole(5)->transform().position() - Hole(4)->transform().position()) / 3.0f;
  TouchAt(OnScreen(beside), "@seconds 0.4");
  EXPECT_EQ(Game()->strikes, 1);
  EXPECT_GT(Animated(near, "Miss"), 0);
  EXPECT_EQ(Animated(far, "Miss"), 0);
}

}  // namespace

// The phone turned tall while a character rises in a corner hole: the board is fitted again, and the
// character still stands up out of its own hole, its rise grown with the board, and a tap on it scores.
TEST_F(MoleTargets, ACharacterRisingAsThePhoneTurnsStandsUpOutOfItsOwnHoleAndATapOnItScores) {
  mole::Target* target = PopInto(0);
  const float scale = Board()->boardScaleFactor;
  Lines({"@frames 3", "@screen 1080 2340", "@seconds 0.6"});
  ASSERT_LT(Board()->boardScaleFactor, scale * 0.9f) << "the board is fitted to the tall screen";
  ASSERT_EQ(target->currentState, mole::Target::State::holding);
  // Straight over the hole's centre, risen its full height in the hole's own measure.
  const engine::Vec3 up = target->transform().localPosition;
  EXPECT_NEAR(up.x, 0.0f, 1e-3f);
  EXPECT_NEAR(up.z, 0.0f, 1e-3f);
  EXPECT_NEAR(up.y, target->startDepth + target->riseHeight / Hole(0)->transform().lossyScale().y, 1e-3f);
  EXPECT_NEAR(target->riseHeight, 0.2f * Board()->boardScaleFactor, 1e-4f);
  ASSERT_TRUE(Hole(0)->targetViable);
  TapHole(0, "@seconds 0.4");
  EXPECT_EQ(Game()->score, 1);
  EXPECT_EQ(Game()->strikes, 0);
  EXPECT_EQ(target->currentState, mole::Target::State::gettingHit);
}
