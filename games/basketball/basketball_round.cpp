#include "engine/prefs.hpp"
#include "games/basketball/basketball_keys.hpp"
#include "games/game_round.hpp"

namespace com::kelvane::glowtide {

// The basketball game keeps no rounds: its report always reads round 1 and the stored score.
GameRound BasketballRound() { return {1, engine::prefs::GetInt(basketball_keys::kBasketballGameScore)}; }

}  // namespace com::kelvane::glowtide
