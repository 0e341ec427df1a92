#pragma once
// The enemy's step of each iteration: every falling missile moved and checked.
#include "core/game_state.h"
#include "core/outcome.h"

namespace machine {
class Services;
}

namespace enemy {

// The enemy's share of every main-loop iteration: the delay, the pass over the rows, the
// victory test, the split or the launch cadence.
core::Outcome enemyStep(core::GameState& game, machine::Services& io);

}  // namespace enemy
