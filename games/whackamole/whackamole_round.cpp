#include "games/game_round.hpp"
#include "games/whackamole/game_manager.hpp"

namespace com::kelvane::glowtide {

// The running game's round and score; once it has gone, the last ones it had (0, 0 when none was placed).
GameRound WhackAMoleRound() {
  using Tessaloom::Whack_A_Mole::GameManager;
  if (const GameManager* game = GameManager::Instance()) return {game->currentRound, game->score};
  return {GameManager::lastRound(), GameManager::lastScore()};
}

}  // namespace com::kelvane::glowtide
