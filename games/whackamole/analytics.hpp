#pragma once
// The mole game's analytics mapping: game events become the app tracker's pages.
#include <string>

namespace Tessaloom::Whack_A_Mole {

class Analytics {
 public:
  enum class ExitReason { ad = 0, abandon = 1, gameEnd = 2 };

  // A sponsor tap has already reported the game's end; cleared when a game starts.
  inline static bool adTapped = false;

  static void GameStarted();
  static void NewRound(int roundNumber);
  static void FinishRound(int roundNumber, int finalScore);
  static void GameExited(ExitReason reason, int finalScore, int roundNumber);
  static void AdTapped();
};

}  // namespace Tessaloom::Whack_A_Mole
