#include "engine/world.hpp"
#include "games/baseball/main_state_machine.hpp"
#include "games/game_round.hpp"

namespace com::kelvane::glowtide {

// The placed game's inning as the players count it (from 1) and its score; nothing when none is placed.
GameRound BaseballRound() {
  using BaseballGame::StateMachine::MainStateMachine::StatesDataBootstrapper;
  auto* game = engine::World::FindFirst<StatesDataBootstrapper>(true);
  if (game == nullptr || !game->gameData.inningsData || !game->gameData.scoreHolder) return {};
  return {game->gameData.inningsData->InningNumber() + 1, game->gameData.scoreHolder->Score()};
}

}  // namespace com::kelvane::glowtide
