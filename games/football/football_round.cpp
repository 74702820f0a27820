#include "games/game_round.hpp"

namespace com::kelvane::glowtide {

GameRound FootballRound() { return {}; }

}  // namespace com::kelvane::glowtide
