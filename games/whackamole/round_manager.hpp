#pragma once
// The mole game's rounds: when a target pops and which one, and the rounds made past the authored list.
// One data asset per template, shared by every game placed from it: rounds it makes are kept, so a new
// game on the same asset plays them again.
#include <string>
#include <vector>

#include "engine/event.hpp"

namespace Tessaloom::Whack_A_Mole {

struct Round {
  float roundTime = 30;
  float popInterval = 2;
  float popTimeVariationFactor = 0;
  float popSpeed = 1;
  float popHoldTime = 1;
  int balloonOccurrences = 0;
  int maxSimultaneous = 2;
  std::vector<std::string> characters;  // object template names
};

struct CharacterPopRecord {
  int characterIndex = 0;
  float popTime = 0;
};

class RoundManager {
 public:
  std::vector<Round> rounds;
  // The template to place, the rise speed and the hold time.
  inline static engine::Event<const std::string&, float, float> RaiseCharacterPopEvent;
  std::string slimeBalloonTemplate;
  int roundIndex = 0;
  float nextPopTime = 0;
  std::vector<CharacterPopRecord> characterPopHistory;
  int balloonCount = 0;

  void SetRound(int currentRound);
  float RoundTime() const { return Current().roundTime; }
  float GetHoldTime() const { return Current().popHoldTime; }
  void CheckForCharacterPops(float remainingRoundTime);
  float GetNextPopTime(float remainingTime) const;
  bool SpawnBalloon() const;
  // Empty when the round has nothing to pop.
  std::string GetNextTarget(float popTime, bool spawnBalloon);
  void GenerateNextRound();

 private:
  // The current round; a default one (logged) when the asset has none.
  const Round& Current() const;
  mutable bool reported_ = false;
};

}  // namespace Tessaloom::Whack_A_Mole
