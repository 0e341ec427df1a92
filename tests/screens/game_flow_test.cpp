#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "tests/screens/screens_fixture.h"
#include "tools/support/allocation_counter.h"
#include "tools/support/scripted_player.h"

namespace screens_test {
namespace {

// Plays a whole run: types the enemy power on the menu and 9 on the briefing, answers Y on
// every end screen until `games` have ended, then N. After a victory it asks for the briefing
// every other time. In the battle it leaves the keys to `aim` (when given); without it no key
// is pressed, and with enemy power 0 every game is lost quickly. At the first loop head of every
// game it notes where a local of its own lies on the stack and how many allocations the program
// has made so far.
class RunPlayer final : public host::HeadlessDriver {
 public:
  static constexpr int kMaxGames = 400;

  RunPlayer(const machine::Screen& screen, const char* enemyPower, int games,
            host::HeadlessDriver* aim)
      : screen_(screen), enemyPower_(enemyPower), games_(games), aim_(aim) {}

  void atMainLoopHead(host::HeadlessHost& host) override {
    if (gameStarting_) {
      gameStarting_ = false;
      int local = 0;
      if (started_ < kMaxGames) {
        stackMarks_[started_] = reinterpret_cast<std::uintptr_t>(&local);
        allocations_[started_] = testing_support::allocationCount();
      }
      ++started_;
    }
    if (aim_ != nullptr) aim_->atMainLoopHead(host);
  }

  void atKeyWait(host::HeadlessHost& host) override {
    switch (next_) {
      case Wait::Menu:
        type(host, enemyPower_);
        type(host, "\r");
        next_ = Wait::Power;
        return;
      case Wait::Power:
        type(host, "9");
        next_ = Wait::Controls;
        return;
      case Wait::Controls:
        type(host, " ");
        startGame();
        return;
      case Wait::EndScreen:
        if (screen_.background() == 4) {
          ++defeats_;
          answer(host, true);
        } else if (screen_.background() == 9) {
          ++victories_;
          answer(host, false);
        } else {
          throw StopRun{};
        }
        return;
      case Wait::ChangePower:
        if (victories_ % 2 == 0) {
          type(host, "Y");
          next_ = Wait::Power;
        } else {
          type(host, "N");
          startGame();
        }
        return;
    }
  }
  void afterTimePassed(host::HeadlessHost&) override {}

  int started() const { return started_; }
  int defeats() const { return defeats_; }
  int victories() const { return victories_; }
  std::uintptr_t stackMark(int game) const { return stackMarks_[game]; }
  std::uint64_t allocations(int game) const { return allocations_[game]; }

 private:
  enum class Wait { Menu, Power, Controls, EndScreen, ChangePower };

  void startGame() {
    gameStarting_ = true;
    next_ = Wait::EndScreen;
  }
  void answer(host::HeadlessHost& host, bool defeat) {
    if (defeats_ + victories_ >= games_) {
      type(host, "N");
    } else if (defeat) {
      type(host, "Y");
      startGame();
    } else {
      type(host, "Y");
      next_ = Wait::ChangePower;
    }
  }

  const machine::Screen& screen_;
  const char* enemyPower_;
  int games_;
  host::HeadlessDriver* aim_;
  Wait next_ = Wait::Menu;
  int started_ = 0;
  int defeats_ = 0;
  int victories_ = 0;
  bool gameStarting_ = false;
  std::array<std::uintptr_t, kMaxGames> stackMarks_{};
  std::array<std::uint64_t, kMaxGames> allocations_{};
};

void expectEveryGameStartedAlike(const RunPlayer& player, int games) {
  ASSERT_EQ(player.started(), games);
  for (int g = 1; g < games; ++g) {
    ASSERT_EQ(player.stackMark(g), player.stackMark(0)) << "game " << g;
    ASSERT_EQ(player.allocations(g), player.allocations(0)) << "game " << g;
  }
}

TEST(GameFlow, hundredsOfLostGamesInARowStartFromTheSameStackWithoutAllocating) {
  testing_support::HeadlessRig rig;
  constexpr int kGames = 300;
  RunPlayer player(rig.io->screen, "0", kGames, nullptr);
  rig.host.setDriver(&player);
  EXPECT_EQ(screens::runProgram(rig.game, *rig.io), 0);
  EXPECT_EQ(player.defeats(), kGames);
  expectEveryGameStartedAlike(player, kGames);
  // The settings of the menu and the briefing hold for the whole run.
  EXPECT_EQ(rig.game.enemyPower, 0);
  EXPECT_EQ(rig.game.antiMissilePower, 9);
}

// Won games lead back through the victory screen, and every other time through the briefing
// as well: the games still start from the same stack.
TEST(GameFlow, wonAndLostGamesInARowStartFromTheSameStackWithoutAllocating) {
  testing_support::HeadlessRig rig;
  constexpr int kGames = 200;
  battle_test::ScriptedPlayer aim(rig.game);
  RunPlayer player(rig.io->screen, "6", kGames, &aim);
  rig.host.setDriver(&player);
  EXPECT_EQ(screens::runProgram(rig.game, *rig.io), 0);
  std::printf("%d victories, %d defeats, best score %g\n", player.victories(), player.defeats(),
              rig.game.highScore);
  EXPECT_GT(player.victories(), 6);
  EXPECT_GT(player.defeats(), 0);
  EXPECT_EQ(player.victories() + player.defeats(), kGames);
  expectEveryGameStartedAlike(player, kGames);
  // Six victories bring the enemy down from 6 to 0, where it stays.
  EXPECT_EQ(rig.game.enemyPower, 0);
}

}  // namespace
}  // namespace screens_test
