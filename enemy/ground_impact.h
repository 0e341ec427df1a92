#pragma once
// A missile reaching the ground: the impact animation and the city lost.
#include "core/game_state.h"
#include "core/outcome.h"

namespace machine {
class Services;
}

namespace enemy {

// The row has reached the ground: the sounded blast, the city lost, the trail wiped, the row
// cleared. Continue while a city stands, else Defeat.
core::Outcome groundImpact(core::GameState& game, machine::Services& io, int row);

}  // namespace enemy
