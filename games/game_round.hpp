#pragma once
// The round and score a game leaves behind, as the games menu's back button reports them when the user
// leaves a game.
namespace com::kelvane::glowtide {

struct GameRound {
  int round = 0;
  int score = 0;
};

GameRound BaseballRound();
GameRound FootballRound();
GameRound WhackAMoleRound();
GameRound BasketballRound();

}  // namespace com::kelvane::glowtide
