#pragma once
// The player's controls in a battle: the key read once an iteration, and the target cursor's
// picture moved where the player asks.
#include "core/game_state.h"

namespace machine {
class Services;
}

namespace core {

// Polls one key, empties the buffer, applies the key to the requested cursor or the fire flag.
void readControls(GameState& game, machine::Services& io);
// Moves the cursor picture from the drawn position to the requested one.
void redrawCursor(GameState& game, machine::Services& io);
// Moves the cursor picture from the drawn position (cursorX, cursorY) to (x, y), which then
// becomes the drawn position.
void moveCursorPicture(GameState& game, machine::Services& io, float x, float y);

}  // namespace core
