// One key per aiming iteration: the key map, the cursor's bounds, keys typed ahead.

#include <gtest/gtest.h>

#include <vector>

#include "core/controls.h"
#include "tests/core/battle_fixture.h"

namespace {

using battle_test::BattleRig;
using battle_test::typedKey;
using namespace battle_test;

// Pushes keys into the rig's keyboard buffer, runs a controls read and compares the next cursor
// position and the launch request with the expected values. Each test starts from a freshly set-up
// game, whose next cursor position is (100, 100). The tests call the read directly, except the
// last, which runs whole iterations and so checks the position the cursor has really moved to.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.game.enemyPower = 1000;
    rig.startGame();
  }
  void readKey(machine::Key key) {
    rig.push(key);
    core::readControls(rig.game, *rig.io);
  }
  BattleRig rig;
};

TEST_F(ControlsTest, arrowsMoveTenPixelsWithinTheBounds) {
  struct Case {
    float x, y;
    machine::Key key;
    float expectedX, expectedY;
  };
  // The bounds are 5 to 298 in x and 1 to 150 in y, and a step that would cross one stops on it:
  // 10 - 10 gives 5, 290 + 10 gives 298. Steps back start from the bound itself, so 298 goes to
  // 288.
  const std::vector<Case> cases = {
      {100, 100, kUpKey, 100, 90},     {100, 100, kDownKey, 100, 110},
      {100, 100, kRightKey, 110, 100}, {100, 100, kLeftKey, 90, 100},
      {10, 100, kLeftKey, 5, 100},     {5, 100, kRightKey, 15, 100},
      {15, 100, kRightKey, 25, 100},   {5, 100, kLeftKey, 5, 100},
      {290, 100, kRightKey, 298, 100}, {298, 100, kLeftKey, 288, 100},
      {298, 100, kRightKey, 298, 100}, {100, 10, kUpKey, 100, 1},
      {100, 1, kDownKey, 100, 11},     {100, 11, kDownKey, 100, 21},
      {100, 1, kUpKey, 100, 1},        {100, 145, kDownKey, 100, 150},
      {100, 150, kDownKey, 100, 150},  {100, 150, kUpKey, 100, 140},
  };
  for (const Case& c : cases) {
    rig.game.nextCursorX = c.x;
    rig.game.nextCursorY = c.y;
    readKey(c.key);
    EXPECT_EQ(rig.game.nextCursorX, c.expectedX)
        << c.x << "," << c.y << " scan " << +c.key.scanCode;
    EXPECT_EQ(rig.game.nextCursorY, c.expectedY)
        << c.x << "," << c.y << " scan " << +c.key.scanCode;
    EXPECT_EQ(rig.game.fireRequested, 0);
  }
}

TEST_F(ControlsTest, capitalLettersMoveLikeTheArrowsSmallOnesDoNothing) {
  struct Case {
    char typed;
    float dx, dy;
  };
  // H, P, M and K have the same codes as the PC scan codes of up, down, right and left. Small
  // letters have other codes and match nothing.
  const std::vector<Case> cases = {{'H', 0, -10}, {'P', 0, 10}, {'M', 10, 0}, {'K', -10, 0},
                                   {'h', 0, 0},   {'p', 0, 0},  {'m', 0, 0},  {'k', 0, 0}};
  for (const Case& c : cases) {
    rig.game.nextCursorX = 100;
    rig.game.nextCursorY = 100;
    readKey(typedKey(c.typed));
    EXPECT_EQ(rig.game.nextCursorX, 100 + c.dx) << c.typed;
    EXPECT_EQ(rig.game.nextCursorY, 100 + c.dy) << c.typed;
  }
}

TEST_F(ControlsTest, keysTypedAheadGiveOneStepAndAreLost) {
  for (int i = 0; i < 5; ++i) rig.push(kRightKey);
  rig.push(kEscKey);
  core::readControls(rig.game, *rig.io);
  EXPECT_EQ(rig.game.nextCursorX, 110);
  EXPECT_EQ(rig.game.fireRequested, 0);
  EXPECT_TRUE(rig.io->keyboardBuffer().empty());
}

TEST_F(ControlsTest, keyNotInTheMapEmptiesTheBufferAndDoesNothingElse) {
  // If the read went on past the unmapped key, the arrow would give x 110 and Esc a launch
  // request. Each pass also relies on the one before having left the buffer empty.
  for (machine::Key first : {kF1Key, typedKey('x'), typedKey(' ')}) {
    rig.push(first);
    rig.push(kRightKey);
    rig.push(kEscKey);
    core::readControls(rig.game, *rig.io);
    EXPECT_EQ(rig.game.nextCursorX, 100);
    EXPECT_EQ(rig.game.nextCursorY, 100);
    EXPECT_EQ(rig.game.fireRequested, 0);
    EXPECT_TRUE(rig.io->keyboardBuffer().empty());
  }
}

TEST_F(ControlsTest, escRequestsTheLaunch) {
  readKey(kEscKey);
  EXPECT_EQ(rig.game.fireRequested, 1);
  EXPECT_EQ(rig.game.nextCursorX, 100);
}

TEST_F(ControlsTest, withoutAKeyNothingChanges) {
  const core::GameState before = rig.game;
  core::readControls(rig.game, *rig.io);
  EXPECT_EQ(rig.game.nextCursorX, before.nextCursorX);
  EXPECT_EQ(rig.game.nextCursorY, before.nextCursorY);
  EXPECT_EQ(rig.game.fireRequested, 0);
}

TEST_F(ControlsTest, holdingAnArrowMovesOneStepAnIteration) {
  rig.iterate();  // the cursor to (100, 100)
  for (int i = 1; i <= 4; ++i) {
    // Three presses count as one, so y goes 110, 120, 130, 140.
    rig.push(kDownKey);
    rig.push(kDownKey);
    rig.push(kDownKey);
    rig.iterate();
    EXPECT_EQ(rig.game.cursorY, 100 + 10 * i);
  }
}

}  // namespace
