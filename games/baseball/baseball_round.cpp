#include "games/game_round.hpp"

namespace com::kelvane::glowtide {

GameRound BaseballRound() { return {}; }

}  // namespace com::kelvane::glowtide
