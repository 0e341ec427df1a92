#include "enemy/enemy_step.h"

#include <cstdint>
#include <string_view>

#include "core/pixel.h"
#include "enemy/ground_impact.h"
#include "enemy/warhead_split.h"
#include "machine/services/services.h"

namespace enemy {

using core::GameState;
using core::Outcome;

namespace {

constexpr float kGroundLevel = 159;  // a missile below this has struck the ground
constexpr float kSplitHeight = 70;
constexpr int kSplitToneHz = 50;
constexpr float kSplitToneTicks = 2;
constexpr float kLaunchChance = 0.96f;  // a draw equal to it launches
constexpr int kFirstLaunchRow = 1;      // row 0 starts in flight
constexpr int kLastLaunchRow = 11;
constexpr std::string_view kSupplyMessage = "NO MORE ENEMY                 ";

struct PassResult {
  Outcome outcome = Outcome::Continue;
  int idleCount = 0;  // rows that were not Flying when the pass reached them
};

// The pass of a moving step: every flying row falls one pixel, leaving one more trail pixel.
// A defeat ends the pass at once.
PassResult moveMissiles(GameState& game, machine::Services& io) {
  int idleCount = 0;
  for (int row = 0; row < core::kMissileRows; ++row) {
    core::Missile& missile = game.missiles[row];
    if (missile.state != core::Flying) {
      ++idleCount;
      continue;
    }
    missile.x = missile.x + missile.dx;
    missile.y = missile.y + 1;
    io.screen.plot(core::toPixel(missile.x), core::toPixel(missile.y), 3);
    if (missile.y > kGroundLevel) {
      if (groundImpact(game, io, row) == Outcome::Defeat) return {Outcome::Defeat, idleCount};
    }
    // Intended: the mark is made on the same row also when it has just struck the ground; the
    // split then starts from the point of impact.
    if (missile.y > kSplitHeight && game.splitState == core::SplitAvailable) {
      game.splitState = core::SplitPending;
      game.splitParent = static_cast<std::int16_t>(row);
      io.sound.tone(kSplitToneHz, kSplitToneTicks);
    }
  }
  return {Outcome::Continue, idleCount};
}

// At most one launch, lowest waiting row first; with none left, the supply message.
void launchNextMissile(GameState& game, machine::Services& io) {
  if (io.system.random() < kLaunchChance) return;
  for (int row = kFirstLaunchRow; row <= kLastLaunchRow; ++row) {
    if (game.missiles[row].state == core::Waiting) {
      game.missiles[row].state = core::Flying;
      return;
    }
  }
  io.screen.locate(1, 3);
  io.screen.printText(kSupplyMessage, machine::LineEnd::End);
  game.enemiesPending = 0;
}

}  // namespace

Outcome enemyStep(GameState& game, machine::Services& io) {
  if (game.enemyPower > game.moveDelayCounter) {
    game.moveDelayCounter = static_cast<std::int16_t>(game.moveDelayCounter + 1);
    return Outcome::Continue;
  }
  game.moveDelayCounter = 0;

  const PassResult pass = moveMissiles(game, io);
  if (pass.outcome == Outcome::Defeat) return Outcome::Defeat;

  // A row that struck the ground in this pass was Flying when reached, so the victory comes
  // one moving step after the last strike at the earliest.
  if (game.enemiesPending == 0 && pass.idleCount > 15) return Outcome::Victory;
  if (game.splitState == core::SplitPending) {
    splitWarhead(game);  // in place of this step's launch attempt
    return Outcome::Continue;
  }
  launchNextMissile(game, io);
  return Outcome::Continue;
}

}  // namespace enemy
