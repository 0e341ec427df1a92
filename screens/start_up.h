#pragma once
// The start-up: the colour display set up, then the program from its start into the games.
#include "core/game_state.h"

namespace machine {
class Services;
}

namespace screens {

// Makes the colour adapter the display, underline cursor, text mode, 40 columns.
void colourDisplaySetUp(machine::Services& io);
// The program from its start: set-up, title, main menu, briefing, then the games; it leaves
// only by ProgramExit (endProgram) or a FatalError.
[[noreturn]] void startUp(core::GameState& game, machine::Services& io);

}  // namespace screens
