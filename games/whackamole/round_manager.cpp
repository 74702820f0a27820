/*
 * Schedules a round's pops against the time left and chooses what pops. SetRound comes first: it
 * picks the round, clears the history and sets the first pop time. CheckForCharacterPops then
 * takes the falling remaining time, raises the pop event when one is due and schedules the next.
 */
#include "games/whackamole/round_manager.hpp"

#include <algorithm>

#include "engine/log.hpp"
#include "engine/random.hpp"
#include "games/whackamole/game_board.hpp"

namespace Tessaloom::Whack_A_Mole {

namespace {
int ActiveHoles() { return GameBoard::Instance() ? GameBoard::Instance()->GetActiveHoleCount() : 0; }
}  // namespace

// Logs a missing round once per SetRound. The reference points into rounds, so adding a round
// invalidates it.
const Round& RoundManager::Current() const {
  static const Round kNone;
  if (roundIndex >= 0 && roundIndex < static_cast<int>(rounds.size())) return rounds[static_cast<std::size_t>(roundIndex)];
  if (!reported_) engine::log::Error("=>RoundManager: no round " + std::to_string(roundIndex + 1) + " to play; nothing pops");
  reported_ = true;
  return kNone;
}

void RoundManager::SetRound(int currentRound) {
  characterPopHistory.clear();
  roundIndex = currentRound - 1;
  balloonCount = 0;
  reported_ = false;
  // One call adds one round, which is enough while rounds advance by one: with five listed, round
  // 6 has index 5 and is made here.
  if (roundIndex >= static_cast<int>(rounds.size())) GenerateNextRound();
  nextPopTime = GetNextPopTime(RoundTime());
}

void RoundManager::CheckForCharacterPops(float remaining) {
  const bool spawn = SpawnBalloon();
  const Round& round = Current();
  // A balloon skips both the timer and the limit on active holes.
  if (!spawn) {
    if (remaining > nextPopTime) return;
    if (ActiveHoles() > round.maxSimultaneous) return;
  }
  const std::string target = GetNextTarget(remaining, spawn);
  if (target.empty()) return;
  RaiseCharacterPopEvent.Raise(target, round.popSpeed, round.popHoldTime);
  nextPopTime = GetNextPopTime(remaining);
}

float RoundManager::GetNextPopTime(float remainingTime) const {
  const Round& round = Current();
  const float v = engine::random::Range(-round.popTimeVariationFactor, round.popTimeVariationFactor);
  const float t = std::clamp(remainingTime - round.popInterval * (1 + v), 0.0f, 999.0f);
  // With 30 s left, interval 2 and v 0.25, the next pop is at 27.5; on a full board with hold time
  // 1 it moves to 26.4. This can fall below zero, which a countdown ending at zero never reaches.
  return ActiveHoles() < round.maxSimultaneous ? t : t - 1.1f * round.popHoldTime;
}

bool RoundManager::SpawnBalloon() const {
  if (characterPopHistory.size() <= 3 || slimeBalloonTemplate.empty()) return false;
  const GameBoard* board = GameBoard::Instance();
  if (board == nullptr) return false;
  if (Current().balloonOccurrences - balloonCount < 1 || board->GetRisingHoldingHoleCount() < 2 ||
      board->BalloonOnTheBoard())
    return false;
  // The first balloon comes as soon as the conditions hold; later ones have a one in six chance
  // per check.
  return balloonCount == 0 || engine::random::Range(0, 6) == 2;
}

std::string RoundManager::GetNextTarget(float popTime, bool spawnBalloon) {
  const Round& round = Current();
  const int n = static_cast<int>(round.characters.size());
  if (n == 0) {
    if (!reported_) engine::log::Error("=>RoundManager: round " + std::to_string(roundIndex + 1) + " has no character; nothing pops");
    reported_ = true;
    return {};
  }
  int i = engine::random::Range(0, n);
  // A single redraw makes repeats rarer, not impossible: with four characters the chance drops
  // from 1/4 to 1/16.
  if (!characterPopHistory.empty() && i == characterPopHistory.back().characterIndex) i = engine::random::Range(0, n);
  if (spawnBalloon) {
    ++balloonCount;
    return slimeBalloonTemplate;
  }
  characterPopHistory.push_back({i, popTime});
  return round.characters[static_cast<std::size_t>(i)];
}

void RoundManager::GenerateNextRound() {
  if (rounds.empty()) {
    engine::log::Error("=>RoundManager::GenerateNextRound, no round to follow");
    return;
  }
  // Builds on the last round, made or listed, so the changes compound: interval 2 becomes 1.8,
  // then 1.62. Speed stops at 1.5 and the simultaneous limit at 6.
  Round next = rounds.back();
  next.popInterval *= 0.9f;
  next.popHoldTime *= 0.8f;
  next.popSpeed = std::clamp(next.popSpeed * 1.1f, 0.0f, 1.5f);
  next.maxSimultaneous = std::clamp(next.maxSimultaneous + 1, 0, 6);
  rounds.push_back(std::move(next));
}

}  // namespace Tessaloom::Whack_A_Mole
