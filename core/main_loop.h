#pragma once
// The battle's main loop, from the set-up to the game's outcome.
#include "core/game_state.h"
#include "core/outcome.h"

namespace machine {
class Services;
}

namespace core {

// The game's one loop: entered at its head after the set-up, left when the enemy step ends
// the game (Victory or Defeat).
Outcome mainLoop(GameState& game, machine::Services& io);
// One iteration of the loop (blast step, or controls, cursor and launch; then the enemy step).
Outcome mainLoopIteration(GameState& game, machine::Services& io);

}  // namespace core
