#pragma once
// The end screens of a defeat and a victory, and the question of another game.
#include "core/game_state.h"

namespace machine {
class Services;
}

namespace screens {

// After a defeat: score, best score, "ANOTHER GAME"; returns for a new game (Y), ends the
// program (N).
void defeatScreen(core::GameState& game, machine::Services& io);
// After a victory: bonus, survivors, enemy power lowered, "ANOTHER ONE", "CHANGER POWER";
// returns for a new game (after the briefing when asked), ends the program on N.
void victoryScreen(core::GameState& game, machine::Services& io);

}  // namespace screens
