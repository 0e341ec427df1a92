#pragma once
#include "core/game_state.h"
#include "core/outcome.h"

namespace platform {
class Services;
}

namespace core {

// The game's one loop: entered at its head after the set-up, left when the enemy step ends
// the game (Victory or Defeat).
Outcome mainLoop(GameState& game, platform::Services& io);
// One iteration of the loop (blast step, or controls, cursor and launch; then the enemy step).
Outcome mainLoopIteration(GameState& game, platform::Services& io);
// Polls one key, empties the buffer, applies the key to the requested cursor or the fire flag.
void readControls(GameState& game, platform::Services& io);
// Moves the cursor picture from the drawn position to the requested one.
void redrawCursor(GameState& game, platform::Services& io);
// Moves the cursor picture from the drawn position (cursorX, cursorY) to (x, y), which then
// becomes the drawn position.
void moveCursorPicture(GameState& game, platform::Services& io, float x, float y);

}  // namespace core
