// The wave's layout and its start points, which depend only on the seed of the game.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "enemy/attack_wave.h"
#include "tests/core/battle_fixture.h"

namespace {

using namespace battle_test;

std::array<float, core::kWaveRows> startPoints(const core::GameState& game) {
  std::array<float, core::kWaveRows> points{};
  for (int i = 0; i < core::kWaveRows; ++i) points[i] = game.missiles[i].startX;
  return points;
}

TEST(AttackWave, rowsAreLaidOutFromTwelveDrawsInRowOrder) {
  BattleRig rig;
  rig.emptyBattlefield();
  rig.io->system.seedRandom(41);
  std::uint32_t s = rig.io->system.randomState();
  enemy::setUpAttackWave(rig.game, *rig.io);

  for (int i = 0; i < core::kWaveRows; ++i) {
    s = nextRandomState(s);
    const float r = static_cast<float>(s) / 16777216.0f;
    const float startX = std::floor(r * 280.0f) + 20.0f;
    const core::Missile& m = rig.game.missiles[i];
    const int target = i % 6;
    EXPECT_EQ(m.state, i == 0 ? core::Flying : core::Waiting) << i;
    EXPECT_EQ(m.startX, startX) << i;
    EXPECT_EQ(m.x, startX) << i;
    EXPECT_GE(m.startX, 20) << i;
    EXPECT_LE(m.startX, 299) << i;
    EXPECT_EQ(m.y, 0) << i;
    EXPECT_EQ(m.startY, 0) << i;
    EXPECT_EQ(m.targetCity, target) << i;
    EXPECT_EQ(m.dx, (static_cast<float>(48 * target + 48) - startX) / 160.0f) << i;
    EXPECT_LT(std::fabs(m.dx), 1.7f) << i;
  }
  EXPECT_EQ(rig.io->system.randomState(), s) << "exactly twelve draws";
  EXPECT_EQ(rig.game.enemiesPending, 16);
}

TEST(AttackWave, drawOfZeroStartsAt20) {
  BattleRig rig;
  rig.emptyBattlefield();
  rig.steerRandomTo(0);
  enemy::setUpAttackWave(rig.game, *rig.io);
  EXPECT_EQ(rig.game.missiles[0].startX, 20);
}

TEST(AttackWave, splitRowsLeftFlyingByTheLastGameAreCleared) {
  BattleRig rig;
  rig.emptyBattlefield();
  for (int row = 12; row < 16; ++row) rig.fly(row, 100, 120, 0.5f, row - 12);
  enemy::setUpAttackWave(rig.game, *rig.io);
  // Deliberate: no warhead of an ended game falls into the new one.
  for (int row = 12; row < 16; ++row) EXPECT_EQ(rig.game.missiles[row].state, core::Inactive);
}

TEST(AttackWave, aWaveMissileLandsAboveItsCity) {
  BattleRig rig;
  rig.emptyBattlefield();
  enemy::setUpAttackWave(rig.game, *rig.io);
  for (int i = 0; i < core::kWaveRows; ++i) {
    core::Missile m = rig.game.missiles[i];
    for (int move = 0; move < 160; ++move) m.x = m.x + m.dx;
    EXPECT_NEAR(m.x, 48 * (i % 6) + 48, 0.01f) << i;
  }
}

TEST(AttackWave, gamesStartedInTheSameSecondGetTheSameStartPoints) {
  // Two runs: the seconds of the time of day alone decide, 06.70 rounding up to 07.
  BattleRig first;
  first.startGame({12, 0, 7, 20});
  BattleRig second;
  second.startGame({15, 42, 6, 70});
  EXPECT_EQ(startPoints(first.game), startPoints(second.game));

  BattleRig other;
  other.startGame({12, 0, 8, 0});
  EXPECT_NE(startPoints(first.game), startPoints(other.game));

  // 59.5 seconds or more round to the next minute's 0.
  BattleRig late;
  late.startGame({12, 0, 59, 62});
  BattleRig onTheMinute;
  onTheMinute.startGame({12, 1, 0, 0});
  EXPECT_EQ(startPoints(late.game), startPoints(onTheMinute.game));
}

TEST(AttackWave, laterGameInTheSameSecondRepeatsWhenTheLowBitsAgree) {
  // The seed replaces bits 8..23 of the generator's state and keeps bits 0..7, so a later
  // game of the run repeats the start points only once the low bits are back where they were.
  BattleRig rig;
  const std::uint32_t lowBits = rig.io->system.randomState() & 0xFF;
  rig.startGame({12, 0, 7, 0});
  const auto firstGame = startPoints(rig.game);
  rig.startGame({12, 0, 7, 0});
  EXPECT_NE(startPoints(rig.game), firstGame);
  while ((rig.io->system.randomState() & 0xFF) != lowBits) rig.io->system.random();
  rig.startGame({12, 0, 7, 0});
  EXPECT_EQ(startPoints(rig.game), firstGame);
}

}  // namespace
