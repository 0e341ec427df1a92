// The enemy step: its pace, the moves and trails, the split mark, the launch cadence, the
// supply message and the end of the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/counter_missile.h"
#include "enemy/enemy_step.h"
#include "tests/core/battle_fixture.h"

namespace {

using namespace battle_test;
using core::Outcome;

// 0.96f is 16106127 / 2^24 exactly, so the generator can draw it.
constexpr std::uint32_t kThresholdState = 16106127;
// Runs the enemy step on a battlefield laid out by hand: rows are set flying or waiting, the
// generator is steered to a chosen draw, and the missiles, sounds, pixels and outcome are checked
// afterwards. In a moving step the missiles fall and strike first, each row's split test follows
// its own move, and the step closes with either the split or a launch attempt. The assertion here
// makes sure that the steered state gives exactly the float 0.96, on which the threshold tests
// depend.
static_assert(static_cast<float>(kThresholdState) / 16777216.0f == 0.96f);

// Thirty characters with the trailing blanks; from column 3 they leave two blank columns before
// and eight after in a row of 40.
const std::string kMessage = "NO MORE ENEMY                 ";

class EnemyStepTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.emptyBattlefield(); }
  // Runs the enemy's part alone, without the controls or the blast; a test that needs those calls
  // rig.iterate().
  Outcome step() { return enemy::enemyStep(rig.game, *rig.io); }
  void waiting(int row) {
    rig.game.missiles[row] = core::Missile{core::Waiting, 0, 100, 0, 0, 100, 0};
  }
  BattleRig rig;
};

TEST_F(EnemyStepTest, enemyPowerSetsTheMovingCalls) {
  struct Case {
    int power;
    std::vector<int> movingCalls;
  };
  // With power n the missiles move on every (n + 1)th call, so 5 gives calls 6 and 12. Zero and
  // negative powers move on each call. Twelve is a multiple of all these periods, which is why the
  // delay counter is back at 0 after the loop.
  const std::vector<Case> cases = {
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {5, {6, 12}},
      {1, {2, 4, 6, 8, 10, 12}},
      {-3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    rig.emptyBattlefield();
    rig.game.enemyPower = static_cast<std::int16_t>(c.power);
    rig.fly(0, 100, 0);
    std::vector<int> moving;
    for (int call = 1; call <= 12; ++call) {
      const float y = rig.game.missiles[0].y;
      step();
      if (rig.game.missiles[0].y != y) moving.push_back(call);
    }
    EXPECT_EQ(moving, c.movingCalls) << "enemyPower " << c.power;
    EXPECT_EQ(rig.game.moveDelayCounter, 0) << "enemyPower " << c.power;
  }
}

TEST_F(EnemyStepTest, aMoveFallsOnePixelAndLeavesTheTrail) {
  rig.fly(3, 100, 20, 0.5f);
  step();
  EXPECT_EQ(rig.game.missiles[3].x, 100.5f);
  EXPECT_EQ(rig.game.missiles[3].y, 21);
  EXPECT_EQ(rig.pixel(101, 21), 3);  // 100.5 is drawn at 101
  // The second move brings x to 101.0, the same column, so the trail is two pixels straight down.
  step();
  EXPECT_EQ(rig.pixel(101, 22), 3);
  EXPECT_EQ(rig.pixel(101, 21), 3);
  // Halves go up in both tests: rounding to even would also put 99.5 at 100, but 100.5 at 100
  // instead of 101.
  rig.fly(5, 100, 20, -0.5f);
  step();
  EXPECT_EQ(rig.pixel(100, 21), 3) << "99.5 is drawn at 100";
  EXPECT_EQ(rig.pixel(99, 21), 0);
}

TEST_F(EnemyStepTest, lowestRowPassing70MarksTheSplitWithOneTone) {
  rig.game.splitState = core::SplitAvailable;
  // Both rows go from 70 to 71 in the same step. Row 2 wins by its lower number, and 80.5 - 0.25
  // gives the 80.25 where its children start.
  rig.fly(5, 200, 70, 0, 1);
  rig.fly(2, 80.5f, 70, -0.25f, 4);
  waiting(1);
  // An unchanged state afterwards proves that no launch draw was made in the step that splits.
  const std::uint32_t randomBefore = rig.io->system.randomState();
  EXPECT_EQ(step(), Outcome::Continue);

  EXPECT_EQ(rig.game.splitParent, 2);
  EXPECT_EQ(rig.game.splitState, core::SplitUsed);
  ASSERT_EQ(rig.sounds.entries.size(), 1u);
  EXPECT_EQ(rig.sounds.entries[0].frequencyHz, 50);
  EXPECT_EQ(rig.sounds.entries[0].durationUnits, 64);
  // The split is made at the end of the same step, in place of the launch attempt.
  EXPECT_EQ(rig.io->system.randomState(), randomBefore);
  EXPECT_EQ(rig.game.missiles[1].state, core::Waiting);
  for (int row = 12; row < 16; ++row) {
    EXPECT_EQ(rig.game.missiles[row].state, core::Flying);
    EXPECT_EQ(rig.game.missiles[row].x, 80.25f);
    EXPECT_EQ(rig.game.missiles[row].y, 71);
  }
  // Launching resumes with the next moving step.
  rig.steerRandomTo(kThresholdState);
  step();
  EXPECT_EQ(rig.game.missiles[1].state, core::Flying);
}

TEST_F(EnemyStepTest, splitIsMarkedOnceAMissilePasses70) {
  rig.game.splitState = core::SplitAvailable;
  // The height must exceed 70: the first step reaches 70 exactly and marks nothing, the second
  // reaches 71.
  rig.fly(0, 100, 69);
  step();
  EXPECT_EQ(rig.game.missiles[0].y, 70);
  EXPECT_EQ(rig.game.splitState, core::SplitAvailable);
  EXPECT_TRUE(rig.sounds.entries.empty());
  step();
  EXPECT_EQ(rig.game.splitState, core::SplitUsed);
  EXPECT_EQ(rig.game.splitParent, 0);
  EXPECT_EQ(rig.game.missiles[12].y, 71);
}

TEST_F(EnemyStepTest, rowStrikingTheGroundStillMarksTheSplit) {
  rig.game.splitState = core::SplitAvailable;
  // One move takes row 7 to the ground at 160 and makes it Inactive. Its height is still past 70,
  // so it becomes the parent and its children start at the point of impact.
  rig.fly(7, 130, 159, 0, 2);
  rig.fly(8, 60, 10);
  EXPECT_EQ(step(), Outcome::Continue);
  EXPECT_EQ(rig.game.missiles[7].state, core::Inactive);
  EXPECT_EQ(rig.game.splitParent, 7);
  EXPECT_EQ(rig.game.missiles[12].y, 160);
  EXPECT_EQ(rig.game.missiles[12].x, 130);
  EXPECT_EQ(rig.game.missiles[8].y, 11) << "the pass went on after the impact";
}

TEST_F(EnemyStepTest, drawOfExactlyTheThresholdLaunches) {
  waiting(1);
  waiting(4);
  // The draw is the state divided by 2^24, so one less is the nearest draw under 0.96. The
  // threshold itself counts as a launch.
  rig.steerRandomTo(kThresholdState - 1);  // just below
  step();
  EXPECT_EQ(rig.game.missiles[1].state, core::Waiting);
  rig.steerRandomTo(kThresholdState);
  step();
  EXPECT_EQ(rig.game.missiles[1].state, core::Flying);
  EXPECT_EQ(rig.game.missiles[4].state, core::Waiting) << "one launch a step";
  rig.steerRandomTo(0xFFFFFF);
  step();
  EXPECT_EQ(rig.game.missiles[4].state, core::Flying);
}

TEST_F(EnemyStepTest, launchScanLooksAtRows1To11Only) {
  // Rows 0 and 12 lie just outside the scan at either end. In the second step they are the only
  // ones waiting, and the supply still counts as spent.
  waiting(0);
  waiting(12);
  waiting(11);
  rig.steerRandomTo(kThresholdState);
  step();
  EXPECT_EQ(rig.game.missiles[11].state, core::Flying);
  EXPECT_EQ(rig.game.enemiesPending, 16) << "no message while a row was launched";
  EXPECT_EQ(rig.textAt(1, 3, 13), std::string(13, ' '));

  rig.steerRandomTo(kThresholdState);
  step();
  EXPECT_EQ(rig.game.missiles[0].state, core::Waiting);
  EXPECT_EQ(rig.game.missiles[12].state, core::Waiting);
  EXPECT_EQ(rig.game.enemiesPending, 0);
}

TEST_F(EnemyStepTest, supplyMessageAtRow1Column3) {
  // A flying row keeps the game from ending in victory once the supply is spent.
  rig.fly(0, 100, 20);
  rig.steerRandomTo(kThresholdState);
  step();
  EXPECT_EQ(rig.game.enemiesPending, 0);
  EXPECT_EQ(rig.textAt(1, 1, 40), "  " + kMessage + std::string(8, ' '));
  EXPECT_EQ(rig.screen().cursorRow(), 2);
  EXPECT_EQ(rig.screen().cursorColumn(), 1);

  const std::vector<std::uint8_t> before(rig.screen().pixels().begin(),
                                         rig.screen().pixels().end());
  // Each launch attempt moves the generator on, so the draw has to be steered again before the
  // step.
  rig.steerRandomTo(kThresholdState);
  step();
  EXPECT_EQ(rig.textAt(1, 3, 30), kMessage);
  EXPECT_EQ(rig.game.enemiesPending, 0);
  // The same message again, and the missile's next trail pixel: nothing else changed.
  std::vector<std::uint8_t> expected = before;
  // The missile started at y 20 and has moved twice, so its new trail pixel is at row 22, column
  // 100.
  expected[22 * 320 + 100] = 3;
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rig.screen().pixels().begin()));
}

TEST_F(EnemyStepTest, victoryWhenTheWaveIsSpentAndNothingFlies) {
  rig.game.enemiesPending = 0;
  // Power 2 makes the third call the first moving one; the conditions for victory hold from the
  // start, yet both delay calls return Continue.
  rig.game.enemyPower = 2;
  waiting(3);  // counted as not flying
  EXPECT_EQ(step(), Outcome::Continue) << "no test on a delay call";
  EXPECT_EQ(step(), Outcome::Continue);
  EXPECT_EQ(step(), Outcome::Victory);
}

TEST_F(EnemyStepTest, nothingFlyingWhileWaveUnspentWaitsForTheMessage) {
  rig.steerRandomTo(0);
  EXPECT_EQ(step(), Outcome::Continue);
  rig.steerRandomTo(kThresholdState - 1);
  EXPECT_EQ(step(), Outcome::Continue);
  // The draw that reaches the threshold finds no row to launch and prints the message, but that
  // step still returns Continue. The next one sees the spent supply and ends the game, whatever it
  // would draw.
  rig.steerRandomTo(kThresholdState);
  EXPECT_EQ(step(), Outcome::Continue);
  EXPECT_EQ(rig.textAt(1, 3, 30), kMessage);
  EXPECT_EQ(step(), Outcome::Victory);
}

TEST_F(EnemyStepTest, groundStrikeDelaysVictoryByOneMovingStep) {
  rig.game.enemiesPending = 0;
  // The row is flying when the step begins, so this step cannot end in victory even though the
  // strike leaves nothing in the air.
  rig.fly(13, 250, 159, 0, 4);
  EXPECT_EQ(step(), Outcome::Continue);
  EXPECT_EQ(rig.game.missiles[13].state, core::Inactive);
  EXPECT_EQ(rig.game.cities[4].alive, 0);
  EXPECT_EQ(step(), Outcome::Victory);
}

TEST_F(EnemyStepTest, rowDestroyedEarlierInTheIterationCountsAtOnce) {
  rig.game.enemiesPending = 0;
  rig.game.antiMissilePower = 5;
  rig.fly(6, 150, 80);
  // The blast ends before the enemy step of the same iteration, so the row is already Inactive
  // when that step looks for flying missiles. A ground strike, which happens inside the step,
  // costs one more.
  rig.blastEndingAt(150, 80);
  EXPECT_EQ(rig.iterate(), Outcome::Victory);
  EXPECT_EQ(rig.game.missiles[6].state, core::Inactive);
}

TEST_F(EnemyStepTest, defeatEndsTheStepAtOnce) {
  // Only city 5 is left standing, and row 3 is one move from striking it.
  for (int j = 0; j < 5; ++j) rig.game.cities[j].alive = 0;
  rig.game.splitState = core::SplitAvailable;
  rig.fly(3, 280, 159, 0, 5);
  rig.fly(9, 40, 50);
  rig.game.enemiesPending = 0;
  EXPECT_EQ(step(), Outcome::Defeat);
  EXPECT_EQ(rig.game.missiles[3].state, core::Inactive);
  EXPECT_EQ(rig.game.missiles[9].y, 50) << "the pass does not go on";
  EXPECT_EQ(rig.game.splitState, core::SplitAvailable) << "nor the split test of that row";
  EXPECT_EQ(rig.sounds.soundingFrequencies().back(), 144) << "no split tone after the impact";
}

TEST_F(EnemyStepTest, childrenStrikeTheGroundAfter89Moves) {
  rig.game.splitState = core::SplitAvailable;
  rig.fly(0, 150, 70, 0, 2);
  step();
  ASSERT_EQ(rig.game.splitState, core::SplitUsed);
  // Without its parent, the strikes at the end can only come from the children.
  rig.game.missiles[0].state = core::Inactive;
  // The children start at y 71 and strike at 160, so 160 - 71 = 89 moves. The loop makes 88 of
  // them, after which all four must still be flying.
  for (int move = 1; move < 89; ++move) step();
  for (int row = 12; row < 16; ++row) EXPECT_EQ(rig.game.missiles[row].state, core::Flying);
  step();
  for (int row = 12; row < 16; ++row) {
    EXPECT_EQ(rig.game.missiles[row].state, core::Inactive);
    const int target = core::toPixel(rig.game.missiles[row].targetCity);
    EXPECT_EQ(rig.game.cities[target].alive, 0) << row;
    // One move short of standing above the city.
    const float x = rig.game.missiles[row].x + rig.game.missiles[row].dx;
    EXPECT_NEAR(x, rig.game.cities[target].x, 0.01f) << row;
  }
}

}  // namespace
