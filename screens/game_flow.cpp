#include "screens/game_flow.h"

#include "core/new_game.h"
#include "screens/end_screens.h"

namespace screens {

void playGames(core::GameState& game, machine::Services& io) {
  // Each game returns here when it ends, so a replay starts from the same stack as the first
  // game instead of piling the calls of earlier games up.
  for (;;) {
    const core::Outcome outcome = core::newGame(game, io);
    if (outcome == core::Outcome::Defeat) {
      defeatScreen(game, io);
    } else {
      victoryScreen(game, io);
    }
  }
}

}  // namespace screens
