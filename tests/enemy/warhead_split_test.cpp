// The split: four children from the parent's position, aimed at the other cities.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "enemy/warhead_split.h"
#include "tests/core/battle_fixture.h"

namespace {

using namespace battle_test;

TEST(WarheadSplit, childrenAimAtTheFourCitiesAfterTheParentsNeighbour) {
  // Row p holds (p + 2 + k) % 6 for child k, which leaves out the parent's own city and the one
  // after it: a parent aimed at 4 gives 0, 1, 2, 3 and skips 4 and 5.
  const std::array<std::array<int, 4>, 6> expected{{
      {2, 3, 4, 5},
      {3, 4, 5, 0},
      {4, 5, 0, 1},
      {5, 0, 1, 2},
      {0, 1, 2, 3},
      {1, 2, 3, 4},
  }};
  for (int parentTarget = 0; parentTarget < 6; ++parentTarget) {
    BattleRig rig;
    rig.emptyBattlefield();
    rig.game.splitState = core::SplitPending;
    rig.game.splitParent = 4;
    rig.fly(4, 100, 71, 0.25f, parentTarget);
    enemy::splitWarhead(rig.game);
    // The order counts too: child k must sit in row 12 + k.
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(rig.game.missiles[12 + k].targetCity, expected[parentTarget][k])
          << "parent target " << parentTarget << " child " << k;
    }
  }
}

TEST(WarheadSplit, childrenStartAtTheSplitPointOnSteeperPaths) {
  BattleRig rig;
  rig.emptyBattlefield();
  rig.game.splitState = core::SplitPending;
  rig.game.splitParent = 7;
  // Held as a copy, not a reference, so the last checks compare the parent with its state before
  // the split.
  const core::Missile parent = rig.fly(7, 123.3f, 71, -0.4f, 5);
  rig.game.missiles[13] = core::Missile{core::Inactive, 3, 9, 150, 1, 9, 40};  // overwritten
  enemy::splitWarhead(rig.game);

  EXPECT_EQ(rig.game.splitState, core::SplitUsed);
  for (int row = 12; row < 16; ++row) {
    const core::Missile& child = rig.game.missiles[row];
    const int target = row - 11;  // parent aimed at 5: 1, 2, 3, 4
    EXPECT_EQ(child.state, core::Flying);
    EXPECT_EQ(child.targetCity, target);
    EXPECT_EQ(child.x, 123.3f);
    EXPECT_EQ(child.y, 71);
    EXPECT_EQ(child.startX, 123.3f);
    EXPECT_EQ(child.startY, 71);
    // Target 1 gives (96 - 123.3) / 90, about -0.303, and target 4 about 1.297. The comparison is
    // exact, so the split must arrive at the very same float.
    EXPECT_EQ(child.dx, (static_cast<float>(48 * target + 48) - 123.3f) / 90.0f);
    EXPECT_LT(std::fabs(child.dx), 3.0f);
  }
  const core::Missile& after = rig.game.missiles[7];
  EXPECT_EQ(after.state, parent.state);
  EXPECT_EQ(after.x, parent.x);
  EXPECT_EQ(after.dx, parent.dx);
  EXPECT_EQ(after.targetCity, parent.targetCity);
}

}  // namespace
