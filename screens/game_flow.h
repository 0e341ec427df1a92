#pragma once
// The loop over games: new game, battle, end screen, and on to the next.
#include "core/game_state.h"

namespace machine {
class Services;
}

namespace screens {

// The loop over games: newGame, then the end screen of its outcome, then the next game. The
// call stack is the same at every new game. Leaves only by ProgramExit or FatalError.
[[noreturn]] void playGames(core::GameState& game, machine::Services& io);

}  // namespace screens
