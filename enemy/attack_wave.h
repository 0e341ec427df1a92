#pragma once
// The attack wave: enemy missiles launched one by one at random moments.
#include "core/game_state.h"

namespace machine {
class Services;
}

namespace enemy {

// Lays out the twelve wave rows and sets enemiesPending; needs the cities' x and a seeded
// random generator.
void setUpAttackWave(core::GameState& game, machine::Services& io);

}  // namespace enemy
