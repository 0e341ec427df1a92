#include "core/main_loop.h"

#include "core/controls.h"
#include "core/counter_missile.h"
#include "enemy/enemy_step.h"
#include "machine/services/services.h"

namespace core {

Outcome mainLoop(GameState& game, machine::Services& io) {
  for (;;) {
    io.system.mainLoopHead();
    const Outcome outcome = mainLoopIteration(game, io);
    io.system.endIteration();
    if (outcome != Outcome::Continue) return outcome;
  }
}

Outcome mainLoopIteration(GameState& game, machine::Services& io) {
  if (game.blastActive != 0) {
    // While a blast grows no key is read and the cursor stays parked over the launcher.
    blastStep(game, io);
  } else {
    readControls(game, io);
    redrawCursor(game, io);
    launchIfRequested(game, io);
  }
  return enemy::enemyStep(game, io);
}

}  // namespace core
