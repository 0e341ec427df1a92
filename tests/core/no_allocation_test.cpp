// Nothing is allocated while a game runs: blasts, kills, impacts, splits and new games.

#include <gtest/gtest.h>

#include "tests/core/battle_fixture.h"
#include "tools/support/allocation_counter.h"
#include "tools/support/scripted_player.h"

namespace {

using namespace battle_test;

// Plays ten thousand iterations with the scripted player, starting a new game whenever one ends,
// and requires that the allocation count has not moved. The counts of blasts, kills, impacts and
// splits prove that those paths really ran, without which a zero would say little.
TEST(NoAllocation, tenThousandIterationsOfPlayAllocateNothing) {
  BattleRig rig;
  rig.io->sound.setObserver(nullptr);  // the test's sound log allocates
  rig.game.enemyPower = 1;
  rig.game.antiMissilePower = 6;
  ScriptedPlayer player(rig.game);
  rig.host.setDriver(&player);
  rig.startGame();

  int blasts = 0;
  int impacts = 0;
  int splits = 0;
  int games = 1;
  float kills = 0;
  // Taken after the rig, the player and the first start, so their allocations do not count; later
  // starts do.
  const std::uint64_t before = testing_support::allocationCount();
  for (int i = 0; i < 10000; ++i) {
    int citiesBefore = 0;
    for (const core::City& city : rig.game.cities) citiesBefore += city.alive;
    const float scoreBefore = rig.game.score;
    const std::int16_t splitBefore = rig.game.splitState;
    const core::Outcome outcome = rig.iterate();
    int citiesAfter = 0;
    for (const core::City& city : rig.game.cities) citiesAfter += city.alive;
    impacts += citiesAfter < citiesBefore;
    // A kill is worth 10 - 6 = 4 points. This must come before a restart sets the score to 0.
    kills += (rig.game.score - scoreBefore) / 4;
    splits += splitBefore != core::SplitUsed && rig.game.splitState == core::SplitUsed;
    blasts += rig.game.blastActive == 1 && rig.game.blastRadius == 2;
    if (outcome != core::Outcome::Continue) {
      rig.startGame();
      ++games;
    }
  }
  const std::uint64_t allocations = testing_support::allocationCount() - before;
  rig.host.setDriver(nullptr);

  EXPECT_EQ(allocations, 0u);
  std::printf("%d games, %d blasts, %g kills, %d cities lost, %d splits\n", games, blasts, kills,
              impacts, splits);
  EXPECT_GT(blasts, 0);
  EXPECT_GT(kills, 0);
  EXPECT_GT(impacts, 0);
  EXPECT_GT(splits, 0);
}

}  // namespace
