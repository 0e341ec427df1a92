#pragma once
// The briefing: the counter-missile power asked for, then the controls shown.
#include "core/game_state.h"

namespace machine {
class Services;
}

namespace screens {

// The story page with the choice of antiMissilePower (keys 3..9), then the controls page and
// any key.
void briefing(core::GameState& game, machine::Services& io);

}  // namespace screens
