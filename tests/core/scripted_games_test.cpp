// Whole games through the main loop, played by the scripted player over a set of seconds of
// the clock, enemy powers and counter-missile powers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/core/battle_fixture.h"
#include "tools/support/scripted_player.h"

namespace {

using namespace battle_test;

// Plays 27 whole games, each on a fresh rig, and checks that the final state fits the reported
// outcome and that the score fits the number of kills. No single game has a prescribed result; the
// set as a whole must hold at least one win and one loss.
TEST(ScriptedGames, playerWinsSomeGamesAndLosesOthers) {
  int wins = 0;
  int losses = 0;
  float totalScore = 0;
  for (int enemyPower : {0, 2, 6}) {
    for (int power : {3, 6, 9}) {
      for (int second : {5, 31, 50}) {
        BattleRig rig;
        rig.io->sound.setObserver(nullptr);
        rig.game.enemyPower = static_cast<std::int16_t>(enemyPower);
        rig.game.antiMissilePower = static_cast<std::int16_t>(power);
        ScriptedPlayer player(rig.game);
        rig.host.setDriver(&player);
        // The second seeds the wave's start points, so it must be set before the game starts.
        rig.host.setTimeOfDay({12, 0, second, 0});
        const core::Outcome outcome = core::newGame(rig.game, *rig.io);
        // The player is declared after the rig and so destroyed before it; the host must not keep
        // a pointer to it.
        rig.host.setDriver(nullptr);

        const core::GameState& g = rig.game;
        const char* what = outcome == core::Outcome::Victory ? "victory" : "defeat";
        std::printf("enemy power %d, counter-missile power %d, second %2d: %s, score %g\n",
                    enemyPower, power, second, what, g.score);
        int standing = 0;
        for (const core::City& city : g.cities) standing += city.alive;
        int flying = 0;
        for (const core::Missile& m : g.missiles) flying += m.state == core::Flying;
        if (outcome == core::Outcome::Victory) {
          ++wins;
          EXPECT_GT(standing, 0);
          EXPECT_EQ(g.enemiesPending, 0);
          EXPECT_EQ(flying, 0);
        } else {
          ASSERT_EQ(outcome, core::Outcome::Defeat);
          ++losses;
          EXPECT_EQ(standing, 0);
        }
        // Every kill is worth 10 - power; a game has at most 16 missiles to kill.
        const float kills = g.score / static_cast<float>(10 - power);
        // With power 6 a kill gives 4 points, so a score of 12 means 3 kills; a fraction would
        // mean points from elsewhere.
        EXPECT_EQ(kills, std::floor(kills));
        EXPECT_LE(kills, 16);
        // A blast destroys at most one missile.
        EXPECT_LE(kills, player.shots());
        totalScore += g.score;
      }
    }
  }
  const float averageScore = totalScore / static_cast<float>(wins + losses);
  std::printf("scripted player: %d wins, %d losses, average score %.2f\n", wins, losses,
              averageScore);
  ::testing::Test::RecordProperty("wins", wins);
  ::testing::Test::RecordProperty("losses", losses);
  ::testing::Test::RecordProperty("averageScore", std::to_string(averageScore));
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
}

}  // namespace
