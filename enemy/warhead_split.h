#pragma once
// The split: the first missile past its height becomes four more warheads.
#include "core/game_state.h"

namespace enemy {

// Fills rows 12..15 with the four children of splitParent and sets splitState to SplitUsed.
void splitWarhead(core::GameState& game);

}  // namespace enemy
