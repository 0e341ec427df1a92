#pragma once
// A player for whole games: at each head of the main loop it reads the GameState, steers the
// cursor one step towards the lowest missile's path and fires when the blast, ending nine
// enemy steps later, would catch it. It never allocates, so it can play in the no-allocation
// test too.

#include <cmath>
#include <cstdint>

#include "core/game_state.h"
#include "host/headless/headless_host.h"
#include "machine/system/fatal_error.h"
#include "tools/support/battle_keys.h"

namespace battle_test {

class ScriptedPlayer final : public host::HeadlessDriver {
 public:
  explicit ScriptedPlayer(const core::GameState& game) : game_(game) {}

  void atMainLoopHead(host::HeadlessHost& host) override {
    if (game_.blastActive != 0) return;  // keys would only wait for the blast's end
    const int target = lowestFlyingRow();
    if (target < 0) return;
    const core::Missile& m = game_.missiles[target];

    // Where the missile will be at the kill check if we fire now.
    const int moves = movesInNextSteps(9);
    const float px = m.x + m.dx * static_cast<float>(moves);
    const float py = m.y + static_cast<float>(moves);
    const float cx = game_.nextCursorX + 10;
    const float cy = game_.nextCursorY + 10;
    const float reachX = static_cast<float>(game_.antiMissilePower + 1);
    const float reachY = static_cast<float>(game_.antiMissilePower);
    if (std::fabs(px - cx) < reachX - 0.5f && std::fabs(py - cy) < reachY) {
      host.pushKey(kEscKey);
      ++shots_;
      return;
    }

    // Wait a little below the missile, where its path will cross.
    float ty = py + 12;
    if (ty > 160) ty = 160;
    const float tx = m.x + m.dx * (ty - m.y);
    if (std::fabs(tx - cx) > 5) {
      host.pushKey(tx > cx ? kRightKey : kLeftKey);
    } else if (ty - cy > 5) {
      host.pushKey(kDownKey);
    } else if (cy - ty > 5) {
      host.pushKey(kUpKey);
    }
  }

  void atKeyWait(host::HeadlessHost&) override {
    throw machine::ProgramExit{2};  // a battle never waits for a key
  }
  void afterTimePassed(host::HeadlessHost&) override {}

  int shots() const { return shots_; }

 private:
  int lowestFlyingRow() const {
    int row = -1;
    for (int i = 0; i < core::kMissileRows; ++i) {
      const core::Missile& m = game_.missiles[i];
      if (m.state == core::Flying && (row < 0 || m.y > game_.missiles[row].y)) row = i;
    }
    return row;
  }

  // How many of the next `steps` enemy steps move the missiles.
  int movesInNextSteps(int steps) const {
    int counter = game_.moveDelayCounter;
    int moves = 0;
    for (int i = 0; i < steps; ++i) {
      if (game_.enemyPower > counter) {
        ++counter;
      } else {
        counter = 0;
        ++moves;
      }
    }
    return moves;
  }

  const core::GameState& game_;
  int shots_ = 0;
};

}  // namespace battle_test
