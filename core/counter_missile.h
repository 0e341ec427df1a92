#pragma once
// The player's counter-missile: its launch, flight and growing blast.
#include "core/game_state.h"

namespace machine {
class Services;
}

namespace core {

// Launches a counter-missile when the fire key was read, then runs the first blast step.
void launchIfRequested(GameState& game, machine::Services& io);
// Adds one ring; at full size clears the blast and destroys the lowest row in reach.
void blastStep(GameState& game, machine::Services& io);

}  // namespace core
