// The mole game's rounds asset on its own: rounds made past the authored list, and rounds with nothing to
// pop.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.hpp"
#include "games/whackamole/round_manager.hpp"

namespace {

using Tessaloom::Whack_A_Mole::Round;
using Tessaloom::Whack_A_Mole::RoundManager;

TEST(MoleRounds, RoundsPastTheListArePacedUpFromTheLastAndKept) {
  RoundManager asset;
  asset.rounds.push_back({20, 2.0f, 0.1f, 1.4f, 1.0f, 1, 5, {"a", "b"}});
  asset.SetRound(1);
  asset.SetRound(2);
  ASSERT_EQ(asset.rounds.size(), 2u);
  const Round& made = asset.rounds[1];
  EXPECT_FLOAT_EQ(made.roundTime, 20);
  EXPECT_FLOAT_EQ(made.popInterval, 1.8f);
  EXPECT_FLOAT_EQ(made.popTimeVariationFactor, 0.1f);
  EXPECT_FLOAT_EQ(made.popHoldTime, 0.8f);
  EXPECT_FLOAT_EQ(made.popSpeed, 1.5f);  // 1.54, capped
  EXPECT_EQ(made.maxSimultaneous, 6);
  EXPECT_EQ(made.balloonOccurrences, 1);
  EXPECT_EQ(made.characters, (std::vector<std::string>{"a", "b"}));
  // Round 3 is made from round 2, which already stands at both caps: six targets and speed 1.5.
  asset.SetRound(3);
  EXPECT_EQ(asset.rounds[2].maxSimultaneous, 6);
  EXPECT_FLOAT_EQ(asset.rounds[2].popSpeed, 1.5f);
  asset.SetRound(1);  // a new game on the same asset
  EXPECT_EQ(asset.rounds.size(), 3u);
  EXPECT_FLOAT_EQ(asset.rounds[0].popInterval, 2.0f);
}

// The cap applies to the result, not just to the increase, so 2.0 comes down to 1.5.
TEST(MoleRounds, ASpeedAboveTheCapIsLoweredInTheNextRound) {
  RoundManager asset;
  asset.rounds.push_back({30, 2, 0, 2.0f, 1, 0, 2, {"a"}});
  asset.SetRound(2);
  EXPECT_FLOAT_EQ(asset.rounds[1].popSpeed, 1.5f);
  EXPECT_EQ(asset.rounds[1].maxSimultaneous, 3);
}

TEST(MoleRounds, NoRoundOrNoCharacterIsLoggedAndPopsNothing) {
  auto sink = std::make_shared<engine::CaptureSink>();
  engine::log::SetSink(sink);
  int pops = 0;
  auto counted = RoundManager::RaiseCharacterPopEvent.Connect([&](const std::string&, float, float) { ++pops; });
  RoundManager empty;
  // There is no last round to copy from, so the list cannot grow and the call only logs.
  empty.SetRound(1);
  empty.CheckForCharacterPops(0);
  RoundManager bare;
  bare.rounds.push_back({30, 2, 0, 1, 1, 0, 2, {}});
  bare.SetRound(1);
  bare.CheckForCharacterPops(0);
  EXPECT_EQ(pops, 0);
  EXPECT_EQ(bare.characterPopHistory.size(), 0u);
  EXPECT_TRUE(sink->Contains("no round 1 to play"));
  EXPECT_TRUE(sink->Contains("round 1 has no character"));
  // The sink is shared, so it is taken out before other tests log.
  engine::log::SetSink(nullptr);
}

// Times are seconds left in the round, so a later pop has a smaller number. With room on the board
// it is 10 - 2 = 8; on a full one a further 1.1 comes off, giving 6.9.
TEST(MoleRounds, NextPopTimeComesLaterOnceTheBoardIsFull) {
  RoundManager asset;
  asset.rounds.push_back({30, 2, 0, 1, 1, 0, 0, {"a"}});  // no board: 0 active holes, not below 0
  asset.SetRound(1);
  EXPECT_FLOAT_EQ(asset.GetNextPopTime(10), 10 - 2 - 1.1f);
  asset.rounds[0].maxSimultaneous = 1;
  EXPECT_FLOAT_EQ(asset.GetNextPopTime(10), 8);
  // 1 - 2 would be negative, and a round has no time below zero.
  EXPECT_FLOAT_EQ(asset.GetNextPopTime(1), 0);  // clamped
}

}  // namespace
