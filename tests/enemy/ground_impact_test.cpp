// The ground impact: 31 sounded frames, the target city lost, the trail wiped, the defeat.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "enemy/ground_impact.h"
#include "tests/core/battle_fixture.h"

namespace {

using namespace battle_test;
using core::Outcome;

class GroundImpactTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.emptyBattlefield(); }

  // A missile that has just reached the ground at (x, 160), its trail drawn from (startX, 0).
  void landed(int row, float startX, float x, int target) {
    core::Missile& m = rig.fly(row, x, 160, 0, target);
    m.startX = startX;
    rig.screen().drawLine(core::toPixel(startX), 0, core::toPixel(x), 160, 3);
  }
  Outcome impact(int row) { return enemy::groundImpact(rig.game, *rig.io, row); }

  BattleRig rig;
};

TEST_F(GroundImpactTest, thirtyOneFramesOfRingsErasingAndRisingTones) {
  landed(2, 150, 150.5f, 2);  // centre x rounds to 151
  const int cx = 151;
  // At each frame's tone the frame's circles are drawn. On the line through the centre only
  // the circles' outermost points lie, so sample there: the ring just drawn, the circles
  // just erased on both sides, the centre, and the band's inner edge.
  int frame = 0;
  rig.sounds.sample = [&] {
    const int r = 6 + frame++;
    return std::vector<int>{rig.pixel(cx + r, 160), rig.pixel(cx + r - 5, 160),
                            rig.pixel(cx - (r - 5), 160), rig.pixel(cx, 160),
                            rig.pixel(cx + r - 4, 160)};
  };
  const std::uint64_t presentsBefore = rig.host.presents();
  EXPECT_EQ(impact(2), Outcome::Continue);

  ASSERT_EQ(rig.sounds.entries.size(), 31u);
  for (int i = 0; i < 31; ++i) {
    const int r = 6 + i;
    const SoundLog::Entry& e = rig.sounds.entries[i];
    EXPECT_EQ(e.frequencyHz, 3 * r + 36) << r;
    EXPECT_EQ(e.durationUnits, 32) << r;
    EXPECT_EQ(e.samples[0], r <= 29 ? 2 : 0) << "ring of colour 2 only up to radius 29, r=" << r;
    EXPECT_EQ(e.samples[1], 0) << "erased at radius " << r - 5;
    EXPECT_EQ(e.samples[2], 0) << "erased at radius " << r - 5;
    if (r - 4 >= 6 && r - 4 <= 29) {
      EXPECT_EQ(e.samples[4], 2) << "the band is five radii deep, r=" << r;
    }
  }
  // The first frame erases radius 1 only: the trail's last pixel, plotted before the impact,
  // is still there.
  EXPECT_EQ(rig.sounds.entries[0].samples[3], 3);
  EXPECT_EQ(rig.host.presents() - presentsBefore, 31u) << "every frame is shown";
}

TEST_F(GroundImpactTest, targetCityIsLostWhereverTheBlastStruckAndTheTrailWiped) {
  landed(5, 40, 192, 1);  // lands on city 3's place, aimed at city 1
  EXPECT_EQ(impact(5), Outcome::Continue);
  EXPECT_EQ(rig.game.missiles[5].state, core::Inactive);
  for (int j = 0; j < 6; ++j) EXPECT_EQ(rig.game.cities[j].alive, j == 1 ? 0 : 1) << j;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_NE(rig.pixel(x, y), 3) << x << "," << y;
  }
}

TEST_F(GroundImpactTest, missileAimedAtADestroyedCityStillPlaysItsBlast) {
  rig.game.cities[0].alive = 0;
  landed(12, 100, 48, 0);
  EXPECT_EQ(impact(12), Outcome::Continue);
  EXPECT_EQ(rig.sounds.entries.size(), 31u);
  EXPECT_EQ(rig.game.missiles[12].state, core::Inactive);
  for (int j = 0; j < 6; ++j) EXPECT_EQ(rig.game.cities[j].alive, j == 0 ? 0 : 1) << j;
}

TEST_F(GroundImpactTest, defeatOnlyWhenTheLastCityFalls) {
  struct Case {
    std::array<int, 6> alive;
    int target;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 1}, 5, Outcome::Defeat}, {{0, 0, 0, 0, 0, 1}, 2, Outcome::Continue},
      {{1, 0, 0, 0, 0, 0}, 0, Outcome::Defeat}, {{0, 0, 1, 1, 0, 0}, 2, Outcome::Continue},
      {{0, 0, 0, 0, 0, 0}, 4, Outcome::Defeat}, {{1, 1, 1, 1, 1, 1}, 3, Outcome::Continue},
  };
  for (const Case& c : cases) {
    rig.emptyBattlefield();
    for (int j = 0; j < 6; ++j) rig.game.cities[j].alive = static_cast<std::int16_t>(c.alive[j]);
    landed(0, 100, 100, c.target);
    EXPECT_EQ(impact(0), c.outcome) << "target " << c.target;
  }
}

}  // namespace
