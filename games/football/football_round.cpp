#include "games/football/football_common.hpp"
#include "games/game_round.hpp"

namespace com::kelvane::glowtide {

// The current level's 0-based position and the score, as the shared state holds them.
GameRound FootballRound() {
  return {FootballGame::Common::CurrentLevel().levelIndex, FootballGame::Common::Score()};
}

}  // namespace com::kelvane::glowtide
