#pragma once
// The whole program: start-up, title, menu and the games, to its end.
#include "core/game_state.h"

namespace machine {
class Services;
}

namespace screens {

// Runs the whole program on `game` (all zero) and `io` and returns its exit status: 0 after
// endProgram or a closed window, 1 after a fatal error (reported on the screen and standard
// error, the picture held until a key or the window closes).
int runProgram(core::GameState& game, machine::Services& io);

}  // namespace screens
