// The counter-missile: the trail, the ten-iteration blast, the clearing and the kill check.

#include <gtest/gtest.h>

#include <vector>

#include "core/counter_missile.h"
#include "tests/core/battle_fixture.h"

namespace {

using namespace battle_test;

class CounterMissileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.game.enemyPower = 1000;  // the missiles hold still
    rig.game.antiMissilePower = 5;
    rig.startGame();
  }

  // The cursor to the top-left corner (x, y) with one aiming iteration.
  void aimAt(float x, float y) {
    rig.game.nextCursorX = x;
    rig.game.nextCursorY = y;
    rig.iterate();
  }

  BattleRig rig;
};

TEST_F(CounterMissileTest, blastGrowsForTenIterationsThenClears) {
  aimAt(158, 50);  // centre (168, 60): the trail runs straight up from the launch point
  rig.push(kEscKey);
  rig.iterate();
  EXPECT_EQ(rig.game.blastActive, 1);
  EXPECT_EQ(rig.game.blastX, 168);
  EXPECT_EQ(rig.game.blastY, 60);
  EXPECT_EQ(rig.game.blastRadius, 2);
  EXPECT_EQ(rig.game.fireRequested, 0);
  EXPECT_EQ(rig.game.cursorX, 158);  // parked over the launcher
  EXPECT_EQ(rig.game.cursorY, 150);
  EXPECT_EQ(rig.game.nextCursorX, 158);
  EXPECT_EQ(rig.game.nextCursorY, 50);
  for (int y = 71; y < 150; ++y) ASSERT_EQ(rig.pixel(168, y), 3) << y;
  EXPECT_EQ(rig.pixel(170, 60), 2);

  rig.push(kRightKey);  // not read while the blast grows
  for (int radius = 3; radius <= 10; ++radius) {
    rig.iterate();
    EXPECT_EQ(rig.game.blastActive, 1);
    EXPECT_EQ(rig.game.blastRadius, radius);
    EXPECT_EQ(rig.pixel(168 + radius, 60), 2) << radius;
    EXPECT_EQ(rig.pixel(170, 60), 2) << "earlier rings stay";
  }
  rig.iterate();
  EXPECT_EQ(rig.game.blastActive, 0);
  EXPECT_EQ(rig.game.blastRadius, 11);
  for (int y = 50; y <= 70; ++y) {
    for (int x = 157; x <= 179; ++x) ASSERT_EQ(rig.pixel(x, y), 0) << x << "," << y;
  }
  for (int y = 71; y < 150; ++y) ASSERT_EQ(rig.pixel(168, y), 0) << y;
  EXPECT_EQ(rig.io->keyboardBuffer().size(), 1);
  EXPECT_EQ(rig.game.nextCursorX, 158);

  rig.iterate();  // the first aiming iteration takes the key
  EXPECT_EQ(rig.game.cursorX, 168);
  EXPECT_TRUE(rig.io->keyboardBuffer().empty());
}

TEST_F(CounterMissileTest, escDuringTheBlastLaunchesRightAfterIt) {
  aimAt(100, 100);
  rig.push(kEscKey);
  rig.iterate();
  rig.push(kEscKey);
  rig.push(kEscKey);
  for (int i = 0; i < 9; ++i) rig.iterate();
  EXPECT_EQ(rig.game.blastActive, 0);
  rig.iterate();
  EXPECT_EQ(rig.game.blastActive, 1);
  EXPECT_EQ(rig.game.blastRadius, 2);
  EXPECT_EQ(rig.game.blastX, 110);
  EXPECT_TRUE(rig.io->keyboardBuffer().empty());
}

TEST_F(CounterMissileTest, reachIsStrictInBothDirections) {
  struct Case {
    int power;
    float dx, dy;
    bool destroyed;
  };
  const std::vector<Case> cases = {
      {3, 0, 0, true},     {3, 3.99f, 2.99f, true}, {3, 4, 0, false},   {3, -4, 0, false},
      {3, 0, 3, false},    {3, 0, -3, false},       {3, 0, 2, true},    {3, -3.5f, -2, true},
      {9, 9.99f, 0, true}, {9, 10, 0, false},       {9, -10, 0, false}, {9, 0, 9, false},
      {9, 0, -9, false},   {9, 0, 8, true},         {9, -9, -8, true},  {6, 6.5f, 5, true},
  };
  for (const Case& c : cases) {
    rig.game.antiMissilePower = static_cast<std::int16_t>(c.power);
    rig.game.score = 0;
    rig.fly(4, 150 + c.dx, 80 + c.dy);
    rig.blastEndingAt(150, 80);
    core::blastStep(rig.game, *rig.io);
    EXPECT_EQ(rig.game.missiles[4].state, c.destroyed ? core::Inactive : core::Flying)
        << "power " << c.power << " offset " << c.dx << "," << c.dy;
    EXPECT_EQ(rig.game.score, c.destroyed ? 10 - c.power : 0) << "power " << c.power;
  }
}

TEST_F(CounterMissileTest, onlyTheLowestRowInReachIsDestroyedWithOneTune) {
  rig.game.score = 12;
  rig.fly(9, 151, 81);
  rig.fly(3, 148, 79).startY = 10;
  rig.fly(14, 150, 80);
  rig.screen().drawLine(148, 10, 148, 79, 3);  // row 3's trail
  rig.screen().drawLine(151, 10, 151, 81, 3);  // row 9's
  rig.blastEndingAt(150, 80);
  core::blastStep(rig.game, *rig.io);

  EXPECT_EQ(rig.game.missiles[3].state, core::Inactive);
  EXPECT_EQ(rig.game.missiles[9].state, core::Flying);
  EXPECT_EQ(rig.game.missiles[14].state, core::Flying);
  EXPECT_EQ(rig.game.score, 12 + 5);
  // "MBL16O0DCAB": four sixteenth notes in octave 0, each a sounding and a silent entry.
  EXPECT_EQ(rig.sounds.soundingFrequencies(), (std::vector<int>{73, 65, 110, 123}));
  EXPECT_EQ(rig.sounds.entries.size(), 8u);
  EXPECT_TRUE(rig.io->sound.backgroundPlay());
  for (int y = 10; y < 70; ++y) {
    EXPECT_EQ(rig.pixel(148, y), 0) << "row 3's trail erased, y=" << y;
    EXPECT_EQ(rig.pixel(151, y), 3) << "row 9's trail stays, y=" << y;
  }
}

TEST_F(CounterMissileTest, waitingRowsAreNotPassedOver) {
  // Intended: a row that is still Waiting counts if it lies in reach (in play it never does).
  rig.game.missiles[2].x = 150;
  rig.game.missiles[2].y = 80;
  ASSERT_EQ(rig.game.missiles[2].state, core::Waiting);
  rig.fly(5, 150, 80);
  rig.blastEndingAt(150, 80);
  core::blastStep(rig.game, *rig.io);
  EXPECT_EQ(rig.game.missiles[2].state, core::Inactive);
  EXPECT_EQ(rig.game.missiles[5].state, core::Flying);
}

TEST_F(CounterMissileTest, reachIsTestedOnceWhenTheBlastEnds) {
  rig.game.enemyPower = 0;  // a move every iteration: 9 pixels down before the check
  rig.game.antiMissilePower = 9;
  for (int row = 1; row < core::kMissileRows; ++row) rig.game.missiles[row].state = core::Inactive;
  aimAt(100, 100);
  rig.fly(0, 110, 110);  // at the blast centre when fired
  rig.push(kEscKey);
  for (int i = 0; i < 10; ++i) rig.iterate();
  EXPECT_EQ(rig.game.blastActive, 0);
  EXPECT_EQ(rig.game.missiles[0].y, 120);
  EXPECT_EQ(rig.game.missiles[0].state, core::Flying);
  EXPECT_EQ(rig.game.score, 0);
}

TEST_F(CounterMissileTest, parkedPictureKeepsThePixelsWhereTheTrailCrossedIt) {
  const CursorPicture picture = decodePicture(rig.game.cursorImage);
  std::vector<std::uint8_t> before(rig.screen().pixels().begin(), rig.screen().pixels().end());
  aimAt(158, 50);
  rig.push(kEscKey);
  for (int i = 0; i < 10; ++i) rig.iterate();
  rig.iterate();  // removes the parked picture
  for (int y = 150; y <= 170; ++y) {
    for (int x = 158; x <= 178; ++x) {
      // Intended: the trail was drawn under the parked picture and erased with colour 0, so
      // the second placement leaves the picture's own pixels on the trail's column.
      const bool onTrail = x == 168 && y <= 160;
      const int expected = onTrail ? picture[y - 150][x - 158] : before[y * 320 + x];
      EXPECT_EQ(rig.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(CounterMissileTest, clearingBoxTakesAwayPartOfABuildingForTheGame) {
  ASSERT_EQ(rig.pixel(141, 168), 3);  // building C, outside the cursor picture's place
  aimAt(120, 150);                    // centre (130, 160)
  rig.push(kEscKey);
  for (int i = 0; i < 10; ++i) rig.iterate();
  for (int y = 150; y <= 170; ++y) {
    for (int x = 129; x <= 141; ++x) ASSERT_EQ(rig.pixel(x, y), 0) << x << "," << y;
  }
  for (int i = 0; i < 20; ++i) rig.iterate();
  EXPECT_EQ(rig.pixel(141, 168), 0);
}

}  // namespace
