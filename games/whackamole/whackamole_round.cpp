#include "games/game_round.hpp"

namespace com::kelvane::glowtide {

GameRound WhackAMoleRound() { return {}; }

}  // namespace com::kelvane::glowtide
